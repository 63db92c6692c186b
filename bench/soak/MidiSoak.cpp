// A soak of the MIDI layer. For a given time a second-generation transfer host on the loopback ports works against
// the virtual unit: random parameter edits and queries, preset, bank and cabinet transfers and name reads, while the
// unit drops or damages some of its replies. The resident set is sampled every few seconds and printed; at the end
// the growth after the first minute is reported. Nothing here checks results: the tests do that. What a soak finds is
// memory that grows with use and jobs that never end.
//
//   qe_soak [seconds = 180] [seed = 1] [sample interval in seconds = 5]
//
// Exit codes: 0 done, 1 a job never ended, 2 bad arguments or a unit cache that never loaded.

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/PresetFixtures.h"
#include "AssetManager/database/TestWorkspace.h"
#include "core/EngineConstants.h"
#include "core/SettingsKeys.h"
#include "framework/DialogService.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "framework/MidiDeviceManager.h"
#include "midi/QorFxMIDIProtocol2.h"
#include "midi/QorFxMidiProtocol2Host.h"
#include "support/VirtualUnit.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <unistd.h>

namespace
{
// The loopback device and the port manager are both given this name, which is how the host's ports
// reach the virtual unit.
const juce::String portName = "QOR-FX TAVO MIDI 1";
constexpr int userCabs = 4;
constexpr int factoryCabs = 2;
constexpr double jobDeadlineMs = 180000.0; // a bank of 128 presets with a stall or two ends well within this

/** The resident set of this process in bytes, from /proc/self/statm (its second field, in pages). */
long long residentBytes()
{
    // When the file can't be read both values stay 0, so the sample shows 0 bytes instead of
    // ending the run.
    std::ifstream statm ("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    // For example, 25600 resident pages of 4096 bytes give 104857600 bytes, printed as 100 MB.
    return resident * (long long) sysconf (_SC_PAGESIZE);
}

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

/** Answers every dialog with its cancelling button, and counts them: the soak never waits for a person. */
class CancellingDialogs final : public DialogService
{
public:
    int shown = 0;

    void showMessage (Icon, const juce::String&, const juce::String&, const juce::String&, juce::Component*) override
    {
        ++shown;
    }
    bool showOkCancel (Icon, const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                       juce::Component*) override
    {
        ++shown;
        return false;
    }
    int showYesNoCancel (Icon, const juce::String&, const juce::String&, const juce::String&, const juce::String&,
                         const juce::String&, juce::Component*) override
    {
        ++shown;
        return 0;
    }
    bool showWithToggle (Icon, const juce::String&, const juce::String&, const juce::String&, bool&,
                         const juce::String&, const juce::String&) override
    {
        ++shown;
        return false;
    }
    juce::Array<juce::File> chooseFiles (const juce::String&, const juce::File&, const juce::String&, int) override
    {
        ++shown;
        // An empty list means no file was chosen.
        return {};
    }
    int showPopupMenu (const juce::PopupMenu&, const juce::PopupMenu::Options&) override
    {
        ++shown;
        // 0 is what a JUCE menu gives when it is dismissed without a choice.
        return 0;
    }
    bool showTextEntry (const juce::String&, const juce::String&, const juce::String&, juce::String&,
                        juce::Component*) override
    {
        ++shown;
        return false;
    }
};

/** Prints the resident set every interval and keeps what is needed for the growth report. */
class ResidentSetSampler
{
public:
    ResidentSetSampler (double startMs, double intervalMs)
      : start (startMs),
        interval (intervalMs)
    {
    }

    // Soak::pump calls this after each turn of the message loop, so the interval is a minimum: a
    // sample waits for the next pump.
    void sampleIfDue()
    {
        const auto now = nowMs();
        if (now < nextSample)
            return;
        // Counted from this sample, not from when it was due, so a late call shifts the later
        // samples instead of bunching them. With an interval of 5000 ms, a sample at 5012 makes
        // the next one due at 10012.
        nextSample = now + interval;
        const auto rss = residentBytes();
        const auto seconds = (now - start) / 1000.0;
        // Set once, by the first sample at or after 60 s, so that what the caches and pools take
        // while warming up is not counted as growth. Until then it stays -1.
        if (baseline < 0 && seconds >= 60.0)
            baseline = rss;
        last = rss;
        highest = std::max (highest, rss);
        std::printf ("t=%6.1f s  rss=%8.2f MB\n", seconds, (double) rss / (1024.0 * 1024.0));
        std::fflush (stdout);
    }

    /** Growth of the last sample over the first one taken after a minute; -1 when the run was shorter. */
    long long growthAfterFirstMinute() const { return baseline < 0 ? -1 : last - baseline; }
    long long highestAfterFirstMinute() const { return baseline < 0 ? -1 : highest - baseline; }

private:
    const double start, interval;
    // Zero makes the first call due at once.
    double nextSample = 0.0;
    long long baseline = -1, last = 0, highest = 0;
};

// The host, the virtual unit and the loopback between them, all driven from the message thread.
// Call setUp once, then step until it returns false or time is up, then tearDown, also after a
// failed setUp. The random choices come from one seeded generator, so an added or removed draw
// changes all choices after it.
class Soak
{
public:
    // The order is shared with the weights in step and the names in printCounts, and the values
    // index counts. A new kind goes before count, with an entry at the same place in both tables.
    enum class Step
    {
        parameterEdits,
        parameterQueries,
        presetDownload,
        presetUpload,
        bankDownload,
        bankUpload,
        cabDownload,
        cabUpload,
        presetNames,
        cabNames,
        count
    };

    Soak (unsigned seed, ResidentSetSampler& samplerToUse)
      : random (seed),
        sampler (samplerToUse)
    {
    }

    // Fails when a database does not fill within 20 s or when the host does not speak the
    // second-generation protocol. The process-wide settings come first, then the workspace and
    // databases, then the images, and the host last, so that it starts with filled caches.
    bool setUp()
    {
        gQOR_FX_MODEL_NUM = 3;
        gQOR_FX_SYSEX_ID = gQOR_FX_DEFAULT_SYSEX_ID;
        gQOR_FX_QOR_FX_DEVICE_UID = 1;
        gQOR_FX_MIDI_BUFFER_DELAY = 1;
        gQOR_FX_MIDI_RESPONSE_TIMEOUT = 150;
        gQOR_FX_MIDI_REQUEST_TIMEOUT = 0;
        gQOR_FX_MIDI_LOG_ENABLED = 0;
        gQOR_FX_MIDI_POLLING_ENABLED_CPU = 0;
        gQOR_FX_EDIT_WARN_ON_ASSET_AUDITION_UNSUPPORTED = 0;
        gQOR_FX_FIRMWARE_VERSION_MAJOR = 5;
        gQOR_FX_FIRMWARE_VERSION_MINOR = 0;
        gQOR_FX_TAVO_NUM_CABS_FACTORY = factoryCabs;
        gQOR_FX_TAVO_NUM_CABS_USER = userCabs;
        // Cabinet names are numbered over this total, factory ones first: 2 + 4 gives indices 0 to
        // 5.
        gQOR_FX_TAVO_NUM_CABS_TOTAL = factoryCabs + userCabs;

        workspace = std::make_unique<TestWorkspace>();
        auto* assets = AssetManager::getInstance();
        assets->reloadDefaultDBs (true);
        for (int bank = 0; bank < 3; ++bank)
        {
            auto db = assets->getQorFxBankDB (bank);
            // Loading needs the message loop to run, hence the pumping wait rather than a sleep.
            // The null test comes first because the condition dereferences the database.
            if (db == nullptr || ! pumpUntil ([&db] { return db->getNumItems() == 128; }, 20000.0))
                return false;
        }
        auto cabs = assets->getQorFxCabDB();
        if (cabs == nullptr || ! pumpUntil ([&cabs] { return cabs->getNumItems() == userCabs; }, 20000.0))
            return false;

        // The unit and the editor's caches start with whole images, so uploads have something to send.
        for (int preset = 0; preset < 384; ++preset)
        {
            const auto image = presetImage (preset);
            unit.setPresetImage (preset, image);
            // The editor's item gets the same bytes as the unit. Preset 300, for example, is slot
            // 44 of bank 2 (300 / 128 and 300 % 128).
            if (auto* item = assets->getQorFxBankDB (preset / 128)->getAsset (preset % 128, AssetTypes::ANY))
                item->setSysexData (image.data(), (int) image.size(), true, false);
        }
        for (int cab = 0; cab < userCabs; ++cab)
        {
            const auto image = cabImage (cab);
            unit.setCabImage (cab, image);
            // Images are numbered from the first user cabinet, names from the first factory one:
            // user cabinet 1 has image 1 and name index 3.
            unit.setCabName (factoryCabs + cab, "Box " + juce::String (cab));
            if (auto* item = cabs->getAsset (cab, AssetTypes::ANY))
                item->setSysexData (image.data(), (int) image.size(), true, false);
        }

        ports.setMidiInputEnabled (portName, true, 1);
        ports.setMidiOutputEnabled (portName, true, 1);
        host = std::make_unique<QorFxMidiProtocol2Host> (ports, nullptr);
        // A second view of the host's own protocol object, for the parameter messages. It must not
        // be used once tearDown has reset the host.
        protocol = dynamic_cast<QorFxMIDIProtocol2*> (host->getMidi());
        pump (20.0);
        return protocol != nullptr;
    }

    // The transfers are stopped and the loop is pumped before the host goes, so that messages
    // already posted still find it. The databases are reloaded while the workspace still exists.
    // After a failed setUp there may be no host, hence the null test.
    void tearDown()
    {
        if (host != nullptr)
            host->stopAllMidiTransfers();
        pump (50.0);
        host.reset();
        pump (20.0);
        AssetManager::getInstance()->reloadDefaultDBs (true);
        workspace.reset();
    }

    /** One random step; false when its job never ended. */
    bool step()
    {
        // The weights add up to 100, so each reads as a percentage. Whole-bank transfers get 2
        // each because one of them moves 128 presets.
        static constexpr int weights[] = { 30, 12, 10, 10, 2, 2, 8, 8, 10, 8 };
        // Catches a step added without a weight, but not two weights in the wrong order.
        static_assert (std::size (weights) == (size_t) Step::count);
        std::discrete_distribution<int> pick (std::begin (weights), std::end (weights));
        const auto kind = (Step) pick (random);
        ++counts[(size_t) kind];

        // Asked for before the job starts, so that its own replies are hit. Edits are left out,
        // and the first test then skips the draw for them.
        if (kind != Step::parameterEdits && chance (0.3))
            injectFault();

        switch (kind)
        {
            case Step::parameterEdits:
                editParameters();
                break;
            case Step::parameterQueries:
                queryParameters();
                break;
            case Step::presetDownload:
                // The order matters: pickBank also sets currentBank, which the next line passes
                // on, so the selection and the transfer use the same bank.
                selectPresets (pickBank());
                host->downloadSelectedPresetsFromHardware (currentBank, nullptr);
                break;
            case Step::presetUpload:
                selectPresets (pickBank());
                host->uploadSelectedPresetsToHardware (currentBank, nullptr);
                break;
            case Step::bankDownload:
                host->downloadBankFromHardware (pickBank(), nullptr);
                break;
            case Step::bankUpload:
                host->uploadQorFxBankToHardware (pickBank(), nullptr);
                break;
            case Step::cabDownload:
                host->downloadCabBankFromHardware (nullptr);
                break;
            case Step::cabUpload:
                host->uploadCabBankToHardware();
                break;
            case Step::presetNames:
            {
                static constexpr int whole[] = { -2, -3, -4 };
                // About three reads in ten pass one of the negative codes; the others ask for a
                // single preset, 0 to 383.
                host->getPresetNamesFromHardware (chance (0.3) ? whole[random() % 3] : (int) (random() % 384));
                break;
            }
            case Step::cabNames:
                host->getCabNamesFromHardware (chance (0.5) ? -1 : (int) (random() % (factoryCabs + userCabs)));
                break;
            // Never drawn, since the distribution has one weight for each real step; it only
            // completes the switch.
            case Step::count:
                break;
        }

        // The calls above only start a job; the job itself advances while this wait pumps
        // messages.
        const bool ended = pumpUntil ([this] { return hostIsIdle(); }, jobDeadlineMs);
        if (! ended)
            std::printf ("stuck: step %d did not end within %.0f s\n", (int) kind, jobDeadlineMs / 1000.0);
        // A fault that the job did not use up must not carry over into the next step.
        unit.setNextReplyFault (VirtualUnit::Fault::none);
        pump (5.0);

        // Both ends keep what passed between them until told to forget it.
        device.clearPackets();
        unit.clearRequests();
        // A stuck job takes the same clean-up path as one that ended, and only the result tells
        // the caller to stop.
        return ended;
    }

    void printCounts() const
    {
        static constexpr const char* names[] = { "parameter edit bursts", "parameter query bursts", "preset downloads",
                                                 "preset uploads",        "bank downloads",         "bank uploads",
                                                 "cabinet downloads",     "cabinet uploads",        "preset name reads",
                                                 "cabinet name reads" };
        for (size_t i = 0; i < counts.size(); ++i)
            std::printf ("  %-24s %d\n", names[i], counts[i]);
        std::printf ("  %-24s %lld\n", "parameter messages", parameterMessages);
        std::printf ("  %-24s %d\n", "faulty replies asked for", faults);
        std::printf ("  %-24s %d\n", "dialogs answered", dialogs.shown);
    }

private:
    // Draws from 0 up to but not including 1, so p = 0.3 holds about three times in ten. Each call
    // advances the shared generator.
    bool chance (double p) { return std::uniform_real_distribution<double> (0.0, 1.0) (random) < p; }

    // Besides returning the bank, this keeps it in currentBank for the calls that need it a second
    // time.
    int pickBank()
    {
        currentBank = (int) (random() % 3);
        return currentBank;
    }

    void injectFault()
    {
        static constexpr VirtualUnit::Fault kinds[] = { VirtualUnit::Fault::drop,       VirtualUnit::Fault::badChecksum,
                                                        VirtualUnit::Fault::wrongMaker, VirtualUnit::Fault::corruptData,
                                                        VirtualUnit::Fault::truncate,   VirtualUnit::Fault::refuse,
                                                        VirtualUnit::Fault::wrongModel };
        // C++ leaves the order in which arguments are evaluated open, so these three draws may be
        // shared out differently by another compiler and the same seed then gives another run.
        unit.setNextReplyFault (kinds[random() % std::size (kinds)], (int) (random() % 34), 1 + (int) (random() % 2));
        ++faults;
    }

    // Selects one to six presets after dropping the earlier selection. A slot drawn twice counts
    // once, so fewer may end up selected, but never none. The bank's database is not tested for
    // null because setUp has already found all three.
    void selectPresets (int bank)
    {
        auto db = AssetManager::getInstance()->getQorFxBankDB (bank);
        db->selectAll (false);
        const int count = 1 + (int) (random() % 6);
        for (int i = 0; i < count; ++i)
            db->setSelected ((int) (random() % 128), true);
    }

    /** A knob turned through its range in steps, as a person drags it; now and then the amplifier blocks, whose
        changes are rate limited. */
    void editParameters()
    {
        // One burst in five is aimed at effects 106 and 107; the rest pick from 100 to 139, which
        // includes those two.
        const int effect = chance (0.2) ? 106 + (int) (random() % 2) : 100 + (int) (random() % 40);
        const int param = (int) (random() % 24);
        const int steps = 200 + (int) (random() % 800);
        int value = (int) (random() % 1000);
        for (int i = 0; i < steps; ++i)
        {
            // A random walk of -10 to +10 a step, held at the ends of the range: from 3, a draw of
            // -10 gives 0, not -7.
            value = juce::jlimit (0, 65534, value + (int) (random() % 21) - 10);
            protocol->setParameter (effect, param, value, true);
            ++parameterMessages;
            // Without these pauses the whole burst would be queued before the message loop ran
            // once. A burst of 200 steps has 25 of them.
            if (i % 8 == 7)
                pump (1.0);
        }
    }

    void queryParameters()
    {
        const int queries = 5 + (int) (random() % 20);
        for (int i = 0; i < queries; ++i)
        {
            if (chance (0.2))
                unit.setNextReplyFault (chance (0.5) ? VirtualUnit::Fault::drop : VirtualUnit::Fault::badChecksum);
            protocol->getParameter (100 + (int) (random() % 40), (int) (random() % 24), 0);
            ++parameterMessages;
            // The next query follows after this pause whether or not an answer has come, so
            // queries can overlap, as when an answer was dropped.
            pump (2.0);
        }
    }

    // Each kind of job shows in a state of its own, and all of them must be clear. A job kind
    // missing here would let the next step start on top of it. Needs a setUp that succeeded, since
    // both pointers are used untested.
    bool hostIsIdle()
    {
        return host->getDownloadTotal() == 0 && ! host->isDownloadingPreset() && ! host->isDownloadingBank()
               && host->getCurrentPresetUploadIndex() == -1 && ! host->isUpdatingCabNamesFromHardware()
               && ! host->updatingPresetNames && ! protocol->isUploading();
    }

    // Every wait of the soak comes through here, which keeps the samples coming during long jobs.
    // The time is cut to whole milliseconds, with 1 as the least.
    void pump (double ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (juce::jmax (1, (int) ms));
        sampler.sampleIfDue();
    }

    // The condition is tested before the first pump, so one that already holds costs no time. It
    // is tested once more at the deadline, so a job that ended during the last pump is not
    // reported as stuck.
    template <typename Condition>
    bool pumpUntil (Condition condition, double timeoutMs)
    {
        const auto end = nowMs() + timeoutMs;
        while (! condition())
        {
            if (nowMs() >= end)
                return condition();
            pump (5.0);
        }
        return true;
    }

    std::vector<uint8_t> presetImage (int preset)
    {
        // Seeded by the preset's number alone (preset 5 uses 1005), so the images are the same in
        // every run and take no draws from the soak's generator.
        std::mt19937 words (1000u + (unsigned) preset);
        const auto data = PresetFixtures::presetWords2 (words, 1, PresetFixtures::shortEffectList(), false);
        return AssetUtilities::getInstance()->createSysex2FromPresetData (data, preset, false);
    }

    static std::vector<uint8_t> cabImage (int cab)
    {
        std::vector<int> words (AssetUtilities::cabWords2);
        for (size_t i = 0; i < words.size(); ++i)
            words[i] = (int) ((i + (size_t) cab) * 2654435761u) & 0xFFFFF;
        return AssetUtilities::getInstance()->createSysex2FromCabData (words, cab, false);
    }

    std::mt19937 random;
    ResidentSetSampler& sampler;
    std::unique_ptr<TestWorkspace> workspace;
    CancellingDialogs dialogs;
    // Installs the dialogs for as long as the soak lives. It is declared after them, so it is
    // destroyed first and the service is withdrawn before the object behind it goes.
    struct DialogScope
    {
        explicit DialogScope (DialogService& service) { DialogService::install (&service); }
        ~DialogScope() { DialogService::install (nullptr); }
    } dialogScope { dialogs };

    // The order of these members matters: each is built on those above it, and destruction runs
    // the other way, so the host goes before the ports, the unit and the backend.
    LoopbackMidiPortBackend backend;
    LoopbackMidiPortBackend::Device& device = backend.addDevice (portName);
    VirtualUnit unit { device };
    MidiDeviceManager ports { backend };
    std::unique_ptr<QorFxMidiProtocol2Host> host;
    QorFxMIDIProtocol2* protocol = nullptr;
    int currentBank = 0;

    std::array<int, (size_t) Step::count> counts {};
    long long parameterMessages = 0;
    int faults = 0;
};

// Returns the program's exit code. The clock starts before setUp, so loading the caches counts
// towards the given time.
int runSoak (double seconds, unsigned seed, double intervalSeconds)
{
    const auto start = nowMs();
    ResidentSetSampler sampler (start, intervalSeconds * 1000.0);
    int result = 0;
    {
        Soak soak (seed, sampler);
        if (! soak.setUp())
        {
            std::printf ("the unit's caches did not load\n");
            result = 2;
        }
        else
        {
            // Looked at only between steps, so a run can go over its time by the length of its
            // last step.
            while (nowMs() - start < seconds * 1000.0)
            {
                if (! soak.step())
                {
                    result = 1;
                    break;
                }
            }
        }
        // Reached on every path, also after a failed set-up or a stuck job. The counts are printed
        // while the soak still exists, and the block's end destroys it before the growth is
        // reported.
        soak.tearDown();
        std::printf ("steps:\n");
        soak.printCounts();
    }

    const auto growth = sampler.growthAfterFirstMinute();
    if (growth < 0)
        std::printf ("resident set: the run was shorter than a minute, no growth to report\n");
    else
        std::printf ("resident set growth after the first minute: %.2f MB at the end, %.2f MB at the highest\n",
                     (double) growth / (1024.0 * 1024.0),
                     (double) sampler.highestAfterFirstMinute() / (1024.0 * 1024.0));
    return result;
}
} // namespace

int main (int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof (argv[1]) : 180.0;
    const unsigned seed = argc > 2 ? (unsigned) std::strtoul (argv[2], nullptr, 10) : 1u;
    const double interval = argc > 3 ? std::atof (argv[3]) : 5.0;
    // atof gives 0 for text that is not a number, so a mistyped time ends here too.
    if (seconds <= 0.0 || interval <= 0.0)
    {
        std::fprintf (stderr, "usage: qe_soak [seconds = 180] [seed = 1] [sample interval in seconds = 5]\n");
        return 2;
    }

    // Caches and settings of the run go to a scratch home, never the user's.
    const auto home =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("qe-soak-home", {}, false);
    home.createDirectory();
    // Set before JUCE starts, so that no folder has been looked up yet. The XDG variables are
    // removed below because they would take precedence over HOME.
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    for (const auto* variable : { "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR" })
        unsetenv (variable);

    int result = 0;
    {
        // The block shuts JUCE down before the scratch home is deleted, so that nothing is still
        // using the files in it.
        juce::ScopedJuceInitialiser_GUI juce;
        std::printf ("soak: %.0f s, seed %u, a sample every %.0f s\n", seconds, seed, interval);
        result = runSoak (seconds, seed, interval);
    }
    home.deleteRecursively();
    return result;
}
