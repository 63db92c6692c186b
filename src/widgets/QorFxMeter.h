#pragma once

// The level meter: a horizontal bar (a lit picture drawn over a background up to the level) with a caption on its
// left, instant rise and exponential fall. It polls its level callback on its own timer or, without one, asks its
// owner with a change message on every tick. The owner starts the timer. Message thread only.

#include "widgets/QorFxDisplayWidget.h"
#include "widgets/WidgetFunctors.h"

class QorFxMeter : public QorFxDisplayWidget, public juce::Timer, public juce::ChangeBroadcaster
{
public:
    /** The level after one input: rises to a higher input at once (and follows every input when decay is 0), else
        falls by decay per input down to 0.001, below which it drops to 0. An input that is not a number counts as
        0. */
    static double nextLevel (double level, double input, double decay) noexcept;

    /** The drawn part of the bar: gain × level within 0 .. 1. */
    static double barFraction (double level, double gain) noexcept;

    QorFxMeter (const juce::String& name, const juce::String& caption, const juce::String& typeface,
                juce::uint32 colour, float fontSize, int justification, const juce::String& litImageName,
                const juce::String& backgroundImageName);
    ~QorFxMeter() override;

    /** Feeds a level into the ballistics and paints the bar again when its drawn length changed; sends no change
        message. */
    void setValue (double value, bool notify) override;
    double getValue() override { return level; }
    juce::String getWidgetType() override { return "Meter"; }

    double getFraction() const noexcept { return fraction; }

    void paint (juce::Graphics&) override;

    /** One tick: polls the level callback, or asks the owner for a level; re-arms unless keepPeriod. */
    void timerCallback() override;

    std::unique_ptr<TDoubleFunctor> levelSource; // owned; null: the owner sets the level on each change message
    int updatePeriod;                            // the period the owner starts the timer with, ms
    double decay = 0.9;                          // fall factor per input; 0 follows the input
    bool keepPeriod = false;                     // true: the timer keeps the owner's period
    int gain = 10;                               // level-to-bar factor

private:
    juce::String labelText;
    double level = 0.0;
    juce::Point<int> imagePosition { 32, 0 };
    juce::Image backgroundImage, litImage;
    double fraction = 0.0;
    int imageHeight = 0, imageWidth = 0;
    int litWidth = 0; // the drawn length of the bar in pixels

    int litWidthOf (double barFraction) const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxMeter)
};
