#pragma once

// What the two log windows of the control strip share: a floating, resizable window whose content is a LogTextView,
// to which a timer appends the text its log gathered since the last copy, every second while the window shows. The
// close button hides the window and empties the view; the window object stays for the next show. Escape does not
// close it. Message thread.

#include "controlunit/LogTextView.h"

class LogWindow : public juce::DialogWindow, private juce::Timer
{
public:
    ~LogWindow() override;

    /** Starts following the log and brings the window to the front, putting it on the desktop again when hidden. */
    void showAndFollow();

    /** Appends what the log gathered since the last copy (the timer's step, every copyIntervalMs). */
    void copyLog();

    /** Stops following, empties the view and hides the window. */
    void closeButtonPressed() override;

    /** A log window shows on the task bar, as a window of its own. */
    int getDesktopWindowStyleFlags() const override;

    LogTextView& getTextView() noexcept { return *textView; }
    bool isFollowing() const noexcept { return isTimerRunning(); }

    static constexpr int copyIntervalMs = 1000;
    static constexpr int defaultWidth = 1024, defaultHeight = 640;

protected:
    explicit LogWindow (const juce::String& title);

    /** The text the log gathered since the last call; empties it. */
    virtual juce::String takeLog() = 0;
    /** The window starts or stops showing (the GUI log takes lines only while its window shows). */
    virtual void followingChanged (bool) {}

private:
    void timerCallback() override { copyLog(); }

    LogTextView* textView = nullptr; // the content, owned by the window

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogWindow)
};
