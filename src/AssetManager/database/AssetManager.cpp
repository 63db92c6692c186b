#include "AssetManager.h"

#include "AssetManager/database/AssetFileOps.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "core/EngineConstants.h"
#include "core/SettingsKeys.h"
#include "framework/PlatformFiles.h"
#include "framework/XmlAttributeReader.h"

#include <cstdio>
#include <map>
#include <sys/stat.h>

QE_IMPLEMENT_SINGLETON (AssetManager)

namespace
{
/** Moves an old cache folder (inside root) out of the way whole, into the trash or else into limbo, and leaves an
    empty folder in its place. Nothing is deleted that has no whole copy elsewhere. */
juce::Result setCacheFolderAside (const juce::File& folder, const juce::File& root, const juce::File& limbo)
{
    if (root == juce::File() || ! folder.isAChildOf (root) || folder.isSymbolicLink())
        return juce::Result::fail ("Refusing to clear " + folder.getFullPathName() + ": it is not a workspace folder");

    if (folder.isDirectory() && folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories) > 0)
    {
        auto outcome = PlatformFiles::TrashOutcome::notMoved;
        const auto trashed = PlatformFiles::moveToTrash (folder, outcome);
        if (outcome == PlatformFiles::TrashOutcome::notMoved)
        {
            const auto kept = AssetFileOps::freeChildFile (limbo, folder.getFileName(), {});
            if (! limbo.createDirectory()
                || ::rename (folder.getFullPathName().toRawUTF8(), kept.getFullPathName().toRawUTF8()) != 0)
                return juce::Result::fail ("The old copy of the unit's banks in " + folder.getFullPathName()
                                           + " could go neither to the trash nor to Limbo, so it was left where it "
                                             "was. "
                                           + trashed.getErrorMessage());
        }
        else if (outcome == PlatformFiles::TrashOutcome::partlyMoved)
        {
            // The whole folder is in the trash; what could not be removed here has its copy there.
            if (auto cleared = AssetFileOps::clearFolderInside (folder, root); cleared.failed())
                return juce::Result::fail (trashed.getErrorMessage() + " " + cleared.getErrorMessage());
        }
    }

    return folder.createDirectory() ? juce::Result::ok()
                                    : juce::Result::fail ("Could not create " + folder.getFullPathName());
}

/** Gives the owner the right to write into a folder the editor keeps its own files in (a folder copied from a
    read-only medium, say), and nothing more: the folder's other rights stay as the umask made them. */
void letOwnerWrite (const juce::File& folder)
{
    struct stat info
    {
    };
    const auto* path = folder.getFullPathName().toRawUTF8();
    if (::lstat (path, &info) == 0 && S_ISDIR (info.st_mode) && (info.st_mode & S_IWUSR) == 0)
        ::chmod (path, (info.st_mode & 07777) | S_IWUSR);
}

juce::String placePath (int place)
{
    auto* helper = QMXMLParserHelper::getInstance();
    return helper != nullptr ? helper->getWorkspaceFolderPath (place) : juce::String();
}

int expectedCabCount()
{
    return gQOR_FX_MODEL_NUM == 3 ? gQOR_FX_TAVO_NUM_CABS_USER : 10;
}

/** One step from an element to one of its children: the child's tag, its "name", and how many earlier children have
    the same tag and name. */
struct ElementStep
{
    juce::String tag, name;
    int index = 0;
};

bool isStepTo (const ElementStep& step, const juce::XmlElement& element)
{
    return element.hasTagName (step.tag) && XmlAttributeReader::getString (element, "name") == step.name;
}

/** The steps from root down to target; false when target does not lie below root. Only compares pointers with
    target, which may point anywhere. */
bool findSteps (const juce::XmlElement& root, const juce::XmlElement* target, std::vector<ElementStep>& steps)
{
    std::map<juce::String, int> seen; // by tag (ignoring case, as tags are matched) and name
    for (auto* child : root.getChildIterator())
    {
        const auto name = XmlAttributeReader::getString (*child, "name");
        const auto index = seen[child->getTagName().toUpperCase() + "/" + name]++;
        steps.push_back ({ child->getTagName(), name, index });
        if (child == target || findSteps (*child, target, steps))
            return true;
        steps.pop_back();
    }
    return false;
}

