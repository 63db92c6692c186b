/*
 * Keeps a long text as a list of lines and shows it in a viewport, with a caret, a selection,
 * editing, a menu and screen reader access. Text enters through insertAt() and leaves through
 * removeRange() or dropFromStart(), and these keep totalChars and longestLine in step with the
 * lines. Log output arrives by append(), which trims the oldest text; user edits end in
 * changedByUser(), which resizes, scrolls and notifies. There is always at least one line, and
 * much of the code relies on that. Positions are line and column pairs, converted to flat indexes
 * for accessibility.
 */
#include "LogTextView.h"

#include "framework/DialogService.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
/** Calls onLine (text, length) for each piece of text between line breaks, the last piece too (empty after a final
    break); "\r\n" counts as one break. One walk over the text. */
template <typename OnLine>
void forEachLine (const juce::String& text, OnLine&& onLine)
{
    // The length is counted during the walk, since asking a UTF-8 string for its length would walk
    // it again. "ab\r\nc" gives ("ab", 2) and ("c", 1).
    auto p = text.getCharPointer();
    auto start = p;
    int length = 0;
    for (;;)
    {
        const auto here = p;
        const auto c = p.getAndAdvance();
        // The terminator closes the last piece, so onLine is called at least once, even for empty
        // text. insertAt() depends on this when it takes the first piece.
        if (c == 0)
        {
            onLine (juce::String (start, here), length);
            return;
        }
        // A '\r' without a '\n' after it stays in the line as an ordinary character. append()
        // looks for it when the '\n' comes with the next text.
        if (c == '\n' || (c == '\r' && *p == '\n'))
        {
            onLine (juce::String (start, here), length);
            if (c == '\r')
                ++p;
            start = p;
            length = 0;
            continue;
        }
        ++length;
    }
}
} // namespace

//==============================================================================
// The whole text at its full size inside the viewport; it draws only the lines within its clip.
class LogTextView::Content final : public juce::Component
{
public:
    explicit Content (LogTextView& viewToShow)
      : owner (viewToShow)
    {
        // Opaque is a promise to cover every pixel, which paint() keeps by filling the whole clip
        // first.
        setOpaque (true);
        setMouseCursor (juce::MouseCursor::IBeamCursor);
        // The keyboard focus belongs to the owner, which handles the keys; mouseDown() passes it
        // on.
        setMouseClickGrabsKeyboardFocus (false);
    }

