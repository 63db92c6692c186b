/*
 * Tests the AssetManager registry, which hands out shared AssetDB objects by path, by skin tree
 * node or by fixed role such as the unit's preset banks. The tests check that repeated lookups
 * yield the same object, that a cut follows its assets, and that databases move to a new skin
 * document. They also check that worker threads can look things up while the message thread adds
 * databases. Bank contents arrive through the message loop, so tests that need them run it first.
 */
#include "AssetDBFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <thread>

using namespace AssetDBFixtures;

namespace
{
struct AssetManagerTest : Workspace
{
    AssetManager& registry() { return *AssetManager::getInstance(); }

    bool isRegistered (const AssetDB::Ptr& db) { return registry().getAllDatabases().contains (db.get()); }
};

std::unique_ptr<juce::XmlElement> skinDocument (const char* trees)
{
    return juce::parseXML (juce::String ("<QMSKIN>") + trees + "</QMSKIN>");
}

// Searches the direct children of the first TREEVIEW. An empty name finds a node without a name
// attribute, since getStringAttribute then returns an empty string; null means that no node
// matches.
juce::XmlElement* nodeNamed (juce::XmlElement* document, const juce::String& name)
{
    auto* tree = document->getChildByName ("TREEVIEWS")->getChildByName ("TREEVIEW");
    for (auto* node : tree->getChildIterator())
        if (node->getStringAttribute ("name") == name)
            return node;
    return nullptr;
}

juce::StringArray itemNames (AssetDB& db)
{
    juce::StringArray names;
    for (int i = 0; i < db.getNumItems(); ++i)
        names.add (db.getAssetInfo (i, AssetTypes::ANY)->assetName);
    return names;
}
} // namespace

TEST_F (AssetManagerTest, OneDatabasePerPathWithOrWithoutSeparator)
{
    const auto folder = workspace.place (4).getFullPathName();
    auto first = registry().getDatabaseForPath (folder);
    auto second = registry().getDatabaseForPath (folder + "/");
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first.get(), second.get());
    EXPECT_EQ (first->dbPath, folder + "/");

    // Lookups that fail must not leave an entry behind, so the count is compared before and after.
    const auto before = registry().getAllDatabases().size();
    EXPECT_EQ (registry().getDatabaseForPath (folder + "/missing"), nullptr);
    EXPECT_EQ (registry().getDatabaseForPath ("relative/path"), nullptr);
    EXPECT_EQ (registry().getAllDatabases().size(), before);
}

TEST_F (AssetManagerTest, FixedDatabasesAreBoundToTheWorkspace)
{
    EXPECT_EQ (registry().getQorFxBankDB (1)->editMode, AssetDB::UNIT_BANK_CACHE);
    // An index past the last bank yields bank 2; wrapping it round would have given 7 % 3 = 1.
    EXPECT_EQ (registry().getQorFxBankDB (7).get(), registry().getQorFxBankDB (2).get());
    // Preset numbers run on through the banks, 128 to each: 128 is the first preset of bank 1.
    EXPECT_EQ (registry().getQorFxBankDBFromPresetNumber (128).get(), registry().getQorFxBankDB (1).get());
    EXPECT_EQ (registry().getCopyAndPasteDB (false)->dbPath, workspace.place (27).getFullPathName() + "/");

    ASSERT_TRUE (MessageLoop::runUntil ([this] { return registry().getQorFxBankDB (2)->getNumItems() == 128; },
                                        MessageLoop::unitCachesLimitMs));
    // 383 = 2 * 128 + 127, the last preset of bank 2. This is why the test first waits for that
    // bank to have its 128 items.
    EXPECT_EQ (registry().getQorFxPreset (383), registry().getQorFxBankDB (2)->getAsset (127, AssetTypes::ANY));
    EXPECT_NE (registry().getQorFxCabDB(), nullptr);

    // Holding the reference keeps the old object alive through the reload, so the new one cannot
    // be given the same address and the comparison means something.
    auto old = registry().getBankSource();
    registry().reloadDefaultDBs (true);
    EXPECT_NE (registry().getBankSource().get(), old.get());
    EXPECT_EQ (old->editMode, AssetDB::DIRECTORY); // a held reference keeps working
}

TEST_F (AssetManagerTest, ACutRemembersTheAssetsNotTheirPlaces)
{
    auto bank = openBank ("cut.syx", bankNames ("C"));
    bank->setSelected (5, true);
    registry().setCutDB (bank.get());

    // The selection changes after the cut, so a cut that merely followed the current selection
    // would now yield asset 9.
    bank->selectAll (false);
    bank->setSelected (9, true);
    bank->moveAsset (5, 0); // the cut asset moves to the front

    auto* cut = registry().getCutDB();
    ASSERT_NE (cut, nullptr);
    // The cut asset is reported at its new index 0, not at 5 where it was cut, nor at 9 which was
    // selected later.
    EXPECT_EQ (cut->getLastSelectedIndex(), 0);
    EXPECT_EQ (*cut->getCurrentlySelectedIndexes(), juce::Array<int> ({ 0 }));

    registry().setCutDB (nullptr);
    EXPECT_EQ (registry().getCutDB(), nullptr);
}

