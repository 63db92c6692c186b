/*
 * Checks how toolbars described in skin XML become live components, from size codes and item ids
 * up to wrapped rows and painted buttons. A test usually puts a document in place with
 * ToolbarSkin, builds a toolbar, a manager or a button on it, gives it bounds and then reads back
 * items, rectangles or pixels. The skin has to come first, because the components look up their
 * definitions in it. Clicks and change messages travel through the message loop, so those tests
 * pump it before they look at the commands the view recorded or at a button's toggle state.
 */
#include "AssetManager/views/ViewToolbar.h"
#include "AssetManager/views/CustomToolbarSpacerComp.h"
#include "AssetManager/views/Nyo_SearchWidgetComponent.h"
#include "AssetManager/views/Nyo_ViewportToolbarButton.h"
#include "AssetManager/views/Nyo_ViewportToolbarManager.h"
#include "AssetManager/views/ToolbarFixtures.h"
#include "support/MouseEvents.h"
#include "windows/Nyo_LookAndFeel.h"

using namespace ToolbarFixtures;

namespace
{
// The initialiser is declared before the scripted dialogs, so JUCE is up when they are made and is
// shut down after they are gone.
struct ToolbarTest : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    ScriptedDialogsScope dialogs;

    /** A toolbar of one definition inside a test view, laid out at a size. */
    struct Shown
    {
        // Adds the toolbar to the view before filling it, so the items are built with the view
        // already above them. The bounds come last, because a layout needs the items. With the
        // defaults the bar is 400 pixels wide and 24 high.
        explicit Shown (const juce::String& name, int width = 400, int thickness = 24)
          : toolbar (false, name)
        {
            view.addAndMakeVisible (toolbar);
            toolbar.populateComponent();
            toolbar.setBounds (0, 0, width, thickness);
        }
        // Members are destroyed in reverse order, so the toolbar goes before the view that is its
        // parent.
        TestAssetView view;
        ViewToolbar toolbar;
    };

    // Asks the factory itself, without building a toolbar, so a test sees how XML entries map to
    // ids before any item is made from them.
    static juce::Array<int> defaultIds (const juce::String& name)
    {
        ViewToolbarItemFactory factory;
        factory.toolbarName = name;
        juce::Array<int> ids;
        factory.getDefaultItemSet (ids);
        return ids;
    }

    // At a scale of 1.0f the snapshot has one pixel for each pixel of the component, so x and y
    // are the component's own coordinates.
    static juce::Colour pixelAt (juce::Component& c, int x, int y)
    {
        return c.createComponentSnapshot (c.getLocalBounds(), false, 1.0f).getPixelAt (x, y);
    }
};

struct ViewToolbarTest : ToolbarTest
{
};
struct ToolbarManagerTest : ToolbarTest
{
};
struct ToolbarButtonTest : ToolbarTest
{
};

// Works out the id the factory should hand out: the widget's position in widgetNames plus one, so
// the third name gets 3. Widget ids are positive, which leaves the negative ones to separators and
// spacers, and 0 means that the name has no definition.
int widgetId (const juce::String& name)
{
    return ViewToolbarItemFactory::findWidgetDefinition (SkinManager::getInstance()->getQMXML(), name) == nullptr ? 0
                                                                                                                  : [&]
    {
        ViewToolbarItemFactory f;
        f.populateWidgets();
        return f.widgetNames.indexOf (name) + 1;
    }();
}
} // namespace

TEST (ViewToolbarCodes, SizeAndAlignmentTextsBecomeTheirCodes)
{
    // A pair of numbers is packed into one int, the first in the low 16 bits and the second above
    // them: "100,20" gives 100 + 20 * 65536 = 1310820. The negative codes are the two scaling
    // modes. Text that holds no number ends as 0, the same code as AUTO.
    const std::pair<const char*, int> sizes[] = {
        { "AUTO", 0 },
        { "SCALE_TO_WIDGET", -2 },
        { "SCALE_TO_BAR", -1 },
        { "100,20", 1310820 },
        { "100,300", 100 | (300 << 16) },
        { "120", 120 },
        { "", 0 },
        { " 12 ", 12 },
        { "junk", 0 },
    };
    for (const auto& [text, code] : sizes)
        EXPECT_EQ (ViewToolbarItemFactory::parseWidgetSize (text), code) << text;

    EXPECT_EQ (ViewToolbarItemFactory::parseWidgetAlign ("TOP_LEFT"), -1);
    for (auto* text : { "CENTER", "", "LEFT" })
        EXPECT_EQ (ViewToolbarItemFactory::parseWidgetAlign (text), 0) << text;
}