    void paint (juce::Graphics& g) override
    {
        const auto clip = g.getClipBounds();
        g.setColour (owner.findColour (juce::TextEditor::backgroundColourId));
        g.fillRect (clip);

        const auto& lines = owner.lines;
        const auto lineHeight = owner.lineHeight;
        const auto charWidth = owner.charWidth;
        const auto first = juce::jlimit (0, (int) lines.size() - 1, (clip.getY() - indent) / lineHeight);
        const auto last = juce::jlimit (0, (int) lines.size() - 1, (clip.getBottom() - indent) / lineHeight);
        // One spare column on the left and two on the right cover characters cut by the clip edge.
        // At 8 pixels a column, a clip from 80 to 160 past the indent draws columns 9 up to, but
        // not including, 22.
        const auto firstColumn = juce::jmax (0, (int) ((float) (clip.getX() - indent) / charWidth) - 1);
        const auto lastColumn = (int) ((float) (clip.getRight() - indent) / charWidth) + 2;
        const auto selectionStart = std::min (owner.caret, owner.anchor);
        const auto selectionEnd = std::max (owner.caret, owner.anchor);
        const auto xOf = [charWidth] (int column) { return (float) indent + (float) column * charWidth; };

        g.setFont (owner.font);
        for (int index = first; index <= last; ++index)
        {
            const auto& line = lines[(size_t) index];
            const auto top = (float) (indent + index * lineHeight);
            // Lines strictly inside the selection are filled over their full length; only its
            // first and last lines start or stop at a column.
            if (owner.hasSelection() && index >= selectionStart.line && index <= selectionEnd.line)
            {
                const auto from = index == selectionStart.line ? selectionStart.column : 0;
                const auto to = index == selectionEnd.line ? selectionEnd.column : line.length + 1; // the break too
                g.setColour (owner.findColour (juce::TextEditor::highlightColourId));
                g.fillRect (
                    juce::Rectangle<float>::leftTopRightBottom (xOf (from), top, xOf (to), top + (float) lineHeight));
            }
            // A line that ends left of the clip has no text to draw, though its selection may
            // still be visible.
            if (line.length > firstColumn)
            {
                g.setColour (owner.findColour (juce::TextEditor::textColourId));
                g.drawSingleLineText (line.text.substring (firstColumn, lastColumn),
                                      juce::roundToInt (xOf (firstColumn)),
                                      juce::roundToInt (top + owner.font.getAscent()));
            }
        }

        // The caret shows only with focus, which is why focusGained() and focusLost() repaint.
        if (owner.hasKeyboardFocus (false))
        {
            g.setColour (owner.findColour (juce::CaretComponent::caretColourId, true));
            g.fillRect (owner.getCaretBounds());
        }
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        // Focus can only be grabbed by a component that is on screen.
        if (owner.isShowing())
            owner.grabKeyboardFocus();
        const auto at = positionAt (e.position);
        if (e.mods.isPopupMenu())
        {
            const auto selectionStart = std::min (owner.caret, owner.anchor);
            const auto selectionEnd = std::max (owner.caret, owner.anchor);
            // A right click inside the selection keeps it, so that the menu acts on it. Anywhere
            // else it moves the caret first.
            if (at < selectionStart || selectionEnd < at || ! owner.hasSelection())
                owner.moveCaretTo (at, false);
            owner.showMenu();
            return;
        }
        // With Shift the anchor stays and the selection stretches to the click.
        owner.moveCaretTo (at, e.mods.isShiftDown());
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (e.mods.isPopupMenu())
            return;
        // The anchor stays where the button went down. Dragging within 16 pixels of the viewport's
        // edge also scrolls, and autoScroll() expects viewport coordinates for that.
        owner.moveCaretTo (positionAt (e.position), true);
        const auto inViewport = owner.viewport.getLocalPoint (this, e.getPosition());
        owner.viewport.autoScroll (inViewport.x, inViewport.y, 16, 16);
    }

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        // The word under the mouse: the run of characters that are, or are not, white space.
        const auto at = positionAt (e.position);
        const auto text = owner.lines[(size_t) at.line].text.toUTF32(); // indexed in steps of one, also for long lines
        const auto length = owner.lines[(size_t) at.line].length;
        const auto isSpaceAt = [&text] (int column) { return juce::CharacterFunctions::isWhitespace (text[column]); };
        const auto kind = isSpaceAt (juce::jmin (at.column, length - 1));
        auto start = juce::jmin (at.column, length), end = start;
        // Grows the run both ways while the kind stays the same. In "foo  bar", column 1 selects 0
        // to 3 and column 4 selects the two spaces, 3 to 5.
        while (start > 0 && isSpaceAt (start - 1) == kind)
            --start;
        while (end < length && isSpaceAt (end) == kind)
            ++end;
        // The first call puts caret and anchor at the start, the second moves the caret alone,
        // which leaves the run selected.
        owner.moveCaretTo ({ at.line, start }, false);
        owner.moveCaretTo ({ at.line, end }, true);
    }

    LogTextView::Position positionAt (juce::Point<float> point) const
    {
        const auto line = (int) std::floor ((point.y - (float) indent) / (float) owner.lineHeight);
        // Rounds to the nearest gap between characters: a click 3.6 columns in puts the caret at
        // column 4. Points outside the text are clamped to it.
        const auto column = juce::roundToInt ((point.x - (float) indent) / owner.charWidth);
        return owner.clamp ({ line, column });
    }

private:
    LogTextView& owner;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Content)
};

//==============================================================================
// What a screen reader reads and sets: the text by index, as getText() holds it.
class LogTextView::TextInterface final : public juce::AccessibilityTextInterface
{
public:
    explicit TextInterface (LogTextView& viewToRead)
      : view (viewToRead)
    {
    }

    bool isDisplayingProtectedText() const override { return false; }
    bool isReadOnly() const override { return false; }
    int getTotalNumCharacters() const override { return view.getTotalNumChars(); }
    int getTextInsertionOffset() const override { return view.indexOf (view.caret); }