TEST_F (AssetManagerTest, AReplacedSkinDocumentMovesTreeNodeDatabasesToItsCounterparts)
{
    // Three nodes get a database here: Editor and the unnamed node have counterparts in the new
    // document, while Gone has none. Editor goes from first to second place and the unnamed node
    // from third to first, so matching by position would pair the wrong nodes.
    auto oldDocument = skinDocument ("<TREEVIEWS><TREEVIEW name='main'>"
                                     "<NODE name='Editor'><NODE name='Banks'/><NODE name='Presets'/></NODE>"
                                     "<NODE name='Gone'><NODE name='Limbo'/></NODE>"
                                     "<NODE><NODE name='A'/></NODE>"
                                     "</TREEVIEW></TREEVIEWS>");
    // The new document has an element before the trees, no "Gone", and the nodes in another order.
    auto newDocument = skinDocument ("<VIEWS/><TREEVIEWS><TREEVIEW name='main'>"
                                     "<NODE><NODE name='A'/><NODE name='B'/></NODE>"
                                     "<NODE name='Editor'><NODE name='Banks'/><NODE name='Presets'/>"
                                     "<NODE name='Effects'/></NODE>"
                                     "</TREEVIEW></TREEVIEWS>");
    // A separate document that is not being replaced; its database has to come through untouched.
    auto elsewhere = skinDocument ("<TREEVIEWS><TREEVIEW><NODE name='Own'><NODE name='X'/></NODE></TREEVIEW>"
                                   "</TREEVIEWS>");

    auto editor = registry().getDatabaseForXML (nodeNamed (oldDocument.get(), "Editor"));
    auto gone = registry().getDatabaseForXML (nodeNamed (oldDocument.get(), "Gone"));
    auto unnamed = registry().getDatabaseForXML (nodeNamed (oldDocument.get(), {}));
    auto own = registry().getDatabaseForXML (nodeNamed (elsewhere.get(), "Own"));
    ASSERT_EQ (itemNames (*editor), juce::StringArray ({ "Banks", "Presets" }));

    // Both documents must still be alive here, as the registry has to find the counterpart of each
    // old node.
    registry().skinDocumentReplaced (oldDocument.get(), newDocument.get());
    oldDocument.reset(); // nothing may read the old document from here on

    auto* newEditor = nodeNamed (newDocument.get(), "Editor");
    EXPECT_EQ (editor->rootNode, newEditor);
    EXPECT_EQ (itemNames (*editor), juce::StringArray ({ "Banks", "Presets", "Effects" }));
    // The items must point into the new document too, not just the root: index 2 is Effects, which
    // the old document did not have.
    EXPECT_EQ (editor->getAssetInfo (2, AssetTypes::ANY)->nodeXml, newEditor->getChildElement (2));
    EXPECT_EQ (registry().getDatabaseForXML (newEditor).get(), editor.get()) << "one database per node still";

    EXPECT_EQ (unnamed->rootNode, nodeNamed (newDocument.get(), {}));
    EXPECT_EQ (itemNames (*unnamed), juce::StringArray ({ "A", "B" }));

    EXPECT_EQ (gone->rootNode, nullptr) << "its node is no more: emptied and dropped";
    // The reference held by the test keeps this database alive after the registry drops it, so its
    // emptied state can be read.
    EXPECT_EQ (gone->getNumItems(), 0);
    EXPECT_FALSE (isRegistered (gone));

    EXPECT_EQ (own->rootNode, nodeNamed (elsewhere.get(), "Own")) << "not a node of the replaced document";
    EXPECT_EQ (itemNames (*own), juce::StringArray ({ "X" }));
    EXPECT_TRUE (isRegistered (own));
}

