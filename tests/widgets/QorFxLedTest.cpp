/*
 * Checks the LED's lit state, timer and size. blink lights it and starts a timer of one GUI
 * period, and timerCallback ends both; the tests call that callback themselves, so they need not
 * wait. setValue and setState change the lit state directly, and getValue reports it as 0.0 or
 * 1.0.
 */
#include "WidgetTestSupport.h"

#include "core/SettingsKeys.h"
#include "widgets/QorFxLed.h"

#include <gtest/gtest.h>

#include <limits>

using namespace WidgetTestSupport;

namespace
{
std::unique_ptr<QorFxLed> makeLed (const juce::String& caption = "MIDI", int autoOffMode = -1)
{
    // The two pictures differ in size so that the tests can tell which one counts: the LED takes
    // 14 by 11, large enough for both.
    addImage ("led-on.png", 12, 10);
    addImage ("led-off.png", 14, 11);
    return std::make_unique<QorFxLed> ("MIDI_IN", caption, "", 0xffffffff, 10.0f, 0, "led-on.png", "led-off.png",
                                       autoOffMode);
}
} // namespace

TEST (QorFxLed, BlinkLightsForOneGuiPeriodAndSetStateDarkensAtOnce)
{
    gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS = 50;
    auto led = makeLed();

    led->blink();
    EXPECT_TRUE (led->isLit());
    EXPECT_EQ (led->getTimerInterval(), 50);
    led->blink(); // a later blink re-arms the same period from now
    EXPECT_TRUE (led->isTimerRunning());

    led->timerCallback();
    EXPECT_FALSE (led->isLit());
    EXPECT_FALSE (led->isTimerRunning());

    led->blink();
    // Darkening does not wait for the timer, so a callback may still arrive afterwards and has to
    // be harmless.
    led->setState (false);
    EXPECT_FALSE (led->isLit());
    EXPECT_EQ (led->getValue(), 0.0);
    led->timerCallback(); // the pending end of the period changes nothing visible
    EXPECT_FALSE (led->isLit());
}

TEST (QorFxLed, AnyValueButZeroLightsIt)
{
    auto led = makeLed();
    ChangeCounter changes (*led);

    // The number itself is not kept: 0.2, -3.0 and 1.0e300 are all read back as 1.0. NaN counts as
    // dark, like zero.
    const std::tuple<double, bool, bool> cases[] = {
        { 0.2, true, true },
        { 0.0, false, false },
        { -3.0, true, false },
        { 1.0e300, true, false },
        { std::numeric_limits<double>::quiet_NaN(), false, false },
    };
    int expectedMessages = 0;
    for (const auto& [value, lit, notify] : cases)
    {
        led->setValue (value, notify);
        expectedMessages += notify ? 1 : 0;
        EXPECT_EQ (led->isLit(), lit) << value;
        EXPECT_EQ (led->getValue(), lit ? 1.0 : 0.0) << value;
        // The counter is a running total, so a case without notification must leave it where it
        // was.
        EXPECT_EQ (changes.settle(), expectedMessages) << value;
    }
}

TEST (QorFxLed, CaptionTakes32PixelsAndPaintingWhileLitCanReArmTheTimer)
{
    const auto withCaption = makeLed ("MIDI");
    EXPECT_EQ (withCaption->getWidth(), 14 + 32);
    EXPECT_EQ (withCaption->getHeight(), 11);
    EXPECT_EQ (makeLed ("")->getWidth(), 14);

    auto autoOff = makeLed ("", 1);
    // Switching on by setState starts no timer; with mode 1 the next paint does, while mode -1
    // leaves the LED lit.
    autoOff->setState (true);
    EXPECT_FALSE (autoOff->isTimerRunning());
    paint (*autoOff);
    EXPECT_TRUE (autoOff->isTimerRunning()) << "a lit paint re-arms the period";

    auto manual = makeLed ("", -1);
    manual->setState (true);
    paint (*manual);
    EXPECT_FALSE (manual->isTimerRunning());
}
