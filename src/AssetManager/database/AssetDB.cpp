/*
 * Holds the asset records of one folder or unit cache and answers questions about them by index,
 * uid, path or asset type. A directory listing reports its scans through change messages; these,
 * or a timer, reload the records from the folder or the cache, depending on the edit mode. New
 * records are swapped in under the array's lock and the old ones are handed on to be freed
 * elsewhere. Change messages from the transfer host renew the cabinet names. Code on other threads
 * must delete a database through destroy, which passes the deletion to the message thread.
 */
#include "AssetDB.h"

#include "AssetManager/database/AssetFileOps.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "core/SettingsKeys.h"
#include "framework/PlatformFiles.h"

#include <utility>

namespace
{
// One set shared by every database. As a function-local static it is built on first use, so it
// does not depend on the order in which globals are initialised.
AssetDB::UnitServices& unitServices()
{
    static AssetDB::UnitServices services;
    return services;
}

// A value that is not an array, a single number included, gives an empty list, so assigning the
// result clears the field.
std::vector<int> toIntList (const juce::var& value)
{
    std::vector<int> list;
    if (const auto* array = value.getArray())
        for (const auto& element : *array)
            list.push_back ((int) element);
    return list;
}
} // namespace

// Replaces the whole set: a service left empty in the new one is gone. Callers therefore have to
// test a service before they call it, as the code below does.
void AssetDB::setUnitServices (UnitServices services)
{
    unitServices() = std::move (services);
}

AssetDB::UnitServices& AssetDB::getUnitServices()
{
    return unitServices();
}

// Deletes at once on the message thread, or when there is no message manager; otherwise the
// deletion is posted and the database may live on for a while after this returns. The caller must
// not use the pointer afterwards in either case.
void AssetDB::destroy (AssetDB* db)
{
    if (db == nullptr)
        return;

    // Asking without creating matters here: creating a message manager on a worker thread or
    // during shutdown would be wrong, and a null answer just means that no thread has to be waited
    // for.
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    if (messageManager == nullptr || messageManager->isThisTheMessageThread())
    {
        delete db;
        return;
    }

    // The message owns the database until it is delivered. A message that cannot be posted (the message manager is
    // quitting) or is still queued when the message manager goes away deletes the database as it is released.
    struct Deletion final : juce::MessageManager::MessageBase
    {
        explicit Deletion (AssetDB* owned)
          : database (owned)
        {
        }
        ~Deletion() override { delete database; }
        // The exchange leaves null behind, so the destructor, which runs when the delivered
        // message is released, does not delete the database a second time.
        void messageCallback() override { delete std::exchange (database, nullptr); }
        AssetDB* database;
    };
    (new Deletion (db))->post();
}

// The other constructors delegate here first, then set the description that the filter is built
// without.
AssetDB::AssetDB()
  : juce::FileFilter ({}),
    utilities (AssetUtilities::getInstance())
{
}

AssetDB::AssetDB (const juce::String& path)
  : AssetDB()
{
    dbPath = path;
    description = path;
    createDBFromPath (dbPath);
}

AssetDB::AssetDB (const juce::String& path, PathFacts facts)
  : AssetDB()
{
    dbPath = path;
    description = path;
    createDBFromFacts (dbPath, std::move (facts));
}

// Sources of callbacks are shut off before the data they work on goes: first the timers and
// listeners, then the listing, and the items last.
AssetDB::~AssetDB()
{
    stopTimer (0);
    folderWatch.reset();
    stopTimer (2);
    // Both the service and the host it returns may be missing, so each is tested.
    if (auto& hostOf = unitServices().transferHost)
        if (auto* host = hostOf())
            host->removeChangeListener (this);

    ClearDBs(); // the scanner's scan, running or waiting, stops with it; the shared thread runs on

    dropHistory();
    const juce::ScopedLock sl (items.getLock());
    items.clear();
}

//==============================================================================
void AssetDB::ClearDBs()
{
    // The listener is removed before the listing is released, so no further change message from it
    // reaches this object. The items are not touched here; they stay until replaceItems or the
    // destructor.
    if (directoryList != nullptr)
    {
        directoryList->removeChangeListener (this);
        directoryList.reset();
    }
    blankWriter.cancel();
    retiredItems.retire (slotsAwaitingBlanks);
    listingXml.reset();
    drivesXml.reset();
}

