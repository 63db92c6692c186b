// Bank transfers through the virtual unit, each beside its floor: the pauses the transfer had to make, slept one after
// the other on the same clock. A transfer that wakes late from its pauses or spends time between its presets shows
// as a ratio above 1.

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/TestWorkspace.h"
#include "core/SettingsKeys.h"
#include "framework/Clock.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "framework/MidiDeviceManager.h"
#include "midi/QorFxMidiProtocol2Host.h"
#include "support/ExitCleanup.h"
#include "support/MessageLoop.h"
#include "support/VirtualUnit.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <mutex>

namespace
{
const juce::String portName = "QOR-FX TAVO MIDI 1";

/** The system's clock, noting every wait that ends at a deadline: those are the transfer's pauses. */
class PauseRecordingClock final : public Clock
{
public:
    double getMillisecondsHiRes() const noexcept override { return system.getMillisecondsHiRes(); }
    void sleepMs (int milliseconds) noexcept override { system.sleepMs (milliseconds); }
    bool waitForEventMs (juce::WaitableEvent& event, int milliseconds) noexcept override
    {
        return system.waitForEventMs (event, milliseconds);
    }
    void sleepUntilMs (double deadlineMs) noexcept override
    {
        const auto pause = deadlineMs - system.getMillisecondsHiRes();
        if (pause > 0.0)
        {
            const std::lock_guard<std::mutex> guard (lock);
            pauses.push_back (pause);
        }
        system.sleepUntilMs (deadlineMs);
    }

    std::vector<double> takePauses()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return std::exchange (pauses, {});
    }

    /** Sleeps the pauses one after the other on the system's clock; returns how long that took, in ms. */
    double sleepPauses (const std::vector<double>& toSleep)
    {
        const auto start = system.getMillisecondsHiRes();
        for (const auto pause : toSleep)
            system.sleepUntilMs (system.getMillisecondsHiRes() + pause);
        return system.getMillisecondsHiRes() - start;
    }

private:
    SystemClock system;
    std::mutex lock;
    std::vector<double> pauses;
};

std::vector<uint8_t> presetImage (int slot, int number)
{
    std::vector<int> words (AssetUtilities::presetWords2, 0);
    words[0] = 1;
    for (int i = 2; i < 33; ++i)
        words[(size_t) i] = 'A' + (i + slot) % 26;
    words[130] = 0;
    return AssetUtilities::getInstance()->createSysex2FromPresetData (words, number, false);
}

/** A second-generation host on loopback ports with the virtual unit at the far end and the unit's caches in a scratch
    workspace; the settings it changes go back afterwards. */
struct TransferRig
{
    // The asset manager and the message manager stay for the rest of the program: the singletons are made once.
    struct MessageThread
    {
        MessageThread() { juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread(); }
    } messageThread;
    int savedModel = gQOR_FX_MODEL_NUM, savedDevice = gQOR_FX_QOR_FX_DEVICE_UID, savedDelay = gQOR_FX_MIDI_BUFFER_DELAY,
        savedCpu = gQOR_FX_MIDI_POLLING_ENABLED_CPU, savedLog = gQOR_FX_MIDI_LOG_ENABLED;
    TestWorkspace workspace;
    LoopbackMidiPortBackend backend;
    LoopbackMidiPortBackend::Device& device = backend.addDevice (portName);
    VirtualUnit unit { device };
    MidiDeviceManager ports { backend };
    std::unique_ptr<QorFxMidiProtocol2Host> host;
    AssetDB::Ptr bank;

    explicit TransferRig (int pauseMs)
    {
        gQOR_FX_MODEL_NUM = 3;
        gQOR_FX_QOR_FX_DEVICE_UID = 1;
        gQOR_FX_MIDI_BUFFER_DELAY = pauseMs;
        gQOR_FX_MIDI_POLLING_ENABLED_CPU = 0;
        gQOR_FX_MIDI_LOG_ENABLED = 0;
        auto* assets = AssetManager::getInstance();
        if (assets == nullptr)
            return;
        assets->reloadDefaultDBs (true);
        ports.setMidiInputEnabled (portName, true, 1);
        ports.setMidiOutputEnabled (portName, true, 1);
        host = std::make_unique<QorFxMidiProtocol2Host> (ports, nullptr);
        bank = assets->getQorFxBankDB (0);
        MessageLoop::runUntil ([this] { return bank != nullptr && bank->getNumItems() == 128; }, 10000);
        // Everything process-wide is made by now: a clean-up registered now runs at exit before the leak checks.
        static const bool cleanupRegistered = (ExitCleanup::deleteManagersAtExit(), true);
        juce::ignoreUnused (cleanupRegistered);
        for (int slot = 0; slot < 128; ++slot)
        {
            const auto image = presetImage (slot, slot);
            unit.setPresetImage (slot, image);
            if (auto* item = bank->getAsset (slot, AssetTypes::ANY))
                item->setSysexData (image.data(), (int) image.size(), true, false);
        }
    }

