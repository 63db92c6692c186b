#pragma once

// The text view of a log window: an editable multi-line text (monospaced, white, no word wrap) to which the window
// appends the log as it grows. It keeps the last megabyte: once the text grows beyond that, whole lines are dropped
// from its start. The text is held as a list of lines and only the lines in sight are drawn, so appending costs about
// what is appended and dropping about what is dropped, however long the text already is. The user may select, copy,
// cut, paste and type (keys, mouse and a right-click menu); nothing keeps an undo history. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <deque>
#include <functional>

class LogTextView final : public juce::Component
{
public:
    LogTextView();
    ~LogTextView() override;

    /** A place in the text: a line (from 0) and a character within it (from 0 up to the line's length). */
    struct Position
    {
        int line = 0, column = 0;
        bool operator== (const Position&) const = default;
        auto operator<=> (const Position&) const = default;
    };

    /** Appends text at the end, then drops the oldest lines so that at most maxChars remain. The caret and the
        selection stay on the text they were on, and so does the scrolled view. */
    void append (const juce::String& text);

    /** Empties the view, telling onTextChange. */
    void clearText();

    /** The whole text, lines joined by "\n". */
    juce::String getText() const;
    /** Characters of the text, line breaks included. */
    int getTotalNumChars() const noexcept { return totalChars; }
    int getNumLines() const noexcept { return (int) lines.size(); }

    /** Moves the caret (clamped into the text); with selecting, the selection runs from its anchor to there. */
    void moveCaretTo (Position position, bool selecting);
    Position getCaretPosition() const noexcept { return caret; }
    Position getEndPosition() const noexcept;
    juce::String getSelectedText() const;
    /** The text from start to end (clamped into the text). */
    juce::String getTextBetween (Position start, Position end) const;
    /** Between a Position and its index in getText(); both clamp. Walks the lines before it. */
    int indexOf (Position position) const noexcept;
    Position positionOf (int index) const noexcept;
    /** Where the caret is drawn, in the coordinates of the scrolled text (the viewport's viewed component). */
    juce::Rectangle<int> getCaretBounds() const;
    juce::Rectangle<int> getCaretBoundsAt (Position position) const;

    /** Replaces the selection with text, as typing or pasting does; the caret ends after it. Tells onTextChange. */
    void insertTextAtCaret (const juce::String& text);

    /** Called after every change of the text but appends: typing, cutting, pasting, clearing. */
    std::function<void()> onTextChange;

    static constexpr int maxChars = 1 << 20;
    /** Dropping stops this far below the cap, so that a view at the cap is not cut at every append. */
    static constexpr int trimSlack = 1 << 16;

    /** The right-click menu's items. */
    enum MenuItem
    {
        menuCut = 1,
        menuCopy,
        menuPaste,
        menuDelete,
        menuSelectAll
    };

    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    class Content;
    class TextInterface;

    struct Line
    {
        juce::String text;
        int length = 0; // characters, counted once: a String counts its UTF-8 text on every length()
    };

    Position insertAt (Position at, const juce::String& text);
    void removeRange (Position start, Position end);
    void dropFromStart();
    void recomputeLongestLine() noexcept;
    Position clamp (Position) const noexcept;
    Position stepLeft (Position) const noexcept;
    Position stepRight (Position) const noexcept;
    bool hasSelection() const noexcept { return caret != anchor; }
    void deleteSelection();
    void copy() const;
    void paste();
    void changedByUser();
    void tellAccessibility (juce::AccessibilityEvent event);
    void showMenu();
    void updateContentSize();
    void scrollToCaret();

    std::deque<Line> lines { Line() }; // never empty: a text ending in "\n" has an empty last line
    int totalChars = 0;
    int longestLine = 0;
    Position caret, anchor;

    juce::Font font;
    float charWidth = 8.0f;
    int lineHeight = 14;
    static constexpr int indent = 4;

    std::unique_ptr<Content> content;
    juce::Viewport viewport;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogTextView)
};
