/*
 * Checks a one-line text editor made to work inside a magnified view: it draws its own blinking
 * caret and takes keys from the window that holds the magnifier. The caret flips and the search
 * for that window run on a timer, so the tests pump the message loop until the caret has changed
 * instead of sleeping for a fixed time. Keys are passed straight to the editor's handler together
 * with the component they came from, which decides whether a letter is inserted or left to the
 * inner editor. The GUI library is started first in each test and so outlives the components.
 */
#include "windows/MagnifiableTextEditor.h"

#include "support/MessageLoop.h"
#include "windows/WindowedMagnifierComponentPeer.h"

#include <gtest/gtest.h>

namespace
{
struct ReturnCounter : juce::TextEditor::Listener
{
    void textEditorReturnKeyPressed (juce::TextEditor&) override { ++returns; }
    int returns = 0;
};

struct TestWindow : juce::TopLevelWindow
{
    TestWindow()
      : juce::TopLevelWindow ("text editor test", false)
    {
    }
};

/** Waits for two caret flips, so at least one full timer tick after the first has run. */
void waitForTwoTicks (const MagnifiableTextEditor& editor)
{
    // The caret may be in either state on entry, so the wait is for a change and then for the
    // change back. A failed ASSERT leaves just this helper; the calling test carries on with its
    // checks.
    const auto start = editor.isCaretShown();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return editor.isCaretShown() != start; }));
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return editor.isCaretShown() == start; }));
}
} // namespace

TEST (MagnifierTextEditor, OutsideAnyMagnifierItFindsNoWindowButStillBlinks)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component parent;
    MagnifiableTextEditor editor;
    parent.addAndMakeVisible (editor);
    waitForTwoTicks (editor);
    EXPECT_EQ (editor.getKeyWindow(), nullptr);
}

TEST (MagnifierTextEditor, InsideTheMagnifierItTakesTheWindowsKeys)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TestWindow window;
    auto content = std::make_unique<juce::Component>();
    auto editorOwner = std::make_unique<MagnifiableTextEditor>();
    // The unique pointer stays the owner, since adding a child component does not transfer
    // ownership.
    auto* editor = editorOwner.get();
    content->addAndMakeVisible (editor);
    editor->setBounds (10, 10, 200, 24);
    {
        // The view has a block of its own so that it is destroyed before the editor, the content
        // and the window it was given.
        WindowedMagnifierComponentPeer view (content.get(), &window, false);
        view.setDefaultSize (400, 300);
        view.setSize (800, 600);
        waitForTwoTicks (*editor);
        EXPECT_EQ (editor->getKeyWindow(), &window);

        ReturnCounter counter;
        editor->editor.addListener (&counter);
        struct Case
        {
            const char* name;
            juce::KeyPress key;
            juce::Component* origin;
            bool used;
            const char* textAfter;
            int returnsAfter;
        };
        // The rows build on each other: the letter typed in the first stays in the text, and the
        // two Return presses bring the count to 1 and then 2. Reordering them changes the expected
        // values.
        const Case cases[] = {
            { "a letter typed in the window goes into the editor", juce::KeyPress ('a', {}, 'a'), &window, true, "a",
              0 },
            { "a key from the editor itself is left to it", juce::KeyPress ('b', {}, 'b'), &editor->editor, false, "a",
              0 },
            { "Return notifies at once and stays unused", juce::KeyPress (juce::KeyPress::returnKey), &window, false,
              "a", 1 },
            { "Return from the editor notifies too", juce::KeyPress (juce::KeyPress::returnKey), &editor->editor, false,
              "a", 2 },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            EXPECT_EQ (editor->keyPressed (c.key, c.origin), c.used);
            EXPECT_EQ (editor->editor.getText(), c.textAfter);
            EXPECT_EQ (counter.returns, c.returnsAfter);
        }
        // The counter dies with this block while the editor lives on, so the editor must not keep
        // a pointer to it.
        editor->editor.removeListener (&counter);
    }
}

TEST (MagnifierTextEditor, TheInnerEditorFillsItAndIsOneLine)
{
    juce::ScopedJuceInitialiser_GUI gui;
    MagnifiableTextEditor editor;
    editor.setBounds (0, 0, 120, 20);
    EXPECT_EQ (editor.editor.getBounds(), juce::Rectangle<int> (0, 0, 120, 20));
    EXPECT_FALSE (editor.editor.isMultiLine());
    EXPECT_FALSE (editor.editor.getReturnKeyStartsNewLine());
    EXPECT_EQ (editor.getName(), "MAGNIFIABLE_TEXT_EDITOR_COMP");
}

TEST (MagnifierTextEditor, DrawsItsOwnBlinkingCaretAtTheEditorsCaret)
{
    juce::ScopedJuceInitialiser_GUI gui;
    MagnifiableTextEditor editor;
    editor.setBounds (0, 0, 160, 24);
    editor.editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    editor.editor.setText ("abc", false);
    editor.editor.setCaretPosition (3);
    // The caret stands behind "abc", where the white background shows while it is off. Its
    // rectangle is in the inner editor's coordinates, which match the outer ones because the inner
    // editor fills its parent from (0, 0).
    const auto caret = editor.editor.getCaretRectangle();
    const auto pixelAtCaret = [&]
    {
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        return image.getPixelAt (caret.getX(), caret.getCentreY());
    };
    for (const bool shown : { true, false })
    {
        // The picture is painted before the message loop runs again, so the timer cannot flip the
        // caret in between.
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return editor.isCaretShown() == shown; }));
        EXPECT_EQ (pixelAtCaret().getARGB(), shown ? juce::Colours::black.getARGB() : juce::Colours::white.getARGB())
            << shown;
    }
}

TEST (MagnifierTextEditor, BlinksOnlyWhileVisible)
{
    // A hidden editor (the strip keeps its preset name and number editors hidden until opened) wakes nothing.
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component parent;
    MagnifiableTextEditor editor;
    parent.addChildComponent (editor);
    EXPECT_TRUE (editor.isBlinking());
    editor.setVisible (false);
    EXPECT_FALSE (editor.isBlinking());
    EXPECT_FALSE (editor.editor.isCaretVisible()) << "the inner editor's caret has a timer of its own";
    editor.setVisible (true);
    EXPECT_TRUE (editor.isBlinking());
    EXPECT_TRUE (editor.editor.isCaretVisible());
    // The flags could be set with nothing running; two flips prove that the timer works again.
    waitForTwoTicks (editor);
}
