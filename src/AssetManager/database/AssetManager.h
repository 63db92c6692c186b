#pragma once

// AssetManager: the registry of asset databases. Hands out the one database of a folder, bank file or source-tree
// node (built on first use), holds the databases the editor always needs (its folders, the unit's bank and cabinet
// caches, clipboard, temporary folder, favourites and backups), and remembers a pending cut by the uids of the cut
// assets, so that a later paste moves exactly those assets even when their database changed order meanwhile.
// Message thread; the sync-and-backup thread only reads the fixed cache references.

#include "AssetManager/database/AssetDB.h"
#include "core/ManagerSingleton.h"
#include "core/iResourceManager.h"

class AssetManager final : public iResourceManager, public iDBHost
{
public:
    QE_DECLARE_SINGLETON (AssetManager)

    AssetManager();
    ~AssetManager() override;

    juce::String getName() const override { return "AssetManager"; }

    // iDBHost: the host of the pending cut
    AssetDB* getDataBase() override { return cutDatabase.get(); }
    juce::Array<int>* getCurrentlySelectedIndexes() override;
    int getLastSelectedIndex() override;

    AssetDB::Ptr getDatabaseForPath (const juce::String& path);
    AssetDB::Ptr getDatabaseForXML (juce::XmlElement* node);
    AssetDB::Ptr getCabSource();
    AssetDB::Ptr getBankSource();
    AssetDB::Ptr getPresetSource();
    AssetDB::Ptr getEffectSource();
    AssetDB::Ptr getLimboSource();
    AssetDB::Ptr getSnapshotSource();

    AssetDB::Ptr getQorFxBankDB (int bank);
    AssetDB::Ptr getQorFxBankDBFromPresetNumber (int preset);
    QMDBObject* getQorFxPreset (int preset);
    /** The cabinet cache, completed first; waits at most maxCabWaitMs for its folder scan. */
    AssetDB::Ptr getQorFxCabDB();
    QMDBObject* getQorFxCab (int index);
    bool areCacheDBsLoaded() const;

    AssetDB::Ptr getTempDB (bool selectAll);
    AssetDB::Ptr getCopyAndPasteDB (bool selectAll);
    void setCutDB (iDBHost* host);
    iDBHost* getCutDB();

    void reloadDefaultDBs (bool dropAll);
    void reloadCacheDbs (bool deleteCaches);
    juce::Result deleteCache (const juce::String& folderPath);
    void cancelAllTransfers();

    /** Every database of the registry, in order of creation. */
    juce::Array<AssetDB*> getAllDatabases() const;

    static constexpr int maxCabWaitMs = 3000;

private:
    AssetDB::Ptr placeDatabase (int place);

    juce::ReferenceCountedArray<AssetDB> databases;
    AssetDB::Ptr effectSource, presetSource, cabSource, bankSource;
    AssetDB::Ptr bankACache, bankBCache, bankCCache, cabCache;
    AssetDB::Ptr clipboard, favorites, temp, backups;
    AssetDB::Ptr cutDatabase;
    juce::Array<int> cutUids;     // the cut assets, by uid, in the host's selection order
    juce::Array<int> cutIndexes;  // their indexes now, rebuilt on each request
    AssetDB::Ptr lastDatabase;
    juce::String lastPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AssetManager)
};
