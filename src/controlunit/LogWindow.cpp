/*
 * Drives a log window through its timer: showing starts it, each tick moves newly gathered text
 * into the view, and closing stops it before the view is emptied and hidden.
 */
#include "LogWindow.h"

LogWindow::LogWindow (const juce::String& title)
  : juce::DialogWindow (title, juce::Colours::grey, false, true)
{
    textView = new LogTextView();
    setContentOwned (textView, false);
    setResizable (true, true);
    setUsingNativeTitleBar (false);
    toFront (true);
}

LogWindow::~LogWindow()
{
    stopTimer();
}

void LogWindow::showAndFollow()
{
    // Told before the timer starts, so a log that gathers only while followed is already taking
    // lines.
    followingChanged (true);
    startTimer (copyIntervalMs);
    if (! isShowing())
    {
        setVisible (true);
        addToDesktop(); // with the task-bar flag, below
    }
    toFront (true);
}

int LogWindow::getDesktopWindowStyleFlags() const
{
    return juce::DialogWindow::getDesktopWindowStyleFlags() | juce::ComponentPeer::windowAppearsOnTaskbar;
}

void LogWindow::copyLog()
{
    if (const auto text = takeLog(); text.isNotEmpty())
        textView->append (text);
}

void LogWindow::closeButtonPressed()
{
    stopTimer();
    followingChanged (false);
    textView->clearText();
    setVisible (false);
}
