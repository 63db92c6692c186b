#include "LogTextView.h"

LogTextView::LogTextView()
  : juce::TextEditor (juce::String(), 0)
{
    setColour (backgroundColourId, juce::Colours::white);
    setMultiLine (true, false);
    setReadOnly (false);
    setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 14.0f, juce::Font::plain));
    setScrollToShowCursor (false);
}

int LogTextView::endOfLineFrom (int index) const
{
    const auto total = getTotalNumChars();
    constexpr int step = 4096;
    for (int start = index; start < total; start += step)
    {
        const auto piece = getTextInRange ({ start, juce::jmin (total, start + step) });
        if (const auto lineBreak = piece.indexOfChar ('\n'); lineBreak >= 0)
            return start + lineBreak + 1;
    }
    return total;
}

void LogTextView::append (const juce::String& text)
{
    if (text.isEmpty())
        return;

    // Edits made here are no user's: without undo history, so neither the dropped nor the added text stays behind.
    const auto wasReadOnly = isReadOnly();
    setReadOnly (true);

    auto incoming = text;
    if (incoming.length() > maxChars - trimSlack)
    {
        // More than a view holds arrives at once: only its end, from a line start, and nothing of the old text.
        auto start = incoming.length() - (maxChars - trimSlack);
        if (const auto lineBreak = incoming.indexOfChar (start - 1, '\n'); lineBreak >= 0)
            start = lineBreak + 1;
        incoming = incoming.substring (start);
        setHighlightedRegion ({ 0, getTotalNumChars() });
        insertTextAtCaret ({});
    }
    else if (const auto total = getTotalNumChars(); total + incoming.length() > maxChars)
    {
        const auto dropUpTo = endOfLineFrom (total + incoming.length() - (maxChars - trimSlack));
        setHighlightedRegion ({ 0, dropUpTo });
        insertTextAtCaret ({});
    }

    moveCaretToEnd();
    insertTextAtCaret (incoming);
    setReadOnly (wasReadOnly);
}

void LogTextView::clearText()
{
    setText ({}, true);
}
