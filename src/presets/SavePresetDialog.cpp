/*
 * Lets the user choose where and under which name a preset is stored, and passes the choice on
 * through PresetManager's target number, save name and save path and a few global flags. The
 * constructor picks one of two forms from the loaded database: a location number box, or a file
 * name editor whose text can be linked to the preset name. Edits and clicks update that shared
 * state as they happen. SAVE, CANCEL, Return and Escape all end in finish(), which checks a
 * numbered target before it closes the enclosing dialog window.
 */
#include "SavePresetDialog.h"

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "core/SettingsKeys.h"
#include "core/SettingsManager.h"
#include "framework/DialogService.h"
#include "framework/PopupMenu.h"
#include "presets/PresetManager.h"

namespace
{
// Three banks of 128 locations, numbered through: ids 1 to 128 are bank A, 129 to 256 bank B and
// 257 to 384 bank C.
constexpr int unitLocations = 384;
constexpr int bankLocations = 128;

// Drops trailing blanks only; leading ones stay part of the name.
juce::String trimmedName (const juce::String& name)
{
    return name.trimEnd();
}
} // namespace

juce::String SavePresetDialog::getNameCharacters()
{
    return " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz~!@#$%^&*()_+-=`{}|[]\\\";:<>?./',";
}

juce::String SavePresetDialog::getFileNameCharacters()
{
    return " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz~!@#$%^&()_+-=`{}[]\";<>.',";
}

