// The command layer's dispatcher: ids without a routine, the log line of each command, the single calls on the list
// and the view, the menu commands, and the tick states the menus and toggle buttons show.

#include "MenuFixtures.h"

using namespace AssetListFixtures;
using namespace MenuFixtures;

namespace
{
// Shares one folder of three assets, A, B and C, shown in table mode. The mapper is a process-wide
// instance and its last log line is read through a static call, so a test has to read that line
// straight after the command it checks. The two aliases further down name this same fixture, which
// lets gtest report the tick and menu tests as suites of their own.
struct XMLFunctionMapperDispatch : ListFixture
{
    MenuView view;
    XMLFunctionMapper& mapper = *XMLFunctionMapper::getInstance();
    AssetDB::Ptr folder;

    void SetUp() override
    {
        ListFixture::SetUp();
        folder = openFolder (makeFolder ("Dispatched", { "A", "B", "C" }));
        // Table mode is the known starting point: the first toggle in the single-call test must
        // lead from here to the grid.
        view.list.setListModeAndLoadData (folder.get(), nullptr, Nyo_ListViewComponent::TABLE);
    }

    void run (int command, const juce::String& arguments = {})
    {
        // The view's own list acts as host. Tests that need a fixed selection, or no host at all,
        // call the mapper directly instead.
        mapper.executeFunction (command, arguments, &view.list, &view, nullptr);
    }

    // Builds the whole expected log line, so a comparison covers id, arguments and result at once.
    // For example, 38 with "x" and "OK" gives "func = 38 args = x result = OK" after the prefix.
    // Empty arguments leave two spaces between "args =" and "result".
    static juce::String line (int command, const juce::String& arguments, const juce::String& result)
    {
        return "XMLFunctionMapper::executeFunction : func = " + juce::String (command) + " args = " + arguments
               + " result = " + result;
    }

    // The tick query takes the command's define as text, not its number, so a misspelt define is
    // not caught by the compiler; it just gives no tick.
    bool ticked (const juce::String& define, const juce::String& arguments = {})
    {
        return mapper.isFunctionToggled (&view, define, arguments);
    }
};

using XMLFunctionMapperTicks = XMLFunctionMapperDispatch;
using XMLFunctionMapperMenuCommands = XMLFunctionMapperDispatch;
} // namespace

TEST_F (XMLFunctionMapperDispatch, IdsWithoutARoutineLogWhatTheyAre)
{
    struct Case
    {
        int command;
        const char* result;
    };
    // The result texts are compared letter for letter, so the spelling here must stay the same as
    // the one the mapper logs. The ids include values below and between the usual ones, and 38 is
    // the one row that reports success.
    const Case cases[] = {
        { -1, "UKNOWN FUNCTION" },
        { 0, "UKNOWN FUNCTION" },
        { 98, "UKNOWN FUNCTION" },
        { 64, "UKNOWN FUNCTION" },
        { 1, "UKNOWN FUNCTION" },
        { 60, "UKNOWN FUNCTION" },
        { 61, "UKNOWN FUNCTION" },
        { 71, "NOT YET IMPL." },
        { 74, "NOT YET IMPL." },
        { 82, "NOT YET IMPL." },
        { 83, "NOT YET IMPL." },
        { 85, "NOT YET IMPL." },
        { 38, "OK" },
    };
    for (const auto& c : cases)
    {
        // Read anew for each row, so that a command which changes the mode fails under its own id
        // and does not spoil the rows after it.
        const auto before = view.list.listMode;
        run (c.command, "x");
        EXPECT_EQ (XMLFunctionMapper::getLastLogLine(), line (c.command, "x", c.result));
        EXPECT_EQ (view.list.listMode, before);
    }
}