juce::Result AssetDB::clearDirectory()
{
    // Only the workspace's own folders are ever emptied, never a folder that a path from elsewhere names.
    auto* helper = QMXMLParserHelper::getInstance();
    // This test comes before the cache filling is stopped, so a refusal here changes nothing.
    if (helper == nullptr)
        return juce::Result::fail ("The workspace is not available");

    stopFillingCache(); // no blank may land in the folder after it was emptied
    const juce::File folder (dbPath);
    return AssetFileOps::clearFolderInside (folder, juce::File (helper->getWorkSpacePath()));
}

int AssetDB::getNumItems() const
{
    const juce::ScopedLock sl (items.getLock()); // the registry's completeness check may ask from other threads
    return items.size();
}

QMDBObject* AssetDB::itemAt (int index) const
{
    // An index out of range gives null, which is why callers test the result. The lock covers the
    // lookup alone and does not keep the record alive: a later replaceItems may retire it while
    // the pointer is still held.
    const juce::ScopedLock sl (items.getLock());
    return items[index];
}

void AssetDB::replaceItems (ItemArray& newItems)
{
    {
        // The lock is held just for the swap, so other threads asking for the count wait briefly.
        // Afterwards the caller's array holds the old records, and those are what is retired
        // below.
        const juce::ScopedLock sl (items.getLock());
        items.swapWith (newItems);
    }
    // A large folder's old records would take the message thread a while to free.
    retiredItems.retire (newItems);
}

// In DIRECTORY mode every file passes; in other modes only .syx files do, in upper or lower case.
bool AssetDB::isFileSuitable (const juce::File& file) const
{
    return editMode == DIRECTORY || file.getFileExtension().equalsIgnoreCase (".syx");
}

void AssetDB::timerCallback (int timerID)
{
    // Timers 0 and 2 reload the items from the listing as it stands. Timer 1 polls instead: with
    // 12 files listed against 11 items it asks for a new scan, but it leaves a listing that is
    // still loading alone, as its count is not final.
    switch (timerID)
    {
        case 0:
            loadDBFromCache (directoryList.get(), bankNumber);
            break;
        case 1:
            // The folder's own time also tells of a file that replaced another, which keeps the count.
            if (directoryList != nullptr && ! directoryList->isStillLoading()
                && (directoryList->getNumFiles() != items.size() || directoryList->hasFolderChanged()))
                directoryList->refresh();
            break;
        case 2:
            loadDBFromDirectory (directoryList.get());
            break;
        default:
            break;
    }
}

// Two senders matter: the directory listing, when a scan has news, and the transfer host, when
// cabinet names may have changed. A message from anyone else is ignored.
void AssetDB::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != nullptr && source == directoryList.get())
    {
        const auto cache = editMode == UNIT_BANK_CACHE || editMode == UNIT_CAB_CACHE;
        // An equal scan number means the items already stand for this scan, so loading them again
        // would be wasted work. For the cabinet cache this is the moment to clear out files that
        // no slot names.
        if (cache && directoryList->getScanNumber() == scanInItems)
        {
            if (editMode == UNIT_CAB_CACHE)
                trashUnlistedCacheFiles();
            return;
        }

        if (cache)
            loadDBFromCache (directoryList.get(), bankNumber);
        else
            loadDBFromDirectory (directoryList.get());
        return;
    }

    // The host is asked for anew on each message, so the sender is compared with the current host
    // and not with one remembered from earlier.
    auto& services = unitServices();
    if (source != nullptr && services.transferHost && source == services.transferHost() && editMode == UNIT_CAB_CACHE)
    {
        for (int i = 0; i < items.size(); ++i)
        {
            if (auto* item = itemAt (i))
            {
                // Each slot starts from the placeholder and takes the unit's name only if that is
                // not empty, so a slot emptied on the unit loses its old name. Models other than 3
                // keep the placeholder throughout.
                auto name = juce::String ("(empty)");
                if (gQOR_FX_MODEL_NUM == 3 && services.getUserCabName)
                    if (const auto unitName = services.getUserCabName (i); unitName.isNotEmpty())
                        name = unitName;
                item->getAssetInfo()->userAssetName = name;
            }
        }

        // The flag is good for one message: when set, the new names are only announced to
        // listeners; when clear, the whole database is refreshed.
        if (cabNameUpdatePending)
        {
            cabNameUpdatePending = false;
            sendChangeMessage();
        }
        else
        {
            refresh (false);
        }
    }
}

//==============================================================================
void AssetDB::setSelected (int index, bool selected)
{
    if (auto* item = itemAt (index))
        item->getAssetInfo()->isSelected = selected;
}

void AssetDB::selectAll (bool selected)
{
    for (int i = 0; i < items.size(); ++i)
        setSelected (i, selected);
}

