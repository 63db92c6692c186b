// The tuner strip, its display and the offsets dialog: what the skin builds, what the knobs and buttons store in the
// first-generation model and the central state, what a unit's tuner reading shows, and the dialog a popup click
// opens.

#include "../skins/SkinFixtures.h"
#include "controlunit/OffsetsDialog.h"
#include "controlunit/TunerComponent.h"
#include "controlunit/TunerDisplayComponent.h"
#include "core/QorFxFilter.h"
#include "core/SettingsKeys.h"
#include "framework/SharedTick.h"
#include "skins/SkinManager.h"
#include "support/ManagedUnit.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/ScriptedDialogs.h"
#include "unitmodel1/core/GlobalBlock.h"
#include "widgets/QorFxKnob.h"

#include <gtest/gtest.h>

namespace
{
// Puts a plain grey image into JUCE's image cache under the hash of its name. The sizes matter:
// tuner_button.png is 48 by 36, and the button bounds checked below have that same size.
void addImage (const juce::String& name, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::darkgrey);
    juce::ImageCache::addImageToCache (image, name.hashCode64());
}

// Wraps the given widgets in a tuner whose display starts at x 300 and is 424 wide. With an empty
// string the skin still describes a display, but no knob or buttons.
juce::String tunerSkin (const juce::String& widgets)
{
    return R"(<TunerSkin background="tuner_bg.png" tunerWidth="424" tunerPositionX="300" tunerPositionY="0"
        signal="tuner_signal.png" dotTuned="tuner_dot.png" dotDetuned="tuner_dot.png" noteTextX="16" noteTextY="6"
        stringTextX="66" stringTextY="16" signalX="330" signalY="28" signalWidth="80" dotX="200" dotY="20"
        dotScale="109">)"
           + widgets + "</TunerSkin>";
}

// The last entry differs from the second in the capital letter of its name, which shows that
// widget names are matched by case.
const char* const allWidgets = R"(
    <Widget name="calibration" text="REF" knob="tuner_knob.png" knobOffsetX="22" knobOffsetY="22"
            knobBackground="tuner_knob.png" knobReadout="tuner_readout.png" knobReadoutOffsetX="50"
            knobReadoutOffsetY="22" positionX="24" positionY="9"/>
    <Widget name="mute" imageUp="tuner_button.png" imageOnUp="tuner_button.png" positionX="900" positionY="13"/>
    <Widget name="offsets" imageUp="tuner_button.png" imageOnUp="tuner_button.png" positionX="956" positionY="13"/>
    <Widget name="Mute" imageUp="tuner_button.png" positionX="10" positionY="10"/>)";

/** A first-generation model whose global block the tests may change (put back afterwards), a fixture skin and the
    panel on it. */
struct TunerFixture : testing::Test
{
    // The global block, the config array and the model number are saved before global_init and the
    // tests overwrite them. The images are cached before the skin that names them is loaded.
    void SetUp() override
    {
        savedGlobal = PROTOCOL1::global;
        std::copy (std::begin (PROTOCOL1::config), std::end (PROTOCOL1::config), savedConfig.begin());
        savedModel = gQOR_FX_MODEL_NUM;
        gQOR_FX_MODEL_NUM = 1;
        PROTOCOL1::global_init();
        addImage ("tuner_bg.png", 1024, 64);
        addImage ("tuner_signal.png", 80, 6);
        addImage ("tuner_dot.png", 10, 22);
        addImage ("tuner_knob.png", 44, 44);
        addImage ("tuner_readout.png", 60, 18);
        addImage ("tuner_button.png", 48, 36);
        useSkin (tunerSkin (allWidgets));
    }

    // The panel was given a raw pointer to the skin manager, so it is destroyed first.
    void TearDown() override
    {
        panel.reset();
        skins.reset();
        gQOR_FX_MODEL_NUM = savedModel;
        PROTOCOL1::global = savedGlobal;
        std::copy (savedConfig.begin(), savedConfig.end(), std::begin (PROTOCOL1::config));
    }

    // Each call writes a document under a new name (tuner1, tuner2 and so on) but keeps the same
    // manager, so an existing panel's pointer stays valid and changeSkinCallback can pick up the
    // new skin. A failed ASSERT leaves only this helper, not the test that called it.
    void useSkin (const juce::String& children)
    {
        const auto document = SkinFixtures::writeSkin (scratch.getFile(), "tuner" + juce::String (++skinCount), children);
        if (skins == nullptr)
            skins = std::make_unique<SkinManager> (scratch.getFile());
        const auto loaded = skins->loadDocument (document);
        ASSERT_TRUE (loaded.wasOk()) << loaded.getErrorMessage();
    }