/** The element the steps lead to from root, each step taking the child of the same tag and name at the same place
    among those; null when the way is broken. So a node is found again when other nodes came or went beside it. */
juce::XmlElement* followSteps (juce::XmlElement* root, const std::vector<ElementStep>& steps)
{
    auto* element = root;
    for (const auto& step : steps)
    {
        juce::XmlElement* next = nullptr;
        int index = 0;
        for (auto* child : element->getChildIterator())
            if (isStepTo (step, *child) && index++ == step.index)
            {
                next = child;
                break;
            }
        if (next == nullptr)
            return nullptr;
        element = next;
    }
    return element;
}
} // namespace

AssetManager::AssetManager()
{
    deleteCache (placePath (WorkspaceFolders::CNP)); // the clipboard starts empty at every start
    reloadDefaultDBs (false);
}

AssetManager::~AssetManager()
{
    alive.reset(); // a request whose answer is on its way finds no manager
    examiner.reset();
    const juce::ScopedLock sl (registryLock);
    lastPath = {};
    lastDatabase = nullptr;
    cutUids.clear();
    cutDatabase = nullptr;
    for (auto* ref : { &backups, &temp, &favorites, &clipboard, &cabCache, &bankCCache, &bankBCache, &bankACache,
                       &bankSource, &cabSource, &presetSource, &effectSource })
        *ref = nullptr;
    while (! databases.isEmpty())
        databases.removeLast();
    clearSingletonInstance();
}

//==============================================================================
AssetDB::Ptr AssetManager::findDatabaseWithPath (const juce::String& path) const
{
    for (auto* db : databases)
        if (db->dbPath == path)
            return db;
    return nullptr;
}

AssetDB::Ptr AssetManager::getDatabaseForPath (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return nullptr;

    auto copy = path;
    if (juce::File (copy).isDirectory() && ! copy.endsWith (juce::File::getSeparatorString()))
        copy << juce::File::getSeparatorString();

    AssetDB::Ptr found;
    {
        const juce::ScopedLock sl (registryLock);
        found = findDatabaseWithPath (copy);
    }
    const auto comingBack = found != nullptr && comeBackTo (found, copy);

    if (found != nullptr)
    {
        // A database runs on the message thread: a lookup from elsewhere has it refreshed there.
        if (comingBack && juce::MessageManager::existsAndIsCurrentThread())
            found->refresh (false);
        else if (comingBack)
            juce::MessageManager::callAsync ([found] { found->refresh (false); });
        return found;
    }

    // A database is built, listened to and let go on the message thread only: elsewhere only open ones are found.
    if (! juce::File (copy).exists() || ! juce::MessageManager::existsAndIsCurrentThread())
        return nullptr;

    // Built outside the lock (it reads the folder or bank file); a lookup of the same path that won the race keeps
    // its database and this one is let go.
    AssetDB::Ptr built = new AssetDB (copy);
    const juce::ScopedLock sl (registryLock);
    if (auto other = findDatabaseWithPath (copy))
        return other;
    databases.add (built);
    return built;
}

AssetDB::Ptr AssetManager::findOpenDatabase (const juce::String& path) const
{
    if (! juce::File::isAbsolutePath (path))
        return nullptr;
    const auto separator = juce::File::getSeparatorString();
    const juce::ScopedLock sl (registryLock);
    if (auto found = findDatabaseWithPath (path))
        return found;
    return findDatabaseWithPath (path.endsWith (separator) ? path.dropLastCharacters (1) : path + separator);
}

bool AssetManager::comeBackTo (const AssetDB::Ptr& found, const juce::String& path)
{
    const juce::ScopedLock sl (registryLock);
    const auto comingBack = lastPath != path && found != lastDatabase;
    lastPath = path;
    lastDatabase = found;
    return comingBack;
}

AssetDB::Ptr AssetManager::getOpenDatabaseForPath (const juce::String& path)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto found = findOpenDatabase (path);
    if (found != nullptr && comeBackTo (found, found->dbPath))
        found->refresh (false);
    return found;
}

