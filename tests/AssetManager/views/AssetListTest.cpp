// The asset list: its columns and header built from the view's description, loading a folder's assets, the file
// filter and the search, painting from the skin, selection by clicks and keys, and the database host questions.

#include "AssetListFixtures.h"
#include "AssetManager/views/DBHostComponent.h"
#include "support/MouseEvents.h"
#include "support/RecordingLinkLauncher.h"

using namespace AssetListFixtures;

namespace
{
// Drives a real list component against real files in a scratch workspace. A test usually makes a
// folder or a bank, loads it into the list of a TestView, then calls the list's handlers directly
// or paints it into an image and reads pixels. What the list asks of its owner ends up in the
// TestView's arrays. Work that a database reports by message becomes visible only once the test
// runs the message loop, and ReloadOnChange then passes it on to the list. The aliases below share
// this one fixture and merely group the tests under separate names.
struct AssetList : ListFixture
{
    /** A view showing a loaded folder database of the presets named. */
    AssetDB::Ptr showFolder (TestView& view, const juce::StringArray& presets, const juce::StringArray& folders = {},
                             Nyo_ListViewComponent::ListMode mode = Nyo_ListViewComponent::TABLE)
    {
        // The folder is called "Listed" each time, so a test that needs a second folder makes it
        // under another name. The pointer returned lets the test reach the assets and the
        // selection behind the list.
        auto db = openFolder (makeFolder ("Listed", presets, folders));
        view.list.setListModeAndLoadData (db.get(), nullptr, mode);
        return db;
    }

    /** Reloads a list on each change message of its database, as the view that owns it does. */
    struct ReloadOnChange : juce::ChangeListener
    {
        // The listener registers itself last, when its members are set. Declare it after the view
        // in a test: it is then destroyed first, and no message can reach a list that is gone.
        ReloadOnChange (Nyo_ListViewComponent& l, AssetDB::Ptr d, juce::XmlElement* n)
          : list (l),
            db (d),
            node (n)
        {
            db->addChangeListener (this);
        }
        // The member pointer still holds the database here, so removing the listener is valid even
        // if the test has let go of its own pointer.
        ~ReloadOnChange() override { db->removeChangeListener (this); }
        void changeListenerCallback (juce::ChangeBroadcaster*) override { list.loadData (db, node, false); }

        Nyo_ListViewComponent& list;
        AssetDB::Ptr db;
        juce::XmlElement* node;
    };

    // Builds a full-width row for compareRows from just the columns that matter to a test; the
    // rest stay empty.
    static juce::StringArray row (std::initializer_list<std::pair<int, juce::String>> entries)
    {
        juce::StringArray r;
        // The row is filled to its full length first because StringArray::set appends when the
        // index lies past the end. Without this, an entry for a high column id would land at the
        // next free position.
        for (int i = 0; i < ColumnIDs::NUM_ENTRIES; ++i)
            r.add ({});
        for (const auto& [id, text] : entries)
            r.set (id, text);
        return r;
    }

    // Returns a copy, so a result kept by a test does not change with the selection.
    static juce::Array<int> selectedIndexes (AssetDB& db) { return *db.getCurrentlySelectedIndexes(); }
};

using AssetListColumns = AssetList;
using AssetListLoading = AssetList;
using AssetListSearch = AssetList;
using AssetListPaint = AssetList;
using AssetListSelection = AssetList;
using DBHostComponentShared = AssetList;
// The tests that give a window on the display the keyboard focus run alone: another test's window taking the
// display's focus would take their keys.
using AssetListSelectionOnTheDisplay = AssetListSelection;
} // namespace

//==============================================================================
TEST_F (AssetListColumns, EveryDefineNamesItsColumnAndNothingElseDoes)
{
    // The range runs past both ends of the valid ids, so 0, the gap at 9, the gap from 40 to 51
    // and the ids after 54 are checked to have no define. Ids 1 to 39 without 9 are 38, and 52 to
    // 54 add 3, which gives the 41 expected below.
    int named = 0;
    for (int id = 0; id <= 60; ++id)
    {
        const auto define = Nyo_ListViewComponent::getXMLDefineFromColumnID (id);
        const auto shown = (id >= 1 && id <= 39 && id != 9) || (id >= 52 && id <= 54);
        EXPECT_EQ (define.isNotEmpty(), shown) << id;
        if (shown)
        {
            ++named;
            // The round trip proves that no two ids share a define: the second of such a pair
            // would come back as the first, or the reverse.
            EXPECT_EQ (Nyo_ListViewComponent::getColumnIDFromXMLDefine (define), id);
        }
    }
    EXPECT_EQ (named, 41);
    EXPECT_EQ (Nyo_ListViewComponent::getColumnIDFromXMLDefine ("asset_name"), -1) << "case matters";
    EXPECT_EQ (Nyo_ListViewComponent::getColumnIDFromXMLDefine (""), -1);
}

TEST_F (AssetListColumns, SizesSortAsSixtyFourBitNumbersAndTiesKeepTheDatabaseOrder)
{
    using C = ColumnIDs::ColumnIDs;
    // 3000000000 is above 2147483647, the largest signed 32-bit number, and would wrap to
    // -1294967296. Compared in 32 bits it would then sort before 2000000000.
    const auto big =
        row ({ { C::DB_ID, "1" }, { C::DB_FILE_SIZE, "3000000000" }, { C::DB_VOLUME_SIZE, "5000000000" } });
    const auto small = row ({ { C::DB_ID, "2" }, { C::DB_FILE_SIZE, "2000000000" }, { C::DB_VOLUME_SIZE, "800" } });
    EXPECT_GT (Nyo_ListViewComponent::compareRows (big, small, C::DB_FILE_SIZE), 0) << "3 GB after 2 GB";
    EXPECT_GT (Nyo_ListViewComponent::compareRows (big, small, C::DB_VOLUME_SIZE), 0);
    // Neither row has an entry for the free space, so the column ties and DB_ID decides: 2 against
    // 1 is positive.
    EXPECT_GT (Nyo_ListViewComponent::compareRows (small, big, C::DB_VOLUME_FREE), 0) << "equal: by DB_ID";

    // Equal names order by DB_ID as a number: 9 before 10.
    const auto nine = row ({ { C::DB_ID, "9" }, { C::ASSET_NAME, "Lead" } });
    // The different capitals make this a tie only if case is ignored. As text, "10" would come
    // before "9", so the result also shows that the tie is settled by number.
    const auto ten = row ({ { C::DB_ID, "10" }, { C::ASSET_NAME, "lead" } });
    EXPECT_LT (Nyo_ListViewComponent::compareRows (nine, ten, C::ASSET_NAME), 0);
    EXPECT_GT (Nyo_ListViewComponent::compareRows (ten, nine, C::ASSET_NAME), 0);

    // Names ignore case and leading punctuation.
    const auto quoted = row ({ { C::DB_ID, "1" }, { C::ASSET_NAME, "--beta" } });
    // A plain character comparison would put "-" before "A" and give a negative result. With the
    // dashes skipped, "beta" follows "alpha".
    const auto alpha = row ({ { C::DB_ID, "2" }, { C::ASSET_NAME, "Alpha" } });
    EXPECT_GT (Nyo_ListViewComponent::compareRows (quoted, alpha, C::ASSET_NAME), 0);
}

