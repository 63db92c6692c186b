// A node of the source tree dragged onto an asset list: a folder list takes it, a bank list does not, and a node
// dropped onto its own row is refused.

#include "AssetManager/tree/TreeFixtures.h"
#include "support/FakeKeys.h"
#include "support/FakePointer.h"
#include "support/MouseEvents.h"
#include "windows/MDICursorManager.h"

using namespace TreeFixtures;
using AssetListFixtures::TestView;

namespace
{
// Feeds drag callbacks straight into an asset list, with the source tree as the drag source, and
// then checks which files exist on disk. The set-up selects One.syx in the tree first, because the
// callbacks receive the tree and not a node, so the selection decides what is dropped. The drop
// helper records the list's drop mark for the test to read afterwards. The last test goes the
// other way: it carries a list row over the tree with the pointer and checks which drag pointer
// each node brings up.
struct AssetListTreeDrop : TreeFixture
{
    void SetUp() override
    {
        TreeFixture::SetUp();
        makeFolder ({}, { "One", "Two" });
        workspace.place (3).createDirectory();
        gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_VIEWS = 0;
        owner.panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());
        tree = owner.panel.getSourceTree();
        // A fatal failure in here also keeps the test body from running, so the tests use the tree
        // without checking it again.
        ASSERT_NE (tree, nullptr);
        auto* presets = find (tree->getRootItem(), "Presets");
        ASSERT_NE (presets, nullptr);
        presets->setOpen (true);
        // The child nodes are counted and indexed below, so the scans have to finish first.
        ASSERT_TRUE (waitForScans (owner.panel));
        ASSERT_EQ (presets->getNumSubItems(), 2);
        presets->getSubItem (0)->setSelected (true, true);
        ASSERT_EQ (tree->getSelectedFile (0), workspace.place (4).getChildFile ("One.syx"));
    }

    /** Drags the tree's selected node onto a point of the list and drops it there. */
    void dropOn (Nyo_ListViewComponent& list, int x, int y)
    {
        const auto event = mouseEventOn (list, { (float) x, (float) y });
        list.dragEntered ("", tree, x, y);
        list.dragMoved ("", tree, x, y, event);
        // Copied between the last move and the drop, so the tests see the mark shown while
        // hovering, whatever the drop does to it.
        mark = list.dropPosition;
        list.dragDropped ("", tree, x, y, event);
    }

    TestOwner owner;
    // Belongs to the panel inside owner; null until the set-up has given the panel its source.
    SourceTreeView* tree = nullptr;
    int mark = 0;
};
} // namespace

TEST_F (AssetListTreeDrop, AFolderListTakesTheNodesFileAndABankListRefusesTheTree)
{
    TestView banksView;
    auto banksDb = openFolder (workspace.place (3));
    banksView.list.setListModeAndLoadData (banksDb.get(), nullptr, Nyo_ListViewComponent::TABLE);
    ASSERT_TRUE (banksView.list.isInterestedInDrag ("", tree));

    // The target folder was created empty, so five row heights under the header is past any row.
    dropOn (banksView.list, 100, AssetListFixtures::Look::headerHeight + 5 * AssetListFixtures::Look::cellHeight);
    EXPECT_EQ (mark, 2) << "below the rows: into the shown folder";
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return workspace.place (3).getChildFile ("One.syx").existsAsFile(); }));
    EXPECT_FALSE (workspace.place (4).getChildFile ("One.syx").exists()) << "the same device: moved";

    TestView bankView;
    auto bank = openBank ("Tree.syx", AssetDBFixtures::bankNames ("Tree"));
    bankView.list.setListModeAndLoadData (bank.get(), nullptr, Nyo_ListViewComponent::TABLE);
    // Refusing interest is enough: JUCE sends no enter, move or drop callbacks to a target that is
    // not interested.
    EXPECT_FALSE (bankView.list.isInterestedInDrag ("", tree));
}

TEST_F (AssetListTreeDrop, ANodeDroppedOnItsOwnRowIsRefused)
{
    TestView presetsView;
    auto presetsDb = openFolder (workspace.place (4));
    presetsView.list.setListModeAndLoadData (presetsDb.get(), nullptr, Nyo_ListViewComponent::TABLE);
    // The row is looked up by file name, so the test does not depend on the sort order; -1 means
    // not found.
    int ownRow = -1;
    for (int r = 0; r < presetsView.list.getNumListRows(); ++r)
        if ((*presetsView.list.getRow (r))[ColumnIDs::DB_FILE_NAME] == "One.syx")
            ownRow = r;
    ASSERT_GE (ownRow, 0);

    // Ten pixels into the row: for row 1 that is the header height plus one cell height plus 10.
    dropOn (presetsView.list, 100,
            AssetListFixtures::Look::headerHeight + ownRow * AssetListFixtures::Look::cellHeight + 10);
    EXPECT_EQ (mark, 1);
    EXPECT_TRUE (workspace.place (4).getChildFile ("One.syx").existsAsFile());
}

