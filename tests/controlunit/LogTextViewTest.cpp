#include "controlunit/LogTextView.h"

#include <gtest/gtest.h>

namespace
{
juce::String numberedLines (int first, int count)
{
    juce::MemoryOutputStream text; // appending to a String reallocates it every time
    for (int i = first; i < first + count; ++i)
        text << "12:00:00 : line " << juce::String (i).paddedLeft ('0', 7) << " : SYSEX : PARAM_SET : SET_PARAM \n";
    return text.toString();
}
} // namespace

TEST (LogTextView, KeepsTheLastMegabyteFromTheStartOfALine)
{
    LogTextView view;
    const auto lineLength = numberedLines (0, 1).length();
    const int linesPerCopy = 2000, copies = (3 * LogTextView::maxChars / 2) / (linesPerCopy * lineLength) + 1;
    for (int copy = 0; copy < copies; ++copy)
    {
        view.append (numberedLines (copy * linesPerCopy, linesPerCopy));
        ASSERT_LE (view.getTotalNumChars(), LogTextView::maxChars) << "after copy " << copy;
    }

    const auto text = view.getText();
    EXPECT_TRUE (text.startsWith ("12:00:00 : line ")) << "cut inside a line: " << text.substring (0, 40);
    EXPECT_TRUE (text.endsWith (numberedLines (copies * linesPerCopy - 1, 1)));
    EXPECT_GE (text.length(), LogTextView::maxChars - LogTextView::trimSlack - linesPerCopy * lineLength);
    // The lines kept follow each other without a gap.
    const auto firstKept = text.fromFirstOccurrenceOf ("line ", false, false).substring (0, 7).getIntValue();
    EXPECT_EQ (text.length(), (copies * linesPerCopy - firstKept) * lineLength);
}

TEST (LogTextView, MoreThanAViewAtOnceKeepsOnlyItsEnd)
{
    LogTextView view;
    view.append ("an older line\n");
    const auto lineLength = numberedLines (0, 1).length();
    const int count = (LogTextView::maxChars + 5000) / lineLength;
    view.append (numberedLines (0, count));

    const auto text = view.getText();
    EXPECT_LE (text.length(), LogTextView::maxChars);
    EXPECT_FALSE (text.contains ("an older line"));
    EXPECT_TRUE (text.startsWith ("12:00:00 : line "));
    EXPECT_TRUE (text.endsWith (numberedLines (count - 1, 1)));
}

TEST (LogTextView, AppendingKeepsNoUndoHistoryAndTheUserMayStillType)
{
    LogTextView view;
    view.append ("first\n");
    view.append ("second\n");
    EXPECT_FALSE (view.isReadOnly());
    view.undo();
    EXPECT_EQ (view.getText(), "first\nsecond\n");

    view.moveCaretToEnd();
    view.insertTextAtCaret ("typed");
    view.undo();
    EXPECT_EQ (view.getText(), "first\nsecond\n");
}