TEST_F (AssetListColumns, TheHeaderHoldsTheDefaultViewportsColumnsAndAViewportArrangesThem)
{
    TestView view;
    // The presets are deliberately out of alphabetical order, so that the later sort by name has
    // something to change.
    auto db = showFolder (view, { "b", "a", "c" });
    auto& header = view.list.table.getHeader();
    EXPECT_EQ (header.getNumColumns (false), 9);
    EXPECT_EQ (header.getNumColumns (true), 8) << "File is hidden";
    EXPECT_EQ (header.getColumnName (ColumnIDs::ASSET_NAME), "Name");
    EXPECT_EQ (view.list.sortColumnId, ColumnIDs::DB_ID);

    // The node's viewport attribute picks "SOME". That viewport also lists NOT_A_COLUMN, which
    // must neither add a column nor disturb the two valid ones.
    view.node = juce::parseXML ("<NODE name=\"n\" viewport=\"SOME\"/>");
    view.list.loadData (db, view.node.get(), true);
    EXPECT_EQ (header.getNumColumns (false), 9) << "no column comes or goes";
    ASSERT_EQ (header.getNumColumns (true), 2);
    // The order is that of the viewport's own entries: name first, then number, the reverse of
    // DEFAULT.
    EXPECT_EQ (header.getColumnIdOfIndex (0, true), ColumnIDs::ASSET_NAME);
    EXPECT_EQ (header.getColumnIdOfIndex (1, true), ColumnIDs::DB_ID);
    EXPECT_EQ (header.getColumnName (ColumnIDs::ASSET_NAME), "Title");
    EXPECT_EQ (header.getColumnWidth (ColumnIDs::ASSET_NAME), 90);
    EXPECT_EQ (view.list.sortColumnId, ColumnIDs::ASSET_NAME);
    EXPECT_FALSE (view.list.sortForward) << "no sortForward: descending";
    EXPECT_EQ (column (view.list, ColumnIDs::ASSET_NAME), juce::StringArray ({ "c", "b", "a" }));
    EXPECT_GE (header.getColumnWidth (ColumnIDs::DB_ID), 40) << "AUTO: widest entry + 8, at least 40";
}

TEST_F (AssetListColumns, AnAutoColumnIsSizedAgainWhenTheRowsOfAScanningFolderArrive)
{
    // WIDE has a single AUTO column, so its width can be followed through the empty list, the
    // arrival of the rows and a reload.
    TestView view (testView ("ANY", "<VIEWPORT name=\"WIDE\" fileFilter=\"ANY\" defaultSort=\"DB_ID\" "
                                    "sortForward=\"true\"><COLUMN id=\"ASSET_NAME\" text=\"Name\" "
                                    "defaultWidth=\"AUTO\" visible=\"true\"/></VIEWPORT>"));
    view.node = juce::parseXML ("<NODE name=\"n\" viewport=\"WIDE\"/>");
    auto folder = makeFolder ("Widths", { "x", "Quite a wide name" });
    // The database is made directly so that the list can be loaded while the scan is still
    // outstanding.
    AssetDB::Ptr db = new AssetDB (folder.getFullPathName() + "/"); // its scan reports by message
    const ReloadOnChange reload (view.list, db, view.node.get());
    view.list.setListModeAndLoadData (db.get(), view.node.get(), Nyo_ListViewComponent::TABLE);
    // The message loop has not run since the database was made, so the scan cannot have handed
    // over its rows. The test depends on this: the width has to be worked out once without rows.
    ASSERT_EQ (view.list.getNumListRows(), 0) << "shown before the scan has delivered anything";
    auto& header = view.list.table.getHeader();
    EXPECT_EQ (header.getColumnWidth (ColumnIDs::ASSET_NAME), 40) << "AUTO without rows";

    // Running the loop delivers the scan's result. The change message reaches ReloadOnChange,
    // which calls loadData, and that is where the column is measured again.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return view.list.getNumListRows() == 2; }));
    const auto width = header.getColumnWidth (ColumnIDs::ASSET_NAME);
    // Compared with the list's own measurement and not with a number, since text widths depend on
    // the typeface in use. The check against 60 then makes sure the width is not merely the
    // minimum of 40.
    EXPECT_EQ (width, view.list.getColumnAutoSizeWidth (ColumnIDs::ASSET_NAME)) << "the widest name + 8";
    EXPECT_GT (width, 60) << "wide enough for the long name";

    // Once sized to rows, a later change of the same database keeps the width the user gave the column.
    header.setColumnWidth (ColumnIDs::ASSET_NAME, 300);
    view.list.loadData (db, view.node.get(), false);
    EXPECT_EQ (header.getColumnWidth (ColumnIDs::ASSET_NAME), 300);
}

TEST_F (AssetListColumns, AGridOfThreeHundredRowsBuildsFifteenSetsOfColumns)
{
    juce::StringArray names;
    for (int i = 0; i < 300; ++i)
        names.add ("p" + juce::String (i));
    TestView view;
    // Room for exactly 20 rows of 20 pixels. The horizontal scroll bar's height is added because
    // it takes its share of the table; no header height is added for the grid.
    view.setSize (800, 20 * Look::cellHeight + view.list.table.getViewport()->getScrollBarThickness());
    auto db = showFolder (view, names, {}, Nyo_ListViewComponent::GRID);
    // The bounds have not changed since setSize, so nothing else would call this after the rows
    // were loaded. It works out the grid for the 300 rows now present.
    view.list.resized();

    // 300 assets at 20 to a grid column need 300 / 20 = 15 grid columns. Each repeats DEFAULT's 8
    // visible columns, so the header holds 120; the hidden File column is not repeated.
    EXPECT_EQ (view.list.rowsPerGridColumn, 20);
    EXPECT_EQ (view.list.gridColumnCount, 15);
    EXPECT_EQ (view.list.columnsPerGridCell, 8);
    auto& header = view.list.table.getHeader();
    EXPECT_EQ (header.getNumColumns (false), 15 * 8);
    // A repeated column keeps its id plus 55 for each grid column before it. The highest id with a
    // define is 54, so the sets cannot overlap.
    for (int g = 0; g < 15; ++g)
        EXPECT_GE (header.getIndexOfColumnId (ColumnIDs::ASSET_NAME + 55 * g, false), 0) << g;
    EXPECT_EQ (view.list.getNumRows(), 20);
    // The grid runs down each column before starting the next: table row 3 in grid column 2 is 2 x
    // 20 + 3 = 43.
    EXPECT_EQ (view.list.listRowOfCell (3, ColumnIDs::ASSET_NAME + 55 * 2), 43);
    EXPECT_EQ (view.list.getColumnIndexFromModeID (ColumnIDs::DB_ID + 55 * 4), 4);
    // Header index 27 is the fourth column of grid column 3. The order there is keeper, icon,
    // number, name, so it maps back to the plain name define without its offset.
    EXPECT_EQ (view.list.getColumnIDDefineFromHeader (8 * 3 + 3, false), "ASSET_NAME");
}

//==============================================================================
TEST_F (AssetListLoading, AFolderListsItsPresetsAndFoldersAndAnotherDatabaseClearsTheSearch)
{
    TestView view;
    auto db = showFolder (view, { "Clean", "Crunch" }, { "Live" });
    EXPECT_EQ (view.list.getNumListRows(), 3);
    EXPECT_EQ (view.list.getDataBase(), db.get());
    const auto names = column (view.list, ColumnIDs::ASSET_NAME);
    // Checks for membership only, because this list is sorted by DB_ID and the test makes no
    // assumption about the order in which the files were found.
    EXPECT_TRUE (names.contains ("Clean") && names.contains ("Crunch") && names.contains ("Live"))
        << names.joinIntoString ("|");
    // The first load counts as a change of database, so one request to clear the search is already
    // recorded. The counts below build on it.
    EXPECT_EQ (view.clearedSearches, juce::StringArray ("SEARCH_FIELD_WIDGET"));

    view.list.loadData (db, nullptr, false);
    EXPECT_EQ (view.clearedSearches.size(), 1) << "the same database keeps the search";

    auto other = openFolder (makeFolder ("Other", { "Solo" }));
    // Leftovers of a drag over the old list are set by hand. Rows of one database mean nothing in
    // another, so the load must reset them to -1 and 0.
    view.list.dropTargetRow = 2;
    view.list.dropCount = 3;
    view.list.setListModeAndLoadData (other.get(), nullptr, Nyo_ListViewComponent::TABLE);
    EXPECT_EQ (view.clearedSearches.size(), 2);
    EXPECT_EQ (view.list.dropTargetRow, -1);
    EXPECT_EQ (view.list.dropCount, 0);
    EXPECT_EQ (column (view.list, ColumnIDs::ASSET_NAME), juce::StringArray ("Solo"));
}