TEST_F (XMLFunctionMapperDispatch, EveryCommandWithoutHostOrViewOnlyLogs)
{
    // A failure added here does not end the loop, so one run reports each command that opens
    // something without a host or view.
    dialogs.dialogs.onShow = [] (const ScriptedDialogs::Shown& shown)
    { ADD_FAILURE() << "a command without host or view showed " << shown.kind << " " << shown.title; };
    // The range starts at -1 and runs through ids without a routine as well, since those must also
    // leave a line and must not touch the null host or view.
    for (int command = -1; command <= 98; ++command)
    {
        if (command == XMLFunctions::SHOW_SEND_TO_CAB_MENU)
            continue; // the unit's cab slots are there without a view; its menu is tested with the menus
        if (command == XMLFunctions::LAUNCH_SYNC_AND_BACKUP)
            dialogs.dialogs.answerModal ([] (juce::Component&) { return 0; }); // it asks which banks, then cancels
        mapper.executeFunction (command, {}, nullptr, nullptr, nullptr);
        if (command == XMLFunctions::SEND_CAB_TO_SLOT)
            continue; // slot 0 auditions and leaves no line
        // Only the start of the line is compared, because the result differs between commands. The
        // double space comes from the empty arguments.
        EXPECT_TRUE (XMLFunctionMapper::getLastLogLine().startsWith (
            "XMLFunctionMapper::executeFunction : func = " + juce::String (command) + " args =  result = "))
            << command << ": " << XMLFunctionMapper::getLastLogLine();
    }
}

TEST_F (XMLFunctionMapperDispatch, PasteKeywordsChooseTheOrder)
{
    struct Case
    {
        int command;
        const char* arguments;
        AssetDB::PasteMethod method;
    };
    // Keywords are trimmed but case-sensitive: " NAMES " counts, while "names" falls through to
    // the default. The default depends on the command. 41 and 43 use modification time unless told
    // NAMES, whereas 42 is the other way round: empty means selection order and NAMES means
    // modification time.
    const Case cases[] = {
        { 41, " NAMES ", AssetDB::SELECTION_ORDER },    { 41, "NUMBERS", AssetDB::BY_PRESET_NUMBER },
        { 41, "", AssetDB::BY_MODIFICATION_TIME },      { 41, "names", AssetDB::BY_MODIFICATION_TIME },
        { 43, "NAMES", AssetDB::SELECTION_ORDER },      { 43, "other", AssetDB::BY_MODIFICATION_TIME },
        { 42, "NAMES", AssetDB::BY_MODIFICATION_TIME }, { 42, "", AssetDB::SELECTION_ORDER },
        { 42, "\tNUMBERS", AssetDB::BY_PRESET_NUMBER },
    };
    for (const auto& c : cases)
        EXPECT_EQ (XMLFunctionMapper::pasteMethodFromArguments (c.command, c.arguments), c.method)
            << c.command << " \"" << c.arguments << "\"";
}