void AssetManager::requestDatabaseForPath (const juce::String& path, std::function<void (AssetDB::Ptr)> done)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! juce::File::isAbsolutePath (path))
    {
        done (nullptr);
        return;
    }
    if (auto found = getOpenDatabaseForPath (path))
    {
        done (found);
        return;
    }

    if (examiner == nullptr)
        examiner = std::make_unique<juce::ThreadPool> (1);
    std::weak_ptr<bool> stillAlive (alive);
    examiner->addJob (
        [path, done = std::move (done), stillAlive]() mutable
        {
            // The looks and reads that making the database takes, here rather than on the message thread.
            auto copy = path;
            if (juce::File (copy).isDirectory() && ! copy.endsWith (juce::File::getSeparatorString()))
                copy << juce::File::getSeparatorString();
            auto facts = std::make_shared<AssetDB::PathFacts>();
            const auto exists = juce::File (copy).exists();
            if (exists)
                *facts = AssetDB::examinePath (copy);
            juce::MessageManager::callAsync (
                [copy, exists, facts, done = std::move (done), stillAlive]
                {
                    if (stillAlive.expired())
                        return;
                    auto* manager = AssetManager::getInstanceWithoutCreating();
                    if (manager == nullptr || ! exists)
                    {
                        done (nullptr);
                        return;
                    }
                    AssetDB::Ptr database;
                    {
                        const juce::ScopedLock sl (manager->registryLock);
                        database = manager->findDatabaseWithPath (copy);
                    }
                    if (database != nullptr)
                    {
                        if (manager->comeBackTo (database, copy))
                            database->refresh (false);
                    }
                    else
                    {
                        database = new AssetDB (copy, std::move (*facts));
                        const juce::ScopedLock sl (manager->registryLock);
                        if (auto other = manager->findDatabaseWithPath (copy))
                            database = other; // made meanwhile by a direct lookup
                        else
                            manager->databases.add (database);
                    }
                    done (database);
                });
        });
}

AssetDB::Ptr AssetManager::getDatabaseForXML (juce::XmlElement* node)
{
    if (node == nullptr)
        return nullptr;

    AssetDB::Ptr found;
    {
        const juce::ScopedLock sl (registryLock);
        for (auto* db : databases)
            if (db->rootNode == node)
            {
                found = db;
                break;
            }
    }
    if (found != nullptr)
    {
        found->refresh (true);
        return found;
    }

    AssetDB::Ptr db = new AssetDB();
    db->loadDBFromRootNodeXML (node);
    const juce::ScopedLock sl (registryLock);
    databases.add (db);
    return db;
}

void AssetManager::skinDocumentReplaced (juce::XmlElement* oldDocument, juce::XmlElement* newDocument)
{
    juce::ReferenceCountedArray<AssetDB> treeNodes;
    {
        const juce::ScopedLock sl (registryLock);
        for (auto* db : databases)
            if (db->rootNode != nullptr)
                treeNodes.add (db);
    }

    for (auto* db : treeNodes)
    {
        std::vector<ElementStep> steps;
        if (oldDocument == nullptr || (db->rootNode != oldDocument && ! findSteps (*oldDocument, db->rootNode, steps)))
            continue; // a node of the tree's own making: the document change does not touch it

        if (auto* counterpart = newDocument != nullptr ? followSteps (newDocument, steps) : nullptr)
        {
            db->loadDBFromRootNodeXML (counterpart);
            continue;
        }

        db->forgetRootNode();
        const juce::ScopedLock sl (registryLock);
        databases.removeObject (db);
    }
}

AssetDB::Ptr AssetManager::placeDatabase (int place)
{
    return getDatabaseForPath (placePath (place));
}

AssetDB::Ptr AssetManager::getCabSource()
{
    return placeDatabase (WorkspaceFolders::QOREDIT_CABS);
}
AssetDB::Ptr AssetManager::getBankSource()
{
    return placeDatabase (WorkspaceFolders::QOREDIT_BANKS);
}
AssetDB::Ptr AssetManager::getPresetSource()
{
    return placeDatabase (WorkspaceFolders::QOREDIT_PRESETS);
}
AssetDB::Ptr AssetManager::getEffectSource()
{
    return placeDatabase (WorkspaceFolders::QOREDIT_EFFECTS);
}
AssetDB::Ptr AssetManager::getLimboSource()
{
    return placeDatabase (WorkspaceFolders::UTILITIES_LIMBO);
}
AssetDB::Ptr AssetManager::getSnapshotSource()
{
    return placeDatabase (WorkspaceFolders::UTILITIES_SNAPSHOTS);
}