TEST_F (ViewToolbarTest, DefaultSetMapsEveryEntryToItsId)
{
    ToolbarSkin skin (toolbar ("t", item ("BACK")
                                        + "<SEPARATOR/><SPACER widgetSize=\"12\"/><SPACER widgetSize=\"AUTO\"/>"
                                          "<SPACER widgetSize=\"SCALE_TO_BAR\"/><SPACER/><FLEXIBLE_SPACER/>"
                                        + item ("SEARCH", "100,300") + "<UNKNOWN_TAG/>" + item ("NOT_DEFINED")));
    // Read against the entries in order: the separator is -1, the spacer of 12 pixels -4, the
    // three spacers with AUTO, SCALE_TO_BAR or no size -2, and the flexible one -3. The unknown
    // tag and the undefined widget add nothing, so ten entries yield eight ids.
    const juce::Array<int> expected { widgetId ("BACK"), -1, -4, -2, -2, -2, -3, widgetId ("SEARCH") };
    EXPECT_EQ (defaultIds ("t"), expected);
    EXPECT_TRUE (defaultIds ("no such toolbar").isEmpty());
}

TEST_F (ViewToolbarTest, PaletteEndsWithTheFourSpacersEvenWithoutWidgets)
{
    ToolbarSkin skin;
    ViewToolbarItemFactory factory;
    juce::Array<int> ids;
    factory.getAllToolbarItemIds (ids);
    ASSERT_GE (ids.size(), 4);
    // Each widget name gives one id and the four negative ids follow. With -4 at the very end, the
    // entry four places from the end has to be -1.
    EXPECT_EQ (ids.size(), factory.widgetNames.size() + 4);
    EXPECT_EQ (ids.getLast(), -4);
    EXPECT_EQ (ids[ids.size() - 4], -1);

    skin.setDocument ("<TOOLBARS/>");
    // Emptied so that the second list holds just what this call adds. The factory is the same
    // object as before, so the result also shows that names read from the earlier document are
    // dropped.
    ids.clear();
    factory.getAllToolbarItemIds (ids);
    EXPECT_EQ (ids, (juce::Array<int> { -1, -2, -3, -4 }));
}

TEST_F (ViewToolbarTest, ANarrowToolbarHidesWhatDoesNotFitBeforeItsOverflowButton)
{
    ToolbarSkin skin (toolbar ("t", "<FLEXIBLE_SPACER widgetSize=\"AUTO\"/>" + item ("BACK")
                                        + item ("SEARCH", "160,300") + item ("BACK") + "<SPACER widgetSize=\"4\"/>"));
    // At 24 pixels of thickness the two buttons, the search field's minimum and the fixed spacer
    // need 24 + 160 + 24 + 4 = 212 pixels. A width of 600 holds them all, while 120 and 60 force
    // items out.
    for (const int width : { 600, 120, 60 })
    {
        SCOPED_TRACE (width);
        Shown shown ("t", width);
        shown.toolbar.resized(); // laid out again, as every rebuild and toggle refresh does
        juce::Component* overflow = nullptr;
        // The overflow button is a child the framework adds and is not a toolbar item, which is
        // how it can be told from the entries.
        for (auto* child : shown.toolbar.getChildren())
            if (dynamic_cast<juce::ToolbarItemComponent*> (child) == nullptr && child->isVisible())
                overflow = child;
        // Index 2 is the search field, after the flexible spacer and the first BACK.
        auto* search = dynamic_cast<Nyo_SearchWidgetComponent*> (shown.toolbar.getItemComponent (2));
        ASSERT_NE (search, nullptr);
        EXPECT_EQ (overflow != nullptr, width < 200) << "the \"»\" button shows only when items are left out";
        EXPECT_EQ (search->isVisible(), overflow == nullptr) << "the search field fits only the wide toolbar";
        // Runs just when the overflow button is up. An item left visible under that button would
        // be partly covered, so no visible item may touch its bounds.
        for (int i = 0; overflow != nullptr && i < shown.toolbar.getNumItems(); ++i)
        {
            if (auto* shownItem = shown.toolbar.getItemComponent (i); shownItem->isVisible())
            {
                EXPECT_FALSE (shownItem->getBounds().intersects (overflow->getBounds())) << "item " << i;
            }
        }
    }
}

