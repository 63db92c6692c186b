// Dragging assets between asset lists: the operation the keys choose, the drop mark over a folder, moves onto
// sub-folder rows, drops across devices, the folder warning, and the grid with no column to drop on.

#include "AssetListFixtures.h"
#include "framework/ExternalFileDrag.h"
#include "framework/PlatformFiles.h"
#include "support/FakeKeys.h"
#include "support/FakePointer.h"
#include "support/FileAccessProbe.h"
#include "support/MouseEvents.h"
#include "support/PeerMouse.h"

using namespace AssetListFixtures;

namespace
{
// Supplies the steps the list tests share: mark rows as selected in the database, find a row by
// its name, turn that row into a y position, then play the drag callbacks there. Some tests call
// the list's drop-target methods directly and read the public marks `dropTargetRow`,
// `dropPosition` and `dragIsOver`; others send mouse events through a window so that the
// framework's own drag container runs. File results arrive later through the message loop, so a
// test waits for them with `MessageLoop::runUntil`.
struct AssetListDragDrop : ListFixture
{
    // Gives the y of a point inside a row of an unscrolled table: the header, then the full rows
    // above, then `inRow` pixels. Row 3 with `inRow` 2 lies just under that row's top edge, which
    // matters over a bank, where the top of a row means something other than its lower part. The
    // row need not exist; tests pass a number past the end to point below the last one.
    static int rowY (int row, int inRow = 10) { return Look::headerHeight + row * Look::cellHeight + inRow; }

    /** Selects the rows of a list whose names are given (and nothing else). */
    static void selectNames (Nyo_ListViewComponent& list, const juce::StringArray& names)
    {
        // The selection lives in the database by asset index, not in the table by row, so each row
        // number goes through `getAssetIndexFromID` first. Only rows the list shows are looked at:
        // a name hidden by a search stays unselected, and a name shown twice is selected twice.
        auto* db = list.getDataBase();
        db->selectAll (false);
        for (int r = 0; r < list.getNumListRows(); ++r)
            if (names.contains ((*list.getRow (r))[ColumnIDs::ASSET_NAME]))
                db->setSelected (list.getAssetIndexFromID (r), true);
    }

    // Returns the first row with this name, or -1 when the list shows none. Rows move when a
    // folder's contents change, so look the row up again before each drag.
    static int rowNamed (Nyo_ListViewComponent& list, const juce::String& name)
    {
        for (int r = 0; r < list.getNumListRows(); ++r)
            if ((*list.getRow (r))[ColumnIDs::ASSET_NAME] == name)
                return r;
        return -1;
    }

    /** Drags from one list's table onto a row of another (or the same) list and drops there. */
    static void dragAndDrop (Nyo_ListViewComponent& from, Nyo_ListViewComponent& to, int row,
                             juce::ModifierKeys mods = {})
    {
        // The event carries the position and the modifier keys; the callbacks get the position a
        // second time as plain numbers, and the two must agree.
        const auto event = mouseEventOn (to, { 100.0f, (float) rowY (row) }, mods);
        // The source is named by its table, since that is the component a framework drag would
        // report. The calls follow the framework's order: enter, move, then drop without an exit.
        // The description is left empty, so the list has to learn what is dragged from the
        // selection of the source, which must be set beforehand.
        to.dragEntered ("", &from.table, 100, rowY (row));
        to.dragMoved ("", &from.table, 100, rowY (row), event);
        to.dragDropped ("", &from.table, 100, rowY (row), event);
    }
};
} // namespace

// Checks the choice of operation as a pure function of where the drag comes from, the keys and the
// list's own default.
TEST_F (AssetListDragDrop, TheKeysChooseTheOperationAsTheTableSays)
{
    using L = Nyo_ListViewComponent;
    const juce::ModifierKeys none, command (juce::ModifierKeys::commandModifier),
        option (juce::ModifierKeys::altModifier), shift (juce::ModifierKeys::shiftModifier),
        optionShift (juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier),
        commandOption (juce::ModifierKeys::commandModifier | juce::ModifierKeys::altModifier);
    struct Case
    {
        // Where the drag comes from and goes to: within one list, from the strip, between volumes,
        // or with banks involved. With all four false it is a drag between two lists on the same
        // volume.
        bool thisList, strip, otherVolume, banks;
        juce::ModifierKeys mods;
        // The default for a drag inside one list without keys: 1 gives a move, 2 a copy, 3 a swap,
        // and an unknown value such as 7 gives no operation at all. It counts for nothing
        // elsewhere: with 1 here, a keyless drag to another volume still copies.
        int withinBank;
        L::DropOperation expected;
    };
    // The same keys can mean different things by place: Option+Shift swaps inside one list but
    // moves to another volume, where a bare drag copies and so a move has to be asked for. Option
    // with Command copies within a list and between lists alike, overriding the default move.
    const Case cases[] = {
        { true, false, false, false, none, 1, L::opMove },
        { true, false, false, false, none, 2, L::opCopy },
        { true, false, false, false, none, 3, L::opSwap },
        { true, false, false, false, none, 7, L::opNone },
        { true, false, false, false, commandOption, 1, L::opCopy },
        { true, false, false, false, optionShift, 1, L::opSwap },
        { false, false, true, false, none, 1, L::opCopy },
        { false, false, true, false, shift, 1, L::opMove },
        { false, false, true, false, option, 1, L::opSwap },
        { false, false, true, false, optionShift, 1, L::opMove },
        { false, false, true, false, command, 1, L::opCopy },
        { false, true, false, false, none, 1, L::opCopy },
        { false, false, false, true, none, 1, L::opCopy },
        { false, false, false, false, none, 1, L::opMove },
        { false, false, false, false, shift, 1, L::opMove },
        { false, false, false, false, commandOption, 1, L::opCopy },
        { false, false, false, false, option, 1, L::opSwap },
    };
    // The flags and raw key bits go into the failure text because the rows of the table have no
    // names of their own.
    for (const auto& c : cases)
        EXPECT_EQ (L::chooseOperation (c.thisList, c.strip, c.otherVolume, c.banks, c.mods, c.withinBank), c.expected)
            << c.thisList << c.strip << c.otherVolume << c.banks << " mods " << c.mods.getRawFlags() << " default "
            << c.withinBank;
}

