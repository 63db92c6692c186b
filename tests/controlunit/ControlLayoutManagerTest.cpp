/*
 * Drives a control strip by calling its button, wheel, listener and timer callbacks directly, then
 * reads back its widgets, the panel, the librarian and what the unit was sent. Tests on the first
 * fixture talk to stripUnit, which records requests as text and can be made busy or made to
 * answer; those on the second reach a virtual unit through a real protocol and must run the
 * message loop until traffic arrives. Delays are tested by advancing the fixture's clock and then
 * calling timerCallback. A test opens its preset source and creates its filter before makePanel,
 * and resets the panel before a local filter goes out of scope.
 */
#include "ControlTestSupport.h"

#include "controlunit/PresetDisplayComponent.h"
#include "core/EngineConstants.h"
#include "core/QorFxMessage.h"
#include "core/SettingsKeys.h"
#include "framework/SafeFileWriter.h"
#include "midi/MidiManager.h"
#include "midi/Protocol2Frame.h"
#include "midi/QorFxMIDIProtocol2.h"
#include "support/MessageLoop.h"
#include "unitmodel1/core/Controllers.h"
#include "widgets/QorFxLed.h"
#include "widgets/QorFxMeter.h"
#include "widgets/QorFxMeterStereo.h"
#include "widgets/QorFxReadout.h"

#include <gtest/gtest.h>

using namespace ControlTestSupport;

namespace
{
using ControlLayoutManagerTest = StripFixture;
using ControlLayoutManagerUnitTest = VirtualUnitStripFixture;

// Keeps the messages in the order they arrive, so a test can check both that one came and that no
// second one did.
struct ActionCounter final : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

/** A mouse event of the main mouse source on component c at x, at a time of its own (ms from an arbitrary start). */
juce::MouseEvent eventOn (juce::Component& c, juce::ModifierKeys mods = {}, float x = 0.0f, juce::int64 timeMs = 1)
{
    // The one time serves as both event time and press time, with a click count of 1 and no drag,
    // so the event reads as a fresh single press.
    const juce::Time at (timeMs);
    return { juce::Desktop::getInstance().getMainMouseSource(),
             { x, 5.0f },
             mods,
             juce::MouseInputSource::defaultPressure,
             0.0f,
             0.0f,
             0.0f,
             0.0f,
             &c,
             &c,
             at,
             {},
             at,
             1,
             false };
}

/** Types a tempo into the strip's field and commits it, as Return in the field's editor does. */
void typeTempo (ControlLayoutManager& strip, const juce::String& text)
{
    strip.tempoField->setValue (text);
    // Setting the value alone does not commit it. The message goes out synchronously, so the strip
    // has reacted by the time this returns and callers can check at once.
    strip.tempoField->sendSynchronousChangeMessage();
}
} // namespace

TEST_F (ControlLayoutManagerTest, BuildsTheWidgetsTheSkinListsAndNoOthers)
{
    makePanel();
    auto& s = strip();
    EXPECT_EQ (s.getName(), "ControlLayoutManager");
    EXPECT_TRUE (s.skinReady);
    EXPECT_FALSE (s.isCollapsed());

    // Asserted because the lines below dereference the display; the other widgets come from the
    // same fixture skin.
    ASSERT_NE (s.presetDisplay, nullptr);
    EXPECT_EQ (s.presetDisplay->getPosition(), juce::Point<int> (300, 10));
    EXPECT_EQ (s.presetUpButton->getBounds(), juce::Rectangle<int> (728, 12, 24, 20));
    EXPECT_EQ (s.midiInLed->getPosition(), juce::Point<int> (130, 12)) << "LEDs are placed by the expansion";
    EXPECT_EQ (s.tempoField->getBounds(), juce::Rectangle<int> (944, 94, 70, 22));
    EXPECT_EQ (s.tempoField->getText(), juce::String (s.bpm));
    EXPECT_EQ (s.cpuField->getText(), "50");
    EXPECT_FALSE (s.cpuField->isEditable());
    EXPECT_EQ (s.sourceButton->getName(), "SOURCE");
    EXPECT_EQ (s.collapsedPositions[0], juce::Point<int> (7, 8));

    // Absent from the fixture skin: never built, and every operation skips them.
    for (auto* absent :
         { s.recallButton.get(), s.saveAsButton.get(), s.QMButton.get(), s.settingsButton.get(), s.helpButton.get() })
        EXPECT_EQ (absent, nullptr);
    EXPECT_EQ (s.getNumChildComponents(), 22) << "the unknown entry is ignored";

    // A skin that lists fewer widgets builds exactly those, and the strip keeps working.
    useSkin (R"(<ControlUnitSkin background="strip.png">
  <Widget name="presetUpButton" positionX="3" positionY="4" upImage="button.png"/>
</ControlUnitSkin>)");
    // Rebuilds the widgets from the new skin. Pointers to the earlier widgets are no longer usable
    // after this, so the checks go through the strip's members again.
    s.changeSkinCallback();
    EXPECT_EQ (s.getNumChildComponents(), 1);
    EXPECT_EQ (s.presetUpButton->getPosition(), juce::Point<int> (3, 4));
    EXPECT_EQ (s.presetDisplay, nullptr);
    // Most widget members are null now, and updateLeds gets no filter either, so these calls pass
    // only if each one checks before it uses a widget.
    s.timerCallback (ControlLayoutManager::indicatorTimer);
    s.timerCallback (ControlLayoutManager::beatTimer);
    s.updateLeds (nullptr, manager.get());
    s.updateDisplay();
}

