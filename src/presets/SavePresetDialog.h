#pragma once

// The content of the "Save Preset..." dialog: where and under which name the edited preset goes when it is stored to
// a new location. A preset-folder source gets the folder form (file name, BROWSE, RESET and a toggle that links the
// file name to the preset name); every other source gets the number form (a location picked from the source's
// slots, or typed). Either button hands the target number, path and name to the preset manager; the result (1 SAVE,
// 0 CANCEL) tells it whether to store. A typed number outside the source's slots is refused: SAVE then says so, names
// the numbers the source has and stays open with what was typed. Shown through DialogService's modal component
// dialog. Message thread.

#include "AssetManager/database/QMDBObject.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class AssetDB;
class PresetManager;

class SavePresetDialog final : public juce::Component,
                               private juce::ComboBox::Listener,
                               private juce::Button::Listener,
                               private juce::TextEditor::Listener
{
public:
    /** sourceMode is the preset manager's source (1 a bank file adds the bank-file and unit toggles). */
    SavePresetDialog (PresetManager& presetManager, int sourceMode);
    ~SavePresetDialog() override;

    /** Hands number, path and name to the preset manager and ends the enclosing dialog window's modal state (when
        there is one). Returns 1 for SAVE, 0 for CANCEL, and -1 when SAVE was refused (a target outside the source's
        slots; the dialog stays open and says why). */
    int finish (bool save);

    /** True for the folder form. */
    bool isFolderForm() const noexcept { return folderForm; }

    /** The slots a target number may name: 1 .. this. 384 for the unit, 128 for a bank file, the preset count of
        another database. */
    int getNumberOfLocations() const;

    juce::TextEditor& getNameEditor() noexcept { return nameEditor; }
    juce::TextEditor& getFileEditor() noexcept { return fileEditor; }
    juce::ComboBox& getNumberBox() noexcept { return numberBox; }
    juce::Label& getMessageLabel() noexcept { return messageLabel; }
    juce::Button& getSaveButton() noexcept { return saveButton; }
    juce::Button& getCancelButton() noexcept { return cancelButton; }
    juce::Button& getBrowseButton() noexcept { return browseButton; }
    juce::Button& getResetButton() noexcept { return resetButton; }
    juce::Button& getLinkToggle() noexcept { return linkToggle; }
    juce::Button& getBankFileToggle() noexcept { return bankFileToggle; }
    juce::Button& getUnitToggle() noexcept { return unitToggle; }
    juce::Button& getOpenAfterToggle() noexcept { return openAfterToggle; }
    juce::Button& getUnlinkToggle() noexcept { return unlinkToggle; }
    /** The full path the folder form saves to. */
    const juce::String& getSavePath() const noexcept { return savePath; }

    /** Builds the menu of the source's locations (ids are 1-based preset numbers). */
    juce::PopupMenu buildLocationMenu();
    /** Shows the location menu through the dialog seam and selects the chosen location. */
    void showLocationMenu();

    void resized() override;
    void paint (juce::Graphics&) override {}
    void parentHierarchyChanged() override;

    static constexpr int maxNameLength = 31;
    static constexpr int maxFileNameLength = 256;
    static juce::String getNameCharacters();
    static juce::String getFileNameCharacters();
    static constexpr const char* outOfRangeText = "There is no such preset location!";
    /** What SAVE says of a location outside the source: outOfRangeText and the numbers the source has, as typed. */
    juce::String getOutOfRangeMessage() const;

private:
    /** The number box: its own drop-down list is the location menu, so one press never shows two menus. */
    struct LocationBox final : juce::ComboBox
    {
        std::function<void()> onShowPopup;
        void showPopup() override
        {
            if (onShowPopup)
                onShowPopup();
        }
    };

    /** Return is SAVE when no focused control takes it as its own key press (the name's and file's fields store, the
        number box opens its list, a toggle toggles): heard on the dialog's window, after those controls. */
    struct ReturnSaves final : juce::KeyListener
    {
        SavePresetDialog& dialog;
        explicit ReturnSaves (SavePresetDialog& d)
          : dialog (d)
        {
        }
        bool keyPressed (const juce::KeyPress& key, juce::Component*) override;
    };

    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override {}

    void linkNames (juce::TextEditor& edited);
    void refuseTypedLocation();
    /** The location (1-based) whose formatted number the typed text starts with; 0 when none. */
    int locationForTypedText (const juce::String& text) const;
    /** The asset at a location of the current source, as the location menu shows it; null for an empty one. */
    const QMDBObject::AssetInfo* locationInfo (int id) const;
    /** The name a location holds, as the location menu shows it. */
    juce::String locationName (int id) const;
    juce::File saveFolder() const;
    juce::String formatNumber (int zeroBasedNumber) const;
    bool isValidTarget (int number) const { return number >= 1 && number <= getNumberOfLocations(); }
    void browse();

    PresetManager& presetManager;
    AssetDB* database = nullptr; // the current source's database, held by the preset manager
    const int sourceMode;
    bool folderForm = false;

    juce::Label messageLabel;
    juce::Label numberLabel { "presetNumberLabel", "Preset Number:" };
    juce::Label nameLabel { "presetNameLabel", "Preset Name:" };
    LocationBox numberBox;
    juce::TextButton saveButton { "SAVE" }, cancelButton { "CANCEL" };
    juce::TextEditor nameEditor;
    juce::ToggleButton bankFileToggle { "Save Preset in Bank File." }, unitToggle { "Store Preset in Qor-Fx." };
    juce::ToggleButton openAfterToggle { "Open New Preset After Saving." };
    juce::ToggleButton unlinkToggle { "Unlink Globals." };
    juce::TextButton browseButton { "BROWSE" };
    juce::TextEditor fileEditor;
    juce::String initialName, initialFileName, savePath;
    bool freeNameChosen = false;
    juce::TextButton resetButton { "RESET" };
    juce::TextEditor* lastEdited = &nameEditor;
    juce::ToggleButton linkToggle { "Link Asset and File Names" };
    ReturnSaves returnSaves { *this };
    juce::Component::SafePointer<juce::Component> returnHeardOn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePresetDialog)
};
