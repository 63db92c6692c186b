/*
 * Checks a toggle button with a caption and a background, from the numbers it accepts and reports
 * to its layout and colours. A value from the unit is reduced to on or off by thresholds that
 * depend on the model, and the reverse flag flips what is shown but not what is reported. Clicks
 * arrive through the message loop and broadcast a change, while steps flip the state silently.
 * Controller toggles report 0 or 127, and group members follow one bit of a shared parameter. The
 * model is a global that must be set before the values that depend on it.
 */
#include "WidgetTestSupport.h"

#include "core/SettingsKeys.h"
#include "support/MessageLoop.h"
#include "widgets/QorFxToggleButton.h"

#include <gtest/gtest.h>

#include <limits>

using namespace WidgetTestSupport;

namespace
{
// Fills the image with one colour, so a single painted pixel tells which image was drawn. The
// cache key is the hash of the name that the toggle is later given.
void addColouredImage (const juce::String& name, int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), colour);
    juce::ImageCache::addImageToCache (image, name.hashCode64());
}

/** A toggle with its caption at labelBounds, 20x10 button images and a blue 40x20 background (red with a modifier). */
std::unique_ptr<QorFxToggleButton> makeToggle (juce::Rectangle<int> labelBounds = { 0, 24, 40, 12 })
{
    for (auto* name : { "tg-off.png", "tg-off-down.png", "tg-on.png", "tg-on-down.png" })
        addColouredImage (name, 20, 10, juce::Colours::green);
    addColouredImage ("tg-bg.png", 40, 20, juce::Colours::blue);
    addColouredImage ("tg-bg-mod.png", 40, 20, juce::Colours::red);
    return std::make_unique<QorFxToggleButton> ("BYPASS", "Bypass", "", 0xff000000, 12.0f, 36, labelBounds,
                                                "tg-off.png", "tg-off-down.png", "tg-on.png", "tg-on-down.png", 10, 5,
                                                "tg-bg.png", "tg-bg-mod.png");
}

/** Clicks the button as the user does and lets the click arrive. */
void click (QorFxToggleButton& toggle)
{
    const bool before = toggle.getToggleState();
    // triggerClick only posts the click, so the loop has to run until the state flips. If it never
    // flips, this returns after 500 ms without a failure, and the caller must check the state.
    toggle.getButton().triggerClick();
    MessageLoop::runUntil ([&] { return toggle.getToggleState() != before; }, 500);
}
} // namespace

TEST (QorFxToggleButton, ValuesFromTheUnitSwitchTheButtonForBothGenerations)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The reported number follows the value and the lit state also follows reverse: 127 on a
    // reversed toggle shows off but reports 1. Under model 0, 126.6 counts as off and 127 as on;
    // under model 3 the change lies between 32767.5 and 40000.5. NaN is taken as 0, so it shows
    // off, or on when reversed.
    const struct
    {
        int model;
        bool reverse;
        double value;
        bool on;
        double reported;
    } cases[] = {
        { 0, false, 1.0, true, 1.0 },
        { 0, false, 0.0, false, 0.0 },
        { 0, false, 127.4, true, 1.0 },
        { 0, false, 126.6, false, 0.0 },
        { 0, false, 127.0, true, 1.0 },
        { 0, false, 65534.0, true, 1.0 },
        { 0, true, 0.0, true, 0.0 },
        { 0, true, 127.0, false, 1.0 },
        { 0, true, 1.0, false, 1.0 },
        // Values that are not whole are reversed once, like whole ones: 127.4 stands for 1, so a reversed toggle
        // shows it off.
        { 0, true, 127.4, false, 1.0 },
        { 0, true, 126.6, true, 0.0 },
        { 3, false, 40000.5, true, 1.0 },
        { 3, false, 0.5, false, 0.0 },
        { 3, false, 32767.5, false, 0.0 },
        { 3, false, 65534.0, true, 1.0 },
        { 3, true, 40000.5, false, 1.0 },
        { 3, true, 0.5, true, 0.0 },
        { 0, false, nan, false, 0.0 },
        { 0, true, nan, true, 0.0 },
        { 3, false, -1.0e300, true, 1.0 },
    };

    for (const auto& c : cases)
    {
        gQOR_FX_MODEL_NUM = c.model;
        auto toggle = makeToggle();
        // Has to be set before setValue, which works out the shown state from it.
        toggle->reverse = c.reverse;
        ChangeCounter changes (*toggle);
        toggle->setValue (c.value, false);
        EXPECT_EQ (toggle->getToggleState(), c.on) << "model " << c.model << " reverse " << c.reverse << " " << c.value;
        EXPECT_EQ (toggle->getValue(), c.reported) << "model " << c.model << " reverse " << c.reverse << " " << c.value;
        EXPECT_EQ (changes.settle(), 0);
    }
}

