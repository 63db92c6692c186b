// The toolbars inside a real asset-manager view: the pane builds the view's toolbar group above the list, the
// list-mode buttons switch the list and show which mode is on, the search field searches the view's list and the
// view clears it by name.

#include "AssetManager/views/AssetViewFixtures.h"
#include "AssetManager/views/Nyo_SearchWidgetComponent.h"
#include "AssetManager/views/Nyo_ViewportToolbarButton.h"
#include "AssetManager/views/Nyo_ViewportToolbarManager.h"
#include "AssetManager/views/ToolbarFixtures.h"

namespace
{
struct ViewToolbarInView : AssetViewFixtures::ViewFixture
{
    void SetUp() override
    {
        AssetViewFixtures::ViewFixture::SetUp();
        using namespace ToolbarFixtures;
        const auto view = AssetViewFixtures::viewText().replace (
            "<INFOPANEL", "<TOOLBARS toolbar=\"group\" defaultDepth=\"24\"/><INFOPANEL");
        const auto toolbars = "<TOOLBARS><TOOLBAR name=\"group\"><TOOLBAR toolbar=\"modes\"/></TOOLBAR>"
                              + toolbar ("modes", item ("LIST") + item ("TABLE") + item ("SEARCH", "100,300"))
                              + "</TOOLBARS>";
        const auto widgets = "<WIDGETS>" + widget ("LIST", "TOGGLE_BUTTON", "LIST_VIEW", "upImage=\"t-up.png\"")
                             + widget ("TABLE", "TOGGLE_BUTTON", "DETAIL_VIEW", "upImage=\"t-up.png\"")
                             + widget ("SEARCH", "TEXT_EDITOR_SINGLE_LINE", "") + "</WIDGETS>";
        skin.skins->qmXML = juce::parseXML ("<QMSKIN name=\"test\">" + AssetViewFixtures::documentText (view)
                                            + widgets + toolbars + "</QMSKIN>");
        pictures = { AssetListFixtures::addPicture ("t-up.png", 0xff102030, 16, 16) };
    }

    Nyo_ViewportToolbarButton* button (AssetManagerComponent& view, int index)
    {
        auto* manager = view.getViewport().getToolbarManager();
        auto* toolbar = manager != nullptr ? manager->getToolbar (0) : nullptr;
        return toolbar != nullptr ? dynamic_cast<Nyo_ViewportToolbarButton*> (toolbar->getItemComponent (index))
                                  : nullptr;
    }

    std::vector<juce::Image> pictures;
};
} // namespace

TEST_F (ViewToolbarInView, ThePaneHoldsTheGroupAboveTheList)
{
    auto& view = makeView();
    auto& pane = view.getViewport();
    auto* manager = pane.getToolbarManager();
    ASSERT_NE (manager, nullptr);
    ASSERT_EQ (manager->getNumToolbars(), 1);
    EXPECT_EQ (manager->getHeight(), 24);
    EXPECT_EQ (view.getListView().getY(), 24 + Nyo_ViewportComponent::margin);
}

TEST_F (ViewToolbarInView, ListModeButtonsSwitchTheListAndShowTheModeOn)
{
    makeFolder ("Songs", { "A", "B" });
    auto& view = makeView();
    view.setSources (folderPath ("Songs"), &view, nullptr);
    auto* list = button (view, 0);
    auto* table = button (view, 1);
    ASSERT_TRUE (list != nullptr && table != nullptr);

    list->triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return list->getToggleState(); }));
    EXPECT_EQ (view.getListView().listMode, Nyo_ListViewComponent::GRID);
    EXPECT_FALSE (table->getToggleState());

    table->triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return table->getToggleState(); }));
    EXPECT_EQ (view.getListView().listMode, Nyo_ListViewComponent::TABLE);
    EXPECT_FALSE (list->getToggleState());
}

TEST_F (ViewToolbarInView, TheSearchFieldSearchesTheViewsListAndTheViewClearsIt)
{
    auto& view = makeView();
    auto* field = Nyo_SearchWidgetComponent::findByName (view, "SEARCH");
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->findSearchTarget(), &view.getListView());

    field->setSearchTerms ("abc");
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return view.getListView().searchTerms == "abc"; }));
    view.clearSearchWidget ("SEARCH");
    EXPECT_TRUE (field->getSearchField().isEmpty());
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return view.getListView().searchTerms.isEmpty(); }));
}

TEST_F (ViewToolbarInView, ASkinChangeGivesTheNewToolbarsTheirRowsAndTheirButtonsTheirStates)
{
    makeFolder ("Songs", { "A", "B" });
    auto& view = makeView();
    view.setSources (folderPath ("Songs"), &view, nullptr);
    button (view, 0)->triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return view.getListView().listMode == Nyo_ListViewComponent::GRID; }));

    // The pane keeps its size through a skin change: nothing but the pane itself lays the new toolbars out.
    auto& pane = view.getViewport();
    pane.changeSkinCallback();
    auto* manager = pane.getToolbarManager();
    ASSERT_NE (manager, nullptr);
    ASSERT_EQ (manager->getNumToolbars(), 1);
    EXPECT_EQ (manager->getBounds(), juce::Rectangle<int> (0, 0, pane.getWidth(), 24));
    EXPECT_EQ (view.getListView().getY(), 24 + Nyo_ViewportComponent::margin);
    auto* list = button (view, 0);
    ASSERT_NE (list, nullptr);
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return list->getToggleState(); })) << "the list mode shows on";
}