TEST_F (ViewToolbarTest, ItemTakesItsOwnEntrysSizeAfterAnEntryThatMakesNoItem)
{
    // The unknown widget, the unrecognised type and the unknown tag make no item: the search field still takes the
    // size of its own entry and the fixed spacer its own 12 pixels.
    ToolbarSkin skin (toolbar ("t", item ("NOT_DEFINED", "7") + item ("ODD", "9") + "<UNKNOWN_TAG widgetSize=\"5\"/>"
                                        + item ("SEARCH", "100,300") + "<SPACER widgetSize=\"12\"/>"));
    Shown shown ("t");
    // Five entries make two items. If sizes were matched by item index instead of by entry, the
    // search field would get 7 and the spacer 9.
    ASSERT_EQ (shown.toolbar.getNumItems(), 2);

    // Started at 1, a value none of the checks expects, so an output the call leaves unwritten
    // shows up as a wrong number.
    int preferred = 1, minimum = 1, maximum = 1;
    auto* search = dynamic_cast<Nyo_SearchWidgetComponent*> (shown.toolbar.getItemComponent (0));
    ASSERT_NE (search, nullptr);
    ASSERT_TRUE (search->getToolbarItemSizes (24, false, preferred, minimum, maximum));
    EXPECT_EQ (minimum, 100);
    EXPECT_EQ (maximum, 300);
    EXPECT_EQ (search->getSearchField().getTooltip(), "Search the list") << "the definition's tooltip";

    auto* spacer = dynamic_cast<CustomToolbarSpacerComp*> (shown.toolbar.getItemComponent (1));
    ASSERT_NE (spacer, nullptr);
    EXPECT_EQ (spacer->getFixedSize(), 12.0f);
}

TEST_F (ViewToolbarTest, FixedSpacerKeepsItsPixelsOnAnyThicknessAndZeroStretches)
{
    for (auto thickness : { 10, 24, 60 })
    {
        // The thickness changes from 10 to 60 while the spacer stays at 12, unlike the framework's
        // own spacer, whose length is a share of the thickness.
        CustomToolbarSpacerComp fixed (juce::ToolbarItemFactory::spacerId, 12.0f, false);
        int preferred = 1, minimum = 1, maximum = 1;
        fixed.getToolbarItemSizes (thickness, false, preferred, minimum, maximum);
        EXPECT_EQ (std::tuple (preferred, minimum, maximum), std::tuple (12, 12, 12)) << thickness;
    }

    // A size of 0 turns the same class into a stretching spacer: it asks for 4 pixels and may grow
    // up to 32768.
    CustomToolbarSpacerComp stretching (juce::ToolbarItemFactory::spacerId, 0.0f, false);
    int preferred = 1, minimum = 1, maximum = 1;
    stretching.getToolbarItemSizes (24, false, preferred, minimum, maximum);
    EXPECT_EQ (std::tuple (preferred, minimum, maximum), std::tuple (4, 4, 32768));

    // On a bar 50 pixels thick the first widget covers 0 to 40 and the spacer 40 to 52, so the
    // second widget starts at 52.
    ToolbarSkin skin (toolbar ("t", item ("WIDE", "40") + "<SPACER widgetSize=\"12\"/>" + item ("WIDE", "40")));
    Shown shown ("t", 400, 50);
    EXPECT_EQ (shown.toolbar.getItemComponent (1)->getWidth(), 12);
    EXPECT_EQ (shown.toolbar.getItemComponent (2)->getX(), 52);
}

TEST_F (ViewToolbarTest, SumsItsItemsSizes)
{
    ToolbarSkin skin (toolbar ("t", item ("BACK") + item ("WIDE", "40") + item ("SEARCH", "100,300")));
    Shown shown ("t");
    // The search field reports a preferred size of 333 although its maximum is 300. The totals add
    // up what the items report without clamping it, so they come to 397 preferred, 164 minimum and
    // 364 maximum.
    EXPECT_EQ (shown.toolbar.getTotalPreferedSize(), 24 + 40 + 333);
    EXPECT_EQ (shown.toolbar.getTotalMinSize(), 24 + 40 + 100);
    EXPECT_EQ (shown.toolbar.getTotalMaxSize(), 24 + 40 + 300);

    // A name that no definition carries gives a toolbar without items, and its total is then 0.
    Shown empty ("no such toolbar");
    EXPECT_EQ (empty.toolbar.getNumItems(), 0);
    EXPECT_EQ (empty.toolbar.getTotalPreferedSize(), 0);
}

