/*
 * Checks a single-bar meter: how its level follows the input, how its timer ticks, and what and
 * when it paints. setValue passes each input through nextLevel, and the resulting level times the
 * gain, cut to 1, is the lit share of the bar. A tick either polls levelSource or, when there is
 * none, sends a change message so that the owner can supply a value. The state carries over from
 * one call to the next, so the order of the steps in each test matters.
 */
#include "WidgetTestSupport.h"

#include "core/SettingsKeys.h"
#include "support/RepaintCounter.h"
#include "widgets/QorFxMeter.h"

#include <gtest/gtest.h>

#include <limits>

using namespace WidgetTestSupport;

namespace
{
std::unique_ptr<QorFxMeter> makeMeter()
{
    addImage ("meter-bg.png", 100, 8);
    juce::Image lit (juce::Image::ARGB, 100, 8, true);
    lit.clear (lit.getBounds(), juce::Colours::lime);
    juce::ImageCache::addImageToCache (lit, juce::String ("meter-lit.png").hashCode64());
    return std::make_unique<QorFxMeter> ("CPU_METER", "CPU", "", 0xffffffff, 10.0f, 0, "meter-lit.png", "meter-bg.png");
}

// Reads the caller's variable through a reference, so a test can change the level between ticks.
// The variable has to exist for as long as Call may run.
struct FixedLevel : TDoubleFunctor
{
    explicit FixedLevel (double& l)
      : level (l)
    {
    }
    double Call() override { return level; }
    double& level;
};
} // namespace

TEST (QorFxMeter, RisesAtOnceAndFallsByItsDecay)
{
    auto meter = makeMeter();
    meter->decay = 0.9;
    meter->gain = 10;

    // Each row starts from the level the row before left. With decay 0.9, 0.05 falls to 0.045, 0.2
    // is taken at once, and -1 then gives 0.2 x 0.9 = 0.18. A NaN input acts like silence, 0.162 x
    // 0.9 = 0.1458, and does not stick in the level. The fraction is the level times 10, cut to 1.
    const struct
    {
        double input, level, fraction;
    } steps[] = {
        { 0.05, 0.05, 0.5 }, { 0.0, 0.045, 0.45 },  { 0.2, 0.2, 1.0 },
        { -1.0, 0.18, 1.0 }, { 0.001, 0.162, 1.0 }, { std::numeric_limits<double>::quiet_NaN(), 0.1458, 1.0 },
    };
    for (const auto& s : steps)
    {
        meter->setValue (s.input, true);
        EXPECT_NEAR (meter->getValue(), s.level, 1e-12) << s.input;
        EXPECT_NEAR (meter->getFraction(), s.fraction, 1e-12) << s.input;
    }

    // In the first row even the input of 0.0005 does not hold the level up. With decay 0 the
    // result is the input itself, whereas the stereo meter drops to 0 first.
    const std::tuple<double, double, double, double> falls[] = {
        { 0.001, 0.0005, 0.9, 0.0 },   // at or below 0.001 it drops to 0
        { 0.0011, 0.0, 0.9, 0.00099 }, // just above it still decays
        { 0.5, 0.1, 0.0, 0.1 },        // no decay: follows the input down
        { 0.5, 0.7, 0.0, 0.7 },
    };
    for (const auto& [level, input, decay, expected] : falls)
        EXPECT_NEAR (QorFxMeter::nextLevel (level, input, decay), expected, 1e-12) << level << " " << input;
}

TEST (QorFxMeter, TicksAskTheOwnerOrPollTheSourceAndReArm)
{
    // The rate has to be set before the meter is built, because updatePeriod already holds it
    // after construction.
    gQOR_FX_METER_UPDATE_RATE_MILLISECONDS = 15;
    auto meter = makeMeter();
    EXPECT_EQ (meter->updatePeriod, 15);
    EXPECT_FALSE (meter->isTimerRunning()) << "the owner starts the timer";
    ChangeCounter changes (*meter);

    // Each tick by hand; the re-armed timer is stopped before the messages are delivered.
    meter->timerCallback();
    EXPECT_EQ (meter->getTimerInterval(), 15);
    meter->stopTimer();
    EXPECT_EQ (changes.settle(), 1) << "without a source the owner is asked";
    meter->timerCallback();
    meter->stopTimer();
    EXPECT_EQ (changes.settle(), 2);

    double level = 0.07;
    meter->levelSource = std::make_unique<FixedLevel> (level);
    // With keepPeriod set, the 666 chosen by startTimer survives the tick; the earlier ticks,
    // without it, armed the timer with updatePeriod.
    meter->keepPeriod = true;
    meter->startTimer (666);
    meter->timerCallback();
    EXPECT_DOUBLE_EQ (meter->getValue(), 0.07);
    EXPECT_EQ (meter->getTimerInterval(), 666);
    meter->stopTimer();
    EXPECT_EQ (changes.settle(), 2) << "a polled level sends nothing";
}

TEST (QorFxMeter, PaintsTheLitBarUpToTheLevel)
{
    auto meter = makeMeter();
    // At gain 1 a level of 0.25 lights 25 of the 100 pixels, so the last lit one is at offset 24
    // from the bar's left edge at x = 32.
    meter->gain = 1;
    meter->setValue (0.25, false);
    const auto image = paint (*meter);
    EXPECT_EQ (meter->getWidth(), 132);
    EXPECT_EQ (image.getPixelAt (32 + 24, 4), juce::Colours::lime);
    EXPECT_EQ (image.getPixelAt (32 + 25, 4), juce::Colours::grey);
}

TEST (QorFxMeter, PaintsAgainOnlyWhenTheBarChangesLength)
{
    auto meter = makeMeter();
    meter->gain = 1;
    // With decay 0 the level equals each input, so the bar's length depends on the current value
    // alone: 0, then 25, 25 and 50 pixels.
    meter->decay = 0.0;
    int repaints = 0;
    RepaintCounter::install (*meter, repaints);

    for (int tick = 0; tick < 10; ++tick)
        meter->setValue (0.0, false);
    EXPECT_EQ (repaints, 0) << "no load draws the empty bar already drawn";

    meter->setValue (0.25, false);
    meter->setValue (0.251, false); // the same 25 pixels
    EXPECT_EQ (repaints, 1);
    meter->setValue (0.5, false);
    EXPECT_EQ (repaints, 2);
}