TEST_F (AssetListLoading, ADatabaseStillScanningShowsWhatItHoldsAndFillsInOnItsChangeMessage)
{
    TestView view;
    auto folder = makeFolder ("Scanning", { "one", "two" });
    AssetDB::Ptr db = new AssetDB (folder.getFullPathName() + "/");
    view.list.setListModeAndLoadData (db.get(), nullptr, Nyo_ListViewComponent::TABLE); // returns at once
    // Any count from 0 to 2 is right at this moment, depending on how far the scan has got; the
    // exact number is only required after the messages have run.
    EXPECT_LE (view.list.getNumListRows(), 2);

    const ReloadOnChange reload (view.list, db, nullptr);
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return view.list.getNumListRows() == 2; }));
}

TEST_F (AssetListLoading, TheViewIsStoredBeforeTheModeChangesAndBeforeAnotherDatabaseShows)
{
    TestView view;
    view.node = juce::parseXML ("<NODE name=\"n\" viewport=\"DEFAULT\"/>");
    auto one = openFolder (makeFolder ("One", { "a" }));
    auto two = openFolder (makeFolder ("Two", { "b" }));
    auto bank = openBank ("Stored.syx", AssetDBFixtures::bankNames ("S"));
    auto& list = view.list;
    using L = Nyo_ListViewComponent;
    // Takes the recorded modes and leaves the array empty, so each check sees only what was stored
    // since the one before. In this test 0 is the table and 1 the grid.
    const auto stored = [&view] { return std::exchange (view.storedModes, {}); };

    list.setListModeAndLoadData (one.get(), view.node.get(), L::TABLE);
    EXPECT_TRUE (stored().isEmpty()) << "nothing was shown before";
    // The mode stored is that of the folder being left. It must be stored before the new database
    // is taken over, while the header still describes the old view.
    list.setListModeAndLoadData (two.get(), view.node.get(), L::TABLE);
    EXPECT_EQ (stored(), juce::Array<int> ({ 0 })) << "the table of the folder shown before";
    list.setListModeAndLoadData (two.get(), view.node.get(), L::TABLE);
    EXPECT_TRUE (stored().isEmpty()) << "the same database again";
    list.setListModeAndReloadData (L::GRID);
    EXPECT_EQ (stored(), juce::Array<int> ({ 0 })) << "the table, before it becomes a grid";
    list.setListMode (L::TABLE);
    EXPECT_EQ (stored(), juce::Array<int> ({ 1 })) << "the grid, before it becomes a table";
    list.setListMode (L::TABLE);
    EXPECT_TRUE (stored().isEmpty()) << "no change of mode";

    // A bank shown before, a skin change under way, or a view without a tree node: nothing is stored.
    list.setListModeAndLoadData (bank.get(), view.node.get(), L::TABLE);
    // Leaving folder "two" for the bank may store a view of its own. The result is dropped here so
    // that the next check covers only the step away from the bank.
    stored();
    list.setListModeAndLoadData (one.get(), view.node.get(), L::TABLE);
    EXPECT_TRUE (stored().isEmpty()) << "away from a bank";
    auto& changing = SkinManager::getInstance()->changingSkin;
    // The flag belongs to the shared skin manager and would affect later tests, so its old value
    // is put back straight after the load.
    const auto wasChanging = std::exchange (changing, true);
    list.setListModeAndLoadData (two.get(), view.node.get(), L::TABLE);
    changing = wasChanging;
    EXPECT_TRUE (stored().isEmpty()) << "during a skin change";
    // Moving the node out makes the view answer null when asked for its tree node, while the local
    // pointer keeps the node alive for the loads below.
    const auto node = std::move (view.node);
    list.setListModeAndLoadData (one.get(), node.get(), L::TABLE);
    stored();
    list.setListModeAndLoadData (two.get(), node.get(), L::TABLE);
    EXPECT_TRUE (stored().isEmpty()) << "the view shows no tree node";
}

TEST_F (AssetListLoading, AHeaderRebuildWithNothingSelectedResetsTheHeader)
{
    TestView view;
    auto db = showFolder (view, { "a", "b" }, {}, Nyo_ListViewComponent::GRID);
    // With nothing selected the load has no selection to restore, and the header must still be
    // rebuilt. The grid comes first so that there are repeated columns to get rid of.
    db->selectAll (false);
    // Set by hand to ask for the rebuild during the next load.
    view.list.headersNeedRebuild = true;
    view.list.setListModeAndLoadData (db.get(), nullptr, Nyo_ListViewComponent::TABLE);
    auto& header = view.list.table.getHeader();
    EXPECT_EQ (header.getNumColumns (false), 9) << "the DEFAULT viewport's columns, not the grid's sets";
    EXPECT_EQ (header.getNumColumns (true), 8);
    // The height must be back at the viewport's 18 when the list is a table.
    EXPECT_EQ (view.list.table.getHeaderHeight(), Look::headerHeight);
}

TEST_F (AssetListLoading, ASkinWithoutViewportsGivesAnEmptyHeaderAndListsNothing)
{
    // In turn: no viewports at all, viewports without a DEFAULT, and a DEFAULT whose columns have
    // an unknown id, no id and a negative width.
    const juce::String views[] = {
        "<VIEW name=\"DEFAULT\"/>",
        "<VIEW name=\"DEFAULT\"><VIEWPORTS><VIEWPORT name=\"OTHER\" fileFilter=\"ANY\"/></VIEWPORTS></VIEW>",
        "<VIEW name=\"DEFAULT\"><VIEWPORTS><VIEWPORT name=\"DEFAULT\" fileFilter=\"ANY\">"
        "<COLUMN id=\"WHAT\" text=\"?\"/><COLUMN/><COLUMN id=\"ASSET_NAME\" text=\"Name\" defaultWidth=\"-5\"/>"
        "</VIEWPORT></VIEWPORTS></VIEW>",
    };
    // In the last view only ASSET_NAME is a known column, so one column survives in spite of its
    // width of -5.
    const int columns[] = { 0, 0, 1 };
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (views[i]);
        TestView view (views[i]);
        // A folder name of its own for each view keeps the expected row count at the single preset
        // "x".
        auto db = openFolder (makeFolder ("Hostile" + juce::String (i), { "x" }));
        view.list.setListModeAndLoadData (db.get(), nullptr, Nyo_ListViewComponent::TABLE);
        // Going to the grid and back makes the list build its header twice more from the
        // incomplete description. The snapshot afterwards only has to get through painting; its
        // picture is not looked at.
        view.list.setListModeAndReloadData (Nyo_ListViewComponent::GRID);
        view.list.setListModeAndReloadData (Nyo_ListViewComponent::TABLE);
        EXPECT_EQ (view.list.table.getHeader().getNumColumns (false), columns[i]);
        EXPECT_EQ (view.list.getNumListRows(), i == 2 ? 1 : 0) << "no viewport: no filter, no rows";
        (void) view.createComponentSnapshot (view.getLocalBounds());
    }

    // No asset-manager document at all.
    SkinManager::getInstance()->qmXML.reset();
    TestView bare ("<NOTAVIEW/>");
    // Here everything is absent at once: no skin document, no usable view, no database and no
    // node.
    bare.list.setListModeAndLoadData (nullptr, nullptr, Nyo_ListViewComponent::GRID);
    (void) bare.createComponentSnapshot (bare.getLocalBounds());
    EXPECT_EQ (bare.list.table.getHeader().getNumColumns (false), 0);
}

