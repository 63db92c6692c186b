// The loaders of AssetDB: folders, exchange listings, source-tree nodes, the unit's cache folders, and the choice of
// source from a path.

#include "AssetDB.h"

#include "AssetManager/database/AssetFileOps.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "core/EngineConstants.h"
#include "core/SettingsKeys.h"
#include "framework/BoundedFileReader.h"
#include "framework/GuardedXml.h"
#include "framework/XmlAttributeReader.h"

namespace
{
// Works out what a path or tree node stands for and fills the database's list from it. examinePath
// reads the disk, createDBFromFacts sets editMode from what was found, and a loader for that mode
// builds the records. Folder scans finish later, so the folder and cache loaders set a timer and
// return while one is running. Loaders collect records in a fresh array, swap it in with
// replaceItems and then send a change message, so listeners never see a half-built list. A cache
// load may take two scans, with blank files written in between.
constexpr const char* listingFileName = "qorchange.qorml";

juce::String fileTypeText (const juce::File& file)
{
    return file.getFileExtension() + " File";
}
} // namespace

// Builds the record for one scanned entry: an asset from its bytes, a folder, a favourite or a
// plain file. It uses no member of the database, so the scanner can call it as its record maker
// and loadDBFromDirectory can call it again later.
std::unique_ptr<QMDBObject> AssetDB::makeFolderItem (const AssetFolderScanner::Entry& entry)
{
    auto item = std::make_unique<QMDBObject>();
    const auto extension = entry.file.getFileExtension();

    if (extension == ".syx" && ! entry.isDirectory)
    {
        // The record shares the scanned bytes. A second load of the same scan finds them taken by the first load's
        // records: the file is read again.
        if (entry.bytes != nullptr)
        {
            item->setSysexData (entry.bytes, true, false);
        }
        else
        {
            std::vector<uint8_t> reread;
            if (BoundedFileReader::read (entry.file, AssetFolderScanner::maxReadBytes, reread).wasOk()
                && ! reread.empty())
                item->setSysexData (std::move (reread), true, false);
        }
        if (item->getAssetInfo()->assetType > 31)
            item = std::make_unique<QMDBObject>(); // not an asset: a plain file, no bytes kept
    }
    else if (entry.isDirectory)
    {
        item->getAssetInfo()->assetType = AssetTypes::FOLDER;
    }
    else if (extension == ".sqory")
    {
        item->getAssetInfo()->assetType = AssetTypes::FAVORITE;
        std::unique_ptr<juce::XmlElement> favorite;
        if (GuardedXml::parse (entry.file, favorite, AssetFolderScanner::maxReadBytes).wasOk())
            item->getAssetInfo()->userAssetName = XmlAttributeReader::getString (*favorite, "name");
        // Shown by the source it opens and that source's folder, as the tree shows it: favourites of two folders
        // of one name stay apart. Without a usable source the file name stands.
        item->getAssetInfo()->assetName = AssetFileOps::favouriteShownName (item->getAssetInfo()->userAssetName);
    }

    // The reference is taken only now, because the record may have been replaced by a new one
    // above. The shown type and the flags follow from the assetType settled by then.
    auto& info = *item->getAssetInfo();
    fillFileFields (info, entry);
    if (info.assetType == AssetTypes::FAVORITE)
        info.fileType = "Favorite";
    else if (info.assetType == AssetTypes::FOLDER)
        info.fileType = "(Folder)";
    else
        info.fileType = fileTypeText (entry.file);
    info.isFolder = info.assetType == AssetTypes::FOLDER;
    info.isBank = info.assetType == AssetTypes::BANK;
    return item;
}

// Copies what the scan knows about the file. The file type, uid and flags are left to the callers,
// since folder and cache records set them differently.
void AssetDB::fillFileFields (QMDBObject::AssetInfo& info, const AssetFolderScanner::Entry& entry)
{
    info.dateCreated = entry.created;
    info.dateModified = entry.modified;
    info.fileName = entry.fileName;
    info.fileSize = entry.fileSize;
    info.path = entry.file.getFullPathName();
    info.polledAssetName = "(unknown)";
}