    juce::Range<int> getSelection() const override
    {
        // Caret and anchor can be in either order, so they are sorted to give a range that runs
        // forwards.
        return { view.indexOf (std::min (view.caret, view.anchor)), view.indexOf (std::max (view.caret, view.anchor)) };
    }

    void setSelection (juce::Range<int> range) override
    {
        view.moveCaretTo (view.positionOf (range.getStart()), false);
        view.moveCaretTo (view.positionOf (range.getEnd()), true);
    }

    juce::String getText (juce::Range<int> range) const override
    {
        return view.getTextBetween (view.positionOf (range.getStart()), view.positionOf (range.getEnd()));
    }

    void setText (const juce::String& text) override
    {
        // Selecting everything first makes the insertion replace the whole text, and takes the
        // same path as a user's edit, with onTextChange called.
        setSelection ({ 0, view.getTotalNumChars() });
        view.insertTextAtCaret (text);
    }

    juce::RectangleList<int> getTextBounds (juce::Range<int> range) const override
    {
        const auto start = view.positionOf (range.getStart()), end = view.positionOf (range.getEnd());
        juce::RectangleList<int> bounds;
        // One rectangle per line, spanning the caret positions at both ends of the part in the
        // range, converted to screen coordinates.
        for (auto line = start.line; line <= end.line; ++line)
        {
            const auto from = line == start.line ? start.column : 0;
            const auto to = line == end.line ? end.column : view.lines[(size_t) line].length;
            const auto left = view.getCaretBoundsAt ({ line, from }), right = view.getCaretBoundsAt ({ line, to });
            bounds.add (view.content->localAreaToGlobal (left.getUnion (right)));
        }
        return bounds;
    }

    int getOffsetAtPoint (juce::Point<int> point) const override
    {
        // A null source component means that the point is in screen coordinates.
        return view.indexOf (view.content->positionAt (view.content->getLocalPoint (nullptr, point).toFloat()));
    }

private:
    LogTextView& view;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextInterface)
};

//==============================================================================
LogTextView::LogTextView()
  : font (juce::Font::getDefaultMonospacedFontName(), 14.0f, juce::Font::plain),
    content (std::make_unique<Content> (*this))
{
    setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    setWantsKeyboardFocus (true);
    // Columns are placed by multiplying with this width, so it stays a fraction; a rounded one
    // would drift away from the drawn text on long lines.
    charWidth = font.getStringWidthFloat ("MMMMMMMMMM") / 10.0f;
    // At least 1, because paint(), positionAt() and keyPressed() divide by it.
    lineHeight = juce::jmax (1, (int) std::ceil (font.getHeight()));

    // False keeps the viewport from deleting the content, which the unique_ptr owns.
    viewport.setViewedComponent (content.get(), false);
    viewport.setMouseClickGrabsKeyboardFocus (false);
    viewport.setWantsKeyboardFocus (false);
    addAndMakeVisible (viewport);
    updateContentSize();
}

LogTextView::~LogTextView() = default;

void LogTextView::append (const juce::String& text)
{
    if (text.isEmpty())
        return;
    // A "\r\n" split between two appends is one line break, as it is within one.
    if (auto& last = lines.back(); text[0] == '\n' && last.text.getLastCharacter() == '\r')
    {
        // Takes the '\r' back out of the line and both counts, and the '\n' in the new text then
        // makes the break. "ab\r" followed by "\ncd" becomes the lines "ab" and "cd".
        last.text = last.text.dropLastCharacters (1);
        --last.length;
        --totalChars;
    }
    // The caret and the selection are not moved by new log text, nor does the view scroll to it.
    // onTextChange is not called either.
    insertAt (getEndPosition(), text);
    // Trimming comes before the size update, as it changes both the number of lines and the
    // longest length.
    dropFromStart();
    updateContentSize();
    content->repaint();
    tellAccessibility (juce::AccessibilityEvent::textChanged);
}

void LogTextView::clearText()
{
    // One empty line, not none: lines.back() and clamp() need a line to work with.
    lines.assign (1, Line());
    totalChars = 0;
    longestLine = 0;
    caret = anchor = {};
    viewport.setViewPosition (0, 0);
    updateContentSize();
    content->repaint();
    tellAccessibility (juce::AccessibilityEvent::textChanged);
    if (onTextChange != nullptr)
        onTextChange();
}

