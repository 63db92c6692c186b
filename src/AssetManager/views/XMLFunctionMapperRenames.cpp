// The commands that ask for a name: renaming an asset, its file or both at once, and creating a folder, an empty bank
// file or an empty preset file in a folder source. The database writes; a write it refuses is shown.

#include "XMLFunctionMapper.h"

#include "AssetManager/views/RenameAssetDialog.h"
#include "AssetManager/views/SelectedAsset.h"
#include "core/SettingsKeys.h"

namespace
{
// The text goes in as the suggestion and comes back as the user's entry. Callers use it only when
// the answer is true.
bool askForName (const juce::String& title, juce::String& text)
{
    return DialogService::get().showTextEntry (juce::MessageBoxIconType::NoIcon, title, title, title, text, "OK",
                                               "Cancel");
}

void showIfFailed (const juce::Result& result, const juce::String& what)
{
    if (result.failed())
        SelectedAsset::showFailure ("Error", what, result);
}
} // namespace

// Unlike renameFile, this writes even when the name was confirmed unchanged.
void XMLFunctionMapper::renameAsset (iDBHost* host)
{
    const SelectedAsset selected (host);
    if (selected.asset == nullptr)
        return;
    // Blanks at the end of the stored name are dropped so that the user doesn't have to edit
    // around them.
    auto name = selected.info()->assetName.trimEnd();
    if (askForName ("Change Asset Name...", name))
        showIfFailed (selected.database->renameAsset (selected.index, name), "The asset could not be renamed.");
}

void XMLFunctionMapper::renameFile (iDBHost* host)
{
    const SelectedAsset selected (host);
    if (selected.asset == nullptr)
        return;
    const auto current = selected.info()->fileName;
    auto name = current;
    // An unchanged name is treated like a cancel and never reaches the database.
    if (askForName ("Rename File...", name) && name != current)
        showIfFailed (selected.database->renameFile (selected.index, name), "The file could not be renamed.");
}

// Renames in a fixed order: check the file name, write the asset name, then rename the file. A
// failure in the first two steps leaves both names as they were.
void XMLFunctionMapper::comboRename (iDBHost* host, iAssetListOwner* view)
{
    const SelectedAsset selected (host);
    if (selected.asset == nullptr)
        return;
    const auto currentFile = selected.info()->fileName;
    auto fileName = currentFile;
    auto assetName = selected.info()->assetName.trimEnd();
    // A reference of its own to the database, held across the modal dialog and the writes that
    // follow it.
    AssetDB::Ptr db (selected.database);
    const auto index = selected.index;

    int result = 0;
    {
        // The dialog edits these two strings in place, so they hold the new names once it closes.
        // The block ends the dialog before anything is written.
        RenameAssetDialog dialog (assetName, fileName);
        result = DialogService::get().showModalComponent (
            "Rename Asset...", dialog, dynamic_cast<juce::Component*> (view), juce::Colours::lightgrey, true, false);
    }
    if (result == 0)
        return;
    // The file keeps a name left as it was: renaming a file to its own name would find the name taken. A file name
    // that cannot be taken refuses the whole rename before anything is written.
    const auto fileChanges = fileName != currentFile;
    if (fileChanges)
        if (const auto possible = db->canRenameFile (index, fileName); possible.failed())
        {
            showIfFailed (possible, "Nothing was renamed.");
            return;
        }
    if (const auto renamed = db->renameAsset (index, assetName); renamed.failed())
    {
        showIfFailed (renamed, "Nothing was renamed.");
        return;
    }
    // By now the asset name is already written and isn't rolled back, so the message speaks of the
    // file alone.
    if (fileChanges)
        showIfFailed (db->renameFile (index, fileName), "The file could not be renamed.");
}

// Any kind other than preset or bank means a folder. Only a database in DIRECTORY mode has a place
// to create in; a null host or another mode is logged and nothing is asked.
void XMLFunctionMapper::createNewFile (iDBHost* host, int assetKind)
{
    AssetDB::Ptr db (host != nullptr ? host->getDataBase() : nullptr);
    if (db == nullptr || db->editMode != AssetDB::DIRECTORY)
    {
        logMessage ("XMLFunctionMapper::createNewFile", "no folder to create in");
        return;
    }
    const juce::String title = assetKind == AssetTypes::PRESET ? "New Preset Name..."
                               : assetKind == AssetTypes::BANK ? "New Bank File Name..."
                                                               : "New Folder Name...";
    // Declared outside the loop so that a refused name is offered again for correction instead of
    // being lost.
    juce::String name;
    for (;;)
    {
        if (! askForName (title, name))
            return;
        if (! name.containsAnyOf (illegalNameCharacters))
            break;
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, "Error",
                                          "Illegal characters detected\n\n"
                                          "File and folder names cannot contain the characters "
                                              + juce::String (illegalNameCharacters),
                                          "OK");
    }
    // An empty name passes the character test, so it is caught here and ends the command without a
    // message.
    if (name.isEmpty())
        return;

    if (assetKind != AssetTypes::PRESET && assetKind != AssetTypes::BANK)
    {
        showIfFailed (db->addDirectory (name), "The folder could not be created.");
        return;
    }
    const auto secondGeneration = gQOR_FX_MODEL_NUM == 3;
    // The model picks the format: a preset becomes PRESET2 when the model number is 3 and PRESET
    // otherwise, and banks follow the same rule.
    const auto kind = assetKind == AssetTypes::PRESET ? (secondGeneration ? SysexTypes::PRESET2 : SysexTypes::PRESET)
                                                      : (secondGeneration ? SysexTypes::BANK2 : SysexTypes::BANK);
    auto* utilities = AssetUtilities::getInstance();
    const auto data = utilities->createEmptyAsset (kind, 0, name);
    // The data must have exactly the size expected for its kind, so an empty or incomplete asset
    // never becomes a file.
    if (data.empty() || (int) data.size() != AssetUtilities::getAssetSysexSize (kind))
    {
        showIfFailed (juce::Result::fail ("No empty asset of this kind can be made."), "Nothing was created.");
        return;
    }
    // A default File is the database's sign that nothing was written. The refresh below runs in
    // either case.
    if (db->addFile (data.data(), (int) data.size(), name, true) == juce::File())
        showIfFailed (juce::Result::fail ("The file could not be written in " + db->dbPath), "Nothing was created.");
    db->refresh (true);
}