TEST_F (ControlLayoutManagerTest, ASkinChangeKeepsTheCollapseState)
{
    makePanel();
    auto& s = strip();
    s.setCollapsed (true);
    // The position is noted while collapsed, to show that collapsing leaves the expanded layout
    // untouched.
    const auto ledBefore = s.midiInLed->getPosition();
    EXPECT_EQ (ledBefore, juce::Point<int> (130, 12)) << "collapsing moves nothing";

    // The widgets are rebuilt while the strip is collapsed, so the collapse state has to survive
    // outside them, and expanding must still find the LED at 130, 12.
    s.changeSkinCallback();
    EXPECT_TRUE (s.isCollapsed());
    s.setCollapsed (false);
    EXPECT_EQ (s.midiInLed->getPosition(), juce::Point<int> (130, 12));
}

TEST (ControlLayoutManager, StepsWrapAtTheEndsOfTheSource)
{
    // Preset numbers count from 1. Up from 128 of 128 gives 1, down from 1 gives 128, and a source
    // with no presets gives 1 in both directions.
    const struct
    {
        int current;
        bool up;
        int count, expected;
    } cases[] = {
        { 1, true, 128, 2 },   { 128, true, 128, 1 },  { 1, false, 128, 128 }, { 2, false, 128, 1 },
        { 384, true, 384, 1 }, { 1, false, 384, 384 }, { 1, false, 0, 1 },     { 1, true, 0, 1 },
        { 200, true, 128, 1 }, // a number beyond a smaller source starts it again
    };
    for (const auto& c : cases)
        EXPECT_EQ (ControlLayoutManager::steppedPresetNumber (c.current, c.up, c.count), c.expected)
            << c.current << (c.up ? " up" : " down") << " of " << c.count;
}

TEST (ControlLayoutManager, OneWheelNotchStepsAtLeastOnePreset)
{
    // Larger turns give more steps, 1 for 0.35 and 2 for 1.0, but a small turn of 0.2 must not
    // round away to nothing. The sign gives the direction, and 0 gives no step.
    const std::pair<float, int> cases[] = { { 0.0f, 0 },  { 0.2f, 1 }, { -0.2f, -1 },
                                            { 0.35f, 1 }, { 1.0f, 2 }, { -1.0f, -2 } };
    for (const auto& [delta, steps] : cases)
        EXPECT_EQ (ControlLayoutManager::wheelSteps (delta), steps) << delta;
}

TEST_F (ControlLayoutManagerTest, StepsShowTheNameAndTellThePanel)
{
    openBankSource ("steps.syx", "P");
    // The librarian stands at 50 and the strip at 128, so the wrap to 1 shows that a step counts
    // from the strip's own number.
    manager->setCurrentPresetIndex (50);
    makePanel();
    auto& s = strip();
    s.presetNumber = 128;
    s.buttonClicked (s.presetUpButton.get());
    EXPECT_EQ (s.presetNumber, 1);
    EXPECT_EQ (panel->presetNumber, 1);
    // Numbers count from 1 but the names in the bank file from 0, so preset 1 is P 0 and preset
    // 128 is P 127. Trailing padding is trimmed before comparing.
    EXPECT_EQ (s.presetName.trimEnd(), "P 0");
    EXPECT_EQ (panel->presetName, s.presetName);

    s.buttonClicked (s.presetDownButton.get());
    EXPECT_EQ (s.presetNumber, 128);
    EXPECT_EQ (s.presetName.trimEnd(), "P 127");
}