    /** The panel after its first paint. */
    TunerComponent& shownPanel (QorFxFilter* filter = nullptr)
    {
        // Replaces the panel of an earlier call, so references to that panel or its children must
        // not be used afterwards.
        panel = std::make_unique<TunerComponent> (filter, nullptr, nullptr, skins.get());
        // Painting into an image makes the panel build its children without a window on the
        // screen.
        juce::Image image (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
        juce::Graphics g (image);
        panel->paintEntireComponent (g, false);
        return *panel;
    }

    /** A click on a toggle button of the panel, as the button makes it. */
    static void click (TunerComponent& tuner, juce::Button& button)
    {
        // The state is flipped silently first because the handler expects to find the button
        // already in its new state. Calling the handler directly makes it run once, without the
        // message loop.
        button.setToggleState (! button.getToggleState(), juce::dontSendNotification);
        tuner.buttonClicked (&button);
    }

    static void turn (TunerComponent& tuner, double knobValue)
    {
        // The knob is set before the callback is called by hand, since the callback is handed only
        // the knob and reads the value from it.
        tuner.getCalibrationKnob()->setValue (knobValue, false);
        tuner.changeListenerCallback (tuner.getCalibrationKnob());
    }

    // Both the block and the raw config are kept, because storing a value changes the two
    // together.
    PROTOCOL1::GLOBAL savedGlobal {};
    std::array<int32_t, std::size (PROTOCOL1::config)> savedConfig {};
    int savedModel = 3;
    juce::TemporaryFile scratch;
    std::unique_ptr<SkinManager> skins;
    std::unique_ptr<TunerComponent> panel;
    int skinCount = 0;
};
} // namespace

TEST_F (TunerFixture, BuildsItsChildrenFromTheSkinAtTheFirstPaint)
{
    // This panel has its size from construction, while its children wait for a paint it never
    // gets.
    TunerComponent unpainted (nullptr, nullptr, nullptr, skins.get());
    EXPECT_EQ (unpainted.getBounds(), juce::Rectangle<int> (0, 0, 1024, 64));
    EXPECT_EQ (unpainted.getNumChildComponents(), 0) << "nothing before the first paint";

    auto& tuner = shownPanel();
    ASSERT_NE (tuner.getTunerDisplay(), nullptr);
    EXPECT_EQ (tuner.getTunerDisplay()->getBounds(), juce::Rectangle<int> (300, 0, 424, 64));
    ASSERT_NE (tuner.getCalibrationKnob(), nullptr);
    EXPECT_EQ (tuner.getCalibrationKnob()->getName(), "TUNER_CALIBRATION");
    ASSERT_NE (tuner.getMuteButton(), nullptr);
    ASSERT_NE (tuner.getOffsetsButton(), nullptr);
    EXPECT_EQ (tuner.getMuteButton()->getBounds(), juce::Rectangle<int> (900, 13, 48, 36));
    EXPECT_EQ (tuner.getOffsetsButton()->getBounds(), juce::Rectangle<int> (956, 13, 48, 36));
    EXPECT_EQ (tuner.getNumChildComponents(), 4) << "the widget named \"Mute\" builds nothing";

    // A tuner without widgets has its display only; a skin without a tuner leaves the panel empty.
    useSkin (tunerSkin ({}));
    // The same panel rebuilds itself here without another paint. Its old children are replaced, so
    // the display is fetched again instead of reusing a pointer.
    tuner.changeSkinCallback();
    EXPECT_EQ (tuner.getNumChildComponents(), 1);
    EXPECT_NE (tuner.getTunerDisplay(), nullptr);
    useSkin ("<ControlUnitSkin/>");
    tuner.changeSkinCallback();
    EXPECT_EQ (tuner.getNumChildComponents(), 0);
    EXPECT_EQ (tuner.getCalibrationKnob(), nullptr);
}