//==============================================================================
AssetDB::PathFacts AssetDB::examinePath (const juce::String& path)
{
    PathFacts facts;
    // juce::File expects an absolute path, so a relative one is turned into an empty File, which
    // ends the examination with all facts at their defaults.
    const juce::File file (juce::File::isAbsolutePath (path) ? path : juce::String());
    if (file == juce::File())
        return facts;

    facts.isFile = file.existsAsFile();
    // A path that is no existing file is taken for a folder and created if missing, so opening a
    // new workspace folder also makes it. If that fails, isFolder stays false.
    if (! facts.isFile)
        file.createDirectory();
    facts.isFolder = file.isDirectory();

    const auto readListing = [&facts] (const juce::File& listing)
    {
        facts.hasListing = true;
        facts.listingPath = listing.getFullPathName();
        GuardedXml::parse (listing, facts.listing); // a listing that cannot be used lists nothing
    };
    // A folder counts as a listing when it holds the listing file, and the listing file itself may
    // also be given. Any other file is read whole as a possible bank.
    if (facts.isFolder)
    {
        if (const auto listing = file.getChildFile (listingFileName); listing.existsAsFile())
            readListing (listing);
    }
    else if (file.getFileName() == listingFileName)
    {
        readListing (file);
    }
    else
    {
        facts.bankRead = BoundedFileReader::read (file, AssetFolderScanner::maxReadBytes, facts.bank).wasOk();
    }
    return facts;
}

// Does both halves on the calling thread. examinePath changes nothing in the database, so the slow
// disk work can also be done separately and its facts handed to createDBFromFacts.
void AssetDB::createDBFromPath (const juce::String& path)
{
    createDBFromFacts (path, examinePath (path));
}

void AssetDB::createDBFromFacts (const juce::String& path, PathFacts facts)
{
    const juce::File file (juce::File::isAbsolutePath (path) ? path : juce::String());
    if (file == juce::File())
        return;

    auto* helper = QMXMLParserHelper::getInstance();
    // The listing is tested first, so a folder that holds one is shown as an exchange listing and
    // not as a plain folder. hasListing is set even if the XML could not be parsed; the list is
    // then empty.
    if (facts.hasListing)
    {
        editMode = EXCHANGE_LISTING;
        ClearDBs();
        listingFilePath = facts.listingPath;
        loadDBFromXML (std::move (facts.listing));
        return;
    }

    if (facts.isFolder)
    {
        // Compares the path with the workspace folders of the banks and cabs; 0 means that none
        // matched and this is an ordinary folder. The comparison is on the text, so the path must
        // be spelled as the helper gives it.
        int cachePlace = 0;
        for (int place = WorkspaceFolders::QORFX_BANKA; place <= WorkspaceFolders::QORFX_CABS; ++place)
            if (helper != nullptr && path == helper->getWorkspaceFolderPath (place))
                cachePlace = place;

        ClearDBs();
        directoryList = std::make_unique<AssetFolderScanner> (*scanThread);
        directoryList->addChangeListener (this);

        if (cachePlace != 0)
        {
            editMode = cachePlace == WorkspaceFolders::QORFX_CABS ? UNIT_CAB_CACHE : UNIT_BANK_CACHE;
            // Banks are numbered from the first bank folder: that folder gives 0, the next gives
            // 1. Cabs form a single bank 0.
            bankNumber = cachePlace == WorkspaceFolders::QORFX_CABS ? 0 : cachePlace - WorkspaceFolders::QORFX_BANKA;
            maxUndos = juce::jmax (1, gQOR_FX_GRID_LEVELS_OF_UNDO);
            directoryList->setDirectory (file);
            // The callback is run once directly, so loading gets under way without waiting for the
            // scanner's first message.
            changeListenerCallback (directoryList.get());
            return;
        }

        editMode = DIRECTORY;
        // The maker is set before the directory, so the first scan already has it and can decode
        // records as it goes. loadDBFromDirectory then only collects them.
        directoryList->setRecordMaker ([] (const AssetFolderScanner::Entry& entry) { return makeFolderItem (entry); });
        directoryList->setDirectory (file);
        // Every folder is looked at once a second, all on one shared timer.
        folderWatch.start (folderWatchMs, [this] { timerCallback (1); });
        return;
    }

    if (facts.bankRead)
    {
        const auto* data = static_cast<const uint8_t*> (facts.bank.getData());
        const auto type = utilities->getAssetType ({ data, facts.bank.getSize() });
        // Only a bank or system file becomes a database here. A file of another type leaves
        // editMode and the items as they were.
        if (type == AssetTypes::BANK || type == AssetTypes::SYSTEM)
        {
            editMode = BANK_FILE;
            maxUndos = juce::jmax (1, gQOR_FX_GRID_LEVELS_OF_UNDO);
            bankFilePath = path;
            setSource (data, (int) facts.bank.getSize());
        }
    }
}

