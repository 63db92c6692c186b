// File operations of AssetDB: renames, new folders and files, favourites, hidden files, item lookup and deletion.

#include "AssetDB.h"

#include "AssetManager/database/AssetFileOps.h"
#include "framework/PlatformFiles.h"
#include "framework/SafeFileWriter.h"
#include "framework/XmlAttributeReader.h"

// Edits the items of a database and the files behind them, and looks items up by position, type or
// uid. Each operation finds its item through itemAt, which gives null for nothing to work on, and
// reports trouble as a failed Result or an empty file. What an edit touches depends on editMode: a
// folder database changes files on disk, while bank and cache databases change the item held in
// memory. Operations that alter the folder or the list call refresh afterwards, so the list
// follows.
juce::Result AssetDB::renameAsset (int index, const juce::String& newName)
{
    auto* item = itemAt (index);
    if (item == nullptr || item->getSysexLength() == 0)
        return juce::Result::fail ("There is no asset to rename");

    // A copy is edited, so any failure below leaves the item's own bytes as they were.
    std::vector<uint8_t> bytes (item->getSysexData());
    const auto legal = AssetUtilities::getLegalPresetNameFromString (newName);
    const juce::String legalName (legal.data());
    // The name it already has is no change: rewriting it would only swap the unit's padding for blanks.
    if (utilities->getAssetNameFromSysex (bytes).trimEnd() == legalName.trimEnd())
        return juce::Result::ok();
    if (! utilities->setAssetNameInSysex (legalName, bytes))
        return juce::Result::fail ("This asset has no name to change");

    if (editMode == DIRECTORY)
    {
        // The file first: a name that cannot be written is no name the list shows.
        const auto written =
            SafeFileWriter::write (juce::File (item->getAssetInfo()->path), bytes.data(), bytes.size());
        if (written.failed())
            return written;
    }
    item->setSysexData (std::move (bytes), true, false);
    refresh (true);
    return juce::Result::ok();
}

// Runs the same checks as renameFile but changes nothing, so a name can be tested before it is
// applied.
juce::Result AssetDB::canRenameFile (int index, const juce::String& newName) const
{
    juce::File target;
    return fileRenameTarget (index, newName, target);
}

// Works out the file a rename would lead to. On failure, target tells the two cases apart: it is
// empty when there is no item or the name is unusable, and set when the name is fine but already
// in use. renameFile relies on this.
juce::Result AssetDB::fileRenameTarget (int index, const juce::String& newName, juce::File& target) const
{
    target = juce::File();
    const auto* item = itemAt (index);
    if (item == nullptr)
        return juce::Result::fail ("There is no file to rename");

    if (newName.trim().isEmpty() || newName.startsWithChar ('.'))
        return juce::Result::fail ("\"" + newName + "\" is not a name a file can take here");

    const juce::File current (item->getAssetInfo()->path);
    auto name = newName;
    // A .syx file keeps its extension when the typed name has none: "Lead" becomes "Lead.syx",
    // while "Lead.v2" already has an extension and stays as typed.
    if (current.getFileExtension() == ".syx"
        && juce::File::createFileWithoutCheckingPath (name).getFileExtension().isEmpty())
        name << ".syx";

    // A typed name never leaves the database's folder.
    target = AssetFileOps::safeChild (folderOfDatabase(), name);
    if (target == juce::File())
        return juce::Result::fail ("\"" + newName + "\" is not a name a file can take here");
    // In the cab cache a rename only changes the name in the record and moves no file, so an
    // existing file of that name is no obstacle there.
    if (editMode != UNIT_CAB_CACHE && target.exists())
        return juce::Result::fail ("There is already a file named " + target.getFileName());
    return juce::Result::ok();
}

juce::Result AssetDB::renameFile (int index, const juce::String& newName)
{
    juce::File target;
    auto result = fileRenameTarget (index, newName, target);
    // An unusable name ends here with the list untouched. A name already taken goes on, so the
    // list is scanned again and shows the file that is in the way.
    if (result.failed() && target == juce::File())
        return result;

    auto* item = itemAt (index);
    const juce::File current (item->getAssetInfo()->path);
    if (result.wasOk())
    {
        if (editMode == UNIT_CAB_CACHE)
        {
            item->getAssetInfo()->fileName = target.getFileName();
            updateBankStates (false, false);
        }
        else if (! current.moveFileTo (target))
        {
            result = juce::Result::fail ("Could not rename " + current.getFileName());
        }
    }

    refresh (true);
    return result;
}

// The folder is made under the name freeChildFile returns, which need not be the one asked for.
// The refresh comes even after a failure.
juce::Result AssetDB::addDirectory (const juce::String& name)
{
    const auto folder = AssetFileOps::freeChildFile (juce::File (dbPath), name, {});
    auto result = folder.createDirectory();
    refresh (true);
    return result;
}