TEST_F (XMLFunctionMapperDispatch, SingleCallsOnTheListAndTheView)
{
    auto& list = view.list;
    run (XMLFunctions::VIEW_MODE_TOGGLE);
    EXPECT_EQ (list.listMode, Nyo_ListViewComponent::GRID);
    run (XMLFunctions::VIEW_MODE_TOGGLE);
    EXPECT_EQ (list.listMode, Nyo_ListViewComponent::TABLE);
    // LIST_VIEW stands for the grid and DETAIL_VIEW for the table. Each call starts from the
    // opposite mode, so a command that did nothing would fail.
    run (XMLFunctions::LIST_VIEW);
    EXPECT_EQ (list.listMode, Nyo_ListViewComponent::GRID);
    run (XMLFunctions::DETAIL_VIEW);
    EXPECT_EQ (list.listMode, Nyo_ListViewComponent::TABLE);

    const auto icons = list.effectsIconsShown;
    run (XMLFunctions::TOGGLE_EFFECTS_USED_ICONS_HIDDEN);
    EXPECT_NE (list.effectsIconsShown, icons);
    run (XMLFunctions::TOGGLE_EFFECTS_USED_ICONS_HIDDEN);
    EXPECT_EQ (list.effectsIconsShown, icons) << "twice leaves the icons as they were";

    // Pairs a command with the address of the list member it flips. The list belongs to the
    // fixture's view and outlives the table, so the pointers stay valid.
    struct Flag
    {
        int command;
        bool* flag;
    };
    const Flag flags[] = {
        { XMLFunctions::TOGGLE_SEARCH_VISIBLE_FIELDS_ONLY, &list.searchVisibleFieldsOnly },
        { XMLFunctions::TOGGLE_SEARCH_IS_CASE_SENSITIVE, &list.searchIsCaseSensitive },
        { XMLFunctions::TOGGLE_USE_WILDCARDS, &list.searchUsesWildcards },
        { XMLFunctions::TOGGLE_EFFECTS_USED_FRIENDLY_NAMES, &list.effectsUseFriendlyNames },
        { XMLFunctions::TOGGLE_EFFECTS_GRID_SNAPSHOT, &list.gridPreviewEnabled },
        { XMLFunctions::SHOW_HIDDEN_FILES_TOGGLE, &list.showHiddenFiles },
    };
    // Each flag is compared with its own value from before the call, so the test does not depend
    // on the defaults. The second run proves a true toggle rather than a plain set, and leaves the
    // flag as it was for the steps below.
    for (const auto& f : flags)
    {
        const auto before = *f.flag;
        run (f.command);
        EXPECT_NE (*f.flag, before) << f.command;
        run (f.command);
        EXPECT_EQ (*f.flag, before) << f.command;
    }

    run (XMLFunctions::SET_SEARCH_FIELDS, "ASSET_NAME,DB_FILE_NAME");
    EXPECT_EQ (list.searchFields, "ASSET_NAME,DB_FILE_NAME");
    // Emptied first, so the comparison below sees only what this one command cleared.
    view.clearedSearches.clear();
    run (XMLFunctions::CLEAR_SEARCH_WIDGET, "OTHER_SEARCH");
    EXPECT_EQ (view.clearedSearches, juce::StringArray ("OTHER_SEARCH"));
    run (XMLFunctions::TREE_PANEL_TOGGLE);
    EXPECT_TRUE (view.treeCollapsed);
    run (XMLFunctions::GO_BACK_HISTORY);
    run (XMLFunctions::GO_FORWARD_HISTORY);
    // The view records each history step as an offset, -1 for back and 1 for forward, so this
    // checks the order of the two calls as well.
    EXPECT_EQ (view.history, juce::Array<int> ({ -1, 1 }));
    run (XMLFunctions::ADD_VIEW_TO_FAVORITES);
    EXPECT_EQ (view.favouritesSaved, 1);

    // This state is asked of the folder, not of the list: it is separate from the showHiddenFiles
    // member toggled in the table above.
    const auto hidden = folder->areHiddenFilesShown();
    run (XMLFunctions::HIDE_SYSTEM_FILES_TOGGLE);
    EXPECT_NE (folder->areHiddenFilesShown(), hidden);

    // Selecting comes first, so that the deselect has three items to clear and its zero means
    // something.
    run (XMLFunctions::SELECT_ALL_ASSETS);
    EXPECT_EQ (folder->getCurrentlySelectedIndexes()->size(), 3);
    run (XMLFunctions::DESELECT_ALL_ASSETS);
    EXPECT_EQ (folder->getCurrentlySelectedIndexes()->size(), 0);
}

//==============================================================================
TEST_F (XMLFunctionMapperTicks, EachToggleShowsTheStateItSets)
{
    auto& list = view.list;
    // Each row sets the state it needs right before the query, so rows can be added or moved
    // without affecting one another. The lambdas hold references to the fixture's list and view.
    struct Case
    {
        const char* define;
        const char* arguments;
        std::function<void()> set;
        bool ticked;
    };
    // Some ticks show the opposite of the stored flag: hidden icons tick when effectsIconsShown is
    // false, the grid snapshot when gridPreviewEnabled is false, and the tree panel when it is not
    // collapsed. For search fields one matching entry is enough, and a part of a name matches:
    // "NAME,XYZ" ticks against "ASSET_NAME" through NAME. An empty argument does not tick.
    const Case cases[] = {
        { "DETAIL_VIEW", "", [&] { list.listMode = Nyo_ListViewComponent::TABLE; }, true },
        { "VIEW_MODE_TOGGLE", "", [&] { list.listMode = Nyo_ListViewComponent::TABLE; }, true },
        { "LIST_VIEW", "", [&] { list.listMode = Nyo_ListViewComponent::TABLE; }, false },
        { "LIST_VIEW", "", [&] { list.listMode = Nyo_ListViewComponent::GRID; }, true },
        { "TREE_PANEL_TOGGLE", "", [&] { view.treeCollapsed = false; }, true },
        { "INFO_PANEL_TOGGLE", "", [&] { view.infoCollapsed = true; }, false },
        { "SET_SEARCH_FIELDS", "NAME,XYZ", [&] { list.searchFields = "ASSET_NAME"; }, true },
        { "SET_SEARCH_FIELDS", "XYZ", [&] { list.searchFields = "ASSET_NAME"; }, false },
        { "SET_SEARCH_FIELDS", "", [&] { list.searchFields = "ASSET_NAME"; }, false },
        { "TOGGLE_EFFECTS_USED_ICONS_HIDDEN", "", [&] { list.effectsIconsShown = false; }, true },
        { "TOGGLE_EFFECTS_GRID_SNAPSHOT", "", [&] { list.gridPreviewEnabled = true; }, false },
        { "TOGGLE_EFFECTS_GRID_SNAPSHOT", "", [&] { list.gridPreviewEnabled = false; }, true },
        { "TOGGLE_USE_WILDCARDS", "", [&] { list.searchUsesWildcards = true; }, true },
        { "COPY_ASSETS", "", [] {}, false },
        { "NOT_A_DEFINE", "", [] {}, false },
    };
    for (const auto& c : cases)
    {
        c.set();
        EXPECT_EQ (ticked (c.define, c.arguments), c.ticked) << c.define << " " << c.arguments;
    }
    EXPECT_FALSE (mapper.isFunctionToggled (nullptr, "DETAIL_VIEW", {})) << "no view, no tick";
}

