#pragma once

// The content of the "Add Custom Effect..." dialog: the name under which an effect block's settings are saved as a
// custom effect, at most 20 characters of a fixed set, with SAVE and CANCEL. Shown through DialogService's modal
// component dialog; either button writes the edited name back to the caller's string and ends the enclosing dialog
// window's modal state. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class PasteEffectDialog final : public juce::Component,
                                private juce::Button::Listener,
                                private juce::TextEditor::Listener
{
public:
    /** name is prefilled and receives the edited text when a button ends the dialog. */
    explicit PasteEffectDialog (juce::String& name);
    ~PasteEffectDialog() override;

    /** Writes the edited text into the caller's string, ends the enclosing dialog window's modal state (when there is
        one) and returns the result: 0 for CANCEL; for SAVE 1, plus 2 with "Enable Effect" on and 4 with "Save Effect"
        on. */
    int finish (bool save);

    juce::TextEditor& getNameEditor() noexcept { return nameEditor; }

    void resized() override;

    static constexpr int maxNameLength = 20;
    /** The characters a name may hold. */
    static juce::String getAllowedCharacters();

private:
    void buttonClicked (juce::Button* button) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;

    juce::String name;
    juce::String& resultName;
    juce::Label messageLabel;
    juce::Label nameLabel { "EffectName", "Effect Name : " };
    juce::TextButton saveButton { "SAVE" }, cancelButton { "CANCEL" };
    juce::TextEditor nameEditor;
    juce::ToggleButton enableToggle { "Enable Effect" }, saveToggle { "Save Effect" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PasteEffectDialog)
};