TEST_F (ControlLayoutManagerTest, AFolderReopenedAtStartIsShownAndLoadedWhole)
{
    const auto folder = workspace.place (4).getChildFile ("Kept");
    folder.createDirectory();
    for (const auto* name : { "One", "Two" })
    {
        const auto image = AssetDBFixtures::preset1 (0, name);
        ASSERT_TRUE (
            SafeFileWriter::write (folder.getChildFile (juce::String (name) + ".syx"), image.data(), image.size())
                .wasOk());
    }
    // What the last shutdown left: the folder, as its database names it, and the preset edited then.
    gQOR_FX_SMART_STARTUP = 1;
    gQOR_FX_SMART_STARTUP_MODE = PresetManager::presetFolderSource;
    gQOR_FX_SMART_STARTUP_INDEX = 2;
    // The whole buffer is zeroed before the copy, so nothing of a longer earlier path stays behind
    // the new one.
    std::fill (std::begin (gQOR_FX_SMART_STARTUP_PATH), std::end (gQOR_FX_SMART_STARTUP_PATH), '\0');
    (folder.getFullPathName() + "/").copyToUTF8 (gQOR_FX_SMART_STARTUP_PATH, 1023);

    makePanel();
    manager->initialize();
    // The folder is loaded while the message loop runs, and -1 means that no recall has been
    // requested yet. Checking right after initialize would be too early.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return manager->getRequestedRecall() != -1; }));
    EXPECT_EQ (manager->getRequestedRecall(), 2);
    EXPECT_EQ (manager->getPresetName().trimEnd(), "Two");

    auto& s = strip();
    // The strip is given the librarian's number by hand, and updateDisplay then fetches the
    // source, file and name that go with it.
    s.presetNumber = manager->getCurrentPresetIndex();
    s.updateDisplay();
    EXPECT_EQ (s.sourceButton->getButtonText(), "Preset Folder");
    EXPECT_EQ (s.sourceField->getText(), folder.getChildFile ("Two.syx").getFullPathName());
    EXPECT_TRUE (s.presetDisplay->isUsingPresetFolder()) << "a folder's presets show no number";
    EXPECT_EQ (s.presetName.trimEnd(), "Two");
    // The setting is process-wide, so it is switched off again to keep later tests from reopening
    // this folder.
    gQOR_FX_SMART_STARTUP = 0;
}

TEST_F (ControlLayoutManagerTest, OneWheelNotchOverTheDisplayStepsOnceAndOnlyWhereTheSettingAsks)
{
    openBankSource ("wheel.syx", "W");
    manager->setCurrentPresetIndex (5);
    makePanel();
    auto& s = strip();
    auto& display = *s.presetDisplay;
    const auto savedOption = gQOR_FX_PSM_MOUSEWHEEL_OPTION;
    juce::MouseWheelDetails up {}, down {};
    up.deltaY = 0.2f;
    down.deltaY = -0.2f;
    juce::int64 now = 1000;

    // The strip hears a turn over the display as its listener, and the display hands the same turn on.
    const auto turn = [&] (const juce::MouseWheelDetails& wheel, float x)
    {
        // Both calls share one event and each turn gets a later time, so the second hearing of a
        // turn can be told from a new turn. From 5 a single notch up must give 6, not 7.
        const auto e = eventOn (display, {}, x, ++now);
        s.mouseWheelMove (e, wheel);
        display.mouseWheelMove (e, wheel);
    };
    const auto nameX = 300.0f;
    const struct
    {
        // Setting 1 steps with the pointer over the name, 0 does not step at all, and 2 does not
        // step there either. The first three rows also cover the wrap in both directions.
        int option, from;
        // Refers to up or down above, which both outlive the table.
        const juce::MouseWheelDetails& wheel;
        float x;
        int expected;
    } cases[] = {
        { 1, 5, up, nameX, 6 }, { 1, 128, up, nameX, 1 }, { 1, 1, down, nameX, 128 },
        { 0, 5, up, nameX, 5 }, { 2, 5, up, nameX, 5 }, // over the name, not the number
    };
    for (const auto& c : cases)
    {
        gQOR_FX_PSM_MOUSEWHEEL_OPTION = c.option;
        s.presetNumber = c.from;
        turn (c.wheel, c.x);
        EXPECT_EQ (s.presetNumber, c.expected) << "setting " << c.option << " from " << c.from << " at " << c.x;
    }
    // The rows that stepped left a recall waiting, since a wheel step is recalled after a delay
    // just as a button step is.
    EXPECT_TRUE (s.isTimerRunning (ControlLayoutManager::recallTimer));
    gQOR_FX_PSM_MOUSEWHEEL_OPTION = savedOption;
}

TEST_F (ControlLayoutManagerTest, APopupPressOnTheTempoButtonIsNoTap)
{
    makePanel();
    auto& s = strip();
    auto& button = *s.tempoButton;
    // Ctrl with the left button counts as a popup press, just as the right button does; only a
    // plain left press is a tap.
    const std::pair<juce::ModifierKeys, bool> presses[] = {
        { juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), false },
        { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier), false },
        { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), true },
    };
    for (const auto& [mods, taps] : presses)
    {
        // Cleared for each row, so that the flag can only come from the press under test.
        s.tapArmed = false;
        // Only a popup press opens the dialog. An answer queued for a real tap would stay in the
        // queue.
        if (! taps)
            dialogs.answerModal ([] (juce::Component&) { return 0; }); // the tempo dialog, closed at once
        s.mouseDown (eventOn (button, mods));
        // A JUCE button also reports a click for a popup press, so the strip has to remember from
        // mouseDown that this click is not a tap.
        s.buttonClicked (&button);
        EXPECT_EQ (s.tapArmed, taps) << mods.getRawFlags();
    }
}