//==============================================================================
TEST_F (AssetListSearch, TheFileFilterAndTheSearchKeepTheRowsTheySay)
{
    // One line of the table below: the viewport's file filter, the search settings and the number
    // of rows that must remain. Filter and search both have to accept an asset for it to be
    // listed.
    struct Case
    {
        const char* filter;
        const char* fields;
        // Without case, "amp" finds "Amp Lead", "amp rhythm" and the folder "Amps", so 3 rows;
        // with case it finds only "amp rhythm".
        const char* terms;
        // visibleOnly limits the search to columns that are shown. DB_FILE_NAME is hidden in the
        // test view, so "Lead.syx" gives 0 rows with it and 1 without. The hidden flag lifts the
        // filter: an empty filter lists nothing, but all 4 assets once hidden files are shown.
        bool wildcards, caseSensitive, visibleOnly, hidden;
        int rows;
    };
    // Three presets "Amp Lead", "amp rhythm", "Clean 12" and the folder "Amps".
    const Case cases[] = {
        { "PRESET , FOLDER", "ALL", "", false, false, true, false, 4 },
        { "PRESET", "ALL", "", false, false, true, false, 3 },
        { " FOLDER ", "ALL", "", false, false, true, false, 1 },
        { "ANY", "ALL", "", false, false, true, false, 4 },
        { "*.*, PRESET", "ALL", "", false, false, true, false, 3 },
        { "", "ALL", "", false, false, true, false, 0 },
        { "", "ALL", "", false, false, true, true, 4 },
        { "BOGUS", "ALL", "", false, false, true, false, 0 },
        { "ANY", "ALL", "amp", false, false, true, false, 3 },
        { "ANY", "ALL", "amp", false, true, true, false, 1 },
        { "ANY", "ASSET_NAME", "amp*", true, false, true, false, 3 },
        { "ANY", "ASSET_NAME", "12", false, false, true, false, 1 },
        { "ANY", "ASSET_NAME,NUMBERS_ONLY", "12", false, false, true, false, 0 },
        { "ANY", "ALL", "pm", false, false, false, false, 0 },
        { "ANY", "DB_FILE_NAME", "Lead.syx", false, false, true, false, 0 },
        { "ANY", "DB_FILE_NAME", "Lead.syx", false, false, false, false, 1 },
        { "ANY", "NOT_A_FIELD", "amp", false, false, true, false, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.filter) + " / " + c.fields + " / " + c.terms);
        TestView view (testView (c.filter));
        // The settings are written to the list's fields before the load, so the first filtering
        // already uses them.
        view.list.showHiddenFiles = c.hidden;
        view.list.searchUsesWildcards = c.wildcards;
        view.list.searchIsCaseSensitive = c.caseSensitive;
        view.list.searchVisibleFieldsOnly = c.visibleOnly;
        view.list.searchFields = c.fields;
        view.list.searchTerms = c.terms;
        auto db = openFolder (makeFolder ("Search", { "Amp Lead", "amp rhythm", "Clean 12" }, { "Amps" }));
        view.list.setListModeAndLoadData (db.get(), nullptr, Nyo_ListViewComponent::TABLE);
        view.list.setSearchTerms (c.terms); // the field hands the text over after the load cleared it
        EXPECT_EQ (view.list.getNumListRows(), c.rows);
        // The next case makes the same folder again, so it is removed here and the databases are
        // reloaded. Otherwise a case could meet what the one before left behind.
        workspace.place (4).getChildFile ("Search").deleteRecursively();
        AssetManager::getInstance()->reloadDefaultDBs (true);
    }
}

TEST_F (AssetListSearch, ASearchTypedKeyByKeyShowsWhatAFreshListShowsInTheSameOrder)
{
    const juce::StringArray presets { "Amp Lead", "amp rhythm", "Clean 12", "Ample", "Lead 2", "Plain" };
    // "Ample", "Lead 2" and "Plain" are added so that the steps from "a" to "amp L" drop rows at
    // different points.
    auto db = openFolder (makeFolder ("Typed", presets, { "Amps" }));
    const auto shown = [] (Nyo_ListViewComponent& list)
    {
        juce::StringArray names;
        for (int r = 0; r < list.getNumListRows(); ++r)
            names.add ((*list.getRow (r))[ColumnIDs::ASSET_NAME]);
        return names;
    };

    TestView typed;
    typed.list.searchFields = "ASSET_NAME";
    typed.list.setListModeAndLoadData (db.get(), nullptr, Nyo_ListViewComponent::TABLE);
    // Sorted by name, descending. The incremental search has to keep this order when rows come
    // back, not just find the right ones.
    typed.list.sortOrderChanged (ColumnIDs::ASSET_NAME, false);

    // Narrowing, widening again, a text that is no longer a part of the last, and an empty field.
    for (const auto* terms : { "a", "am", "amp", "amp ", "amp L", "am", "", "lea", "Lead 2", "x", "" })
    {
        SCOPED_TRACE (terms);
        typed.list.setSearchTerms (terms);

        // The reference for each step: a list that has never seen another search text. Any row the
        // typed list lost or kept wrongly on the way shows up as a difference.
        TestView fresh;
        fresh.list.searchFields = "ASSET_NAME";
        fresh.list.searchTerms = terms;
        fresh.list.setListModeAndLoadData (db.get(), nullptr, Nyo_ListViewComponent::TABLE);
        fresh.list.sortOrderChanged (ColumnIDs::ASSET_NAME, false);
        EXPECT_EQ (shown (typed.list), shown (fresh.list));
        // The table widget keeps a row count of its own. If it were not told about the new number
        // of rows, it would go on drawing and selecting by the old one.
        EXPECT_EQ (typed.list.table.getNumRows(), typed.list.getNumListRows());
    }
}

//==============================================================================
TEST_F (AssetListPaint, TheAreaWithoutRowsShowsTheSkinsCellColour)
{
    TestView view;
    showFolder (view, { "a", "b" });
    const auto image = view.createComponentSnapshot (view.getLocalBounds(), false, 1.0f);
    // Two rows end at 18 + 2 x 20 = 58, and this point lies at 18 + 5 x 20 = 118, well below them.
    // The second point is at x = 495, past the visible columns, whose widths add up to 470.
    const auto belowRows = Look::headerHeight + 5 * Look::cellHeight;
    EXPECT_EQ (image.getPixelAt (60, belowRows), juce::Colour (Look::cell)) << "below the last row";
    EXPECT_EQ (image.getPixelAt (view.getWidth() - 5, Look::headerHeight + 4), juce::Colour (Look::cell))
        << "right of the last column";
}

