// Drops on tree nodes: which operation the keys and devices choose, when a drop is refused, and real drops from the
// tree into a folder, with the confirmation.

#include "AssetManager/database/AssetDBThread.h"
#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/ThreadHold.h"
#include "AssetManager/tree/TreeFixtures.h"
#include "AssetManager/tree/TreeViewCustomItemDnDTargetComponent.h"
#include "core/SettingsKeys.h"
#include "support/PeerMouse.h"
#include "framework/PlatformFiles.h"
#include "windows/MDICursorManager.h"

using namespace TreeFixtures;
using Target = TreeViewCustomItemDnDTargetComponent;
using Op = TreeViewCustomItemDnDTargetComponent::Operation;

// Checks what a drag onto a tree node does, first as pure rules and then with real files. The two
// TreeNodeDropRules tests call static functions of the drop target that turn keys, device and
// paths into an operation, a cursor and a drop mode. The TreeNodeDrop tests share a fixture that
// shows a tree with one preset selected, and they feed drag callbacks to a node's drop target. The
// copy or move may end after the callbacks return, so those tests run the message loop until the
// files on disk show the result. Scripted dialog answers must be set before the drop that asks the
// question.
TEST (TreeNodeDropRules, KeysAndDevicesChooseTheOperation)
{
    using M = juce::ModifierKeys;
    struct Case
    {
        bool sameDevice;
        int mods;
        Op op;
        int cursor;
    };
    // Without keys the device decides: move on the same one, copy to another. Alt alone swaps, but
    // the key that reverses the device's default wins over it. Alt with Command on the same device
    // gives copy, and Alt with Shift across devices gives move.
    for (const auto& c : { Case { true, 0, Op::move, cursorTypes::MOVE },
                           Case { true, M::commandModifier, Op::copy, cursorTypes::COPY },
                           Case { true, M::altModifier, Op::swap, cursorTypes::SWAP },
                           Case { true, M::altModifier | M::commandModifier, Op::copy, cursorTypes::COPY },
                           Case { false, 0, Op::copy, cursorTypes::COPY },
                           Case { false, M::shiftModifier, Op::move, cursorTypes::MOVE },
                           Case { false, M::altModifier, Op::swap, cursorTypes::SWAP },
                           Case { false, M::altModifier | M::shiftModifier, Op::move, cursorTypes::MOVE } })
    {
        const auto op = Target::chooseOperation (c.sameDevice, M (c.mods));
        EXPECT_EQ (op, c.op) << c.sameDevice << " " << c.mods;
        EXPECT_EQ (Target::cursorFor (op), c.cursor);
    }
}

TEST (TreeNodeDropRules, RefusedDrops)
{
    // The mode is 1 for a refused drop, 2 for a move and 3 for a copy.
    struct Case
    {
        Op op;
        const char *target, *source, *dragged;
        bool folder, topLevel, skinNode;
        int mode;
    };
    // The first row is an accepted move, and several later rows change one input of it to get a
    // refusal. Paths must be compared by component: "/w/Ab" starts with the text "/w/A" but is its
    // sibling, so that move gives 2, while "/w/A/Sub" lies inside "/w/A" and gives 1. A trailing
    // slash must not hide that target and source are the same folder.
    for (const auto& c : {
             Case { Op::move, "/w/Banks", "/w/Presets", "/w/Presets/a.syx", true, false, false, 2 },
             Case { Op::copy, "/w/Banks", "/w/Presets", "/w/Presets/a.syx", true, false, false, 3 },
             Case { Op::move, "/w/Presets/", "/w/Presets", "/w/Presets/a.syx", true, false, false, 1 }, // own folder
             Case { Op::swap, "/w/Banks", "/w/Presets", "/w/Presets/a.syx", true, false, false, 1 },
             Case { Op::move, "/w/Banks", "/w/Presets", "/w/Presets/a.syx", false, false, false, 1 }, // no folder
             Case { Op::move, "/w/Banks", "/w/Presets", "/w/Presets/a.syx", true, true, false, 1 },   // top level
             Case { Op::move, "/w/Banks", "/w/Presets", "/w/Presets/a.syx", true, false, true, 1 },   // skin node
             Case { Op::move, "/w/A/Sub", "/w", "/w/A", true, false, false, 1 },  // a folder into its own sub-folder
             Case { Op::copy, "/w/A", "/w", "/w/A", true, false, false, 1 },      // a folder into itself
             Case { Op::copy, "/w/A/Sub", "/w", "/w/A", true, false, false, 1 },
             Case { Op::move, "/w/Ab", "/w", "/w/A", true, false, false, 2 },     // whole components
         })
        EXPECT_EQ (Target::chooseDropMode (c.op, c.target, c.source, c.dragged, true, c.folder, c.topLevel, c.skinNode),
                   c.mode)
            << c.target << " " << c.dragged;
}

