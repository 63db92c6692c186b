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
// Extends the view fixture with a skin that has toolbars. The skin is read when a view is made, so
// a test that wants other items calls useToolbar() before makeView(), and then reaches the
// finished buttons through button().
struct ViewToolbarInView : AssetViewFixtures::ViewFixture
{
    void SetUp() override
    {
        AssetViewFixtures::ViewFixture::SetUp();
        using namespace ToolbarFixtures;
        // Adds the toolbar reference by text replacement ahead of the info panel. The depth of 24
        // is the height that the layout checks below expect.
        const auto view = AssetViewFixtures::viewText().replace (
            "<INFOPANEL", "<TOOLBARS toolbar=\"group\" defaultDepth=\"24\"/><INFOPANEL");
        // The names form a chain: the view asks for "group", the group holds "modes", and "modes"
        // lists the items. Their order sets the indexes for button(): LIST is 0 and TABLE is 1.
        const auto toolbars = "<TOOLBARS><TOOLBAR name=\"group\"><TOOLBAR toolbar=\"modes\"/></TOOLBAR>"
                              + toolbar ("modes", item ("LIST") + item ("TABLE") + item ("SEARCH", "100,300"))
                              + "</TOOLBARS>";
        const auto widgets = "<WIDGETS>" + widget ("LIST", "TOGGLE_BUTTON", "LIST_VIEW", "upImage=\"t-up.png\"")
                             + widget ("TABLE", "TOGGLE_BUTTON", "DETAIL_VIEW", "upImage=\"t-up.png\"")
                             + widget ("SEARCH", "TEXT_EDITOR_SINGLE_LINE", "") + "</WIDGETS>";
        // Replaces the document that the base set-up has just put in place, so it has to come
        // after that call.
        skin.skins->qmXML = juce::parseXML ("<QMSKIN name=\"test\">" + AssetViewFixtures::documentText (view)
                                            + widgets + toolbars + "</QMSKIN>");
        // Held in a member so that the picture lasts as long as the test. Assigning starts the
        // list afresh; a test that needs more pictures appends to it.
        pictures = { AssetListFixtures::addPicture ("t-up.png", 0xff102030, 16, 16) };
    }

    /** The skin's toolbar group holds one toolbar of these items, over these widget definitions. */
    void useToolbar (const juce::String& items, const juce::String& widgets)
    {
        using namespace ToolbarFixtures;
        // Makes the same insertion as SetUp(), because this builds a whole new document and
        // nothing of the earlier one is kept.
        const auto view = AssetViewFixtures::viewText().replace (
            "<INFOPANEL", "<TOOLBARS toolbar=\"group\" defaultDepth=\"24\"/><INFOPANEL");
        skin.skins->qmXML =
            juce::parseXML ("<QMSKIN name=\"test\">" + AssetViewFixtures::documentText (view) + "<WIDGETS>" + widgets
                            + "</WIDGETS><TOOLBARS><TOOLBAR name=\"group\"><TOOLBAR toolbar=\"t\"/></TOOLBAR>"
                            + toolbar ("t", items) + "</TOOLBARS></QMSKIN>");
    }

    // Looks in the first toolbar of the group. The result is null when the view has no toolbar
    // manager or no toolbar, or when the item is not a button of this class. After a skin change
    // it has to be asked for again, as the toolbars are built anew.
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
    // The list starts below the toolbar row and one margin, and not at the top of the pane.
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

    // triggerClick() only posts the click, so nothing has changed yet when it returns.
    list->triggerClick();
    // Waits for the button and not for the list: once the button shows the mode, the list must
    // already be in it, and the other button must be off.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return list->getToggleState(); }));
    EXPECT_EQ (view.getListView().listMode, Nyo_ListViewComponent::GRID);
    EXPECT_FALSE (table->getToggleState());

    // Goes back the other way, which shows that a button that was switched off by its neighbour
    // can come on again.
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
    // The field was given no list by the test; it has to find the one of the view it sits in.
    EXPECT_EQ (field->findSearchTarget(), &view.getListView());

    field->setSearchTerms ("abc");
    // The terms reach the list with a delay, so the list is polled.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return view.getListView().searchTerms == "abc"; }));
    view.clearSearchWidget ("SEARCH");
    // Clearing empties the field at once, while the list follows later through the message loop.
    // That is why one is checked directly and the other is waited for.
    EXPECT_TRUE (field->getSearchField().isEmpty());
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return view.getListView().searchTerms.isEmpty(); }));
}

