#pragma once

// A one-line text editor that works inside the zoom magnifier: it draws a blinking caret of its own and takes the
// keys of the real main window, found through the nearest Nyo_MagnifierContainer. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

/** Wraps a one-line juce::TextEditor for use inside the magnifier. */
class MagnifiableTextEditor : public juce::Component, public juce::KeyListener, private juce::Timer
{
public:
    MagnifiableTextEditor();
    ~MagnifiableTextEditor() override;

    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    /** The window whose keys this editor takes, once found; null before. */
    juce::Component* getKeyWindow() const noexcept { return topLevelWindow.getComponent(); }
    bool isCaretShown() const noexcept { return caretOn; }
    /** Whether the caret's timer runs: while the editor is visible. */
    bool isBlinking() const noexcept { return isTimerRunning(); }

    /** Blink period half: the caret shows and hides for this long each. */
    static constexpr int caretIntervalMs = 380;

    juce::TextEditor editor;

private:
    void timerCallback() override;

    bool caretOn = false;
    juce::Component::SafePointer<juce::Component> topLevelWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MagnifiableTextEditor)
};
