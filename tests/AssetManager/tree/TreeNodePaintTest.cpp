// How tree nodes paint: the selection, skin icons and the overlay of another unit model's files; row sizes.

#include "AssetManager/tree/TreeFixtures.h"
#include "core/SettingsKeys.h"

using namespace TreeFixtures;

namespace
{
struct TreeNodePaint : TreeFixture
{
    juce::Image paint (Nyo_TreePanelComponent& panel)
    {
        auto* tree = panel.getSourceTree();
        tree->itemsChanged();
        tree->handleAsyncUpdate();
        auto* content = tree->getContentComponent();
        return content->createComponentSnapshot (content->getLocalBounds(), false);
    }
};
} // namespace

TEST_F (TreeNodePaint, RowsShowTheSkinIconTheSelectionAndTheOtherModelsOverlay)
{
    makeFolder ({}, { "One" });
    gQOR_FX_MODEL_NUM = 3; // the file is a first-generation preset
    TestOwner owner;
    owner.panel.setColor (juce::Colour (Look::panel));
    owner.panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());
    auto* presets = find (owner.panel.getSourceTree()->getRootItem(), "Presets");
    presets->setOpen (true);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return presets->getNumSubItems() == 1; }));
    auto* one = presets->getSubItem (0);
    auto* banks = find (owner.panel.getSourceTree()->getRootItem(), "Banks");
    banks->setSelected (true, true);

    const auto image = paint (owner.panel);
    const auto rowOf = [] (SourceTreeViewItem* item) { return item->getItemPosition (false); };
    // The skin icon of the Banks node at the icon offset, the selection's colour beside it.
    const auto banksRow = rowOf (banks);
    EXPECT_EQ (image.getPixelAt (banksRow.getX() + 2, banksRow.getY() + 2), juce::Colour (Look::icon));
    const auto selected = Nyo_TreePanelComponent::brighterOrDarker (juce::Colour (Look::panel), 0.5);
    EXPECT_EQ (image.getPixelAt (banksRow.getX() + 15, banksRow.getY() + 1).getARGB(), selected.getARGB());
    EXPECT_EQ (banks->getLaidOutHeight(), Look::rowHeight);

    // A first-generation preset under the second-generation model: the overlay over its preset icon.
    const auto oneRow = rowOf (one);
    EXPECT_EQ (image.getPixelAt (oneRow.getX() + 2, oneRow.getY() + 2), juce::Colour (Look::overlay));
    EXPECT_EQ (image.getPixelAt (oneRow.getX() + 7, oneRow.getY() + 7), juce::Colour (Look::presetIcon));

    gQOR_FX_MODEL_NUM = 1;
    const auto same = paint (owner.panel);
    EXPECT_EQ (same.getPixelAt (oneRow.getX() + 2, oneRow.getY() + 2), juce::Colour (Look::presetIcon));

    EXPECT_EQ (owner.panel.getSourceTree()->getRootItem()->getItemWidth(), 0);
}

TEST_F (TreeNodePaint, ARowHeightOfZeroGivesTwentyPixelRows)
{
    skin.skins->qmXML =
        juce::parseXML ("<QMSKIN>" + AssetListFixtures::rootViewports() + treeViews ("PRESET", {}, 0) + "</QMSKIN>");
    TestOwner owner;
    owner.panel.setSource (workspace.place (4).getFullPathName(), TestOwner::treeXml());
    auto* top = owner.panel.getSourceTree()->getRootItem()->getSubItem (0);
    EXPECT_EQ (top->getItemHeight(), 20);
}