// Checks the mark shown over a folder target: 1 refuses the drop, 2 moves and 3 copies.
TEST_F (AssetListDragDrop, TheFolderMarkRefusesDropsOntoThemselvesAndIntoTheirOwnSubFolders)
{
    using L = Nyo_ListViewComponent;
    // `inside` is a child of `folder`, and `file` sits beside `folder` in the same parent. These
    // relations between the paths are what the cases below turn on.
    const juce::File folder ("/w/Presets/Live"), inside ("/w/Presets/Live/Sub"), file ("/w/Presets/a.syx"),
        other ("/w/Banks");
    struct Case
    {
        L::DropOperation op;
        bool same;
        juce::File source, target;
        // Passed in by the caller, so a target path alone does not decide whether it can take
        // files: the same move from `file` to `other` gives 2 with true and 1 with false.
        bool targetIsFolder;
        int mark;
    };
    // Beyond the two refusals in the test's name, a swap into a folder is refused, and so is
    // moving `inside` to `folder`, where it already lies. Copying does not lift the ban on a
    // folder entering its own sub-folder, since the copy would contain itself.
    const Case cases[] = {
        { L::opSwap, false, file, other, true, 1 },    { L::opMove, true, folder, folder, true, 1 },
        { L::opCopy, true, file, folder, true, 3 },    { L::opCopy, false, folder, inside, true, 1 },
        { L::opCopy, false, file, other, true, 3 },    { L::opMove, true, file, folder, true, 2 },
        { L::opMove, true, file, other, false, 1 },    { L::opMove, false, folder, inside, true, 1 },
        { L::opMove, false, inside, folder, true, 1 }, { L::opMove, false, file, other, true, 2 },
        { L::opNone, false, file, other, true, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (L::folderDropMark (c.op, c.same, c.source, c.target, c.targetIsFolder), c.mark)
            << c.op << " " << c.source.getFullPathName() << " -> " << c.target.getFullPathName();
}

TEST_F (AssetListDragDrop, ARowDroppedOnASubFolderRowMovesTheFileThereAndOntoAFileRowNothing)
{
    TestView view;
    auto folder = makeFolder ("Drag", { "a", "b" }, { "Sub" });
    auto db = openFolder (folder);
    view.list.setListModeAndLoadData (db.get(), nullptr, Nyo_ListViewComponent::TABLE);
    // With nothing selected the description is an empty string, which the framework takes as a
    // sign not to start a drag.
    EXPECT_EQ (view.list.getDragSourceDescription ({}).toString(), "");

    selectNames (view.list, { "a" });
    // With one asset selected the description is its row number as text, not its name or database
    // index.
    EXPECT_EQ (view.list.getDragSourceDescription ({}).toString(), juce::String (rowNamed (view.list, "a")));
    dragAndDrop (view.list, view.list, rowNamed (view.list, "b"));
    EXPECT_EQ (view.list.dropPosition, 1) << "a move onto a file row of the same folder is refused";
    EXPECT_TRUE (folder.getChildFile ("a.syx").existsAsFile());

    // The refused drop left the file and the selection in place, so the same asset can be dropped
    // again, this time on the folder row.
    dragAndDrop (view.list, view.list, rowNamed (view.list, "Sub"));
    EXPECT_EQ (view.list.dropPosition, 2);
    // The move finishes after `dragDropped` has returned, so the test runs the message loop until
    // the file shows up in the sub-folder.
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return folder.getChildFile ("Sub/a.syx").existsAsFile(); }));
    EXPECT_FALSE (folder.getChildFile ("a.syx").exists());
    // No `dragExited` follows a drop, so the drop itself has to clear the hover state.
    EXPECT_FALSE (view.list.dragIsOver);
}

