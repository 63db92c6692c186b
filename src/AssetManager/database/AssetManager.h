#pragma once

// AssetManager: the registry of asset databases. Hands out the one database of a folder, bank file or source-tree
// node (built on first use), holds the databases the editor always needs (its folders, the unit's bank and cabinet
// caches, clipboard, temporary folder, favourites and backups), and remembers a pending cut by the uids of the cut
// assets, so that a later paste moves exactly those assets even when their database changed order meanwhile.
// Mostly the message thread; lookups may come from other threads too (scans, sync and backup): the list of databases,
// the fixed references and the cut are guarded by the registry's lock, which is never held while a database loads,
// refreshes or waits. A lookup off the message thread leaves the refresh of a database it comes back to to the
// message thread.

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
    AssetDB* getDataBase() override;
    juce::Array<int>* getCurrentlySelectedIndexes() override;
    int getLastSelectedIndex() override;

    /** The open database of a folder or bank file, refreshed when another path was asked for last, or a new one when
        something exists there. Off the message thread only open databases are found (null otherwise), and their
        refresh is left to the message thread. Any thread. */
    AssetDB::Ptr getDatabaseForPath (const juce::String& path);
    /** The open database of path (with or without its trailing separator), or null; looks at no file. Any thread. */
    AssetDB::Ptr findOpenDatabase (const juce::String& path) const;
    /** findOpenDatabase, refreshed when another path was asked for last (as getDatabaseForPath does); looks at no
        file. Message thread. */
    AssetDB::Ptr getOpenDatabaseForPath (const juce::String& path);
    /** Hands path's database to done on the message thread without the message thread reading the disk for it: an
        open one at once (before this returns, refreshed as getOpenDatabaseForPath does), else one made from what a worker thread read at path, or null when
        nothing is there. A database made so may still be scanning its folder: it shows what it has and says when its
        items change. done is not called once the manager is gone. Message thread. */
    void requestDatabaseForPath (const juce::String& path, std::function<void (AssetDB::Ptr)> done);
    /** The database of a source-tree node, built on first use. Message thread. */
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
    /** The cabinet cache, completed first; waits at most maxCabWaitMs for its folder scan and its blank files. */
    AssetDB::Ptr getQorFxCabDB();
    QMDBObject* getQorFxCab (int index);
    bool areCacheDBsLoaded() const;

    AssetDB::Ptr getTempDB (bool selectAll);
    AssetDB::Ptr getCopyAndPasteDB (bool selectAll);
    void setCutDB (iDBHost* host);
    iDBHost* getCutDB();

    void reloadDefaultDBs (bool dropAll);
    /** Makes the unit's bank and cabinet cache databases anew. With deleteCaches the old cache folders are first set
        aside, each whole: into the trash, else into Limbo, so that edits not yet sent to the unit can be put back; a
        folder that can go to neither stays where it was, and the failure says so. */
    juce::Result reloadCacheDbs (bool deleteCaches);
    juce::Result deleteCache (const juce::String& folderPath);
    void cancelAllTransfers();

    /** Every database of the registry, in order of creation. */
    juce::Array<AssetDB*> getAllDatabases() const;

    /** The asset manager's skin document was replaced: every source-tree node database whose node lay in the old
        document is loaded again from the matching node of the new one (same names and places on the way down), or,
        when the new document has none, dropped from the registry and emptied, so that no database keeps a pointer
        into the old document. Databases of nodes that the old document did not hold stay as they are. Message
        thread, while the old document still exists. */
    void skinDocumentReplaced (juce::XmlElement* oldDocument, juce::XmlElement* newDocument);

    static constexpr int maxCabWaitMs = 3000;

private:
    AssetDB::Ptr placeDatabase (int place);
    /** Notes found as the database looked up last; true when another one was looked up before it. */
    bool comeBackTo (const AssetDB::Ptr& found, const juce::String& path);
    AssetDB::Ptr findDatabaseWithPath (const juce::String& path) const; // under registryLock
    AssetDB::Ptr fixedReference (const AssetDB::Ptr& reference) const;

    mutable juce::CriticalSection registryLock;
    std::unique_ptr<juce::ThreadPool> examiner; // reads the paths of requested databases, made on first use
    std::shared_ptr<bool> alive { std::make_shared<bool> (true) }; // the requests' answers look here first

    juce::ReferenceCountedArray<AssetDB> databases;
    AssetDB::Ptr effectSource, presetSource, cabSource, bankSource;
    AssetDB::Ptr bankACache, bankBCache, bankCCache, cabCache;
    AssetDB::Ptr clipboard, favorites, temp, backups;
    AssetDB::Ptr cutDatabase;
    juce::Array<int> cutUids;    // the cut assets, by uid, in the host's selection order
    juce::Array<int> cutIndexes; // their indexes now, rebuilt on each request
    AssetDB::Ptr lastDatabase;
    juce::String lastPath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AssetManager)
};
