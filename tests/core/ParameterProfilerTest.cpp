/*
 * Runs the parameter profilers of both generations against scripted virtual units on loopback MIDI
 * ports and reads the written profiles back through ProfileManager. A shared fixture saves and
 * presets the global settings; each generation's SetUp then loads a configuration, describes what
 * its unit shows and connects last. A typical test queues the dialog answers, calls start and
 * pumps the message loop until the run ends. It then compares the profiler's state, the unit's log
 * of requests and placements, and the global settings with what the script should have led to.
 */
#include "core/ParameterProfiler.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/PresetFixtures.h"
#include "core/ConfigManager.h"
#include "core/EngineConstants.h"
#include "core/ParameterProfiler2.h"
#include "core/ProfileManager.h"
#include "core/SettingsKeys.h"
#include "fixtures/ModelFixtures.h"
#include "framework/Clock.h"
#include "framework/SafeFileWriter.h"
#include "midi/QorFxMIDIProtocol.h"
#include "midi/QorFxMIDIProtocol2.h"
#include "midi/QorFxMidiProtocolClients.h"
#include "unitmodel2/Protocol2Effects.h"

#include "support/MessageLoop.h"
#include "support/ScriptedDialogs.h"
#include "support/VirtualUnit.h"
#include "support/VirtualUnit1.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
const juce::String portName = "QOR-FX TAVO MIDI 1";

// getPollingSettings hands out pointers to the live settings, so this copies the values behind
// them. The loop runs to settings.size(), which must not exceed the eleven slots here; a new
// polling setting means widening the array in this function, in setPolling, in SavedSettings and
// in the expected values of the tests.
std::array<int, 11> currentPolling()
{
    std::array<int, 11> values {};
    const auto settings = ParameterProfiler2::getPollingSettings();
    for (size_t i = 0; i < settings.size(); ++i)
        values[i] = *settings[i];
    return values;
}

void setPolling (const std::array<int, 11>& values)
{
    const auto settings = ParameterProfiler2::getPollingSettings();
    for (size_t i = 0; i < settings.size(); ++i)
        *settings[i] = values[i];
}

/** The settings a run touches, put back after each test. */
struct SavedSettings
{
    // The default initialisers read the globals at the moment the object is built, so it has to
    // exist before anything changes them.
    std::array<int, 11> polling = currentPolling();
    int delay = gQOR_FX_MIDI_BUFFER_DELAY, size = gQOR_FX_MIDI_BUFFER_SIZE, id = gQOR_FX_SYSEX_ID,
        response = gQOR_FX_MIDI_RESPONSE_TIMEOUT, device = gQOR_FX_QOR_FX_DEVICE_UID,
        refresh = gQOR_FX_MIDI_PARAM_REFRESH_RATE, channel = gQOR_FX_MIDI_CHANNEL;

    ~SavedSettings()
    {
        setPolling (polling);
        gQOR_FX_MIDI_BUFFER_DELAY = delay;
        gQOR_FX_MIDI_BUFFER_SIZE = size;
        gQOR_FX_SYSEX_ID = id;
        gQOR_FX_MIDI_RESPONSE_TIMEOUT = response;
        gQOR_FX_QOR_FX_DEVICE_UID = device;
        gQOR_FX_MIDI_PARAM_REFRESH_RATE = refresh;
        gQOR_FX_MIDI_CHANNEL = channel;
        // The flag is cleared rather than restored, so a test that stops in the middle of a run
        // does not leave the next one believing that profiling is under way.
        gQOR_FX_PROFILING_NOW = 0;
    }
};

/** Polling settings of the user, all different from what a run switches them to. */
constexpr std::array<int, 11> userPolling { 1, 0, 1, 1, 1, 1, 250, 500, 1, 1, 1 };

/** A configuration: an effect pool (id, type name, type id) and per type its parameter names. */
struct PoolEntry
{
    int id;
    const char* type;
    int typeID;
};

// Pool entries and parameter lists are tied together by the type name alone. Parameter ids are the
// positions in the list, so "Threshold", "Ratio" become 0 and 1, the same numbers the unit's
// parameters are described with.
std::unique_ptr<juce::XmlElement> makeConfig (std::initializer_list<PoolEntry> pool,
                                              std::initializer_list<std::pair<const char*, juce::StringArray>> lists)
{
    auto config = std::make_unique<juce::XmlElement> ("CONFIG");
    config->setAttribute ("name", "Profiler fixture");
    auto* poolXml = config->createNewChildElement ("EffectPool");
    for (const auto& entry : pool)
    {
        auto* instance = poolXml->createNewChildElement ("EffectPoolInstance");
        instance->setAttribute ("id", entry.id);
        instance->setAttribute ("typeID", entry.typeID);
        instance->setAttribute ("type", entry.type);
    }
    auto* listsXml = config->createNewChildElement ("EffectParameterLists");
    for (const auto& [name, params] : lists)
    {
        // The type id is looked up in the pool by name. Several instances may share a type, as
        // effects 100 and 101 do with "Comp"; the attribute is then written again and the last
        // match stays, so instances of one type need the same id. A list whose name is not in the
        // pool gets no typeID.
        auto* list = listsXml->createNewChildElement ("EffectParameters");
        list->setAttribute ("name", name);
        for (const auto& entry : pool)
            if (juce::String (entry.type) == name)
                list->setAttribute ("typeID", entry.typeID);
        for (int i = 0; i < params.size(); ++i)
        {
            auto* parameter = list->createNewChildElement ("EffectParameter");
            parameter->setAttribute ("id", i);
            parameter->setAttribute ("name", params[i]);
        }
    }
    return config;
}