//==============================================================================
void AssetDB::loadDBFromDirectory (AssetFolderScanner*)
{
    // The scanner is taken from the member, not from the argument. While a scan is running, the
    // old list stays in place and timer 2 is set to 500 ms.
    if (directoryList == nullptr)
        return;
    if (directoryList->isStillLoading())
    {
        startTimer (2, 500);
        return;
    }
    stopTimer (2);

    ItemArray fresh;
    auto& entries = directoryList->getEntries();
    fresh.ensureStorageAllocated ((int) entries.size());
    const auto cache = editMode == UNIT_BANK_CACHE || editMode == UNIT_CAB_CACHE;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        // Takes the record the scanner decoded, which leaves the entry without one.
        auto item = std::move (entries[i].decoded);
        if (item == nullptr)
            item = makeFolderItem (entries[i]); // a second load of the same scan
        auto& info = *item->getAssetInfo();
        // In a cache the uid is the slot number, so it stays the same from one scan to the next.
        // In a folder it is only the position in this scan and can change when files come or go.
        info.uid = cache ? info.presetNumber : (int) i;
        info.isSyncd = ! cache;
        fresh.add (item.release());
    }

    replaceItems (fresh);
    isLoaded = true;
    sendChangeMessage();
}

// Moves one item within the list, under the list's lock so that its size cannot change between the
// check and the move. A bad source position does nothing, while a bad target means the end: with 5
// items, a target of -1 or 9 becomes 4.
void AssetDB::moveAsset (int from, int to, bool)
{
    const juce::ScopedLock sl (items.getLock());
    const auto count = items.size();
    if (from == to || from < 0 || from >= count)
        return;
    if (to < 0 || to >= count)
        to = count - 1;
    items.move (from, to);
}

bool AssetDB::areHiddenFilesShown() const
{
    return directoryList != nullptr && directoryList->ignoresHiddenFiles();
}