namespace
{
// Builds a tree whose Presets node holds One.syx and Two.syx and whose Banks node is an empty
// folder, with One selected as the node to drag.
struct TreeNodeDrop : TreeFixture
{
    void SetUp() override
    {
        TreeFixture::SetUp();
        makeFolder ({}, { "One", "Two" });
        // The Banks folder must exist before the panel scans it, or the node could not be
        // recognised as a folder that takes drops.
        workspace.place (3).createDirectory();
        owner.setSize (240, 400);
        owner.panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());
        tree = owner.panel.getSourceTree();
        presets = dynamic_cast<TreeViewCustomItem*> (find (tree->getRootItem(), "Presets"));
        banks = dynamic_cast<TreeViewCustomItem*> (find (tree->getRootItem(), "Banks"));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use these
        // pointers without checking them again.
        ASSERT_TRUE (presets != nullptr && banks != nullptr);
        presets->setOpen (true);
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return presets->getNumSubItems() == 2 && ! presets->isScanning(); }));
        ASSERT_TRUE (waitForScans (owner.panel)); // Banks learns from its scan that it is a folder
        MessageLoop::runPosted();
        // Sub-nodes are fetched only after the scans and posted messages are done, because a
        // rescan replaces them. They come in name order, so index 0 is One.syx.
        one = dynamic_cast<TreeViewCustomItem*> (presets->getSubItem (0));
        one->setSelected (true, true);
        layOut();
    }

    /** Lays the tree out and paints it, which puts each drop target over its node's row. */
    void layOut()
    {
        tree->itemsChanged();
        tree->handleAsyncUpdate();
        auto* content = tree->getContentComponent();
        // The image is thrown away; only the painting matters here.
        content->createComponentSnapshot (content->getLocalBounds(), false);
    }

    /** Drags the selected node over target's node and drops it there with the keys. */
    void dropOn (TreeViewCustomItem* node, juce::ModifierKeys moveKeys, juce::ModifierKeys dropKeys)
    {
        auto* target = node->getDropTarget();
        ASSERT_NE (target, nullptr);
        // The path is copied before the drop, since the drop can move the file and have its node
        // rebuilt.
        const auto description = one->getFile()->getFullPathName();
        target->dragEntered (description, tree, 5, 5);
        target->dragMoved (description, tree, 5, 5, mouseEventOn (*target, { 5, 5 }, moveKeys));
        target->dragDropped (description, tree, 5, 5, mouseEventOn (*target, { 5, 5 }, dropKeys));
        // The folder's database may have to be made first (from what a worker reads): the drop goes on then.
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! target->isDropUnderWay(); }));
    }

    juce::File inPresets (const char* name) const { return workspace.place (4).getChildFile (name); }
    juce::File inBanks (const char* name) const { return workspace.place (3).getChildFile (name); }

    TestOwner owner;
    // Plain pointers into the panel's tree. A rescan of Presets makes new sub-nodes, so "one"
    // should not be used once a drop has changed that folder.
    SourceTreeView* tree = nullptr;
    TreeViewCustomItem *presets = nullptr, *banks = nullptr, *one = nullptr;
};
} // namespace

