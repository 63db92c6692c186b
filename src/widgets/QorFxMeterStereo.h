#pragma once

// The stereo level meter: two bars (left channel in the upper half, right in the lower) under a scale picture, with
// a horizontal slider over them through which the user sets a level; the meter's value is that slider's position.
// Levels come from a stereo callback polled on the meter's timer, which the owner starts. Message thread only.

#include "widgets/QorFxDisplayWidget.h"
#include "widgets/QorFxSlider.h"
#include "widgets/WidgetFunctors.h"

class QorFxMeterStereo : public QorFxDisplayWidget,
                         public juce::Timer,
                         public juce::ChangeBroadcaster,
                         public juce::ChangeListener
{
public:
    /** A held level after one tick: rises to a higher input, else falls by decay down to 0.001, below which (and
        always with decay 0) it drops to 0. An input that is not a number counts as 0. */
    static double nextLevel (double level, double input, double decay) noexcept;

    QorFxMeterStereo (const juce::String& name, const juce::String& caption, const juce::String& typeface,
                      juce::uint32 colour, float fontSize, int justification, const juce::String& litImageName,
                      const juce::String& backgroundImageName, const juce::String& scaleImageName,
                      const juce::String& pinImageName, const juce::String& pinOverImageName,
                      const juce::String& pinDownImageName, int scaleOffsetX, int scaleOffsetY);
    ~QorFxMeterStereo() override;

    /** Moves the slider to 1 − value without a change message. */
    void setValue (double value, bool notify) override;
    double getValue() override { return 1.0 - slider.getValue(); }
    juce::String getWidgetType() override { return "MeterStereo"; }

    /** Enables or disables the level slider. */
    void setEnabled (bool shouldBeEnabled);

    double getFraction (int channel) const noexcept { return fractions[channel == 0 ? 0 : 1]; }
    QorFxSlider& getSlider() noexcept { return slider; }

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void paint (juce::Graphics&) override;

    /** One tick: polls the stereo callback and updates both bars, painting them again only when a drawn length
        changed; re-arms unless keepPeriod. */
    void timerCallback() override;

    std::unique_ptr<TDoublePointerFunctor> levelSource; // owned; null: nothing is polled
    int updatePeriod;                                   // the period the owner starts the timer with, ms
    double decay = 0.9;
    bool keepPeriod = false;
    int gain = 1;

private:
    juce::String labelText;
    double levels[2] = { 0.0, 0.0 };
    double fractions[2] = { 0.0, 0.0 };
    juce::Point<int> imagePosition, scaleOffset;
    juce::Image backgroundImage, litImage, scaleImage;
    int imageWidth = 0, imageHeight = 0;
    int litWidths[2] = { 0, 0 }; // the drawn length of each bar in pixels
    QorFxSlider slider;

    int litWidthOf (double barFraction) const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxMeterStereo)
};