TEST_F (ViewToolbarInView, ASkinChangeGivesTheNewToolbarsTheirRowsAndTheirButtonsTheirStates)
{
    makeFolder ("Songs", { "A", "B" });
    auto& view = makeView();
    view.setSources (folderPath ("Songs"), &view, nullptr);
    button (view, 0)->triggerClick();
    // The list has to be in grid mode before the skin changes, or the last check would not show
    // that the mode was carried over.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return view.getListView().listMode == Nyo_ListViewComponent::GRID; }));

    // The pane keeps its size through a skin change: nothing but the pane itself lays the new toolbars out.
    auto& pane = view.getViewport();
    // Called directly and with no resize, so a layout that relies on resized() being triggered
    // from outside would leave the new row without bounds.
    pane.changeSkinCallback();
    auto* manager = pane.getToolbarManager();
    ASSERT_NE (manager, nullptr);
    ASSERT_EQ (manager->getNumToolbars(), 1);
    EXPECT_EQ (manager->getBounds(), juce::Rectangle<int> (0, 0, pane.getWidth(), 24));
    EXPECT_EQ (view.getListView().getY(), 24 + Nyo_ViewportComponent::margin);
    // Fetched again, since the button clicked above belonged to the toolbars from before the
    // change.
    auto* list = button (view, 0);
    ASSERT_NE (list, nullptr);
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return list->getToggleState(); })) << "the list mode shows on";
}

TEST_F (ViewToolbarInView, ClearingASearchClearsEveryFieldOfThatName)
{
    using namespace ToolbarFixtures;
    // Two items share one widget name and a third has another, so the test can tell clearing every
    // match from clearing the first one or all fields.
    useToolbar (item ("SEARCH", "100,300") + item ("SEARCH", "100,300") + item ("OTHER", "100,300"),
                widget ("SEARCH", "TEXT_EDITOR_SINGLE_LINE", "") + widget ("OTHER", "TEXT_EDITOR_SINGLE_LINE", ""));
    auto& view = makeView();
    view.setSize (900, 400);
    const auto fields = Nyo_SearchWidgetComponent::findAllByName (view, "SEARCH");
    auto* other = Nyo_SearchWidgetComponent::findByName (view, "OTHER");
    ASSERT_EQ (fields.size(), 2);
    ASSERT_NE (other, nullptr);
    // The false keeps the text from sending a change message, so no search starts and the texts
    // are plain starting values.
    for (auto* field : fields)
        field->getSearchField().setText ("abc", false);
    other->getSearchField().setText ("keep", false);

    view.clearSearchWidget ("SEARCH");
    for (auto* field : fields)
        EXPECT_TRUE (field->getSearchField().isEmpty());
    EXPECT_EQ (other->getSearchField().getText(), "keep") << "a field of another name keeps its text";
}

TEST_F (ViewToolbarInView, BackAndForwardShowTheirDisabledPicturesAtTheEndsOfTheHistory)
{
    using namespace ToolbarFixtures;
    // Both buttons use the same two pictures, which differ in colour, so a single pixel tells
    // which one is shown.
    const auto images = juce::String ("upImage=\"t-up.png\" disabledImage=\"t-off.png\"");
    useToolbar (item ("BACK") + item ("FORWARD"),
                widget ("BACK", "IMAGE_BUTTON", "GO_BACK_HISTORY", images)
                    + widget ("FORWARD", "IMAGE_BUTTON", "GO_FORWARD_HISTORY", images));
    // Added before the view is made, so that the buttons find it when they load their images.
    // Appending keeps the picture from SetUp() alive.
    pictures.push_back (AssetListFixtures::addPicture ("t-off.png", 0xff405060, 16, 16));
    makeFolder ("A", { "a" });
    makeFolder ("B", { "b" });
    auto& view = makeView();
    view.setSize (900, 400);

    auto* back = button (view, 0);
    auto* forward = button (view, 1);
    ASSERT_TRUE (back != nullptr && forward != nullptr);
    // Waits until both buttons have the wanted state at the same moment, and returns false if that
    // does not happen within the time limit. The states follow a source change through the message
    // loop, so a single look could come too early.
    const auto shows = [&] (bool backOn, bool forwardOn) {
        return MessageLoop::runUntil ([&] { return back->isEnabled() == backOn && forward->isEnabled() == forwardOn; });
    };
    view.setSources (folderPath ("A"), &view, nullptr);
    // Makes A the only entry. From here the history runs: A alone, then A and B standing at B,
    // back to A, and forward to B again.
    view.restartHistory();
    EXPECT_TRUE (shows (false, false)) << "one source: nothing to go back or forward to";
    EXPECT_EQ (back->getImageForState (false, false).getPixelAt (2, 2), juce::Colour (0xff405060));

    view.setSources (folderPath ("B"), &view, nullptr);
    EXPECT_TRUE (shows (true, false));
    // Going back must move within the history and not add to it: were A entered as a new source,
    // the forward button would stay off in the next check.
    back->triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return view.getSourcePath() == folderPath ("A"); }));
    EXPECT_TRUE (shows (false, true)) << "at the first entry";
    // The enabled button has to return to its normal picture, whose colour is the one set in
    // SetUp().
    EXPECT_EQ (forward->getImageForState (false, false).getPixelAt (2, 2), juce::Colour (0xff102030));
    forward->triggerClick();
    // The click is handled later, so the path is awaited before the button states are judged.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return view.getSourcePath() == folderPath ("B"); }));
    EXPECT_TRUE (shows (true, false)) << "at the last entry";
}