TEST_F (TunerFixture, TheCalibrationKnobStoresTheReferenceInItsSteps)
{
    auto& tuner = shownPanel();
    // The range of 430 to 450 Hz is divided into 254 steps of about 0.079 Hz. For 441 Hz the exact
    // position is 11 / 20 * 254 = 139.7, which becomes step 140 and is stored as about 441.02 Hz.
    // 440 Hz falls exactly on step 127.
    const std::tuple<double, int, float> cases[] = {
        { 441.0, 140, 430.0f + 20.0f * 140 / 254 },
        { 440.0, 127, 440.0f },
        { 430.0, 0, 430.0f },
        { 450.0, 254, 450.0f },
    };
    for (const auto& [hz, step, stored] : cases)
    {
        turn (tuner, TunerComponent::knobValueForReference (hz, false));
        EXPECT_EQ (PROTOCOL1::config[11], step) << hz;
        EXPECT_NEAR (PROTOCOL1::global.tuningRef, stored, 1e-3f) << hz;
        // The first note is the reference five octaves down: 440 / 32 = 13.75 Hz.
        EXPECT_NEAR (PROTOCOL1::notes[0], stored / 32.0f, 1e-3f) << "the note table follows the reference";
    }
}

TEST_F (TunerFixture, TheKnobOpensAtTheModelsReferenceOnEitherGenerationsScale)
{
    PROTOCOL1::global_set (9, 23, 446.0f);
    // The stored value is read back because storing rounds it to a step, so it need not be exactly
    // 446.
    const auto reference = PROTOCOL1::global.tuningRef;
    for (int model : { 1, 3 })
    {
        // The model number is set before the panel is built, as the knob takes its scale from it.
        // The knob's value reads in Hz for both models, and the tolerance leaves room for a coarse
        // scale.
        gQOR_FX_MODEL_NUM = model;
        auto& tuner = shownPanel();
        EXPECT_NEAR (tuner.getCalibrationKnob()->getValue(), reference, 0.6) << "model " << model;
    }
}

TEST_F (TunerFixture, TheButtonsSwitchTheMuteAndTheOffsetsAndARebuiltButtonShowsTheSwitch)
{
    QorFxFilter filter;
    // A new filter starts with this parameter at 1, so it is cleared to make the first click a
    // real change from playing to muted.
    filter.setParameter (QorFxFilter::muteId, 0.0f);
    auto& tuner = shownPanel (&filter);
    // This reference is good only until the skin changes, which replaces the button. The lines
    // after that ask the panel for it again.
    auto& mute = *tuner.getMuteButton();
    click (tuner, mute);
    EXPECT_EQ (filter.getParameter (QorFxFilter::muteId), 1.0f);
    click (tuner, mute);
    EXPECT_EQ (filter.getParameter (QorFxFilter::muteId), 0.0f) << "twice leaves the output playing";

    click (tuner, *tuner.getOffsetsButton());
    EXPECT_EQ (PROTOCOL1::global.useOffsets, 1);

    // Both switches on; a new skin builds new buttons, which show the switches as they are.
    click (tuner, *tuner.getMuteButton());
    ASSERT_EQ (filter.getParameter (QorFxFilter::muteId), 1.0f);
    tuner.changeSkinCallback();
    EXPECT_TRUE (tuner.getMuteButton()->getToggleState());
    EXPECT_TRUE (tuner.getOffsetsButton()->getToggleState());
    // The click helper inverts what the button shows. Had the new button come up unlit, this click
    // would have lit it and stored 1 again instead of 0.
    click (tuner, *tuner.getOffsetsButton());
    EXPECT_EQ (PROTOCOL1::global.useOffsets, 0) << "the first click after a skin change switches the offsets off";
}

TEST_F (TunerFixture, TheMuteButtonShowsOffUntilTheUserMutes)
{
    QorFxFilter filter; // a fresh editor: its output switch starts muted, which the user never chose
    // The parameter and the button disagree on purpose at the start: the parameter is 1 while the
    // button is off.
    ASSERT_EQ (filter.getParameter (QorFxFilter::muteId), 1.0f);
    auto& tuner = shownPanel (&filter);
    EXPECT_FALSE (tuner.getMuteButton()->getToggleState()) << "not lit on the first open";
    tuner.changeSkinCallback();
    EXPECT_FALSE (tuner.getMuteButton()->getToggleState());

    // The first click lights the button and leaves the parameter at 1, where it already was. Only
    // the second click changes the parameter, to 0.
    click (tuner, *tuner.getMuteButton());
    EXPECT_TRUE (tuner.getMuteButton()->getToggleState());
    EXPECT_EQ (filter.getParameter (QorFxFilter::muteId), 1.0f);
    click (tuner, *tuner.getMuteButton());
    EXPECT_EQ (filter.getParameter (QorFxFilter::muteId), 0.0f);
}