/** What a unit shows for a continuous parameter: bottom .. top linearly over 0 .. topRaw. */
std::function<juce::String (int)> shownLinear (double bottom, double top, int topRaw, int decimals,
                                               const juce::String& unit)
{
    // Captures by value because the returned function is kept by the unit's description and runs
    // long after the arguments are gone.
    return [=] (int raw)
    {
        // For 0 to 10 over 65534 steps, raw 13107 gives 131070 / 65534, about 2.00003, which one
        // decimal turns into "2.0", followed by the unit if there is one.
        const auto value = bottom + (top - bottom) * raw / (double) topRaw;
        return juce::String (value, decimals) + (unit.isEmpty() ? juce::String() : " " + unit);
    };
}

std::function<juce::String (int)> shownNames (juce::StringArray names)
{
    // A raw value past the last name gives an empty text, since juce::StringArray returns an empty
    // string for an index out of range.
    return [names] (int raw) { return names[raw]; };
}

// Shrinks the pauses to a thousandth while leaving the waits for replies in whole seconds. The
// repeat has to come before the stall limit, or a lost reply would end the run before its request
// could be sent again.
ParameterProfilerBase::Timing quickTiming()
{
    ParameterProfilerBase::Timing timing;
    timing.pauseScale = 0.001;
    timing.replyRepeatMs = 5000;
    timing.stallMs = 10000;
    return timing;
}

/** A writer whose stream breaks after half the text, through the project's safe writer. */
juce::Result failingWriter (const juce::File& file, const juce::String& text)
{
    // Half the text goes out before the lambda reports failure, so a writer that worked directly
    // on the target would leave it visibly cut short. The test using this compares the old file's
    // content before and after.
    return SafeFileWriter::writeWith (file,
                                      [&text] (juce::OutputStream& out)
                                      {
                                          out.writeText (text.substring (0, text.length() / 2), false, false, nullptr);
                                          return false;
                                      });
}

//======================================================================================================================
/** A unit of one generation on loopback ports, its protocol and a profiler with short waits. */
template <typename Unit, typename Protocol, typename Profiler>
struct ProfilerFixture : testing::Test
{
    // Members are built from top to bottom and destroyed in reverse, and the order matters: saved
    // comes first so that the globals are put back after everything that could still read or
    // change them has gone.
    SavedSettings saved;
    ModelFixtures::Folder folder;
    ScriptedDialogsScope dialogs;
    ManualClock clock;
    LoopbackMidiPortBackend backend;
    // The reference points into backend, and unit is built on it in turn, so backend has to be
    // declared above both.
    LoopbackMidiPortBackend::Device& device = backend.addDevice (portName);
    Unit unit { device };
    MidiDeviceManager manager { backend };
    std::unique_ptr<Protocol> protocol;
    std::unique_ptr<Profiler> profiler;

    void SetUp() override
    {
        Clock::install (&clock);
        gQOR_FX_MIDI_BUFFER_DELAY = 90;
        gQOR_FX_MIDI_BUFFER_SIZE = 256;
        gQOR_FX_QOR_FX_DEVICE_UID = 1;
        gQOR_FX_SYSEX_ID = 0x7D0000;
        gQOR_FX_MIDI_CHANNEL = 1;
        // Gives the run something to change: userPolling differs from the run's own values in
        // every position, so a single setting that is not put back breaks the comparison at the
        // end.
        setPolling (userPolling);
    }

    /** Loads config as the model's configuration (with an empty default profile) for this model and firmware. */
    void useModel (int model, int major, int minor, const juce::String& folderName, const juce::XmlElement& config)
    {
        gQOR_FX_MODEL_NUM = model;
        gQOR_FX_FIRMWARE_VERSION_MAJOR = major;
        gQOR_FX_FIRMWARE_VERSION_MINOR = minor;
        folder.writeConfig (folderName, config.toString());
        folder.writeProfile (folderName, "default.profile", "<PROFILE model=\"" + juce::String (model) + "\"/>");
        ASSERT_TRUE (ConfigManager::getInstance()->loadConfig (false));
    }

    // Opens the ports before the protocol is made on them, then hands the profiler a plain pointer
    // to the protocol. The fixture keeps ownership of both, so the profiler must never outlive the
    // protocol.
    void connect()
    {
        manager.setMidiInputEnabled (portName, true, 1);
        manager.setMidiOutputEnabled (portName, true, 1);
        protocol = std::make_unique<Protocol> (manager, nullptr);
        protocol->setOwner (nullptr);
        profiler = std::make_unique<Profiler> (protocol.get());
        profiler->setTiming (quickTiming());
    }

    void TearDown() override
    {
        // The profiler goes first because it holds a pointer to the protocol. The protocol can be
        // null if SetUp stopped early. Messages posted during the shutdown are run off before the
        // manual clock is uninstalled, while the clock member still exists.
        profiler.reset();
        if (protocol != nullptr)
            protocol->shutDown();
        protocol.reset();
        MessageLoop::runPosted();
        Clock::install (nullptr);
    }