//==============================================================================
void AssetDB::loadDBFromXML (std::unique_ptr<juce::XmlElement> root)
{
    ItemArray fresh;
    listingXml = std::move (root);
    const auto folder = juce::File (listingFilePath).getParentDirectory();

    if (listingXml != nullptr)
    {
        int index = 0;
        for (auto* element : listingXml->getChildIterator())
        {
            auto item = std::make_unique<QMDBObject>();
            const auto get = [element] (const char* name) { return XmlAttributeReader::getString (*element, name); };
            const auto getInt = [element] (const char* name) { return XmlAttributeReader::getInt (*element, name, 0); };

            // A listing comes from outside: its file name is joined to the listing's folder only when it stays
            // there; anything else names no file.
            const auto file = AssetFileOps::safeChild (folder, get ("file_name").substring (0, 256));

            std::vector<uint8_t> bytes;
            // Only files whose extension contains "syx" are read. Others keep empty bytes and so
            // show a size of 0.
            if (file != juce::File() && file.getFileExtension().contains ("syx"))
                BoundedFileReader::read (file, AssetFolderScanner::maxReadBytes, bytes);

            auto& info = *item->getAssetInfo();
            if (file != juce::File() && file.getFileExtension().contains ("syx"))
            {
                info.assetType = utilities->getAssetType (bytes);
                info.sysexType = utilities->getSysexType (bytes);
            }
            else
            {
                info.assetType = file.isDirectory() ? (int) AssetTypes::FOLDER : (int) AssetTypes::FILE;
                info.sysexType = SysexTypes::UNKNOWN;
            }

            info.uid = index;
            info.dateCreated = file.getCreationTime();
            info.dateModified = file.getLastModificationTime();
            info.fileName = file.getFileName();
            info.fileSize = (juce::int64) bytes.size();
            info.fileType = info.assetType == AssetTypes::FOLDER ? juce::String ("(Folder)") : fileTypeText (file);
            info.path = file.getFullPathName();
            info.isFolder = file.isDirectory();
            info.isBank = info.assetType == AssetTypes::BANK;
            info.isSyncd = true;

            // From here on the values come from the listing, not from the disk. A missing number
            // reads as 0 and a missing text as empty.
            info.uid = getInt ("uid");
            info.keeper = getInt ("keeper") != 0;
            info.userAssetName = get ("asset_name");
            // The text is a count of milliseconds since 1970, too large for a 32-bit integer,
            // hence the 64-bit conversion.
            info.dateUploaded = juce::Time (get ("date_uploaded").getLargeIntValue());
            info.clipUrl = get ("clip_url");
            info.assetUrl = get ("asset_url");
            info.description = get ("description");
            info.rating = getInt ("rating");
            info.downloads = getInt ("downloads");
            info.userHandle = get ("user_name");
            info.userUploads = getInt ("user_uploads");
            info.userSetup = get ("user_setup");
            info.guitarUsed = get ("guitar_used");
            info.userCabsUsed.clear();
            // The cabs are a comma-separated list of numbers: "12,7" gives 12 and 7, and a token
            // that is no number gives 0.
            if (const auto cabs = get ("user_cabs"); cabs.isNotEmpty())
                for (const auto& token : juce::StringArray::fromTokens (cabs, ",", {}))
                    info.userCabsUsed.push_back (token.getIntValue());
            info.userGain = getInt ("gain");
            info.userMix = getInt ("mix");
            info.genre = get ("genre");
            info.artist = get ("artist");
            info.song = get ("song");
            info.guitarist = get ("guitarist");
            info.userUrl = get ("user_url");

            if (info.assetType <= 31 && ! bytes.empty())
            {
                // The size is noted before the bytes are moved away and put back afterwards, so
                // the list shows the size read from the file whatever setSysexData leaves there.
                const auto kept = info.fileSize;
                item->setSysexData (std::move (bytes), true, false);
                item->getAssetInfo()->fileSize = kept;
            }

            fresh.add (item.release());
            ++index;
        }
    }

    replaceItems (fresh);
    sendChangeMessage();
}

