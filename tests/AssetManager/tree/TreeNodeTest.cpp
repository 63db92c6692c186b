// Tree nodes: which folder entries become nodes, scans on the tree's own thread, drives and favourites, closing.

#include "AssetManager/database/ThreadHold.h"
#include "AssetManager/tree/TreeFixtures.h"
#include "AssetManager/tree/TreeViewCustomItemDnDTargetComponent.h"
#include "framework/PlatformFiles.h"

#include <atomic>

using namespace TreeFixtures;

namespace
{
struct TreeNode : TreeFixture
{
    /** The panel shown with the test tree and the Presets node open. */
    SourceTreeViewItem* openPresets (TestOwner& owner)
    {
        owner.panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());
        auto* presets = find (owner.panel.getSourceTree()->getRootItem(), "Presets");
        if (presets != nullptr)
            presets->setOpen (true);
        return presets;
    }
};

TreeViewCustomItem::EntryFacts factsOf (int kind)
{
    TreeViewCustomItem::EntryFacts facts;
    facts.assetType = kind;
    return facts;
}
} // namespace

TEST (TreeNodeFilter, TokensChooseTheEntries)
{
    struct Case
    {
        const char *filter, *name;
        bool folder;
        int kind;
        bool made, favourite;
    };
    for (const auto& c : {
             Case { "*.*", "a.txt", false, 32, true, false },
             Case { "ANY", "Sub", true, 64, true, false },
             Case { "*.*", "fav.sqory", false, 128, true, false },      // a plain file node with *.*
             Case { "BANK", "fav.sqory", false, 128, true, true },      // else always a favourite
             Case { "BANK", "bank.syx", false, 1, true, false },
             Case { "BANK", "preset.syx", false, 2, false, false },     // a preset is no bank
             Case { "BANK", "notes.txt", false, 32, false, false },     // tested against the tokens
             Case { "PRESET, FOLDER", "Sub", true, 64, true, false },
             Case { "*.syx, *", "Sub", true, 64, true, false },         // "*" admits folders without extension
             Case { "*.syx, *", "x.syx", false, 1024, true, false },
             Case { "*.syx, *", "x.txt", false, 32, false, false },
             Case { "*.txt", "Sub.txt", true, 64, true, false },
         })
    {
        const auto choice = TreeViewCustomItem::chooseNode (c.filter, c.name, c.folder, factsOf (c.kind));
        EXPECT_EQ (choice.made, c.made) << c.filter << " / " << c.name;
        EXPECT_EQ (choice.favourite, c.favourite) << c.filter << " / " << c.name;
    }
}

TEST (TreeNodeFilter, NodeTextEscapesQuotesAndAmpersands)
{
    const auto text = TreeViewCustomItem::makeNodeText ({ "name", "Rock 'n' Roll & \"Blues\" <1>", "type", "xmlNode" });
    auto element = juce::parseXML (text);
    ASSERT_NE (element, nullptr) << text;
    EXPECT_EQ (element->getStringAttribute ("name"), "Rock 'n' Roll & \"Blues\" <1>");
}

// A scan that has ended on the tree's thread is still under way for the node until the node took its entries: a
// task waiting for the scan does not run before the sub-nodes are made, however late the scan's notice arrives.
TEST_F (TreeNode, AScanEndedOnItsThreadLastsUntilTheNodeTookItsEntries)
{
    makeFolder ({}, { "One", "Two" });
    TestOwner owner;
    owner.panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());
    auto* presets = dynamic_cast<TreeViewCustomItem*> (find (owner.panel.getSourceTree()->getRootItem(), "Presets"));
    ASSERT_NE (presets, nullptr);
    presets->setOpen (true);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! presets->isScanning(); }));
    ASSERT_EQ (presets->getNumSubItems(), 2);

    makeFolder ({}, { "Three" });
    presets->getScanner()->refresh();
    // The message loop does not run: the scan's notice waits in the queue.
    ASSERT_TRUE (presets->getScanner()->waitForScan (MessageLoop::generousLimitMs));
    EXPECT_TRUE (presets->isScanning());
    int seen = -1;
    presets->callWhenScanned ([&] { seen = presets->getNumSubItems(); });
    EXPECT_EQ (seen, -1) << "ran before the node took the scan";
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return seen >= 0; }));
    EXPECT_EQ (seen, 3);
}