//==============================================================================
AssetDB::Ptr AssetManager::fixedReference (const AssetDB::Ptr& reference) const
{
    const juce::ScopedLock sl (registryLock);
    return reference;
}

AssetDB::Ptr AssetManager::getQorFxBankDB (int bank)
{
    return fixedReference (bank == 0 ? bankACache : bank == 1 ? bankBCache : bankCCache);
}

AssetDB::Ptr AssetManager::getQorFxBankDBFromPresetNumber (int preset)
{
    return getQorFxBankDB (preset < 128 ? 0 : preset < 256 ? 1 : 2);
}

QMDBObject* AssetManager::getQorFxPreset (int preset)
{
    const auto bank = preset < 128 ? 0 : preset < 256 ? 1 : 2;
    auto db = getQorFxBankDB (bank);
    return db != nullptr ? db->getAsset (preset - 128 * bank, AssetTypes::ANY) : nullptr;
}

AssetDB::Ptr AssetManager::getQorFxCabDB()
{
    auto cache = fixedReference (cabCache);
    if (cache != nullptr && cache->getNumItems() != expectedCabCount())
    {
        // Bounded: a cache that is still being scanned or filled after the limit is handed out as it is.
        cache->loadCacheWithin (maxCabWaitMs);
    }
    return cache;
}

QMDBObject* AssetManager::getQorFxCab (int index)
{
    auto db = getQorFxCabDB();
    return db != nullptr ? db->getAsset (index, AssetTypes::ANY) : nullptr;
}

bool AssetManager::areCacheDBsLoaded() const
{
    for (const auto& bank : { fixedReference (bankACache), fixedReference (bankBCache), fixedReference (bankCCache) })
        if (bank == nullptr || bank->getNumItems() != 128)
            return false;
    const auto cache = fixedReference (cabCache);
    return cache != nullptr && cache->getNumItems() == expectedCabCount();
}

//==============================================================================
AssetDB::Ptr AssetManager::getTempDB (bool selectAll)
{
    auto db = fixedReference (temp);
    if (selectAll && db != nullptr)
        db->selectAll (true);
    return db;
}

AssetDB::Ptr AssetManager::getCopyAndPasteDB (bool selectAll)
{
    auto db = fixedReference (clipboard);
    if (selectAll && db != nullptr)
        db->selectAll (true);
    return db;
}

AssetDB* AssetManager::getDataBase()
{
    const juce::ScopedLock sl (registryLock);
    return cutDatabase.get();
}

void AssetManager::setCutDB (iDBHost* host)
{
    AssetDB::Ptr database = host != nullptr ? host->getDataBase() : nullptr;

    // Remembered by uid: the cut must move the assets that were cut, not whatever sits at their places later.
    juce::Array<int> uids;
    if (database != nullptr)
        if (const auto* selection = host->getCurrentlySelectedIndexes())
            for (auto index : *selection)
                if (auto* info = database->getAssetInfo (index, AssetTypes::ANY))
                    uids.add (info->uid);

    const juce::ScopedLock sl (registryLock);
    cutDatabase = database;
    cutUids.swapWith (uids);
}

iDBHost* AssetManager::getCutDB()
{
    const juce::ScopedLock sl (registryLock);
    return cutDatabase != nullptr ? this : nullptr;
}

juce::Array<int>* AssetManager::getCurrentlySelectedIndexes()
{
    const juce::ScopedLock sl (registryLock);
    cutIndexes.clearQuick();
    if (cutDatabase != nullptr)
        for (auto uid : cutUids)
            if (const auto index = cutDatabase->getAssetIndexFromUID (uid); index >= 0)
                cutIndexes.add (index);
    return &cutIndexes;
}

int AssetManager::getLastSelectedIndex()
{
    const auto* indexes = getCurrentlySelectedIndexes();
    return indexes->isEmpty() ? -1 : indexes->getFirst();
}