SavePresetDialog::SavePresetDialog (PresetManager& manager, int mode)
  : presetManager (manager),
    sourceMode (mode)
{
    setName ("SavePresetDialog");
    database = presetManager.getCurrentlyLoadedDatabase();
    // Only a database in DIRECTORY mode gives the file form; with no database the number form is
    // used. Code under folderForm can therefore use database without a null check.
    folderForm = database != nullptr && database->editMode == AssetDB::DIRECTORY;

    // This index counts from 1, like the ids of the number box, while the database lookup below
    // counts from 0.
    const auto current = presetManager.getCurrentPresetIndex();
    initialName = trimmedName (presetManager.getPresetName());
    if (database != nullptr)
        if (auto* info = database->getAssetInfo (current - 1, AssetTypes::PRESET))
        {
            initialFileName = info->fileName;
            savePath = info->path;
        }

    messageLabel.setFont (juce::Font (13.0f));
    // Added first, so it lies behind the controls added later. Where resized() has to let it
    // overlap the buttons, they still get the clicks.
    addAndMakeVisible (messageLabel);
    addAndMakeVisible (numberLabel);
    addAndMakeVisible (nameLabel);

    if (! folderForm)
    {
        // Typed text is allowed beside the list. Item ids start at 1 because 0 is the box's answer
        // for text that matches no item.
        numberBox.setEditableText (true);
        numberBox.onShowPopup = [this] { showLocationMenu(); };
        // The items read as the location menu does, so a location picked there shows the name it holds.
        for (int k = 1; k <= unitLocations; ++k)
            numberBox.addItem (formatNumber (k - 1) + " (" + (k == current ? initialName : locationName (k)) + ")", k);
        // The text equals that of the item built for the current location, so the box selects that
        // item. The listener is added afterwards and hears nothing of the setup.
        numberBox.setText (formatNumber (current - 1) + " (" + initialName + ")", juce::dontSendNotification);
        numberBox.addListener (this);
        addAndMakeVisible (numberBox);
        presetManager.targetPresetNumber = current;

        // Opening the dialog resets both flags: a numbered save goes to the unit only, except for
        // a bank file, which starts with the local save alone and offers toggles for both.
        gQOR_FX_SAVE_PRESET_REMOTELY = 1;
        gQOR_FX_SAVE_PRESET_LOCALLY = 0;
        if (sourceMode == PresetManager::bankFileSource)
        {
            gQOR_FX_SAVE_PRESET_REMOTELY = 0;
            gQOR_FX_SAVE_PRESET_LOCALLY = 1;
            unitToggle.setToggleState (false, juce::dontSendNotification);
            bankFileToggle.setToggleState (true, juce::dontSendNotification);
            for (auto* toggle : { &bankFileToggle, &unitToggle })
            {
                toggle->addListener (this);
                addAndMakeVisible (toggle);
            }
        }
    }
    else
    {
        fileEditor.setMultiLine (false);
        fileEditor.setInputRestrictions (maxFileNameLength, getFileNameCharacters());
        fileEditor.setText (initialFileName, false);
        fileEditor.addListener (this);
        addAndMakeVisible (fileEditor);
        // Without a stored path, the database folder and the file name make one, since
        // saveFolder() takes its folder from savePath first.
        if (savePath.isEmpty())
            savePath = juce::File::addTrailingSeparator (database->dbPath) + initialFileName;
        for (auto* button : { static_cast<juce::Button*> (&linkToggle), static_cast<juce::Button*> (&resetButton),
                              static_cast<juce::Button*> (&browseButton) })
        {
            button->addListener (this);
            addAndMakeVisible (button);
        }
        gQOR_FX_SAVE_PRESET_REMOTELY = 0;
        gQOR_FX_SAVE_PRESET_LOCALLY = 1;
        // The file editor takes the place of the number box in the same row, so the label in front
        // of it is reused.
        numberLabel.setText ("Preset File:", juce::dontSendNotification);
    }

    nameEditor.setMultiLine (false);
    nameEditor.setInputRestrictions (maxNameLength, getNameCharacters());
    nameEditor.setText (initialName, false);
    nameEditor.addListener (this);
    addAndMakeVisible (nameEditor);

    // Return is not a shortcut of SAVE: a shortcut follows the key's down and up states, so a Return that the number
    // box took to open its list (or a toggle to toggle) was SAVE as well, and a release that went to the open list
    // left SAVE pressed for the next key. See ReturnSaves.
    cancelButton.addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
    for (auto* button : { &saveButton, &cancelButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }

    // This flag and the unlink flag outlive the dialog, so the toggles show the last choice.
    openAfterToggle.setToggleState (gQOR_FX_OPEN_AFTER_SAVE_TO_NEW_LOCATION != 0, juce::dontSendNotification);
    openAfterToggle.addListener (this);
    addAndMakeVisible (openAfterToggle);
    if (gQOR_FX_MODEL_NUM == 3)
    {
        unlinkToggle.setToggleState (gQOR_FX_SAVE_PRESET_UNLINKED != 0, juce::dontSendNotification);
        unlinkToggle.addListener (this);
        addAndMakeVisible (unlinkToggle);
    }

    // Calls resized(), which looks at which toggles are visible, so it has to come after they have
    // been added.
    setSize (360, presetManager.editorMode() ? 300 : 240);
    nameEditor.setWantsKeyboardFocus (true);
    if (isShowing())
        nameEditor.grabKeyboardFocus();

    // The notification runs buttonClicked() and through it linkNames(), which reads both editors
    // and savePath. It therefore stands last, when these are filled and the listener is in place.
    if (folderForm)
        linkToggle.setToggleState (true, juce::sendNotificationSync);
}

SavePresetDialog::~SavePresetDialog()
{
    // The top-level component holds a bare pointer to returnSaves, a member of this dialog, and
    // may live longer than it. The null check covers a window that went first.
    if (returnHeardOn != nullptr)
        returnHeardOn->removeKeyListener (&returnSaves);
    nameEditor.removeListener (this);
    fileEditor.removeListener (this);
    numberBox.removeListener (this);
}

// Keeps the Return listener on whatever component is now outermost. Without a parent that is the
// dialog itself, so top is not null. The old listener is removed before the pointer to its
// component is overwritten, otherwise it could no longer be found.
void SavePresetDialog::parentHierarchyChanged()
{
    auto* top = getTopLevelComponent();
    if (top == returnHeardOn.getComponent())
        return;
    if (returnHeardOn != nullptr)
        returnHeardOn->removeKeyListener (&returnSaves);
    returnHeardOn = top;
    top->addKeyListener (&returnSaves);
}

// Sits on the top-level component, so it gets a Return that the focused control did not use. The
// comparison includes modifiers, so Shift+Return does not save. The key counts as used even when
// finish() refuses the location.
bool SavePresetDialog::ReturnSaves::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key != juce::KeyPress (juce::KeyPress::returnKey))
        return false;
    dialog.finish (true);
    return true;
}