//==============================================================================
TEST_F (XMLFunctionMapperMenuCommands, ASortChoiceLogsItsOwnLineBeforeTheMenus)
{
    // Collects log lines from here on. Each take hands over what has come in since the one before,
    // which is why the second menu below is checked against a single line.
    LogLines log;
    ASSERT_GT (view.list.getNumColumns (false), 2);
    // The answer has to be in place before the command runs. Menu ids count from 1 and 0 means
    // dismissed, so answer 2 picks the second entry, which is column 1 of the header.
    dialogs.dialogs.answer (2);
    run (XMLFunctions::SHOW_ALL_FIELDS_MENU);
    const auto second = view.list.getColumnIDDefineFromHeader (1, false);
    juce::StringArray lines;
    for (const auto& l : log.take())
        if (l.contains ("executeFunction"))
            lines.add (l);
    // The choice runs as a command of its own, 93 with the column's define, inside the menu
    // command. It therefore finishes and logs first, and 95 logs after it.
    EXPECT_EQ (lines, juce::StringArray (line (93, second, "OK"), line (95, "", "OK")));
    ASSERT_EQ (dialogs.dialogs.lastMenu.size(), (size_t) view.list.getNumColumns (false));
    EXPECT_EQ (dialogs.dialogs.lastMenu[1].text, view.list.getColumnNameFromHeader (1, false));

    dialogs.dialogs.answer (0);
    run (XMLFunctions::SHOW_VISIBLE_FIELDS_MENU);
    lines.clear();
    for (const auto& l : log.take())
        if (l.contains ("executeFunction"))
            lines.add (l);
    EXPECT_EQ (lines, juce::StringArray (line (94, "", "OK"))) << "dismissed: the menu command's line alone";
    EXPECT_EQ (dialogs.dialogs.lastMenu.size(), (size_t) view.list.getNumColumns (true));
}

TEST_F (XMLFunctionMapperMenuCommands, NodeAndViewportMenusFallBackToTheMenuTheSkinNames)
{
    // Each menu has one item with its own letter, so the text of the shown item tells which menu
    // was picked. The last menu has no name.
    view.setDocument ("<MENUS><MENU name=\"fallback\"><ITEM text=\"F\" function=\"REFRESH_VIEW\"/></MENU>"
                      "<MENU name=\"own\"><ITEM text=\"O\" function=\"REFRESH_VIEW\"/></MENU>"
                      "<MENU><ITEM text=\"U\" function=\"REFRESH_VIEW\"/></MENU></MENUS>");
    auto node = juce::parseXML ("<NODE name=\"n\" nodeContextMenu=\"own\"/>");
    // The list keeps a plain pointer to XML that this test owns.
    view.list.viewNodeXml = node.get();
    struct Case
    {
        int command;
        const char* arguments;
        const char* shown;
    };
    // For the node and viewport commands the first argument names an attribute of the node and the
    // second a fallback menu. "nodeContextMenu" leads to "own" and shows O; "assetContextMenu" is
    // not on the node, so the fallback shows F, or the unnamed menu U when no fallback is given.
    // SHOW_MENU takes the menu's name directly. Spaces around the names are ignored.
    const Case cases[] = {
        { XMLFunctions::SHOW_NODE_MENU, "nodeContextMenu, fallback", "O" },
        { XMLFunctions::SHOW_NODE_MENU, "assetContextMenu, fallback", "F" },
        { XMLFunctions::SHOW_NODE_MENU, "assetContextMenu", "U" },
        { XMLFunctions::SHOW_MENU, "fallback", "F" },
        { XMLFunctions::SHOW_VIEWPORT_MENU, "noSuchAttribute ,fallback ", "F" },
    };
    for (const auto& c : cases)
    {
        // Dismissed on each pass, so the item's REFRESH_VIEW does not run and only the menu's
        // content is tested.
        dialogs.dialogs.answer (0);
        run (c.command, c.arguments);
        ASSERT_EQ (dialogs.dialogs.lastMenu.size(), 1u) << c.arguments;
        EXPECT_EQ (dialogs.dialogs.lastMenu.front().text, c.shown) << c.arguments;
    }
    // The node is destroyed when the test body ends, before the fixture's view, so the pointer
    // must be cleared here.
    view.list.viewNodeXml = nullptr;
}