TEST_F (ControlLayoutManagerTest, TheLedsShowTheSnapshotAndTheEditState)
{
    QorFxFilter filter;
    makePanel (&filter);
    auto& s = strip();
    // updateLeds reads this snapshot on the strip and not the filter's live state, so the test can
    // set the flags here without processing audio.
    s.filterInfo.midiReceived = true;
    s.filterInfo.outputClip = true;
    manager->presetChanged (true, -1, -1);
    s.updateLeds (&filter, manager.get());
    EXPECT_TRUE (s.midiInLed->isLit());
    EXPECT_FALSE (s.midiOutLed->isLit());
    EXPECT_FALSE (s.inputClipLed->isLit());
    EXPECT_TRUE (s.outputClipLed->isLit());
    EXPECT_TRUE (s.editLed->isLit());

    // An empty snapshot clears the MIDI and clip LEDs, but the edit LED follows the librarian and
    // needs markUnchanged as well.
    s.filterInfo = {};
    manager->markUnchanged();
    s.updateLeds (&filter, manager.get());
    EXPECT_FALSE (s.midiInLed->isLit());
    EXPECT_FALSE (s.outputClipLed->isLit());
    EXPECT_FALSE (s.editLed->isLit());
    // The panel belongs to the fixture and would outlive the local filter it was built with, so it
    // goes first.
    panel.reset();
}

TEST_F (ControlLayoutManagerTest, TheLevelMetersPollOnlyWhileThereIsALevelToShow)
{
    QorFxFilter filter;
    filter.prepareToPlay (48000.0, 512);
    makePanel (&filter);
    auto& s = strip();
    ASSERT_NE (s.inputMeter, nullptr);
    ASSERT_NE (s.outputMeter, nullptr);
    EXPECT_TRUE (s.inputMeter->isTimerRunning()) << "built polling, until the first snapshot";

    // The indicator timer takes the snapshot and then starts or stops the meters' own timers by
    // what it finds.
    s.timerCallback (ControlLayoutManager::indicatorTimer);
    EXPECT_FALSE (s.inputMeter->isTimerRunning()) << "silence: nothing to show";
    EXPECT_FALSE (s.outputMeter->isTimerRunning());

    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    // One sample of 0.5 in each channel is enough of a peak to count as a level.
    block.setSample (0, 0, 0.5f);
    block.setSample (1, 0, 0.5f);
    juce::MidiBuffer midi;
    filter.processBlock (block, midi);
    s.timerCallback (ControlLayoutManager::indicatorTimer);
    ASSERT_TRUE (s.inputMeter->isTimerRunning()) << "a level to show";

    // The level goes; the meter keeps polling while its bar falls, and stops once the bar is gone.
    s.inputMeter->timerCallback();
    EXPECT_GT (s.inputMeter->getFraction (1), 0.0);
    // processBlock writes its output into the same buffer, so the buffer has to be cleared again
    // to feed in silence.
    block.clear();
    filter.processBlock (block, midi);
    s.timerCallback (ControlLayoutManager::indicatorTimer);
    EXPECT_TRUE (s.inputMeter->isTimerRunning()) << "the bar is still falling";
    // With a decay of 0 the next tick drops the bar to nothing at once, which saves ticking
    // through the whole fall.
    s.inputMeter->decay = 0.0;
    s.inputMeter->timerCallback();
    s.timerCallback (ControlLayoutManager::indicatorTimer);
    EXPECT_FALSE (s.inputMeter->isTimerRunning());
    panel.reset();
}

TEST_F (ControlLayoutManagerTest, ThreeQuickStepsOnTheUnitRecallOnePreset333msAfterTheLast)
{
    openUnitSource();
    makePanel();
    auto& s = strip();
    const auto loaded = manager->getCurrentPresetIndex();
    s.presetNumber = loaded;
    const auto recallsBefore = manager->getRequestedRecall();

    // The clicks fall at 0, 100 and 200 ms and each one starts the wait again. The clock also
    // advances after the third, so the loop ends 100 ms past the last click.
    for (int click = 0; click < 3; ++click)
    {
        s.buttonClicked (s.presetUpButton.get());
        clock.advanceMs (100.0);
    }
    ASSERT_EQ (s.presetNumber, loaded + 3);
    clock.advanceMs (232.0); // 332 ms after the last click
    // A call before the step is due has to leave the timer running, or the recall would be lost.
    s.timerCallback (ControlLayoutManager::recallTimer);
    EXPECT_EQ (manager->getRequestedRecall(), recallsBefore) << "nothing is recalled before the delay";
    EXPECT_TRUE (s.isTimerRunning (ControlLayoutManager::recallTimer));

    clock.advanceMs (1.0);
    s.timerCallback (ControlLayoutManager::recallTimer);
    // Only the last number is recalled; the two presets passed on the way are never requested.
    EXPECT_EQ (manager->getRequestedRecall(), loaded + 3);
    EXPECT_FALSE (s.isTimerRunning (ControlLayoutManager::recallTimer));
}

