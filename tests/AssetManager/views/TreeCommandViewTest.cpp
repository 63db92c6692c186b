// The command layer on a real view's source tree: node conditions on real nodes (a folder, a unit bank, a drive), the
// shipped tree-node menu on a unit bank, going up a level, opening the tree's node, showing its folder in the file
// manager with nothing selected in the list, and a new view that starts from a node of its own description.

#include "AssetManager/tree/SourceTreeView.h"
#include "AssetManager/tree/TreeFixtures.h"
#include "AssetManager/views/AssetManagerWindow.h"
#include "AssetManager/views/XMLFunctionMapper.h"
#include "AssetManager/views/XMLFunctions.h"
#include "AssetViewFixtures.h"
#include "support/RecordingLinkLauncher.h"

namespace
{
/** A node attribute set that names the shipped tree-node menu. */
juce::String nodeText (const juce::String& name, const juce::String& function, const juce::String& filter,
                       const juce::String& children = {})
{
    // The children are ready-made NODE text and are put in as they stand, as are the attribute
    // values, so nothing here may need XML escaping. Without children the element closes itself.
    return "<NODE name=\"" + name + "\" type=\"xmlNode\" function=\"" + function + "\" fileFilter=\"" + filter
           + "\" viewport=\"DEFAULT\" nodeContextMenu=\"treeNodeMenu\" assetContextMenu=\"assetContextMenu\""
           + (children.isEmpty() ? juce::String ("/>") : ">" + children + "</NODE>");
}

/** The tree "T": the workspace with its presets (folders shown), the unit with its three banks, the computer's
    drives. */
juce::String treeText()
{
    // The tests look nodes up by these names from the root down, so the names must stay unique in
    // the whole tree. The FOLDER filter on Presets is what lets a workspace folder such as "Rock"
    // appear as a node below it.
    return "<TREEVIEWS><TREEVIEW name=\"T\" type=\"xmlNode\">"
           + nodeText ("Qor-Edit", "QOREDIT_ROOT", "",
                       nodeText ("Presets", "QOREDIT_PRESETS", "FOLDER") + nodeText ("Banks", "QOREDIT_BANKS", ""))
           + nodeText ("Qor-Fx", "QORFX_ROOT", "",
                       nodeText ("Bank A", "QORFX_BANKA", "") + nodeText ("Bank B", "QORFX_BANKB", "")
                           + nodeText ("Bank C", "QORFX_BANKC", ""))
           + nodeText ("COMPUTER", "COMPUTER_ROOT", "", nodeText ("Drives", "COMPUTER_ROOT_DRIVES", ""))
           + "</TREEVIEW></TREEVIEWS>";
}

/** The shipped document's MENUS and CONDITIONS, as text. */
juce::String shippedMenusAndConditions()
{
    // A file that cannot be read or parsed gives an empty text, which the treeNodeMenu check in
    // SetUp() turns into a failure.
    auto shipped = juce::parseXML (juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins/QM.sqory"));
    if (shipped == nullptr)
        return {};
    juce::String text;
    // The text is put inside another document, where an XML declaration in the middle would not
    // parse; hence no header.
    for (auto* name : { "MENUS", "CONDITIONS" })
        if (auto* e = shipped->getChildByName (name))
            text << e->toString (juce::XmlElement::TextFormat().withoutHeader());
    return text;
}

// Gives the view fixture a document made of three parts: test viewports and view, the test tree,
// and the menus and conditions as shipped. The tests therefore exercise the shipped menu rules on
// a small, known tree.
struct TreeCommandView : AssetViewFixtures::ViewFixture
{
    XMLFunctionMapper& mapper = *XMLFunctionMapper::getInstance();

    void SetUp() override
    {
        AssetViewFixtures::ViewFixture::SetUp();
        const auto menus = shippedMenusAndConditions();
        ASSERT_TRUE (menus.contains ("treeNodeMenu"));
        // The document goes in before a test body makes its view, so the view's tree is built from
        // treeText().
        skin.skins->qmXML =
            juce::parseXML ("<QMSKIN name=\"test\">" + AssetListFixtures::rootViewports() + "<VIEWS>"
                            + AssetViewFixtures::viewText() + "</VIEWS>" + treeText() + menus + "</QMSKIN>");
        ASSERT_NE (skin.skins->qmXML, nullptr);
    }

    void TearDown() override
    {
        // The window is a singleton; deleting it before the base fixture is torn down keeps its
        // views from reaching the next test.
        AssetManagerWindow::deleteInstance();
        AssetViewFixtures::ViewFixture::TearDown();
    }

    /** The view on the presets, its tree built and scanned. */
    AssetManagerComponent& scannedView()
    {
        auto& view = makeView();
        // EXPECT and not ASSERT, since googletest's fatal assertions return from the function and
        // so need one that returns void.
        EXPECT_TRUE (TreeFixtures::TreeFixture::waitForScans (view.getTreePanel()));
        return view;
    }

    static SourceTreeView& treeOf (AssetManagerComponent& view)
    {
        auto* tree = view.getTreePanel().getSourceTree();
        EXPECT_NE (tree, nullptr);
        return *tree;
    }

    /** The node of that name, its parent opened first when named. */
    static SourceTreeViewItem* node (AssetManagerComponent& view, const juce::String& name,
                                     const juce::String& openFirst = {})
    {
        // Opening the parent can start a scan, so the search waits for the scans before it goes
        // through the tree. A parent that is not found is passed over here and shows up in the
        // failure text, which lists the nodes that exist. The result may be null, and callers
        // check it.
        auto& tree = treeOf (view);
        if (openFirst.isNotEmpty())
            if (auto* parent = TreeFixtures::TreeFixture::find (tree.getRootItem(), openFirst))
                parent->setOpen (true);
        EXPECT_TRUE (TreeFixtures::TreeFixture::waitForScans (view.getTreePanel()));
        auto* found = TreeFixtures::TreeFixture::find (tree.getRootItem(), name);
        EXPECT_NE (found, nullptr) << name << ": " << dump (tree.getRootItem(), 0);
        return found;
    }

    // One line for each node, indented by a space per level; a node whose children have not been
    // built yet shows none.
    static juce::String dump (SourceTreeViewItem* item, int depth)
    {
        juce::String text = juce::String::repeatedString (" ", depth) + item->getUniqueName() + "\n";
        for (int i = 0; i < item->getNumSubItems(); ++i)
            text << dump (item->getSubItem (i), depth + 1);
        return text;
    }

    /** The sub-node of parent that stands for file, parent opened and scanned first. */
    static SourceTreeViewItem* nodeOfFile (AssetManagerComponent& view, SourceTreeViewItem* parent,
                                           const juce::File& file)
    {
        // A null parent is passed on as null, so the result of node() can be handed in directly.
        if (parent == nullptr)
            return nullptr;
        parent->setOpen (true);
        EXPECT_TRUE (TreeFixtures::TreeFixture::waitForScans (view.getTreePanel()));
        // Sub-nodes that stand for no file give a null from getFile() and are skipped.
        for (int i = 0; parent != nullptr && i < parent->getNumSubItems(); ++i)
            if (auto* f = parent->getSubItem (i)->getFile(); f != nullptr && *f == file)
                return parent->getSubItem (i);
        return nullptr;
    }

    /** A click on a node's row, as the mouse gives it. */
    static void click (AssetManagerComponent& view, SourceTreeViewItem* item, bool right = false)
    {
        auto& tree = treeOf (view);
        // The tree lays its rows out in an asynchronous update. Running it now makes the row
        // position below correct even if a node has just been opened or closed; otherwise the
        // click could land on another row.
        tree.itemsChanged();
        tree.handleAsyncUpdate();
        auto& content = *tree.getContentComponent();
        // The false asks for the position within the tree's content, not relative to the visible
        // part, which matches the component that gets the events.
        const auto row = item->getItemPosition (false);
        const auto mods = right ? juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier) : juce::ModifierKeys();
        const juce::Point<float> at ((float) row.getX() + 4.0f, (float) (row.getY() + item->getItemHeight() / 2));
        // The events go straight to the content component and carry their own modifiers; the
        // global juce::ModifierKeys::currentModifiers stays as it was. The test of the dismissed
        // menu sets it itself for that reason.
        content.mouseDown (mouseEventOn (content, at, mods));
        content.mouseUp (mouseEventOn (content, at, mods));
    }

    // Evaluates one condition against the node selected in the tree, so the caller selects the
    // node first.
    bool nodeTerm (AssetManagerComponent& view, const juce::String& op, const juce::String& operand)
    {
        auto term = juce::parseXML ("<CONDITION operation=\"NODE_CONTEXT_FILTER\" operator=\"" + op + "\" operand=\""
                                    + operand + "\"/>");
        return mapper.evaluateXMLExpression (term.get(), &treeOf (view), &view); // the host the panel passes
    }
};
} // namespace