TEST_F (TunerFixture, APopupClickOnTheOffsetsButtonOnlyOpensTheOffsetsDialog)
{
    ScriptedDialogsScope scope;
    auto& tuner = shownPanel();
    bool offsetsShown = false;
    // The answer is queued before the press because the dialog opens and closes inside mouseDown.
    scope.dialogs.answerModal (
        [&offsetsShown] (juce::Component& content)
        {
            offsetsShown = dynamic_cast<OffsetsDialog*> (&content) != nullptr;
            return 0;
        });
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    // The event goes to the panel but names the button as its component, and that is how the panel
    // knows what was pressed.
    tuner.mouseDown (mouseEventOn (*tuner.getOffsetsButton(), { 5, 5 }, right));
    ASSERT_EQ (scope.dialogs.getShown().size(), 1u);
    EXPECT_EQ (scope.dialogs.getShown()[0].title, "Tuner Offsets...");
    EXPECT_TRUE (offsetsShown);

    // The press's click that follows switches nothing.
    click (tuner, *tuner.getOffsetsButton());
    EXPECT_EQ (PROTOCOL1::global.useOffsets, 0);
    EXPECT_FALSE (tuner.getOffsetsButton()->getToggleState());

    // The casts give the list one common type, which a braced list in a range loop needs.
    for (auto* other : { (juce::Component*) tuner.getMuteButton(), (juce::Component*) tuner.getCalibrationKnob(),
                         (juce::Component*) &tuner })
        tuner.mouseDown (mouseEventOn (*other, { 5, 5 }, right));
    EXPECT_EQ (scope.dialogs.getShown().size(), 1u) << "a right-click elsewhere opens nothing";
}

//======================================================================================================================
TEST (TunerDisplayComponent, FrameOfAReading)
{
    // The fields up to powerDb are the reading handed to frameFor. The rest is the frame expected
    // from it.
    struct Case
    {
        const char* name;
        int note, string;
        float cents;
        double factor;
        float powerDb;
        const char *noteText, *stringText;
        int markerX;
        bool tuned, left, right;
        int signal;
    };
    // The marker sits at 200 plus the cents, held within 50 either way, times the factor, with the
    // fraction dropped: -63 cents at 1.5 gives 200 - 75, and 1.9 cents at 1.0 gives 201. A reading
    // that is not a number lands at -50. Both arrows light below 2 cents, one alone from there on.
    // The signal bar maps -80 to 0 dB onto 0 to 80 pixels, so -40 dB gives 40, and stays within
    // those ends.
    const Case cases[] = {
        { "in tune", 0, 5, 0.0f, 1.0, -100.0f, "A ", "6", 200, true, true, true, 0 },
        { "byte 0 stops at -50 cents", 3, 0, -63.0f, 1.5, -80.0f, "C ", "1", 200 - 75, false, true, false, 0 },
        { "byte 127 stops at +50 cents", 3, 0, 64.0f, 1.5, 0.0f, "C ", "1", 200 + 75, false, false, true, 80 },
        { "1 cent is detuned", 0, 0, 1.0f, 1.0, -40.0f, "A ", "1", 201, false, true, true, 40 },
        { "-1 cent is detuned", 0, 0, -1.0f, 1.0, 5.0f, "A ", "1", 199, false, true, true, 80 },
        { "+2 lights only the right arrow", 0, 0, 2.0f, 1.0, -90.0f, "A ", "1", 202, false, false, true, 0 },
        { "-2 lights only the left arrow", 0, 0, -2.0f, 1.0, -90.0f, "A ", "1", 198, false, true, false, 0 },
        { "+1.9 lights both", 0, 0, 1.9f, 1.0, -90.0f, "A ", "1", 201, false, true, true, 0 },
        { "note 12 shows A flat, string 8 shows 8", 12, 8, 0.0f, 1.0, -90.0f, "Ab", "8", 200, true, true, true, 0 },
        { "negative note and string", -1, -1, 0.0f, 1.0, -90.0f, "A ", "1", 200, true, true, true, 0 },
        { "no travel with a zero scale", 0, 0, 30.0f, 0.0, -90.0f, "A ", "1", 200, false, false, true, 0 },
        { "not a number", 0, 0, std::nanf (""), 1.0, -90.0f, "A ", "1", 150, false, true, false, 0 },
    };
    for (const auto& c : cases)
    {
        // The constant arguments are the marker's centre, 200, and the full width of the signal
        // bar, 80.
        const auto frame = TunerDisplayComponent::frameFor (c.note, c.string, c.cents, 200, c.factor, 80, c.powerDb);
        SCOPED_TRACE (c.name);
        EXPECT_EQ (frame.note, c.noteText);
        EXPECT_EQ (frame.string, c.stringText);
        EXPECT_EQ (frame.markerX, c.markerX);
        EXPECT_EQ (frame.tuned, c.tuned);
        EXPECT_EQ (frame.leftLit, c.left);
        EXPECT_EQ (frame.rightLit, c.right);
        EXPECT_EQ (frame.signalPixels, c.signal);
    }
}