TEST_F (ControlLayoutManagerTest, AStepOutlivesNewsOfThePresetStillLoadedAndIsRecalled)
{
    openUnitSource();
    makePanel();
    auto& s = strip();
    const auto loaded = manager->getCurrentPresetIndex();
    s.presetNumber = loaded;
    const auto recallsBefore = manager->getRequestedRecall();

    s.buttonClicked (s.presetUpButton.get());
    // From here until the recall, the strip is one ahead of the librarian, and that difference is
    // what the next message must not overwrite.
    ASSERT_EQ (s.presetNumber, loaded + 1);
    // The load before the step ends only now: the librarian tells its listeners about the preset still loaded.
    manager->sendSynchronousChangeMessage();
    EXPECT_EQ (s.presetNumber, loaded + 1);
    EXPECT_EQ (panel->presetNumber, loaded + 1);

    // One millisecond past the 333 ms delay, so the waiting step is due.
    clock.advanceMs (334.0);
    s.timerCallback (ControlLayoutManager::recallTimer);
    EXPECT_EQ (manager->getRequestedRecall(), loaded + 1);
    EXPECT_NE (manager->getRequestedRecall(), recallsBefore);

    // With no step waiting, the librarian's news are shown as they come.
    manager->sendSynchronousChangeMessage();
    EXPECT_EQ (s.presetNumber, manager->getCurrentPresetIndex());
}

TEST_F (ControlLayoutManagerTest, ABusyUnitIsTriedTwentyTimesThenTheLoadedPresetIsShownAgain)
{
    openBankSource ("busy.syx", "B");
    manager->setCurrentPresetIndex (5);
    // A name that differs from the ones in the bank file, so the last check can tell the loaded
    // preset's name from one read out of the bank.
    manager->setPresetNameOnly ("Loaded");
    makePanel();
    auto& s = strip();
    s.presetNumber = 5;
    const auto recallsBefore = manager->getRequestedRecall();
    stripUnit.busy = true;

    s.buttonClicked (s.presetUpButton.get());
    ASSERT_EQ (s.presetNumber, 6);
    int attempts = 0;
    // The limit of 100 only ends the test if the strip never gives up; the real limit is checked
    // after the loop.
    while (s.isTimerRunning (ControlLayoutManager::recallTimer) && attempts < 100)
    {
        // Moving the clock by the retry delay before each call makes every call fall due, so each
        // one counts as one attempt.
        clock.advanceMs (ControlLayoutManager::busyRetryDelayMs);
        s.timerCallback (ControlLayoutManager::recallTimer);
        ++attempts;
    }
    EXPECT_EQ (attempts, ControlLayoutManager::maxLoadRetries);
    EXPECT_EQ (manager->getRequestedRecall(), recallsBefore) << "nothing was recalled";
    // The step had moved the strip to 6. Giving up takes it back to 5, so it does not go on
    // showing a preset that was never loaded.
    EXPECT_EQ (s.presetNumber, 5) << "the strip shows the preset that is loaded";
    EXPECT_EQ (panel->presetNumber, 5);
    EXPECT_EQ (s.presetName, "Loaded");

    // Once the unit is free a step recalls as usual, after waiting for it a few times.
    s.buttonClicked (s.presetUpButton.get());
    // Three more busy tries after the earlier run used them all up: the step survives only if a
    // new step starts the count again.
    for (int i = 0; i < 3; ++i)
    {
        clock.advanceMs (ControlLayoutManager::busyRetryDelayMs);
        s.timerCallback (ControlLayoutManager::recallTimer);
    }
    stripUnit.busy = false;
    clock.advanceMs (ControlLayoutManager::busyRetryDelayMs);
    s.timerCallback (ControlLayoutManager::recallTimer);
    EXPECT_EQ (manager->getRequestedRecall(), 6);
}

TEST_F (ControlLayoutManagerTest, SetTempoHoldsTheTempoBetween30And250)
{
    makePanel();
    auto& s = strip();
    // 2400 ms would be 25 bpm and is held at 30, so the beat becomes 2000 ms; 200 ms would be 300
    // and is held at 250, or 240 ms. 2027 ms is 29.6 and rounds to 30, so its period is kept as
    // given. The order of rows matters: the period of 0 must keep what the row before it left.
    const struct
    {
        double ms;
        int bpm, msPerBeat;
    } cases[] = { { 2400.0, 30, 2000 }, { 200.0, 250, 240 }, { 2027.0, 30, 2027 },
                  { 500.0, 120, 500 },  { 240.0, 250, 240 }, { 0.0, 250, 240 } }; // a period of 0 changes nothing
    for (const auto& c : cases)
    {
        s.setTempo (c.ms);
        EXPECT_EQ (s.bpm, c.bpm) << c.ms;
        EXPECT_EQ (s.msPerBeat, c.msPerBeat) << c.ms;
    }
    EXPECT_TRUE (stripUnit.requests.empty()) << "setTempo sends nothing";
}