TEST_F (TreeCommandView, NodeConditionsReadTheViewsRealTreeNodes)
{
    // Made before the view, so that the first scan of the presets already finds it.
    const auto rock = makeFolder ("Rock", { "r1" });
    auto& view = scannedView();
    EXPECT_EQ (view.getSourceTree(), view.getTreePanel().getSourceTree());

    auto* folder = nodeOfFile (view, node (view, "Presets"), rock);
    ASSERT_NE (folder, nullptr);
    auto* bankB = node (view, "Bank B", "Qor-Fx");
    auto* unit = node (view, "Qor-Fx");
    auto* drives = node (view, "Drives", "COMPUTER");
    ASSERT_TRUE (bankB != nullptr && unit != nullptr && drives != nullptr);
    drives->setOpen (true);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return drives->getNumSubItems() > 0; }))
        << "the computer lists its drives"; // listed on the tree's thread
    auto* drive = drives->getSubItem (0);

    const juce::String unitBanks ("QORFX_BANKA, QORFX_BANKB, QORFX_BANKC");
    const juce::String notAFolder ("QORFX_ROOT, QORFX_BANKA, QORFX_BANKB, QORFX_BANKC, QORFX_CABS, COMPUTER_ROOT, "
                                   "COMPUTER_ROOT_DRIVES");
    struct Case
    {
        SourceTreeViewItem* selected;
        const char* what;
        const char* op;
        juce::String operand;
        bool holds;
    };
    // The operators compare places in the tree: lower means deeper. Rock lies inside Presets, so
    // LE and LT hold and EQ does not; the unit is above its bank C, so GE holds, while GT against
    // itself fails. With a list, EQ holds if one name matches and NE if none does: Bank B is in
    // unitBanks, so EQ is true there and NE against notAFolder is false. NODE and FOLDER ask for
    // the kind of node: Bank B and a drive are a NODE, Rock is not.
    const Case cases[] = {
        { folder, "folder", "LE", "QOREDIT_PRESETS", true },
        { folder, "folder", "LT", "QOREDIT_PRESETS", true },
        { folder, "folder", "EQ", "QOREDIT_PRESETS", false },
        { folder, "folder", "EQ", "NODE", false },
        { folder, "folder", "NE", notAFolder, true },
        { folder, "folder", "EQ", unitBanks, false },
        { bankB, "unit bank", "EQ", unitBanks, true },
        { bankB, "unit bank", "LE", "QORFX_ROOT", true },
        { bankB, "unit bank", "EQ", "NODE", true },
        { bankB, "unit bank", "NE", notAFolder, false },
        { bankB, "unit bank", "EQ", "QORFX_ROOT", false },
        { unit, "unit", "EQ", "QORFX_ROOT", true },
        { unit, "unit", "GE", "QORFX_BANKC", true },
        { unit, "unit", "GT", "QORFX_ROOT", false },
        { drive, "drive", "EQ", "NODE", true },
        { drive, "drive", "EQ", "FOLDER", true },
        { drive, "drive", "LE", "COMPUTER_ROOT_DRIVES", true },
        { drive, "drive", "EQ", "BANK", false },
    };
    for (const auto& c : cases)
    {
        // The second true deselects the other nodes, so the condition sees this one alone.
        c.selected->setSelected (true, true);
        EXPECT_EQ (nodeTerm (view, c.op, c.operand), c.holds) << c.what << " " << c.op << " " << c.operand;
    }
}