TEST_F (TreeNodeDrop, APlainDropOnTheSameDeviceMovesAfterTheQuestion)
{
    gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_TREES = 1;
    dialogs.dialogs.answer (1);
    dropOn (banks, {}, {});
    EXPECT_EQ (banks->getDropTarget()->getDropMode(), 2);
    ASSERT_EQ (dialogs.dialogs.getShown().size(), 1u);
    EXPECT_EQ (dialogs.dialogs.getShown()[0].message, "Are you sure you want to move the selected file(s)?");
    EXPECT_EQ (dialogs.dialogs.lastToggleText, "Don't show me this warning again in QM trees.");
    EXPECT_FALSE (dialogs.dialogs.lastToggleInitialState);
    // The end of the drop does not mean that the file has arrived, so the test waits for the file
    // itself.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return inBanks ("One.syx").existsAsFile(); }));
    EXPECT_FALSE (inPresets ("One.syx").exists());
    // The toggle was left unticked, so the warning stays on for the next drop.
    EXPECT_EQ (gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_TREES, 1);
}

// Linux volumes have no labels to compare: the device ids decide, so a drop onto another disk copies.
TEST_F (TreeNodeDrop, ADropOntoAnotherDeviceCopies)
{
    // Reports every pair of files as being on different devices, although both folders lie in the
    // same workspace. The override lasts as long as this object, so it has to outlive the drop.
    PlatformFiles::ScopedFileSystemCalls otherDisk ({ [] (const juce::File&, const juce::File&) { return false; }, {} });
    // With the setting at 0 the drop goes ahead without a question, so no answer is scripted.
    gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_TREES = 0;
    dropOn (banks, {}, {});
    EXPECT_EQ (banks->getDropTarget()->getDropMode(), 3);
    EXPECT_EQ (banks->getDropTarget()->getLastCursor(), (int) cursorTypes::NORM);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return inBanks ("One.syx").existsAsFile(); }));
    EXPECT_TRUE (inPresets ("One.syx").existsAsFile());
}

TEST_F (TreeNodeDrop, TickingTheToggleAndCancellingSwitchesTheWarningOffAndMovesNothing)
{
    gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_TREES = 1;
    dialogs.dialogs.answer (2); // Cancel with the toggle ticked
    dropOn (banks, {}, {});
    // There is no event to wait for when nothing should happen, so a fixed time gives an unwanted
    // move the chance to show up.
    MessageLoop::runFor (200);
    EXPECT_EQ (gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_TREES, 0);
    EXPECT_TRUE (inPresets ("One.syx").existsAsFile());
    EXPECT_FALSE (inBanks ("One.syx").exists());
}

TEST_F (TreeNodeDrop, ASwapAtTheDropAsksAndChangesNothing)
{
    gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_TREES = 1;
    dialogs.dialogs.answer (1);
    // Alt is held only at the drop. The drag itself hovers as a plain move, so the question about
    // a swap proves that the operation is chosen again from the drop's own keys.
    dropOn (banks, {}, juce::ModifierKeys::altModifier);
    ASSERT_EQ (dialogs.dialogs.getShown().size(), 1u);
    EXPECT_EQ (dialogs.dialogs.getShown()[0].message, "Are you sure you want to swap the selected file(s)?");
    MessageLoop::runFor (200);
    EXPECT_TRUE (inPresets ("One.syx").existsAsFile());
    EXPECT_FALSE (inBanks ("One.syx").exists());
}