TEST_F (ControlLayoutManagerTest, TwoTapsSetAndSendTheTempoOfTheirInterval)
{
    makePanel();
    auto& s = strip();
    // Taps 500 ms apart give 120 bpm. Taps 3000 ms apart would give 20, so 30 is set, and the
    // number sent is the held one and not the measured one.
    const struct
    {
        double intervalMs;
        int bpm, msPerBeat;
        const char* sent;
    } cases[] = { { 500.0, 120, 500, "set 141 32 120" }, { 3000.0, 30, 2000, "set 141 32 30" } };
    for (const auto& c : cases)
    {
        stripUnit.requests.clear();
        // In the second row this tap must start a new measurement; if it counted as a third tap of
        // the row before, the interval would be wrong.
        s.learnTempo();
        EXPECT_FALSE (s.isTimerRunning (ControlLayoutManager::beatTimer)) << "the beat waits for the second tap";
        clock.advanceMs (c.intervalMs);
        s.learnTempo();
        EXPECT_EQ (s.bpm, c.bpm) << c.intervalMs;
        EXPECT_EQ (s.msPerBeat, c.msPerBeat) << c.intervalMs;
        EXPECT_EQ (stripUnit.requests, std::vector<std::string> { c.sent }) << c.intervalMs;
        EXPECT_TRUE (s.isTimerRunning (ControlLayoutManager::beatTimer));
    }
}

TEST_F (ControlLayoutManagerTest, ATypedTempoIsSetAndSentAndBadTextIsRefused)
{
    makePanel();
    auto& s = strip();
    // Starts from 100 bpm, so that the first typed 120 is a real change. The mark this may leave
    // is cleared on the next line.
    s.setTempo (600.0);
    manager->markUnchanged();
    // The rows build on each other: the four refused texts must leave the 120 bpm and 500 ms of
    // the first row. 300 is held at 250, and 90 gives 666 ms because 666.67 is cut, not rounded.
    const struct
    {
        const char* typed;
        int bpm, msPerBeat;
        std::vector<std::string> sent;
    } cases[] = {
        { "120", 120, 500, { "set 141 32 120" } },
        { "0", 120, 500, {} },
        { "abc", 120, 500, {} },
        { "", 120, 500, {} },
        { "-90", 120, 500, {} },
        { "300", 250, 240, { "set 141 32 250" } }, // the unit gets the tempo the strip keeps
        { "90", 90, 666, { "set 141 32 90" } },
    };
    for (const auto& c : cases)
    {
        stripUnit.requests.clear();
        typeTempo (s, c.typed);
        EXPECT_EQ (s.bpm, c.bpm) << c.typed;
        EXPECT_EQ (s.msPerBeat, c.msPerBeat) << c.typed;
        EXPECT_EQ (stripUnit.requests, c.sent) << c.typed;
        EXPECT_EQ (s.tempoField->getText(), c.typed) << "the typed text stays";
    }
    EXPECT_TRUE (manager->hasChanged()) << "a tempo the user sets changes the preset";
}

TEST_F (ControlLayoutManagerTest, TheUnitsTempoIsTakenWithoutMarkingThePresetChanged)
{
    makePanel();
    auto& s = strip();
    // Listens on the panel as an effect editor would, to see that it is told about the new tempo.
    ActionCounter effectEditor;
    panel->addActionListener (&effectEditor);
    manager->markUnchanged();

    stripUnit.answer (141, 32, 90);
    // Action messages are delivered through the message loop, so it has to run until the first one
    // is in.
    MessageLoop::runUntil ([&] { return ! effectEditor.messages.isEmpty(); });
    EXPECT_EQ (s.msPerBeat, 666);
    EXPECT_EQ (s.bpm, 90);
    EXPECT_FALSE (manager->hasChanged());
    EXPECT_TRUE (stripUnit.requests.empty()) << "nothing is sent back";
    // The whole list is compared, so a second message for the same tempo would fail too.
    EXPECT_EQ (effectEditor.messages, juce::StringArray (QorFxMessage::kMessage_TempoChanged));

    // Other parameters and a tempo of 0 leave the tempo alone.
    stripUnit.answer (141, 31, 200);
    stripUnit.answer (140, 32, 200);
    stripUnit.answer (141, 32, 0);
    EXPECT_EQ (s.bpm, 90);
    // The counter is local and the panel outlives the test body, so it has to be taken off before
    // it goes out of scope.
    panel->removeActionListener (&effectEditor);
}

