#pragma once

// AssetDB: the in-memory database of the assets of one source: a workspace folder, a bank file, the cache folder of
// one of the unit's banks or of its user cabinets, an exchange listing, or a node of the asset source tree. Nothing
// is stored as a database file: every database is rebuilt from its source. Items are QMDBObject records kept in list
// order under the item lock, which is held around single accesses only.
//
// Threads: every operation runs on the message thread. Folder and cache sources are scanned on the "Nyo Database"
// thread that all databases share (AssetFolderScanner, AssetDBThread), which also reads and decodes the folder's
// SysEx files, and the finished scan is turned into items on the message thread. Nothing that leaves a bank is lost: an asset pushed or moved off
// a bank, overwritten or deleted there goes to the workspace's Limbo folder as a file, and files removed from folders
// go to the trash. No wait on the message thread is unbounded.

#include "AssetManager/database/AssetDBThread.h"
#include "AssetManager/database/AssetDisposer.h"
#include "AssetManager/database/AssetFileHistory.h"
#include "AssetManager/database/AssetFolderScanner.h"
#include "AssetManager/database/CacheBlankWriter.h"
#include "AssetManager/database/QMDBObject.h"
#include "AssetManager/database/iDBHost.h"
#include "framework/SharedTick.h"

#include <juce_events/juce_events.h>

#include <array>
#include <functional>
#include <memory>

namespace juce
{
class Component;
}