// The two forms share rows: number box and file editor at 40, link toggle and bank file toggle at
// 120. Only the controls of one form are visible.
void SavePresetDialog::resized()
{
    const auto w = getWidth(), h = getHeight();
    numberLabel.setBounds (8, 40, 100, 24);
    nameLabel.setBounds (8, 80, 100, 24);
    nameEditor.setBounds (106, 80, 200, 24);
    saveButton.setBounds (w - 200, h - 40, 80, 24);
    cancelButton.setBounds (w - 100, h - 40, 80, 24);
    numberBox.setBounds (106, 40, 200, 24);
    fileEditor.setBounds (106, 40, 160, 24);
    browseButton.setBounds (266, 40, 80, 24);
    linkToggle.setBounds (8, 120, 300, 24);
    resetButton.setBounds (266, 120, 80, 24);
    bankFileToggle.setBounds (8, 120, 300, 24);
    unitToggle.setBounds (8, 150, 300, 24);
    openAfterToggle.setBounds (8, 180, 300, 24);
    unlinkToggle.setBounds (8, 210, 300, 24);

    // The message takes the room between the lowest control and the buttons, where nothing covers it.
    int top = nameEditor.getBottom();
    for (auto* control : std::initializer_list<juce::Component*> { &linkToggle, &bankFileToggle, &unitToggle,
                                                                   &openAfterToggle, &unlinkToggle })
        if (control->isVisible())
            top = juce::jmax (top, control->getBottom());
    // At height 300 SAVE starts at 260; with the open-after toggle ending at 204 the message gets
    // 56 pixels. At height 240 SAVE starts at 200, nothing is left, and the message falls back to
    // the bottom 80 pixels.
    if (saveButton.getY() - top >= 16)
        messageLabel.setBounds (8, top, w - 16, saveButton.getY() - top);
    else
        messageLabel.setBounds (8, h - 80, w - 20, 80);
}

// Sets the range that typed numbers are searched in and that the refusal message names.
int SavePresetDialog::getNumberOfLocations() const
{
    if (database == nullptr || database->editMode == AssetDB::UNIT_BANK_CACHE)
        return unitLocations;
    if (database->editMode == AssetDB::BANK_FILE)
        return bankLocations;

    // Other asset types may stand in the same list, so the presets are counted one by one.
    int presets = 0;
    for (int i = 0; i < database->getNumItems(); ++i)
        if (auto* info = database->getAssetInfo (i, AssetTypes::ANY);
            info != nullptr && info->assetType == AssetTypes::PRESET)
            ++presets;
    return presets;
}

// Number box, location menu, typed text and refusal message all go through here, so a number the
// user reads is the number that is recognised when typed.
juce::String SavePresetDialog::formatNumber (int zeroBasedNumber) const
{
    PresetNumbering numbering;
    if (database != nullptr)
        numbering = { database->editMode, database->bankNumber };
    return AssetUtilities::getInstance()->formatPresetNumber (zeroBasedNumber, false, true,
                                                              database != nullptr ? &numbering : nullptr);
}

// The folder follows savePath, so a browsed file moves it; the database folder is the fallback,
// and without a database the result is an empty File.
juce::File SavePresetDialog::saveFolder() const
{
    if (savePath.isNotEmpty())
        return juce::File (savePath).getParentDirectory();
    return database != nullptr ? juce::File (database->dbPath) : juce::File();
}