TEST (QorFxToggleButton, NotifyClicksAndStepsReportAsSpecified)
{
    auto toggle = makeToggle();
    ChangeCounter changes (*toggle);
    toggle->setValue (1.0, true);
    EXPECT_EQ (changes.settle(), 1);

    click (*toggle);
    EXPECT_FALSE (toggle->getToggleState());
    EXPECT_EQ (toggle->getValue(), 0.0);
    EXPECT_EQ (changes.settle(), 2);

    toggle->incrementValue (5);
    EXPECT_TRUE (toggle->getToggleState());
    toggle->decrementValue (1);
    EXPECT_FALSE (toggle->getToggleState());
    EXPECT_EQ (changes.settle(), 2) << "steps flip without a change message";

    auto reversed = makeToggle();
    reversed->reverse = true;
    reversed->setValue (0.0, false);
    ASSERT_TRUE (reversed->getToggleState());
    // The reversed toggle shows 0 as on, so the click turns it off and the value becomes 1.
    click (*reversed);
    EXPECT_FALSE (reversed->getToggleState());
    EXPECT_EQ (reversed->getValue(), 1.0);
    EXPECT_EQ (reversed->getNormalValue(), 1);
}

TEST (QorFxToggleButton, ControllerTogglesReportZeroOr127)
{
    int controller = 86;
    auto toggle = makeToggle();
    // The toggle keeps the address, as getMIDICCID shows, so the variable is declared first and
    // outlives it.
    toggle->setMIDICCID (&controller);
    EXPECT_TRUE (toggle->isMIDICC());
    EXPECT_EQ (toggle->getMIDICCID(), &controller);
    EXPECT_EQ (toggle->getValue(), 127.0) << "the initial -1 reads as 127";

    click (*toggle);
    ASSERT_TRUE (toggle->getToggleState());
    EXPECT_EQ (toggle->getValue(), 127.0);
    click (*toggle);
    EXPECT_EQ (toggle->getValue(), 0.0);
    EXPECT_EQ (toggle->getNormalValue(), 0);
}

TEST (QorFxToggleButton, GroupMembersShowOneBitOfTheGroupParameter)
{
    // The value is rounded before its bit is tested: 4.6 becomes 5 (binary 101), which has bit 1,
    // while 4.4 becomes 4 (100), which does not. A number far too large for an int still gives an
    // answer, and NaN has no bits set.
    const std::tuple<double, int, bool> cases[] = {
        { 5.0, 4, true },
        { 3.0, 4, false },
        { 4.6, 1, true },
        { 4.4, 1, false },
        { 0.0, 1, false },
        { 1.0e300, 4, true },
        { std::numeric_limits<double>::quiet_NaN(), 4, false },
    };
    for (const auto& [groupValue, mask, on] : cases)
        EXPECT_EQ (QorFxToggleButton::isGroupBitSet (groupValue, mask), on) << groupValue << " & " << mask;

    // Outside the editor there is no unit to read: the member shows off and keeps -1 until clicked.
    auto toggle = makeToggle();
    // From here on the toggle's state comes from the group parameter, so the number passed to
    // setValue below is not taken as its own.
    toggle->setToggleGroup ("DELAY_MODE", 2);
    toggle->setValue (1.0, false);
    EXPECT_FALSE (toggle->getToggleState());
    EXPECT_EQ (toggle->getValue(), -1.0);
    click (*toggle);
    EXPECT_EQ (toggle->getValue(), 1.0);
}