namespace
{
/** Which drag pointer the framework shows now: the one of the component that holds the mouse. */
int shownPointer()
{
    auto* cursors = MDICursorManager::getInstanceWithoutCreating();
    auto* holder = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    if (cursors == nullptr || holder == nullptr)
        return -1;
    const auto shown = holder->getLookAndFeel().getMouseCursorFor (*holder);
    // The first match wins, so two types sharing one cursor would both be reported as the earlier
    // one in this list.
    for (const auto type :
         { cursorTypes::NOOP, cursorTypes::MOVE, cursorTypes::COPY, cursorTypes::SWAP, cursorTypes::NORM })
        if (auto* cursor = cursors->getCursor (type); cursor != nullptr && *cursor == shown)
            return (int) type;
    return 0;
}

// The real pointer on the display: this runs alone.
using AssetListTreeDropOnTheDisplay = AssetListTreeDrop;
} // namespace

// The alias keeps the fixture but gives this test its own suite name, so a filter can pick it out.
TEST_F (AssetListTreeDropOnTheDisplay, ARowOverANodeThatRefusesShowsTheNoDropPointer)
{
    gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_TREES = 0;
    auto* cursors = MDICursorManager::getInstance();
    ASSERT_NE (cursors, nullptr);
    // Were the two equal, the lookup would report a normal pointer as NOOP and the refusal cases
    // below would prove nothing.
    ASSERT_FALSE (*cursors->getCursor (cursorTypes::NOOP) == *cursors->getCursor (cursorTypes::NORM))
        << "a skin without the no-drop picture still has a no-drop pointer of its own";
    juce::Component window;
    TestView presetsView;
    window.addAndMakeVisible (owner);
    window.addAndMakeVisible (presetsView);
    owner.setBounds (0, 0, 240, 400);
    presetsView.setBounds (250, 0, 500, 400);
    window.setBounds (40, 40, 760, 400);
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_TRUE (FakeKeys::focus (window));
    // Releases the button on every way out, including a failed ASSERT, and before the views
    // declared above are destroyed.
    struct LetGo
    {
        ~LetGo() { FakePointer::button (false); }
    } letGo;
    auto presetsDb = openFolder (workspace.place (4));
    presetsView.list.setListModeAndLoadData (presetsDb.get(), nullptr, Nyo_ListViewComponent::TABLE);
    ASSERT_GE (presetsView.list.getNumListRows(), 2);
    auto& table = presetsView.list.table;
    const auto start = table.localPointToGlobal (table.getRowPosition (0, true).getCentre().withX (100));
    // Looked up afresh on each call, so a node that has shifted is still hit. A missing node gives
    // an empty rectangle, hence the point (40, 0) of the tree.
    const auto nodeAt = [this] (const juce::String& name)
    {
        auto* node = find (tree->getRootItem(), name);
        const auto row = node != nullptr ? node->getItemPosition (true) : juce::Rectangle<int>();
        return tree->localPointToGlobal (row.getCentre().withX (row.getX() + 40));
    };
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return find (tree->getRootItem(), "Banks") != nullptr; }));
    ASSERT_TRUE (FakePointer::moveTo (start));
    ASSERT_TRUE (FakePointer::button (true));
    auto at = start;
    const auto carryTo = [&] (juce::Point<int> to)
    {
        // Multiplies before dividing, so whole-number steps stay even and step 10 lands exactly on
        // the target: for an offset of (-200, 50), step 3 is (-60, 15).
        for (int step = 1; step <= 10; ++step)
            FakePointer::moveTo (at + (to - at) * step / 10);
        at = to;
    };
    struct Case
    {
        const char* node;
        int pointer;
    };
    // Banks comes a second time to show that the pointer recovers after a refusal.
    for (const auto& c : { Case { "Banks", cursorTypes::MOVE }, Case { "Presets", cursorTypes::NOOP },
                           Case { "Qor-Edit", cursorTypes::NOOP }, Case { "Banks", cursorTypes::MOVE } })
    {
        carryTo (nodeAt (c.node));
        ASSERT_TRUE (presetsView.list.isDragAndDropActive());
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return shownPointer() == c.pointer; }, 5000))
            << "over " << c.node << " the pointer shown is " << shownPointer();
    }
    // Back to the starting row before letting go, so the drop does not land on Banks.
    carryTo (start);
    ASSERT_TRUE (FakePointer::button (false));
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! presetsView.list.isDragAndDropActive(); }));
}