namespace
{
/** What the list shows of a tree node's folder (a workspace place or a drive). */
struct FolderFacts
{
    juce::int64 volumeSize = 0, volumeFree = 0, size = 0;
    juce::Time created, modified;
};

// Volume sizes are asked for drives only, as other nodes do not show them. An empty File, from a
// node that names no folder, gives zeros without touching the disk.
FolderFacts readFolderFacts (const juce::File& folder, bool isDrive)
{
    FolderFacts facts;
    if (folder == juce::File())
        return facts;
    if (isDrive)
    {
        facts.volumeSize = folder.getVolumeTotalSize();
        facts.volumeFree = folder.getBytesFreeOnVolume();
    }
    facts.created = folder.getCreationTime();
    facts.modified = folder.getLastModificationTime();
    facts.size = folder.getSize();
    return facts;
}

/** The drives and their facts, as a worker read them. */
struct DriveList
{
    juce::StringArray names, paths;
    juce::Array<int> kinds;
    std::vector<FolderFacts> facts;
};

// A node's function is often a keyword and not a path. Such text gives an empty File here, which
// the callers accept.
juce::File folderAt (const juce::String& path)
{
    return juce::File (juce::File::isAbsolutePath (path) ? path : juce::String());
}

/** The record of a tree node's folder. */
QMDBObject* makeNodeItem (juce::XmlElement& child, int uid, const juce::File& folder, const FolderFacts& facts)
{
    auto item = std::make_unique<QMDBObject>();
    auto& info = *item->getAssetInfo();
    info.nodeXml = &child;
    info.uid = uid;
    info.assetType = AssetTypes::FOLDER;
    info.assetName = XmlAttributeReader::getString (child, "name");
    info.volumeSize = facts.volumeSize;
    info.volumeFree = facts.volumeFree;
    info.dateCreated = facts.created;
    info.dateModified = facts.modified;
    info.fileName = folder.getFileName();
    info.fileSize = facts.size;
    info.path = folder.getFullPathName();
    info.fileType = "(Folder)";
    info.isFolder = true;
    info.isBank = false;
    info.isSyncd = true;
    return item.release();
}
} // namespace

// Lists the children of a source-tree node. The node is kept as a bare pointer in rootNode, so its
// tree has to stay alive until forgetRootNode or another load.
void AssetDB::loadDBFromRootNodeXML (juce::XmlElement* node)
{
    if (node == nullptr)
        return;

    auto* helper = QMXMLParserHelper::getInstance();
    const auto function = XmlAttributeReader::getString (*node, "function");
    const auto definedPath = helper != nullptr ? helper->getPathFromXMLDefine (function) : juce::String();
    // A function the helper knows as a define stands for a folder path. Otherwise the function
    // text itself is used as the path.
    dbPath = definedPath.isNotEmpty() ? definedPath : function;
    rootNode = node;

    if (function == "COMPUTER_ROOT_DRIVES")
    {
        ClearDBs();
        // The drive nodes are added to a private copy of the node, made from its tag and
        // attributes, so the source tree is left unchanged.
        drivesXml = std::make_unique<juce::XmlElement> (node->getTagName());
        for (int i = 0; i < node->getNumAttributes(); ++i)
            drivesXml->setAttribute (node->getAttributeName (i), node->getAttributeValue (i));

        // The drives come from the system's table of mounted file systems, and each drive's size from its file
        // system, which a network mount may be slow to give: both are read on a worker, and the drives are listed
        // when the answer comes (an answer for a node loaded since is dropped).
        ItemArray none;
        replaceItems (none);
        sendChangeMessage();
        const auto* asked = drivesXml.get();
        // This reference keeps the database alive until the answer has been handled, even if
        // everyone else lets go of it meanwhile.
        Ptr self (this);
        juce::Thread::launch (
            [self, asked]
            {
                // The worker touches only this new object and the helper, never the members of the
                // database. The shared pointer carries the result over to the message thread.
                auto drives = std::make_shared<DriveList>();
                if (auto* paths = QMXMLParserHelper::getInstanceWithoutCreating())
                    paths->getRootPaths (drives->names, drives->paths, drives->kinds);
                for (const auto& path : drives->paths)
                    drives->facts.push_back (readFolderFacts (folderAt (path), true));
                juce::MessageManager::callAsync (
                    [self, asked, drives]
                    {
                        auto* paths = QMXMLParserHelper::getInstanceWithoutCreating();
                        auto* listed = self->drivesXml.get();
                        // The address is only compared, never followed, since the tree it named
                        // may be gone by now. The helper is looked up again for the same reason.
                        if (listed == nullptr || listed != asked || paths == nullptr)
                            return;
                        ItemArray fresh;
                        for (int k = 0; k < drives->paths.size(); ++k)
                        {
                            auto* volume = listed->createNewChildElement ("NODE");
                            volume->setAttribute ("name", drives->names[k]);
                            // Each drive looks like a node of the source tree, so getNodeType
                            // gives 0 for it and getNodeFunction gives its path. Viewports, filter
                            // and menus are inherited from the drives node.
                            volume->setAttribute ("type", "xmlNode");
                            volume->setAttribute ("openByDefault",
                                                  XmlAttributeReader::getString (*listed, "openByDefault"));
                            volume->setAttribute ("function", drives->paths[k]);
                            volume->setAttribute (
                                "icon", paths->getIconFilenameForFileType (drives->kinds[k], -1, false, false));
                            for (auto* copied : { "viewport", "bankEditViewport", "fileFilter", "defaultViewportMode",
                                                  "nodeContextMenu", "assetContextMenu" })
                                volume->setAttribute (copied, XmlAttributeReader::getString (*listed, copied));
                            fresh.add (
                                makeNodeItem (*volume, k, folderAt (drives->paths[k]), drives->facts[(size_t) k]));
                        }
                        self->replaceItems (fresh);
                        self->sendChangeMessage();
                    });
            });
        return;
    }

    ItemArray fresh;
    int index = 0;
    for (auto* child : node->getChildIterator())
    {
        if (! child->getTagName().equalsIgnoreCase ("NODE"))
            continue;
        const auto childFunction = XmlAttributeReader::getString (*child, "function");
        juce::String folderPath;
        if (helper != nullptr && helper->getPathFromXMLDefine (childFunction).isNotEmpty())
            folderPath = helper->getPathFromXMLDefine (childFunction);
        else
            folderPath = childFunction;
        const auto folder = folderAt (folderPath);
        // The index rises only for NODE children, so uids run from 0 without gaps even if the tree
        // holds other elements.
        fresh.add (makeNodeItem (*child, index++, folder, readFolderFacts (folder, false)));
    }

    replaceItems (fresh);
    sendChangeMessage();
}