    // Returns true as soon as the run is over, however it ended, so callers check getState
    // afterwards to tell finished from failed. False means that the time ran out with the run
    // still going.
    bool runUntilEnded (int timeoutMs = 60000)
    {
        return MessageLoop::runUntil ([this] { return ! profiler->isRunning(); }, timeoutMs);
    }
};

struct SecondGenProfiler : ProfilerFixture<VirtualUnit, QorFxMIDIProtocol2, ParameterProfiler2>
{
    void SetUp() override
    {
        // The base version has to come first: it sets the globals and the polling values, and the
        // response timeout below would otherwise be overwritten or lost among them.
        ProfilerFixture::SetUp();
        // Long enough that a reply held up between the loopback's threads on a loaded machine is not taken for a
        // lost one: a placement given up as unanswered skips its effect. The run's own repeat and stall timers end
        // the tests of a silent unit.
        gQOR_FX_MIDI_RESPONSE_TIMEOUT = 3000;
        PROTOCOL2::initEffects();
        useModel (3, 1, 23, "Tavo",
                  *makeConfig ({ { 100, "Comp", 2 }, { 101, "Comp", 2 }, { 102, "Amp", 5 }, { 103, "Chorus", 10 } },
                               { { "Comp", { "Threshold", "Ratio", "Mix", "Time", "Extra" } },
                                 { "Amp", { "Model", "Gain" } },
                                 { "Chorus", { "Rate" } } }));
        // Starts with a preset that holds no effects, so the parameter counts of a normal run come
        // from the configuration and the unit's refusals.
        setPresetImages ({});

        unit.describeParameter (100, 0, 65534, shownLinear (0.0, 10.0, 65534, 1, "dB"));
        // The value a parameter holds before it is probed is what the profile should record as its
        // default.
        unit.setParameter (100, 0, 13107);
        unit.describeParameter (100, 1, 3, shownNames ({ "LOW", "MID", "HIGH", "MAX" }));
        // Five raw steps, 0 to 4, shown as 0, 25, 50, 75 and 100 %. The profile should call this
        // linear, whereas the four names above make a list.
        unit.describeParameter (100, 2, 4, [] (int raw) { return juce::String (raw * 25) + " %"; });
        // Three texts are enough to make a logarithmic range: the middle raw value 32767 shows 100
        // ms, the geometric mean of 10 and 1000, where a linear range would show about 505.
        unit.describeParameter (
            100, 3, 65534, [] (int raw) { return raw >= 65534 ? "1000 ms" : (raw >= 32767 ? "100 ms" : "10 ms"); });
        unit.rejectParameter (100, 4); // the configuration knows more than this firmware
        unit.describeParameter (102, 0, 1, shownNames ({ "CLEAN", "DRIVE" }));
        // The gain's range depends on the amplifier model, so each variant shows its own.
        unit.describeParameter (102, 1, 65534,
                                [this] (int raw)
                                {
                                    // The model is looked up each time a text is asked for, not
                                    // when the parameter is described. Raw 65534 therefore reads
                                    // "10.0 dB" with model 0 selected and "20.0 dB" with model 1.
                                    const double top = unit.getParameter (102, 0) == 1 ? 20.0 : 10.0;
                                    return shownLinear (0.0, top, 65534, 1, "dB") (raw);
                                });
        unit.refusePlacing (103, 14);
        connect();
    }

    /** The stored preset 384 and the edit buffer, holding these effects. */
    void setPresetImages (const std::vector<int>& effects)
    {
        // The fixed seed makes the generated preset words the same in each run, so a failure can
        // be repeated.
        std::mt19937 random (7);
        const auto image = AssetUtilities::getInstance()->createSysex2FromPresetData (
            PresetFixtures::presetWords2 (random, 1, effects, false), 383, false);
        ASSERT_EQ (image.size(), (size_t) AssetUtilities::presetImageSize2);
        // Stored presets are numbered from zero here, so 384 is index 383, and -1 stands for the
        // edit buffer. Both get the same image, so the run starts from the same effects whichever
        // one it reads.
        unit.setPresetImage (383, image);
        unit.setPresetImage (-1, image);
    }

    juce::File profileFile() const { return folder.getRoot().getChildFile ("Profiles/Tavo/Tavo_1_23.profile"); }
};
} // namespace

