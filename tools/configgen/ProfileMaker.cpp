#include "ProfileMaker.h"

#include "AssetManager/database/AssetUtilities.h"
#include "core/ConfigManager.h"
#include "core/EngineConstants.h"
#include "core/ParameterProfiler.h"
#include "core/ParameterProfiler2.h"
#include "core/ProfileManager.h"
#include "core/SettingsKeys.h"
#include "framework/DialogService.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "framework/MidiDeviceManager.h"
#include "framework/SafeFileWriter.h"
#include "midi/QorFxMIDIProtocol.h"
#include "midi/QorFxMIDIProtocol2.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel2/Protocol2Effects.h"
#include "unitmodel2/Protocol2Records.h"

#include "support/VirtualUnit.h"
#include "support/VirtualUnit1.h"

#include <map>

namespace juce
{
// The framework's own step of its message loop (declared in its sources only): dispatches one message or, when none
// is waiting and returnIfNoPendingMessages is false, sleeps in the system's poll until a message or a timer's wakes it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace configgen
{
namespace
{
const juce::String portName = "QOR-FX CONFIGGEN";
constexpr int makerId = 0x7D0000;
constexpr int runTimeoutMs = 30 * 60 * 1000;

/** Answers the profiler's questions: "Run Profiler" and the closing message; keeps any other text shown. */
class AnsweringDialogs final : public DialogService
{
public:
    juce::StringArray unexpected;

    void showMessage (Icon, const juce::String& title, const juce::String& message, const juce::String&,
                      juce::Component*) override
    {
        if (title != "Profile Complete...")
            unexpected.add (title + ": " + message);
    }
    bool showOkCancel (Icon, const juce::String& title, const juce::String&, const juce::String&, const juce::String&,
                       juce::Component*) override
    {
        return title == ParameterProfilerBase::title;
    }
    int showYesNoCancel (Icon, const juce::String& title, const juce::String& message, const juce::String&,
                         const juce::String&, const juce::String&, juce::Component*) override
    {
        unexpected.add (title + ": " + message);
        return 0;
    }
    bool showWithToggle (Icon, const juce::String& title, const juce::String& message, const juce::String&, bool&,
                         const juce::String&, const juce::String&) override
    {
        unexpected.add (title + ": " + message);
        return false;
    }
    juce::Array<juce::File> chooseFiles (const juce::String&, const juce::File&, const juce::String&, int) override
    {
        return {};
    }
    int showPopupMenu (const juce::PopupMenu&, const juce::PopupMenu::Options&) override { return 0; }
};

/** Puts back, when it ends, every process-wide value a run changes. */
struct SavedState
{
    int model = gQOR_FX_MODEL_NUM, major = gQOR_FX_FIRMWARE_VERSION_MAJOR, minor = gQOR_FX_FIRMWARE_VERSION_MINOR,
        delay = gQOR_FX_MIDI_BUFFER_DELAY, size = gQOR_FX_MIDI_BUFFER_SIZE, id = gQOR_FX_SYSEX_ID,
        response = gQOR_FX_MIDI_RESPONSE_TIMEOUT, device = gQOR_FX_QOR_FX_DEVICE_UID,
        refresh = gQOR_FX_MIDI_PARAM_REFRESH_RATE, channel = gQOR_FX_MIDI_CHANNEL;

    ~SavedState()
    {
        gQOR_FX_MODEL_NUM = model;
        gQOR_FX_FIRMWARE_VERSION_MAJOR = major;
        gQOR_FX_FIRMWARE_VERSION_MINOR = minor;
        gQOR_FX_MIDI_BUFFER_DELAY = delay;
        gQOR_FX_MIDI_BUFFER_SIZE = size;
        gQOR_FX_SYSEX_ID = id;
        gQOR_FX_MIDI_RESPONSE_TIMEOUT = response;
        gQOR_FX_QOR_FX_DEVICE_UID = device;
        gQOR_FX_MIDI_PARAM_REFRESH_RATE = refresh;
        gQOR_FX_MIDI_CHANNEL = channel;
        ConfigManager::setDocumentFolder ({});
    }
};

/** Every effect id of the model with its type. */
std::vector<std::pair<int, int>> effectsOf (Generation generation)
{
    std::vector<std::pair<int, int>> effects;
    if (generation == Generation::first)
    {
        for (const auto& entry : PROTOCOL1::pool)
            effects.emplace_back (entry.id, entry.type);
    }
    else
    {
        auto** pool = PROTOCOL2::getEffectsPool();
        for (int i = 0; i < PROTOCOL2::numEffectBlocks; ++i)
            if (pool[i] != nullptr)
                effects.emplace_back (pool[i]->id, pool[i]->type);
    }
    return effects;
}

template <typename Unit>
void describeUnit (Unit& unit, const std::vector<EffectDescription>& table, Generation generation)
{
    std::map<int, const EffectDescription*> byType;
    for (const auto& e : table)
        byType[e.typeID] = &e;

    for (const auto& [effect, type] : effectsOf (generation))
    {
        const auto found = byType.find (type);
        if (found == byType.end())
            continue;
        for (const auto& p : found->second->parameters)
        {
            const auto text = [p, generation] (int raw) { return shownText (p, raw, generation); };
            unit.describeParameter (effect, p.id, bottomRaw (p), topRaw (p, generation), text);
            unit.setParameterDefault (effect, p.id, p.defaultRaw);
        }
    }
}

/** The unit's stored preset and edit buffer: an empty preset, so that the profiler counts each effect's parameters
    from the configuration. */
std::vector<uint8_t> emptyPresetImage()
{
    std::vector<int> words ((size_t) AssetUtilities::presetWords2, 0);
    words[0] = 256;
    const juce::String name ("INIT");
    for (int i = 0; i < name.length(); ++i)
        words[(size_t) (2 + i)] = name[i];
    return AssetUtilities::getInstance()->createSysex2FromPresetData (words, 383, false);
}

template <typename Unit, typename Protocol, typename Profiler>
juce::Result run (const ModelTarget& target, const std::vector<EffectDescription>& table, juce::String& profileText,
                  const std::function<std::unique_ptr<Unit> (LoopbackMidiPortBackend::Device&)>& makeUnit)
{
    LoopbackMidiPortBackend backend;
    auto& device = backend.addDevice (portName);
    auto unitOwner = makeUnit (device);
    auto& unit = *unitOwner;
    unit.setVersion (profileFirmwareMajor, profileFirmwareMinor);
    describeUnit (unit, table, target.generation);

    MidiDeviceManager manager (backend);
    manager.setMidiInputEnabled (portName, true, 1);
    manager.setMidiOutputEnabled (portName, true, 1);
    Protocol protocol (manager, nullptr);
    protocol.setOwner (nullptr);

    AnsweringDialogs dialogs;
    DialogService::install (&dialogs);
    auto result = juce::Result::ok();
    {
        Profiler profiler (&protocol);
        ParameterProfilerBase::Timing timing;
        timing.pauseScale = 0.001;
        timing.replyRepeatMs = 2000;
        timing.stallMs = 20000;
        profiler.setTiming (timing);

        if (! profiler.start())
            result = juce::Result::fail ("The profiler did not start: " + profiler.getResult().getErrorMessage());
        else
        {
            // The run is a chain of messages and short timers, tens of thousands long: each step is taken the
            // moment its message arrives (runDispatchLoopUntil sleeps a whole millisecond whenever the queue is
            // empty, which doubled the time of a first-generation regeneration). Only messages end the run, and a
            // poll wakes at least every two seconds, so the bound is still looked at.
            const auto end = juce::Time::getMillisecondCounterHiRes() + runTimeoutMs;
            while (profiler.isRunning() && juce::Time::getMillisecondCounterHiRes() < end)
                juce::dispatchNextMessageOnSystemQueue (false);

            if (profiler.isRunning())
            {
                profiler.cancel();
                result = juce::Result::fail ("The profiler did not finish in time");
            }
            else if (profiler.getState() != ParameterProfilerBase::State::finished)
                result = juce::Result::fail ("The profiler failed: " + profiler.getResult().getErrorMessage());
            else if (! dialogs.unexpected.isEmpty())
                result = juce::Result::fail ("The run showed: " + dialogs.unexpected.joinIntoString ("; "));
            else
            {
                profileText = profiler.getProfileFile().loadFileAsString();
                if (profileText.isEmpty())
                    result = juce::Result::fail ("The profiler wrote nothing to "
                                                 + profiler.getProfileFile().getFullPathName());
            }
        }
    }
    DialogService::install (nullptr);
    protocol.shutDown();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return result;
}
} // namespace

juce::Result makeProfile (const ModelTarget& target, const std::vector<EffectDescription>& table,
                          const juce::File& folder, juce::String& profileText)
{
    SavedState saved;
    gQOR_FX_MODEL_NUM = target.model;
    gQOR_FX_FIRMWARE_VERSION_MAJOR = profileFirmwareMajor;
    gQOR_FX_FIRMWARE_VERSION_MINOR = profileFirmwareMinor;
    gQOR_FX_MIDI_BUFFER_DELAY = 0; // the loopback needs no pause between packets
    gQOR_FX_MIDI_BUFFER_SIZE = 256;
    gQOR_FX_SYSEX_ID = makerId;
    // A late reply under load must still count: the second generation's protocol drops what comes after this.
    gQOR_FX_MIDI_RESPONSE_TIMEOUT = target.generation == Generation::first ? 20 : 5000;
    gQOR_FX_QOR_FX_DEVICE_UID = 1;
    gQOR_FX_MIDI_PARAM_REFRESH_RATE = 1; // every probe value goes out at once, no thinning
    gQOR_FX_MIDI_CHANNEL = 1;

    // The configuration loads with a placeholder profile; the profiler's own reload takes the one it writes.
    const auto profiles = folder.getChildFile ("Profiles").getChildFile (target.name);
    profiles.createDirectory();
    if (auto written = SafeFileWriter::writeText (profiles.getChildFile ("default.profile"),
                                                  "<PROFILE model=\"" + juce::String (target.model) + "\"/>\n");
        written.failed())
        return written;
    ConfigManager::setDocumentFolder (folder);
    if (target.generation == Generation::second)
        PROTOCOL2::initEffects();
    if (auto loaded = ConfigManager::getInstance()->loadCurrentConfig (false); loaded.failed())
        return loaded;

    if (target.generation == Generation::first)
        return run<VirtualUnit1, QorFxMIDIProtocol, ParameterProfiler> (
            target, table, profileText,
            [&target] (LoopbackMidiPortBackend::Device& device)
            { return std::make_unique<VirtualUnit1> (device, makerId, target.model); });

    const auto image = emptyPresetImage();
    return run<VirtualUnit, QorFxMIDIProtocol2, ParameterProfiler2> (target, table, profileText,
                                                                     [&image] (LoopbackMidiPortBackend::Device& device)
                                                                     {
                                                                         auto unit = std::make_unique<VirtualUnit> (
                                                                             device, makerId);
                                                                         unit->setPresetImage (383, image);
                                                                         unit->setPresetImage (-1, image);
                                                                         return unit;
                                                                     });
}
} // namespace configgen