void AssetDB::forgetRootNode()
{
    // The records point into the XML, so the list is emptied before drivesXml is released.
    ItemArray none;
    replaceItems (none);
    rootNode = nullptr;
    drivesXml.reset();
    sendChangeMessage();
}

//==============================================================================
void AssetDB::loadDBFromCache (AssetFolderScanner* list, int bank)
{
    // Turns the scanned cache folder into slots, at most one file for each. The result goes to
    // finishCacheLoad at once if no blank file has to be written, or else after the writer is
    // done.
    if (list == nullptr || directoryList == nullptr)
        return;
    if (list->isStillLoading())
    {
        startTimer (0, 1000);
        return;
    }
    stopTimer (0);

    const auto secondGeneration = gQOR_FX_MODEL_NUM == 3;
    const auto cabs = editMode == UNIT_CAB_CACHE;
    // Presets fill 128 slots: bank 2 covers 256 to 383. Cabs number 10, from 1 to 10, or for model
    // 3 the unit's own count, starting at 0. A negative count is taken as 0.
    const auto slotCount = ! cabs ? 128 : (secondGeneration ? juce::jmax (0, gQOR_FX_TAVO_NUM_CABS_USER) : 10);
    const auto firstSlot = cabs && ! secondGeneration ? 1 : bank * 128;
    bankProduct = secondGeneration ? 3 : 1;

    // A plain list of the slot numbers found so far, not a table indexed by slot. The -1 entries
    // are unused places and match no real slot.
    std::vector<int> taken ((size_t) slotCount, -1);
    const auto isTaken = [&taken] (int uid) { return std::find (taken.begin(), taken.end(), uid) != taken.end(); };

    ItemArray fresh;
    auto& entries = directoryList->getEntries();
    for (size_t i = 0; i < entries.size() && fresh.size() < slotCount; ++i)
    {
        auto& entry = entries[i];
        if (entry.isDirectory || entry.file.getFileExtension() != ".syx" || entry.fileName.startsWithChar ('.')
            || entry.bytes == nullptr)
            continue;

        const auto type = utilities->getAssetType (*entry.bytes);
        if (type != (cabs ? AssetTypes::CAB : AssetTypes::PRESET))
            continue;

        const auto baseName = entry.file.getFileNameWithoutExtension();
        const auto nameIsNumber =
            baseName.length() >= 1 && baseName.length() <= 3 && baseName.containsOnly ("0123456789");
        // A preset file must be named by its number, with one to three digits, such as "7.syx" or
        // "007.syx". Cab files may have any name, as their number comes from their content.
        if (! cabs && ! nameIsNumber)
            continue;

        // The record shares the scanned bytes until it is renumbered, so the list and the first undo state hold
        // each file's bytes once.
        auto item = std::make_unique<QMDBObject>();
        item->setSysexData (entry.bytes, true, false);
        auto& info = *item->getAssetInfo();

        // Works on a copy, because the bytes are still shared with the scan entry. The record gets
        // the number even if the bytes cannot take it, so the slot choice below holds either way.
        auto renumber = [&] (int number)
        {
            std::vector<uint8_t> bytes (item->getSysexData());
            if (utilities->setAssetNumberInSysex (number, bytes, false))
                item->setSysexData (std::move (bytes), true, false);
            item->getAssetInfo()->presetNumber = number;
        };

        if (info.presetNumber > 384)
            renumber ((int) i + bank * 128);

        // For presets the file name decides over the number inside. In bank 1, "130.syx" holding
        // number 5 becomes 130, while "12.syx" lies outside 128 to 255 and is left out.
        if (! cabs && info.presetNumber != baseName.getIntValue())
        {
            const auto fileNumber = baseName.getIntValue();
            if (fileNumber < bank * 128 || fileNumber >= bank * 128 + 128)
                continue;
            renumber (fileNumber);
        }

        // The record is asked for its info again, since renumbering may have given it new data.
        auto& filled = *item->getAssetInfo();
        fillFileFields (filled, entry);
        filled.fileType = fileTypeText (entry.file);
        filled.isFolder = false;
        filled.isBank = false;
        filled.uid = filled.presetNumber;
        filled.isSyncd = false;
        filled.isModified = false;
        if (cabs && filled.sysexType == SysexTypes::CAB2)
            filled.userAssetName = "(unknown)";

        if (filled.uid < firstSlot || filled.uid >= firstSlot + slotCount || isTaken (filled.uid))
            continue; // the first file of a slot wins; numbers outside the cache name no slot

        // The size of the fresh list is the next unused place, and the loop stops at slotCount, so
        // this index stays in range. It must be read before the item is added.
        taken[(size_t) fresh.size()] = filled.uid;
        fresh.add (item.release());
    }

    // Every slot without a file gets a blank one, so the folder always holds the whole bank. The files are written
    // on the databases' thread; once any slot got its file, the folder is scanned again and that scan lists the
    // bank. When none could be written, the slots found are the list.
    std::vector<CacheBlankWriter::Blank> blanks;
    const auto kind = cabs ? (secondGeneration ? SysexTypes::CAB2 : SysexTypes::CAB)
                           : (secondGeneration ? SysexTypes::PRESET2 : SysexTypes::PRESET);
    for (int slot = firstSlot; slot < firstSlot + slotCount; ++slot)
    {
        if (isTaken (slot))
            continue;

        const auto name = utilities->formatPresetNumber (slot, false, false, nullptr) + ".syx";
        const auto target = AssetFileOps::safeChild (juce::File (dbPath), name);
        if (target == juce::File())
            continue;
        // Made here, while the model in use is the one the slots were decided for; only the writing waits.
        auto content = utilities->createEmptyAsset (kind, cabs && ! secondGeneration ? slot - 1 : slot, "(unknown)");
        if (content.empty())
            continue;
        blanks.push_back ({ target, [bytes = std::move (content)] { return bytes; } });
    }

    // Slots still held from an earlier load that waited for its blanks are given up, since this
    // load replaces them.
    retiredItems.retire (slotsAwaitingBlanks);
    if (blanks.empty())
    {
        // Nothing is missing, so this scan is the one the items show. A writer still at work for
        // an earlier load is stopped, or its callback would replace this list later.
        scanInItems = list->getScanNumber();
        blankWriter.cancel();
        finishCacheLoad (fresh);
        return;
    }

    // The slots found are kept aside until the writer reports back, and the visible list stays as
    // it was until then.
    slotsAwaitingBlanks.swapWith (fresh);
    const auto wanted = cabs ? AssetTypes::CAB : AssetTypes::PRESET;
    blankWriter.start (
        std::move (blanks),
        [assetUtilities = utilities, wanted] (const std::vector<uint8_t>& content)
        { return assetUtilities->getAssetType (content) == wanted; },
        [this] (bool anyFilled)
        {
            // With a new file on disk the slots kept aside are outdated, so they are dropped and
            // the folder is scanned again. Without one a new scan would find the same gaps and
            // loop, so the kept slots become the list.
            if (anyFilled && directoryList != nullptr)
            {
                retiredItems.retire (slotsAwaitingBlanks);
                directoryList->refresh();
                return;
            }
            ItemArray found;
            found.swapWith (slotsAwaitingBlanks);
            finishCacheLoad (found);
        });
}