TEST_F (SecondGenProfiler, WritesAProfileThatTheReaderReadsBack)
{
    // Answers are queued before start because start itself opens the first dialog. They are used
    // up in order, so the first belongs to the question and the second to the closing message.
    dialogs.dialogs.answer (1); // "Run Profiler"
    dialogs.dialogs.answer (1); // "Profile Complete..."
    ASSERT_TRUE (profiler->start());
    EXPECT_EQ (gQOR_FX_PROFILING_NOW.load(), 1);
    // These checks run before the message loop is pumped, so the flag and the polling values have
    // to be switched inside start itself, before the first reply can arrive.
    EXPECT_EQ (currentPolling(), (std::array<int, 11> { 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));

    ASSERT_TRUE (runUntilEnded());
    ASSERT_EQ (profiler->getState(), ParameterProfilerBase::State::finished) << profiler->getResult().getErrorMessage();
    EXPECT_EQ (profiler->getProgress(), 1.0);
    EXPECT_EQ (currentPolling(), userPolling);
    EXPECT_EQ (gQOR_FX_PROFILING_NOW.load(), 0);
    ASSERT_EQ (dialogs.dialogs.getShown().size(), 2u);
    EXPECT_EQ (dialogs.dialogs.getShown()[1].title, "Profile Complete...");

    // The second Comp was passed over, the refused Chorus skipped; the variant was placed behind a shunt.
    const auto placed = unit.getPlacedEffects();
    // Effect 101 has the same type id as 100, so measuring it would give the same data again.
    // Effect 103 shows up once because the placement was tried and refused.
    EXPECT_EQ (std::count (placed.begin(), placed.end(), 101), 0);
    EXPECT_EQ (std::count (placed.begin(), placed.end(), 103), 1);
    EXPECT_EQ (std::count (placed.begin(), placed.end(), 213), 1);
    EXPECT_EQ (profileFile(), profiler->getProfileFile());
    ASSERT_TRUE (profileFile().existsAsFile());

    // The run reloaded the configuration, and with it this profile.
    auto* profiles = ProfileManager::getInstance();
    ASSERT_TRUE (profiles->hasProfile());
    // Comp and Amp remain: Chorus could not be placed and so leaves no type behind.
    EXPECT_EQ (profiles->getNumEffectTypes(), 2);
    EXPECT_EQ (profiles->getNumVariants (2), 1);
    EXPECT_EQ (profiles->getNumVariants (5), 2);
    EXPECT_EQ (profiles->getNumParameters ("Comp"), 4) << "the parameter the unit rejects ends the effect";

    ParameterInfo threshold;
    ASSERT_TRUE (profiles->getParameterInfo (2, 0, threshold));
    EXPECT_EQ (threshold.paramType, "LIN");
    EXPECT_EQ (threshold.unit, "dB");
    EXPECT_DOUBLE_EQ (threshold.minimum, 0.0);
    EXPECT_DOUBLE_EQ (threshold.maximum, 10.0);
    EXPECT_DOUBLE_EQ (threshold.interval, 0.1);
    EXPECT_EQ (threshold.numVals, 65534);
    // The default is a raw value, unlike minimum and maximum, which are in shown units: 13107 of
    // 65534 stands for 2.0 dB in a range of 0 to 10.
    EXPECT_DOUBLE_EQ (threshold.defaultValue, 13107.0) << "the value the unit held before the probe";
    EXPECT_EQ (profiles->getDefaultFromTable (2, 0, 0), 13107);

    ParameterInfo ratio;
    ASSERT_TRUE (profiles->getParameterInfo ("Comp", "Ratio", ratio));
    EXPECT_EQ (ratio.paramType, "INT");
    EXPECT_EQ (ratio.items, (juce::StringArray { "LOW", "MID", "HIGH", "MAX" }));
    // For a list the maximum is the last index, so four names give 3.
    EXPECT_DOUBLE_EQ (ratio.maximum, 3.0);

    ParameterInfo mix;
    ASSERT_TRUE (profiles->getParameterInfo (2, 2, mix));
    EXPECT_EQ (mix.paramType, "LIN");
    EXPECT_EQ (mix.unit, "%");
    EXPECT_DOUBLE_EQ (mix.maximum, 100.0);

    ParameterInfo time;
    ASSERT_TRUE (profiles->getParameterInfo (2, 3, time));
    EXPECT_EQ (time.paramType, "LOG");
    EXPECT_DOUBLE_EQ (time.minimum, 10.0);
    EXPECT_DOUBLE_EQ (time.maximum, 1000.0);

    // Each variant was probed with its own model selected; the type parameter only in the first.
    EXPECT_EQ (profiles->getParamVal (5, 1, 0, "maximum"), 10.0);
    EXPECT_EQ (profiles->getParamVal (5, 1, 1, "maximum"), 20.0);
    // The arguments are type id, parameter and variant. The model parameter has no entry for
    // variant 1, and the lookup then yields 0, which shows that it was not recorded a second time.
    EXPECT_EQ (profiles->getParamVal (5, 0, 1, "maximum"), 0.0);
    EXPECT_EQ (profiles->getAmpName (1, 0), "DRIVE");
}

TEST_F (SecondGenProfiler, TheEditedPresetCountsTheEffectsParameters)
{
    // Replaces the configuration that SetUp loaded. It names two parameters for the gate, while
    // the preset image put into the unit next holds five, so the count in the records shows which
    // source the run followed.
    useModel (3, 1, 23, "Tavo", *makeConfig ({ { 139, "Gate", 35 } }, { { "Gate", { "Threshold", "Release" } } }));
    setPresetImages ({ 139 });
    for (int effect = 100; effect < 139; ++effect)
        unit.refusePlacing (effect, 14);

    dialogs.dialogs.answer (1);
    dialogs.dialogs.answer (1);
    ASSERT_TRUE (profiler->start());
    ASSERT_TRUE (runUntilEnded());
    ASSERT_EQ (profiler->getState(), ParameterProfilerBase::State::finished) << profiler->getResult().getErrorMessage();

    const auto& records = profiler->getRecords();
    EXPECT_EQ (std::count_if (records.begin(), records.end(), [] (const auto& r) { return r.effectID == 139; }), 5)
        << "the unit's preset holds five parameters where the configuration names two";

    // The unit's own exception: the bottom of the gate's parameter 4 is never asked for.
    int setsOfTheGate = 0;
    // The size test comes first so that byte 5, the message type, is there to read. In the payload
    // the effect takes two 7-bit bytes, the parameter the next two and the value three, which
    // leaves byte 7 as the mark that has to be 1 for the message to count.
    for (const auto& request : unit.getRequests())
        if (request.size() == 16 && request[5] == Protocol2Frame::paramSet)
        {
            const auto* payload = request.data() + Protocol2Frame::headerBytes;
            if (Protocol2Frame::get14 (payload) != 139 || payload[7] != 1)
                continue;
            ++setsOfTheGate;
            EXPECT_FALSE (Protocol2Frame::get14 (payload + 2) == 4 && Protocol2Frame::get21 (payload + 4) == 0);
        }
    // Guards the loop above: had no request matched, the check inside it would never have run and
    // the test would pass without proving anything.
    EXPECT_GT (setsOfTheGate, 10);
}

TEST_F (SecondGenProfiler, AnUnansweredRequestIsSentOnceMore)
{
    auto timing = quickTiming();
    timing.replyRepeatMs = 500; // well before the stall timer
    profiler->setTiming (timing);
    dialogs.dialogs.answer (1);
    dialogs.dialogs.answer (1);
    ASSERT_TRUE (profiler->start());
    // The fault is armed only after more than two parameter requests, so it falls in the middle of
    // the run and not on the messages that open it.
    ASSERT_TRUE (MessageLoop::runUntil (
        [this]
        {
            const auto requests = unit.getRequests();
            return std::count_if (requests.begin(), requests.end(),
                                  [] (const auto& r) { return r.size() > 5 && r[5] == Protocol2Frame::paramSet; })
                   > 2;
        }));
    unit.setNextReplyFault (VirtualUnit::Fault::drop);

    ASSERT_TRUE (runUntilEnded());
    EXPECT_EQ (profiler->getState(), ParameterProfilerBase::State::finished) << profiler->getResult().getErrorMessage();
    // Seven is four parameters of Comp, the model and gain of Amp, and the gain once more for the
    // second model. A lost reply must neither drop a record nor add one.
    EXPECT_EQ (profiler->getRecords().size(), 7u);
}

TEST_F (SecondGenProfiler, ANoticeWithoutANewReplyIsNotTakenForOne)
{
    // The end of sending a request notifies again with the type of the last message: the last reply is still there
    // and must not count as the answer to the request just sent.
    struct Repeater final : juce::ChangeListener
    {
        QorFxMIDIProtocol2& protocol;
        explicit Repeater (QorFxMIDIProtocol2& p) : protocol (p) { protocol.addChangeListener (this); }
        // The listener leaves at the end of the test body, which is before TearDown deletes the
        // protocol it is registered with.
        ~Repeater() override { protocol.removeChangeListener (this); }
        void changeListenerCallback (juce::ChangeBroadcaster*) override
        {
            // Each notice of this type leads to another one, so stale notices keep coming for as
            // long as the last message is a parameter reply. Posting the call lets the current
            // callback return first.
            if (protocol.getMessageType() == Protocol2Frame::paramSet)
                juce::MessageManager::callAsync ([&p = protocol] { p.sendChangeMessage(); });
        }
    } repeater (*protocol);

    dialogs.dialogs.answer (1);
    dialogs.dialogs.answer (1);
    ASSERT_TRUE (profiler->start());
    ASSERT_TRUE (runUntilEnded());
    ASSERT_EQ (profiler->getState(), ParameterProfilerBase::State::finished) << profiler->getResult().getErrorMessage();

    auto* profiles = ProfileManager::getInstance();
    ParameterInfo ratio, threshold;
    // Taking an old reply for a new one would shift the texts by one request: a name would appear
    // twice in the list, or a range would end at the value read before its top.
    ASSERT_TRUE (profiles->getParameterInfo ("Comp", "Ratio", ratio));
    EXPECT_EQ (ratio.items, (juce::StringArray { "LOW", "MID", "HIGH", "MAX" }));
    ASSERT_TRUE (profiles->getParameterInfo (2, 0, threshold));
    EXPECT_DOUBLE_EQ (threshold.maximum, 10.0);
    EXPECT_EQ (threshold.numVals, 65534);
    EXPECT_EQ (profiles->getParamVal (5, 1, 1, "maximum"), 20.0);
}

TEST_F (SecondGenProfiler, DecliningChangesNothing)
{
    dialogs.dialogs.answer (0); // "Cancel"
    EXPECT_FALSE (profiler->start());
    EXPECT_EQ (profiler->getState(), ParameterProfilerBase::State::idle);
    EXPECT_EQ (currentPolling(), userPolling);
    EXPECT_EQ (gQOR_FX_PROFILING_NOW.load(), 0);
    // Gives anything that was posted in spite of the refusal time to reach the unit before the
    // requests are counted.
    MessageLoop::runFor (50);
    EXPECT_EQ (unit.getNumRequests(), 0);
}

TEST_F (SecondGenProfiler, TheOtherGenerationsProfilerDoesNotStart)
{
    // The constructor accepts the second generation's protocol, so the mismatch can only be
    // noticed in start, which compares generations before it asks the user anything.
    ParameterProfiler firstGeneration (protocol.get());
    EXPECT_FALSE (firstGeneration.start()); // no dialog is shown: none is scripted
    EXPECT_TRUE (firstGeneration.getResult().getErrorMessage().contains ("other generation"));
    EXPECT_EQ (firstGeneration.getState(), ParameterProfilerBase::State::idle);
}

TEST_F (SecondGenProfiler, CancelPutsPollingAndTheFlagBack)
{
    dialogs.dialogs.answer (1);
    ASSERT_TRUE (profiler->start());
    // Waits for the first placement so that the cancel meets a run that is really under way, with
    // a request or reply possibly still on its way.
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! unit.getPlacedEffects().empty(); }));

    profiler->cancel();
    EXPECT_EQ (profiler->getState(), ParameterProfilerBase::State::cancelled);
    EXPECT_EQ (currentPolling(), userPolling);
    EXPECT_EQ (gQOR_FX_PROFILING_NOW.load(), 0);

    // Replies still in flight change nothing and nothing more is asked.
    ASSERT_TRUE (backend.waitUntilDelivered());
    MessageLoop::runPosted();
    // The count is taken only after the replies in flight have been delivered and handled.
    // Anything above it after the wait would be a request sent by the cancelled run.
    const auto requests = unit.getNumRequests();
    MessageLoop::runFor (200);
    EXPECT_EQ (unit.getNumRequests(), requests);
    EXPECT_FALSE (profileFile().exists());
    EXPECT_EQ (dialogs.dialogs.getShown().size(), 1u);
}