TEST_F (ViewToolbarTest, ClickRunsTheWidgetsCommandAndOnlyTheRefreshSetsTheToggle)
{
    ToolbarSkin skin (toolbar ("t", item ("LIST") + item ("LABEL", "40")));
    Shown shown ("t");
    auto* list = dynamic_cast<Nyo_ViewportToolbarButton*> (shown.toolbar.getItemComponent (0));
    auto* label = dynamic_cast<Nyo_ViewportToolbarButton*> (shown.toolbar.getItemComponent (1));
    ASSERT_TRUE (list != nullptr && label != nullptr);

    int changes = 0;
    // Counts the toolbar's change messages, which tell the test that a click has been dealt with.
    struct Counter : juce::ChangeListener
    {
        explicit Counter (int& c)
          : count (c)
        {
        }
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
        int& count;
    } counter (changes);
    shown.toolbar.addChangeListener (&counter);

    // triggerClick posts the click, so the loop has to run before its effect can be seen. Waiting
    // for the change message before clicking the second button keeps the recorded commands in a
    // known order.
    list->triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return changes > 0; }));
    label->triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return shown.view.commands.size() == 2; }));
    // A command is recorded as its name, a colon and its argument, so the list button's entry,
    // which has no argument, ends in the colon.
    EXPECT_EQ (shown.view.commands, (juce::StringArray { "LIST_VIEW:", "SHOW_MENU:fileMenu" }));
    EXPECT_FALSE (list->getToggleState()) << "a click does not toggle by itself";

    // The view decides what counts as toggled. The button follows when updateToggleStates asks the
    // view again, and the label, whose command is not marked here, stays off.
    shown.view.toggled["LIST_VIEW"] = true;
    shown.toolbar.updateToggleStates();
    EXPECT_TRUE (list->getToggleState());
    EXPECT_FALSE (label->getToggleState());
    // The counter was declared after the toolbar and is destroyed before it, so it has to leave
    // the listener list while it still exists.
    shown.toolbar.removeChangeListener (&counter);
}

TEST_F (ViewToolbarTest, WithoutAViewRunsNothingAndShowsNothingToggled)
{
    ToolbarSkin skin (toolbar ("t", item ("LIST")));
    // Filled and laid out like the others but added to no parent, so there is no view to take a
    // command or to ask for a state.
    ViewToolbar toolbar (false, "t");
    toolbar.populateComponent();
    toolbar.setBounds (0, 0, 200, 24);
    auto* list = dynamic_cast<Nyo_ViewportToolbarButton*> (toolbar.getItemComponent (0));
    ASSERT_NE (list, nullptr);
    // Switched on by hand and without a notification, so that the refresh further down has
    // something to clear: with no view to ask, the state has to go back to off.
    list->setToggleState (true, juce::dontSendNotification);
    list->triggerClick();
    MessageLoop::runPosted();
    toolbar.updateToggleStates();
    EXPECT_FALSE (list->getToggleState());
}

TEST_F (ViewToolbarTest, RightClickOffersCustomize)
{
    ToolbarSkin skin (toolbar ("t", item ("BACK")));
    Shown shown ("t");
    auto* back = dynamic_cast<Nyo_ViewportToolbarButton*> (shown.toolbar.getItemComponent (0));
    ASSERT_NE (back, nullptr);
    dialogs.dialogs.answer (0); // dismissed
    // Calls the handler directly with the right button, so no real pointer is needed. The answer
    // is queued beforehand because the menu is asked for within this very call.
    back->mouseDown (mouseEventOn (*back, { 2.0f, 2.0f }, juce::ModifierKeys::rightButtonModifier));
    ASSERT_EQ (dialogs.dialogs.lastMenu.size(), 1u);
    EXPECT_EQ (dialogs.dialogs.lastMenu[0].text, "Customize");
    // The right click must not run the button's own command as well.
    EXPECT_TRUE (shown.view.commands.isEmpty());
}

// ---------------------------------------------------------------------------------------------------------------
// Toolbar manager

TEST (ToolbarManagerRows, LayoutTable)
{
    using M = Nyo_ViewportToolbarManager::Measure;
    // One row-breaking problem: the toolbars' measures and the pane's width go in, the row of each
    // toolbar and the number of rows come out.
    struct Case
    {
        const char* name;
        std::vector<M> measures;
        int width;
        juce::Array<int> rows;
        int rowCount;
    };
    // A toolbar opens a new row when it does not fit beside those already placed. In the second
    // case 200 + 150 = 350 is more than 320, so the next row starts there and takes both toolbars
    // of 150, 300 in all. One wider than the pane gets a row to itself, with no empty row before
    // or after it. A width of 0 turns wrapping off.
    const Case cases[] = {
        { "all fit", { { 100, 100, 100, 0 }, { 100, 100, 100, 0 } }, 300, { 0, 0 }, 1 },
        { "three in two rows",
          { { 200, 200, 200, 200 }, { 150, 150, 150, 150 }, { 150, 150, 150, 150 } },
          320,
          { 0, 1, 1 },
          2 },
        { "width 0 keeps one row", { { 200, 200, 200, 0 }, { 300, 300, 300, 0 } }, 0, { 0, 0 }, 1 },
        { "one too wide stays alone", { { 500, 500, 500, 500 } }, 300, { 0 }, 1 },
        { "a too-wide last one gets no empty row after it",
          { { 100, 100, 100, 100 }, { 500, 500, 500, 500 } },
          300,
          { 0, 1 },
          2 },
        { "each in its own row",
          { { 250, 250, 250, 250 }, { 250, 250, 250, 250 }, { 250, 250, 250, 250 } },
          300,
          { 0, 1, 2 },
          3 },
    };
    for (const auto& c : cases)
    {
        // The row breaking works on plain numbers and needs no manager object, so the table can
        // try measures without a skin or a view.
        const auto placement = Nyo_ViewportToolbarManager::layoutRows (c.measures, c.width);
        EXPECT_EQ (placement.rows, c.rows) << c.name;
        EXPECT_EQ (placement.rowCount, c.rowCount) << c.name;
    }
}