TEST_F (AssetListDragDrop, OverABankTheRowsTopInsertsLowerOrWithOptionReplacesAndOtherKindsAreRefused)
{
    auto bank = openBank ("Marks.syx", AssetDBFixtures::bankNames ("S"));
    TestView view;
    view.list.setListModeAndLoadData (bank.get(), nullptr, Nyo_ListViewComponent::TABLE);
    ASSERT_EQ (view.list.getNumListRows(), 128);
    selectNames (view.list, { "S 0" });
    // The case that drops the preset onto itself uses row 0, so "S 0" has to be there.
    ASSERT_EQ (rowNamed (view.list, "S 0"), 0);

    // The cabinets serve as a source of another asset kind. One of them must be selected, or the
    // refusal below could come from an empty drag instead of from the mismatch of kinds.
    auto cabs = AssetManager::getInstance()->getQorFxCabDB();
    ASSERT_NE (cabs, nullptr);
    TestView cabView;
    cabView.list.setListModeAndLoadData (cabs.get(), nullptr, Nyo_ListViewComponent::TABLE);
    ASSERT_GT (cabView.list.getNumListRows(), 0);
    cabs->selectAll (false);
    cabs->setSelected (cabView.list.getAssetIndexFromID (0), true);

    const juce::ModifierKeys none, option (juce::ModifierKeys::altModifier);
    struct Case
    {
        const char* what;
        Nyo_ListViewComponent* from;
        int row, inRow;
        juce::ModifierKeys mods;
        // Over a bank the numbers read differently from those over a folder: 1 still refuses, but
        // 2 means onto the row and 3 means insert before it.
        int mark;
    };
    // The first two cases differ only in height within row 3: 2 pixels down inserts, 10 pixels
    // down replaces. The third repeats the 2 pixels with Option held and gets the replacing mark,
    // so the key outweighs the position.
    const Case cases[] = {
        { "the top of a row: insert before it", &view.list, 3, 2, none, 3 },
        { "lower in the row: onto it", &view.list, 3, 10, none, 2 },
        { "Option: onto it wherever", &view.list, 3, 2, option, 2 },
        { "onto the dragged preset itself", &view.list, 0, 10, none, 1 },
        { "a cabinet onto a preset", &cabView.list, 3, 10, none, 1 },
    };
    for (const auto& c : cases)
    {
        const auto y = rowY (c.row, c.inRow);
        view.list.dragEntered ("", &c.from->table, 100, y);
        view.list.dragMoved ("", &c.from->table, 100, y, mouseEventOn (view.list, { 100.0f, (float) y }, c.mods));
        // The target row is kept even where the drop is refused: the cabinet case still reports
        // row 3 along with mark 1.
        EXPECT_EQ (view.list.dropTargetRow, c.row) << c.what;
        EXPECT_EQ (view.list.dropPosition, c.mark) << c.what;
        // Leaves without dropping, so the bank stays unchanged and the next case enters afresh.
        view.list.dragExited ("", &c.from->table);
    }

    // Below the last row shown nothing can be dropped.
    view.list.setSearchTerms ("S 12");
    // The search matches "S 12" and "S 120" to "S 127", which makes 1 + 8 = 9 rows, numbered 0 to
    // 8. Row 12 therefore lies below them, although the unfiltered bank has a row there.
    ASSERT_EQ (view.list.getNumListRows(), 9);
    const auto below = rowY (12);
    view.list.dragEntered ("", &view.list.table, 100, below);
    view.list.dragMoved ("", &view.list.table, 100, below, mouseEventOn (view.list, { 100.0f, (float) below }));
    EXPECT_EQ (view.list.dropPosition, 1);
    view.list.dragExited ("", &view.list.table);
}

TEST_F (AssetListDragDrop, EscapeDuringADragEndsItWithNothingDropped)
{
    TestView view;
    auto folder = makeFolder ("Escape", { "a", "b" }, { "Sub" });
    auto db = openFolder (folder);
    view.list.setListModeAndLoadData (db.get(), nullptr, Nyo_ListViewComponent::TABLE);
    // The mouse events go through the view's native window, so the view must be on the desktop and
    // visible before `PeerMouse` is used.
    view.addToDesktop (0);
    view.setVisible (true);
    selectNames (view.list, { "a" });

    // A real drag through the framework's container, from row "a" onto the folder row "Sub".
    PeerMouse mouse (view);
    const auto from = rowY (rowNamed (view.list, "a")), onto = rowY (rowNamed (view.list, "Sub"));
    mouse.down (view.list, { 100, from });
    // Moves in several steps because the framework starts a drag only once the pointer has
    // travelled away from the press. The last step rests on "Sub", a target that would accept the
    // file.
    mouse.dragInSteps (view.list, { 100, onto }, 8);
    ASSERT_TRUE (view.list.isDragAndDropActive());

    // The key is handed straight to the list with the table as its origin, so the test does not
    // depend on which window has the keyboard focus. The list must report the key as used.
    EXPECT_TRUE (view.list.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), &view.list.table));
    EXPECT_FALSE (view.list.isDragAndDropActive()) << "Escape ends the drag";
    // The button comes up over the folder row, where a drag still alive would move the file. The
    // checks after it show that the release finds nothing left to drop.
    mouse.up (view.list, { 100, onto });
    EXPECT_FALSE (view.list.isDragAndDropActive());
    EXPECT_FALSE (view.list.dragIsOver);
    EXPECT_TRUE (folder.getChildFile ("a.syx").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("Sub/a.syx").exists());
}