juce::Array<int>* AssetDB::getCurrentlySelectedIndexes()
{
    // The array is a member, refilled in ascending order on each call. The returned pointer stays
    // valid, but its contents change with the next call, also one made through
    // getLastSelectedIndex.
    selectedIndexes.clearQuick();
    for (int i = 0; i < items.size(); ++i)
        if (auto* item = itemAt (i); item != nullptr && item->getAssetInfo()->isSelected)
            selectedIndexes.add (i);
    return &selectedIndexes;
}

int AssetDB::getLastSelectedIndex()
{
    // Gives the lowest selected index, or -1 without a selection: with items 2 and 5 selected the
    // answer is 2.
    const auto* selection = getCurrentlySelectedIndexes();
    return selection->isEmpty() ? -1 : selection->getFirst();
}

void AssetDB::selectFile (const juce::String& path)
{
    // Selects the first record with exactly this path and leaves the others as they are, so an
    // earlier selection remains.
    for (int i = 0; i < items.size(); ++i)
        if (auto* item = itemAt (i); item != nullptr && item->getAssetInfo()->path == path)
        {
            item->getAssetInfo()->isSelected = true;
            return;
        }
}

// Columns are fixed numbers that callers pass in, so renumbering a case breaks them. An index
// without a record and a column without a case are ignored, and no change message is sent. The
// last argument has no effect.
void AssetDB::setAssetProperty (int index, int column, const juce::var& value, bool)
{
    auto* item = itemAt (index);
    if (item == nullptr)
        return;

    auto& info = *item->getAssetInfo();
    // Times arrive as milliseconds since 1970, the count that juce::Time is built from.
    const auto asTime = [&value] { return juce::Time ((juce::int64) value); };

    switch (column)
    {
        case 1:
            info.keeper = (int) value != 0;
            break;
        case 5:
            info.uid = (int) value;
            break;
        case 7:
            info.fileName = value.toString();
            break;
        case 8:
            info.assetType = (int) value;
            break;
        case 9:
            info.sysexType = (int) value;
            break;
        case 10:
            info.fileType = value.toString();
            break;
        case 11:
            info.fileSize = (juce::int64) value;
            break;
        case 12:
            info.dateCreated = asTime();
            break;
        case 13:
            info.dateModified = asTime();
            break;
        case 14:
            info.product = (int) value;
            break;
        case 15:
            info.productVersion = (int) value;
            break;
        case 16:
            info.effectType = (int) value;
            break;
        case 17:
            info.effectsUsed = toIntList (value);
            break;
        case 18:
            info.ampsUsed = toIntList (value);
            break;
        case 19:
            info.cabsUsed = toIntList (value);
            break;
        case 20:
            info.globalAmps = toIntList (value);
            break;
        case 21:
            info.description = value.toString();
            break;
        case 22:
            info.assetUrl = value.toString();
            break;
        case 23:
            info.clipUrl = value.toString();
            break;
        case 24:
            info.rating = (int) value;
            break;
        case 25:
            info.downloads = (int) value;
            break;
        case 26:
            info.userAssetName = value.toString();
            break;
        case 27:
            info.userHandle = value.toString();
            break;
        case 28:
            info.dateUploaded = asTime();
            break;
        case 29:
            info.userUploads = (int) value;
            break;
        case 30:
            info.userSetup = value.toString();
            break;
        case 31:
            info.guitarUsed = value.toString();
            break;
        case 32:
            info.userCabsUsed = toIntList (value);
            break;
        case 33:
            info.userGain = (int) value;
            break;
        case 34:
            info.userMix = (int) value;
            break;
        case 35:
            info.genre = value.toString();
            break;
        case 36:
            info.artist = value.toString();
            break;
        case 37:
            info.song = value.toString();
            break;
        case 38:
            info.guitarist = value.toString();
            break;
        case 39:
            info.userUrl = value.toString();
            break;
        case 40:
            info.isFolder = (int) value != 0;
            break;
        case 41:
            info.isBank = (int) value != 0;
            break;
        case 43:
            info.isChanged = (int) value != 0;
            break;
        case 47:
            info.isBeingEdited = (int) value != 0;
            break;
        case 48:
            info.isEdited = (int) value != 0;
            break;
        case 49:
            info.isSelected = (int) value != 0;
            break;
        case 50:
            info.isSyncd = (int) value != 0;
            break;
        case 52:
            info.volumeFree = (juce::int64) value;
            break;
        case 53:
            info.volumeSize = (juce::int64) value;
            break;
        case 54:
            info.polledAssetName = value.toString();
            break;
        default:
            break; // names, locations and icons are not set this way
    }
}