TEST_F (ToolbarManagerTest, WrapsThreeToolbarsIntoTwoRows)
{
    const auto group = "<TOOLBAR name=\"group\"><TOOLBAR toolbar=\"a\"/><TOOLBAR toolbar=\"b\"/>"
                       "<TOOLBAR toolbar=\"c\"/></TOOLBAR>";
    ToolbarSkin skin (group + toolbar ("a", item ("WIDE", "200")) + toolbar ("b", item ("WIDE", "150"))
                      + toolbar ("c", item ("WIDE", "150")));
    TestAssetView view;
    Nyo_ViewportToolbarManager manager (false, "group");
    view.addAndMakeVisible (manager);
    // The height passed in is 0 on purpose: rows are worked out from the width, and each row's 24
    // pixels come from the depth the manager reads.
    manager.setBounds (0, 0, 320, 0);

    ASSERT_EQ (manager.getNumToolbars(), 3);
    EXPECT_EQ (manager.getToolbarHeight(), 24);
    // The first two toolbars need 350 pixels and the pane has 320, so the second opens row 1 at y
    // 24. The third follows it at x 150 and ends at 300.
    EXPECT_EQ (manager.getRowCount(), 2);
    EXPECT_EQ (manager.getToolbar (0)->getBounds(), juce::Rectangle<int> (0, 0, 200, 24));
    EXPECT_EQ (manager.getToolbar (1)->getBounds().getPosition(), juce::Point<int> (0, 24));
    EXPECT_EQ (manager.getToolbar (2)->getBounds().getPosition(), juce::Point<int> (150, 24));

    // All three need 200 + 150 + 150 = 500 pixels and now share one row.
    manager.setBounds (0, 0, 600, 0);
    EXPECT_EQ (manager.getRowCount(), 1);
    manager.setBounds (0, 0, 0, 0);
    EXPECT_EQ (manager.getRowCount(), 1) << "before the pane is laid out every toolbar stays in row 0";
}

TEST_F (ToolbarManagerTest, TooWideToolbarStaysAloneWithoutAnEmptyRowAndOffersWhatDoesNotFit)
{
    juce::String items;
    for (int i = 0; i < 20; ++i)
        items << item ("BACK"); // 20 squares of 24 pixels
    ToolbarSkin skin ("<TOOLBAR name=\"group\"><TOOLBAR toolbar=\"a\"/></TOOLBAR>" + toolbar ("a", items));
    TestAssetView view;
    Nyo_ViewportToolbarManager manager (false, "group");
    view.addAndMakeVisible (manager);
    manager.setBounds (0, 0, 300, 0);
    // The buttons need 480 pixels and the pane has 300. Wrapping moves whole toolbars, so a single
    // long one is not split over two rows but cut to the pane's width.
    EXPECT_EQ (manager.getRowCount(), 1);

    // The toolbar ends at the pane's edge; the framework's button for the items off its end is shown there.
    auto* toolbar = manager.getToolbar (0);
    ASSERT_NE (toolbar, nullptr);
    EXPECT_EQ (toolbar->getWidth(), 300);
    int hiddenItems = 0;
    juce::Component* more = nullptr;
    // Sorts the children into two kinds: toolbar items are counted when hidden, and a visible
    // child that is no item is taken for the overflow button.
    for (auto* child : toolbar->getChildren())
    {
        if (dynamic_cast<juce::ToolbarItemComponent*> (child) != nullptr)
            hiddenItems += child->isVisible() ? 0 : 1;
        else if (child->isVisible())
            more = child;
    }
    EXPECT_GT (hiddenItems, 0);
    ASSERT_NE (more, nullptr) << "no button offers the items that do not fit";
    EXPECT_LE (more->getRight(), 300);

    // The editor's look draws that button so that it can be seen on the dark toolbars: light chevrons over most of it.
    Nyo_LookAndFeel look (SkinManager::getInstance());
    // The look hands over a new button that the caller owns. It gets the size of the one on the
    // toolbar, so the share of light pixels is judged at the real size.
    std::unique_ptr<juce::Button> drawn (look.createToolbarMissingItemsButton (*toolbar));
    ASSERT_NE (drawn, nullptr);
    drawn->setSize (more->getWidth(), more->getHeight());
    const auto image = drawn->createComponentSnapshot (drawn->getLocalBounds(), true, 1.0f);
    // A pixel counts when it is nearly opaque and bright. A sixth of the area is asked for: a
    // button of 24 by 24 has 576 pixels and would need 96.
    int light = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            light += image.getPixelAt (x, y).getAlpha() > 200 && image.getPixelAt (x, y).getBrightness() > 0.8f ? 1 : 0;
    EXPECT_GE (light, image.getWidth() * image.getHeight() / 6) << light << " light pixels";
}