TEST_F (SecondGenProfiler, AReplacedProtocolEndsTheRun)
{
    dialogs.dialogs.answer (1);
    // A second answer is queued here because a changed connection may report its error in a
    // dialog, unlike the release in the next test, which must stay silent.
    dialogs.dialogs.answer (1);
    ASSERT_TRUE (profiler->start());
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! unit.getPlacedEffects().empty(); }));

    // The run has to end inside this call: the checks follow without pumping the loop, and the
    // profiler must already have left the list of clients.
    QorFxMidiProtocolClients::getInstance()->midiChanged();
    EXPECT_EQ (profiler->getState(), ParameterProfilerBase::State::failed);
    EXPECT_TRUE (profiler->getResult().getErrorMessage().contains ("connection"));
    EXPECT_FALSE (QorFxMidiProtocolClients::getInstance()->contains (profiler.get()));
    EXPECT_EQ (currentPolling(), userPolling);
    EXPECT_EQ (gQOR_FX_PROFILING_NOW.load(), 0);
}

TEST_F (SecondGenProfiler, ReleasedProtocolsEndTheRunWithoutADialog)
{
    dialogs.dialogs.answer (1);
    ASSERT_TRUE (profiler->start());
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! unit.getPlacedEffects().empty(); }));

    // The window that owned the ports goes: its protocols are deleted after this call, and no dialog may open
    // while it goes.
    QorFxMidiProtocolClients::getInstance()->midiReleased();
    EXPECT_EQ (profiler->getState(), ParameterProfilerBase::State::failed);
    EXPECT_TRUE (profiler->getResult().getErrorMessage().contains ("connection"));
    EXPECT_FALSE (QorFxMidiProtocolClients::getInstance()->contains (profiler.get()));
    EXPECT_EQ (currentPolling(), userPolling);
    EXPECT_EQ (gQOR_FX_PROFILING_NOW.load(), 0);
    EXPECT_EQ (dialogs.dialogs.getShown().size(), 1u);

    const auto requests = unit.getNumRequests();
    MessageLoop::runFor (200);
    EXPECT_EQ (unit.getNumRequests(), requests) << "nothing more is asked";
}

