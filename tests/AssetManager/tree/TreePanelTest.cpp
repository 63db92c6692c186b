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