TEST_F (ToolbarManagerTest, TheRowsDependOnTheWidthAloneNotOnTheLastLayout)
{
    // Navigation buttons, a wide text-button strip and a stretching search field, as the shipped views have them.
    const auto group = "<TOOLBAR name=\"group\"><TOOLBAR toolbar=\"a\"/><TOOLBAR toolbar=\"b\"/>"
                       "<TOOLBAR toolbar=\"c\"/><TOOLBAR toolbar=\"d\"/></TOOLBAR>";
    ToolbarSkin skin (group + toolbar ("a", item ("BACK") + item ("BACK") + item ("BACK") + item ("BACK"))
                      + toolbar ("b", item ("LABEL") + item ("PLATE") + item ("LABEL") + item ("PLATE"))
                      + toolbar ("c", item ("BACK") + item ("BACK") + item ("BACK"))
                      + toolbar ("d", item ("BACK") + item ("SEARCH", "160,300") + item ("BACK")));
    TestAssetView view;
    Nyo_ViewportToolbarManager manager (false, "group");
    view.addAndMakeVisible (manager);

    // Flattens the row count and each toolbar's rectangle into one line, so two layouts can be
    // compared, and a difference read, as text.
    const auto layout = [&manager]
    {
        juce::StringArray placed { juce::String (manager.getRowCount()) };
        for (int i = 0; i < manager.getNumToolbars(); ++i)
            placed.add (manager.getToolbar (i)->getBounds().toString());
        return placed.joinIntoString (" | ");
    };
    // Sweeps 23 widths, each coming straight after the one before. At each width the result must
    // be the same when laid out again over toolbars already in place and when made from new ones.
    // A measure that took its numbers from the last bounds would show up here.
    for (int width = 150; width <= 700; width += 25)
    {
        manager.setBounds (0, 0, width, 0);
        const auto first = layout();
        manager.resized();
        EXPECT_EQ (layout(), first) << "laid out again at " << width;
        manager.changeSkinCallback(); // new toolbars, as after a skin change
        EXPECT_EQ (layout(), first) << "rebuilt at " << width;
    }
}

TEST_F (ToolbarManagerTest, ReadsItsDepthFromTheView)
{
    ToolbarSkin skin ("<TOOLBAR name=\"group\"><TOOLBAR toolbar=\"a\"/></TOOLBAR>" + toolbar ("a", item ("BACK")));
    // The depth comes from the defaultDepth attribute of the view's own TOOLBARS element. Without
    // the attribute it is 0, and the toolbar then has no height.
    const std::pair<const char*, int> cases[] = { { "<TOOLBARS toolbar=\"group\" defaultDepth=\"30\"/>", 30 },
                                                  { "<TOOLBARS toolbar=\"group\"/>", 0 },
                                                  { "", 0 } };
    for (const auto& [viewToolbars, depth] : cases)
    {
        TestAssetView view (viewToolbars);
        Nyo_ViewportToolbarManager manager (false, "group");
        view.addAndMakeVisible (manager);
        manager.setBounds (0, 0, 300, 0);
        EXPECT_EQ (manager.getToolbarHeight(), depth) << viewToolbars;
        EXPECT_EQ (manager.getToolbar (0)->getHeight(), depth) << viewToolbars;
    }
}

TEST_F (ToolbarManagerTest, WithoutViewOrGroupHasNoToolbarsAndOneRow)
{
    ToolbarSkin skin ("<TOOLBAR name=\"group\"><TOOLBAR toolbar=\"a\"/></TOOLBAR>" + toolbar ("a", item ("BACK")));
    // This manager gets bounds but no parent. The group does exist in the skin, so the lack of a
    // view is what leaves it empty; further down it is the other way round, with a view but an
    // unknown group.
    Nyo_ViewportToolbarManager outside (false, "group");
    outside.setBounds (0, 0, 300, 0);
    EXPECT_EQ (outside.getNumToolbars(), 0);
    EXPECT_EQ (outside.getRowCount(), 1);

    TestAssetView view;
    Nyo_ViewportToolbarManager unknown (false, "other group");
    view.addAndMakeVisible (unknown);
    unknown.setBounds (0, 0, 300, 0);
    EXPECT_EQ (unknown.getNumToolbars(), 0);
}

