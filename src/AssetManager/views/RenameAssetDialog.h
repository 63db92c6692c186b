#pragma once

// RenameAssetDialog: the content of the "Rename Asset..." dialog: the asset's name (31 characters of the unit's set)
// and its file name (256 characters, none that a path or wildcard uses), which a toggle can keep linked: typing in
// one field then writes the other. RESET puts both names back; RENAME and Return end the dialog with 1 (link off) or
// 2 (link on), CANCEL and Escape with 0. On closing, the fields' texts are written into the caller's two strings.
// Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class RenameAssetDialog final : public juce::Component, public juce::Button::Listener, public juce::TextEditor::Listener
{
public:
    /** The strings are the caller's; they receive the fields' texts when the dialog ends. */
    RenameAssetDialog (juce::String& assetName, juce::String& fileName);
    ~RenameAssetDialog() override;

    void buttonClicked (juce::Button* button) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor&) override {}
    void resized() override;
    void paint (juce::Graphics&) override {}

    /** Writes the fields into the caller's strings and ends the enclosing modal state with result; returns it. */
    int finish (int result);

    /** The file name linked to an asset name: its legal file name with ".syx". */
    static juce::String fileNameForAssetName (const juce::String& assetName);
    /** The asset name linked to a file name: the name without its extension (a leading full stop stays). */
    static juce::String assetNameForFileName (const juce::String& fileName);

    juce::TextEditor& getAssetNameField() noexcept { return assetNameField; }
    juce::TextEditor& getFileNameField() noexcept { return fileNameField; }
    juce::ToggleButton& getLinkToggle() noexcept { return linkToggle; }
    juce::TextButton& getRenameButton() noexcept { return renameButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    juce::TextButton& getResetButton() noexcept { return resetButton; }

    static constexpr int assetNameLimit = 31;
    static constexpr int fileNameLimit = 256;
    static constexpr const char* assetNameCharacters =
        " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz~!@#$%^&*()_+-={}|[]\\;:<>?./',`\"";
    static constexpr const char* fileNameCharacters =
        " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz~!@#$%^&()_+-={}[];<>.',`\"";

private:
    void linkFrom (juce::TextEditor& edited);

    juce::String originalAssetName, originalFileName;
    juce::String& assetNameOut;
    juce::String& fileNameOut;
    juce::Label fileNameLabel { "FileName", "File Name : " };
    juce::Label assetNameLabel { "AssetName", "Asset Name : " };
    juce::TextButton renameButton { "RENAME" }, cancelButton { "CANCEL" }, resetButton { "RESET" };
    juce::TextEditor* lastEdited = nullptr;
    juce::TextEditor assetNameField, fileNameField;
    juce::ToggleButton linkToggle { "Link Asset and File Names" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenameAssetDialog)
};