TEST_F (SecondGenProfiler, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    // The old file carries the very name the run will write to, so any damage to it shows in the
    // comparison below.
    folder.writeProfile ("Tavo", "Tavo_1_23.profile", "<PROFILE model=\"3\" majorVersion=\"1\"/>");
    const auto before = profileFile().loadFileAsString();
    profiler->setFileWriter (failingWriter);

    dialogs.dialogs.answer (1);
    dialogs.dialogs.answer (1); // the error
    ASSERT_TRUE (profiler->start());
    ASSERT_TRUE (runUntilEnded());

    EXPECT_EQ (profiler->getState(), ParameterProfilerBase::State::failed);
    EXPECT_TRUE (profiler->getResult().getErrorMessage().contains ("could not be written"));
    // Progress may reach 1.0 only once the profile is saved, so a run that measured everything and
    // then failed to write has to stay below it.
    EXPECT_LT (profiler->getProgress(), 1.0);
    EXPECT_EQ (profileFile().loadFileAsString(), before);
    ASSERT_EQ (dialogs.dialogs.getShown().size(), 2u);
    EXPECT_EQ (dialogs.dialogs.getShown()[1].title, "Error whilst saving");
    EXPECT_TRUE (dialogs.dialogs.getShown()[1].message.contains ("could not be written"));
    EXPECT_TRUE (dialogs.dialogs.getShown()[1].message.contains ("Tavo_1_23.profile"));
    EXPECT_EQ (currentPolling(), userPolling);
    EXPECT_EQ (gQOR_FX_PROFILING_NOW.load(), 0);
}