TEST_F (TreeNodeDrop, OptionShowsTheNoDropCursorAndATopLevelNodeRefuses)
{
    gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_TREES = 1;
    auto* target = banks->getDropTarget();
    const auto description = one->getFile()->getFullPathName();
    target->dragMoved (description, tree, 5, 5, mouseEventOn (*target, { 5, 5 }, juce::ModifierKeys::altModifier));
    EXPECT_EQ (target->getDropMode(), 1);
    EXPECT_EQ (target->getLastCursor(), (int) cursorTypes::NOOP);
    // The highlight follows the pointer, not the verdict: it is on even though the mode is 1.
    EXPECT_TRUE (target->isHighlightedNow());
    target->dragExited (description, tree);
    EXPECT_FALSE (target->isHighlightedNow());

    auto* top = dynamic_cast<TreeViewCustomItem*> (find (tree->getRootItem(), "Qor-Edit"));
    ASSERT_NE (top, nullptr);
    ASSERT_NE (top->getDropTarget(), nullptr);
    dropOn (top, {}, {});
    EXPECT_EQ (top->getDropTarget()->getDropMode(), 1);
    // The warning is switched on, so an empty list shows that the refusal comes before any
    // question.
    EXPECT_TRUE (dialogs.dialogs.getShown().empty());
    EXPECT_TRUE (inPresets ("One.syx").existsAsFile());
}

// The dragged node's folder is still being scanned when the drop lands: the drop waits for its items, then runs.
TEST_F (TreeNodeDrop, ADropWhoseSourceFolderIsStillScanningRunsOnceItHasLoaded)
{
    gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_TREES = 0;
    auto source = AssetManager::getInstance()->getDatabaseForPath (workspace.place (4).getFullPathName());
    ASSERT_NE (source, nullptr);
    // Lets the first load finish, so that the refresh below is the scan the drop has to wait for.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! source->getScanner()->isStillLoading(); }));
    {
        AssetDBThread::Ptr databaseThread;
        // Holds the database thread until the block ends, which keeps the refreshed scan
        // unfinished. It is declared after the thread pointer and so is released before it.
        ThreadHold hold (*databaseThread);
        source->getScanner()->refresh();
        dropOn (banks, {}, {});
        // A pending drop no longer counts as under way, otherwise the wait inside dropOn would run
        // out.
        EXPECT_TRUE (banks->getDropTarget()->isDropPending());
        MessageLoop::runFor (100);
        EXPECT_TRUE (inPresets ("One.syx").existsAsFile());
    }
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return inBanks ("One.syx").existsAsFile(); }));
    EXPECT_FALSE (inPresets ("One.syx").exists());
    EXPECT_FALSE (banks->getDropTarget()->isDropPending());
}

TEST_F (TreeNodeDrop, EscapeEndsADragThatStartedOnTheTree)
{
    owner.addToDesktop (0);
    owner.setVisible (true);
    // The rows are laid out again once the window is shown, because the mouse positions below are
    // taken from them.
    layOut();
    auto* content = tree->getContentComponent();
    const auto row = one->getItemPosition (false);
    {
        PeerMouse mouse (owner);
        mouse.down (*content, row.getPosition() + juce::Point<int> (30, 5));
        // Moves from (30, 5) to (60, 60) within the row's coordinates in six steps, far enough
        // from the press to become a drag instead of a click.
        mouse.dragInSteps (*content, row.getPosition() + juce::Point<int> (60, 60), 6);
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return owner.panel.isDragAndDropActive(); }));
        auto* target = one->getDropTarget();
        EXPECT_TRUE (target->isEscapeHooked());
        // Keys other than Escape must be reported as unused while the hook is in place.
        EXPECT_FALSE (target->keyPressed (juce::KeyPress ('a'), nullptr));
        EXPECT_TRUE (target->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), nullptr));
        EXPECT_EQ (owner.panel.getDragImageComponent(), nullptr);
        EXPECT_EQ (target->getLastCursor(), (int) cursorTypes::NORM);
        EXPECT_FALSE (target->isEscapeHooked());
        mouse.up (*content, row.getPosition() + juce::Point<int> (60, 60));
    }
    owner.removeFromDesktop();
}