TEST_F (AssetListDragDrop, AcrossDevicesADropCopiesOnOneDeviceItMoves)
{
    for (const auto sameDevice : { true, false })
    {
        SCOPED_TRACE (sameDevice ? "same device" : "another device");
        // Replaces the question whether two files share a device for the length of this round, so
        // both answers can be tested on one disk. The second call is left empty.
        PlatformFiles::ScopedFileSystemCalls calls (
            { [sameDevice] (const juce::File&, const juce::File&) { return sameDevice; }, {} });
        TestView from, to;
        // Gives each round its own folders and file name, so that what the first round moved
        // cannot satisfy the second.
        const auto suffix = juce::String (sameDevice ? "1" : "2");
        auto source = makeFolder ("From" + suffix, { "p" + suffix });
        auto target = makeFolder ("To" + suffix, { "q" });
        auto sourceDb = openFolder (source);
        auto targetDb = openFolder (target);
        from.list.setListModeAndLoadData (sourceDb.get(), nullptr, Nyo_ListViewComponent::TABLE);
        to.list.setListModeAndLoadData (targetDb.get(), nullptr, Nyo_ListViewComponent::TABLE);
        selectNames (from.list, { "p" + suffix });

        // Row 0 of the target is the file "q", not a folder. Since the dragged file comes from
        // another folder, the drop goes into the folder the list shows.
        dragAndDrop (from.list, to.list, 0);
        const auto landed = target.getChildFile ("p" + suffix + ".syx");
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return landed.existsAsFile(); }));
        EXPECT_EQ (source.getChildFile ("p" + suffix + ".syx").existsAsFile(), ! sameDevice)
            << "a copy keeps the source, a move takes it";
    }
}

TEST_F (AssetListDragDrop, AGridWithNoColumnHasNoTargetRowAndTheFolderTakesTheDrop)
{
    TestView from, to;
    to.setSize (400, Look::cellHeight / 2); // too low for one row: no grid columns
    auto source = makeFolder ("GridFrom", { "g" });
    auto target = makeFolder ("GridTo", { "h" });
    auto sourceDb = openFolder (source);
    auto targetDb = openFolder (target);
    from.list.setListModeAndLoadData (sourceDb.get(), nullptr, Nyo_ListViewComponent::TABLE);
    to.list.setListModeAndLoadData (targetDb.get(), nullptr, Nyo_ListViewComponent::GRID);
    // Makes sure the low view really produced the case under test: zero columns, with which no
    // point of the grid can be turned into a row.
    ASSERT_EQ (to.list.columnsPerGridCell, 0);
    selectNames (from.list, { "g" });

    const auto event = mouseEventOn (to.list, { 50.0f, 5.0f });
    to.list.dragMoved ("", &from.list.table, 50, 5, event);
    // -1 stands for no row, which is not a refusal: the mark below is still 2, a move.
    EXPECT_EQ (to.list.dropTargetRow, -1);
    EXPECT_EQ (to.list.dropPosition, 2) << "into the shown folder itself";
    to.list.dragDropped ("", &from.list.table, 50, 5, event);
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return target.getChildFile ("g.syx").existsAsFile(); }));
}

TEST_F (AssetListDragDrop, TheFolderWarningCancelsAndItsToggleTurnsItOff)
{
    struct Case
    {
        // For example, 2 ticks the toggle without OK: nothing moves, yet the warning is off
        // afterwards. The toggle is honoured whether or not the drop goes ahead.
        int answer; // bit 0 OK, bit 1 the toggle
        bool moved;
        int settingAfter;
    };
    const Case cases[] = { { 0, false, 1 }, { 2, false, 0 }, { 1, true, 1 }, { 3, true, 0 } };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.answer);
        // Turned on again in every round, because answers 2 and 3 switch it off and the next drop
        // would then show no dialog to answer.
        gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_VIEWS = 1;
        TestView view;
        auto folder = makeFolder ("Warn" + juce::String (++n), { "w" }, { "Into" });
        auto db = openFolder (folder);
        view.list.setListModeAndLoadData (db.get(), nullptr, Nyo_ListViewComponent::TABLE);
        selectNames (view.list, { "w" });
        // The answer has to be in place before the drop, which brings up the dialog.
        dialogs.dialogs.answer (c.answer);
        dragAndDrop (view.list, view.list, rowNamed (view.list, "Into"));
        ASSERT_FALSE (dialogs.dialogs.getShown().empty());
        EXPECT_EQ (dialogs.dialogs.getShown().back().title, "Drag and Drop...");
        EXPECT_EQ (gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_VIEWS, c.settingAfter);
        const auto moved = folder.getChildFile ("Into/w.syx");
        // A refused move can only be shown by waiting and seeing nothing, so those rounds wait a
        // short 200 ms, while a real move gets up to 30 seconds and ends as soon as the file
        // appears.
        EXPECT_EQ (MessageLoop::runUntil ([&] { return moved.existsAsFile(); }, c.moved ? 30000 : 200), c.moved);
        EXPECT_EQ (folder.getChildFile ("w.syx").existsAsFile(), ! c.moved);
    }
}

