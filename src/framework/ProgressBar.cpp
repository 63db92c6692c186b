/*
 * Polls a progress value and an optional text, and keeps what was last shown apart from what was
 * last set. While the bar is visible its timer calls pollProgress, whose result becomes the next
 * period. Each poll compares the new state with currentValue and shownMessage, which painting then
 * draws.
 */
#include "ProgressBar.h"

#include "framework/ProgressValue.h"

namespace nyo
{
ProgressBar::ProgressBar (double& progressVariable)
  : juce::ProgressBar (progressVariable),
    progress (progressVariable)
{
    progress = 0.0;
}

ProgressBar::~ProgressBar()
{
    pollTimer.stopTimer();
}

void ProgressBar::setProgressFunction (ProgressFunction function)
{
    progress = 0.0;
    progressFunction = function;
}

void ProgressBar::setTextFunction (TextFunction function)
{
    textFunction = function;
}

void ProgressBar::setPercentageDisplay (bool shouldDisplayPercentage)
{
    displayPercentage = shouldDisplayPercentage;
    repaint();
}

void ProgressBar::setTextToDisplay (const juce::String& text)
{
    // No repaint is needed here: the next poll finds message different from shownMessage and shows
    // it.
    displayPercentage = false;
    message = text;
}

juce::String ProgressBar::getTextToDisplay() const
{
    if (! displayPercentage)
        return shownMessage;

    juce::String text;

    if (currentValue >= 0.0 && currentValue <= 1.0)
        text << juce::roundToInt (currentValue * 100.0) << '%';

    return text;
}

int ProgressBar::pollProgress()
{
    double v = progress;

    // A null pointer from the function leaves v at the bound variable's value.
    if (progressFunction != nullptr)
        if (auto* p = progressFunction())
            v = ProgressValue::get (*p); // written on the MIDI threads

    if (textFunction != nullptr)
    {
        // With a text function installed, this overrides setTextToDisplay and setPercentageDisplay
        // at each poll.
        message = textFunction();
        displayPercentage = message.isEmpty();
    }

    lastCallbackTime = juce::Time::getMillisecondCounter();

    const auto show = [this] (double newValue)
    {
        currentValue = newValue;
        shownMessage = message;
        repaint();
    };

    // Values are clamped as they are shown, so 1.7 is drawn as 1.0. When the value has not moved,
    // a new message alone still brings a repaint.
    if (v < currentValue || v > currentValue)
        show (v < 0.0 ? 0.0 : juce::jmin (v, 1.0));
    else if (v < 0.0)
        show (0.0);
    else if (v >= 1.0 || message != shownMessage)
        show (juce::jmin (v, 1.0));

    // The next period in ms: 10 below half, 3 from half on, 100 once full.
    if (v >= 1.0)
        return 100;
    if (v >= 0.5)
        return 3;
    return 10;
}

int ProgressBar::getPollPeriodMs() const noexcept
{
    return pollTimer.isTimerRunning() ? pollTimer.getTimerInterval() : 0;
}

void ProgressBar::paint (juce::Graphics& g)
{
    getLookAndFeel().drawProgressBar (g, *this, getWidth(), getHeight(), currentValue, getTextToDisplay());
}

void ProgressBar::visibilityChanged()
{
    if (isVisible())
        pollTimer.startTimer (10);
    else
        pollTimer.stopTimer();
}
} // namespace nyo
