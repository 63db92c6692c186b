// The view description of an asset-manager view: the state the list stores into it, favourites written and loaded,
// and documents that are no view description.

#include "AssetViewFixtures.h"
#include "support/MouseEvents.h"

using AssetViewFixtures::ViewFixture;

namespace
{
using ViewStateStore = ViewFixture;
using ViewStateFavourites = ViewFixture;
using ViewStateHostile = ViewFixture;

// Searches the view's own document, not the skin's, so a test sees what a store wrote there. The
// result points into that document and is null when no viewport has the name. The document must
// have a viewports element, because the lookup result is used without a check.
juce::XmlElement* viewportNamed (AssetManagerComponent& view, const juce::String& name)
{
    for (auto* viewport : AssetManagerComponent::findViewports (view.getViewDocument())->getChildIterator())
        if (viewport->getStringAttribute ("name") == name)
            return viewport;
    return nullptr;
}

// Finds a tree node by its "function" attribute, starting at the view's tree root. The pointer
// belongs to the view's document, so setting an attribute through it changes what the view itself
// reads. It is null when no node has that function.
juce::XmlElement* node (AssetManagerComponent& view, const juce::String& function)
{
    return QMXMLParserHelper::findNodeFromParentWithAttributeAndValue (view.getTreeRoot(), "NODE", "function",
                                                                       function);
}

/** Each column of a viewport as "id text width visible condition". */
juce::StringArray columnsOf (const juce::XmlElement* viewport)
{
    juce::StringArray columns;
    for (auto* column : viewport->getChildIterator())
    {
        juce::StringArray parts;
        // Attributes are taken by index, in the order they are stored. The lines compared below
        // therefore check the attribute order too, and an extra or missing attribute fails the
        // match just as a wrong value does.
        for (int i = 0; i < column->getNumAttributes(); ++i)
            parts.add (column->getAttributeName (i) + "=" + column->getAttributeValue (i));
        columns.add (parts.joinIntoString (" "));
    }
    return columns;
}
} // namespace

// Changes the table header and the sort directly, stores the view state once, then compares the
// "DEFAULT" viewport column by column. The changes cover a shown column hidden, a hidden one
// shown, a fixed width changed and an AUTO width changed, since each is stored by a different
// rule.
TEST_F (ViewStateStore, TableStateStoresSortAndEveryColumnAsTheUserLeftIt)
{
    auto& view = makeView();
    auto* banks = node (view, "QOREDIT_BANKS");
    ASSERT_NE (banks, nullptr);
    view.setSources (workspace.place (3).getFullPathName() + "/", &view, banks); // the DEFAULT viewport
    auto& list = view.getListView();
    ASSERT_EQ (list.listMode, Nyo_ListViewComponent::TABLE);
    auto& header = list.table.getHeader();
    // Passing false makes the lookup count hidden columns too. ASSET_TYPE is hidden at this point
    // but must already exist in the header, or showing it below would have nothing to act on.
    ASSERT_TRUE (header.getIndexOfColumnId (ColumnIDs::ASSET_TYPE, false) >= 0);

    header.setColumnVisible (ColumnIDs::ASSET_NAME, false); // the skin shows it
    header.setColumnVisible (ColumnIDs::ASSET_TYPE, true);  // the skin hides it
    header.setColumnWidth (ColumnIDs::DB_ID, 44);
    header.setColumnWidth (ColumnIDs::DB_FILE_NAME, 99); // AUTO in the skin
    list.sortColumnId = ColumnIDs::DB_FILE_SIZE;
    list.sortForward = false;

    // The second argument selects the mode: 0 stores TABLEVIEW together with the sort and the
    // columns, while 1 stores LISTVIEW and leaves the viewport as it was.
    view.storeCurrentViewState (banks, 0, false);
    EXPECT_EQ (banks->getStringAttribute ("defaultViewportMode"), "TABLEVIEW");
    auto* stored = viewportNamed (view, "DEFAULT");
    ASSERT_NE (stored, nullptr);
    EXPECT_EQ (stored->getStringAttribute ("defaultSort"), "DB_FILE_SIZE");
    EXPECT_EQ (stored->getStringAttribute ("sortForward"), "false");
    EXPECT_EQ (stored->getStringAttribute ("fileFilter"), "ANY") << "the copied description's own attributes stay";

    const auto columns = columnsOf (stored);
    const auto expect = [&] (const juce::String& id, const juce::String& line)
    {
        // The space after the id keeps one id from matching a longer one that begins with it:
        // "id=DB_FILE " does not match "id=DB_FILE_NAME text=...". The first match decides, and an
        // id that is not found is reported with the whole column list.
        for (const auto& c : columns)
            if (c.startsWith ("id=" + id + " "))
            {
                EXPECT_EQ (c, line);
                return;
            }
        ADD_FAILURE() << id << " missing in " << columns.joinIntoString (" | ");
    };
    expect ("DB_ID", "id=DB_ID text=# defaultWidth=44 visible=true");
    // Hiding a column stores visible=false but keeps its visibleCondition, so the condition is
    // still in the description although the column is off.
    expect ("ASSET_NAME", "id=ASSET_NAME text=Name defaultWidth=120 visible=false visibleCondition=DETAILVIEW");
    // A column shown against the skin's description is stored as CONDITION with DETAILVIEW, not as
    // a plain visible=true.
    expect ("ASSET_TYPE", "id=ASSET_TYPE text=Kind defaultWidth=60 visible=CONDITION visibleCondition=DETAILVIEW");
    // AUTO survives the width of 99 set above: a column sized to its contents does not become a
    // fixed one. DB_ID, which has a fixed width, does take its new 44.
    expect ("DB_FILE_NAME", "id=DB_FILE_NAME text=File defaultWidth=AUTO visible=true");
    // The test never touches this column, and its own condition, OTHER, must come through the
    // store without being turned into DETAILVIEW.
    expect ("DB_RATING", "id=DB_RATING text=Rating defaultWidth=60 visible=CONDITION visibleCondition=OTHER");
}

