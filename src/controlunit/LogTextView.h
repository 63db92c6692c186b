#pragma once

// The text view of a log window: a plain multi-line editor (monospaced, white, no word wrap, the user may type) to
// which the window appends the log as it grows. It keeps the last megabyte: once the text would grow beyond that,
// whole lines are dropped from its start. Appending keeps no undo history, so the memory stays bounded too.
// Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class LogTextView final : public juce::TextEditor
{
public:
    LogTextView();

    /** Appends text at the end, first dropping the oldest lines so that at most maxChars remain. */
    void append (const juce::String& text);

    /** Empties the view, telling its listeners. */
    void clearText();

    static constexpr int maxChars = 1 << 20;
    /** Dropping stops this far below the cap, so that a view at the cap is not cut at every append. */
    static constexpr int trimSlack = 1 << 16;

private:
    /** Index just after the first line break at or after index, or the end. */
    int endOfLineFrom (int index) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogTextView)
};
