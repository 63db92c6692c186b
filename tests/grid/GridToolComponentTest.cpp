// The grid tools: the factory's order and names, the skin they read, when each greys out, what a click does (with its
// confirmations), what a cell dropped on a tool does (with the undo snapshot it takes), which tools can be dragged,
// and the tooltip setting.

#include "grid/GridToolComponent.h"
#include "FakeGridPanel.h"
#include "GridTestSupport.h"
#include "grid/GridToolbar.h"
#include "skins/SkinManager.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/PeerMouse.h"
#include "support/ScriptedDialogs.h"

namespace
{
// Four clearly different opaque colours, one for each button state, so a single pixel tells which
// picture a tool has drawn.
const juce::Colour upColour (0xffff0000), downColour (0xff00ff00), overColour (0xff0000ff), disabledColour (0xff808080);

void addImage (const juce::String& name, int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    juce::ImageCache::addImageToCache (image, name.hashCode64());
}

/** A skin with a Tool element for every tool; their images are 30 × 24 and coloured by state. */
std::unique_ptr<juce::XmlElement> toolSkin()
{
    auto skin = std::make_unique<juce::XmlElement> ("SKIN");
    auto* tools = skin->createNewChildElement ("GridUnitSkin")->createNewChildElement ("Tools");
    // An element with another tag comes first. A reader that counted children instead of checking
    // the tag would give the tools their neighbours' pictures.
    tools->createNewChildElement ("Other")->setAttribute ("name", "Cable");
    for (int id = 1; id <= 8; ++id)
    {
        const auto name = GridToolbarItemFactory::getSkinName (id);
        auto* tool = tools->createNewChildElement ("Tool");
        tool->setAttribute ("name", name);
        for (const auto& [attribute, colour] : { std::pair { "upImage", upColour },
                                                 { "overImage", overColour },
                                                 { "downImage", downColour },
                                                 { "disabledImage", disabledColour } })
        {
            // The entry serves as both the attribute's value and the cache key, which is how the
            // skin's text leads to the picture. Tool 5, named "Delete" in the skin, gets
            // "tools/Delete-upImage.png".
            const auto entry = "tools/" + name + "-" + attribute + ".png";
            tool->setAttribute (attribute, entry);
            addImage (entry, 30, 24, colour);
        }
        // The cable tool is left without a tooltip, which the bubble test needs for its case where
        // nothing may appear.
        tool->setAttribute ("toolTip", id == 2 ? "" : name + " tip");
    }
    return skin;
}

juce::MouseEvent eventAt (juce::Component& c, juce::ModifierKeys mods)
{
    return mouseEventOn (c, { 5.0f, 5.0f }, mods);
}

// Stands in for a cell's view. It knows no block itself; the panel's addCell() ties it to a block
// id, and a component not registered that way counts as a stranger.
struct Cell : juce::Component
{
};
} // namespace

// A vertical toolbar with a complete skin inside a fake panel, plus one cell view tied to row 1,
// column 1. The using lines make the protected members of GridTest public, because the case tables
// reach them through a reference to this fixture, which protected access would not allow from a
// derived test class.
struct GridToolComponentTest : GridTest
{
    using GridTest::graph;
    using GridTest::id;
    using GridTest::place;

    GridToolComponentTest()
    {
        // The skin must be in place before the toolbar is populated, since the tools read it at
        // their first size query. The toolbar joins the panel before that too, because a tool
        // outside a panel reads nothing.
        panel.skin = toolSkin();
        toolbar = std::make_unique<GridToolbar> (true, &graph, &panel);
        panel.addAndMakeVisible (*toolbar);
        toolbar->populateComponent();
        toolbar->setItemGap (2);
        toolbar->setBounds (0, 0, 30, 300);
        panel.addAndMakeVisible (cellView);
        panel.addCell (cellView, id (1, 1));
    }