TEST_F (AssetListPaint, LinksOfADownloadListingAreDrawnAndNeverOpened)
{
    auto folder = makeFolder ("Downloads", { "a" });
    ASSERT_TRUE (folder.getChildFile ("qorchange.qorml")
                     .replaceWithText ("<LIST><A file_name='a.syx' uid='3' asset_name='Linked'"
                                       " asset_url='https://example.invalid/asset' clip_url='https://example.invalid/clip'"
                                       " user_url='file:///etc/passwd'/></LIST>"));
    // A colour no other part of the test skin uses, so that link text can be told from everything
    // else. The attribute has to be set before the view is painted.
    constexpr juce::uint32 linkColour = 0xff00ff40;
    skin.skins->qmXML->getChildByName ("VIEWPORTS")->setAttribute ("fontColorURL", hex (linkColour));
    TestView view ("<VIEW name=\"DEFAULT\"><VIEWPORTS headerHeight=\"18\"><VIEWPORT name=\"DEFAULT\" "
                   "fileFilter=\"ANY\" defaultSort=\"DB_ID\" sortForward=\"true\">"
                   "<COLUMN id=\"DB_URL\" text=\"Link\" defaultWidth=\"160\" visible=\"true\"/>"
                   "<COLUMN id=\"USER_CLIP_URL\" text=\"Clip\" defaultWidth=\"160\" visible=\"true\"/>"
                   "<COLUMN id=\"USER_URL\" text=\"User\" defaultWidth=\"160\" visible=\"true\"/>"
                   "</VIEWPORT></VIEWPORTS></VIEW>");
    int edits = 0;
    view.list.audition = view.list.editAtImport = view.list.editAtSource = [&edits] (iDBHost*, bool) { ++edits; };
    AssetDB::Ptr db = new AssetDB (folder.getFullPathName() + "/");
    view.list.setListModeAndLoadData (db.get(), nullptr, Nyo_ListViewComponent::TABLE);
    // The row comes from the listing file in the folder and is expected straight after the load,
    // without running the message loop.
    ASSERT_EQ (view.list.getNumListRows(), 1);
    EXPECT_EQ ((*view.list.getRow (0))[ColumnIDs::DB_URL], "https://example.invalid/asset");

    // Each link cell shows its text in the link colour.
    const auto image = view.createComponentSnapshot (view.getLocalBounds(), false, 1.0f);
    for (const int columnId : { ColumnIDs::DB_URL, ColumnIDs::USER_CLIP_URL, ColumnIDs::USER_URL })
    {
        // The cell position is relative to the table, while the image shows the whole view. Adding
        // the table's own position brings the two together.
        const auto cell = view.list.table.getCellPosition (columnId, 0, true).translated (view.list.table.getX(),
                                                                                           view.list.table.getY());
        // Letter edges are blended with the dark cell colour, so the limits allow shades near the
        // link colour of red 0, green 255, blue 64. More than 10 such pixels count as text.
        int linkPixels = 0;
        for (int y = cell.getY(); y < cell.getBottom(); ++y)
            for (int x = cell.getX(); x < cell.getRight(); ++x)
                if (const auto p = image.getPixelAt (x, y); p.getGreen() > 200 && p.getRed() < 60 && p.getBlue() < 120)
                    ++linkPixels;
        EXPECT_GT (linkPixels, 10) << "the link text of column " << columnId;
    }

    // Clicks, double clicks and Return on the link cells open nothing.
    const RecordingLinkLauncher links;
    for (const int columnId : { ColumnIDs::DB_URL, ColumnIDs::USER_CLIP_URL, ColumnIDs::USER_URL })
    {
        // y = 25 lies 7 pixels below the 18-pixel header, inside the first row.
        const auto event = mouseEventOn (view.list, { 20.0f, 25.0f });
        view.list.cellClicked (0, columnId, event, false);
        view.list.cellDoubleClicked (0, columnId, event);
        view.list.keyPressed (juce::KeyPress (juce::KeyPress::returnKey), &view.list.table);
    }
    // Runs what the clicks may have posted. Without this, a link opened by a later message would
    // escape the two checks below.
    EXPECT_TRUE (MessageLoop::runPosted());
    EXPECT_TRUE (links.opened.empty());
    EXPECT_TRUE (links.folders.empty());
}

TEST_F (AssetListPaint, EachCellShowsItsAssetsStateStarsAndBorders)
{
    TestView view;
    auto db = showFolder (view, { "a", "b", "c", "d" });
    // Sorting by name fixes rows 0 to 3 as a to d, which the pixel positions below rely on.
    view.list.sortOrderChanged (ColumnIDs::ASSET_NAME, true);
    auto* a = db->getAssetInfo (view.list.getAssetIndexFromID (0), AssetTypes::ANY);
    auto* b = db->getAssetInfo (view.list.getAssetIndexFromID (1), AssetTypes::ANY);
    auto* c = db->getAssetInfo (view.list.getAssetIndexFromID (2), AssetTypes::ANY);
    auto* d = db->getAssetInfo (view.list.getAssetIndexFromID (3), AssetTypes::ANY);
    // The flags are written directly into the assets, one combination to a row: selected, loaded,
    // edited together with selected and loaded, and not synced. The reload after them makes the
    // list show the new values.
    a->isSelected = true;
    b->isBeingEdited = true;
    c->isBeingEdited = c->isEdited = c->isSelected = true;
    d->isSyncd = false;
    d->rating = 3;
    d->keeper = true;
    view.list.loadData (db, nullptr, false);

    const auto image = view.createComponentSnapshot (view.getLocalBounds(), false, 1.0f);
    auto& header = view.list.table.getHeader();
    // Three pixels in from the right edge of the name column. The one-letter names do not reach
    // that far, so the pixel shows the plain cell colour.
    const auto nameX =
        header.getColumnPosition (header.getIndexOfColumnId (ColumnIDs::ASSET_NAME, true)).getRight() - 3;
    const auto y = [] (int row) { return Look::headerHeight + row * Look::cellHeight + 4; };
    EXPECT_EQ (image.getPixelAt (nameX, y (0)), juce::Colour (Look::selected));
    EXPECT_EQ (image.getPixelAt (nameX, y (1)), juce::Colour (Look::loaded));
    EXPECT_EQ (image.getPixelAt (nameX, y (2)), juce::Colour (Look::edited)) << "edited wins over selected";
    EXPECT_EQ (image.getPixelAt (nameX, y (3)), juce::Colour (Look::unsynced));
    // The border is the last pixel line of the row: 18 + 20 - 1 = 37.
    EXPECT_EQ (image.getPixelAt (nameX, Look::headerHeight + Look::cellHeight - 1), juce::Colour (Look::border));

    const auto ratingX = header.getColumnPosition (header.getIndexOfColumnId (ColumnIDs::DB_RATING, true)).getX();
    // The star pictures are 6 pixels wide and drawn side by side, so star k has its middle at 6 x
    // k + 3. A rating of 3 fills k = 0, 1 and 2 and leaves 3 and 4 empty.
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ (image.getPixelAt (ratingX + 6 * k + 3, y (3) - 2),
                   juce::Colour (k < 3 ? Look::star : Look::starEmpty))
            << k;
    const auto keeperX = header.getColumnPosition (header.getIndexOfColumnId (ColumnIDs::USER_KEEPER, true)).getX();
    // The keeper picture is 8 pixels high in a row of 20, so centred it covers offsets 6 to 13.
    // The point tested is at offset 4 + 6 = 10.
    EXPECT_EQ (image.getPixelAt (keeperX + 2, y (3) + 6), juce::Colour (Look::keeper)) << "centred in the row";
    EXPECT_EQ (image.getPixelAt (keeperX + 2, y (0) + 6), juce::Colour (Look::keeperOff));
}