// Adds two columns to the header that the description does not list, one left visible and one
// hidden. Only the visible one may gain a COLUMN entry, otherwise each store would fill the
// description with columns nobody shows.
TEST_F (ViewStateStore, AbsentColumnsAreStoredOnlyWhileShownWithTheirHeading)
{
    auto& view = makeView();
    auto* banks = node (view, "QOREDIT_BANKS");
    view.setSources (workspace.place (3).getFullPathName() + "/", &view, banks);
    auto& header = view.getListView().table.getHeader();
    header.addColumn ("Genre", ColumnIDs::USER_GENRE, 77);
    header.addColumn ("Song", ColumnIDs::USER_SONG, 66);
    header.setColumnVisible (ColumnIDs::USER_SONG, false);

    view.storeCurrentViewState (banks, 0, false);
    const auto columns = columnsOf (viewportNamed (view, "DEFAULT"));
    // With no entry to copy from, the text and width come from the header itself: heading "Genre"
    // and width 77. The visibility takes the same conditional form as a skin column the user has
    // switched on.
    EXPECT_TRUE (columns.contains ("id=USER_GENRE text=Genre defaultWidth=77 visible=CONDITION "
                                   "visibleCondition=DETAILVIEW"))
        << columns.joinIntoString (" | ");
    for (const auto& c : columns)
        EXPECT_FALSE (c.contains ("USER_SONG"));
}

TEST_F (ViewStateStore, ListModeUserLayoutsAndOtherElementsStoreOnlyWhatTheyShould)
{
    auto& view = makeView();
    auto* presets = node (view, "QOREDIT_PRESETS");
    auto* banks = node (view, "QOREDIT_BANKS");
    // The viewport is kept as text, so the later comparisons notice a change to any attribute or
    // column in it, not just to the sort.
    const auto before = viewportNamed (view, "DEFAULT")->toString();

    // list mode: only the mode
    view.storeCurrentViewState (banks, 1, false);
    EXPECT_EQ (banks->getStringAttribute ("defaultViewportMode"), "LISTVIEW");
    EXPECT_EQ (viewportNamed (view, "DEFAULT")->toString(), before);

    // a user layout: nothing at all
    presets->setAttribute ("viewport", "USER_CUSTOM_PRESETS");
    view.storeCurrentViewState (presets, 1, false);
    // Mode 1 wrote LISTVIEW to the banks node above. Here the same call must write nothing,
    // because the node's viewport is a user layout.
    EXPECT_FALSE (presets->hasAttribute ("defaultViewportMode"));

    // no node, or an element that is no NODE: nothing
    view.storeCurrentViewState (nullptr, 0, false);
    view.storeCurrentViewState (view.getViewXml(), 0, false);
    EXPECT_NE (view.getViewXml()->getStringAttribute ("defaultViewportMode"), "TABLEVIEW") << "the view is no NODE";

    // a node naming no viewport that exists: only the mode
    banks->setAttribute ("viewport", "ABSENT");
    view.storeCurrentViewState (banks, 0, false);
    // The first step left LISTVIEW on this node, so finding TABLEVIEW proves that this call wrote
    // the mode even though the viewport "ABSENT" does not exist.
    EXPECT_EQ (banks->getStringAttribute ("defaultViewportMode"), "TABLEVIEW");
    EXPECT_EQ (viewportNamed (view, "DEFAULT")->toString(), before);
}

