// The tree panel: building the tree from a TREEVIEW, the walk towards a view's path, clicks that show sources.

#include "AssetManager/tree/TreeFixtures.h"

using namespace TreeFixtures;

namespace
{
struct TreePanel : TreeFixture
{
};
} // namespace

TEST_F (TreePanel, ShowsThePlacesAndSelectsTheViewsNode)
{
    TestOwner owner;
    owner.panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());

    auto* tree = owner.panel.getSourceTree();
    ASSERT_NE (tree, nullptr);
    EXPECT_EQ (subNames (tree->getRootItem()), juce::StringArray ({ "Qor-Edit", "Utilities", "COMPUTER" }));
    EXPECT_FALSE (tree->isRootItemVisible());
    ASSERT_TRUE (MessageLoop::runUntil (
        [&]
        { return tree->getSelectedItem (0) != nullptr && tree->getSelectedItem (0)->getUniqueName() == "Presets"; }));
    EXPECT_EQ (owner.view->getStringAttribute ("defaultTreeNode"), "QOREDIT_PRESETS");
    // The rebuilt tree asks the view to lay the panel out again at its last width.
    EXPECT_EQ (owner.widths, juce::Array<int> ({ 1, -1 }));
}

TEST_F (TreePanel, TheSameTreeKeepsItsNodesAnotherOrASkinChangeRebuilds)
{
    TestOwner owner;
    owner.panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());
    auto* tree = owner.panel.getSourceTree();
    owner.panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());
    EXPECT_EQ (owner.panel.getSourceTree(), tree);

    owner.panel.changeSkinCallback();
    owner.panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());
    EXPECT_NE (owner.panel.getSourceTree(), nullptr);
    EXPECT_EQ (owner.widths.size(), 4); // two rebuilds
}

// Sibling folders whose names begin alike: the walk compares whole path components.
TEST_F (TreePanel, TheWalkOpensTheFolderOfThePathNotOneWhoseNameBeginsTheSame)
{
    makeFolder ("Bank", { "A" });
    auto target = makeFolder ("Banks2", { "B" }, { "Deep" });
    TestOwner owner;
    owner.view->setAttribute ("defaultViewPath", target.getChildFile ("Deep").getFullPathName() + "/");
    owner.panel.setSource (target.getChildFile ("Deep").getFullPathName(), TestOwner::treeXml());

    auto* tree = owner.panel.getSourceTree();
    ASSERT_TRUE (MessageLoop::runUntil (
        [&]
        {
            auto* selected = tree->getSelectedItem (0);
            return selected != nullptr && selected->getUniqueName() == "Deep";
        }));
    auto* root = tree->getRootItem();
    EXPECT_FALSE (find (root, "Bank")->isOpen());
    EXPECT_TRUE (find (root, "Banks2")->isOpen());
    EXPECT_FALSE (owner.panel.isSeekingNow());
    EXPECT_EQ (owner.view->getStringAttribute ("defaultViewPath"), target.getChildFile ("Deep").getFullPathName());
}

TEST_F (TreePanel, PathsLieWithinWholeComponents)
{
    struct Case
    {
        const char *path, *base;
        bool within;
    };
    for (const auto& c : { Case { "/w/Banks2/x.syx", "/w/Bank", false }, Case { "/w/Bank/x.syx", "/w/Bank", true },
                           Case { "/w/Bank/", "/w/Bank", true }, Case { "/w/Bank", "/w/Bank/", true },
                           Case { "/w/x", "/", true }, Case { "/w", "", false }, Case { "/w", "/w/Bank", false } })
        EXPECT_EQ (Nyo_TreePanelComponent::pathLiesWithin (c.path, c.base), c.within) << c.path << " in " << c.base;
}

TEST_F (TreePanel, ClicksShowTheSourceAndRightClicksAskTheViewForTheMenu)
{
    TestOwner owner;
    owner.panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());
    auto* tree = owner.panel.getSourceTree();
    auto* banks = find (tree->getRootItem(), "Banks");
    ASSERT_NE (banks, nullptr);
    banks->setSelected (true, true);
    const auto file = *banks->getFile();

    owner.panel.fileClicked (file, mouseEventOn (owner, {}, juce::ModifierKeys::leftButtonModifier, {}, 2));
    EXPECT_TRUE (owner.shownPaths.isEmpty()); // the second click of a double click

    owner.panel.fileClicked (file, mouseEventOn (owner, {}, juce::ModifierKeys::leftButtonModifier));
    ASSERT_EQ (owner.shownPaths.size(), 1);
    EXPECT_EQ (owner.shownPaths[0], file.getFullPathName());
    EXPECT_EQ (owner.callers[0], &owner.panel);
    EXPECT_EQ (owner.nodes[0], banks->getItemXML());
    EXPECT_EQ (owner.view->getStringAttribute ("defaultTreeNode"), "QOREDIT_BANKS");

    // A right click: the node's menu through the view, the tree as the host; the node is selected again after it.
    tree->setLastSelectedRow (banks->getRowNumberInTree());
    owner.nextMenuAnswer = 12;
    owner.panel.fileClicked (file, mouseEventOn (owner, {}, juce::ModifierKeys::rightButtonModifier));
    ASSERT_EQ (owner.menuNodes.size(), 1);
    EXPECT_EQ (owner.menuNodes[0], banks->getItemXML());
    EXPECT_EQ (owner.menuHosts[0], static_cast<iDBHost*> (tree));
    EXPECT_EQ (owner.shownPaths.size(), 1);
    EXPECT_EQ (tree->getSelectedItem (0), banks);
    EXPECT_EQ (owner.panel.getSoughtPath(), file.getFullPathName());
}