// The folder is scanned, and its .syx entries recognised, on the tree's thread: while that thread is held, opening
// the node returns at once without sub-nodes; they appear once the scan has run.
TEST_F (TreeNode, ScansRunOnTheTreesThreadAndNeverBlockTheMessageThread)
{
    makeFolder ({}, { "One", "Two" }, { "Sub" });
    TestOwner owner;
    owner.panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());
    auto* presets = dynamic_cast<TreeViewCustomItem*> (find (owner.panel.getSourceTree()->getRootItem(), "Presets"));
    ASSERT_NE (presets, nullptr);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! presets->isScanning(); }));
    presets->setOpen (false);

    {
        ThreadHold hold (owner.panel.getScanThread());
        presets->getScanner()->refresh();
        presets->setOpen (true);
        MessageLoop::runFor (50);
        EXPECT_TRUE (presets->isScanning());
        EXPECT_EQ (presets->getNumSubItems(), 0);
    }
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return presets->getNumSubItems() == 3; }));
    EXPECT_EQ (subNames (presets), juce::StringArray ({ "One.syx", "Sub", "Two.syx" }));
    auto* one = dynamic_cast<TreeViewCustomItem*> (presets->getSubItem (0));
    EXPECT_EQ (one->getItemSysexType(), AssetTypes::PRESET); // recognised on the scan thread
    EXPECT_EQ (one->getNodeProduct(), 1);
    EXPECT_EQ (one->getItemType(), nodeTypes::fileNode);
    EXPECT_EQ (one->getItemXML()->getStringAttribute ("function"), workspace.place (4).getChildFile ("One.syx").getFullPathName());
    EXPECT_EQ (one->getItemXML()->getStringAttribute ("viewport"), "FOLDERS"); // copied from the folder's node
    EXPECT_TRUE (dynamic_cast<TreeViewCustomItem*> (presets->getSubItem (1))->isDirectory());

    // Rebuilding the sub-nodes from the finished scan (a click) and painting them read no file: a file changed
    // since keeps the kind its scan found.
    workspace.place (4).getChildFile ("One.syx").replaceWithText ("no longer a preset");
    presets->refreshSubItems();
    ASSERT_EQ (presets->getNumSubItems(), 3);
    auto* tree = owner.panel.getSourceTree();
    tree->getContentComponent()->createComponentSnapshot (tree->getContentComponent()->getLocalBounds(), false);
    EXPECT_EQ (dynamic_cast<TreeViewCustomItem*> (presets->getSubItem (0))->getItemSysexType(), AssetTypes::PRESET);
}

TEST_F (TreeNode, AFavouriteNamingNoFullPathGivesNoNode)
{
    const auto favourites = workspace.place (12);
    favourites.createDirectory();
    favourites.getChildFile ("good.sqory").replaceWithText ("<QMSKIN name=\"" + workspace.place (4).getFullPathName() + "\"/>");
    favourites.getChildFile ("relative.sqory").replaceWithText ("<QMSKIN name=\"QorEdit/Presets\"/>");
    favourites.getChildFile ("broken.sqory").replaceWithText ("<QMSKIN name=");

    TestOwner owner;
    owner.panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());
    auto* node = find (owner.panel.getSourceTree()->getRootItem(), "Favorites");
    ASSERT_NE (node, nullptr);
    node->getParentItem()->setOpen (true);
    node->setOpen (true);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return node->getNumSubItems() == 1; }));
    MessageLoop::runPosted();
    ASSERT_EQ (node->getNumSubItems(), 1);
    auto* favourite = node->getSubItem (0);
    EXPECT_EQ (favourite->getUniqueName(), "Presets (QorEdit)") << "named after its folder and the folder holding it";
    EXPECT_EQ (favourite->getItemXML()->getStringAttribute ("favoriteFilePath"),
               favourites.getChildFile ("good.sqory").getFullPathName());
    EXPECT_EQ (favourite->getItemType(), nodeTypes::xmlNode);

    // A click on it loads the favourite view instead of showing a source.
    favourite->setSelected (true, true);
    owner.panel.fileClicked (*favourite->getFile(), mouseEventOn (owner, {}, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (owner.favourites, juce::StringArray (favourites.getChildFile ("good.sqory").getFullPathName()));
    EXPECT_TRUE (owner.shownPaths.isEmpty());
}

TEST_F (TreeNode, FavouritesOfTwoFoldersOfOneNameAreToldApartByTheFolderHoldingThem)
{
    const auto favourites = workspace.place (12);
    favourites.createDirectory();
    for (const auto& [file, place] : { std::pair { "one.sqory", 4 }, std::pair { "two.sqory", 14 } })
        ASSERT_TRUE (favourites.getChildFile (file).replaceWithText (
            "<QMSKIN name=\"" + workspace.place (place).getFullPathName() + "\"/>"));

    TestOwner owner;
    owner.panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());
    auto* node = find (owner.panel.getSourceTree()->getRootItem(), "Favorites");
    ASSERT_NE (node, nullptr);
    node->getParentItem()->setOpen (true);
    node->setOpen (true);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return node->getNumSubItems() == 2; }));
    MessageLoop::runPosted();
    juce::StringArray names;
    for (int i = 0; i < node->getNumSubItems(); ++i)
        names.add (node->getSubItem (i)->getUniqueName());
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ "Presets (QorChange)", "Presets (QorEdit)" }));
}

