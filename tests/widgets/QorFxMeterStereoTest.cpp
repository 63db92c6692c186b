/*
 * Drives a two-bar level meter by hand and checks its values, its size, its pixels and how often
 * it repaints. The tests hand the meter a level source, change that source's numbers, and call
 * timerCallback once for each tick they want. A tick turns the two levels into held levels that
 * rise at once and fall by the decay; getFraction gives them after gain, and paint lights that
 * share of each bar. A separate slider sits over the bars and carries the meter's value from the
 * opposite end.
 */
#include "WidgetTestSupport.h"

#include "core/SettingsKeys.h"
#include "support/RepaintCounter.h"
#include "widgets/QorFxMeterStereo.h"

#include <gtest/gtest.h>

using namespace WidgetTestSupport;

namespace
{
// The meter owns this object once levelSource.reset has taken it, so the tests keep a raw pointer
// just to change the levels between ticks. That pointer must not outlive the meter.
struct Pair : TDoublePointerFunctor
{
    double* Call() override { return levels; }
    double levels[2] = { 0.0, 0.0 };
};

/** Bars 100x10 (lit lime), scale 100x6 offset (0, 12), pin 10x20. */
std::unique_ptr<QorFxMeterStereo> makeMeter()
{
    addImage ("st-bg.png", 100, 10);
    addImage ("st-scale.png", 100, 6);
    addImage ("st-pin.png", 10, 20);
    addImage ("empty_image.png", 1, 1);
    juce::Image lit (juce::Image::ARGB, 100, 10, true);
    lit.clear (lit.getBounds(), juce::Colours::lime);
    // The image is cached under the hash of its name, and the meter is given only that name, so
    // both strings have to match for the lime bar to appear.
    juce::ImageCache::addImageToCache (lit, juce::String ("st-lit.png").hashCode64());
    return std::make_unique<QorFxMeterStereo> ("INPUT_LEVEL_METER", "IN", "", 0xffffffff, 10.0f, 0, "st-lit.png",
                                               "st-bg.png", "st-scale.png", "st-pin.png", "st-pin.png", "st-pin.png", 0,
                                               12);
}
} // namespace

TEST (QorFxMeterStereo, ValueIsTheSliderFromTheOtherEndWithoutItsOwnMessage)
{
    gQOR_FX_MODEL_NUM = 0;
    auto meter = makeMeter();
    ChangeCounter changes (*meter);

    // The slider runs the other way, so 0.25 puts it at 1 - 0.25 = 0.75. Even with true passed,
    // the meter's own setValue sends no change message.
    meter->setValue (0.25, true);
    EXPECT_NEAR (meter->getSlider().getValue(), 0.75, 1e-6);
    EXPECT_NEAR (meter->getValue(), 0.25, 1e-6);
    EXPECT_EQ (changes.settle(), 0);

    meter->getSlider().setValue (0.4, true); // the user moves the slider
    EXPECT_EQ (changes.settle(), 1) << "the slider's change is the meter's";
}

TEST (QorFxMeterStereo, HeldLevelsFallAndAZeroDecayDropsThem)
{
    auto meter = makeMeter();
    auto* source = new Pair;
    meter->levelSource.reset (source);
    // Gain applies on the way to the fraction: 0.3 x 2 = 0.6, while 0.6 x 2 = 1.2 is cut to 1.0.
    meter->gain = 2;

    source->levels[0] = 0.3;
    source->levels[1] = 0.6;
    meter->timerCallback();
    EXPECT_DOUBLE_EQ (meter->getFraction (0), 0.6);
    EXPECT_DOUBLE_EQ (meter->getFraction (1), 1.0);

    // Both inputs are below the held levels, so those fall to 0.9 of themselves: 0.27 x 2 = 0.54
    // on the left, and 0.54 x 2 = 1.08, still cut to 1.0, on the right.
    source->levels[0] = 0.1;
    source->levels[1] = 0.0;
    meter->timerCallback();
    EXPECT_NEAR (meter->getFraction (0), 0.54, 1e-12);
    EXPECT_NEAR (meter->getFraction (1), 1.0, 1e-12);

    // The left source still gives 0.1, yet a falling bar with decay 0 goes to 0 on this tick and
    // not to the input.
    meter->decay = 0.0;
    meter->timerCallback();
    EXPECT_EQ (meter->getFraction (0), 0.0);
    EXPECT_EQ (meter->getFraction (1), 0.0);
    EXPECT_DOUBLE_EQ (QorFxMeterStereo::nextLevel (0.3, 0.5, 0.0), 0.5) << "a rise still shows";
}

TEST (QorFxMeterStereo, SizeAndBarsFollowTheImages)
{
    auto meter = makeMeter();
    // width = scale x offset + 32 + scale width; height = pin height + scale y offset + 2 + scale height
    EXPECT_EQ (meter->getWidth(), 132);
    EXPECT_EQ (meter->getHeight(), 40);
    // The bars start at x = 32 and are 100 wide; the slider reaches 5 pixels past each end, half
    // the width of the 10-pixel pin.
    EXPECT_EQ (meter->getSlider().getBounds(), juce::Rectangle<int> (27, 0, 110, 40));

    auto* source = new Pair;
    meter->levelSource.reset (source);
    meter->gain = 1;
    source->levels[0] = 0.5;
    source->levels[1] = 0.2;
    meter->timerCallback();

    juce::Image image (juce::Image::ARGB, meter->getWidth(), meter->getHeight(), true);
    {
        juce::Graphics g (image);
        meter->paint (g); // the bars alone, without the slider over them
    }
    const int top = 20 - 10 + 2; // imagePosition y = pin height - bar height + 2
    // A fraction of 0.5 lights 50 of 100 pixels, offsets 0 to 49 from x = 32, so offset 50 is the
    // first unlit one.
    EXPECT_EQ (image.getPixelAt (32 + 49, top + 2), juce::Colours::lime);
    EXPECT_EQ (image.getPixelAt (32 + 50, top + 2), juce::Colours::grey);
    // The second level is drawn in the lower rows: 0.2 lights offsets 0 to 19.
    EXPECT_EQ (image.getPixelAt (32 + 19, top + 7), juce::Colours::lime);
    EXPECT_EQ (image.getPixelAt (32 + 20, top + 7), juce::Colours::grey);
}

TEST (QorFxMeterStereo, PaintsAgainOnlyWhenABarChangesLength)
{
    auto meter = makeMeter();
    auto* source = new Pair;
    meter->levelSource.reset (source);
    meter->keepPeriod = true;
    int repaints = 0;
    RepaintCounter::install (*meter, repaints);

    for (int tick = 0; tick < 10; ++tick)
        meter->timerCallback();
    EXPECT_EQ (repaints, 0) << "silence draws empty bars, as already drawn";

    source->levels[1] = 0.5;
    meter->timerCallback();
    EXPECT_EQ (repaints, 1) << "the right bar rises";

    // Source and held level both stay at 0.5, so no tick alters a bar's length.
    meter->decay = 1.0; // held
    for (int tick = 0; tick < 10; ++tick)
        meter->timerCallback();
    EXPECT_EQ (repaints, 1) << "a held level draws the same bars";

    meter->decay = 0.0;
    source->levels[1] = 0.0;
    meter->timerCallback();
    EXPECT_EQ (repaints, 2) << "the right bar drops";
}