TEST_F (TreeCommandView, ARightClickOnAUnitBankOffersItsUnitEntriesAndOnAFolderItsFolderEntries)
{
    auto& view = scannedView();
    // Reads the menu shown last, so it has to be called after the click whose menu is meant.
    const auto menuTexts = [this]
    {
        juce::StringArray texts;
        for (const auto& item : dialogs.dialogs.lastMenu)
            texts.add (item.text);
        return texts;
    };

    auto* bankB = node (view, "Bank B", "Qor-Fx");
    ASSERT_NE (bankB, nullptr);
    // The answer is set before the click because the menu opens while the click is handled; 0
    // closes it without choosing an entry.
    dialogs.dialogs.answer (0);
    click (view, bankB, true);
    auto texts = menuTexts();
    for (auto* entry : { "Download This Bank", "Upload This Bank", "Back Up Bank", "Save Bank As", "Cancel Transfers" })
        EXPECT_TRUE (texts.contains (entry)) << entry << " in " << texts.joinIntoString ("|");
    // These belong to folders or to the unit's node; the menu's conditions must leave them out for
    // a single bank.
    for (auto* entry : { "New", "Paste", "Show in File Manager", "Download Selected Banks" })
        EXPECT_FALSE (texts.contains (entry)) << entry << " in " << texts.joinIntoString ("|");

    // The unit's node offers the selected banks, enabled once bank rows are selected in the list it shows.
    auto* unit = node (view, "Qor-Fx");
    // The left click makes the list show the unit, so the database is fetched after it and holds
    // the bank rows.
    click (view, unit);
    auto* unitDb = view.getListView().getDataBase();
    ASSERT_NE (unitDb, nullptr);
    // Tells three states apart: 1 for an enabled entry, 0 for a disabled one and -1 for one the
    // menu does not have. A plain bool would mix up the last two.
    const auto enabledOf = [&] (const char* text)
    {
        for (const auto& item : dialogs.dialogs.lastMenu)
            if (item.text == text)
                return item.enabled ? 1 : 0;
        return -1;
    };
    unitDb->selectAll (false);
    dialogs.dialogs.answer (0);
    click (view, unit, true);
    EXPECT_EQ (enabledOf ("Download Selected Banks"), 0);
    // Selects the rows of Bank B and deselects the rest, which is enough to enable both entries
    // for selected banks.
    for (int i = 0; i < unitDb->getNumItems(); ++i)
        unitDb->setSelected (i, unitDb->getNodeFunction (i, AssetTypes::ANY) == "QORFX_BANKB");
    dialogs.dialogs.answer (0);
    click (view, unit, true);
    EXPECT_EQ (enabledOf ("Download Selected Banks"), 1);
    EXPECT_EQ (enabledOf ("Upload Selected Banks"), 1);
    EXPECT_EQ (enabledOf ("Download This Bank"), -1);

    // A workspace folder's node offers the folder's entries and none of the unit's.
    auto* presets = node (view, "Presets");
    ASSERT_NE (presets, nullptr);
    dialogs.dialogs.answer (0);
    click (view, presets, true);
    texts = menuTexts();
    for (auto* entry : { "New", "Paste", "Show in File Manager" })
        EXPECT_TRUE (texts.contains (entry)) << entry << " in " << texts.joinIntoString ("|");
    for (auto* entry : { "Download This Bank", "Cancel Transfers" })
        EXPECT_FALSE (texts.contains (entry)) << entry << " in " << texts.joinIntoString ("|");
}

