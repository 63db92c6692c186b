// A node of the source tree dragged onto an asset list: a folder list takes it, a bank list does not, and a node
// dropped onto its own row is refused.

#include "AssetManager/tree/TreeFixtures.h"
#include "support/MouseEvents.h"

using namespace TreeFixtures;
using AssetListFixtures::TestView;

namespace
{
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
        ASSERT_NE (tree, nullptr);
        auto* presets = find (tree->getRootItem(), "Presets");
        ASSERT_NE (presets, nullptr);
        presets->setOpen (true);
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
        mark = list.dropPosition;
        list.dragDropped ("", tree, x, y, event);
    }

    TestOwner owner;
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

    dropOn (banksView.list, 100, AssetListFixtures::Look::headerHeight + 5 * AssetListFixtures::Look::cellHeight);
    EXPECT_EQ (mark, 2) << "below the rows: into the shown folder";
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return workspace.place (3).getChildFile ("One.syx").existsAsFile(); }));
    EXPECT_FALSE (workspace.place (4).getChildFile ("One.syx").exists()) << "the same device: moved";

    TestView bankView;
    auto bank = openBank ("Tree.syx", AssetDBFixtures::bankNames ("Tree"));
    bankView.list.setListModeAndLoadData (bank.get(), nullptr, Nyo_ListViewComponent::TABLE);
    EXPECT_FALSE (bankView.list.isInterestedInDrag ("", tree));
}

TEST_F (AssetListTreeDrop, ANodeDroppedOnItsOwnRowIsRefused)
{
    TestView presetsView;
    auto presetsDb = openFolder (workspace.place (4));
    presetsView.list.setListModeAndLoadData (presetsDb.get(), nullptr, Nyo_ListViewComponent::TABLE);
    int ownRow = -1;
    for (int r = 0; r < presetsView.list.getNumListRows(); ++r)
        if ((*presetsView.list.getRow (r))[ColumnIDs::DB_FILE_NAME] == "One.syx")
            ownRow = r;
    ASSERT_GE (ownRow, 0);

    dropOn (presetsView.list, 100,
            AssetListFixtures::Look::headerHeight + ownRow * AssetListFixtures::Look::cellHeight + 10);
    EXPECT_EQ (mark, 1);
    EXPECT_TRUE (workspace.place (4).getChildFile ("One.syx").existsAsFile());
}