//==============================================================================
void AssetManager::reloadDefaultDBs (bool dropAll)
{
    juce::ReferenceCountedArray<AssetDB> dropped; // let go outside the lock: a database stops its thread as it goes
    if (dropAll)
    {
        const juce::ScopedLock sl (registryLock);
        lastDatabase = nullptr;
        lastPath = {};
        dropped.swapWith (databases);
    }
    while (! dropped.isEmpty())
        dropped.removeLast();

    auto effects = getEffectSource();
    auto presets = getPresetSource();
    auto cabs = getCabSource();
    auto banks = getBankSource();
    {
        const juce::ScopedLock sl (registryLock);
        effectSource = effects;
        presetSource = presets;
        cabSource = cabs;
        bankSource = banks;
    }

    const int fixedPlaces[] = { WorkspaceFolders::QORFX_BANKA,
                                WorkspaceFolders::QORFX_BANKB,
                                WorkspaceFolders::QORFX_BANKC,
                                WorkspaceFolders::QORFX_CABS,
                                WorkspaceFolders::UTILITIES_FAVORITES,
                                WorkspaceFolders::UTILITIES_BACKUPS,
                                WorkspaceFolders::TEMP,
                                WorkspaceFolders::CNP };
    for (auto place : fixedPlaces)
        letOwnerWrite (juce::File (placePath (place)));

    AssetDB::Ptr* targets[] = { &bankACache, &bankBCache, &bankCCache, &cabCache,
                                &favorites,  &backups,    &temp,       &clipboard };
    for (size_t i = 0; i < std::size (fixedPlaces); ++i)
    {
        auto db = placeDatabase (fixedPlaces[i]);
        const juce::ScopedLock sl (registryLock);
        *targets[i] = db;
    }

    const juce::ScopedLock sl (registryLock);
    cutDatabase = nullptr;
}

juce::Result AssetManager::reloadCacheDbs (bool deleteCaches)
{
    auto setAside = juce::Result::ok();
    if (deleteCaches)
    {
        {
            const juce::ScopedLock sl (registryLock);
            for (auto* cache : { &bankACache, &bankBCache, &bankCCache, &cabCache })
                if (*cache != nullptr)
                {
                    (*cache)->stopFillingCache(); // no blank of the old caches lands after the folders are emptied
                    databases.removeObject (cache->get());
                }
        }
        // Emptied directly, not through a database: a new one would start scanning the old images while they go,
        // and list the other generation's images as the new cache.
        auto* helper = QMXMLParserHelper::getInstance();
        for (auto place : { WorkspaceFolders::QORFX_BANKA, WorkspaceFolders::QORFX_BANKB, WorkspaceFolders::QORFX_BANKC,
                            WorkspaceFolders::QORFX_CABS })
            if (const auto path = placePath (place); helper != nullptr && juce::File::isAbsolutePath (path))
                if (const auto result =
                        setCacheFolderAside (juce::File (path), juce::File (helper->getWorkSpacePath()),
                                             juce::File (placePath (WorkspaceFolders::UTILITIES_LIMBO)));
                    result.failed() && setAside.wasOk())
                    setAside = result;
    }

    auto a = placeDatabase (WorkspaceFolders::QORFX_BANKA);
    auto b = placeDatabase (WorkspaceFolders::QORFX_BANKB);
    auto c = placeDatabase (WorkspaceFolders::QORFX_BANKC);
    auto cabs = placeDatabase (WorkspaceFolders::QORFX_CABS);
    const juce::ScopedLock sl (registryLock);
    bankACache = a;
    bankBCache = b;
    bankCCache = c;
    cabCache = cabs;
    return setAside;
}

juce::Result AssetManager::deleteCache (const juce::String& folderPath)
{
    if (! juce::File::isAbsolutePath (folderPath) || ! juce::File (folderPath).isDirectory())
        return juce::Result::ok();

    if (auto db = getDatabaseForPath (folderPath))
        return db->clearDirectory();
    return juce::Result::fail ("No database for " + folderPath);
}

void AssetManager::cancelAllTransfers()
{
    if (auto& stop = AssetDB::getUnitServices().stopAllMidiTransfers)
        stop();
}

juce::Array<AssetDB*> AssetManager::getAllDatabases() const
{
    const juce::ScopedLock sl (registryLock);
    juce::Array<AssetDB*> all;
    for (auto* db : databases)
        all.add (db);
    return all;
}