    // Searches by id, since a tool's place in the toolbar differs from its id: shunt, id 4, is
    // third.
    GridToolComponent& tool (int toolId)
    {
        for (int i = 0; i < toolbar->getNumItems(); ++i)
            if (toolbar->getItemId (i) == toolId)
                return *dynamic_cast<GridToolComponent*> (toolbar->getItemComponent (i));
        // Records the failure and still returns a real tool, so that the reference stays valid and
        // the test can report what follows.
        ADD_FAILURE() << "no tool " << toolId;
        return *dynamic_cast<GridToolComponent*> (toolbar->getItemComponent (0));
    }

    /** Paints the tool as the toolbar would and returns the colour it drew. */
    juce::Colour paintTool (int toolId, bool over = false, bool down = false)
    {
        // As large as the skin's pictures, 30 x 24, so the pixel at 3, 3 lies well inside the
        // drawn picture. The start is transparent: a tool that draws nothing returns no state
        // colour.
        juce::Image image (juce::Image::ARGB, 30, 24, true);
        juce::Graphics g (image);
        tool (toolId).paintButton (g, over, down);
        return image.getPixelAt (3, 3);
    }

    void click (int toolId, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        auto& t = tool (toolId);
        // Painted before the press, as it would be on screen, so anything a tool works out while
        // painting is up to date when the click arrives.
        paintTool (toolId);
        t.mouseDown (eventAt (t, mods));
        t.mouseUp (eventAt (t, mods));
    }

    // The position 4, 6 is passed on with the drop and returns in the call that the cable tool
    // makes to the panel.
    void dropCellOn (int toolId) { tool (toolId).itemDropped ("_BlockItem_", &cellView, 4, 6, eventAt (cellView, {})); }

    // The toolbar keeps a pointer to the panel, so the panel is declared first and outlives it.
    FakeGridPanel panel { graph };
    std::unique_ptr<GridToolbar> toolbar;
    Cell cellView;
    ScriptedDialogsScope scripted;
};

TEST (GridToolbarItemFactory, MakesTheEightToolsInTheirOrder)
{
    GridToolbarItemFactory factory;
    juce::Array<int> all, defaults;
    factory.getAllToolbarItemIds (all);
    factory.getDefaultItemSet (defaults);
    // The toolbar's order is not the order of the ids: shunt (4) stands before bypass (3), and
    // initialise (8) comes between bypass and trash.
    EXPECT_EQ (all, juce::Array<int> ({ 1, 2, 4, 3, 8, 5, 6, 7 }));
    EXPECT_EQ (defaults, all);

    // Listed by id, not by place in the toolbar, so the name of tool id is at id - 1.
    const char* names[] = { "controllers", "cable", "bypass", "shunt", "trash", "undo", "redo", "init" };
    for (int id = 1; id <= 8; ++id)
    {
        // The caller owns what createItem() returns; the unique_ptr frees it at the end of each
        // round.
        std::unique_ptr<nyo::ToolbarItemComponent> item (factory.createItem (id));
        ASSERT_NE (item, nullptr);
        EXPECT_EQ (item->getName(), names[id - 1]);
        EXPECT_EQ (item->getItemId(), id);
    }
    // The ids on either side of the range 1 to 8 must give null rather than some default tool.
    EXPECT_EQ (factory.createItem (0), nullptr);
    EXPECT_EQ (factory.createItem (9), nullptr);
}

TEST_F (GridToolComponentTest, ReadsItsImagesAndSizeFromTheToolElements)
{
    auto& cable = tool (2);
    EXPECT_FALSE (cable.isSkinPending()) << "read at the first size query";
    EXPECT_EQ (cable.getHeight(), 24) << "the controllers tool's up image";
    EXPECT_EQ (tool (1).getY(), 0);
    // The tools above are 24 high and the gap is 2, so the second one starts at 24 + 2 = 26.
    EXPECT_EQ (tool (2).getY(), 26) << "the second tool after the gap";
    EXPECT_EQ (cable.getToolImage (2, GridToolComponent::overImage).getPixelAt (0, 0), overColour);
    EXPECT_EQ (cable.getTooltipText(), "") << "the element named Other is skipped";
    EXPECT_EQ (tool (5).getTooltipText(), "Delete tip");
}