TEST_F (TreeNode, TheComputerGetsItsDrivesOnce)
{
    TestOwner owner;
    owner.panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());
    auto* drives = find (owner.panel.getSourceTree()->getRootItem(), "Drives");
    ASSERT_NE (drives, nullptr);
    drives->getParentItem()->setOpen (true);
    drives->setOpen (true);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return drives->getNumSubItems() > 0; })); // listed on the tree's thread
    auto* first = drives->getSubItem (0);
    EXPECT_EQ (first->getItemXML()->getStringAttribute ("function"), "/");
    EXPECT_EQ (first->getItemXML()->getStringAttribute ("nodeContextMenu"), "dm"); // copied from the drives node
    drives->setOpen (false);
    drives->setOpen (true);
    EXPECT_EQ (drives->getSubItem (0), first);
}

// The drives come from the mounts table, read on the tree's thread: while that thread is held the message thread
// reads nothing and the computer node waits; then its drives appear.
TEST_F (TreeNode, TheDriveListIsReadOnTheTreesThread)
{
    std::atomic<int> reads { 0 }, readsOnMessageThread { 0 };
    PlatformFiles::ScopedMountsTable table (
        [&]
        {
            ++reads;
            if (juce::MessageManager::getInstance()->isThisTheMessageThread())
                ++readsOnMessageThread;
            return juce::String ("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /media/usb vfat rw 0 0\n");
        });
    TestOwner owner;
    owner.panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());
    auto* drives = find (owner.panel.getSourceTree()->getRootItem(), "Drives");
    ASSERT_NE (drives, nullptr);
    {
        ThreadHold hold (owner.panel.getScanThread());
        drives->getParentItem()->setOpen (true);
        drives->setOpen (true);
        MessageLoop::runFor (50);
        EXPECT_EQ (drives->getNumSubItems(), 0);
        EXPECT_EQ (reads.load(), 0);
        EXPECT_TRUE (dynamic_cast<TreeViewCustomItem*> (drives)->isScanning());
    }
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return drives->getNumSubItems() == 2; }));
    EXPECT_EQ (readsOnMessageThread.load(), 0);
    EXPECT_GE (reads.load(), 1);
    EXPECT_EQ (drives->getSubItem (1)->getItemAttribute ("function"), "/media/usb");
    EXPECT_FALSE (dynamic_cast<TreeViewCustomItem*> (drives)->isScanning());
}

TEST_F (TreeNode, ClosingANodeThatHoldsTheSelectionShowsIt)
{
    makeFolder ({}, { "One" });
    TestOwner owner;
    auto* presets = openPresets (owner);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return presets->getNumSubItems() == 1; }));
    presets->getSubItem (0)->setSelected (true, true);
    presets->setOpen (false);
    EXPECT_TRUE (presets->isSelected());
    EXPECT_EQ (owner.shownPaths[owner.shownPaths.size() - 1], presets->getFile()->getFullPathName());
}

TEST_F (TreeNode, ASelectedPresetNodeIsARowOfItsFoldersDatabase)
{
    makeFolder ({}, { "One", "Two" });
    TestOwner owner;
    auto* presets = openPresets (owner);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return presets->getNumSubItems() == 2; }));
    auto* tree = owner.panel.getSourceTree();
    presets->getSubItem (1)->setSelected (true, true);
    auto* db = tree->getDataBase();
    ASSERT_NE (db, nullptr);
    EXPECT_EQ (juce::File (db->dbPath), workspace.place (4));
    // The database's first load is a change of its item count: the node rescans its folder and rebuilds its
    // sub-nodes; select again once that settled.
    auto* node = dynamic_cast<TreeViewCustomItem*> (presets);
    ASSERT_TRUE (MessageLoop::runUntil (
        [&] { return db->getNumItems() == 2 && ! node->isScanning() && presets->getNumSubItems() == 2; }));
    MessageLoop::runPosted();
    presets->getSubItem (1)->setSelected (true, true);
    const auto indexes = *tree->getCurrentlySelectedIndexes();
    ASSERT_EQ (indexes.size(), 1);
    EXPECT_EQ (db->getAssetInfo (indexes[0], AssetTypes::ANY)->path, presets->getSubItem (1)->getFile()->getFullPathName());
    EXPECT_EQ (tree->getLastSelectedIndex(), indexes[0]);
}

// A rescan (here after a drop on the folder) rebuilds every sub-node: the selected and the open ones are found again.
TEST_F (TreeNode, ARescanKeepsTheSelectedAndOpenSubNodes)
{
    makeFolder ({}, { "One" }, { "Sub" });
    TestOwner owner;
    auto* presets = dynamic_cast<TreeViewCustomItem*> (openPresets (owner));
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return presets->getNumSubItems() == 2 && ! presets->isScanning(); }));
    MessageLoop::runPosted();
    auto* sub = presets->getSubItem (1);
    const auto oldUid = sub->getUID();
    sub->setOpen (true);
    presets->getSubItem (0)->setSelected (true, true);

    presets->getDropTarget()->sendSynchronousChangeMessage();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return presets->getNumSubItems() == 2 && presets->getSubItem (1)->getUID() != oldUid; }));
    EXPECT_TRUE (presets->getSubItem (0)->isSelected());
    EXPECT_TRUE (presets->getSubItem (1)->isOpen());
}