TEST_F (AssetListDragDrop, FilesFromTheDesktopMoveIntoTheFolderOnceTheirFolderHasLoaded)
{
    TestView view;
    auto target = makeFolder ("Desk", { "t" });
    auto targetDb = openFolder (target);
    view.list.setListModeAndLoadData (targetDb.get(), nullptr, Nyo_ListViewComponent::TABLE);
    // This folder has not been opened as a database, unlike the target, so the drop has to load it
    // before the files can move.
    auto desktop = makeFolder ("Desktop", { "d1", "d2", "kept" });

    const juce::StringArray files { desktop.getChildFile ("d1.syx").getFullPathName(),
                                    desktop.getChildFile ("d2.syx").getFullPathName() };
    EXPECT_TRUE (view.list.isInterestedInFileDrag (files));
    view.list.filesDropped (files, 100, rowY (5)); // below the rows: into the shown folder; returns at once
    // Waits for the second of the two files; the first is expected to have arrived by then.
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return target.getChildFile ("d2.syx").existsAsFile(); }));
    EXPECT_TRUE (target.getChildFile ("d1.syx").existsAsFile());
    EXPECT_FALSE (desktop.getChildFile ("d1.syx").exists()) << "the same device: moved";
    EXPECT_TRUE (desktop.getChildFile ("kept.syx").existsAsFile()) << "only the dragged files";
}

TEST_F (AssetListDragDrop, HoveringFilesFromTheDesktopLooksNothingUpOnTheMessageThread)
{
    TestView view;
    auto targetDb = openFolder (makeFolder ("Shown", { "t" }));
    view.list.setListModeAndLoadData (targetDb.get(), nullptr, Nyo_ListViewComponent::TABLE);
    auto desktop = makeFolder ("Unopened", { "u1", "u2" });
    const juce::StringArray files { desktop.getChildFile ("u1.syx").getFullPathName() };

    // Set up after the files are made, so that the test's own work in the folder is not counted as
    // a lookup by the list.
    FileAccessProbe probe (desktop);
    EXPECT_TRUE (view.list.isInterestedInFileDrag (files));
    // Hover callbacks come with each pointer movement and run on the message thread, where a slow
    // disk would stall the interface. The list has to answer them from the paths alone.
    view.list.fileDragEnter (files, 100, rowY (5));
    view.list.fileDragMove (files, 100, rowY (5));
    EXPECT_TRUE (probe.getPathsTouchedByOwnThread().isEmpty())
        << probe.getPathsTouchedByOwnThread().joinIntoString ("\n");
    view.list.fileDragExit (files);
    // Handles whatever the hover posted while the view still exists.
    MessageLoop::runPosted();
}

TEST_F (AssetListDragDrop, ADropOntoAFolderStillScanningWaitsForItsListingAndGoesWithItsList)
{
    TestView view;
    auto target = makeFolder ("Into", { "t" });
    auto targetDb = openFolder (target);
    view.list.setListModeAndLoadData (targetDb.get(), nullptr, Nyo_ListViewComponent::TABLE);
    auto desktop = makeFolder ("Slow", { "s1", "s2" });
    const juce::StringArray files { desktop.getChildFile ("s1.syx").getFullPathName() };

    FileAccessProbe probe (desktop);
    // Stops the database thread when it reaches "s2.syx". The dragged file is "s1.syx", so the
    // test shows that the drop waits for the whole listing and not merely for its own file.
    probe.hold (desktop.getChildFile ("s2.syx"), "Nyo Database");
    view.list.filesDropped (files, 100, rowY (5));
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return view.list.hasPendingFileDrop(); }));
    // The scan must really be stuck before the checks below, or the file could be missing just
    // because the scan had not begun.
    ASSERT_TRUE (probe.waitUntilSomethingIsHeld (MessageLoop::generousLimitMs));

    {
        // A second list closed while its drop waits: the waiting drop goes with it.
        auto closing = std::make_unique<TestView>();
        closing->list.setListModeAndLoadData (targetDb.get(), nullptr, Nyo_ListViewComponent::TABLE);
        closing->list.filesDropped (files, 100, rowY (5));
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return closing->list.hasPendingFileDrop(); }));
    }

    // Also covers the closed list: neither its drop nor the one still waiting may have gone
    // through yet.
    EXPECT_FALSE (target.getChildFile ("s1.syx").exists()) << "nothing dropped before the folder is listed";
    probe.release();
    // The file arrives through the first list's drop, which outlived the second list and runs once
    // the listing is complete.
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return target.getChildFile ("s1.syx").existsAsFile(); }));
    EXPECT_FALSE (view.list.hasPendingFileDrop());
    // A hold that ended early would have let the scan finish by itself, and the check that nothing
    // was dropped before `release` would prove nothing.
    EXPECT_FALSE (probe.wasAnyHoldCutShort());
}

namespace
{
/** What the list handed to the desktop, in place of the window system's drag. */
struct HandedOut
{
    // Counts the hand-outs, while the two fields below keep only what the latest one passed.
    int calls = 0;
    juce::StringArray files;
    bool canMove = false;