class AssetDB final : public juce::ChangeListener,
                      public juce::ChangeBroadcaster,
                      public juce::ReferenceCountedObject,
                      public juce::FileFilter,
                      public juce::MultiTimer,
                      public iDBHost
{
public:
    /** The preset bytes as an export writes them: global-block links removed and number reset when asked. */
    static std::vector<uint8_t> preparedPresetCopy (const uint8_t* data, int length, bool unlinkGlobals,
                                                    bool stripNumber);

    using Ptr = juce::ReferenceCountedObjectPtr<AssetDB>;

    /** The kind of source; stored and compared as plain integers elsewhere, so the values are fixed. */
    enum EditModes
    {
        DIRECTORY = 0,
        BANK_FILE = 1,
        UNIT_BANK_CACHE = 2,
        UNIT_CAB_CACHE = 3,
        EXCHANGE_LISTING = 4,
        NO_SOURCE = 6
    };

    /** Order in which pasted or dropped assets are placed. */
    enum PasteMethod
    {
        SELECTION_ORDER = 0,
        BY_PRESET_NUMBER = 1,
        BY_MODIFICATION_TIME = 2,
        INTO_OWN_SLOTS = 3
    };

    /** What the database needs of the unit side (the transfer host arrives with the unit communication); every
        member may stay empty. Message thread. */
    struct UnitServices
    {
        std::function<juce::ChangeBroadcaster*()> transferHost; // the unit's transfer host in use, or null
        std::function<void()> updateUserCabNamesFromHardware;   // asks the host to re-read the cabinet names
        std::function<juce::String (int index)> getUserCabName; // the unit's name of user cabinet index
        std::function<void()> stopAllMidiTransfers;
    };
    static void setUnitServices (UnitServices services);
    static UnitServices& getUnitServices();

    /** Deletes a database whose last reference is gone. The framework objects it owns (listeners, timers, change
        broadcasting) belong to the message thread, so a last reference let go on any other thread hands the
        deletion to the message thread; without a running message manager the database is deleted in place. */
    static void destroy (AssetDB* db);

    AssetDB();
    /** A database of the folder, bank file or listing at path (kind decided by createDBFromPath). */
    explicit AssetDB (const juce::String& path);

    /** What making the database of a path reads of the disk, read ahead (on any thread), so that the database is then
        made on the message thread without reading a file. A missing folder is created, as the database would. */
    struct PathFacts
    {
        bool isFile = false, isFolder = false;
        bool hasListing = false; // a folder with an exchange listing in it, or a listing itself
        juce::String listingPath;
        std::unique_ptr<juce::XmlElement> listing; // the listing's document, null when it cannot be used
        bool bankRead = false;                     // a file that is no listing was read into bank
        juce::MemoryBlock bank;
    };
    static PathFacts examinePath (const juce::String& path);
    /** The database of path from what examinePath read there; reads no file itself (a folder's scan runs on the
        database thread). Message thread. */
    AssetDB (const juce::String& path, PathFacts facts);
    ~AssetDB() override;

    //==============================================================================
    // Lifecycle
    void ClearDBs();
    /** Empties the database's folder; refused unless dbPath is a folder inside the workspace. */
    juce::Result clearDirectory();
    /** The history's counts; a folder that took part in a move or copy between folders has one step of it: 1 and 1
        while the step stands, 1 and 0 once it is undone. */
    int getNumUndos() const noexcept { return fileHistory != nullptr ? 1 : numUndos; }
    int getUndoIndex() const noexcept { return fileHistory != nullptr ? (fileHistory->isDone() ? 1 : 0) : undoIndex; }
    int getNumItems() const;

    // iDBHost
    AssetDB* getDataBase() override { return this; }
    juce::Array<int>* getCurrentlySelectedIndexes() override;
    int getLastSelectedIndex() override;

    // FileFilter
    bool isFileSuitable (const juce::File& file) const override;
    bool isDirectorySuitable (const juce::File&) const override { return true; }

    void timerCallback (int timerID) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    //==============================================================================
    // Loaders
    void loadDBFromDirectory (AssetFolderScanner* list = nullptr);
    void loadDBFromXML (std::unique_ptr<juce::XmlElement> root);
    void loadDBFromRootNodeXML (juce::XmlElement* node);
    /** Lets go of the source-tree node (its document is gone): no items, no node; listeners are told. */
    void forgetRootNode();
    /** Lists a unit cache folder's scan as the cache's slots. Slots without a usable file get a blank one written on
        the databases' thread; the folder is scanned again once they are there, and that scan fills the list. */
    void loadDBFromCache (AssetFolderScanner* list, int bank);
    /** For a caller that needs the cache now: waits (at most timeoutMs in all) for the scan and the blank files and
        loads the cache. Message thread. */
    void loadCacheWithin (int timeoutMs);
    /** True while blank files for empty slots are being written. */
    bool isFillingCache() const noexcept { return blankWriter.isBusy(); }
    /** Stops writing blank files (after the one being written); nothing more lands in the folder. Message thread. */
    void stopFillingCache() { blankWriter.cancel(); }
    void moveAsset (int from, int to, bool flag = false);
    bool areHiddenFilesShown() const;
    /** The folder scanner of a folder or cache database, or null. */
    AssetFolderScanner* getScanner() const noexcept { return directoryList.get(); }

    //==============================================================================
    // Selection, properties and lookup
    void setSelected (int index, bool selected);
    void selectAll (bool selected);
    void selectFile (const juce::String& path);
    void setAssetProperty (int index, int column, const juce::var& value, bool flag = false);
    void setAssetPropertyByUID (int uid, int column, const juce::var& value, bool flag = false);
    int getNumUnknown() const;
    int getNumChanged() const;
    int getFileTypeIndexFromAssetIndex (int index, int type) const;
    int getAssetIndexFromFileType (int type, int n) const;
    int getAssetUIDFromFileName (const juce::String& name) const;
    int getAssetIndexFromUID (int uid) const;
    int getAssetIndexOfFile (const juce::String& path, int type) const;

    //==============================================================================
    // Bank states and edit marks
    /** Renumbers and re-marks the slots (writing the cache files with writeFiles); the first failed write is reported
        through the dialog seam and returned, and its slot stays marked unsynced. */
    juce::Result updateBankStates (bool writeFiles, bool notify);
    void setPresetIsBeingEdited (int index, bool beingEdited, bool edited, bool clearOthers);
    static void clearEditedInAllDBsExcept (AssetDB* db);
    void deletePreset (int index, bool flag = false);

    //==============================================================================
    // Sources and bank files
    void createDBFromPath (const juce::String& path);
    void createDBFromFacts (const juce::String& path, PathFacts facts);
    void setSource (const juce::String& path);
    void setSource (const uint8_t* data, int length);
    void loadDBFromBankFile (const uint8_t* data, int length);
    /** Writes the items as one bank file of the generation in use; the old file stays when the write fails. */
    juce::Result saveDBToBankFile (const juce::String& path, int bank, void* parent = nullptr);
    juce::Result saveDBToBankFile (bool reopen);
    void refresh (bool writeFiles);

    //==============================================================================
    // Undo and redo
    int saveCurrentState();
    void undo();
    void redo();
    void revertBank (int mode);

    //==============================================================================
    // File operations, favourites and item lookup
    /** Writes newName (made legal) into the item's SysEx and its file. A name equal to the stored one changes
        nothing, not even the padding; a failed write leaves the item and its file as they were. */
    juce::Result renameAsset (int index, const juce::String& newName);
    juce::Result renameFile (int index, const juce::String& newName);
    /** Whether renameFile (index, newName) would be taken, without renaming anything; the failure names why not. */
    juce::Result canRenameFile (int index, const juce::String& newName) const;
    juce::Result addDirectory (const juce::String& name);
    juce::File addFile (const void* data, int size, const juce::String& name, bool nameIsBaseName);
    juce::Result addFavorite (const juce::XmlElement* view, const juce::String& name);
    void setIgnoresHiddenFiles (bool ignore);
    QMDBObject::AssetInfo* getAssetInfo (int n, int type);
    QMDBObject* getAsset (int n, int type);
    /** True when the item at index n of a unit cache still holds the "(unknown)" stand-in that the cache writes for a
        slot it never received from the unit. */
    bool isUnreadUnitSlot (int n) const;
    QMDBObject* getAssetByUID (int uid);
    QMDBObject::AssetInfo* getAssetInfoByUID (int uid);
    juce::String getNodeFunction (int n, int type);

    //==============================================================================
    // The unit's preset cache
    /** Copies an item into a slot and writes the slot's cache file. When the file cannot be written, a copied item is
        put back as it was (the database keeps what the disk holds), the slot stays unsynced and the failure is
        reported and returned. */
    juce::Result savePresetToCacheByBankIndex (int sourceIndex, int targetIndex, bool refreshNow);
    juce::Result saveBankToCache();
    /** Names slot index's cache file in its item (file name and path) and returns it, for a caller that writes the
        item's bytes there itself; an empty File when the slot is missing or the database has no folder. */
    juce::File nameCacheFileByBankIndex (int index);
    /** Leaves slot index as a failed write of its cache file must: not synced, modified, and the failure reported. */
    void cacheWriteFailedByBankIndex (int index, const juce::Result& result);

    /** Shows a failed write of a cache file through the dialog seam: once, until the whole cache has been written
        again without a failure. */
    void reportCacheWrite (const juce::Result& result);
    static constexpr const char* cacheWriteFailedTitle = "Error whilst saving";
    void savePresetToCahceByPresetNumber (int sourceUid, int targetUid);
    void restorePresetFromCache (int uid);
    void setAssetIsSyncd (int index, bool synced, bool refreshNow);

    //==============================================================================
    // Moving, copying and swapping
    void moveAssets (iDBHost* from, iDBHost* to, int key, bool insert, PasteMethod method);
    void copyAssets (iDBHost* from, iDBHost* to, int key, bool insert, PasteMethod method);
    void swapAssets (iDBHost* from, iDBHost* to, int key, bool insert, PasteMethod method);
    /** The two workers of the three operations above; each answers false when something did not arrive or was
        refused (and says so through the dialog seam), true when everything was placed. */
    bool moveBankAssets (iDBHost* from, iDBHost* to, int key, bool insert, bool copy, bool swap, PasteMethod method);
    bool moveFileSystemAssets (iDBHost* from, iDBHost* to, int key, bool insert, bool copy, bool swap,
                               PasteMethod method);
    /** Empties a bank slot (its preset goes to Limbo first) or moves a folder item's file to the trash. */
    juce::Result deleteFile (int index, bool flag = false);
    void deleteCab (int index, bool flag = false);
    int getNodeType (int index, int type);
    void importBank();
    static constexpr const char* moveIncompleteTitle = "Not everything was moved";
    static constexpr const char* swapRefusedTitle = "Cannot swap";
    /** Shown when a preset that an operation would displace cannot be kept in Limbo: the operation stops there. */
    static constexpr const char* limboRefusedTitle = "Cannot keep the replaced preset";
    /** Shown when files did not arrive where a move, copy or swap was to put them. */
    static constexpr const char* notArrivedTitle = "Not everything arrived";

    /** The move or copy between folders that this folder database took part in last, shared with the other folder:
        undo and redo of either folder take the files back and move or copy them again. Null forgets it. */
    void setFileHistory (std::shared_ptr<AssetFileHistory> history) { fileHistory = std::move (history); }
    const std::shared_ptr<AssetFileHistory>& getFileHistory() const noexcept { return fileHistory; }

    /** Saves an asset's bytes to the workspace's Limbo folder under its name. */
    static juce::Result saveToLimbo (const QMDBObject& asset);

    //==============================================================================
    // Export and import of assets. Every file goes through SafeFileWriter: a failed write is shown ("Couldn't write
    // to the specified file!") and keeps the old file. Message thread (the choosers are modal).

    /** Writes a cabinet (data, or item index's bytes) as a file of its own: into folder under a free name, or where a
        save dialog says when folder is empty. Returns the file written, empty when nothing was. */
    juce::String exportCab (int index, const juce::String& folder, bool csvPattern, bool stripNumber,
                            const uint8_t* data = nullptr, int length = 0);
    /** Writes a preset (data, or item index's bytes) as SysEx or as a CSV line, with its number reset and, for the
        second generation, its global-block links removed when asked; into folder or where a save dialog says.
        Returns the file written, empty when nothing was. */
    juce::String exportPreset (int index, const juce::String& folder, bool asCsv, bool stripNumber, bool unlinkGlobals,
                               const uint8_t* data = nullptr, int length = 0);
    /** The save dialog for bytes that belong to no item. */
    juce::String exportPreset (const uint8_t* data, int length);
    /** Asks for a folder and exports every selected item into it. */
    void exportSelectedPresets (bool asCsv);
    /** Replaces item index by a chosen SysEx file or by a preset read from a CSV file; true when it was replaced. A
        file that cannot be read, or does not suit the item, leaves the item as it was. */
    bool importAsset (int index, bool fromCsv);
    /** Asks for a bank file and a bank, then writes the database as one bank file; the file, or empty. */
    juce::String saveBankAsBankFile (juce::Component* parent, const juce::String& path);
    /** Asks for a folder and writes the bank's presets into it as files of their own. */
    void saveBankAsPresets (juce::Component* parent);
    /** Writes each preset of the bank as "number - name.syx" into folder, with its own length and its slot number;
        empty slots are left out. The first failed write is shown; every failure is returned. */
    juce::Result saveBankAsPresets (const juce::String& folder, int bank);

    //==============================================================================
    // Members read directly by other classes
    juce::String dbPath;
    int editMode = NO_SOURCE;
    bool isLoaded = false;
    juce::XmlElement* rootNode = nullptr; // the source-tree node this database stands for; not owned
    juce::String bankFilePath;
    juce::String listingFilePath;
    juce::String lastExportedFile;
    int bankNumber = 0;
    int bankProduct = 0;
    int maxUndos = 1;
    // The scan of a cache folder whose list the items already show: loaded, or asked for only to bring the listing
    // up to date. Its change message (which may come after a bounded wait loaded the same list, or after a scan
    // asked for later began) loads nothing, so slots marked in sync since stay so.
    int scanInItems = -1;
    bool cabNameUpdatePending = false;

    /** Longest time the message thread waits for a cache folder scan. */
    static constexpr int maxScanWaitMs = 2000;
    /** How often a folder's database looks for files added, removed or replaced in its folder. */
    static constexpr int folderWatchMs = 1000;
    bool isWatchingFolder() const noexcept { return folderWatch.isActive(); }

private:
    using ItemArray = juce::OwnedArray<QMDBObject, juce::CriticalSection>;

    std::shared_ptr<AssetFileHistory> fileHistory; // the folders' one step of undo, shared with the other folder
    /** Undo (back) or redo of a folder database's file step, with every folder it touched scanned again and a failure
        shown; false when this database has no such step, so that its snapshots are used. */
    bool stepFileHistory (bool back);

    /** Timer 1, the folder watch, every folderWatchMs on the tick every folder's database shares. */
    SharedTick::Subscription folderWatch;

    QMDBObject* itemAt (int index) const;
    /** The file renameFile (index, newName) would move the item's file to; empty when the name is no name there. */
    juce::Result fileRenameTarget (int index, const juce::String& newName, juce::File& target) const;
    void replaceItems (ItemArray& newItems);
    int firstSlotNumber() const;
    int expectedBankSysexType() const;
    int lastBankSlotIndex() const;
    juce::File folderOfDatabase() const;
    /** Writes the items as the bank file at path (bank number bank) through the checked writer; no state changes. */
    juce::Result writeBankImage (const juce::String& path, int bank);
    /** The bank number the open bank file was read with (0 to 2). */
    int bankNumberOfFile() const;
    /** Moves the files of folder items whose content went elsewhere to the trash, or empties the bank slots they stood
        in; into a bank file, only once the bank file is written. Failures are shown once, saying where each file is. */
    bool removeMovedAssets (AssetDB& source, const std::vector<int>& uids);
    void transfer (iDBHost* from, iDBHost* to, int key, bool insert, bool copy, bool swap, PasteMethod method);
    void finishMove (AssetDB* source);
    void dropHistory();
    void restoreSnapshot (int index);
    bool isBlankAsset (const QMDBObject& asset) const;
    /** Whether asset holds the blank of one of the given names, whatever its number. */
    bool isBlankNamed (const QMDBObject& asset, const std::vector<const char*>& names) const;
    std::vector<int> buildSelection (iDBHost* from, AssetDB*& source, PasteMethod method);
    juce::Result writeCabinetCacheItem (int index, QMDBObject& item, bool writeFiles);
    void trashUnlistedCacheFiles();
    /** Takes a loaded cache's slots as the items (sorted, listened, first undo state). */
    void finishCacheLoad (ItemArray& fresh);
    static void fillFileFields (QMDBObject::AssetInfo& info, const AssetFolderScanner::Entry& entry);
    /** A folder entry's record, made on the scan thread: kind, bytes, names and file fields. */
    static std::unique_ptr<QMDBObject> makeFolderItem (const AssetFolderScanner::Entry& entry);

    ItemArray items;
    bool cacheWriteFailureShown = false; // a failed cache write has been reported
    juce::OwnedArray<ItemArray> undoStates;
    int numUndos = 0;
    int undoIndex = -1;
    std::unique_ptr<AssetFolderScanner> directoryList;
    std::unique_ptr<juce::XmlElement> listingXml;
    std::unique_ptr<juce::XmlElement> drivesXml;
    std::vector<uint8_t> bankData1, bankData2; // the bank image as read; empty until a bank file is opened
    juce::Array<int> selectedIndexes;
    AssetUtilities* utilities = nullptr;
    AssetDBThread::Ptr scanThread;              // shared by every database
    AssetDisposer retiredItems { *scanThread }; // replaced items are deleted on the scan thread
    CacheBlankWriter blankWriter { *scanThread }; // writes a cache's blank files on the scan thread
    ItemArray slotsAwaitingBlanks;                // a cache's listed slots while its blank files are written

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AssetDB)
};

// Every last release of a database, by AssetDB::Ptr or a reference-counted array, goes through AssetDB::destroy.
namespace juce
{
template <>
struct ContainerDeletePolicy<AssetDB>
{
    static void destroy (AssetDB* db) { AssetDB::destroy (db); }
};
} // namespace juce
