// A folder node of hundreds of entries: its sub-nodes are made in slices beside the old ones, only the rows in view
// have drop targets, drops and painting work on rows scrolled into view, and a rescan that comes while a build is
// under way ends in one set of sub-nodes with the selection and the open folders kept.

#include "AssetManager/tree/TreeFixtures.h"
#include "AssetManager/tree/TreeViewCustomItemDnDTargetComponent.h"
#include "core/SettingsKeys.h"

using namespace TreeFixtures;

namespace
{
constexpr int folderCount = 600; // more than two slices' worth of entries

/** Starts the build of an open node's sub-nodes from its scan, at once and seen: waits for the scan on its thread
    without running the message loop, then hands the node the scan's end in this call (as the scanner's notice would,
    which may not even be posted yet), so the build's first slice is made here and the rest wait for later turns of
    the loop; the notice, when it comes, starts the build again. A look between turns of the loop could miss the
    whole build: one turn runs every message posted meanwhile, and on a busy machine the slices' timer messages too. */
bool startBuild (TreeViewCustomItem& node)
{
    auto* scanner = node.getScanner();
    if (scanner == nullptr || ! scanner->waitForScan (MessageLoop::generousLimitMs))
        return false;
    node.changeListenerCallback (scanner);
    return node.isBuildingSubNodes();
}

juce::String folderName (int i)
{
    return "F" + juce::String (i).paddedLeft ('0', 3);
}

struct TreeLargeFolder : TreeFixture
{
    void SetUp() override
    {
        TreeFixture::SetUp();
        juce::StringArray folders;
        for (int i = 0; i < folderCount; ++i)
            folders.add (folderName (i));
        makeFolder ({}, { "One" }, folders); // F000 .. F599, then One.syx
        owner.panel.setColor (juce::Colour (Look::panel));
        owner.panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());
        tree = owner.panel.getSourceTree();
        presets = dynamic_cast<TreeViewCustomItem*> (find (tree->getRootItem(), "Presets"));
        ASSERT_NE (presets, nullptr);
        presets->setOpen (true);
    }

    bool waitForAll (int count = folderCount + 1)
    {
        return MessageLoop::runUntil (
            [&] { return presets->getNumSubItems() == count && ! presets->isScanning() && ! tree->isUpdatePending(); });
    }

    TreeViewCustomItem* sub (int index) const
    {
        return dynamic_cast<TreeViewCustomItem*> (presets->getSubItem (index));
    }

    /** Scrolls the tree so that the item's row is in view and lays the rows out. */
    void scrollTo (SourceTreeViewItem* item)
    {
        tree->scrollToKeepItemVisible (item, false);
        tree->itemsChanged();
        tree->handleAsyncUpdate();
    }

    TestOwner owner;
    SourceTreeView* tree = nullptr;
    TreeViewCustomItem* presets = nullptr;
};
} // namespace

// The scan's end makes the first slice and leaves the rest to later turns of the loop; then all appear at once, and
// only the rows in view carry a drop target.
TEST_F (TreeLargeFolder, SubNodesComeInSlicesAndOnlyRowsInViewHaveComponents)
{
    ASSERT_TRUE (startBuild (*presets));
    EXPECT_EQ (presets->getNumSubItems(), 0); // nothing half made is shown
    ASSERT_TRUE (waitForAll());
    EXPECT_EQ (sub (0)->getUniqueName(), "F000");
    EXPECT_EQ (sub (folderCount)->getUniqueName(), "One.syx");
    EXPECT_EQ (sub (5)->getItemAttribute ("function"), workspace.place (4).getChildFile ("F005").getFullPathName());
    EXPECT_EQ (sub (5)->getItemXML()->getStringAttribute ("name"), "F005");
    EXPECT_EQ (sub (5)->getItemXML()->getStringAttribute ("viewport"), "FOLDERS");
    EXPECT_EQ (sub (6)->getItemXML()->getStringAttribute ("name"), "F006"); // each its own element once asked

    auto* content = tree->getContentComponent();
    const auto rowsInView = owner.getHeight() / Look::rowHeight + 2;
    EXPECT_LE (content->getNumRowComponents(), rowsInView);
    EXPECT_LE (content->getNumChildComponents(), rowsInView);
    EXPECT_NE (presets->getDropTarget(), nullptr);
    EXPECT_EQ (sub (500)->getDropTarget(), nullptr);

    sub (500)->setSelected (true, true); // a recalculation keeps the selection in view
    scrollTo (sub (500));
    ASSERT_NE (sub (500)->getDropTarget(), nullptr);
    EXPECT_EQ (sub (500)->getDropTarget()->getBounds(),
               sub (500)->getItemPosition (false).withHeight (Look::rowHeight));
    EXPECT_EQ (presets->getDropTarget(), nullptr); // scrolled out
    EXPECT_LE (content->getNumRowComponents(), rowsInView);
}