TEST_F (ToolbarManagerTest, RefreshesToggleStatesOnChangeAndRebuildsOnSkinChange)
{
    ToolbarSkin skin ("<TOOLBAR name=\"group\"><TOOLBAR toolbar=\"a\"/></TOOLBAR>" + toolbar ("a", item ("LIST")));
    TestAssetView view;
    Nyo_ViewportToolbarManager manager (false, "group");
    view.addAndMakeVisible (manager);
    manager.setBounds (0, 0, 300, 0);
    view.toggled["LIST_VIEW"] = true;

    // Plays the part of a pane. Its message is delivered through the loop, and the manager answers
    // it by having the toolbars ask the view for their states again.
    juce::ChangeBroadcaster pane;
    pane.addChangeListener (&manager);
    pane.sendChangeMessage();
    auto* button = dynamic_cast<Nyo_ViewportToolbarButton*> (manager.getToolbar (0)->getItemComponent (0));
    ASSERT_NE (button, nullptr);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return button->getToggleState(); }));
    // Taken off before the rebuild, so the new button cannot owe its state to this broadcaster.
    pane.removeChangeListener (&manager);

    // A SafePointer turns null once its component is deleted, which shows that the rebuild
    // destroys the old toolbar. Its buttons go with it, so the pointer fetched above must not be
    // used after the skin change.
    juce::Component::SafePointer<juce::Component> before (manager.getToolbar (0));
    manager.changeSkinCallback();
    ASSERT_EQ (manager.getNumToolbars(), 1);
    EXPECT_EQ (before.getComponent(), nullptr) << "the old toolbar is gone";
    EXPECT_EQ (manager.getToolbar (0)->getHeight(), 24);

    // Nothing else tells the new toolbar's buttons their states (a pane sends nothing while the skin changes): the
    // message the new toolbar sends once it is built does.
    auto* rebuilt = dynamic_cast<Nyo_ViewportToolbarButton*> (manager.getToolbar (0)->getItemComponent (0));
    ASSERT_NE (rebuilt, nullptr);
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return rebuilt->getToggleState(); }));
}

// ---------------------------------------------------------------------------------------------------------------
// Toolbar buttons

TEST_F (ToolbarButtonTest, MeasuresBySizeCode)
{
    ToolbarSkin skin;
    // The label's width is part of two expected values, so it has to be measured at the same
    // height of 13 that the button's font uses.
    juce::Font font (13.0f);
    struct Case
    {
        const char* widget;
        int code;
        bool vertical;
        int expected;
    };
    // Each row is measured at a thickness of 24. Code 1310820 is 100 + 20 * 65536: the 100 in its
    // low 16 bits is the length, and the 20 plays no part in it.
    const Case cases[] = {
        { "BACK", 0, false, 24 },                                  // AUTO with an image: a square
        { "LABEL", 0, false, 24 + font.getStringWidth ("File") },  // AUTO without: thickness + label
        { "WIDE", -1, false, 24 },                                 // SCALE_TO_BAR
        { "WIDE", -2, false, Look::wideWidth },                    // SCALE_TO_WIDGET: the image's width
        { "WIDE", -2, true, Look::wideHeight },                    // ... its height on a vertical toolbar
        { "LABEL", -2, false, 24 + font.getStringWidth ("File") }, // ... without an image
        { "WIDE", 1310820, false, 100 },                           // "100,20": its first number is the width
        { "WIDE", 57, false, 57 },                                 // a plain width
    };
    for (const auto& c : cases)
    {
        Nyo_ViewportToolbarButton button (1, c.widget, "File", c.code, 0);
        int preferred = 1, minimum = 1, maximum = 1;
        EXPECT_TRUE (button.getToolbarItemSizes (24, c.vertical, preferred, minimum, maximum));
        // A button does not stretch, so one expected number stands for the preferred, minimum and
        // maximum size alike.
        EXPECT_EQ (std::tuple (preferred, minimum, maximum), std::tuple (c.expected, c.expected, c.expected))
            << c.widget << " " << c.code;
    }
}