void AssetDB::setAssetPropertyByUID (int uid, int column, const juce::var& value, bool flag)
{
    // The loop does not stop at the first match: every record that shares the uid gets the value.
    for (int i = 0; i < items.size(); ++i)
        if (auto* item = itemAt (i); item != nullptr && item->getAssetInfo()->uid == uid)
            setAssetProperty (i, column, value, flag);
}

int AssetDB::getNumUnknown() const
{
    // Counts the records whose isSyncd flag is not set; empty places in the array do not count.
    int count = 0;
    for (int i = 0; i < items.size(); ++i)
        if (auto* item = itemAt (i); item != nullptr && ! item->getAssetInfo()->isSyncd)
            ++count;
    return count;
}

int AssetDB::getNumChanged() const
{
    int count = 0;
    for (int i = 0; i < items.size(); ++i)
        if (auto* item = itemAt (i); item != nullptr && item->getAssetInfo()->isChanged)
            ++count;
    return count;
}

int AssetDB::getFileTypeIndexFromAssetIndex (int index, int type) const
{
    const auto count = items.size();
    if (count == 0 || index < 0 || index >= count)
        return -1;
    if (type == AssetTypes::ANY)
        return index;

    // Turns a position in the whole list into a zero-based position among records of one type.
    // With types A, B, A, index 2 and type A count two records, giving 1. The result is -1 if none
    // of that type occurs up to the index.
    int rank = 0;
    for (int i = 0; i <= index; ++i)
        if (auto* item = itemAt (i); item != nullptr && item->getAssetInfo()->assetType == type)
            ++rank;
    return rank - 1;
}

int AssetDB::getAssetIndexFromFileType (int type, int n) const
{
    // The reverse of getFileTypeIndexFromAssetIndex: with types A, B, A, type A and n = 1 give
    // index 2. The rank starts at -1 so that the first match is number 0. ANY gets no special
    // treatment here, unlike there.
    int rank = -1;
    for (int i = 0; i < items.size(); ++i)
        if (auto* item = itemAt (i); item != nullptr && item->getAssetInfo()->assetType == type)
            if (++rank == n)
                return i;
    return -1;
}

int AssetDB::getAssetUIDFromFileName (const juce::String& name) const
{
    // The first record with the name wins if several share it.
    for (int i = 0; i < items.size(); ++i)
        if (auto* item = itemAt (i); item != nullptr && item->getAssetInfo()->fileName == name)
            return item->getAssetInfo()->uid;
    return -1;
}

int AssetDB::getAssetIndexFromUID (int uid) const
{
    for (int i = 0; i < items.size(); ++i)
        if (auto* item = itemAt (i); item != nullptr && item->getAssetInfo()->uid == uid)
            return i;
    return -1;
}

int AssetDB::getAssetIndexOfFile (const juce::String& path, int type) const
{
    // The rank is raised before the path is compared, so the matching record counts itself. With
    // types A, B, A and the path of the third record, type A gives 1 and ANY gives 2.
    int rank = -1;
    for (int i = 0; i < items.size(); ++i)
    {
        auto* item = itemAt (i);
        if (item == nullptr)
            continue;
        const auto& info = *item->getAssetInfo();
        if (type != AssetTypes::ANY && info.assetType == type)
            ++rank;
        if (info.path == path)
            return type == AssetTypes::ANY ? i : rank;
    }
    return -1;
}

void AssetDB::trashUnlistedCacheFiles()
{
    // Files of the cabinet cache that no slot names (leftovers, duplicates, other kinds) go to the trash, never
    // straight to deletion: they may be the user's own files.
    if (directoryList == nullptr || directoryList->isStillLoading() || directoryList->getNumFiles() <= items.size())
        return;

    // Paths are compared as exact strings, so a slot must hold its file's full path name for the
    // file to be spared.
    juce::StringArray listed;
    for (int i = 0; i < items.size(); ++i)
        if (auto* item = itemAt (i))
            listed.add (item->getAssetInfo()->path);

    bool trashedAny = false;
    // The move stands to the left of the || so that it is carried out for every unlisted file; the
    // other way round, the first success would skip the rest.
    for (const auto& entry : directoryList->getEntries())
        if (! listed.contains (entry.file.getFullPathName()))
            trashedAny = PlatformFiles::moveToTrash (entry.file).wasOk() || trashedAny;

    // Without a successful move no scan is requested, so a file that cannot be trashed does not
    // set off one scan after another.
    if (trashedAny)
    {
        directoryList->refresh();
        scanInItems = directoryList->getScanNumber(); // the re-scan only brings the listing up to date
    }
}