// A row far down, scrolled into view after the node opened, paints at its place and takes a drop from the tree.
TEST_F (TreeLargeFolder, ARowScrolledIntoViewPaintsAndTakesADrop)
{
    ASSERT_TRUE (waitForAll());
    auto* one = sub (folderCount);
    one->setSelected (true, true);
    auto* target = sub (590);
    scrollTo (target);

    // Painted at the scrolled position: the folder's icon at the icon offset of its row, the selected preset's fill.
    auto* viewport = tree->getViewport();
    const auto image = viewport->createComponentSnapshot (viewport->getLocalBounds(), false);
    const auto rowInView = target->getItemPosition (true);
    ASSERT_TRUE (viewport->getLocalBounds().contains (rowInView.getTopLeft()));
    EXPECT_EQ (image.getPixelAt (rowInView.getX() + 2, rowInView.getY() + 2), juce::Colour (Look::folderIcon));
    const auto oneInView = one->getItemPosition (true);
    const auto selected = Nyo_TreePanelComponent::brighterOrDarker (juce::Colour (Look::panel), 0.5);
    EXPECT_EQ (image.getPixelAt (oneInView.getRight() - 2, oneInView.getY() + 1).getARGB(), selected.getARGB());

    gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_TREES = 0;
    auto* drop = target->getDropTarget();
    ASSERT_NE (drop, nullptr);
    const auto description = one->getFile()->getFullPathName();
    drop->dragEntered (description, tree, 5, 5);
    drop->dragMoved (description, tree, 5, 5, mouseEventOn (*drop, { 5, 5 }));
    EXPECT_EQ (drop->getDropMode(), 2);
    drop->dragDropped (description, tree, 5, 5, mouseEventOn (*drop, { 5, 5 }));
    const auto moved = workspace.place (4).getChildFile (folderName (590)).getChildFile ("One.syx");
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return moved.existsAsFile(); }));
    EXPECT_FALSE (workspace.place (4).getChildFile ("One.syx").exists());
}

// A rescan comes while the sub-nodes of the last one are still being made: the build starts again from the new list,
// the old sub-nodes (with the selection and the open folder) stay until it is done, and then come back as they were.
TEST_F (TreeLargeFolder, ARescanDuringASliceBuildEndsInOneSetOfSubNodes)
{
    ASSERT_TRUE (waitForAll());
    sub (10)->setSelected (true, true);
    sub (20)->setOpen (true);
    const auto oldUid = sub (10)->getUID();

    presets->getScanner()->refresh();
    ASSERT_TRUE (startBuild (*presets));
    EXPECT_EQ (presets->getNumSubItems(), folderCount + 1); // the old ones stay meanwhile
    EXPECT_EQ (sub (10)->getUID(), oldUid);
    EXPECT_TRUE (sub (10)->isSelected());

    workspace.place (4).getChildFile ("G000").createDirectory();
    presets->getScanner()->refresh();
    ASSERT_TRUE (waitForAll (folderCount + 2));
    MessageLoop::runFor (100); // no late slice of the dropped build adds anything
    ASSERT_EQ (presets->getNumSubItems(), folderCount + 2);
    EXPECT_EQ (sub (folderCount)->getUniqueName(), "G000");
    EXPECT_EQ (sub (folderCount + 1)->getUniqueName(), "One.syx");
    EXPECT_NE (sub (10)->getUID(), oldUid);
    EXPECT_TRUE (sub (10)->isSelected());
    EXPECT_EQ (tree->getSelectedItem (0), sub (10));
    EXPECT_TRUE (sub (20)->isOpen());
}

// Closing the panel while a build is under way leaves nothing behind that runs later.
TEST_F (TreeLargeFolder, APanelDeletedDuringABuildLeavesNoLateSlice)
{
    {
        TestOwner other;
        other.panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());
        auto* node = dynamic_cast<TreeViewCustomItem*> (find (other.panel.getSourceTree()->getRootItem(), "Presets"));
        ASSERT_NE (node, nullptr);
        node->setOpen (true);
        ASSERT_TRUE (startBuild (*node));
    }
    MessageLoop::runFor (100);
    ASSERT_TRUE (waitForAll());
}