namespace
{
/** A host that is no list and no tree (as the control strip is), with a component inside it that starts drags (as
    its preset display does). */
struct StripLikeHost : juce::Component, iDBHost
{
    explicit StripLikeHost (AssetDB::Ptr db)
      : database (std::move (db))
    {
        addAndMakeVisible (display);
    }
    AssetDB* getDataBase() override { return database.get(); }
    juce::Array<int>* getCurrentlySelectedIndexes() override { return database->getCurrentlySelectedIndexes(); }
    int getLastSelectedIndex() override { return database->getLastSelectedIndex(); }

    // Shares ownership, so the raw pointer from getDataBase stays valid as long as the host lives.
    AssetDB::Ptr database;
    juce::Component display;
};
} // namespace

TEST_F (TreeNodeDrop, ADragFromInsideAHostThatIsNoListNorTreeIsRefused)
{
    gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_TREES = 0;
    auto presetsDb = AssetManager::getInstance()->getDatabaseForPath (workspace.place (4).getFullPathName());
    ASSERT_NE (presetsDb, nullptr);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return presetsDb->isLoaded; }, MessageLoop::unitCachesLimitMs));
    // Gives the host a selection that could be moved by mistake. Without it the files would stay
    // in place even if the drag were accepted.
    presetsDb->selectAll (true); // what the host has selected: the loaded preset's folder
    StripLikeHost strip (presetsDb);

    auto* target = banks->getDropTarget();
    EXPECT_FALSE (target->isInterestedInDrag ({}, &strip.display));
    // The callbacks are called in spite of the refused interest, to show that the drop itself also
    // moves nothing.
    target->dragEntered ({}, &strip.display, 5, 5);
    target->dragMoved ({}, &strip.display, 5, 5, mouseEventOn (*target, { 5, 5 }, {}));
    target->dragDropped ({}, &strip.display, 5, 5, mouseEventOn (*target, { 5, 5 }, {}));
    MessageLoop::runUntil ([&] { return ! target->isDropUnderWay(); });
    MessageLoop::runFor (100);
    EXPECT_TRUE (inPresets ("One.syx").existsAsFile());
    EXPECT_TRUE (inPresets ("Two.syx").existsAsFile());
    EXPECT_FALSE (inBanks ("One.syx").exists());
    presetsDb->selectAll (false);
}

TEST_F (TreeNodeDrop, ANodesDragCarriesThatNodeOnlyNotWhatItsFolderHasSelected)
{
    gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_TREES = 1;
    auto presetsDb = AssetManager::getInstance()->getDatabaseForPath (workspace.place (4).getFullPathName());
    ASSERT_NE (presetsDb, nullptr);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return presetsDb->isLoaded; }, MessageLoop::unitCachesLimitMs));
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! presetsDb->getScanner()->isStillLoading(); }));

    // While the drop is asked about, the folder's list has "Two" selected.
    dialogs.dialogs.onShow = [&] (const ScriptedDialogs::Shown&)
    {
        // Changes the selection between the drop and the answer. If the files were looked up from
        // the folder's selection after the question, Two.syx would move instead of One.syx.
        presetsDb->selectAll (false);
        presetsDb->selectFile (inPresets ("Two.syx").getFullPathName());
    };
    dialogs.dialogs.answer (1);
    dropOn (banks, {}, {});
    // The callback captures locals of this test by reference, so it is removed before they go out
    // of scope.
    dialogs.dialogs.onShow = nullptr;
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return inBanks ("One.syx").existsAsFile(); }));
    // Leaves time for a wrongly included Two.syx to move as well before its place is checked.
    MessageLoop::runFor (100);
    EXPECT_FALSE (inPresets ("One.syx").exists());
    EXPECT_TRUE (inPresets ("Two.syx").existsAsFile());
    EXPECT_FALSE (inBanks ("Two.syx").exists());
    presetsDb->selectAll (false);
}