TEST (TunerDisplayComponent, TheModelTunerSettlesOnTheReadingAndSubtractsTheStringsOffset)
{
    float smoothed = 0.0f;
    // A cent is a 1200th of an octave, so 10 cents above 110 Hz is about 110.64 Hz.
    const float noteHz = 110.0f, f = 110.0f * std::pow (2.0f, 10.0f / 1200.0f); // 10 cents sharp
    // Each result is fed back as the next starting value, so the display approaches the reading
    // gradually.
    for (int i = 0; i < 200; ++i)
        smoothed = TunerDisplayComponent::smoothModelCents (smoothed, f, noteHz);
    EXPECT_NEAR (smoothed, 10.0f, 0.01f);
    // An octave is 1200 cents, yet one step from rest moves only 6.5, so a sudden jump in pitch
    // cannot throw the marker across the scale.
    EXPECT_NEAR (TunerDisplayComponent::smoothModelCents (0.0f, noteHz * 2.0f, noteHz), 6.5f, 1e-5f) << "an octave";

    // The offsets are taken in reverse, at index 7 minus the string: string 2 uses the last one,
    // 10 - 6 = 4, and string 7 the first, 10 - 1 = 9. String 1 would fall outside the array and is
    // left uncorrected, as is any string while the switch is off.
    const float offsets[6] = { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f };
    EXPECT_FLOAT_EQ (TunerDisplayComponent::modelCentsForString (10.0f, 2, true, offsets), 4.0f) << "offset 6";
    EXPECT_FLOAT_EQ (TunerDisplayComponent::modelCentsForString (10.0f, 7, true, offsets), 9.0f) << "offset 1";
    EXPECT_FLOAT_EQ (TunerDisplayComponent::modelCentsForString (10.0f, 1, true, offsets), 10.0f);
    EXPECT_FLOAT_EQ (TunerDisplayComponent::modelCentsForString (10.0f, 3, false, offsets), 10.0f);
}

TEST (TunerDisplayComponent, TheUnitsTunerMessagesSetTheReading)
{
    const int savedModel = gQOR_FX_MODEL_NUM;
    // The model is set before the unit and the display are built, and the inner block destroys
    // both before the old number returns.
    gQOR_FX_MODEL_NUM = 3;
    {
        ManagedUnit managed;
        TunerDisplayComponent display (nullptr);
        ASSERT_NE (display.getProtocol(), nullptr);
        // The fine byte is centred on 63, so the cents are the byte minus 63: 0 gives -63 and 127
        // gives 64.
        const std::tuple<int, int, int, float> readings[] = { { 0, 5, 63, 0.0f }, { 7, 0, 0, -63.0f },
                                                              { 11, 2, 127, 64.0f } };
        for (const auto& [note, string, fine, cents] : readings)
        {
            managed.unit.sendTuner (note, string, fine);
            // The reading arrives through the message loop. Waiting for all three values together
            // keeps a leftover from the previous message from passing. The captures copy the
            // structured bindings by name, since C++17 lambdas cannot capture them directly.
            ASSERT_TRUE (MessageLoop::runUntil (
                [&display, note = note, string = string, cents = cents]
                {
                    return display.getCents() == cents && display.getNoteIndex() == note
                           && display.getStringIndex() == string;
                }))
                << fine;
            EXPECT_EQ (display.getNoteIndex(), note);
            EXPECT_EQ (display.getStringIndex(), string);
        }
    }
    gQOR_FX_MODEL_NUM = savedModel;
}