juce::String LogTextView::getText() const
{
    juce::MemoryOutputStream text;
    // Room for one byte per character. Text beyond ASCII takes more, and the stream then grows.
    text.preallocate ((size_t) totalChars + 1);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // Breaks come out as a single '\n', also where the text came in with "\r\n".
        if (i > 0)
            text << '\n';
        text << lines[i].text;
    }
    return text.toString();
}

LogTextView::Position LogTextView::getEndPosition() const noexcept
{
    return { (int) lines.size() - 1, lines.back().length };
}

juce::String LogTextView::getSelectedText() const
{
    return getTextBetween (std::min (caret, anchor), std::max (caret, anchor));
}

juce::String LogTextView::getTextBetween (Position start, Position end) const
{
    start = clamp (start);
    end = clamp (end);
    // Covers an empty range and a reversed one; callers with an unordered pair must sort it first.
    if (end <= start)
        return {};
    if (start.line == end.line)
        return lines[(size_t) start.line].text.substring (start.column, end.column);

    juce::MemoryOutputStream text;
    text << lines[(size_t) start.line].text.substring (start.column);
    for (auto index = start.line + 1; index < end.line; ++index)
        text << '\n' << lines[(size_t) index].text;
    text << '\n' << lines[(size_t) end.line].text.substring (0, end.column);
    return text.toString();
}

int LogTextView::indexOf (Position position) const noexcept
{
    position = clamp (position);
    auto index = position.column;
    for (auto line = 0; line < position.line; ++line)
        index += lines[(size_t) line].length + 1;
    return index;
}

LogTextView::Position LogTextView::positionOf (int index) const noexcept
{
    index = juce::jlimit (0, totalChars, index);
    for (auto line = 0; line + 1 < getNumLines(); ++line)
    {
        if (index <= lines[(size_t) line].length)
            return { line, index };
        index -= lines[(size_t) line].length + 1;
    }
    return clamp ({ getNumLines() - 1, index });
}

void LogTextView::moveCaretTo (Position position, bool selecting)
{
    // Clamping here lets callers pass targets outside the text, as the page keys do.
    caret = clamp (position);
    if (! selecting)
        anchor = caret;
    content->repaint();
    tellAccessibility (juce::AccessibilityEvent::textSelectionChanged);
}

void LogTextView::insertTextAtCaret (const juce::String& text)
{
    // Deleting first leaves the caret at the start of the old selection, where the new text
    // belongs. The length limit is not applied here; only append() trims.
    deleteSelection();
    caret = anchor = insertAt (caret, text);
    changedByUser();
}

// Splits the line at the insertion point, joins the first new piece to its head and the last one
// to its tail. Inserting "x\ny" at column 2 of "abcd" gives "abx" and "ycd", adds 3 to totalChars
// and returns column 1 of the second line. Callers take care of the caret, the content size and
// the repaint.
LogTextView::Position LogTextView::insertAt (Position at, const juce::String& text)
{
    at = clamp (at);
    auto& line = lines[(size_t) at.line];
    // At the end of a line, the usual case for a log, there is no tail to cut off and the text can
    // be extended in place.
    const auto atEnd = at.column == line.length;
    const auto tail = atEnd ? juce::String() : line.text.substring (at.column);
    const auto tailLength = line.length - at.column;

    std::vector<Line> added; // the lines after the first piece, which joins the line at the insertion point
    forEachLine (text,
                 [&] (juce::String piece, int length)
                 {
                     totalChars += length;
                     added.push_back ({ std::move (piece), length });
                 });
    // n pieces have n - 1 breaks between them, and each break counts as one character.
    totalChars += (int) added.size() - 1; // the breaks

    if (atEnd)
        line.text += added.front().text;
    else
        line.text = line.text.substring (0, at.column) + added.front().text;
    line.length = at.column + added.front().length;
    longestLine = juce::jmax (longestLine, line.length);

    if (added.size() == 1)
    {
        if (! atEnd)
        {
            line.text += tail;
            line.length += tailLength;
            longestLine = juce::jmax (longestLine, line.length);
        }
        return { at.line, at.column + added.front().length };
    }

    // Taken before the tail is joined, so that it points behind the inserted text and not behind
    // the tail.
    const Position end { at.line + (int) added.size() - 1, added.back().length };
    added.back().text += tail;
    added.back().length += tailLength;
    // Starts at the second piece, as the first has already become part of the existing line.
    for (auto it = added.begin() + 1; it != added.end(); ++it)
        longestLine = juce::jmax (longestLine, it->length);
    // The reference line must not be used after this, as inserting into the container can
    // invalidate it.
    lines.insert (lines.begin() + at.line + 1, std::make_move_iterator (added.begin() + 1),
                  std::make_move_iterator (added.end()));
    return end;
}