TEST_F (GridToolComponentTest, WithoutToolsInTheSkinTheToolsAreDrawnPlainlyWithTheirCaptions)
{
    // Even where the skin has a missing-image picture: a tool must still read as what it does.
    addImage (SkinManager::missingImageFileName, 12, 12, juce::Colours::magenta);
    panel.skin = std::make_unique<juce::XmlElement> ("SKIN");
    auto& trash = tool (5);
    // The tool has already read the full skin during setup. Without this call it would go on using
    // those pictures, and the empty skin would not be tested.
    trash.changeSkinCallback();
    EXPECT_TRUE (trash.getToolImage (5, GridToolComponent::upImage).isNull());
    EXPECT_EQ (GridToolComponent::getPlainCaption (5), "DEL");

    trash.setSize (30, 30);
    juce::Image shot (juce::Image::ARGB, 30, 30, true);
    {
        juce::Graphics g (shot);
        trash.paintButton (g, false, false);
    }
    // Collects the different pixel values. A flat fill over the whole square would leave one, so
    // three or more mean that something is drawn on it, and the absence of magenta shows that the
    // missing-image picture was not used.
    std::set<juce::uint32> colours;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            colours.insert (shot.getPixelAt (x, y).getARGB());
    EXPECT_GE (colours.size(), 3u) << "a plain button with its caption";
    EXPECT_EQ (colours.count (juce::Colours::magenta.getARGB()), 0u);

    // This tool belongs to no toolbar and no panel. It must still answer with a usable size, and
    // stay ready to read the skin later.
    GridToolComponent outside (5, "trash");
    int preferred = -1, min = -1, max = -1;
    EXPECT_TRUE (outside.getToolbarItemSizes (20, true, preferred, min, max));
    EXPECT_TRUE (outside.isSkinPending()) << "no panel, nothing read";
    EXPECT_EQ (preferred, 20) << "a square as deep as the toolbar";
    // At 20 the tool was as deep as the toolbar, but a depth of 40 has to give plainToolSize.
    EXPECT_TRUE (outside.getToolbarItemSizes (40, true, preferred, min, max));
    EXPECT_EQ (preferred, GridToolComponent::plainToolSize);
}