// Loads the cache while the caller waits, for at most about timeoutMs in total. It can return
// early with the list incomplete, as when a scan or the writer runs out of time.
void AssetDB::loadCacheWithin (int timeoutMs)
{
    // The scan, then the blank files, then the scan that lists them: each step waits for what is left of the time.
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    const auto left = [end] { return juce::jmax (0, (int) (end - juce::Time::getMillisecondCounterHiRes())); };
    // The first round may write blanks, and the second lists them. A round that leaves the writer
    // idle has already delivered the list, so the loop ends there.
    for (int step = 0; step < 2; ++step)
    {
        if (directoryList == nullptr || ! directoryList->waitForScan (left()))
            return;
        loadDBFromCache (directoryList.get(), bankNumber);
        if (! blankWriter.isBusy() || ! blankWriter.finishNow (left()))
            return;
    }
}

// The common last step of a cache load: puts the slots in place, records the first undo state and
// tells the listeners.
void AssetDB::finishCacheLoad (ItemArray& fresh)
{
    const auto secondGeneration = gQOR_FX_MODEL_NUM == 3;
    const auto cabs = editMode == UNIT_CAB_CACHE;
    if (cabs)
    {
        // Cab files can have any name, so the order of the scan says nothing about their slots.
        // Sorting by number makes the list follow the slots.
        std::sort (fresh.begin(), fresh.end(),
                   [] (const QMDBObject* a, const QMDBObject* b)
                   { return a->getAssetInfo()->presetNumber < b->getAssetInfo()->presetNumber; });
        // This may run on each load; juce ignores a listener that is already registered, so
        // changes are still reported once.
        if (secondGeneration)
            if (auto& hostOf = getUnitServices().transferHost)
                if (auto* host = hostOf())
                    host->addChangeListener (this);
    }

    // The new items must be in place before the two steps below, which work on the current list.
    replaceItems (fresh);
    if (cabs)
        trashUnlistedCacheFiles();

    // Only the first load records a starting state. Later scans leave the undo history alone, so a
    // refresh does not count as an edit.
    if (undoIndex == -1)
        saveCurrentState();
    sendChangeMessage(); // what shows or waits for the cache learns that its slots are listed
}