TEST_F (ToolbarButtonTest, ChoosesItsImageByState)
{
    ToolbarSkin skin;
    Nyo_ViewportToolbarButton all (1, "BACK", {}, 0, 0);
    Nyo_ViewportToolbarButton some (2, "LIST", {}, 0, 0); // only upImage and upImageOn

    struct Case
    {
        Nyo_ViewportToolbarButton* button;
        bool on, over, down, enabled;
        juce::uint32 expected; // 0: no image
    };
    using namespace Look;
    // Disabled outranks the toggle and the pointer, and down outranks over. Where LIST has no
    // picture, the state decides what happens: under the pointer it shows none, whether on or off,
    // while disabled and off it goes back to the up picture.
    const Case cases[] = {
        { &all, false, false, false, true, up },        { &all, false, true, false, true, over },
        { &all, false, true, true, true, down },        { &all, true, false, false, true, upOn },
        { &all, true, true, false, true, overOn },      { &all, true, true, true, true, downOn },
        { &all, false, false, false, false, disabled }, { &all, true, true, false, false, disabled },
        { &some, true, false, false, true, upOn },      { &some, true, true, false, true, 0 },
        { &some, false, true, false, true, 0 },         { &some, false, false, false, false, up },
    };
    for (const auto& c : cases)
    {
        // The rows share the two buttons, so toggle and enabled state are both set anew each time
        // and nothing carries over from the row before.
        c.button->setToggleState (c.on, juce::dontSendNotification);
        c.button->setEnabled (c.enabled);
        const auto image = c.button->getImageForState (c.over, c.down);
        SCOPED_TRACE (juce::String (c.button->getWidgetName()) + " on " + juce::String ((int) c.on) + " over "
                      + juce::String ((int) c.over) + " down " + juce::String ((int) c.down));
        if (c.expected == 0)
            EXPECT_TRUE (image.isNull());
        else
            EXPECT_EQ (image.getPixelAt (1, 1).getARGB(), c.expected);
    }
}

TEST_F (ToolbarButtonTest, PaintsTheToggledImageAndTheBackgroundWhereItHasNone)
{
    ToolbarSkin skin;
    Nyo_ViewportToolbarButton some (2, "LIST", {}, 0, 0);
    some.setBounds (0, 0, 24, 24);
    some.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (pixelAt (some, 12, 12).getARGB(), Look::upOn);

    // Paints into a blank image with the over flag passed in, which needs no pointer on the
    // button. The button is on and has no picture for that state, so neither colour may appear in
    // the middle.
    juce::Image image (juce::Image::ARGB, 24, 24, true);
    juce::Graphics g (image);
    some.paintButton (g, true, false);
    EXPECT_NE (image.getPixelAt (12, 12).getARGB(), Look::upOn);
    EXPECT_NE (image.getPixelAt (12, 12).getARGB(), Look::overOn);
}

TEST_F (ToolbarButtonTest, DrawsItsLabelOnlyAsATextButton)
{
    const auto colour = "fontFace=\"none.stf\" fontSize=\"14\" fontColor=\"FFFF00FF\"";
    ToolbarSkin skin;
    // Two labels are rewritten to MMMM in magenta, so the pixels of a label can be told from those
    // of a picture.
    skin.setDocument (testDocumentChildren ({})
                          .replace ("text=\"Edit\"", "text=\"MMMM\" " + juce::String (colour))
                          .replace ("text=\"L\"", "text=\"MMMM\" " + juce::String (colour)));
    // Counts pixels close to magenta. The limits of 200 and 60 leave some room, so softened glyph
    // edges count as well.
    auto countLabel = [] (Nyo_ViewportToolbarButton& b)
    {
        // Both buttons are drawn at the same size, so a different count comes from the kind of
        // button and not from the room for its text.
        b.setBounds (0, 0, Look::wideWidth, 24);
        const auto image = b.createComponentSnapshot (b.getLocalBounds(), false, 1.0f);
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt (x, y).getRed() > 200 && image.getPixelAt (x, y).getBlue() > 200
                     && image.getPixelAt (x, y).getGreen() < 60;
        return n;
    };
    Nyo_ViewportToolbarButton plate (1, "PLATE", {}, Look::wideWidth, 0);
    Nyo_ViewportToolbarButton toggle (2, "LIST", {}, 0, 0);
    EXPECT_EQ (plate.getText(), "MMMM");
    EXPECT_GT (countLabel (plate), 0) << "a text button draws its label over its image";
    EXPECT_EQ (countLabel (toggle), 0) << "a toggle button never draws its label";
}

TEST_F (ToolbarButtonTest, ShowsItsTooltipAndKeepsItsLabelWithoutADefinition)
{
    ToolbarSkin skin;
    Nyo_ViewportToolbarButton back (1, "BACK", {}, 0, 0);
    EXPECT_EQ (back.getTooltip(), "Back");

    // With no definition to draw on, the button keeps the label it was given, has no picture and
    // uses a font 13 high.
    Nyo_ViewportToolbarButton missing (3, "NOT_DEFINED", "Label", 0, 0);
    EXPECT_EQ (missing.getText(), "Label");
    EXPECT_TRUE (missing.getImageForState (false, false).isNull());
    EXPECT_EQ (missing.getLabelFont().getHeight(), 13.0f);

    Nyo_ViewportToolbarButton unknownImage (4, "NOIMAGE", {}, 0, 0);
    EXPECT_TRUE (unknownImage.getImageForState (false, false).isNull()) << "no fallback to the missing picture";
}