TEST_F (AssetListPaint, AFolderRowLeavesSlotSizeAndUnitBlank)
{
    TestView view ("<VIEW name=\"DEFAULT\"><VIEWPORTS headerHeight=\"18\"><VIEWPORT name=\"DEFAULT\" "
                   "fileFilter=\"ANY\" defaultSort=\"ASSET_NAME\" sortForward=\"true\">"
                   "<COLUMN id=\"ASSET_NAME\" text=\"Name\" defaultWidth=\"80\" visible=\"true\"/>"
                   "<COLUMN id=\"ASSET_LOCATION\" text=\"Slot\" defaultWidth=\"60\" visible=\"true\"/>"
                   "<COLUMN id=\"DB_FILE_SIZE\" text=\"Size\" defaultWidth=\"80\" visible=\"true\"/>"
                   "<COLUMN id=\"ASSET_PRODUCT\" text=\"Unit\" defaultWidth=\"80\" visible=\"true\"/>"
                   "</VIEWPORT></VIEWPORTS></VIEW>");
    auto db = showFolder (view, { "a" }, { "Sub" });
    ASSERT_EQ (view.list.getNumListRows(), 2);
    // The folder's place in the sorted list is looked up, not assumed. With two rows, the preset
    // is then always 1 - folderRow.
    const auto folderRow = db->getAssetInfo (view.list.getAssetIndexFromID (0), AssetTypes::ANY)->isFolder ? 0 : 1;
    ASSERT_TRUE (db->getAssetInfo (view.list.getAssetIndexFromID (folderRow), AssetTypes::ANY)->isFolder);

    const auto image = view.createComponentSnapshot (view.getLocalBounds(), false, 1.0f);
    // Counts the pixels of a cell that differ from the background. Zero means nothing at all was
    // drawn there. The border line is cut off first, since it would count as ink in every cell.
    const auto inkIn = [&] (int columnId, int row)
    {
        const auto cell = view.list.table.getCellPosition (columnId, row, true)
                              .translated (view.list.table.getX(), view.list.table.getY())
                              .withTrimmedBottom (1); // the border line
        int ink = 0;
        for (int y = cell.getY(); y < cell.getBottom(); ++y)
            for (int x = cell.getX(); x < cell.getRight(); ++x)
                ink += image.getPixelAt (x, y) != juce::Colour (Look::cell) ? 1 : 0;
        return ink;
    };
    // A folder has no slot, size or unit of its own. The preset's cells are checked alongside,
    // since a column that never drew anything would pass the folder check too.
    for (const int columnId : { ColumnIDs::ASSET_LOCATION, ColumnIDs::DB_FILE_SIZE, ColumnIDs::ASSET_PRODUCT })
    {
        EXPECT_EQ (inkIn (columnId, folderRow), 0) << "the folder's cell of column " << columnId;
        EXPECT_GT (inkIn (columnId, 1 - folderRow), 10) << "the preset's cell of column " << columnId;
    }
    EXPECT_GT (inkIn (ColumnIDs::ASSET_NAME, folderRow), 10) << "the folder's name is shown";
}

TEST_F (AssetListPaint, BankDropMarksDrawALineOrFillTheTargetRows)
{
    TestView view;
    auto db = showFolder (view, { "a", "b", "c" });
    // The state of a drag is set by hand: two items held over row 1. Only dropPosition changes
    // between the two pictures.
    view.list.dragIsOver = true;
    view.list.dropTargetRow = 1;
    view.list.dropCount = 2;
    const auto nameColumn = [&view]
    {
        auto& header = view.list.table.getHeader();
        return header.getColumnPosition (header.getIndexOfColumnId (ColumnIDs::ASSET_NAME, true)).getRight() - 3;
    };
    const auto y = [] (int row, int inRow) { return Look::headerHeight + row * Look::cellHeight + inRow; };

    // The marks under test belong to banks, so the folder's database poses as a bank while they
    // are painted. It gets its own mode back at the end of the test.
    db->editMode = AssetDB::BANK_FILE;
    // With position 3 the mark is a line along the top of row 1: offset 1 has the target colour,
    // while offset 10 in the middle keeps the cell colour.
    view.list.dropPosition = 3;
    auto image = view.createComponentSnapshot (view.getLocalBounds(), false, 1.0f);
    EXPECT_EQ (image.getPixelAt (nameColumn(), y (1, 1)), juce::Colour (Look::target));
    EXPECT_EQ (image.getPixelAt (nameColumn(), y (1, 10)), juce::Colour (Look::cell));
    // With position 2 the rows to be replaced are filled: dropCount 2 from row 1 covers rows 1 and
    // 2 and leaves row 0 alone.
    view.list.dropPosition = 2;
    image = view.createComponentSnapshot (view.getLocalBounds(), false, 1.0f);
    EXPECT_EQ (image.getPixelAt (nameColumn(), y (1, 10)), juce::Colour (Look::target));
    EXPECT_EQ (image.getPixelAt (nameColumn(), y (2, 10)), juce::Colour (Look::target));
    EXPECT_EQ (image.getPixelAt (nameColumn(), y (0, 10)), juce::Colour (Look::cell));
    db->editMode = AssetDB::DIRECTORY;
}

//==============================================================================
TEST_F (AssetListSelection, ClicksAndTheTablesRowsWriteTheDatabasesSelection)
{
    TestView view;
    auto db = showFolder (view, { "a", "b", "c", "d" });
    view.list.sortOrderChanged (ColumnIDs::ASSET_NAME, true);
    // Translates a displayed row into the database's index. The two differ as soon as the list is
    // sorted or filtered, and the selection is kept by index.
    const auto index = [&view] (int row) { return view.list.getAssetIndexFromID (row); };

    // In table mode the table selects its rows first and the click handler then carries that
    // selection into the database. The test has to make both calls in this order, as the table
    // does on a real click.
    view.list.table.selectRow (1);
    view.list.cellClicked (1, ColumnIDs::ASSET_NAME, mouseEventOn (view.list, {}), false);
    EXPECT_EQ (selectedIndexes (*db), juce::Array<int> ({ index (1) }));
    EXPECT_EQ (view.list.getLastSelectedIndex(), index (1));
    // The anchor is the row from which a later shift click extends.
    EXPECT_EQ (view.list.anchorRow, 1);

    view.list.table.selectRangeOfRows (1, 3, false);
    view.list.cellClicked (3, ColumnIDs::ASSET_NAME, mouseEventOn (view.list, {}, juce::ModifierKeys::shiftModifier),
                           false);
    auto& rows = view.list.getCurrentlySelectedRowsFromDatabase();
    EXPECT_EQ (rows.size(), 3);
    EXPECT_TRUE (rows.contains (1) && rows.contains (3));
    EXPECT_EQ (*view.list.getCurrentlySelectedIndexes(), juce::Array<int> ({ index (1), index (2), index (3) }));

    // A click on the area without rows clears the database's selection and also forgets the last
    // clicked row.
    view.list.emptyCellClicked (0, 0, mouseEventOn (view.list, {}));
    EXPECT_TRUE (selectedIndexes (*db).isEmpty());
    EXPECT_EQ (view.list.lastClickRow, -1);
}

TEST_F (AssetListSelection, InTheGridShiftSelectsARangeAndCommandTogglesOne)
{
    TestView view;
    // Exactly three rows fit above the scroll bar. The seven assets fall into grid columns of rows
    // 0 to 2, 3 to 5, and 6 alone.
    view.setSize (600, 3 * Look::cellHeight + view.list.table.getViewport()->getScrollBarThickness());
    auto db = showFolder (view, { "a", "b", "c", "d", "e", "f", "g" }, {}, Nyo_ListViewComponent::GRID);
    view.list.resized();
    ASSERT_EQ (view.list.rowsPerGridColumn, 3);
    const auto name = [] (int g) { return ColumnIDs::ASSET_NAME + 55 * g; };
    const auto selectedRows = [&view]
    {
        juce::Array<int> r;
        auto& set = view.list.getCurrentlySelectedRowsFromDatabase();
        for (int i = 0; i < set.size(); ++i)
            r.add (set[i]);
        return r;
    };

    // No row is selected in the table beforehand, unlike in the table test: a table row in the
    // grid spans several assets, so the list works out the selection from the cell clicked.
    view.list.cellClicked (1, name (0), mouseEventOn (view.list, {}), false);
    EXPECT_EQ (selectedRows(), juce::Array<int> ({ 1 }));
    // Table row 2 in grid column 1 is asset 1 x 3 + 2 = 5, so the range runs from 1 to 5. A
    // rectangle of cells would have given a different set.
    view.list.cellClicked (2, name (1), mouseEventOn (view.list, {}, juce::ModifierKeys::shiftModifier), false);
    EXPECT_EQ (selectedRows(), juce::Array<int> ({ 1, 2, 3, 4, 5 })) << "list order, column by column";
    // Table row 0 in grid column 1 is asset 3, which was selected and is taken out; the others
    // stay.
    view.list.cellClicked (0, name (1), mouseEventOn (view.list, {}, juce::ModifierKeys::commandModifier), false);
    EXPECT_EQ (selectedRows(), juce::Array<int> ({ 1, 2, 4, 5 }));
    view.list.cellClicked (0, name (2), mouseEventOn (view.list, {}, juce::ModifierKeys::popupMenuClickModifier),
                           false);
    EXPECT_EQ (selectedRows(), juce::Array<int> ({ 6 })) << "a right click on an unselected asset selects it alone";
    // A right click on an asset that is already selected must leave the selection as it is, so
    // that a menu can act on all of it.
    view.list.cellClicked (0, name (2), mouseEventOn (view.list, {}, juce::ModifierKeys::rightButtonModifier), false);
    EXPECT_EQ (selectedRows(), juce::Array<int> ({ 6 }));

    // Switching to the table keeps the selection.
    view.list.setListModeAndReloadData (Nyo_ListViewComponent::TABLE);
    // In the table each asset has its own row again, so grid position 0 + 2 x 3 becomes table row
    // 6.
    EXPECT_TRUE (view.list.table.isRowSelected (6));
    EXPECT_EQ (view.list.table.getNumSelectedRows(), 1);
}