// Writes the data as a new file in the database's folder and returns the file written, or an empty
// File on failure. Callers should use the returned file, as its name can differ from the one
// passed in.
juce::File AssetDB::addFile (const void* data, int size, const juce::String& name, bool nameIsBaseName)
{
    juce::String base, extension;
    // A base name may hold dots of its own: "Lead.v2" becomes "Lead.v2" plus ".syx". Taken as a
    // file name, the same text splits into "Lead" and ".v2".
    if (nameIsBaseName)
    {
        base = name.trimEnd();
        extension = ".syx";
    }
    else
    {
        const auto asFile = juce::File::createFileWithoutCheckingPath (name);
        base = asFile.getFileNameWithoutExtension();
        extension = asFile.getFileExtension();
    }

    juce::File written;
    const auto result =
        AssetFileOps::writeNewFile (juce::File (dbPath), base, extension, data, (size_t) juce::jmax (0, size), written);
    refresh (true);
    return result.wasOk() ? written : juce::File();
}

// Saves the view's XML as UTF-8 text in a new .sqory file, the extension makeFolderItem recognises
// as a favourite when the folder is scanned again.
juce::Result AssetDB::addFavorite (const juce::XmlElement* view, const juce::String& name)
{
    if (view == nullptr)
        return juce::Result::fail ("There is no view to keep");

    const auto file = AssetFileOps::freeChildFile (juce::File (dbPath), name, ".sqory");
    juce::XmlElement::TextFormat format;
    format.dtd = {};
    format.lineWrapLength = 60;
    format.customEncoding = "UTF-8";
    auto result = SafeFileWriter::writeText (file, view->toString (format));
    refresh (true);
    return result;
}

void AssetDB::setIgnoresHiddenFiles (bool ignore)
{
    if (directoryList != nullptr)
        directoryList->setIgnoresHiddenFiles (ignore);
    refresh (false);
}

//==============================================================================
QMDBObject* AssetDB::getAsset (int n, int type)
{
    if (n < 0 || items.isEmpty())
        return nullptr;
    // Only a folder database counts n among items of the given type. In the other modes n is the
    // plain position and type is ignored.
    if (editMode == DIRECTORY && type != AssetTypes::ANY)
        return itemAt (getAssetIndexFromFileType (type, n));
    return itemAt (n);
}

QMDBObject::AssetInfo* AssetDB::getAssetInfo (int n, int type)
{
    auto* asset = getAsset (n, type);
    return asset != nullptr ? asset->getAssetInfo() : nullptr;
}

QMDBObject* AssetDB::getAssetByUID (int uid)
{
    return itemAt (getAssetIndexFromUID (uid));
}

QMDBObject::AssetInfo* AssetDB::getAssetInfoByUID (int uid)
{
    auto* asset = getAssetByUID (uid);
    return asset != nullptr ? asset->getAssetInfo() : nullptr;
}

// Falls back to the fixed text when there is no item, no tree node behind it or an empty
// attribute, so the result is never empty.
juce::String AssetDB::getNodeFunction (int n, int type)
{
    if (auto* info = getAssetInfo (n, type); info != nullptr && info->nodeXml != nullptr)
        if (const auto function = XmlAttributeReader::getString (*info->nodeXml, "function"); function.isNotEmpty())
            return function;
    return "UNKNOWN_FUNCTION";
}

// Returns 0 for an XML node, 1 for a file node, 2 for the favourites node and 3 for anything else,
// including a missing item or one without a node.
int AssetDB::getNodeType (int index, int type)
{
    auto* info = getAssetInfo (index, type);
    if (info == nullptr || info->nodeXml == nullptr)
        return 3;

    const auto text = XmlAttributeReader::getString (*info->nodeXml, "type");
    return text == "xmlNode" ? 0 : text == "fileNode" ? 1 : text == "favoritesNode" ? 2 : 3;
}

//==============================================================================
juce::Result AssetDB::deleteFile (int index, bool flag)
{
    auto* item = itemAt (index);
    if (item == nullptr)
        return juce::Result::fail ("There is nothing to delete");

    // A folder's file goes to the trash. A bank or cache slot is never removed, only overwritten
    // with a blank, so the positions of the other slots stay the same. If the copy to Limbo fails,
    // the slot is not touched.
    switch (editMode)
    {
        case DIRECTORY:
            return PlatformFiles::moveToTrash (juce::File (item->getAssetInfo()->path));
        case BANK_FILE:
        case UNIT_BANK_CACHE:
        case UNIT_CAB_CACHE:
        {
            // An emptied slot keeps its preset in Limbo; a blank slot has nothing to keep.
            if (! isBlankAsset (*item))
                if (auto kept = saveToLimbo (*item); kept.failed())
                    return kept;
            if (editMode == UNIT_CAB_CACHE)
                deleteCab (index, flag);
            else
                deletePreset (index, flag);
            return juce::Result::ok();
        }
        default:
            return juce::Result::ok();
    }
}

void AssetDB::deleteCab (int index, bool)
{
    auto* item = itemAt (index);
    if (item == nullptr)
        return;

    // The blank takes over the slot's type and uid, so it must be built before the item's data is
    // replaced. If none can be built, the slot keeps its content.
    const auto blank =
        utilities->createEmptyAsset (item->getAssetInfo()->sysexType, item->getAssetInfo()->uid, "(EMPTY)");
    if (blank.empty())
        return;
    item->setSysexData (blank.data(), (int) blank.size(), true, false);
    item->getAssetInfo()->fileName = "(EMPTY).syx";
}