TEST_F (SecondGenProfiler, AUnitThatStopsAnsweringEndsTheRunWithAClearError)
{
    auto timing = quickTiming();
    timing.replyRepeatMs = 5000; // long enough that a busy machine's late answer is never taken for a missing one
    timing.stallMs = 15000;
    profiler->setTiming (timing);
    // The error text checked below names the exact parameter, so this limit depends on how many
    // messages the run exchanges before it. A change to that sequence means choosing a new limit
    // or a new expected parameter.
    unit.setStepLimit (12); // answers the base preset, a few placements and reads, then nothing

    dialogs.dialogs.answer (1);
    dialogs.dialogs.answer (1);
    ASSERT_TRUE (profiler->start());
    ASSERT_TRUE (runUntilEnded());

    EXPECT_EQ (profiler->getState(), ParameterProfilerBase::State::failed);
    EXPECT_EQ (profiler->getResult().getErrorMessage(),
               "The Qor-Fx stopped answering: no answer to parameter 1 of effect 100. No profile was written.");
    EXPECT_FALSE (profileFile().exists());
    EXPECT_EQ (currentPolling(), userPolling);
    EXPECT_EQ (gQOR_FX_PROFILING_NOW.load(), 0);
}

TEST_F (SecondGenProfiler, ADamagedBasePresetEndsTheRunWithAnError)
{
    unit.setNextReplyFault (VirtualUnit::Fault::badChecksum, 3);
    dialogs.dialogs.answer (1);
    dialogs.dialogs.answer (1);
    ASSERT_TRUE (profiler->start());
    ASSERT_TRUE (runUntilEnded());

    EXPECT_EQ (profiler->getState(), ParameterProfilerBase::State::failed);
    EXPECT_TRUE (profiler->getResult().getErrorMessage().contains ("damaged"));
    // No placement at all shows that the base preset is checked before the first effect is put
    // into the unit.
    EXPECT_TRUE (unit.getPlacedEffects().empty());
    EXPECT_EQ (currentPolling(), userPolling);
}

//======================================================================================================================
namespace
{
struct FirstGenProfiler : ProfilerFixture<VirtualUnit1, QorFxMIDIProtocol, ParameterProfiler>
{
    void SetUp() override
    {
        ProfilerFixture::SetUp();
        gQOR_FX_MIDI_RESPONSE_TIMEOUT = 20;
        gQOR_FX_MIDI_PARAM_REFRESH_RATE = 60;
        useModel (
            1, 2, 5, "Brio",
            *makeConfig ({ { 100, "Amp", 1 }, { 101, "Delay", 2 }, { 102, "Chorus", 3 } },
                         { { "Amp", { "Model", "Gain" } }, { "Delay", { "Time", "Mix" } }, { "Chorus", { "Rate" } } }));

        unit.describeParameter (100, 0, 2, shownNames ({ "TWEED", "PLEXI", "RECTO" }));
        unit.describeParameter (100, 1, 254, shownLinear (0.0, 10.0, 254, 1, {}));
        // Integer arithmetic without a unit: raw 0 shows 31, raw 127 shows 1015 and raw 254 shows
        // 2000.
        unit.describeParameter (101, 0, 254, [] (int raw) { return juce::String (31 + (2000 - 31) * raw / 254); });
        unit.describeParameter (101, 1, 4, [] (int raw) { return juce::String (raw * 25) + " %"; });
        // A refused effect should be passed over without ending the run, so Chorus is expected to
        // have no parameters in the profile.
        unit.refusePlacing (102);
        connect();
    }
};
} // namespace

TEST_F (FirstGenProfiler, WritesAProfileThatTheReaderReadsBack)
{
    dialogs.dialogs.answer (1);
    dialogs.dialogs.answer (1);
    ASSERT_TRUE (profiler->start());
    EXPECT_EQ (currentPolling(), userPolling) << "the first generation's run changes no settings";
    ASSERT_TRUE (runUntilEnded());
    ASSERT_EQ (profiler->getState(), ParameterProfilerBase::State::finished) << profiler->getResult().getErrorMessage();
    EXPECT_EQ (gQOR_FX_PROFILING_NOW.load(), 0);

    const auto file = folder.getRoot().getChildFile ("Profiles/Brio/Brio_2_5.profile");
    ASSERT_TRUE (file.existsAsFile());
    const auto placed = unit.getPlacedEffects();
    EXPECT_EQ (std::count (placed.begin(), placed.end(), 102), 1);

    auto* profiles = ProfileManager::getInstance();
    ASSERT_TRUE (profiles->hasProfile());
    EXPECT_EQ (profiles->getAmpName (2, 0), "RECTO");
    EXPECT_EQ (profiles->getNumParameters ("Amp"), 2);
    EXPECT_EQ (profiles->getNumParameters ("Chorus"), 0);
    EXPECT_EQ (profiles->getNumEffectTypes(), 0) << "the first generation's profile carries no type ids";

    ParameterInfo gain;
    ASSERT_TRUE (profiles->getParameterInfo ("Amp", "Gain", gain));
    EXPECT_EQ (gain.paramType, "LIN");
    EXPECT_DOUBLE_EQ (gain.maximum, 10.0);
    EXPECT_DOUBLE_EQ (gain.interval, 0.1);

    ParameterInfo time;
    ASSERT_TRUE (profiles->getParameterInfo ("Delay", "Time", time));
    EXPECT_EQ (time.paramType, "16B");
    // The profile does not take over the shown top of 2000: it is expected to hold 2032 for this
    // type, and the same figure divided by 1000 as realMaximum.
    EXPECT_DOUBLE_EQ (time.maximum, 2032.0);
    EXPECT_DOUBLE_EQ (time.realMaximum, 2.032);

    ParameterInfo mix;
    ASSERT_TRUE (profiles->getParameterInfo ("Delay", "Mix", mix));
    EXPECT_EQ (mix.paramType, "LIN");
    EXPECT_EQ (mix.unit, "%");
    EXPECT_DOUBLE_EQ (mix.maximum, 100.0);

    const auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    // Children follow the order of measuring: the amp's model and gain are 0 and 1, so the delay's
    // time is 2. The file is parsed directly here to see the attributes as they were written.
    const auto* delayTime = xml->getChildElement (2);
    ASSERT_NE (delayTime, nullptr);
    EXPECT_EQ (delayTime->getStringAttribute ("effectType"), "Delay");
    // Counts the raw values 0 to 254 inclusive, one more than the highest raw value.
    EXPECT_EQ (delayTime->getIntAttribute ("numVals"), 255);
    EXPECT_FALSE (delayTime->hasAttribute ("typeID"));
}