void LogTextView::removeRange (Position start, Position end)
{
    start = clamp (start);
    end = clamp (end);
    if (end <= start)
        return;

    auto& first = lines[(size_t) start.line];
    const auto& last = lines[(size_t) end.line];
    auto removed = end.column - start.column;
    for (auto index = start.line; index < end.line; ++index)
        removed += lines[(size_t) index].length + 1;

    // Joins what is left of both lines before the erase below removes the last one. For a range
    // within one line, first and last are the same line and nothing is erased.
    first.text = first.text.substring (0, start.column) + last.text.substring (end.column);
    first.length = start.column + last.length - end.column;
    lines.erase (lines.begin() + start.line + 1, lines.begin() + end.line + 1);
    totalChars -= removed;
    // The longest line may have been shortened or removed, which only a walk over all lines can
    // tell.
    recomputeLongestLine();
}

void LogTextView::dropFromStart()
{
    if (totalChars <= maxChars)
        return;

    // Trims further than the limit requires, so that a full log is not trimmed again on every
    // append but only after about trimSlack more characters.
    constexpr int target = maxChars - trimSlack;
    int dropped = 0;
    // Whole lines go first, each with its break, but the last remaining line is kept.
    while (totalChars > target && lines.size() > 1)
    {
        totalChars -= lines.front().length + 1;
        lines.pop_front();
        ++dropped;
    }

    // One line longer than the view keeps: only its end stays.
    int cut = 0;
    if (auto& first = lines.front(); totalChars > target)
    {
        // The excess is cut from the front of the line. For a target of 100, a line of 130 loses
        // its first 30 characters, and a caret at column 50 moves to 20.
        cut = totalChars - target;
        first.text = first.text.substring (cut);
        first.length -= cut;
        totalChars -= cut;
    }

    for (auto* position : { &caret, &anchor })
    {
        // Caret and anchor follow their text upwards. If their line was dropped, they go to the
        // start of the text; the cut only matters on the line that is now first.
        position->line -= dropped;
        if (position->line < 0)
            *position = {};
        else if (position->line == 0)
            position->column = juce::jmax (0, position->column - cut);
    }

    // The lines in sight stay in sight while there are any.
    const auto view = viewport.getViewPosition();
    viewport.setViewPosition (view.x, juce::jmax (0, view.y - dropped * lineHeight));
    recomputeLongestLine();
}

void LogTextView::recomputeLongestLine() noexcept
{
    longestLine = 0;
    for (const auto& line : lines)
        longestLine = juce::jmax (longestLine, line.length);
}

LogTextView::Position LogTextView::clamp (Position position) const noexcept
{
    // The line is limited first, because the valid columns depend on it. A column equal to the
    // length is allowed and means the end of the line.
    position.line = juce::jlimit (0, (int) lines.size() - 1, position.line);
    position.column = juce::jlimit (0, lines[(size_t) position.line].length, position.column);
    return position;
}

LogTextView::Position LogTextView::stepLeft (Position position) const noexcept
{
    // A line break is one step: from column 0 the caret goes to the end of the line above, and at
    // the start of the text it stays.
    if (position.column > 0)
        return { position.line, position.column - 1 };
    if (position.line > 0)
        return { position.line - 1, lines[(size_t) position.line - 1].length };
    return position;
}

LogTextView::Position LogTextView::stepRight (Position position) const noexcept
{
    // Mirrors stepLeft(): from the end of a line to the start of the next, and no further than the
    // end of the text.
    if (position.column < lines[(size_t) position.line].length)
        return { position.line, position.column + 1 };
    if (position.line + 1 < (int) lines.size())
        return { position.line + 1, 0 };
    return position;
}