    void install (Nyo_ListViewComponent& list)
    {
        // The callback captures this object, so it must stay alive and in place for as long as the
        // list may hand files out. It returns true, telling the list that the desktop took the
        // files, and touches none of them.
        list.handOutFiles = [this] (const juce::StringArray& f, bool move, juce::Component*)
        {
            ++calls;
            files = f;
            canMove = move;
            return true;
        };
    }
};

/** Runs the message loop until every message posted so far has been handled. */
void flushMessages()
{
    bool reached = false;
    // Messages are handled in the order they were posted, so once this one has run, those posted
    // before it have run too. A check that something did not happen needs this first, or it could
    // pass merely by being early.
    juce::MessageManager::callAsync ([&reached] { reached = true; });
    ASSERT_TRUE (MessageLoop::runUntil ([&reached] { return reached; }));
}

/** Holds modifier keys as the framework sees them, and lets them go at the end. */
struct HeldKeys
{
    explicit HeldKeys (int flags)
    {
        // Adds the keys to the current state instead of replacing it, so a mouse button held by a
        // running drag stays down.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withFlags (flags);
    }
    ~HeldKeys()
    {
        // Clears the keyboard modifiers as a group, not just those this object added, and leaves
        // the mouse buttons alone. Two of these objects must therefore not be nested.
        juce::ModifierKeys::currentModifiers =
            juce::ModifierKeys::currentModifiers.withoutFlags (juce::ModifierKeys::allKeyboardModifiers);
    }
};
} // namespace

TEST_F (AssetListDragDrop, ADragLeavingTheEditorHandsOutTheSelectedFilesOfFoldersAndCachesButNotOfBanks)
{
    auto folder = makeFolder ("Out", { "a", "b", "c" }, { "Sub" });
    auto folderDb = openFolder (folder);
    auto cacheDb = AssetManager::getInstance()->getQorFxBankDB (0);
    ASSERT_NE (cacheDb, nullptr);
    // The outcome depends on the kind of database, so the test first makes sure it was given a
    // cache.
    ASSERT_EQ (cacheDb->editMode, AssetDB::UNIT_BANK_CACHE);
    auto bankDb = openBank ("Out.syx", AssetDBFixtures::bankNames ("Out"));

    const auto pathOf = [] (AssetDB& db, int index) { return db.getAssetInfo (index, AssetTypes::ANY)->path; };
    const auto indexNamed = [] (AssetDB& db, const juce::String& file)
    {
        for (int i = 0; i < db.getNumItems(); ++i)
            if (db.getAssetInfo (i, AssetTypes::ANY)->fileName == file)
                return i;
        return -1;
    };
    const int optionShift = juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier,
              optionCommand = juce::ModifierKeys::altModifier | juce::ModifierKeys::commandModifier;
    struct Case
    {
        const char* what;
        AssetDB* db;
        juce::Array<int> selected;
        int keys;
        // Whether the list hands files out at all, and whether the desktop may move them instead
        // of copying. A cache gives out its files for copying only; a bank file gives out nothing,
        // even with the right keys.
        bool handedOut, canMove;
    };
    // A folder hands out only with Option plus Shift or Command: either Option or Shift alone
    // keeps the drag inside. The first case selects a sub-folder along with a file, as folders may
    // be handed out too.
    const Case cases[] = {
        { "folder, Option+Shift",
          folderDb.get(),
          { indexNamed (*folderDb, "a.syx"), indexNamed (*folderDb, "Sub") },
          optionShift,
          true,
          true },
        { "folder, Option+Command", folderDb.get(), { indexNamed (*folderDb, "c.syx") }, optionCommand, true, true },
        { "folder, Option alone",
          folderDb.get(),
          { indexNamed (*folderDb, "a.syx") },
          juce::ModifierKeys::altModifier,
          false,
          false },
        { "folder, Shift alone",
          folderDb.get(),
          { indexNamed (*folderDb, "a.syx") },
          juce::ModifierKeys::shiftModifier,
          false,
          false },
        { "unit bank cache", cacheDb.get(), { 0, 2 }, optionShift, true, false },
        { "bank file", bankDb.get(), { 0, 1 }, optionShift, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestView view;
        view.addToDesktop (0);
        view.setVisible (true);
        c.db->selectAll (false);
        juce::StringArray expected;
        for (int i = 0; i < c.db->getNumItems(); ++i)
            if (c.selected.contains (i))
            {
                c.db->setSelected (i, true);
                // Assets can share one file, so each path is expected once. The paths are gathered
                // in database order, not in the order the case lists them, and the comparison
                // below depends on that order.
                expected.addIfNotAlreadyThere (pathOf (*c.db, i));
            }
        view.list.setListModeAndLoadData (c.db, nullptr, Nyo_ListViewComponent::TABLE);
        HandedOut out;
        out.install (view.list);

        // A real drag of a selected row, and the framework's question once the pointer is over no window of ours.
        int row = 0;
        // The list may sort its rows differently from the database, so this looks for the first
        // row whose asset the case has selected. The drag must start on such a row to carry the
        // selection.
        while (row < view.list.getNumListRows() && ! c.selected.contains (view.list.getAssetIndexFromID (row)))
            ++row;
        ASSERT_LT (row, view.list.getNumListRows());
        PeerMouse mouse (view);
        mouse.down (view.list, { 100, rowY (row) });
        mouse.dragInSteps (view.list, { 100, rowY (row) + 60 }, 8);
        ASSERT_TRUE (view.list.isDragAndDropActive());
        {
            // Covers both the question and the flush after it, so the keys are still down when the
            // posted hand-out runs.
            HeldKeys keys (c.keys);
            juce::StringArray files;
            bool canMove = false;
            const juce::DragAndDropTarget::SourceDetails details (view.list.getDragSourceDescription ({}),
                                                                  &view.list.table, {});
            // Answering false with an empty file list keeps the framework from starting its own
            // external drag beside the one the list posts.
            EXPECT_FALSE (view.list.shouldDropFilesWhenDraggedExternally (details, files, canMove))
                << "the list hands the files out itself";
            EXPECT_TRUE (files.isEmpty());
            flushMessages();
        }
        EXPECT_EQ (out.calls, c.handedOut ? 1 : 0);
        if (c.handedOut)
        {
            EXPECT_EQ (out.files, expected);
            EXPECT_EQ (out.canMove, c.canMove) << "only a folder's files may be moved";
            // Checks for existence of either kind, since one of the paths is the folder "Sub".
            for (const auto& f : out.files)
                EXPECT_TRUE (juce::File (f).exists()) << f;
            EXPECT_FALSE (view.list.isDragAndDropActive()) << "the drag inside the editor ends";
        }
        else
        {
            EXPECT_TRUE (view.list.isDragAndDropActive()) << "the drag stays inside the editor";
        }
        view.list.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), &view.list.table); // no drop on release
        mouse.up (view.list, { 100, rowY (row) + 60 });
        EXPECT_FALSE (view.list.isDragAndDropActive());
        // The databases are shared by several cases, so the selection has to be emptied between
        // them.
        c.db->selectAll (false);
    }
}