// Checks the enabled flag and the drawn picture together for each state, so that what a tool shows
// and how it acts cannot drift apart unnoticed.
TEST_F (GridToolComponentTest, EachToolGreysOutWhenItCannotAct)
{
    // 1 controllers, 2 cable, 3 bypass, 4 shunt, 5 trash, 6 undo, 7 redo, 8 initialise
    struct Case
    {
        const char* state;
        std::function<void (GridToolComponentTest&)> set;
        // Indexed by tool id - 1, in the order of the list above, which is not the order on the
        // toolbar.
        std::array<bool, 8> enabled;
    };
    // The ids -1, 1000 and -2 select the input, the output and the controllers, none of which is a
    // cell. Cable works with either end, bypass and shunt need a cell, and trash also needs a grid
    // that is not empty. Initialise is enabled by a selection, engaged controllers or a changed
    // preset.
    const Case cases[] = {
        { "empty grid, nothing selected, no history", [] (auto&) {}, { 1, 0, 0, 0, 0, 0, 0, 0 } },
        { "an effect selected",
          [] (auto& t)
          {
              t.place (0, 0, 100);
              t.graph.setCurrentlySelectedBlockID ((int) t.id (0, 0), false);
          },
          { 1, 1, 1, 1, 1, 0, 0, 1 } },
        { "the input selected on an empty grid",
          [] (auto& t) { t.graph.setCurrentlySelectedBlockID (-1, false); },
          { 1, 1, 0, 0, 0, 0, 0, 1 } },
        { "the output selected on a filled grid",
          [] (auto& t)
          {
              t.place (0, 0, 100);
              t.graph.setCurrentlySelectedBlockID (1000, false);
          },
          { 1, 1, 0, 0, 1, 0, 0, 1 } },
        { "controllers engaged",
          [] (auto& t)
          {
              t.graph.setCurrentlySelectedBlockID (-2, false);
              t.toolbar->controllersEngaged = true;
          },
          { 1, 0, 0, 0, 0, 0, 0, 1 } },
        { "empty grid but the preset changed",
          [] (auto& t) { t.panel.presetChanged = true; },
          { 1, 0, 0, 0, 0, 0, 0, 1 } },
        { "two snapshots: undo possible",
          [] (auto& t)
          {
              // The newest snapshot stands for the present state, so there must be another below
              // it before undo has somewhere to go.
              t.graph.saveCurrentState();
              t.graph.saveCurrentState();
          },
          { 1, 0, 0, 0, 0, 1, 0, 0 } },
        { "one undo done: redo possible",
          [] (auto& t)
          {
              t.graph.saveCurrentState();
              t.graph.saveCurrentState();
              t.graph.restorePreviousState();
          },
          { 1, 0, 0, 0, 0, 0, 1, 0 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.state);
        // Every case starts again from an empty grid without history. Snapshots left by the undo
        // case would otherwise enable undo in the redo case, which expects it greyed.
        graph.createEmptyGrid();
        graph.clear();
        graph.createEmptyGrid();
        // Block id 0 stands for no selection here; a selection left from the case before would
        // enable tools.
        graph.setCurrentlySelectedBlockID (0, false);
        toolbar->controllersEngaged = false;
        panel.presetChanged = false;
        c.set (*this);
        for (int id = 1; id <= 8; ++id)
        {
            // The tool is painted before its flag is asked, so both checks refer to the state that
            // this case has just set.
            const auto colour = paintTool (id);
            EXPECT_EQ (tool (id).isToolEnabled(), c.enabled[(size_t) id - 1]) << "tool " << id;
            EXPECT_EQ (colour == disabledColour, ! c.enabled[(size_t) id - 1]) << "tool " << id;
        }
    }
}

TEST_F (GridToolComponentTest, AnEnabledToolShowsUpOverAndDownAndControllersStaysDownWhileEngaged)
{
    EXPECT_EQ (paintTool (1), upColour);
    EXPECT_EQ (paintTool (1, true), overColour);
    EXPECT_EQ (paintTool (1, true, true), downColour);
    toolbar->controllersEngaged = true;
    // Being engaged wins over hovering: the mouse is over the tool, yet it shows the down picture.
    EXPECT_EQ (paintTool (1, true), downColour);
}

// A plain click on a suitable target goes straight to the panel. A right-click, or a click without
// a target, asks about the whole grid first, and a cancelled question must leave everything alone.
TEST_F (GridToolComponentTest, TrashAndInitialiseActOnTheSelectionOrAskAboutTheWholeGrid)
{
    const auto right = juce::ModifierKeys::rightButtonModifier;
    const auto left = juce::ModifierKeys::leftButtonModifier;
    // When a plain click finds nothing selected, the question opens with a line saying so. After a
    // right-click the user has asked for the whole grid, and the question stands alone.
    const auto plainQuestion = [] (const char* q) { return juce::String (GridToolComponent::noBlockSelectedLine) + q; };

    struct Case
    {
        const char* name;
        int tool;
        juce::ModifierKeys mods;
        bool toggled;
        int shown;
        int answer; // -1: no question expected
        juce::String question;
        const char* calls;
    };
    // The calls read "tool <id> <argument>", with 0 as the argument here. For initialise, pages
    // 139 and 141 count as targets even with no cell toggled on, while page 1000 does not count
    // even with one. Trash with no page shown asks as well, although a cell is toggled on.
    const Case cases[] = {
        { "trash, plain click on a selected cell", 5, left, true, 100, -1, "", "tool 5 0" },
        { "trash, right-click", 5, right, true, 100, 1, GridToolComponent::deleteAllQuestion, "populate" },
        { "trash, nothing selected, cancelled", 5, left, false, 100, 0,
          plainQuestion (GridToolComponent::deleteAllQuestion), "" },
        { "trash, no page shown", 5, left, true, 0, 1, plainQuestion (GridToolComponent::deleteAllQuestion),
          "populate" },
        { "initialise, selected cell with a page", 8, left, true, 100, -1, "", "tool 8 0" },
        { "initialise, the input page", 8, left, false, 139, -1, "", "tool 8 0" },
        { "initialise, the controllers page", 8, left, false, 141, -1, "", "tool 8 0" },
        { "initialise, right-click on the input page", 8, right, false, 139, 1,
          GridToolComponent::initializeAllQuestion, "initializeGrid 0|layout" },
        { "initialise, nothing selected", 8, left, false, 100, 1,
          plainQuestion (GridToolComponent::initializeAllQuestion), "initializeGrid 0|layout" },
        { "initialise, the output page counts as beyond 199", 8, left, true, 1000, 0,
          plainQuestion (GridToolComponent::initializeAllQuestion), "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        graph.clear();
        graph.createEmptyGrid();
        place (0, 0, 100);
        graph.saveCurrentState();
        panel.calls.clear();
        panel.cellToggledOn = c.toggled;
        panel.shownEffectID = c.shown;
        // A fresh scope for each case, so the list of shown dialogs starts empty and an answer
        // cannot carry over to the next case.
        ScriptedDialogsScope dialogs;
        // An answer is prepared only where a question is expected; the count below then catches a
        // dialog too many or too few.
        if (c.answer >= 0)
            dialogs.dialogs.answer (c.answer);

        click (c.tool, c.mods);

        // Must stop the test on failure, because the checks below read the first dialog.
        ASSERT_EQ (dialogs.dialogs.getShown().size(), c.answer >= 0 ? 1u : 0u);
        if (c.answer >= 0)
        {
            EXPECT_EQ (dialogs.dialogs.getShown()[0].title,
                       c.tool == 5 ? GridToolComponent::deleteAllTitle : GridToolComponent::initializeAllTitle);
            EXPECT_EQ (dialogs.dialogs.getShown()[0].message, c.question);
        }
        EXPECT_EQ (panel.calls.joinIntoString ("|"), c.calls);
        // Only a confirmed trash empties the graph itself. Initialising the grid is handed to the
        // panel, and the fake one just records the call, so the effect placed above stays.
        const auto emptied = c.tool == 5 && c.answer == 1;
        EXPECT_EQ (graph.isGridEmpty(), emptied);
    }
}

TEST_F (GridToolComponentTest, UndoAndRedoStepThroughTheHistoryAndGreyedToolsIgnoreClicks)
{
    // Two snapshots, one of the empty grid and one with the effect. Undo goes from the second to
    // the first, and redo goes back.
    graph.saveCurrentState();
    place (0, 0, 100);
    graph.saveCurrentState();

    click (7);
    EXPECT_FALSE (graph.isGridEmpty()) << "redo is greyed";
    click (6);
    EXPECT_TRUE (graph.isGridEmpty());
    // One layout for two clicks: the greyed redo did not reach the panel at all.
    EXPECT_EQ (panel.calls.joinIntoString ("|"), "layout");
    click (7);
    EXPECT_FALSE (graph.isGridEmpty());
}

TEST_F (GridToolComponentTest, ControllersShowsTheControllersPageOrGoesBackWhenCollapsed)
{
    // Effect 107 is placed so that the way back below has a cell to select.
    place (0, 3, 107);
    click (1);
    EXPECT_TRUE (toolbar->controllersEngaged);
    EXPECT_EQ (panel.messages.joinIntoString ("|"), "Message_GridFilterSelected_Effect_141");
    EXPECT_EQ (panel.shownEffectID, 141);
    EXPECT_EQ (panel.lastEffectID, 141);
    EXPECT_EQ (graph.getCurrentlySelectedBlockID(), -2);

    // With the panel collapsed, the same click returns to the last effect instead of showing the
    // controllers page again. That effect, 107, is in row 0, column 3, so its block becomes the
    // selected one in place of -2.
    panel.collapsed = true;
    panel.lastEffectID = 107;
    click (1);
    EXPECT_EQ (panel.messages[1], "Message_GridFilterSelected_Effect_107");
    EXPECT_EQ (panel.shownEffectID, 107);
    EXPECT_EQ (graph.getCurrentlySelectedBlockID(), (int) id (0, 3));
}

TEST_F (GridToolComponentTest, CableShuntAndBypassActOnTheSelectedBlockThroughTheView)
{
    place (0, 0, 100);
    graph.setCurrentlySelectedBlockID ((int) id (0, 0), false);
    // A value other than 0 shows that the toolbar's argument is handed on with each tool's call:
    // "tool 2 9" is tool 2 with argument 9.
    toolbar->spareToolArgument = 9;
    for (const int t : { 2, 3, 4 })
        click (t);
    EXPECT_EQ (panel.calls.joinIntoString ("|"), "tool 2 9|tool 3 9|tool 4 9");
}

TEST_F (GridToolComponentTest, AToolOutsideThePanelIgnoresClicksAndDrops)
{
    place (0, 0, 100);
    graph.saveCurrentState();
    // The toolbar still holds its pointer to the panel, but is no longer its child. With an effect
    // on the grid, a trash click or drop that still worked would be noticed.
    panel.removeChildComponent (toolbar.get());
    click (5);
    dropCellOn (5);
    EXPECT_FALSE (graph.isGridEmpty());
    EXPECT_TRUE (panel.calls.isEmpty());
}

// A drop acts on the dropped cell, whatever is selected. Tools that change the cell in the model
// take one snapshot; cable and initialise pass the block to the panel, and undo and redo merely
// cause a new layout.
TEST_F (GridToolComponentTest, ACellDroppedOnAToolTakesTheToolsActionAndCanBeUndone)
{
    struct Case
    {
        int tool;
        const char* cellAfter; // "shunt", "empty", "effect"
        bool bypassed;
        const char* calls;
        bool snapshot;
    };
    // The 0 after "connector" and "initializeBlock" holds the place of the block id, which is
    // known only once the grid exists and is filled in before comparing. Dropping on controllers
    // gives a shunt, just as the shunt tool does.
    const Case cases[] = {
        { 1, "shunt", false, "layout", true },
        { 4, "shunt", false, "layout", true },
        { 5, "empty", false, "layout", true },
        { 3, "effect", true, "layout", true },
        { 2, "effect", false, "connector 0 at 4,6|layout", false },
        { 8, "effect", false, "initializeBlock 0|layout", false },
        { 6, "effect", false, "layout", false },
        { 7, "effect", false, "layout", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("tool " + std::to_string (c.tool));
        graph.clear();
        graph.createEmptyGrid();
        place (1, 1, 104);
        graph.saveCurrentState();
        // The grid has just been made anew, so the cell view is tied again to the id that its
        // block has now.
        panel.cells.clear();
        panel.addCell (cellView, id (1, 1));
        panel.calls.clear();
        const auto undosBefore = graph.getNumUndos();

        dropCellOn (c.tool);

        const auto* after = cell (1, 1);
        // Filter id 0 means an empty cell and ids from 200 up are shunts; the rest are effects,
        // like the 104 placed here.
        const juce::String kind = after->filterId == 0 ? "empty" : (after->filterId >= 200 ? "shunt" : "effect");
        EXPECT_EQ (kind, c.cellAfter);
        EXPECT_EQ (after->bypass, c.bypassed);
        EXPECT_EQ (panel.calls.joinIntoString ("|"),
                   juce::String (c.calls)
                       .replace ("connector 0", "connector " + juce::String (id (1, 1)))
                       .replace ("initializeBlock 0", "initializeBlock " + juce::String (id (1, 1))));
        EXPECT_EQ (graph.getNumUndos(), undosBefore + (c.snapshot ? 1 : 0));
        if (c.snapshot)
        {
            // A single undo has to be enough, which shows that the snapshot before the drop and
            // the one taken by it enclose the whole change.
            graph.restorePreviousState();
            EXPECT_EQ (cell (1, 1)->filterId, 104u) << "undo brings the effect back";
            EXPECT_FALSE (cell (1, 1)->bypass);
        }
    }
}

TEST_F (GridToolComponentTest, OnlyCellDragsAreTakenAndOnlyFromCellsOfTheGrid)
{
    EXPECT_TRUE (tool (3).isInterestedInDragSource ("_BlockItem_", &cellView));
    EXPECT_FALSE (tool (3).isInterestedInDragSource ("_ToolItem_", &cellView));
    place (1, 1, 104);
    // Not known to the panel as a cell, so even a drop with the right description has no block to
    // act on. The second drop turns this round: a known cell, but the description of a dragged
    // tool.
    juce::Component stranger;
    tool (5).itemDropped ("_BlockItem_", &stranger, 0, 0, eventAt (stranger, {}));
    tool (5).itemDropped ("_ToolItem_", &cellView, 0, 0, eventAt (cellView, {}));
    EXPECT_EQ (cell (1, 1)->filterId, 104u);
}

// Needs a real window, because the drag image may lie on the desktop and the mouse is played
// through the window's peer. The controllers, undo and redo tools must not start a drag.
TEST_F (GridToolComponentTest, AllButControllersUndoAndRedoCanBeDraggedHalfTransparent)
{
    auto window = std::make_unique<juce::Component>();
    window->setBounds (40, 40, 820, 420);
    window->addAndMakeVisible (panel);
    panel.setTopLeftPosition (10, 10);
    window->addToDesktop (0);
    window->setVisible (true);
    MessageLoop::runPosted();

    for (int id = 1; id <= 8; ++id)
    {
        SCOPED_TRACE ("tool " + std::to_string (id));
        {
            PeerMouse mouse (*window);
            auto& t = tool (id);
            mouse.down (t, { 10, 10 });
            // Two moves after the press: a drag that begins with the first is well under way by
            // the second, when it is checked.
            mouse.drag (t, { 14, 30 });
            mouse.drag (t, { 20, 60 });
            const auto draggable = id != 1 && id != 6 && id != 7;
            ASSERT_EQ (toolbar->isDragAndDropActive(), draggable);
            if (draggable)
            {
                EXPECT_EQ (toolbar->getCurrentDragDescription(), "_ToolItem_");
                EXPECT_NEAR (toolbar->getDragImageComponent()->getAlpha(), 0.5f, 0.01f);
                // Unlike the image of a row or column handle, this one is a window of its own, so
                // it can leave the narrow toolbar on its way to a cell.
                EXPECT_TRUE (toolbar->getDragImageComponent()->isOnDesktop());
            }
            mouse.up (t, { 20, 60 });
        }
        // The drag ends at the image's next look at the buttons; the image released over no target flies back to
        // its tool meanwhile, through a stand-in window in front of the toolbar that would take the next press.
        auto& animator = juce::Desktop::getInstance().getAnimator();
        ASSERT_TRUE (
            MessageLoop::runUntil ([&] { return ! toolbar->isDragAndDropActive() && ! animator.isAnimating(); }));
    }
    EXPECT_TRUE (graph.isGridEmpty()) << "a drag is no click";
    // The panel belongs to the fixture and outlives this local window, so it is taken out before
    // the window goes.
    window->removeChildComponent (&panel);
    window->removeFromDesktop();
}

TEST_F (GridToolComponentTest, TheTooltipBubbleFollowsTheSetting)
{
    // The setting is a global shared with other tests, so its value is kept and put back at the
    // end.
    const auto saved = gQOR_FX_SHOW_ALL_TOOLTIPS;
    auto& trash = tool (5);

    gQOR_FX_SHOW_ALL_TOOLTIPS = 0;
    trash.mouseMove (eventAt (trash, {}));
    EXPECT_FALSE (trash.getBubble().isVisible());

    // With the setting on, a bubble still needs a text: the cable tool, whose tooltip is empty,
    // must stay without one.
    gQOR_FX_SHOW_ALL_TOOLTIPS = 1;
    tool (2).mouseMove (eventAt (tool (2), {}));
    EXPECT_FALSE (tool (2).getBubble().isVisible()) << "the cable tool has no tooltip";
    trash.mouseMove (eventAt (trash, {}));
    EXPECT_TRUE (trash.getBubble().isVisible());
    gQOR_FX_SHOW_ALL_TOOLTIPS = saved;
}