TEST_F (AssetManagerTest, OtherThreadsLookUpWhileTheMessageThreadAddsDatabases)
{
    const auto banks = workspace.place (3).getFullPathName() + "/";
    const auto unopened = workspace.place (4).getChildFile ("unopened");
    unopened.createDirectory();

    // Off the message thread only open databases are found: building one is message-thread work.
    AssetDB::Ptr fromWorker;
    // The folder exists, so a null result comes from the calling thread and not from the path.
    // Joining at once makes fromWorker ready to read.
    std::thread ([&] { fromWorker = registry().getDatabaseForPath (unopened.getFullPathName()); }).join();
    EXPECT_EQ (fromWorker, nullptr);
    // The refused lookup must not have stored a null entry in the list.
    EXPECT_FALSE (registry().getAllDatabases().contains (nullptr));

    std::atomic<bool> stop { false };
    std::atomic<int> wrong { 0 }, lookups { 0 };
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w)
        workers.emplace_back (
            [&]
            {
                while (! stop)
                {
                    // The shared counter takes the workers through banks 0, 1 and 2 in turn.
                    auto bank = registry().getQorFxBankDB (lookups % 3);
                    auto folder = registry().getDatabaseForPath (banks);
                    if (bank == nullptr || bank->editMode != AssetDB::UNIT_BANK_CACHE || folder == nullptr
                        || folder->dbPath != banks)
                        ++wrong;
                    for (auto* db : registry().getAllDatabases())
                        if (db == nullptr)
                            ++wrong;
                    // The results of these two calls are ignored: they are made so that they
                    // overlap with the message thread's changes.
                    registry().areCacheDBsLoaded();
                    registry().getCutDB();
                    ++lookups;
                    std::this_thread::yield();
                }
            });

    // Meanwhile the list grows well past its first allocation, and cuts come and go.
    juce::StringArray added;
    for (int i = 0; i < 80; ++i)
    {
        const auto folder = workspace.place (4).getChildFile ("f" + juce::String (i));
        // The folder has to exist before the lookup, which returns null for a missing one.
        folder.createDirectory();
        auto db = registry().getDatabaseForPath (folder.getFullPathName());
        ASSERT_NE (db, nullptr);
        added.add (db->dbPath);
        // Even rounds set a cut and odd rounds clear it, so the workers' getCutDB meets both
        // changes.
        registry().setCutDB (i % 2 == 0 ? db.get() : nullptr);
        MessageLoop::runPosted(); // the refreshes the workers' lookups asked for
    }
    stop = true;
    // The workers capture locals of this test by reference, so they have to end before those go
    // out of scope.
    for (auto& worker : workers)
        worker.join();
    MessageLoop::runPosted();

    EXPECT_EQ (wrong.load(), 0);
    EXPECT_GT (lookups.load(), 0);
    // Counts the registered databases by path: a folder registered twice would show 2 and a lost
    // one 0.
    std::map<juce::String, int> databasesOfPath;
    for (auto* db : registry().getAllDatabases())
        ++databasesOfPath[db->dbPath];
    for (const auto& path : added)
        EXPECT_EQ (databasesOfPath[path], 1) << path;
}

// The folders the registry binds (the unit's caches, favourites, backups) keep the rights the umask gave them: the
// owner may write there, no one else.
TEST_F (AssetManagerTest, TheBoundFoldersAreWritableByTheOwnerOnly)
{
    // umask applies to the whole process and returns the mask it replaces, which is kept both to
    // restore it and to work out the expected rights.
    const auto previous = ::umask (022);
    const int places[] = { WorkspaceFolders::QORFX_BANKA,         WorkspaceFolders::QORFX_BANKB,
                           WorkspaceFolders::QORFX_BANKC,         WorkspaceFolders::QORFX_CABS,
                           WorkspaceFolders::UTILITIES_FAVORITES, WorkspaceFolders::UTILITIES_BACKUPS };
    const auto readOnly = workspace.place (WorkspaceFolders::UTILITIES_BACKUPS);
    ::chmod (readOnly.getFullPathName().toRawUTF8(), 0555); // as copied from a read-only medium
    // Binds the folders anew, now that one of them has lost its owner's write right.
    registry().reloadDefaultDBs (true);
    // Loading goes on after the reload returns, so the mask is put back once the caches are in.
    ASSERT_TRUE (
        MessageLoop::runUntil ([this] { return registry().areCacheDBsLoaded(); }, MessageLoop::unitCachesLimitMs));
    ::umask (previous);

    for (auto place : places)
    {
        struct stat info
        {
        };
        const auto folder = workspace.place (place);
        ASSERT_EQ (::stat (folder.getFullPathName().toRawUTF8(), &info), 0) << folder.getFullPathName();
        // As the workspace's folders were made under the umask in force (the read-only one: with the owner's write
        // right given back).
        const auto expected = place == WorkspaceFolders::UTILITIES_BACKUPS ? 0755u : (0777u & ~(unsigned) previous);
        // Masking with 0777 strips the file type bits from st_mode. A previous mask of 0022 gives
        // 0777 & ~0022 = 0755; the backups folder goes from 0555 to 0755 by regaining the owner's
        // write bit 0200, with nothing added for group or others.
        EXPECT_EQ (info.st_mode & 0777, expected) << folder.getFullPathName();
    }
}
