#include "windows/MagnifiableTextEditor.h"

#include "windows/Nyo_MagnifierContainer.h"

namespace
{
// The command message with which juce::TextEditor tells its listeners that Return was pressed.
constexpr int textEditorReturnKeyCommand = 0x10003002;
} // namespace

MagnifiableTextEditor::MagnifiableTextEditor()
  : editor ({}, 0)
{
    setName ("MAGNIFIABLE_TEXT_EDITOR_COMP");
    addAndMakeVisible (editor);
    editor.addKeyListener (this);
    editor.setMultiLine (false, true);
    editor.setReturnKeyStartsNewLine (false);
    setVisible (true); // starts the caret's timer
}

MagnifiableTextEditor::~MagnifiableTextEditor()
{
    stopTimer();
    if (auto* window = topLevelWindow.getComponent())
        window->removeKeyListener (this);
    editor.removeKeyListener (this);
}

void MagnifiableTextEditor::visibilityChanged()
{
    // The caret blinks, and the window is looked for, while the editor is visible: one kept hidden until it is
    // opened wakes nothing (the inner editor's own caret has a timer too, which runs for as long as the caret is
    // there).
    editor.setCaretVisible (isVisible());
    if (! isVisible())
        stopTimer();
    else if (! isTimerRunning())
        startTimer (caretIntervalMs);
}

void MagnifiableTextEditor::paintOverChildren (juce::Graphics& g)
{
    // The editor's caret rectangle already holds its border, indents and scroll position.
    const auto caret = editor.getCaretRectangle() + editor.getPosition();
    g.setColour (caretOn ? juce::Colours::black : juce::Colours::transparentBlack);
    g.fillRect (caret);
}

void MagnifiableTextEditor::resized()
{
    editor.setBounds (0, 0, getWidth(), getHeight());
}

bool MagnifiableTextEditor::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        static_cast<juce::Component&> (editor).handleCommandMessage (textEditorReturnKeyCommand);
        return false;
    }
    if (origin != &editor)
        return editor.keyPressed (key);
    return false;
}

void MagnifiableTextEditor::timerCallback()
{
    if (topLevelWindow == nullptr)
        if (auto* container = Nyo_MagnifierContainer::findContainerOf (this))
            if (auto* window = container->getTopLevelWindowComponent())
            {
                topLevelWindow = window;
                window->addKeyListener (this);
            }
    caretOn = ! caretOn;
    repaint();
}
