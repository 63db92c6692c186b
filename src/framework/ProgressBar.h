#pragma once

// The editor's progress bar: the framework's bar that reads its progress from a variable or, once a function is
// installed, through that function; the shown value jumps straight to the progress (no smoothing, no spinning
// display for negative values) and the bar polls every 3 to 100 ms. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace nyo
{
class ProgressBar : public juce::ProgressBar
{
public:
    using ProgressFunction = double* (*) ();
    using TextFunction = juce::String (*) ();

    /** Binds the caller's variable (0 to 1) and sets it to 0. */
    explicit ProgressBar (double& progress);
    ~ProgressBar() override;

    /** Reads the progress through function from now on (null goes back to the variable); the variable becomes 0. */
    void setProgressFunction (ProgressFunction function);
    ProgressFunction getProgressFunction() const noexcept { return progressFunction; }

    /** Reads the text drawn on the bar through function at each poll, after the progress: an empty text shows the
        percentage. Null goes back to the text set with setTextToDisplay. */
    void setTextFunction (TextFunction function);
    TextFunction getTextFunction() const noexcept { return textFunction; }

    void setPercentageDisplay (bool shouldDisplayPercentage);
    void setTextToDisplay (const juce::String& text);

    /** The value drawn, 0 to 1. */
    double getCurrentValue() const noexcept { return currentValue; }

    /** The text drawn beside the bar: the rounded percentage, or the message. */
    juce::String getTextToDisplay() const;

    /** One poll of the progress, as the bar's timer does it; returns the period of the next poll in ms. */
    int pollProgress();

    /** The period of the running poll timer in ms, 0 when stopped. */
    int getPollPeriodMs() const noexcept;

    void paint (juce::Graphics&) override;
    void visibilityChanged() override;

private:
    struct PollTimer : juce::Timer
    {
        explicit PollTimer (ProgressBar& ownerBar)
          : owner (ownerBar)
        {
        }
        void timerCallback() override { startTimer (owner.pollProgress()); }
        ProgressBar& owner;
    };

    double& progress;
    double currentValue = 0.0;
    bool displayPercentage = true;
    juce::String message, shownMessage;
    juce::uint32 lastCallbackTime = 0;
    ProgressFunction progressFunction = nullptr;
    TextFunction textFunction = nullptr;
    PollTimer pollTimer { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressBar)
};
} // namespace nyo