// Saves the same view twice and expects two files, so the second save must not overwrite the
// first. It then reads the first file back to check that it holds the view's current colour and
// layout.
TEST_F (ViewStateFavourites, AFavouriteIsNamedAfterItsNodeAndFolderAndTakesANumberWhenTaken)
{
    makeFolder ("Rock", { "r1" });
    auto& view = makeView();
    view.setSources (folderPath ("Rock"), &view, nullptr);
    view.setColor (juce::Colour (0xff112233));

    ASSERT_TRUE (view.addViewToFavorites().wasOk());
    ASSERT_TRUE (view.addViewToFavorites().wasOk());
    const auto favourites = workspace.place (12);
    const auto files = favourites.findChildFiles (juce::File::findFiles, false, "*.sqory");
    ASSERT_EQ (files.size(), 2);
    const auto first = favourites.getChildFile ("QOREDIT_PRESETS_Rock.sqory");
    ASSERT_TRUE (first.existsAsFile());
    EXPECT_TRUE (dialogs.dialogs.getShown().empty());

    const auto saved = juce::parseXML (first);
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("author"), "USER_CUSTOM");
    // The saved name is the full path of the folder, without a trailing separator. Loading the
    // favourite by its saved path depends on it.
    EXPECT_EQ (saved->getStringAttribute ("name"), workspace.place (4).getChildFile ("Rock").getFullPathName());
    auto* savedView = QMXMLParserHelper::getViewXMLByNameFromQMSKIN (saved.get(), "DEFAULT");
    ASSERT_NE (savedView, nullptr);
    EXPECT_EQ (savedView->getStringAttribute ("defaultViewport"), "USER_CUSTOM_PRESETS");
    EXPECT_EQ (savedView->getStringAttribute ("baseColor"), "ff112233");
    EXPECT_EQ (savedView->getChildByName ("TREEPANEL")->getIntAttribute ("defaultWidth"), 150);
    EXPECT_EQ (savedView->getChildByName ("INFOPANEL")->getStringAttribute ("collapsed"), "true");
    auto* viewports = AssetManagerComponent::findViewports (saved.get());
    // The user layout is added beside the skin's PRESETS viewport and does not replace it. The
    // saved view's defaultViewport is what selects the user layout.
    EXPECT_NE (viewports->getChildByAttribute ("name", "PRESETS"), nullptr);
    auto* user = viewports->getChildByAttribute ("name", "USER_CUSTOM_PRESETS");
    ASSERT_NE (user, nullptr);
    EXPECT_EQ (user->getStringAttribute ("defaultSort"),
               Nyo_ListViewComponent::getXMLDefineFromColumnID (view.getListView().sortColumnId));
    // The colour set on the view goes only into the saved file. If saving worked on the view's own
    // description, this would read ff112233.
    EXPECT_EQ (view.getViewXml()->getStringAttribute ("baseColor"), "ff204060") << "the view's own copy is untouched";
}

TEST_F (ViewStateFavourites, LoadingAFavouriteGoesToItsDefaultPathOrToTheSavedPathAndClearsTheHistory)
{
    makeFolder ("Rock", { "r1" });
    makeFolder ("Jazz", { "j1" });
    auto& view = makeView();
    view.setSources (folderPath ("Rock"), &view, nullptr);
    ASSERT_TRUE (view.addViewToFavorites().wasOk());
    const auto file = workspace.place (12).getChildFile ("QOREDIT_PRESETS_Rock.sqory");

    // Point the favourite's default path elsewhere: true follows it, false the path it was saved with.
    auto saved = juce::parseXML (file);
    QMXMLParserHelper::getViewXMLByNameFromQMSKIN (saved.get(), "DEFAULT")
        ->setAttribute ("defaultViewPath", folderPath ("Jazz"));
    ASSERT_TRUE (saved->writeTo (file));

    for (const auto& [fromView, expected] :
         { std::pair { true, folderPath ("Jazz") }, std::pair { false, folderPath ("Rock") } })
    {
        SCOPED_TRACE (fromView);
        // Each pass starts from a folder that is neither expected result, so the source and the
        // history can only match if the load changed them.
        view.setSources (presetsPath(), &view, nullptr);
        view.loadViewXMLFromFavorites (file, fromView);
        EXPECT_EQ (view.getSourcePath(), expected);
        // The history must hold just the loaded path, at index 0, so going back cannot lead to a
        // place visited before the favourite was loaded.
        EXPECT_EQ (view.getHistoryPaths(), juce::StringArray (expected));
        EXPECT_EQ (view.getHistoryIndex(), 0);
    }
}