void LogTextView::deleteSelection()
{
    if (! hasSelection())
        return;
    // A copy, since it is needed as the new caret position after the text is gone. Size, repaint
    // and notification are left to the caller.
    const auto start = std::min (caret, anchor);
    removeRange (start, std::max (caret, anchor));
    caret = anchor = start;
}

void LogTextView::copy() const
{
    if (hasSelection())
        juce::SystemClipboard::copyTextToClipboard (getSelectedText());
}

void LogTextView::paste()
{
    // An empty clipboard changes nothing, so the selection is not deleted either.
    if (const auto text = juce::SystemClipboard::getTextFromClipboard(); text.isNotEmpty())
        insertTextAtCaret (text);
}

void LogTextView::changedByUser()
{
    // The size comes first: the viewport cannot scroll beyond its content, so a caret on a new
    // last line would otherwise stay out of reach.
    updateContentSize();
    scrollToCaret();
    content->repaint();
    tellAccessibility (juce::AccessibilityEvent::textChanged);
    if (onTextChange != nullptr)
        onTextChange();
}

void LogTextView::tellAccessibility (juce::AccessibilityEvent event)
{
    // There may be no handler, for example while the view is not in a window.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (event);
}

void LogTextView::showMenu()
{
    juce::PopupMenu menu;
    menu.addItem (menuCut, "Cut", hasSelection());
    menu.addItem (menuCopy, "Copy", hasSelection());
    menu.addItem (menuPaste, "Paste");
    menu.addItem (menuDelete, "Delete", hasSelection());
    menu.addSeparator();
    menu.addItem (menuSelectAll, "Select All", totalChars > 0);

    switch (DialogService::get().showPopupMenu (menu, juce::PopupMenu::Options().withTargetComponent (this)))
    {
        case menuCut:
            // Copying must precede the deletion, because copy() reads the selection.
            copy();
            deleteSelection();
            changedByUser();
            break;
        case menuCopy:
            copy();
            break;
        case menuPaste:
            paste();
            break;
        case menuDelete:
            deleteSelection();
            changedByUser();
            break;
        case menuSelectAll:
            moveCaretTo ({}, false);
            moveCaretTo (getEndPosition(), true);
            break;
        default:
            break;
    }
}

bool LogTextView::keyPressed (const juce::KeyPress& key)
{
    using juce::KeyPress;
    const auto mods = key.getModifiers();
    const auto selecting = mods.isShiftDown();
    const auto command = mods.isCommandDown();
    const auto moveTo = [this, selecting] (Position position)
    {
        moveCaretTo (position, selecting);
        scrollToCaret();
        return true;
    };
    // Without Shift, Left and Right collapse a selection to its start or end instead of stepping
    // from the caret.
    const auto selectionStart = std::min (caret, anchor), selectionEnd = std::max (caret, anchor);
    // A page keeps one line of the old view: 340 pixels at 17 per line make 20 lines, so the caret
    // moves 19. Page targets may lie outside the text, as moveCaretTo() limits them.
    const auto pageLines = juce::jmax (1, viewport.getViewHeight() / lineHeight - 1);

    // Key codes of the framework are not constants, so no switch.
    const std::pair<int, Position> moves[] = {
        { KeyPress::leftKey, hasSelection() && ! selecting ? selectionStart : stepLeft (caret) },
        { KeyPress::rightKey, hasSelection() && ! selecting ? selectionEnd : stepRight (caret) },
        { KeyPress::upKey, caret.line > 0 ? Position { caret.line - 1, caret.column } : Position() },
        { KeyPress::downKey,
          caret.line + 1 < getNumLines() ? Position { caret.line + 1, caret.column } : getEndPosition() },
        { KeyPress::pageUpKey, { caret.line - pageLines, caret.column } },
        { KeyPress::pageDownKey, { caret.line + pageLines, caret.column } },
        { KeyPress::homeKey, command ? Position() : Position { caret.line, 0 } },
        { KeyPress::endKey, command ? getEndPosition() : Position { caret.line, lines[(size_t) caret.line].length } },
    };
    // Only the key code is compared, so these keys work with any modifier; Shift and Command have
    // already shaped the targets.
    for (const auto& [code, target] : moves)
        if (key.getKeyCode() == code)
            return moveTo (target);

    // A KeyPress comparison includes the modifiers, and the text character 0 matches any
    // character.
    const auto cmd = juce::ModifierKeys::commandModifier, shift = juce::ModifierKeys::shiftModifier;
    if (key == KeyPress ('a', cmd, 0))
    {
        moveCaretTo ({}, false);
        moveCaretTo (getEndPosition(), true);
        return true;
    }
    if (key == KeyPress ('c', cmd, 0) || key == KeyPress (KeyPress::insertKey, cmd, 0))
    {
        copy();
        return true;
    }
    // Shift+Delete must be caught here, since the test for Delete further down ignores modifiers
    // and would remove the text without copying it.
    if (key == KeyPress ('x', cmd, 0) || key == KeyPress (KeyPress::deleteKey, shift, 0))
    {
        copy();
        deleteSelection();
        changedByUser();
        return true;
    }
    if (key == KeyPress ('v', cmd, 0) || key == KeyPress (KeyPress::insertKey, shift, 0))
    {
        paste();
        return true;
    }
    if (key.isKeyCode (KeyPress::backspaceKey) || key.isKeyCode (KeyPress::deleteKey))
    {
        // Without a selection, one step is selected first, so both cases share deleteSelection().
        // At the edge of the text the step goes nowhere and nothing is removed.
        if (! hasSelection())
            anchor = key.isKeyCode (KeyPress::backspaceKey) ? stepLeft (caret) : stepRight (caret);
        deleteSelection();
        changedByUser();
        return true;
    }
    if (key.isKeyCode (KeyPress::returnKey))
    {
        insertTextAtCaret ("\n");
        return true;
    }
    // Control characters are not inserted, and Command combinations not handled above fall through
    // to the return of false, which offers the key to the parent.
    if (const auto character = key.getTextCharacter(); character >= ' ' && ! command)
    {
        insertTextAtCaret (juce::String::charToString (character));
        return true;
    }
    return false;
}

