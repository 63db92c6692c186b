/*
 * Drives the log's text view through its public calls, its keys, its mouse events and its
 * accessibility interface. Appended text goes to the end and is cut from the front once it passes
 * maxChars, and the caret, the selection and the scroll position have to move along with the lines
 * that remain. Most size tests build lines of one fixed length, so that the number of lines kept
 * can be worked out from the length of the text. Typing and clearing report a change to the
 * listener, while appending does not.
 */
#include "controlunit/LogTextView.h"

#include "support/MouseEvents.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace
{
// The number is padded to seven digits, so each line has the same length, 57 characters with its
// break, as long as the numbers stay below ten million. The tests divide by that length and read
// the number back as seven characters.
juce::String numberedLines (int first, int count)
{
    juce::MemoryOutputStream text; // appending to a String reallocates it every time
    for (int i = first; i < first + count; ++i)
        text << "12:00:00 : line " << juce::String (i).paddedLeft ('0', 7) << " : SYSEX : PARAM_SET : SET_PARAM \n";
    return text.toString();
}

// The view's first child is its viewport, and the component scrolled in it is the one that hears
// the mouse and that positions in the text are relative to.
juce::Component& scrolledText (LogTextView& view)
{
    auto* viewport = dynamic_cast<juce::Viewport*> (view.getChildComponent (0));
    EXPECT_NE (viewport, nullptr);
    return *viewport->getViewedComponent();
}

juce::MouseEvent mouseAt (juce::Component& target, juce::Point<int> at, juce::ModifierKeys mods, int clicks = 1)
{
    return mouseEventOn (target, at.toFloat(), mods, {}, clicks);
}

const auto command = juce::ModifierKeys::commandModifier;
const auto shift = juce::ModifierKeys::shiftModifier;

// Also checks that the view reports the key as used; a key it passes on would fail here.
void press (LogTextView& view, int keyCode, int mods = 0, juce::juce_wchar character = 0)
{
    EXPECT_TRUE (view.keyPressed (juce::KeyPress (keyCode, mods, character))) << "key " << keyCode;
}

// One key press for each character, so a listener hears of each character on its own.
void type (LogTextView& view, const juce::String& text)
{
    for (auto c : text)
        press (view, (int) c, 0, c);
}
} // namespace

TEST (LogTextView, KeepsTheLastMegabyteFromTheStartOfALine)
{
    LogTextView view;
    const auto lineLength = numberedLines (0, 1).length();
    // One copy is 2000 lines of 57 characters, 114,000 in all. The division gives the copies that
    // fit in one and a half times the cap, and the added one makes up for rounding down, so lines
    // have to be dropped on the way.
    const int linesPerCopy = 2000, copies = (3 * LogTextView::maxChars / 2) / (linesPerCopy * lineLength) + 1;
    for (int copy = 0; copy < copies; ++copy)
    {
        view.append (numberedLines (copy * linesPerCopy, linesPerCopy));
        ASSERT_LE (view.getTotalNumChars(), LogTextView::maxChars) << "after copy " << copy;
    }

    const auto text = view.getText();
    EXPECT_EQ (text.length(), view.getTotalNumChars());
    EXPECT_TRUE (text.startsWith ("12:00:00 : line ")) << "cut inside a line: " << text.substring (0, 40);
    EXPECT_TRUE (text.endsWith (numberedLines (copies * linesPerCopy - 1, 1)));
    // Dropping may go below the cap by the slack, and a cut at a line's start may take somewhat
    // more; one copy is allowed for that.
    EXPECT_GE (text.length(), LogTextView::maxChars - LogTextView::trimSlack - linesPerCopy * lineLength);
    // The lines kept follow each other without a gap.
    const auto firstKept = text.fromFirstOccurrenceOf ("line ", false, false).substring (0, 7).getIntValue();
    EXPECT_EQ (text.length(), (copies * linesPerCopy - firstKept) * lineLength);
}

