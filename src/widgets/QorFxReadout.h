#pragma once

// The skinned value box of knobs, sliders and the control strip: a background image with a text that the user can
// click to type a new value. Committing with Return broadcasts a change; Escape, a click elsewhere in the editor or a
// mouse-down on the owning widget closes the editor without committing. The entry field exists only while it is open:
// every framework text field keeps the desktop's mouse poll running for as long as it exists, and an editor shows
// hundreds of readouts. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class QorFxReadout : public juce::Component,
                     public juce::ChangeBroadcaster,
                     public juce::KeyListener,
                     private juce::Timer
{
public:
    /** name: the background image's entry name (also the component's name); typeface: a ".stf" entry; colour ARGB;
        justification: the framework's flags. The text area is the image less a 6-pixel left margin for
        justifications below 36 (centred), the whole image otherwise; the readout takes the image's size. */
    QorFxReadout (const juce::String& name, const juce::String& typeface, float height, juce::uint32 colour,
                  bool scaleBackground, int justification);
    QorFxReadout (const juce::String& name, const juce::String& typeface, float height, juce::uint32 colour,
                  bool scaleBackground, int justification, juce::Rectangle<int> textArea);
    ~QorFxReadout() override;

    /** Shows a new text; while the editor is open (and editing allowed) the editor shows it too. */
    void setValue (const juce::String& newText);
    const juce::String& getText() const noexcept { return text; }

    /** Allows or forbids editing; an open editor closes on the next caret tick once forbidden. */
    void setEditable (bool shouldBeEditable);
    bool isEditable() const noexcept { return editable; }

    bool isBeingEdited() const { return editor != nullptr && editor->isVisible(); }

    /** Opens the entry field with the text selected, as a click on an editable readout does. */
    void openEditor();
    /** Closes the editor without committing; the entry field goes. */
    void hide();

    juce::Rectangle<int> getTextArea() const noexcept { return textArea; }
    /** The entry field while it is open, else null. */
    juce::TextEditor* getEditor() noexcept { return editor.get(); }
    bool isCaretShown() const noexcept { return caretShown; }

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originator) override;

    static constexpr int caretPeriodMs = 380;
    static constexpr int plainWidth = 64, plainMinimumHeight = 18; // a readout whose picture is missing

private:
    void timerCallback() override;
    bool isOnEditor (const juce::Component* component) const;

    juce::String text;
    juce::Font font;
    juce::Colour colour;
    juce::Image background;
    std::unique_ptr<juce::TextEditor> editor;                // while open
    juce::Component::SafePointer<juce::Component> mouseHost; // the editor above, told of every click while editing
    bool mouseListenerRegistered = false;
    bool editable = true, scaleBackground = false, caretShown = false;
    int justification = 0;
    juce::Rectangle<int> textArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxReadout)
};