TEST_F (TunerFixture, TheDisplayRepaintsOnlyWhileItIsOnTheScreen)
{
    auto& tuner = shownPanel();
    auto* display = tuner.getTunerDisplay();
    ASSERT_NE (display, nullptr);
    // The subscriber counts below are looked up by period, so this has to be the period the
    // display uses. It is kept at 1 ms or more.
    const auto periodMs = juce::jmax (1, gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS);
    EXPECT_FALSE (display->isTicking()) << "built off the screen";

    // The editor's window holds the strip, which the editor shows and hides as the tuner opens and collapses.
    juce::Component window;
    window.setBounds (0, 0, 1100, 100);
    // addChildComponent leaves the tuner hidden, so the window is on the screen while the strip
    // still counts as collapsed.
    window.addChildComponent (tuner);
    window.addToDesktop (0);
    window.setVisible (true);
    EXPECT_FALSE (display->isTicking()) << "collapsed";

    // Other code may share this tick, so the count is compared with the one taken before the tuner
    // is shown, not with a fixed number.
    const auto others = SharedTick::getNumSubscribers (periodMs);
    tuner.setVisible (true);
    EXPECT_TRUE (display->isTicking());
    EXPECT_EQ (SharedTick::getNumSubscribers (periodMs), others + 1) << "on the GUI rate's shared tick";

    tuner.setVisible (false);
    EXPECT_FALSE (display->isTicking()) << "a collapsed tuner rests";
    EXPECT_EQ (SharedTick::getNumSubscribers (periodMs), others);
    tuner.setVisible (true);
    EXPECT_TRUE (display->isTicking()) << "opened again";
    window.setVisible (false);
    EXPECT_FALSE (display->isTicking()) << "its window hidden";
    window.setVisible (true);
    EXPECT_TRUE (display->isTicking());
    // Hiding stops the display at once, but leaving the desktop is noticed only at the next tick,
    // so here the loop has to run.
    window.removeFromDesktop();
    EXPECT_TRUE (MessageLoop::runUntil ([display] { return ! display->isTicking(); }))
        << "its window gone: the next tick rests";
    // The panel belongs to the fixture and outlives this local window, so it is detached before
    // the window goes.
    window.removeChildComponent (&tuner);
}

//======================================================================================================================
TEST_F (TunerFixture, OffsetsDialogKnobsStoreTheirOffsetsInTenthsOfACent)
{
    OffsetsDialog dialog (nullptr);
    EXPECT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 320, 230));
    EXPECT_EQ (dialog.getKnob (5).getBounds().getPosition(), juce::Point<int> (190, 100));
    EXPECT_EQ (dialog.getOkButton().getBounds(), juce::Rectangle<int> (220, 190, 80, 24));
    // An offset runs from -12.7 to 12.7 cents in 254 steps of 0.1. For 0.33 the position is (0.33
    // + 12.7) / 0.1 = 130.3, which becomes step 130 and is stored as 0.3. The other two cases are
    // the ends of the range.
    const std::tuple<int, double, int, float> cases[] = {
        { 0, 0.33, 130, 0.3f },
        { 3, -12.7, 0, -12.7f },
        { 5, 12.7, 254, 12.7f },
    };
    for (const auto& [k, cents, step, stored] : cases)
    {
        auto& knob = dialog.getKnob (k);
        knob.setValue (OffsetsDialog::knobValueForOffset (cents, false), false);
        dialog.changeListenerCallback (&knob);
        // Knob k has its step at config 280 + k and its value in cents at offsets[k].
        EXPECT_EQ (PROTOCOL1::config[280 + k], step) << cents;
        EXPECT_NEAR (PROTOCOL1::global.offsets[k], stored, 1e-3f) << cents;
    }
}

TEST_F (TunerFixture, OffsetsDialogOpensAtTheModelsOffsetsOnEitherGenerationsScale)
{
    // Parameters 17 and 20 are the offsets of knobs 2 and 5. The values differ in sign and size,
    // so a swapped knob or a lost sign would show, and knob 0 stays at zero as the untouched case.
    PROTOCOL1::global_set (17, 23, 2.5f);
    PROTOCOL1::global_set (20, 23, -7.0f);
    for (int model : { 1, 3 })
    {
        // The dialog is built anew for each model, because its knobs take their scale and opening
        // value when it is constructed. The tolerance is just over half of a 0.1 cent step.
        gQOR_FX_MODEL_NUM = model;
        OffsetsDialog dialog (nullptr);
        EXPECT_NEAR (dialog.getKnob (2).getValue(), 2.5, 0.06) << "model " << model;
        EXPECT_NEAR (dialog.getKnob (5).getValue(), -7.0, 0.06) << "model " << model;
        EXPECT_NEAR (dialog.getKnob (0).getValue(), 0.0, 0.06) << "model " << model;
    }
}
