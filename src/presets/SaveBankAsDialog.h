#pragma once

// The content of the bank choice dialog: a prompt, the unit's banks A, B and C in an editable box, SAVE and CANCEL.
// Shown through DialogService's modal component dialog; a button ends the enclosing dialog window's modal state with
// the choice. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class SaveBankAsDialog final : public juce::Component,
                               private juce::ComboBox::Listener,
                               private juce::Button::Listener,
                               private juce::TextEditor::Listener
{
public:
    /** prompt is the text of the label above the bank box. */
    explicit SaveBankAsDialog (const juce::String& prompt);
    ~SaveBankAsDialog() override;

    /** Ends the enclosing dialog window's modal state (when there is one) and returns the result: for SAVE the chosen
        bank's index plus 1 (1 A, 2 B, 3 C; 0 when the box holds a typed text that is no bank), 0 for CANCEL. */
    int finish (bool save);

    juce::ComboBox& getBankBox() noexcept { return bankBox; }
    const juce::Label& getPromptLabel() const noexcept { return promptLabel; }
    juce::Button& getSaveButton() noexcept { return saveButton; }
    juce::Button& getCancelButton() noexcept { return cancelButton; }

    void resized() override;

    /** The prompts of the bank dialog's callers. */
    static constexpr const char* sendBankPrompt = "Warning!!!  This will overwrite the selected bank in the hardware "
                                                  "with the currently edited bank!\nSelect target bank.";
    static constexpr const char* bankFilePrompt = "Select Bank for Bank File :";
    static constexpr const char* bankFileTitle = "Select Bank For Bank File...";

private:
    void comboBoxChanged (juce::ComboBox*) override {}
    void buttonClicked (juce::Button* button) override;

    juce::Label messageLabel;
    juce::Label promptLabel;
    juce::ComboBox bankBox;
    juce::TextButton saveButton { "SAVE" }, cancelButton { "CANCEL" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveBankAsDialog)
};