    ~TransferRig()
    {
        host.reset();
        bank = nullptr;
        MessageLoop::runFor (10);
        gQOR_FX_MODEL_NUM = savedModel;
        gQOR_FX_QOR_FX_DEVICE_UID = savedDevice;
        gQOR_FX_MIDI_BUFFER_DELAY = savedDelay;
        gQOR_FX_MIDI_POLLING_ENABLED_CPU = savedCpu;
        gQOR_FX_MIDI_LOG_ENABLED = savedLog;
    }

    void selectFirst (int count)
    {
        bank->selectAll (false);
        for (int slot = 0; slot < count; ++slot)
            bank->setSelected (slot, true);
    }

    bool waitForJobEnd() const
    {
        return MessageLoop::runUntil ([this] { return host->getDownloadTotal() == 0 && ! host->isDownloadingPreset(); },
                                      3600 * 1000);
    }
};

/** Runs transfer() per iteration on the recording clock and reports its time beside the pauses slept again. */
template <typename Transfer>
void measureAgainstPauses (benchmark::State& state, TransferRig& rig, Transfer&& transfer)
{
    PauseRecordingClock clock;
    if (rig.bank == nullptr || rig.bank->getNumItems() != 128)
    {
        state.SkipWithError ("the unit's bank cache could not be made");
        return;
    }
    Clock::install (&clock);
    double transferMs = 0.0, floorMs = 0.0;
    for (auto _ : state)
    {
        clock.takePauses();
        const auto start = clock.getMillisecondsHiRes();
        transfer();
        if (! rig.waitForJobEnd())
            state.SkipWithError ("the transfer did not end");
        const auto took = clock.getMillisecondsHiRes() - start;
        state.SetIterationTime (took / 1000.0);
        transferMs += took;

        state.PauseTiming();
        floorMs += clock.sleepPauses (clock.takePauses());
        state.ResumeTiming();
    }
    Clock::install (nullptr);

    const auto runs = (double) state.iterations();
    state.counters["transfer_ms"] = transferMs / runs;
    state.counters["pauses_ms"] = floorMs / runs;
    state.counters["ratio"] = floorMs > 0.0 ? transferMs / floorMs : 0.0;
}
} // namespace

/** Uploading presets of bank A (arguments: the pause in ms, the number of presets: the whole bank at the short pause,
    a few at the long one, whose bank would take many minutes). */
static void BM_BankUploadBesidePauses (benchmark::State& state)
{
    TransferRig rig ((int) state.range (0));
    const auto presets = (int) state.range (1);
    measureAgainstPauses (state, rig,
                          [&]
                          {
                              if (presets == 128)
                              {
                                  rig.host->uploadQorFxBankToHardware (0, nullptr);
                              }
                              else
                              {
                                  rig.selectFirst (presets);
                                  rig.host->uploadSelectedPresetsToHardware (0, nullptr);
                              }
                          });
    state.SetItemsProcessed (state.iterations() * presets);
}
BENCHMARK (BM_BankUploadBesidePauses)
    ->Args ({ 1, 128 })
    ->Args ({ 90, 2 })
    ->Iterations (1)
    ->UseManualTime()
    ->Unit (benchmark::kMillisecond);

/** Downloading bank A at the short pause: the requests are single messages, so its time is the unit's replies and
    the editor's work per preset. */
static void BM_BankDownload (benchmark::State& state)
{
    TransferRig rig (1);
    measureAgainstPauses (state, rig, [&] { rig.host->downloadBankFromHardware (0, nullptr); });
    state.SetItemsProcessed (state.iterations() * 128);
}
BENCHMARK (BM_BankDownload)->Iterations (1)->UseManualTime()->Unit (benchmark::kMillisecond);