// Model number 0 is a real model and must not be treated as unset. SetUp has already loaded model
// 1, so a run that fell back to it would write into the Brio folder, which is checked for below.
TEST_F (FirstGenProfiler, AProfileOfModelZeroGoesToItsOwnFolder)
{
    useModel (0, 3, 1, "Orla", *makeConfig ({ { 100, "Amp", 1 } }, { { "Amp", { "Model", "Gain" } } }));
    dialogs.dialogs.answer (1);
    dialogs.dialogs.answer (1);
    ASSERT_TRUE (profiler->start());
    ASSERT_TRUE (runUntilEnded());
    ASSERT_EQ (profiler->getState(), ParameterProfilerBase::State::finished) << profiler->getResult().getErrorMessage();
    EXPECT_EQ (profiler->getProfileFile(), folder.getRoot().getChildFile ("Profiles/Orla/Orla_3_1.profile"));
    EXPECT_TRUE (profiler->getProfileFile().existsAsFile());
    EXPECT_FALSE (folder.getRoot().getChildFile ("Profiles/Brio/Brio_3_1.profile").exists());
    EXPECT_EQ (ProfileManager::getInstance()->getAmpName (0, 0), "TWEED");
}

TEST_F (FirstGenProfiler, ATextOutsideTheUnitsCharacterSetIsAskedForAgainAtOnce)
{
    auto timing = quickTiming();
    timing.replyRepeatMs = 600000; // far beyond the wait below: only an immediate repeat can finish the run in time
    timing.stallMs = 600000;
    profiler->setTiming (timing);
    // The counter is shared because copying a std::function copies its captures, and separate
    // counters would garble more than two texts. The first two requests for the gain get "it's";
    // the count then stands at 0 and the proper texts follow.
    auto garbled = std::make_shared<int> (2);
    unit.describeParameter (100, 1, 254,
                            [garbled] (int raw) {
                                return (*garbled)-- > 0 ? juce::String ("it's")
                                                        : shownLinear (0.0, 10.0, 254, 1, {}) (raw);
                            });

    dialogs.dialogs.answer (1);
    dialogs.dialogs.answer (1);
    ASSERT_TRUE (profiler->start());
    ASSERT_TRUE (runUntilEnded());
    EXPECT_EQ (profiler->getState(), ParameterProfilerBase::State::finished) << profiler->getResult().getErrorMessage();
    ASSERT_GE (profiler->getRecords().size(), 2u);
    // Record 1 is the gain, after the model at 0. Its top of 10.0 shows that the garbled texts
    // were read again and not measured.
    EXPECT_DOUBLE_EQ (profiler->getRecords()[1].maximum, 10.0);
}

TEST_F (FirstGenProfiler, AUnitThatStopsAnsweringEndsTheRunWithAClearError)
{
    auto timing = quickTiming();
    timing.replyRepeatMs = 5000; // long enough that a busy machine's late answer is never taken for a missing one
    timing.stallMs = 15000;
    profiler->setTiming (timing);
    // With this few steps the unit falls silent earlier than in the second generation's test, at
    // the first parameter of the first effect, so the message has to name parameter 0.
    unit.setStepLimit (4);

    dialogs.dialogs.answer (1);
    dialogs.dialogs.answer (1);
    ASSERT_TRUE (profiler->start());
    ASSERT_TRUE (runUntilEnded());
    EXPECT_EQ (profiler->getState(), ParameterProfilerBase::State::failed);
    EXPECT_EQ (profiler->getResult().getErrorMessage(),
               "The Qor-Fx stopped answering: no answer to parameter 0 of effect 100. No profile was written.");
    EXPECT_FALSE (folder.getRoot().getChildFile ("Profiles/Brio/Brio_2_5.profile").exists());
}

TEST_F (FirstGenProfiler, CancelEndsTheRunWithoutAFile)
{
    dialogs.dialogs.answer (1);
    // Only the opening question is answered, since a cancelled run has nothing to announce.
    ASSERT_TRUE (profiler->start());
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return unit.getNumRequests() > 3; }));
    profiler->cancel();
    EXPECT_EQ (profiler->getState(), ParameterProfilerBase::State::cancelled);
    ASSERT_TRUE (backend.waitUntilDelivered()); // the replies still in flight
    MessageLoop::runPosted();
    const auto requests = unit.getNumRequests();
    MessageLoop::runFor (200);
    EXPECT_EQ (unit.getNumRequests(), requests);
    EXPECT_FALSE (folder.getRoot().getChildFile ("Profiles/Brio/Brio_2_5.profile").exists());
}