// Returns 1 for SAVE, 0 for CANCEL and -1 when the location was refused, in which case the window
// stays open. Name and file path are written to the preset manager on CANCEL too, so a caller has
// to go by the result.
int SavePresetDialog::finish (bool save)
{
    if (folderForm)
    {
        presetManager.targetPresetNumber = unitLocations;
        presetManager.presetSavePath = saveFolder().getChildFile (fileEditor.getText()).getFullPathName();
    }
    presetManager.presetSaveName = nameEditor.getText();

    if (save && ! folderForm)
    {
        // What the box shows now: the box tells of typed text only later (the press on SAVE ended the typing), and
        // the location must not be the one shown before the typing.
        const auto id = numberBox.getSelectedId();
        // The box gives id 0 when its text is not that of an item; only then is the text searched
        // for a number.
        presetManager.targetPresetNumber = id != 0 ? id : locationForTypedText (numberBox.getText());
        if (! isValidTarget (presetManager.targetPresetNumber))
        {
            refuseTypedLocation();
            return -1;
        }
    }

    const auto result = save ? 1 : 0;
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (result);
    return result;
}

// The toggles write their global flags at once, and CANCEL does not put them back.
void SavePresetDialog::buttonClicked (juce::Button* button)
{
    if (button == &bankFileToggle)
        gQOR_FX_SAVE_PRESET_LOCALLY = button->getToggleState() ? 1 : 0;
    else if (button == &unitToggle)
        gQOR_FX_SAVE_PRESET_REMOTELY = button->getToggleState() ? 1 : 0;
    else if (button == &openAfterToggle)
        gQOR_FX_OPEN_AFTER_SAVE_TO_NEW_LOCATION = button->getToggleState() ? 1 : 0;
    else if (button == &unlinkToggle)
        gQOR_FX_SAVE_PRESET_UNLINKED = button->getToggleState() ? 1 : 0;
    else if (button == &resetButton)
    {
        // The link goes off first, without a notification; otherwise the change messages of the
        // two texts below would make one editor rewrite the other.
        linkToggle.setToggleState (false, juce::dontSendNotification);
        fileEditor.setText (initialFileName, true);
        nameEditor.setText (initialName, true);
    }
    else if (button == &linkToggle)
        textEditorTextChanged (*lastEdited);
    else if (button == &browseButton)
        browse();
    else if (button == &saveButton || button == &cancelButton)
        finish (button == &saveButton);
}

void SavePresetDialog::browse()
{
    DialogService::FileRequest request;
    request.title = "Select Preset File...";
    // Proposes the preset name as a file name, with a number in brackets if that file already
    // exists.
    request.initialLocation =
        saveFolder().getNonexistentChildFile (juce::File::createLegalFileName (nameEditor.getText()), ".syx", true);
    request.patterns = "*.syx";
    request.browserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                           | juce::FileBrowserComponent::warnAboutOverwriting;
    if (auto* settings = SettingsManager::getInstanceWithoutCreating())
        request.extraRoots = settings->mruPresetFiles;
    request.workspaceFolder = juce::String::fromUTF8 (gQOR_FX_DEFAULT_WORKSPACE_FOLDER);

    const auto chosen = DialogService::get().chooseFile (request);
    if (! chosen.wasChosen())
        return;

    // The file is made only when the preset is stored: a cancelled dialog leaves nothing behind.
    savePath = chosen.file.getFullPathName();
    // The change message lets a linked name follow the chosen file. savePath is set before it,
    // because linkNames() takes the folder from there.
    fileEditor.setText (chosen.file.getFileName(), true);
}