void LogTextView::resized()
{
    viewport.setBounds (getLocalBounds());
    // The content's minimum size follows the viewport, so it has to be worked out again.
    updateContentSize();
}

void LogTextView::focusGained (FocusChangeType)
{
    content->repaint();
}

void LogTextView::focusLost (FocusChangeType)
{
    content->repaint();
}

void LogTextView::updateContentSize()
{
    const auto width = 2 * indent + (int) std::ceil ((float) longestLine * charWidth) + 2;
    const auto height = 2 * indent + getNumLines() * lineHeight;
    // At least as large as the visible area, so that the background is filled and clicks below a
    // short text still reach the content.
    content->setSize (juce::jmax (width, viewport.getMaximumVisibleWidth()),
                      juce::jmax (height, viewport.getMaximumVisibleHeight()));
}

void LogTextView::scrollToCaret()
{
    // The margin around the caret keeps it off the edge and brings the indent back into view at
    // column 0.
    const auto bounds = getCaretBounds().expanded (indent);
    const auto view = viewport.getViewArea();
    auto x = view.getX(), y = view.getY();
    if (bounds.getX() < x)
        x = bounds.getX();
    else if (bounds.getRight() > view.getRight())
        x = bounds.getRight() - view.getWidth();
    // Scrolls only as far as needed: with a view from 100 to 400 and bounds ending at 500, y
    // becomes 500 - 300 = 200. Bounds already in view leave it unchanged.
    if (bounds.getY() < y)
        y = bounds.getY();
    else if (bounds.getBottom() > view.getBottom())
        y = bounds.getBottom() - view.getHeight();
    viewport.setViewPosition (juce::jmax (0, x), juce::jmax (0, y));
}

juce::Rectangle<int> LogTextView::getCaretBounds() const
{
    return getCaretBoundsAt (caret);
}

juce::Rectangle<int> LogTextView::getCaretBoundsAt (Position position) const
{
    // Two pixels wide, centred on the gap before the column, in the content's coordinates. The
    // position is not clamped here.
    const auto x = indent + juce::roundToInt ((float) position.column * charWidth);
    return { x - 1, indent + position.line * lineHeight, 2, lineHeight };
}

std::unique_ptr<juce::AccessibilityHandler> LogTextView::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::editableText,
                                                         juce::AccessibilityActions(),
                                                         juce::AccessibilityHandler::Interfaces (
                                                             std::make_unique<TextInterface> (*this)));
}