TEST (LogTextView, LinesAppendedOneByOneAreCappedAndKeptInOrder)
{
    LogTextView view;
    const auto lineLength = numberedLines (0, 1).length();
    // Goes past the cap and the slack together by about 100 lines, so at least one cut happens
    // however the view uses its slack.
    const int count = (LogTextView::maxChars + LogTextView::trimSlack) / lineLength + 100;
    for (int i = 0; i < count; ++i)
        view.append (numberedLines (i, 1));

    const auto text = view.getText();
    ASSERT_LE (text.length(), LogTextView::maxChars);
    const auto firstKept = text.fromFirstOccurrenceOf ("line ", false, false).substring (0, 7).getIntValue();
    EXPECT_GT (firstKept, 0);
    EXPECT_EQ (text, numberedLines (firstKept, count - firstKept));
    EXPECT_EQ (view.getNumLines(), count - firstKept + 1) << "the text ends with a break: an empty last line";
}

TEST (LogTextView, MoreThanAViewAtOnceKeepsOnlyItsEnd)
{
    LogTextView view;
    view.append ("an older line\n");
    const auto lineLength = numberedLines (0, 1).length();
    // Rounding down loses at most 56 characters, so this single append is still more than 4900
    // characters over the cap.
    const int count = (LogTextView::maxChars + 5000) / lineLength;
    view.append (numberedLines (0, count));

    const auto text = view.getText();
    EXPECT_LE (text.length(), LogTextView::maxChars);
    EXPECT_FALSE (text.contains ("an older line"));
    EXPECT_TRUE (text.startsWith ("12:00:00 : line "));
    EXPECT_TRUE (text.endsWith (numberedLines (count - 1, 1)));
}

TEST (LogTextView, ALineLongerThanTheCapKeepsItsEnd)
{
    LogTextView view;
    view.append ("an older line\n");
    juce::MemoryOutputStream longLine;
    // Each turn adds one digit and no break, so there is no line start to cut at and the cut has
    // to fall inside the line.
    for (int i = 0; longLine.getDataSize() < (size_t) LogTextView::maxChars + 1000; ++i)
        longLine << juce::String (i % 10);
    view.append (longLine.toString());

    EXPECT_LE (view.getTotalNumChars(), LogTextView::maxChars);
    // Even a cut inside a line takes no more than the slack below the cap.
    EXPECT_GT (view.getTotalNumChars(), LogTextView::maxChars - LogTextView::trimSlack - 1);
    EXPECT_EQ (view.getNumLines(), 1);
    EXPECT_TRUE (longLine.toString().endsWith (view.getText()));

    const auto kept = view.getText();
    view.append (" and more\nnext\n"); // the cut line goes on
    EXPECT_EQ (view.getText(), kept + " and more\nnext\n");
}

TEST (LogTextView, AppendsInAnyPiecesMakeTheSameText)
{
    // The pieces are cut where a view could go wrong: in the middle of a line, between breaks, and
    // between a carriage return and its line break. That pair becomes one break even when its
    // halves come in two appends.
    const std::tuple<const char*, std::vector<const char*>, const char*> cases[] = {
        { "lines cut inside", { "12:00 : OUT", " : SYSEX\n12:0", "1 : IN\n" }, "12:00 : OUT : SYSEX\n12:01 : IN\n" },
        { "breaks alone", { "a", "\n", "\n", "b" }, "a\n\nb" },
        { "empty pieces", { "", "a\n", "", "b" }, "a\nb" },
        { "carriage return and break", { "a\r\nb\r", "\nc\r\n" }, "a\nb\nc\n" },
        { "a lone carriage return stays", { "a\rb\n" }, "a\rb\n" },
        { "characters beyond ASCII",
          { "Pr\xc3\xa9set \xe2\x80\xa6", " \xe2\x86\x92 2\n" },
          "Pr\xc3\xa9set \xe2\x80\xa6 \xe2\x86\x92 2\n" },
    };
    for (const auto& [name, pieces, expected] : cases)
    {
        LogTextView view;
        for (const auto* piece : pieces)
            view.append (juce::String::fromUTF8 (piece));
        const auto text = juce::String::fromUTF8 (expected);
        EXPECT_EQ (view.getText(), text) << name;
        EXPECT_EQ (view.getTotalNumChars(), text.length()) << name;
        // The characters lost by removing the breaks are the number of breaks, and there is one
        // line more than that: "a\n\nb" has 4 characters, 2 without breaks, so 4 - 2 + 1 = 3
        // lines.
        EXPECT_EQ (view.getNumLines(), text.length() - text.removeCharacters ("\n").length() + 1) << name;
    }
}