TEST_F (ViewStateFavourites, TheShippedFavouritesPlaceListsEachFavouriteApartAndADoubleClickLoadsIt)
{
    // Two folders of one name, each kept as a favourite, under the shipped asset-manager document.
    makeFolder ("Rock", { "r1" });
    const auto banksRock = workspace.place (3).getChildFile ("Rock");
    ASSERT_TRUE (banksRock.createDirectory());
    auto shipped = juce::parseXML (juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins/QM.sqory"));
    ASSERT_NE (shipped, nullptr);
    // The shipped document is put in place before makeView, so that the view is made while the
    // skin manager already holds it.
    skin.skins->qmXML = std::move (shipped);
    gQOR_FX_EDIT_OPTION_DEFAULT = 2; // a double click opens assets at their source: a favourite loads all the same

    auto& view = makeView();
    view.setSources (folderPath ("Rock"), &view, node (view, "QOREDIT_PRESETS"));
    ASSERT_TRUE (view.addViewToFavorites().wasOk());
    view.setSources (banksRock.getFullPathName() + "/", &view, node (view, "QOREDIT_BANKS"));
    ASSERT_TRUE (view.addViewToFavorites().wasOk());

    view.setSources (workspace.place (12).getFullPathName() + "/", &view, node (view, "UTILITIES_FAVORITES"));
    auto& list = view.getListView();
    // The rows arrive asynchronously, so the test runs the message loop until both favourites are
    // listed. It allows the longer limit used where the workspace's caches may still be building.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return list.getNumListRows() == 2; }, MessageLoop::unitCachesLimitMs))
        << list.getNumListRows() << " rows";
    const auto names = column (list, ColumnIDs::ASSET_NAME);
    EXPECT_TRUE (names.contains ("Rock (Presets)") && names.contains ("Rock (Banks)")) << names.joinIntoString (" | ");
    EXPECT_EQ (view.getName(), "Utilities/Favorites") << "titled as the other places are";

    // The row is looked up by name, so the test does not depend on the order in which the two
    // favourites are sorted.
    const auto row = names.indexOf ("Rock (Banks)");
    ASSERT_GE (row, 0);
    list.table.selectRow (row);
    list.cellDoubleClicked (row, ColumnIDs::ASSET_NAME, mouseEventOn (list, {}));
    // Comparing as files ignores the trailing separator that the source path was given when the
    // favourite was saved.
    EXPECT_EQ (juce::File (view.getSourcePath()), banksRock) << "the favourite's folder shows";
}

TEST_F (ViewStateFavourites, WithoutANodeTheFavouriteIsRefusedWithAMessageAndNothingIsWritten)
{
    // A sibling of the workspace root lies outside every place in the tree, which is what leaves
    // the view without a current node. It is also outside the workspace folder, so the test
    // deletes it itself at the end.
    const auto outside = workspace.root.getSiblingFile (workspace.root.getFileName() + "-far");
    outside.createDirectory();
    auto& view = makeView();
    view.setSources (outside.getFullPathName(), nullptr, nullptr);
    ASSERT_EQ (view.getCurrentTreeNodeXML(), nullptr);

    // The answer is queued before the call, because the message is shown while addViewToFavorites
    // is still running.
    dialogs.dialogs.answer (0);
    EXPECT_TRUE (view.addViewToFavorites().failed());
    ASSERT_EQ (dialogs.dialogs.getShown().size(), 1u);
    EXPECT_EQ (dialogs.dialogs.getShown()[0].title, "Add View To Favorites");
    EXPECT_TRUE (workspace.place (12).findChildFiles (juce::File::findFiles, false, "*.sqory").isEmpty());
    outside.deleteRecursively();
}

TEST_F (ViewStateFavourites, AFailedWriteSaysSo)
{
    auto& view = makeView();
    // The favourites folder gives way to a file of its name: the favourite cannot be written there.
    const auto favourites = workspace.place (12);
    // The folder's database is requested while the folder still exists; only then is the folder
    // replaced by a file.
    ASSERT_TRUE (AssetManager::getInstance()->getDatabaseForPath (favourites.getFullPathName() + "/") != nullptr);
    ASSERT_TRUE (favourites.deleteRecursively());
    ASSERT_TRUE (favourites.replaceWithText ("not a folder"));

    dialogs.dialogs.answer (0);
    EXPECT_TRUE (view.addViewToFavorites().failed());
    ASSERT_EQ (dialogs.dialogs.getShown().size(), 1u);
    EXPECT_EQ (dialogs.dialogs.getShown()[0].title, "Add View To Favorites");
    // The file has to go first, since a directory cannot be created while a file holds its name.
    favourites.deleteFile();
    favourites.createDirectory();
}

// The three documents fail at successive steps: no views at all, a view that is not called
// DEFAULT, and a DEFAULT view without a TREEPANEL. Each must be refused before anything in the
// view is replaced.
TEST_F (ViewStateHostile, DocumentsWithoutTheDefaultViewOrItsTreePanelAreRefusedAndTheViewKeepsItsSource)
{
    makeFolder ("Rock", {});
    auto& view = makeView();
    view.setSources (folderPath ("Rock"), &view, nullptr);
    auto* kept = view.getViewDocument();

    const juce::String documents[] = {
        "<QMSKIN/>",
        "<QMSKIN><VIEWS><VIEW name=\"OTHER\"><TREEPANEL treeview=\"T\"/></VIEW></VIEWS></QMSKIN>",
        "<QMSKIN><VIEWS><VIEW name=\"DEFAULT\" defaultViewPath=\"QOREDIT_BANKS\"/></VIEWS></QMSKIN>",
    };
    for (const auto& text : documents)
    {
        SCOPED_TRACE (text);
        const auto document = juce::parseXML (text);
        dialogs.dialogs.answer (0);
        EXPECT_FALSE (view.loadViewFromXML (document.get(), true));
        // Compares pointers, not contents: the view must still hold the very same document, so
        // pointers into it stay valid after a refusal.
        EXPECT_EQ (view.getViewDocument(), kept);
        EXPECT_EQ (view.getSourcePath(), folderPath ("Rock"));
        // The history still has its two entries. A load that succeeds cuts it to one, so this
        // shows that a refusal does not clear it.
        EXPECT_EQ (view.getHistoryPaths().size(), 2);
    }
    EXPECT_EQ (dialogs.dialogs.getShown().size(), 3u);
}

TEST_F (ViewStateHostile, AFavouriteThatIsNoXmlOrNoViewIsRefusedWithAMessage)
{
    makeFolder ("Rock", {});
    auto& view = makeView();
    view.setSources (folderPath ("Rock"), &view, nullptr);

    const auto bad = workspace.place (12).getChildFile ("bad.sqory");
    const juce::String contents[] = { "this is no XML <<", "", "<QMSKIN name=\"x\"><VIEWS/></QMSKIN>",
                                      "<!DOCTYPE x [<!ENTITY e \"e\">]><QMSKIN/>" };
    for (const auto& text : contents)
    {
        SCOPED_TRACE (text);
        ASSERT_TRUE (bad.replaceWithText (text));
        // The list of shown dialogs grows across the passes, so each pass compares with its own
        // starting count and expects exactly one more.
        const auto shownBefore = dialogs.dialogs.getShown().size();
        dialogs.dialogs.answer (0);
        view.loadViewXMLFromFavorites (bad, true);
        EXPECT_EQ (dialogs.dialogs.getShown().size(), shownBefore + 1);
        EXPECT_EQ (view.getSourcePath(), folderPath ("Rock"));
        EXPECT_NE (view.getViewDocument(), nullptr);
    }
}

TEST_F (ViewStateHostile, ALoadedDescriptionWithoutTreeWidthPutsTheDividerAtZeroButKeepsTheRememberedWidth)
{
    auto& view = makeView();
    const auto document = juce::parseXML (
        "<QMSKIN>" + AssetViewFixtures::documentText (AssetViewFixtures::viewText ({}, "<TREEPANEL treeview=\"T\"/>"))
        + "</QMSKIN>");
    ASSERT_TRUE (view.loadViewFromXML (document.get(), false));
    EXPECT_EQ (view.getTreePanel().getWidth(), 0);
    // The panel is 0 wide, yet the remembered width stays at the 150 the view had before, so a
    // description without a width does not erase it.
    EXPECT_EQ (view.getRememberedTreeWidth(), 150);
    EXPECT_EQ (view.getViewColour(), juce::Colour (0x00000000)) << "no baseColor reads as transparent black";
}