TEST_F (ControlLayoutManagerTest, TheBeatFollowsTheModelsTempoWithoutSendingIt)
{
    makePanel();
    auto& s = strip();
    s.setTempo (500.0);
    manager->markUnchanged();
    // The tempo lives in the first-generation model's process-wide state, so it is saved here and
    // put back at the end.
    const auto savedTempo = PROTOCOL1::ctrlinfo.tempo;
    PROTOCOL1::ctrlinfo.tempo = 100; // a preset with another tempo was loaded

    s.timerCallback (ControlLayoutManager::beatTimer);
    // 60000 / 100 gives 600 ms. The beat takes this over from the model, so it neither sends it
    // nor marks the preset changed.
    EXPECT_EQ (s.bpm, 100);
    EXPECT_EQ (s.msPerBeat, 600);
    EXPECT_TRUE (stripUnit.requests.empty());
    EXPECT_FALSE (manager->hasChanged());
    EXPECT_TRUE (s.tempoLed->isLit()) << "the LED blinks on the beat";

    // While the user types into the field the beat leaves its text alone.
    s.tempoField->setValue ("1");
    s.tempoField->openEditor();
    s.timerCallback (ControlLayoutManager::beatTimer);
    EXPECT_EQ (s.tempoField->getText(), "1");
    // Hiding the editor ends the typing, so the next beat may write over the uncommitted 1.
    s.tempoField->hide();
    s.timerCallback (ControlLayoutManager::beatTimer);
    EXPECT_EQ (s.tempoField->getText(), "100");
    PROTOCOL1::ctrlinfo.tempo = savedTempo;
}

TEST_F (ControlLayoutManagerTest, AnswersAsTheDatabaseHostWithTheIndexInTheBank)
{
    openBankSource ("host.syx", "H");
    makePanel();
    auto& s = strip();
    // Banks hold 128 presets and the database counts from 0, so preset 130 is the second preset of
    // the second bank, index 1.
    manager->setCurrentPresetIndex (130);
    const auto* indexes = s.getCurrentlySelectedIndexes();
    // Asserted first, because getFirst on an empty array would return a default value instead of
    // failing.
    ASSERT_EQ (indexes->size(), 1);
    EXPECT_EQ (indexes->getFirst(), 1);
    EXPECT_EQ (s.getLastSelectedIndex(), 1);
    EXPECT_EQ (s.getDataBase(), manager->getCurrentlyLoadedDatabase());
}

TEST (ControlLayoutManager, CtrlSStoresAndCtrlShiftSTakesASnapshot)
{
    const auto command = juce::ModifierKeys::commandModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto alt = juce::ModifierKeys::altModifier;
    // Upper and lower case S both store. Shift turns the store into a snapshot and Alt rules out
    // both, so no key may answer to the two at once.
    const struct
    {
        juce::KeyPress key;
        bool store, snapshot;
    } cases[] = {
        { juce::KeyPress ('s', command, 0), true, false },
        { juce::KeyPress ('S', command, 0), true, false },
        { juce::KeyPress ('s', command | shift, 0), false, true },
        { juce::KeyPress ('s', 0, 0), false, false },
        { juce::KeyPress ('s', shift, 0), false, false },
        { juce::KeyPress ('s', command | alt, 0), false, false },
        { juce::KeyPress ('d', command, 0), false, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (ControlLayoutManager::isStoreKey (c.key), c.store) << c.key.getTextDescription();
        EXPECT_EQ (ControlLayoutManager::isSnapshotKey (c.key), c.snapshot) << c.key.getTextDescription();
    }
}

TEST_F (ControlLayoutManagerTest, ThePowerButtonAndTheLevelPinsFollowTheMonitorSetting)
{
    const auto savedMonitor = gQOR_FX_USE_AUDIO_MONITOR_DEVICE;
    gQOR_FX_USE_AUDIO_MONITOR_DEVICE = 0;
    QorFxFilter filter;
    // Muted before the panel is made, so the toggled button shows that the strip reads the
    // parameter while it is being built.
    filter.setParameter (QorFxFilter::muteId, 1.0f);
    makePanel (&filter);
    auto& s = strip();
    EXPECT_TRUE (s.powerButton->getToggleState()) << "muted output shows the power button toggled";
    EXPECT_FALSE (s.powerButton->isEnabled());

    gQOR_FX_USE_AUDIO_MONITOR_DEVICE = 1;
    // With no source named, the callback refreshes the strip from the settings; with the meter
    // passed, as further down, it takes that meter's value.
    s.changeListenerCallback (nullptr);
    EXPECT_TRUE (s.powerButton->isEnabled());

    // The state is changed silently and the click is then delivered by hand, so the strip handles
    // it exactly once.
    s.powerButton->setToggleState (false, juce::dontSendNotification);
    s.buttonClicked (s.powerButton.get());
    EXPECT_EQ (filter.getParameter (QorFxFilter::muteId), 0.0f);

    // A dragged pin sets the level parameter.
    s.inputMeter->setValue (0.25, false);
    s.changeListenerCallback (s.inputMeter.get());
    EXPECT_FLOAT_EQ (filter.getParameter (QorFxFilter::inputLevelId), 0.25f);
    panel.reset();
    gQOR_FX_USE_AUDIO_MONITOR_DEVICE = savedMonitor;
}

//======================================================================================================================
TEST_F (ControlLayoutManagerUnitTest, TheTunerButtonSendsItsControllerOnAndOff)
{
    makePanel();
    auto& s = strip();
    ASSERT_NE (unitProtocol(), nullptr);
    // Drops what was exchanged while connecting, so that only the tuner's messages are left to
    // count.
    virtualUnit.clearRequests();

    s.tunerButton->setToggleState (true, juce::sendNotificationSync);
    s.tunerButton->setToggleState (false, juce::sendNotificationSync);
    const auto controllers = [this]
    {
        std::vector<int> values;
        // Picks three-byte control changes, status 0xB0 on whatever channel, for controller 15.
        // The tuner sends 127 for on and 1, not 0, for off.
        for (const auto& request : virtualUnit.getRequests())
            if (request.size() == 3 && (request[0] & 0xF0) == 0xB0 && request[1] == 15)
                values.push_back (request[2]);
        return values;
    };
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return controllers().size() >= 2; }));
    EXPECT_EQ (controllers(), (std::vector<int> { 127, 1 }));

    // A recall switches a showing tuner off the same way; a tuner that is off stays off without a message.
    s.setTunerCollapsed (true);
    // Absence can't be waited for with a condition, so the loop runs for a fixed 100 ms to give an
    // unwanted message time to arrive.
    MessageLoop::runFor (100);
    EXPECT_EQ (controllers().size(), 2u);
}