TEST (LogTextView, TheCaretAndSelectionStayOnTheirTextWhenOldLinesAreDropped)
{
    LogTextView view;
    const auto lineLength = numberedLines (0, 1).length();
    // The whole lines that fit under the cap, so the first append drops nothing and the line
    // numbers still equal the rows.
    const int full = LogTextView::maxChars / lineLength;
    view.append (numberedLines (0, full));
    // Column 11 is where "line" begins, after "12:00:00 : ", and column 23 is just behind the
    // seven digits. The selection covers parts of three rows near the end, which survive the cut.
    view.moveCaretTo ({ full - 10, 11 }, false);
    view.moveCaretTo ({ full - 8, 23 }, true);
    const auto selected = view.getSelectedText();
    ASSERT_TRUE (selected.startsWith ("line 00")) << selected;

    view.append (numberedLines (full, 100)); // over the cap: old lines go
    // Only 100 lines came in, yet fewer than before remain: a cut goes below the cap, so that not
    // every later append has to cut again.
    ASSERT_LT (view.getNumLines(), full);
    EXPECT_EQ (view.getSelectedText(), selected);
    EXPECT_TRUE (view.getText().endsWith (numberedLines (full + 99, 1))) << "the append went to the end";

    // A selection on lines that go collapses to the start.
    view.moveCaretTo ({ 0, 3 }, false);
    view.moveCaretTo ({ 2, 0 }, true);
    // Appends more than the slack, so the cap is passed again and the selected rows at the top are
    // dropped.
    view.append (numberedLines (full + 100, LogTextView::trimSlack / lineLength + 10));
    EXPECT_EQ (view.getCaretPosition(), LogTextView::Position());
    EXPECT_TRUE (view.getSelectedText().isEmpty());
}

TEST (LogTextView, TheUserTypesDeletesAndSelectsWithKeys)
{
    LogTextView view;
    int changes = 0;
    view.onTextChange = [&changes] { ++changes; };
    view.append ("first\nsecond\n");
    EXPECT_EQ (changes, 0) << "appends are the window's, not the user's";

    view.moveCaretTo ({ 0, 5 }, false);
    type (view, " line");
    EXPECT_EQ (view.getText(), "first line\nsecond\n");
    press (view, juce::KeyPress::returnKey);
    type (view, "x");
    EXPECT_EQ (view.getText(), "first line\nx\nsecond\n");
    press (view, juce::KeyPress::backspaceKey);
    press (view, juce::KeyPress::backspaceKey); // joins the lines again
    EXPECT_EQ (view.getText(), "first line\nsecond\n");
    press (view, juce::KeyPress::homeKey, command);
    press (view, juce::KeyPress::deleteKey);
    EXPECT_EQ (view.getText(), "irst line\nsecond\n");
    // Five characters of " line", the return, the "x", two backspaces and one delete make 10.
    // Moving the caret with Home is no change.
    EXPECT_EQ (changes, 10);

    press (view, juce::KeyPress::downKey);
    press (view, juce::KeyPress::endKey, shift);
    EXPECT_EQ (view.getSelectedText(), "second");
    press (view, juce::KeyPress::leftKey); // to the selection's start
    // The caret stood at the start of "second", so one row up with shift selects the whole first
    // line with its break.
    press (view, juce::KeyPress::upKey, shift);
    EXPECT_EQ (view.getSelectedText(), "irst line\n");
    // Typing over a selection replaces it, the break included, so the two lines become one.
    type (view, "-");
    EXPECT_EQ (view.getText(), "-second\n");
    EXPECT_EQ (view.getTotalNumChars(), 8);

    view.append ("third\n"); // the window's lines still go to the end, wherever the caret is
    EXPECT_EQ (view.getText(), "-second\nthird\n");
    EXPECT_EQ (view.getCaretPosition(), (LogTextView::Position { 0, 1 }));

    press (view, 'a', command);
    EXPECT_EQ (view.getSelectedText(), view.getText());
    press (view, juce::KeyPress::backspaceKey);
    EXPECT_EQ (view.getText(), "");
    EXPECT_EQ (view.getTotalNumChars(), 0);
    // The result false lets the key travel on to the parent components.
    EXPECT_FALSE (view.keyPressed (juce::KeyPress (juce::KeyPress::F5Key))) << "keys it has no use for go on";
}

