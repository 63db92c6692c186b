// The message thread never waits for the disk on the tree's behalf: the workspace folder, a skin node's folder and the
// entries of a folder are looked at on the tree's thread, a drag asks the disk about devices once, and a node whose
// scan is stuck on a slow file goes at once. The file-system calls of the test program are watched
// (FileAccessProbe): a slow disk is a file whose reads the probe holds.

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/tree/RetiredTreeScans.h"
#include "AssetManager/tree/TreeFixtures.h"
#include "AssetManager/tree/TreeViewCustomItemDnDTargetComponent.h"
#include "core/SettingsKeys.h"
#include "framework/PlatformFiles.h"
#include "support/FileAccessProbe.h"

using namespace TreeFixtures;

namespace
{
struct TreeMessageThread : TreeFixture
{
    void SetUp() override
    {
        TreeFixture::SetUp();
        makeFolder ({}, { "One", "Two" });
        workspace.place (3).createDirectory();
    }

    /** The workspace paths the message thread touched, for the failure message. */
    static juce::String touched (const FileAccessProbe& probe)
    {
        return probe.getPathsTouchedByOwnThread().joinIntoString ("\n");
    }
};
} // namespace

// Making the panel reads nothing of the workspace on the message thread: the thread sets its list's folder.
TEST_F (TreeMessageThread, MakingThePanelLooksAtNoWorkspaceFolder)
{
    const auto workspaceRoot = juce::File (QMXMLParserHelper::getInstance()->getWorkSpacePath());
    std::unique_ptr<TestOwner> owner;
    {
        FileAccessProbe probe (workspaceRoot);
        owner = std::make_unique<TestOwner>();
        EXPECT_TRUE (probe.getPathsTouchedByOwnThread().isEmpty()) << touched (probe);
    }
    owner.reset();
}

// A skin node's folder is looked at by its scan; the node learns from the scan whether the folder is there.
TEST_F (TreeMessageThread, ASkinNodeLearnsFromItsScanWhetherItsFolderIsThere)
{
    const auto workspaceRoot = juce::File (QMXMLParserHelper::getInstance()->getWorkSpacePath());
    TestOwner owner;
    owner.panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());
    ASSERT_TRUE (waitForScans (owner.panel));
    workspace.place (5).deleteRecursively(); // Effects has no folder
    FileAccessProbe probe (workspaceRoot);
    owner.panel.showSourceTreeView(); // the same tree anew
    auto* root = owner.panel.getRootTreeItem();
    root->setOpen (true);
    auto* effects = dynamic_cast<TreeViewCustomItem*> (find (root, "Effects"));
    auto* banks = dynamic_cast<TreeViewCustomItem*> (find (root, "Banks"));
    ASSERT_TRUE (effects != nullptr && banks != nullptr);
    ASSERT_TRUE (waitForScans (owner.panel));
    EXPECT_TRUE (banks->isDirectory());
    EXPECT_FALSE (effects->isDirectory());
    EXPECT_TRUE (probe.getPathsTouchedByOwnThread().isEmpty()) << touched (probe);
}

// Opening a folder node and building its sub-nodes reads nothing on the message thread, however many entries.
TEST_F (TreeMessageThread, OpeningAFolderNodeReadsNothingOnTheMessageThread)
{
    const auto workspaceRoot = juce::File (QMXMLParserHelper::getInstance()->getWorkSpacePath());
    TestOwner owner;
    owner.panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());
    owner.panel.showSourceTreeView(); // nothing open below the top
    auto* root = owner.panel.getRootTreeItem();
    root->setOpen (true);
    auto* presets = dynamic_cast<TreeViewCustomItem*> (find (root, "Presets"));
    ASSERT_NE (presets, nullptr);
    ASSERT_TRUE (waitForScans (owner.panel));
    FileAccessProbe probe (workspaceRoot);
    presets->setOpen (true);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return presets->getNumSubItems() == 2 && ! presets->isScanning(); }));
    owner.setSize (240, 400);
    auto* content = owner.panel.getSourceTree()->getContentComponent();
    owner.panel.getSourceTree()->itemsChanged();
    owner.panel.getSourceTree()->handleAsyncUpdate();
    content->createComponentSnapshot (content->getLocalBounds(), false); // painting reads no file either
    EXPECT_TRUE (probe.getPathsTouchedByOwnThread().isEmpty()) << touched (probe);
}

// A drag over a node asks the disk whether both places share a device once, not at every move of the mouse.
TEST_F (TreeMessageThread, ADragAsksAboutDevicesOncePerTarget)
{
    std::atomic<int> asked { 0 };
    PlatformFiles::ScopedFileSystemCalls counting ({ [&] (const juce::File&, const juce::File&)
                                                     {
                                                         ++asked;
                                                         return true;
                                                     },
                                                     {} });
    gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_TREES = 1;
    dialogs.dialogs.answer (2); // Cancel
    TestOwner owner;
    owner.panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());
    auto* tree = owner.panel.getSourceTree();
    auto* presets = dynamic_cast<TreeViewCustomItem*> (find (tree->getRootItem(), "Presets"));
    auto* banks = dynamic_cast<TreeViewCustomItem*> (find (tree->getRootItem(), "Banks"));
    ASSERT_TRUE (presets != nullptr && banks != nullptr);
    presets->setOpen (true);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return presets->getNumSubItems() == 2 && ! presets->isScanning(); }));
    ASSERT_TRUE (waitForScans (owner.panel)); // Banks learns from its scan that it is a folder
    auto* one = presets->getSubItem (0);
    one->setSelected (true, true);
    tree->itemsChanged();
    tree->handleAsyncUpdate();
    auto* content = tree->getContentComponent();
    content->createComponentSnapshot (content->getLocalBounds(), false);
    auto* target = banks->getDropTarget();
    ASSERT_NE (target, nullptr);

    const auto description = one->getFile()->getFullPathName();
    asked = 0;
    target->dragEntered (description, tree, 5, 5);
    for (int x = 5; x < 45; x += 4)
        target->dragMoved (description, tree, x, 5, mouseEventOn (*target, { (float) x, 5.0f }, {}));
    target->dragDropped (description, tree, 45, 5, mouseEventOn (*target, { 45, 5 }, {}));
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! target->isDropUnderWay(); }));
    EXPECT_EQ (target->getDropMode(), 2);
    EXPECT_EQ (asked.load(), 1);
    EXPECT_EQ (dialogs.dialogs.getShown().size(), 1u);
}