TEST (QorFxToggleButton, DisabledToggleDimsAndIgnoresClicks)
{
    auto toggle = makeToggle();
    ChangeCounter changes (*toggle);
    toggle->setDisabled (true);
    EXPECT_NE (toggle->getComponentEffect(), nullptr);
    EXPECT_FALSE (toggle->getButton().isEnabled());

    toggle->getButton().triggerClick();
    // Delivers whatever the click may have posted. Without it the state would look unchanged
    // simply because nothing had been handled yet.
    MessageLoop::runPosted();
    EXPECT_FALSE (toggle->getToggleState());
    EXPECT_EQ (changes.settle(), 0);

    toggle->setDisabled (false);
    EXPECT_EQ (toggle->getComponentEffect(), nullptr);
    EXPECT_TRUE (toggle->getButton().isEnabled());
}

TEST (QorFxToggleButton, NegativeCaptionCoordinatesShiftButtonAndBackground)
{
    // The size covers both background and caption. A caption at (-10, -5) is moved to (0, 0) and
    // everything else by (10, 5), so the 40x20 background ends at 50 and 25. In the last row the
    // caption is the wider part and the background the taller: 70 by 20.
    const struct
    {
        juce::Rectangle<int> label;
        juce::Point<int> offset;
        int width, height;
    } cases[] = {
        { { 0, 24, 40, 12 }, { 0, 0 }, 40, 36 },
        { { -10, -5, 30, 12 }, { 10, 5 }, 50, 25 },
        { { 0, 0, 70, 8 }, { 0, 0 }, 70, 20 },
    };
    for (const auto& c : cases)
    {
        auto toggle = makeToggle (c.label);
        EXPECT_EQ (toggle->getWidth(), c.width) << c.label.toString();
        EXPECT_EQ (toggle->getHeight(), c.height) << c.label.toString();
        EXPECT_EQ (toggle->getButton().getPosition(), juce::Point<int> (10, 5) + c.offset) << c.label.toString();
        // Relative to the background, (35, 15) is right of the button, which spans x 10 to 29, and
        // clear of all three captions, so the bare background shows there.
        EXPECT_EQ (paint (*toggle).getPixelAt (c.offset.x + 35, c.offset.y + 15), juce::Colours::blue) << "background";
    }
}

TEST (QorFxToggleButton, ModifierBackgroundShowsWhenAModifierIsAttached)
{
    // Which modifier number means none depends on the model: under model 3 it is 0, while under
    // model 0 the number 0 is a real modifier and -1 means none. In the last row modifier 4 with
    // ID 150 keeps the plain background.
    const std::tuple<int, int, int, bool> cases[] = {
        { 3, 250, 1, true }, { 3, 250, 0, false }, { 0, 250, 0, true }, { 0, 250, -1, false }, { 3, 150, 4, false },
    };
    for (const auto& [model, modifierId, modifier, red] : cases)
    {
        gQOR_FX_MODEL_NUM = model;
        auto toggle = makeToggle();
        toggle->setModifierID (modifierId);
        toggle->setModifier (modifier);
        // The pixel (1, 1) lies above and left of the button at (10, 5), so it shows the
        // background image.
        EXPECT_EQ (paint (*toggle).getPixelAt (1, 1), red ? juce::Colours::red : juce::Colours::blue)
            << model << " " << modifierId << " " << modifier;
    }
}