void SavePresetDialog::comboBoxChanged (juce::ComboBox* box)
{
    if (box != &numberBox)
        return;

    messageLabel.setText ({}, juce::dontSendNotification);
    if (const auto id = numberBox.getSelectedId(); id != 0)
    {
        presetManager.targetPresetNumber = id;
        return;
    }

    // Typed text: the location whose number reads as the number the text starts with. Anything else is refused, and
    // the text stays as typed for the user to mend.
    const auto number = locationForTypedText (numberBox.getText());
    if (! isValidTarget (number))
    {
        // Clears the target, so that the location chosen earlier does not stay in force behind the
        // refused text.
        presetManager.targetPresetNumber = 0;
        refuseTypedLocation();
        return;
    }
    // Replaces the typed number by the item's full text, number and name, without calling this
    // method again.
    numberBox.setSelectedId (number, juce::dontSendNotification);
    presetManager.targetPresetNumber = number;
}

juce::String SavePresetDialog::getOutOfRangeMessage() const
{
    const int locations = getNumberOfLocations();
    // With no locations there is no last number to name, and formatNumber() would be asked for -1.
    if (locations <= 0)
        return juce::String (outOfRangeText) + " This source has none.";
    return juce::String (outOfRangeText) + " Type " + formatNumber (0) + " to " + formatNumber (locations - 1) + ".";
}

void SavePresetDialog::refuseTypedLocation()
{
    // The dialog stays as the user left it, typed text and name included, with the reason beside the buttons.
    messageLabel.setText (getOutOfRangeMessage(), juce::dontSendNotification);
}

// Compares by value, not by spelling: "12 (Lead)" and "012" both give 12, and the first location
// whose formatted number reads as 12 is returned. The result is an id from 1, or 0 for no match.
// The limit of six digits keeps the value within an int.
int SavePresetDialog::locationForTypedText (const juce::String& text) const
{
    const auto trimmed = text.trimStart();
    const auto digits = trimmed.initialSectionContainingOnly ("0123456789");
    if (digits.isEmpty() || digits.length() > 6)
        return 0;

    const auto typed = digits.getIntValue();
    for (int k = 1; k <= getNumberOfLocations(); ++k)
        if (formatNumber (k - 1).getIntValue() == typed)
            return k;
    return 0;
}

// Returns null for an id out of range or a location without an entry. For the unit the entry comes
// from the asset manager, not from the loaded database.
const QMDBObject::AssetInfo* SavePresetDialog::locationInfo (int id) const
{
    if (sourceMode == PresetManager::unitSource)
    {
        auto* assets = AssetManager::getInstanceWithoutCreating();
        auto* asset = assets != nullptr && id >= 1 && id <= unitLocations ? assets->getQorFxPreset (id - 1) : nullptr;
        return asset != nullptr ? asset->getAssetInfo() : nullptr;
    }
    if (database == nullptr || id < 1)
        return nullptr;
    if (sourceMode == PresetManager::bankFileSource)
        return id <= bankLocations ? database->getAssetInfo (id - 1, AssetTypes::ANY) : nullptr;
    if (sourceMode == PresetManager::presetFolderSource)
        return database->getAssetInfo (id - 1, AssetTypes::PRESET);
    return nullptr;
}

juce::String SavePresetDialog::locationName (int id) const
{
    if (const auto* info = locationInfo (id))
        return info->assetName.trimEnd();
    return sourceMode == PresetManager::unitSource ? "(unsyncd)" : "(EMPTY)";
}

void SavePresetDialog::textEditorTextChanged (juce::TextEditor& editor)
{
    if (linkToggle.getToggleState())
        linkNames (editor);
}

// Carries the edited text over to the other editor. Both setText() calls send no change message,
// or the editors would keep answering each other.
void SavePresetDialog::linkNames (juce::TextEditor& edited)
{
    if (&edited == &nameEditor)
    {
        auto fileName = juce::File::createLegalFileName (nameEditor.getText()) + ".syx";
        // Only the first name-driven change looks for a file name that is still free; later ones
        // take the typed name as it is.
        if (! freeNameChosen)
        {
            fileName =
                saveFolder()
                    .getNonexistentChildFile (juce::File::createLegalFileName (nameEditor.getText()), ".syx", true)
                    .getFileName();
            freeNameChosen = true;
        }
        fileEditor.setText (fileName, false);
        lastEdited = &nameEditor;
    }
    else if (&edited == &fileEditor)
    {
        const auto fileName = fileEditor.getText();
        // Cuts at the last dot only: "My.Lead.syx" gives "My.Lead".
        nameEditor.setText (fileName.containsChar ('.') ? fileName.upToLastOccurrenceOf (".", false, false) : fileName,
                            false);
        lastEdited = &fileEditor;
    }
    // Keeps the folder and swaps the file name, as saveFolder() still reads the old savePath here.
    savePath = saveFolder().getChildFile (fileEditor.getText()).getFullPathName();
}