// The scan of a node is stuck reading a file (a slow disk); the tree is rebuilt meanwhile: the old node goes at once,
// its scanner is given up and deleted once the read returned.
TEST_F (TreeMessageThread, ANodeWhoseScanIsStuckOnAFileGoesWithoutWaiting)
{
    TestOwner owner;
    owner.panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());
    owner.panel.showSourceTreeView(); // nothing open below the top
    auto* root = owner.panel.getRootTreeItem();
    root->setOpen (true);
    ASSERT_TRUE (waitForScans (owner.panel));
    auto* presets = dynamic_cast<TreeViewCustomItem*> (find (root, "Presets"));
    ASSERT_NE (presets, nullptr);

    FileAccessProbe probe (root->getFile()->getParentDirectory());
    probe.hold (workspace.place (4).getChildFile ("One.syx"), "Nyo TreeView");
    presets->setOpen (true);
    presets->getScanner()->refresh();
    ASSERT_TRUE (probe.waitUntilSomethingIsHeld (MessageLoop::generousLimitMs));

    owner.panel.showSourceTreeView(); // deletes every node, Presets with its stuck scan
    EXPECT_EQ (probe.getNumHeld(), 1);
    EXPECT_FALSE (probe.wasAnyHoldCutShort());
    EXPECT_EQ (owner.panel.getNumRetiredScanners(), 1);

    probe.release();
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return owner.panel.getNumRetiredScanners() == 0; }));
}

// The panel goes (its view is closed) while a node's scan is stuck reading a file: it goes at once, and its thread with
// what the thread may still call is deleted once the read returned.
TEST_F (TreeMessageThread, APanelWhoseScanIsStuckOnAFileGoesWithoutWaiting)
{
    auto owner = std::make_unique<TestOwner>();
    owner->panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());
    owner->panel.showSourceTreeView();
    auto* root = owner->panel.getRootTreeItem();
    root->setOpen (true);
    ASSERT_TRUE (waitForScans (owner->panel));
    auto* presets = dynamic_cast<TreeViewCustomItem*> (find (root, "Presets"));
    ASSERT_NE (presets, nullptr);

    FileAccessProbe probe (root->getFile()->getParentDirectory());
    // Held longer than the old wait for the thread would have lasted on a loaded machine, shorter than the test's bound.
    probe.hold (workspace.place (4).getChildFile ("One.syx"), "Nyo TreeView", 4000);
    presets->setOpen (true);
    presets->getScanner()->refresh();
    ASSERT_TRUE (probe.waitUntilSomethingIsHeld (MessageLoop::generousLimitMs));

    owner.reset();
    EXPECT_EQ (probe.getNumHeld(), 1) << "the panel went while the scan was still held";
    EXPECT_FALSE (probe.wasAnyHoldCutShort());
    EXPECT_EQ (RetiredTreeScans::getNumWaiting(), 1);

    probe.release();
    EXPECT_TRUE (MessageLoop::runUntil ([] { return RetiredTreeScans::getNumWaiting() == 0; }));
}

// The tree as the host of a drag or a command answers the database of its selection; one that is not open yet is
// made from what a worker read, and until then the answer is none: the message thread looks at no folder for it.
TEST_F (TreeMessageThread, TheDatabaseOfTheSelectionIsMadeOffTheMessageThread)
{
    // A top-level node of a folder no database was made for yet (the workspace's places have theirs).
    const auto workspaceRoot = juce::File (QMXMLParserHelper::getInstance()->getWorkSpacePath());
    const auto elsewhere = workspaceRoot.getChildFile ("Elsewhere " + juce::Uuid().toString());
    ASSERT_TRUE (elsewhere.getChildFile ("Inside").createDirectory());
    skin.skins->qmXML =
        juce::parseXML ("<QMSKIN name=\"test\">" + AssetListFixtures::rootViewports()
                        + treeViews ("PRESET, FOLDER", "<NODE name=\"Elsewhere\" type=\"xmlNode\" function=\""
                                                           + elsewhere.getFullPathName() + "\" fileFilter=\"*.*\"/>")
                        + "</QMSKIN>");
    TestOwner owner;
    owner.panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());
    ASSERT_TRUE (waitForScans (owner.panel));
    auto* node = find (owner.panel.getRootTreeItem(), "Elsewhere");
    ASSERT_NE (node, nullptr);
    ASSERT_EQ (AssetManager::getInstance()->findOpenDatabase (elsewhere.getFullPathName()), nullptr);
    node->setSelected (true, true);

    auto* tree = owner.panel.getSourceTree();
    {
        FileAccessProbe probe (workspaceRoot);
        EXPECT_EQ (tree->getDataBase(), nullptr);
        EXPECT_TRUE (probe.getPathsTouchedByOwnThread().isEmpty()) << touched (probe);
    }
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return tree->getDataBase() != nullptr; }));
    EXPECT_EQ (juce::File (tree->getDataBase()->dbPath), elsewhere);
}