TEST_F (AssetListSelection, ArrowKeysStopAtTheEndsAndCommandKeysRunTheirCommands)
{
    TestView view;
    auto db = showFolder (view, { "a", "b", "c" });
    view.list.cellClicked (2, ColumnIDs::ASSET_NAME, mouseEventOn (view.list, {}), false);
    EXPECT_TRUE (view.list.keyPressed (juce::KeyPress (juce::KeyPress::downKey), &view.list.table));
    EXPECT_EQ (view.list.lastClickTableRow, 2) << "Down on the last row stays";
    // Three times Up from row 2 goes 2, 1, 0 and 0: the last press has nowhere to go but still
    // counts as handled.
    EXPECT_TRUE (view.list.keyPressed (juce::KeyPress (juce::KeyPress::upKey), &view.list.table));
    EXPECT_TRUE (view.list.keyPressed (juce::KeyPress (juce::KeyPress::upKey), &view.list.table));
    EXPECT_TRUE (view.list.keyPressed (juce::KeyPress (juce::KeyPress::upKey), &view.list.table));
    EXPECT_EQ (view.list.lastClickTableRow, 0) << "Up on the first row stays";
    EXPECT_TRUE (view.list.table.isRowSelected (0));

    EXPECT_TRUE (
        view.list.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 'a'), &view.list.table));
    EXPECT_EQ (selectedIndexes (*db).size(), 3);
    // A return value of false means that the key was not used up and passes on to the next
    // component that may want it.
    EXPECT_FALSE (view.list.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), &view.list.table))
        << "Escape without a drag goes on";
    EXPECT_FALSE (view.list.keyPressed (juce::KeyPress ('q', juce::ModifierKeys::commandModifier, 'q'), nullptr));
    EXPECT_FALSE (view.list.keyPressed (juce::KeyPress (juce::KeyPress::returnKey), &view.list.table));

    // Delete runs the delete command and lets the table see the key too.
    db->selectAll (false);
    // The row is looked up by name because the list is still sorted by DB_ID, where c need not be
    // last.
    const auto rowOfC = column (view.list, ColumnIDs::ASSET_NAME).indexOf ("c");
    view.list.table.selectRow (rowOfC);
    view.list.cellClicked (rowOfC, ColumnIDs::ASSET_NAME, mouseEventOn (view.list, {}), false);
    // The path is taken before the key press, since the asset's entry may be gone once the delete
    // has run.
    const juce::File doomed (db->getAssetInfo (view.list.getAssetIndexFromID (rowOfC), AssetTypes::ANY)->path);
    EXPECT_FALSE (view.list.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey), &view.list.table));
    EXPECT_FALSE (doomed.exists()) << "in the trash";
    // The deletion reaches the database through a reload, so the test waits for it before the list
    // is loaded again and its rows are counted.
    waitForReload (*db);
    view.list.loadData (db, nullptr, false);
    ASSERT_EQ (view.list.getNumListRows(), 2);

    // Select all in a filtered list selects only the shown rows.
    view.list.setSearchTerms ("b");
    view.list.selectAllFromList (true);
    ASSERT_EQ (view.list.getNumListRows(), 1);
    EXPECT_EQ (db->getNumItems(), 2);
    EXPECT_EQ (selectedIndexes (*db), juce::Array<int> ({ view.list.getAssetIndexFromID (0) }));
}

TEST_F (AssetListSelectionOnTheDisplay, KeysReachTheListOnceFromTheTableAndThroughTheViewFromItsOtherParts)
{
    TestView view;
    // Declared after the view and so destroyed before it; a JUCE component leaves its parent when
    // it is destroyed.
    juce::Component tree; // a part of the view that takes the focus and leaves the list's keys, as its tree does
    tree.setWantsKeyboardFocus (true);
    view.addAndMakeVisible (tree);
    tree.setBounds (0, 0, 4, 4);
    auto db = showFolder (view, { "a", "b", "c" });
    // Keyboard focus and the passing on of keys need a real window, and the peer exists only once
    // the component is on the desktop.
    view.addToDesktop (0);
    view.setVisible (true);
    ASSERT_NE (view.getPeer(), nullptr);
    auto& peer = *view.getPeer();

    // Command+A with the focus in another part of the view selects every row.
    db->selectAll (false);
    tree.grabKeyboardFocus();
    // If the display refuses the focus, the key would go elsewhere and the check below would fail
    // for the wrong reason, so the test stops here.
    ASSERT_TRUE (tree.hasKeyboardFocus (false));
    // Sent through the peer and not to the list directly, so the key takes its real way: first to
    // the focused component, then up through its parents to the view.
    peer.handleKeyPress (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 'a'));
    EXPECT_EQ (selectedIndexes (*db).size(), 3);

    // Delete on the table, which has no row of its own selected and passes the key on to the view, deletes the
    // selected file once: a second run would find the file gone and report that it could not be deleted.
    db->selectAll (false);
    const auto rowOfB = column (view.list, ColumnIDs::ASSET_NAME).indexOf ("b");
    const auto indexOfB = view.list.getAssetIndexFromID (rowOfB);
    const juce::File doomed (db->getAssetInfo (indexOfB, AssetTypes::ANY)->path);
    // Selected in the database only. The table's own selection is cleared next, so the table does
    // not use the key itself and lets it travel on to the view.
    db->setSelected (indexOfB, true);
    view.list.table.deselectAllRows();
    view.list.table.grabKeyboardFocus();
    ASSERT_TRUE (view.list.table.hasKeyboardFocus (false));
    peer.handleKeyPress (juce::KeyPress (juce::KeyPress::deleteKey));
    EXPECT_FALSE (doomed.exists()) << "in the trash";
    // The file being gone does not show how often the command ran. A second run would leave a
    // dialog, which the scripted dialogs would have recorded.
    EXPECT_TRUE (dialogs.dialogs.getShown().empty()) << "no report of a file that could not be deleted";
}