// A text editor uses up Return and Escape itself, so neither reaches returnSaves or the shortcut
// of CANCEL; these two callbacks stand in for them.
void SavePresetDialog::textEditorReturnKeyPressed (juce::TextEditor&)
{
    finish (true);
}

void SavePresetDialog::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    finish (false);
}

juce::PopupMenu SavePresetDialog::buildLocationMenu()
{
    nyo::PopupMenu menu;
    const auto textColour = findColour (juce::PopupMenu::textColourId);
    // Static, so the addresses passed to addColouredItem() stay valid after the menu has been
    // returned.
    static const auto editedChanged = juce::Colours::darkorange, editedUnchanged = juce::Colours::darkgrey;

    // Each location with the preset icon of its state: half transparent while not in step with the unit, on dark
    // orange while it is the edited preset with changes, on dark grey while it is the edited preset without.
    const auto addAsset = [&] (nyo::PopupMenu& target, int id, const QMDBObject::AssetInfo* info)
    {
        const auto synced = info != nullptr && info->isSyncd;
        const auto editing = info != nullptr && info->isBeingEdited;
        const auto text = formatNumber (id - 1) + " : " + (info != nullptr ? info->assetName.trimEnd() : "(unsyncd)");
        const auto icon =
            QMXMLParserHelper::getInstance()->getIconForFileType (AssetTypes::PRESET, 0, synced, editing, false);
        // editing is true only when info is not null, which makes reading isEdited here possible.
        const auto* background = editing ? (info->isEdited ? &editedChanged : &editedUnchanged) : nullptr;
        target.addColouredItem (id, text, textColour.withMultipliedAlpha (synced ? 1.0f : 0.5f), true, false, icon,
                                background);
    };

    if (sourceMode == PresetManager::bankFileSource && database != nullptr)
    {
        for (int id = 1; id <= bankLocations; ++id)
            addAsset (menu, id, locationInfo (id));
    }
    else if (sourceMode == PresetManager::unitSource)
    {
        for (int bank = 0; bank < 3; ++bank)
        {
            nyo::PopupMenu sub;
            for (int slot = 0; slot < bankLocations; ++slot)
            {
                // The ids run on across the submenus: bank 1, slot 0 gives 129 and bank 2, slot
                // 127 gives 384.
                const auto id = bank * bankLocations + slot + 1;
                addAsset (sub, id, locationInfo (id));
            }
            menu.addSubMenu ("BANK " + juce::String::charToString ((juce::juce_wchar) ('A' + bank)), sub);
        }
        menu.addSeparator();
    }
    else if (sourceMode == PresetManager::presetFolderSource && database != nullptr)
    {
        // A folder has no fixed number of locations; the first id without an entry ends the list.
        for (int id = 1;; ++id)
        {
            const auto* info = locationInfo (id);
            if (info == nullptr)
                break;
            addAsset (menu, id, info);
        }
    }
    return menu;
}

void SavePresetDialog::showLocationMenu()
{
    const auto chosen = DialogService::get().showPopupMenu (
        buildLocationMenu(), juce::PopupMenu::Options().withTargetComponent (&numberBox));
    // A menu closed without a choice changes nothing. The synchronous notification runs
    // comboBoxChanged(), which stores the target and clears an old refusal.
    if (chosen > 0)
        numberBox.setSelectedId (chosen, juce::sendNotificationSync);
}