TEST_F (AssetListDragDrop, AFileThatIsGoneIsNotHandedOut)
{
    auto folder = makeFolder ("Gone", { "here", "gone" });
    auto db = openFolder (folder);
    TestView view;
    view.list.setListModeAndLoadData (db.get(), nullptr, Nyo_ListViewComponent::TABLE);
    db->selectAll (true);
    // Deleted on disk after the database listed it, so the list has to check the disk when it
    // collects the paths instead of relying on its listing.
    ASSERT_TRUE (folder.getChildFile ("gone.syx").deleteFile());
    juce::StringArray files;
    bool canMove = false;
    // Still true with one file left: a missing file is dropped from the list without cancelling
    // the whole drag.
    EXPECT_TRUE (view.list.filesForExternalDrag (
        juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier), files, canMove));
    EXPECT_EQ (files, juce::StringArray (folder.getChildFile ("here.syx").getFullPathName()));
}

TEST (ExternalFileDrag, PathsBecomeFileUrisThatKeepEveryNameWhole)
{
    struct Case
    {
        juce::String path, uri;
    };
    // Letters, digits, "-", ".", "_", "~" and the slashes stay as they are; each other byte of the
    // UTF-8 text becomes "%" and two upper-case hex digits. So "100% #1" turns into
    // "100%25%20%231", and "ü", two bytes long, into "%C3%BC". A path that does not start with a
    // slash has no URI and gives an empty string. Names beyond ASCII go through `fromUTF8`,
    // because the framework's plain string constructor expects ASCII.
    const Case cases[] = {
        { "/w/Presets/a.syx", "file:///w/Presets/a.syx" },
        { "/w/Un-re_se.rv~ed 09AZaz.syx", "file:///w/Un-re_se.rv~ed%2009AZaz.syx" },
        { "/w/My Presets/100% #1.syx", "file:///w/My%20Presets/100%25%20%231.syx" },
        { "/w/%41.syx", "file:///w/%2541.syx" }, // an escape already in the name stays a name
        { "/w/why?.syx", "file:///w/why%3F.syx" },
        { "/w/a+b.syx", "file:///w/a%2Bb.syx" }, // never read back as a form's blank
        { "/w/a&b=c;d,e@f:g.syx", "file:///w/a%26b%3Dc%3Bd%2Ce%40f%3Ag.syx" },
        { "/w/[x](y)'z'!*$.syx", "file:///w/%5Bx%5D%28y%29%27z%27%21%2A%24.syx" },
        { "/w/back\\slash\"quote\".syx", "file:///w/back%5Cslash%22quote%22.syx" },
        { "/w/two\nlines.syx", "file:///w/two%0Alines.syx" },
        { "/w/cr\rtab\t.syx", "file:///w/cr%0Dtab%09.syx" },
        { juce::String::fromUTF8 ("/w/Gr\xc3\xbcn.syx"), "file:///w/Gr%C3%BCn.syx" },
        { juce::String::fromUTF8 ("/w/\xe9\x9f\xb3 \xf0\x9f\x8e\xb8.syx"), "file:///w/%E9%9F%B3%20%F0%9F%8E%B8.syx" },
        { "/", "file:///" },
        { "relative/a.syx", "" },
        { "~/a.syx", "" }, // the home folder is the shell's, not a path
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (ExternalFileDrag::toFileUri (c.path), c.uri) << c.path;
}

// The pointer and keys of the X display itself: this runs alone, since another test's window under the pointer would
// take its moves.
struct AssetListDragOnTheDisplay : AssetListDragDrop
{
};

TEST_F (AssetListDragOnTheDisplay, OnlyADragThatLeavesTheWindowHandsFilesOutAndEscapeEndsTheDrag)
{
    auto folder = makeFolder ("Pointer", { "a", "b" });
    auto db = openFolder (folder);
    TestView view;
    view.setTopLeftPosition (40, 40);
    view.addToDesktop (0);
    view.setVisible (true);
    ASSERT_TRUE (FakeKeys::focus (view));
    // Starts with nothing selected: here the press on row "a" has to select it, and the file
    // handed out later shows that it did.
    db->selectAll (false);
    view.list.setListModeAndLoadData (db.get(), nullptr, Nyo_ListViewComponent::TABLE);
    struct LetGo // whatever fails, the server's button and keys are up again for the tests after this one
    {
        ~LetGo()
        {
            FakePointer::button (false);
            FakePointer::modifier (juce::ModifierKeys::altModifier, false);
            FakePointer::modifier (juce::ModifierKeys::shiftModifier, false);
        }
    } letGo;
    HandedOut out;
    out.install (view.list);
    const auto rowA = rowNamed (view.list, "a"), rowB = rowNamed (view.list, "b");
    // The fake pointer works in screen coordinates, while rows are measured inside the list.
    const auto screenOf = [&view] (int x, int y) { return view.list.localPointToGlobal (juce::Point<int> (x, y)); };
    const auto outside = view.getScreenBounds().getBottomRight() + juce::Point<int> (200, 100);
    const int optionShift[] = { juce::ModifierKeys::altModifier, juce::ModifierKeys::shiftModifier };
    const auto holdOptionShift = [&]
    {
        for (auto key : optionShift)
            ASSERT_TRUE (FakePointer::modifier (key, true));
    };
    // Presses on row "a" and moves down 6 times 5 pixels, enough for the framework to begin a
    // drag. The keys go down only after that, so they cannot change what the press selects.
    const auto startDrag = [&] (bool holdKeys)
    {
        ASSERT_TRUE (FakePointer::moveTo (screenOf (100, rowY (rowA))));
        ASSERT_TRUE (FakePointer::button (true));
        for (int step = 1; step <= 6; ++step)
            ASSERT_TRUE (FakePointer::moveTo (screenOf (100, rowY (rowA) + step * 5)));
        ASSERT_TRUE (view.list.isDragAndDropActive());
        if (holdKeys)
            holdOptionShift();
    };
    // Puts the display back for the next part whether or not the drag is still running: button up,
    // focus on the view, keys up, then a wait until the framework has noticed that the drag is
    // over.
    const auto endDrag = [&]
    {
        FakePointer::button (false);
        FakeKeys::focus (view); // the drag image that had the keys may be gone
        for (auto key : optionShift)
            FakePointer::modifier (key, false);
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! view.list.isDragAndDropActive(); }));
    };
    /** Keeps the pointer moving outside the window (the framework looks for the desktop only on moves, and only once
        the drag has been over none of our targets for a while) until the condition holds. */
    const auto waitOutside = [&] (const std::function<bool()>& condition, int timeoutMs)
    {
        int tick = 0;
        return MessageLoop::runUntil (
            [&]
            {
                if (condition())
                    return true;
                // Switches between two spots one pixel apart, because a pointer sent to where it
                // already is causes no movement.
                FakePointer::moveTo (outside + juce::Point<int> (++tick % 2, 0));
                return false;
            },
            timeoutMs);
    };

    // 1. A drag that stays in the window, dropped on another row, hands nothing out.
    startDrag (true);
    for (int step = 1; step <= 6; ++step)
        ASSERT_TRUE (FakePointer::moveTo (screenOf (100 + step * 10, rowY (rowB))));
    endDrag();
    // The hand-out is posted, so a wrong one could still be queued; it has to run before the count
    // is checked.
    flushMessages();
    EXPECT_EQ (out.calls, 0);

    // 2. The same drag carried out of the window hands the selected file out, and the drag inside the editor ends.
    startDrag (true);
    EXPECT_TRUE (waitOutside ([&] { return out.calls > 0; }, MessageLoop::generousLimitMs));
    EXPECT_EQ (out.files, juce::StringArray (folder.getChildFile ("a.syx").getFullPathName()));
    EXPECT_TRUE (out.canMove);
    EXPECT_FALSE (view.list.isDragAndDropActive());
    endDrag();

    // 3. Escape ends a drag, bare or with Option and Shift held (the keys that hand files out): carried out of the
    //    window afterwards, with the keys held, it hands nothing out.
    for (const bool keysHeld : { false, true })
    {
        SCOPED_TRACE (keysHeld ? "Escape with Option and Shift" : "bare Escape");
        // Part 2 left the count above zero.
        out.calls = 0;
        startDrag (keysHeld);
        ASSERT_TRUE (FakeKeys::down (juce::KeyPress::escapeKey));
        FakeKeys::up (juce::KeyPress::escapeKey);
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! view.list.isDragAndDropActive(); }))
            << "Escape ends the drag";
        // The bare round takes the keys now, so both rounds leave the window with them held.
        // Otherwise the missing keys, and not Escape, could explain why nothing is handed out.
        if (! keysHeld)
            holdOptionShift();
        // With the drag image gone nothing is left to ask whether the files go to the desktop.
        for (int step = 1; step <= 4; ++step)
            FakePointer::moveTo (outside + juce::Point<int> (step, 0));
        flushMessages();
        EXPECT_EQ (out.calls, 0);
        endDrag();
    }
    EXPECT_TRUE (folder.getChildFile ("a.syx").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("b.syx").existsAsFile());
}
