#pragma once

// The content of a progress window of the dialog seam: a bar, a status line and one button that cancels. It polls
// what it shows on a timer of its own, on the message thread, so the work it watches goes on beside it (on timers,
// change messages or a thread) and nothing waits. Message thread only.

#include "framework/ProgressBar.h"

#include <functional>

class ProgressPanel final : public juce::Component, private juce::Timer, private juce::Button::Listener
{
public:
    /** What a progress window shows and when it ends. */
    struct Request
    {
        juce::String title;
        juce::String cancelText { "Cancel" }; // the one button; pressing it ends the window as cancelled
        juce::String initialStatus;           // shown until status() gives a text
        std::function<double()> progress;     // 0 .. 1, polled; null shows an empty bar
        std::function<juce::String()> status; // polled; null or an empty answer keeps the text shown
        std::function<bool()> finished;       // once true the window ends as finished; null never finishes
        juce::Component* centreAround = nullptr;
        int pollIntervalMs = 100;
    };

    explicit ProgressPanel (Request request);
    ~ProgressPanel() override;

    /** Starts polling. */
    void start();

    /** One poll, as the timer does it: bar, status, then the end when the work finished. */
    void poll();

    /** Ends the window that shows the panel with 1 (finished) or 0 (cancelled); once only. */
    void end (bool finished);

    bool hasEnded() const noexcept { return endResult >= 0; }
    /** 1 finished, 0 cancelled, -1 still running. */
    int getEndResult() const noexcept { return endResult; }

    const Request& getRequest() const noexcept { return request; }
    juce::String getStatusText() const { return status.getText(); }
    double getShownProgress() const noexcept { return shownProgress; }
    juce::Button& getCancelButton() noexcept { return cancelButton; }

    void resized() override;

    static constexpr int width = 400, height = 170;

private:
    void timerCallback() override { poll(); }
    void buttonClicked (juce::Button*) override { end (false); }

    Request request;
    double shownProgress = 0.0;
    nyo::ProgressBar bar { shownProgress };
    juce::Label status;
    juce::TextButton cancelButton;
    int endResult = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgressPanel)
};