TEST_F (AssetListSelection, AClickAuditionsAfterTheDoubleClickTimeUnlessADoubleClickCame)
{
    TestView view;
    auto db = showFolder (view, { "a", "b" });
    int auditions = 0, edits = 0;
    view.list.audition = [&auditions] (iDBHost*, bool) { ++auditions; };
    view.list.editAtSource = [&edits] (iDBHost*, bool) { ++edits; };
    // These are global settings; the fixture's settings guard covers them, so the test does not
    // restore them itself. With the edit option at 2, a double click is expected to call
    // editAtSource.
    gQOR_FX_AUTO_AUDITION_PRESETS_ON_CLICK = 1;
    gQOR_FX_EDIT_OPTION_DEFAULT = 2;

    view.list.cellClicked (0, ColumnIDs::ASSET_NAME, mouseEventOn (view.list, {}), false);
    EXPECT_EQ (auditions, 0) << "not at once";
    // The click only starts a timer. The audition waits until it is certain that no second click
    // follows.
    EXPECT_TRUE (view.list.isTimerRunning (Nyo_ListViewComponent::clickTimerId));
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return auditions == 1; }));

    view.list.cellClicked (1, ColumnIDs::ASSET_NAME, mouseEventOn (view.list, {}), false);
    // The mouse event carries a click count of 2. As in real use, the single click comes first and
    // has already started the timer.
    view.list.cellDoubleClicked (1, ColumnIDs::ASSET_NAME, mouseEventOn (view.list, {}, {}, {}, 2));
    EXPECT_EQ (edits, 1) << "a double click edits";
    // Waits for the timer to end before looking at the count; checked any sooner, an audition
    // still to come would go unnoticed.
    EXPECT_TRUE (
        MessageLoop::runUntil ([&] { return ! view.list.isTimerRunning (Nyo_ListViewComponent::clickTimerId); }));
    EXPECT_EQ (auditions, 1) << "and the audition is skipped";

    // Keys audition at once when asked to.
    gQOR_FX_AUTO_AUDITION_PRESETS_ON_KEYS = 1;
    // A key has no double press to wait for, so the second audition is counted straight away,
    // without running the message loop.
    EXPECT_TRUE (view.list.keyPressed (juce::KeyPress (juce::KeyPress::upKey), &view.list.table));
    EXPECT_EQ (auditions, 2);
}

//==============================================================================
TEST_F (DBHostComponentShared, AnswersItsDatabasesSelection)
{
    auto db = openFolder (makeFolder ("Host", { "a", "b", "c" }));
    db->selectAll (false);
    db->setSelected (0, true);
    db->setSelected (2, true);
    auto* host = DBHostComponent::getInstance();
    // The count is taken just before the host gets the database, because the registry and the test
    // already hold references of their own. Only the difference matters.
    const auto holders = db->getReferenceCount();
    host->setDatabase (db.get());
    EXPECT_EQ (db->getReferenceCount(), holders + 1) << "the host keeps its database alive when the registry drops it";
    EXPECT_EQ (*host->getCurrentlySelectedIndexes(), juce::Array<int> ({ 0, 2 }));
    // Index 0 is reported although 2 was selected after it.
    EXPECT_EQ (host->getLastSelectedIndex(), 0);
    // The host is a shared instance that outlives this test, so giving up the database here also
    // keeps it from holding on to one from a deleted workspace.
    host->setDatabase (nullptr);
    EXPECT_EQ (db->getReferenceCount(), holders);
    EXPECT_EQ (host->getDataBase(), nullptr);
    // The pointer is dereferenced without a check: even without a database the host answers with
    // an empty array, not null.
    EXPECT_TRUE (host->getCurrentlySelectedIndexes()->isEmpty()) << "no database: no indexes";
    EXPECT_EQ (host->getLastSelectedIndex(), -1);
}

TEST_F (AssetListSelection, SelectAllSaveAndDeleteInABankKeepTheRowsTheUserSees)
{
    TestView view;
    auto bank = openBank ("Kept.syx", AssetDBFixtures::bankNames ("K"));
    // Bank commands announce their changes by message, and this reloads the list for each of them,
    // which is the moment when the scroll position could be lost.
    ReloadOnChange follower (view.list, bank, nullptr);
    view.list.setListModeAndLoadData (bank.get(), nullptr, Nyo_ListViewComponent::TABLE);
    ASSERT_EQ (view.list.getNumListRows(), 128);
    auto& viewport = *view.list.table.getViewport();
    const auto rowHeight = view.list.table.getRowHeight();
    // Row 40 becomes the top row, so about rows 40 to 59 show in the 400 pixels below the header.
    // Row 45, used below, is in view and gives the list no reason to scroll.
    viewport.setViewPosition (0, 40 * rowHeight);
    // Read back, since the viewport limits a position to what its content allows.
    const auto top = viewport.getViewPositionY();
    ASSERT_GT (top, 0);

    const auto clickRow = [&] (int row)
    {
        // The first flag tells the table not to scroll to the row, the second deselects the
        // others. Any movement seen later therefore comes from the list and not from this call.
        view.list.table.selectRow (row, true, true);
        view.list.cellClicked (row, ColumnIDs::ASSET_NAME, mouseEventOn (view.list, {}), false);
    };
    // Delivers the change messages a step has posted, and with them the reloads, before the
    // position is checked.
    const auto settle = [] { MessageLoop::runPosted(); };

    clickRow (45);
    EXPECT_EQ (viewport.getViewPositionY(), top);

    // A command and its name for the failure message. The steps run in order on the same list, so
    // each starts from the selection and position the last one left.
    struct Step
    {
        const char* what;
        std::function<void()> run;
    };
    const Step steps[] = {
        { "Ctrl+A", [&] { view.list.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 'a'),
                                                &view.list.table); } },
        { "Save", [&] { bank->refresh (true); } },
        { "Delete", [&] {
             // The first step selected the whole bank, so the selection is cleared before row 45
             // is clicked. Otherwise the Delete key would act on all 128 slots.
             bank->selectAll (false);
             clickRow (45);
             view.list.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey), &view.list.table);
         } },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.run();
        settle();
        EXPECT_EQ (viewport.getViewPositionY(), top) << "the list stays where it was";
    }
    // A bank keeps its number of slots when one is deleted. Position 45 now holds "K 46", so the
    // sounds after the deleted one have moved up by one.
    EXPECT_EQ (bank->getNumItems(), 128);
    EXPECT_EQ (AssetDBFixtures::nameOf (bank->getAsset (45, AssetTypes::ANY)->getSysexData()), "K 46")
        << "slot 45 was deleted";
}

TEST_F (AssetListSelection, AListShowsTheSelectionsFirstRowWhenItMovesAndANewListOpensThere)
{
    auto bank = openBank ("Moved.syx", AssetDBFixtures::bankNames ("M"));
    // Every slot is selected before any list exists, so the new list has to choose where to open
    // from the selection alone.
    bank->selectAll (true);
    {
        TestView fresh;
        fresh.list.setListModeAndLoadData (bank.get(), nullptr, Nyo_ListViewComponent::TABLE);
        EXPECT_EQ (fresh.list.table.getViewport()->getViewPositionY(), 0)
            << "a list of a bank selected whole opens at its first row, not its end";
    }

    TestView view;
    ReloadOnChange follower (view.list, bank, nullptr);
    // Clears the selection left from the first part, so the second list opens at the top and the
    // later jump is certain to come from the new selection.
    bank->selectAll (false);
    view.list.setListModeAndLoadData (bank.get(), nullptr, Nyo_ListViewComponent::TABLE);
    auto& viewport = *view.list.table.getViewport();
    ASSERT_EQ (viewport.getViewPositionY(), 0);

    // A command selects rows far below: the list shows the first of them, not the last.
    bank->setSelected (100, true);
    bank->setSelected (120, true);
    // The message stands for a command that changed the selection from outside the list. It is
    // delivered when the posted messages run, and the follower then reloads the list.
    bank->sendChangeMessage();
    MessageLoop::runPosted();
    const auto rowHeight = view.list.table.getRowHeight();
    const auto first = viewport.getViewPositionY() / rowHeight;
    // The bottom pixel is the position plus the height minus 1; without the minus 1, a row
    // starting just below the view would count as shown. At position 1620 and height 400 with rows
    // of 20, rows 81 to 100 show.
    const auto last = (viewport.getViewPositionY() + viewport.getViewHeight() - 1) / rowHeight;
    EXPECT_TRUE (first <= 100 && 100 <= last) << "rows " << first << " to " << last << " show";
    EXPECT_GT (first, 0);
}