//==============================================================================
TEST_F (XMLFunctionMapperDispatch, GoUpAndOpenMoveThroughTheSources)
{
    TreeHost tree;
    view.tree = &tree;
    auto* top = tree.root->add (new TreeItem ("QOREDIT_ROOT", 0, workspace.place (2)));
    auto* presets = top->add (new TreeItem ("QOREDIT_PRESETS", 0, workspace.place (4)));
    auto* folderItem = presets->add (new TreeItem ("/Dispatched", 1, workspace.place (4).getChildFile ("Dispatched")));
    tree.root->setOpen (true);

    // The second argument deselects the others first, so going up starts from exactly one node.
    folderItem->setSelected (true, true);
    run (XMLFunctions::GO_UP_DIRECTORY);
    EXPECT_TRUE (presets->isSelected());
    ASSERT_FALSE (view.shownPaths.isEmpty());
    EXPECT_EQ (view.shownPaths[view.shownPaths.size() - 1], workspace.place (4).getFullPathName());
    top->setSelected (true, true);
    // Counted after the top node is selected, because selecting may show a path itself. An
    // unchanged count then means that the command showed nothing more.
    const auto shown = view.shownPaths.size();
    run (XMLFunctions::GO_UP_DIRECTORY);
    EXPECT_TRUE (top->isSelected()) << "a top-level node has only the root above it";
    EXPECT_EQ (view.shownPaths.size(), shown);

    // A selected folder opens in this view, in the list's mode.
    auto sub = makeFolder ("Dispatched", {}, { "Sub" });
    folder->refresh (false);
    // The refresh is followed by running the message loop until the new subfolder is listed: three
    // assets plus Sub make 4.
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return folder->getNumItems() == 4; }));
    // The folder's position is looked up by type, so the test does not rely on the sort order.
    int subIndex = -1;
    for (int i = 0; i < folder->getNumItems(); ++i)
        if (folder->getAssetInfo (i, AssetTypes::ANY)->assetType == AssetTypes::FOLDER)
            subIndex = i;
    ASSERT_GE (subIndex, 0);
    auto node = juce::parseXML ("<NODE function=\"QOREDIT_PRESETS\"/>");
    view.list.viewNodeXml = node.get();
    view.list.setListModeAndReloadData (Nyo_ListViewComponent::GRID);
    // This host reports a fixed selection, which separates what is opened from whatever the view's
    // list has selected.
    FixedHost host (folder.get(), { subIndex });
    mapper.executeFunction (XMLFunctions::OPEN_NODE, {}, &host, &view, nullptr);
    EXPECT_EQ (view.shownPaths[view.shownPaths.size() - 1], sub.getChildFile ("Sub").getFullPathName());
    // The grid mode set above is stored on the node under the name LISTVIEW, in line with the
    // LIST_VIEW command meaning the grid.
    EXPECT_EQ (node->getStringAttribute ("defaultViewportMode"), "LISTVIEW");
    view.list.viewNodeXml = nullptr;

    // Nothing selected: the tree's node is shown again.
    FixedHost none (folder.get(), {});
    // With an empty selection the command falls back to the tree. The top node is still selected
    // from the steps above, so its place, 2, is shown.
    mapper.executeFunction (XMLFunctions::OPEN_NODE, {}, &none, &view, nullptr);
    EXPECT_EQ (view.shownPaths[view.shownPaths.size() - 1], workspace.place (2).getFullPathName());
}
