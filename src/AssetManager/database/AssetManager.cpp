#include "AssetManager.h"

#include "AssetManager/database/QMXMLParserHelper.h"
#include "core/EngineConstants.h"
#include "core/SettingsKeys.h"

QE_IMPLEMENT_SINGLETON (AssetManager)

namespace
{
juce::String placePath (int place)
{
    auto* helper = QMXMLParserHelper::getInstance();
    return helper != nullptr ? helper->getWorkspaceFolderPath (place) : juce::String();
}

int expectedCabCount()
{
    return gQOR_FX_MODEL_NUM == 3 ? gQOR_FX_TAVO_NUM_CABS_USER : 10;
}
} // namespace

AssetManager::AssetManager()
{
    deleteCache (placePath (WorkspaceFolders::CNP)); // the clipboard starts empty at every start
    reloadDefaultDBs (false);
}

AssetManager::~AssetManager()
{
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
AssetDB::Ptr AssetManager::getDatabaseForPath (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return nullptr;

    auto copy = path;
    if (juce::File (copy).isDirectory() && ! copy.endsWith (juce::File::getSeparatorString()))
        copy << juce::File::getSeparatorString();

    for (auto* db : databases)
    {
        if (db->dbPath != copy)
            continue;

        if (lastPath != copy && db != lastDatabase.get())
            db->refresh (false);
        lastPath = copy;
        lastDatabase = db;
        return db;
    }

    if (! juce::File (copy).exists())
        return nullptr;

    AssetDB::Ptr db = new AssetDB (copy);
    databases.add (db);
    return db;
}

AssetDB::Ptr AssetManager::getDatabaseForXML (juce::XmlElement* node)
{
    if (node == nullptr)
        return nullptr;

    for (auto* db : databases)
        if (db->rootNode == node)
        {
            db->refresh (true);
            return db;
        }

    AssetDB::Ptr db = new AssetDB();
    db->loadDBFromRootNodeXML (node);
    databases.add (db);
    return db;
}

AssetDB::Ptr AssetManager::placeDatabase (int place)
{
    return getDatabaseForPath (placePath (place));
}

AssetDB::Ptr AssetManager::getCabSource() { return placeDatabase (WorkspaceFolders::QOREDIT_CABS); }
AssetDB::Ptr AssetManager::getBankSource() { return placeDatabase (WorkspaceFolders::QOREDIT_BANKS); }
AssetDB::Ptr AssetManager::getPresetSource() { return placeDatabase (WorkspaceFolders::QOREDIT_PRESETS); }
AssetDB::Ptr AssetManager::getEffectSource() { return placeDatabase (WorkspaceFolders::QOREDIT_EFFECTS); }
AssetDB::Ptr AssetManager::getLimboSource() { return placeDatabase (WorkspaceFolders::UTILITIES_LIMBO); }
AssetDB::Ptr AssetManager::getSnapshotSource() { return placeDatabase (WorkspaceFolders::UTILITIES_SNAPSHOTS); }

//==============================================================================
AssetDB::Ptr AssetManager::getQorFxBankDB (int bank)
{
    return bank == 0 ? bankACache : bank == 1 ? bankBCache : bankCCache;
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
    if (cabCache != nullptr && cabCache->getNumItems() != expectedCabCount())
    {
        // Bounded: a cache that is still being scanned after the limit is handed out as it is.
        auto* scanner = cabCache->getScanner();
        cabCache->loadDBFromCache (scanner, 0);
        if (scanner != nullptr && scanner->waitForScan (maxCabWaitMs))
            cabCache->loadDBFromCache (scanner, 0);
    }
    return cabCache;
}

QMDBObject* AssetManager::getQorFxCab (int index)
{
    auto db = getQorFxCabDB();
    return db != nullptr ? db->getAsset (index, AssetTypes::ANY) : nullptr;
}

bool AssetManager::areCacheDBsLoaded() const
{
    for (const auto& bank : { bankACache, bankBCache, bankCCache })
        if (bank == nullptr || bank->getNumItems() != 128)
            return false;
    return cabCache != nullptr && cabCache->getNumItems() == expectedCabCount();
}

//==============================================================================
AssetDB::Ptr AssetManager::getTempDB (bool selectAll)
{
    if (selectAll && temp != nullptr)
        temp->selectAll (true);
    return temp;
}

AssetDB::Ptr AssetManager::getCopyAndPasteDB (bool selectAll)
{
    if (selectAll && clipboard != nullptr)
        clipboard->selectAll (true);
    return clipboard;
}

void AssetManager::setCutDB (iDBHost* host)
{
    cutUids.clear();
    cutDatabase = host != nullptr ? host->getDataBase() : nullptr;
    if (cutDatabase == nullptr)
        return;

    // Remembered by uid: the cut must move the assets that were cut, not whatever sits at their places later.
    if (const auto* selection = host->getCurrentlySelectedIndexes())
        for (auto index : *selection)
            if (auto* info = cutDatabase->getAssetInfo (index, AssetTypes::ANY))
                cutUids.add (info->uid);
}

iDBHost* AssetManager::getCutDB()
{
    return cutDatabase != nullptr ? this : nullptr;
}

juce::Array<int>* AssetManager::getCurrentlySelectedIndexes()
{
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
    if (dropAll)
    {
        lastDatabase = nullptr;
        lastPath = {};
        while (! databases.isEmpty())
            databases.removeLast();
        databases.minimiseStorageOverheads();
    }

    effectSource = getEffectSource();
    presetSource = getPresetSource();
    cabSource = getCabSource();
    bankSource = getBankSource();

    const int fixedPlaces[] = { WorkspaceFolders::QORFX_BANKA, WorkspaceFolders::QORFX_BANKB,
                                WorkspaceFolders::QORFX_BANKC, WorkspaceFolders::QORFX_CABS,
                                WorkspaceFolders::UTILITIES_FAVORITES, WorkspaceFolders::UTILITIES_BACKUPS,
                                WorkspaceFolders::TEMP, WorkspaceFolders::CNP };
    for (auto place : fixedPlaces)
    {
        const juce::File folder (placePath (place));
        if (folder.isDirectory())
        {
            folder.setReadOnly (false, true);
        }
    }

    AssetDB::Ptr* targets[] = { &bankACache, &bankBCache, &bankCCache, &cabCache, &favorites, &backups, &temp, &clipboard };
    for (size_t i = 0; i < std::size (fixedPlaces); ++i)
        *targets[i] = placeDatabase (fixedPlaces[i]);

    cutDatabase = nullptr;
}

void AssetManager::reloadCacheDbs (bool deleteCaches)
{
    if (deleteCaches)
    {
        for (auto* cache : { &bankACache, &bankBCache, &bankCCache, &cabCache })
            if (*cache != nullptr)
                databases.removeObject (cache->get());
        for (auto place : { WorkspaceFolders::QORFX_BANKA, WorkspaceFolders::QORFX_BANKB,
                            WorkspaceFolders::QORFX_BANKC, WorkspaceFolders::QORFX_CABS })
            deleteCache (placePath (place));
    }

    bankACache = placeDatabase (WorkspaceFolders::QORFX_BANKA);
    bankBCache = placeDatabase (WorkspaceFolders::QORFX_BANKB);
    bankCCache = placeDatabase (WorkspaceFolders::QORFX_BANKC);
    cabCache = placeDatabase (WorkspaceFolders::QORFX_CABS);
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
    juce::Array<AssetDB*> all;
    for (auto* db : databases)
        all.add (db);
    return all;
}