TEST_F (ControlLayoutManagerUnitTest, ATypedTempoReachesTheUnit)
{
    makePanel();
    auto& s = strip();
    ASSERT_EQ (s.protocol, unitProtocol());
    typeTempo (s, "120");
    // The tempo travels through the real protocol, so the unit's own parameter is polled until it
    // holds the typed value.
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return virtualUnit.getParameter (141, 32) == 120; }))
        << virtualUnit.getParameter (141, 32);
}

TEST_F (ControlLayoutManagerUnitTest, AReleasedProtocolIsForgottenAndTheNextOneTakenUp)
{
    makePanel();
    auto& s = strip();
    ASSERT_EQ (s.protocol, unitProtocol());

    // The ports go: the host and its protocol are deleted.
    auto* midi = MidiManager::getInstance();
    // The strip's pointer must already be null when this returns. Nothing runs the message loop in
    // between, so a deferred notice would leave it pointing at a deleted protocol.
    midi->setDevices (nullptr);
    EXPECT_EQ (s.protocol, nullptr);

    // Ports again: the strip takes up the new protocol without unhooking from the deleted one, and uses it.
    midi->setDevices (&devices);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return s.protocol != nullptr; }));
    EXPECT_EQ (s.protocol, unitProtocol());
    // Comparing pointers does not show that the new protocol is hooked up, so a tempo is sent all
    // the way to the unit as well.
    typeTempo (s, "120");
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return virtualUnit.getParameter (141, 32) == 120; }));
}

TEST_F (ControlLayoutManagerUnitTest, TheUnitsTempoReplyOf90SetsA666msBeatUnmarked)
{
    makePanel();
    auto& s = strip();
    manager->markUnchanged();
    // Changes the value inside the unit only; the strip learns of it from the reply to the request
    // on the next line.
    virtualUnit.setParameter (141, 32, 90);
    unitProtocol()->getParameter (141, 32, 0);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return s.bpm == 90; }));
    // 60000 / 90 is 666.67, cut to 666 as for a typed 90, but a tempo that comes from the unit
    // must leave the preset unmarked.
    EXPECT_EQ (s.msPerBeat, 666);
    EXPECT_FALSE (manager->hasChanged());
}

TEST_F (ControlLayoutManagerUnitTest, TheUnitsCpuLoadOf45Reads45)
{
    // getCPUInfo is called on the second-generation protocol class, so the test stops here if the
    // virtual unit was connected with another one.
    auto* second = dynamic_cast<QorFxMIDIProtocol2*> (unitProtocol());
    ASSERT_NE (second, nullptr);
    QorFxFilter filter;
    filter.setMidi (second);
    makePanel (&filter);
    auto& s = strip();

    virtualUnit.sendRaw (virtualUnit.frame (Protocol2Frame::cpuLoad, { 45 }));
    // Waits until the protocol has taken in the load, since an indicator tick before that would
    // still read the earlier value.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return second->getCPUInfo() == 45; }));
    s.timerCallback (ControlLayoutManager::indicatorTimer);
    // One tick after a load of 45 the usage reads 0.15, which is 45 / 300, while the field and the
    // meter show the load itself as 45 and 0.45.
    EXPECT_NEAR (s.getCpuUsage(), 0.15, 1e-9);
    EXPECT_EQ (s.cpuField->getText(), "45");
    s.cpuMeter->timerCallback();
    EXPECT_NEAR (s.cpuMeter->getFraction(), 0.45, 1e-6);
    // The order matters: the panel goes while the filter still exists, and the filter then lets go
    // of a protocol it does not own.
    panel.reset();
    filter.setMidi (nullptr);
}