TEST_F (TreeCommandView, ADismissedRightClickLeavesTheTreeOnTheNodeTheListShows)
{
    // A right click selects its node for the menu only: once the menu is gone, the tree selects again the node whose
    // source the list still shows. That holds when nodes above it closed since it was clicked (its row moved), and
    // whether the system reports the right button as held while the press is handled (as the display does) or the
    // press's own event alone says so.
    struct Case
    {
        const char* name;
        bool buttonHeld;
        bool rowsMoved;
    };
    const Case cases[] = {
        { "as the display reports it", true, false },
        { "rows above it closed", true, true },
        { "the event alone", false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& view = scannedView();
        auto& tree = treeOf (view);
        auto* bankA = node (view, "Bank A", "Qor-Fx");
        ASSERT_NE (bankA, nullptr);
        // The left click makes Bank A the source of the list; it is the node the tree has to come
        // back to.
        click (view, bankA);
        ASSERT_EQ (tree.getSelectedItem (0), bankA);
        auto* shown = view.getListView().getDataBase();
        ASSERT_NE (shown, nullptr);
        // Kept to show at the end that the right click changed neither the list's source nor the
        // node the view would start from.
        const auto shownPath = shown->dbPath;
        const auto defaultNode = view.getViewXml()->getStringAttribute ("defaultTreeNode");

        // Closing Qor-Edit takes its children's rows away, so the banks below move up. A selection
        // restored by the row number remembered from the click would now hit the wrong node.
        if (c.rowsMoved)
        {
            auto* qorEdit = node (view, "Qor-Edit");
            ASSERT_TRUE (qorEdit != nullptr && qorEdit->isOpen() && qorEdit->getNumSubItems() > 0);
            qorEdit->setOpen (false);
        }
        auto* bankC = node (view, "Bank C");
        ASSERT_NE (bankC, nullptr);

        const auto saved = juce::ModifierKeys::currentModifiers;
        // A real press also sets the global modifiers, which the synthetic click leaves alone;
        // setting them here covers code that reads the button from there instead of from the
        // event.
        if (c.buttonHeld)
            juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
        // Emptied so that the check after the click proves this click opened a menu, and not the
        // previous case.
        dialogs.dialogs.lastMenu.clear();
        dialogs.dialogs.answer (0); // the menu is dismissed
        click (view, bankC, true);
        // Put back before the assertions, because a failed ASSERT returns at once and would leave
        // the button held for later tests.
        juce::ModifierKeys::currentModifiers = saved;
        ASSERT_FALSE (dialogs.dialogs.lastMenu.empty()) << "the node's menu was shown";

        EXPECT_EQ (tree.getSelectedItem (0), bankA)
            << "selected: "
            << (tree.getSelectedItem (0) != nullptr ? tree.getSelectedItem (0)->getUniqueName()
                                                    : juce::String ("nothing"));
        EXPECT_EQ (tree.getNumSelectedItems(), 1);
        ASSERT_NE (view.getListView().getDataBase(), nullptr);
        EXPECT_EQ (view.getListView().getDataBase()->dbPath, shownPath);
        EXPECT_EQ (view.getViewXml()->getStringAttribute ("defaultTreeNode"), defaultNode);
    }
}

TEST_F (TreeCommandView, GoUpMovesTheViewToTheParentNodeAndStopsBelowTheRoot)
{
    const auto rock = makeFolder ("Rock", { "r1" });
    auto& view = scannedView();
    auto* presets = node (view, "Presets");
    auto* folder = nodeOfFile (view, presets, rock);
    ASSERT_NE (folder, nullptr);
    click (view, folder);
    ASSERT_EQ (juce::File (view.getSourcePath()), rock);

    // The list is the host, as when a toolbar button runs the command. From Rock the step goes to
    // its parent node, Presets, whose folder is workspace.place (4).
    mapper.executeFunction (XMLFunctions::GO_UP_DIRECTORY, {}, &view.getListView(), &view, nullptr);
    EXPECT_EQ (juce::File (view.getSourcePath()), workspace.place (4));
    EXPECT_EQ (treeOf (view).getSelectedItem (0), node (view, "Presets"));

    // A top-level node has only the hidden root above it.
    auto* top = node (view, "Qor-Edit");
    click (view, top);
    const auto shown = view.getSourcePath();
    // The command must change nothing here: moving to the hidden root would leave the view without
    // a source.
    mapper.executeFunction (XMLFunctions::GO_UP_DIRECTORY, {}, &view.getListView(), &view, nullptr);
    EXPECT_EQ (view.getSourcePath(), shown);
    EXPECT_EQ (treeOf (view).getSelectedItem (0), top);
}

TEST_F (TreeCommandView, OpenFromTheTreesMenuShowsTheTreesNodeInThisView)
{
    auto& view = scannedView();
    auto* bankB = node (view, "Bank B", "Qor-Fx");
    ASSERT_NE (bankB, nullptr);
    // Selected without a click, so the list does not show the bank yet and the change of source
    // below is the command's doing.
    bankB->setSelected (true, true);
    // With no row index to go by, the command has to take the node from the tree's selection.
    ASSERT_EQ (treeOf (view).getLastSelectedIndex(), -1) << "a unit bank is no row of its own database";

    mapper.executeFunction (XMLFunctions::OPEN_NODE, {}, &treeOf (view), &view, nullptr);
    EXPECT_EQ (juce::File (view.getSourcePath()),
               juce::File (QMXMLParserHelper::getInstance()->getPathFromXMLDefine ("QORFX_BANKB")));
    ASSERT_NE (view.getCurrentTreeNodeXML(), nullptr);
    EXPECT_EQ (view.getCurrentTreeNodeXML()->getStringAttribute ("function"), "QORFX_BANKB");
    EXPECT_TRUE (bankB->isOpen());
}

TEST_F (TreeCommandView, ShowInTheFileManagerWithOnlyATreeNodeSelectedRevealsThatNodesFolder)
{
    RecordingLinkLauncher launcher;
    auto& view = scannedView();
    auto* presets = node (view, "Presets");
    ASSERT_NE (presets, nullptr);
    presets->setSelected (true, true);
    ASSERT_TRUE (view.getListView().getCurrentlySelectedIndexes()->isEmpty());

    // From the tree's own menu and from a toolbar (the list as the host).
    for (iDBHost* host : { static_cast<iDBHost*> (&treeOf (view)), static_cast<iDBHost*> (&view.getListView()) })
    {
        // Emptied for each host, so that the size check counts the folders of this call alone.
        launcher.folders.clear();
        mapper.executeFunction (XMLFunctions::SHOW_ASSET_IN_OS, {}, host, &view, nullptr);
        ASSERT_EQ (launcher.folders.size(), 1u);
        EXPECT_EQ (juce::File (launcher.folders[0]), workspace.place (4));
    }
}

TEST_F (TreeCommandView, ANewViewStartsFromANodeOfItsOwnDescription)
{
    const auto rock = makeFolder ("Rock", { "r1" });
    auto* window = AssetManagerWindow::getInstance();
    ASSERT_NE (window, nullptr);
    auto* first = window->createViewForPath (presetsPath(), nullptr);
    ASSERT_NE (first, nullptr);
    ASSERT_TRUE (TreeFixtures::TreeFixture::waitForScans (first->getTreePanel()));
    auto& list = first->getListView();
    // The one row is Rock, the single folder made above; selecting row 0 before it has arrived
    // would select nothing.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return list.getNumListRows() == 1; }));
    auto* db = list.getDataBase();
    db->setSelected (0, true);
    // Stands in for the click on the row that the test does not send, so that the row counts as
    // clicked as well as selected.
    list.lastClickRow = 0;

    mapper.executeFunction (XMLFunctions::NEW_VIEW_HERE, {}, &list, first, nullptr);
    ASSERT_EQ (window->getViews().size(), 2);
    auto* made = window->getViews().getLast();
    EXPECT_EQ (juce::File (made->getSourcePath()), rock);
    auto* node = made->getCurrentTreeNodeXML();
    ASSERT_NE (node, nullptr);
    // findParentElementOf() looks for this very element, not for an equal one, so a node of the
    // first view's document fails even though its attributes are the same.
    EXPECT_NE (made->getViewDocument()->findParentElementOf (node), nullptr)
        << "the node lies in the new view's own description, not in the first view's";
    // Rock has no node of its own in the description, so the new view starts from Presets, the
    // described node above it, while its source path is Rock.
    EXPECT_EQ (node->getStringAttribute ("function"), "QOREDIT_PRESETS");
}