TEST (LogTextView, ClearTextTellsListenersAndStartsAfresh)
{
    LogTextView view;
    int changes = 0;
    view.onTextChange = [&changes] { ++changes; };
    view.append (numberedLines (0, 100));
    view.moveCaretTo ({ 50, 4 }, false);
    view.clearText();
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (view.getText(), "");
    // An empty text still has one line, and the caret needs it to stand on.
    EXPECT_EQ (view.getNumLines(), 1);
    EXPECT_EQ (view.getCaretPosition(), LogTextView::Position());

    view.append ("after\n");
    EXPECT_EQ (view.getText(), "after\n");
}

TEST (LogTextView, TheMouseSetsTheCaretWhereItIsDrawnAndSelects)
{
    LogTextView view;
    view.setSize (400, 200);
    view.append ("12:00:00 : OUT : SYSEX\n12:00:01 : IN : MIDI : CONTROLLER\n");
    auto& text = scrolledText (view);

    // Finds a point by moving the caret there and asking where it is drawn, so the test depends on
    // no font width. It leaves the caret moved.
    const auto drawnAt = [&view] (LogTextView::Position position)
    {
        view.moveCaretTo (position, false);
        return view.getCaretBounds().getCentre();
    };
    const auto beforeColon = drawnAt ({ 1, 14 }), startOfSysex = drawnAt ({ 0, 17 }), onIn = drawnAt ({ 1, 12 });

    // Puts the caret back to the start, so that only the click can bring it to row 1, column 14.
    view.moveCaretTo ({}, false);
    text.mouseDown (mouseAt (text, beforeColon, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (view.getCaretPosition(), (LogTextView::Position { 1, 14 }));
    // Shift keeps the anchor at row 1, column 14 and moves the other end back to the "S" of row 0.
    text.mouseDown (mouseAt (text, startOfSysex, juce::ModifierKeys::leftButtonModifier | shift));
    EXPECT_EQ (view.getSelectedText(), "SYSEX\n12:00:01 : IN ");

    // The drag still starts from that anchor, so the selection turns over and now runs forward
    // from the colon.
    text.mouseDrag (mouseAt (text, { 390, 190 }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (view.getSelectedText(), ": MIDI : CONTROLLER\n") << "below the text is its end";

    text.mouseDoubleClick (mouseAt (text, onIn, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ (view.getSelectedText(), "IN");
}

TEST (LogTextView, TheRightClickMenuWorksOnTheSelection)
{
    ScriptedDialogsScope scope;
    LogTextView view;
    view.setSize (400, 200);
    view.append ("one\ntwo\n");
    auto& text = scrolledText (view);
    const auto rightClick = mouseAt (text, { 4, 4 }, juce::ModifierKeys::rightButtonModifier);

    // The answer has to be set before the press, because the menu is opened and answered within
    // mouseDown.
    scope.dialogs.answer (LogTextView::menuSelectAll);
    text.mouseDown (rightClick);
    // Looks in the menu shown last. Its items keep the state from when it was opened, so Copy
    // reads as disabled even though Select All has been carried out since.
    const auto enabled = [&scope] (int id)
    {
        for (const auto& item : scope.dialogs.lastMenu)
            if (item.id == id)
                return item.enabled;
        ADD_FAILURE() << "no item " << id;
        return false;
    };
    EXPECT_FALSE (enabled (LogTextView::menuCopy)) << "nothing selected yet";
    EXPECT_TRUE (enabled (LogTextView::menuSelectAll));
    EXPECT_EQ (view.getSelectedText(), "one\ntwo\n");

    scope.dialogs.answer (LogTextView::menuDelete);
    text.mouseDown (rightClick); // inside the selection: it stays
    EXPECT_TRUE (enabled (LogTextView::menuCopy));
    EXPECT_EQ (view.getText(), "");
}

TEST (LogTextView, KeysScrollToTheCaretAndDroppedLinesDoNotMoveTheTextInSight)
{
    LogTextView view;
    view.setSize (400, 200);
    auto* viewport = dynamic_cast<juce::Viewport*> (view.getChildComponent (0));
    ASSERT_NE (viewport, nullptr);
    const auto lineLength = numberedLines (0, 1).length();
    const int full = LogTextView::maxChars / lineLength;
    view.append (numberedLines (0, full));

    press (view, juce::KeyPress::endKey, command);
    EXPECT_TRUE (viewport->getViewArea().contains (view.getCaretBounds()));
    view.moveCaretTo ({ full - 500, 1 }, false);
    press (view, juce::KeyPress::leftKey);
    press (view, juce::KeyPress::endKey, shift);
    ASSERT_TRUE (viewport->getViewArea().contains (view.getCaretBounds()));
    const auto lineInSight = view.getSelectedText();
    const auto viewTop = viewport->getViewPositionY();

    view.append (numberedLines (full, 100)); // over the cap: old lines go
    EXPECT_EQ (view.getSelectedText(), lineInSight);
    // The rows dropped above make the content shorter, so the scroll position has to shrink by as
    // much for the same line to stay in sight.
    EXPECT_LT (viewport->getViewPositionY(), viewTop);
    EXPECT_TRUE (viewport->getViewArea().contains (view.getCaretBounds())) << "the same line is still in sight";
}

TEST (LogTextView, AScreenReaderReadsAndSelectsByIndex)
{
    LogTextView view;
    view.setSize (400, 200);
    // Eight characters: "ab" at 0 and 1, breaks at 2 and 3, "cd" at 4 and 5, the accented letter
    // at 6 and the last break at 7. The accented letter takes two bytes but counts once.
    view.append (juce::String::fromUTF8 ("ab\n\ncd\xc3\xa9\n"));
    auto handler = view.createAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    auto* text = handler->getTextInterface();
    ASSERT_NE (text, nullptr);
    EXPECT_EQ (text->getTotalNumCharacters(), 8);

    const std::tuple<int, LogTextView::Position> indices[] = {
        { 0, { 0, 0 } }, { 2, { 0, 2 } }, { 3, { 1, 0 } }, { 4, { 2, 0 } }, { 7, { 2, 3 } }, { 8, { 3, 0 } },
        { 99, { 3, 0 } },
    };
    for (const auto& [index, position] : indices)
    {
        EXPECT_EQ (view.positionOf (index), position) << index;
        // Index 99 is clamped to the end, whose own index is 8, so it has no way back.
        if (index <= 8)
        {
            EXPECT_EQ (view.indexOf (position), index) << index;
        }
    }

    EXPECT_EQ (text->getText ({ 1, 6 }), juce::String::fromUTF8 ("b\n\ncd"));
    text->setSelection ({ 4, 7 });
    EXPECT_EQ (view.getSelectedText(), juce::String::fromUTF8 ("cd\xc3\xa9"));
    EXPECT_EQ (text->getSelection(), juce::Range<int> (4, 7));
    EXPECT_EQ (text->getTextInsertionOffset(), 7);
    // Characters 0 to 7 touch three rows, and the empty one in the middle gets a rectangle too.
    EXPECT_EQ (text->getTextBounds ({ 0, 7 }).getNumRectangles(), 3);

    text->setText ("new");
    EXPECT_EQ (view.getText(), "new");
}
