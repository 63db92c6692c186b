// The row and column strips: handles that line up with the grid's rows and columns, drags that exchange rows and
// columns in the model as the handle passes its neighbours (also while the mouse rests), the one snapshot at the
// release, and a click that is no edit.

#include "grid/GridSelectors.h"
#include "FakeGridPanel.h"
#include "GridTestSupport.h"
#include "grid/SelectorComponent.h"
#include "grid/SelectorItemDragAndDropOverlayComponent.h"
#include "skins/SkinManager.h"
#include "support/MessageLoop.h"
#include "support/PeerMouse.h"

namespace
{
// Puts a one-coloured 10 x 10 picture into JUCE's image cache under the 64-bit hash of its name.
// Code that looks up that hash gets the picture without a file on disk. The cache drops pictures
// nobody holds after a while, so add them shortly before they are painted.
void addImage (const juce::String& name, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, 10, 10, true);
    image.clear (image.getBounds(), colour);
    juce::ImageCache::addImageToCache (image, name.hashCode64());
}

/** The effect ids of a column's cells, top to bottom, or of a row's first four cells, as "a,b,c,d". */
juce::String effects (const GridFilterGraph& graph, bool ofColumn0)
{
    juce::StringArray ids;
    // Blocks are stored row by row, 12 to a row. A step of 12 therefore walks down column 0 (0,
    // 12, 24, 36) and a step of 1 walks along row 0 (0, 1, 2, 3).
    for (int i = 0; i < 4; ++i)
        ids.add (juce::String (graph.getFilterBlockByIndex (ofColumn0 ? i * 12 : i)->filterId));
    return ids.joinIntoString (",");
}
} // namespace

// Both strips sit on a fake panel over a full 4 x 12 grid, with one snapshot taken and the records
// of broadcasts and panel calls emptied. A test therefore sees just what it causes itself. The
// mouse tests call showWindow() before they create a PeerMouse on the window.
struct GridSelectorsTest : GridTest
{
    using GridTest::graph;

    GridSelectorsTest()
    {
        window.setBounds (40, 40, 820, 420);
        window.addAndMakeVisible (panel);
        panel.setTopLeftPosition (0, 0);
        panel.addAndMakeVisible (rows);
        panel.addAndMakeVisible (columns);
        rows.setBounds (0, 0, 20, 200);
        columns.setBounds (0, 0, 700, 20);
        rows.populateComponent();
        columns.populateComponent();
        // The cell at row r and column c now holds effect 100 + r * 12 + c, so row 1 starts with
        // 112 and row 3 with 136. The expected orders below rely on these numbers.
        fillWithEffects();
        graph.saveCurrentState();
        // The broadcasts from filling the grid are still pending here. They must go out before the
        // record is cleared, or they would turn up later as if the test had caused them.
        deliver();
        listener.seen.clear();
        panel.calls.clear();
    }

    ~GridSelectorsTest() override { window.removeFromDesktop(); }

    void showWindow()
    {
        window.addToDesktop (0);
        window.setVisible (true);
        MessageLoop::runPosted();
    }

    SelectorComponent& handle (GridSelectors& strip, int index)
    {
        return *dynamic_cast<SelectorComponent*> (strip.getItemComponent (index));
    }

    // Declared before the panel and the strips so that it is destroyed after them; as children
    // they leave a parent that still exists.
    juce::Component window;
    FakeGridPanel panel { graph };
    GridSelectors rows { true, 4, &panel }, columns { false, 12, &panel };
};

// The handles repeat with the pitch of the blocks: 30 + 6 = 36 down the rows and 40 + 8 = 48 along
// the columns. Each is 3 pixels longer than its block, 33 and 43, so row 2 starts at 16 + 2 * 36 =
// 88.
TEST_F (GridSelectorsTest, HandlesLineUpWithTheRowsAndColumns)
{
    // metrics: blocks 40 x 30, spacing 8 x 6, offset (20, 16)
    ASSERT_EQ (rows.getNumItems(), 4);
    ASSERT_EQ (columns.getNumItems(), 12);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (handle (rows, i).getBounds(), juce::Rectangle<int> (0, 16 + i * 36, 20, 33)) << "row " << i;
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (handle (columns, i).getBounds(), juce::Rectangle<int> (20 + i * 48, 0, 43, 20)) << "column " << i;

    EXPECT_TRUE (handle (rows, 0).getName().startsWith ("arrow_row_"));
    EXPECT_TRUE (handle (columns, 0).getName().startsWith ("arrow_column_"));
    // The number at the end of the last row handle's name. The columns were populated after the
    // rows, so expecting before + 1 for the next row handle also shows that column handles do not
    // use up row numbers.
    const auto before = handle (rows, 3).getName().fromLastOccurrenceOf ("_", false, false).getIntValue();
    rows.populateComponent();
    EXPECT_EQ (handle (rows, 0).getName(), "arrow_row_" + juce::String (before + 1)) << "the names count on";

    // A later change of the metrics changes the length only.
    panel.metrics.blockHeight = 20;
    panel.metrics.blockSpacingY = 20;
    panel.metrics.blockOffsetY = 0;
    // The new length is 20 + 3 = 23, but the start of 16 and the gap of 36 - 33 = 3 stay as they
    // were at populating. Row 1 thus lands at 16 + 23 + 3 = 42, whatever the new offset and
    // spacing say.
    rows.updateAllItemPositions (false);
    EXPECT_EQ (handle (rows, 1).getBounds(), juce::Rectangle<int> (0, 16 + 23 + 3, 20, 23));
}

// The window is not shown here, so no paint has run: the overlays must be there from populating
// alone, and must cover their handles fully.
TEST_F (GridSelectorsTest, EveryHandleCarriesTheSelectorOverlayBeforeItIsPainted)
{
    for (auto* strip : { &rows, &columns })
        for (int i = 0; i < strip->getNumItems(); ++i)
        {
            auto* overlay = dynamic_cast<SelectorItemDragAndDropOverlayComponent*> (handle (*strip, i).getOverlay());
            ASSERT_NE (overlay, nullptr);
            EXPECT_EQ (overlay->isVertical, strip == &rows);
            EXPECT_EQ (overlay->getBounds(), handle (*strip, i).getLocalBounds());
        }
}

TEST_F (GridSelectorsTest, HandlesPaintTheSkinsArrows)
{
    addImage ("sel/row-up.png", juce::Colours::red);
    addImage ("sel/row-down.png", juce::Colours::green);
    addImage ("sel/col-up.png", juce::Colours::blue);
    addImage (SkinManager::missingImageFileName, juce::Colours::magenta);
    // The skin arrives after the handles were made, so they have to look up their pictures later
    // than at construction. columnSelectorsDown is left out on purpose; that state must fall back
    // to the missing-image picture.
    panel.skin = std::make_unique<juce::XmlElement> ("SKIN");
    auto* grid = panel.skin->createNewChildElement ("GridUnitSkin")->createNewChildElement ("Grid");
    grid->setAttribute ("rowSelectorsUp", "sel/row-up.png");
    grid->setAttribute ("rowSelectorsDown", "sel/row-down.png");
    grid->setAttribute ("columnSelectorsUp", "sel/col-up.png");

    auto paintedColour = [] (SelectorComponent& h, bool down)
    {
        juce::Image image (juce::Image::ARGB, 10, 10, true);
        juce::Graphics g (image);
        h.paintButton (g, false, down);
        return image.getPixelAt (2, 2);
    };
    EXPECT_EQ (paintedColour (handle (rows, 0), false), juce::Colours::red);
    EXPECT_EQ (paintedColour (handle (rows, 0), true), juce::Colours::green);
    EXPECT_EQ (paintedColour (handle (columns, 0), false), juce::Colours::blue);
    EXPECT_EQ (paintedColour (handle (columns, 0), true), juce::Colours::magenta) << "attribute missing";
}

TEST_F (GridSelectorsTest, DraggingAHandlePastItsNeighboursReordersTheModelWithOneSnapshot)
{
    showWindow();
    struct Case
    {
        const char* name;
        bool rowStrip;
        juce::Point<int> grab, release; // in the strip
        const char* before;
        const char* after;
    };
    // Row 2 starts at y 88 and column 1 at x 68, so each release lies as far into the target
    // handle as the grab lay into the first. The passed neighbours move up by one place and keep
    // their order: exchanging rows 0 and 2 directly would give 124,112,100,136 instead.
    const Case cases[] = {
        // row 0 dragged down past rows 1 and 2
        { "row 0 to row 2", true, { 10, 16 + 15 }, { 10, 88 + 15 }, "100,112,124,136", "112,124,100,136" },
        // column 0 dragged right past column 1
        { "column 0 to column 1", false, { 20 + 20, 10 }, { 68 + 20, 10 }, "100,101,102,103", "101,100,102,103" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& strip = c.rowStrip ? rows : columns;
        // A new order of rows shows down column 0 and a new order of columns along row 0, so the
        // strip's flag also picks the line to read.
        EXPECT_EQ (effects (graph, c.rowStrip), c.before);
        // The top snapshot must hold the order before the drag, because the single undo at the end
        // is expected to return to it.
        graph.saveCurrentState();
        const auto undos = graph.getNumUndos();
        {
            PeerMouse mouse (window);
            mouse.down (strip, c.grab);
            mouse.dragInSteps (strip, c.release, 12);
            EXPECT_EQ (effects (graph, c.rowStrip), c.after) << "exchanged while dragging";
            EXPECT_EQ (graph.getNumUndos(), undos) << "no snapshot before the release";
            mouse.up (strip, c.release);
        }
        EXPECT_EQ (effects (graph, c.rowStrip), c.after);
        EXPECT_EQ (graph.getNumUndos(), undos + 1);
        EXPECT_TRUE (panel.calls.contains ("resetOffset edited"));
        EXPECT_EQ (strip.currentIndex, -1);
        // The drag may outlast the release, so the loop waits for its end before undoing and
        // starting the next case.
        MessageLoop::runUntil ([&strip] { return ! strip.isDragAndDropActive(); });
        graph.restorePreviousState();
        EXPECT_EQ (effects (graph, c.rowStrip), c.before) << "one undo puts it back";
        panel.calls.clear();
    }
}

TEST_F (GridSelectorsTest, TheDragImageSlidesAlongTheStripOnly)
{
    showWindow();
    PeerMouse mouse (window);
    // Row 0 starts at y 16, so the press is 4 pixels below the handle's top. With the mouse at y
    // 40 the image's top must be at 36, while x 60, far outside the 20 pixel strip, must not move
    // it sideways.
    mouse.down (rows, { 10, 20 });
    mouse.drag (rows, { 60, 40 });
    auto* image = rows.getDragImageComponent();
    ASSERT_NE (image, nullptr);
    EXPECT_EQ (image->getX(), 0) << "the handle's x";
    EXPECT_EQ (image->getY(), 40 - 4);
    EXPECT_FLOAT_EQ (image->getAlpha(), 1.0f);
    EXPECT_FALSE (image->isOnDesktop());
    mouse.up (rows, { 60, 40 });
}

TEST_F (GridSelectorsTest, AResterMouseKeepsTheRowSteppingOnePlaceAtATime)
{
    showWindow();
    PeerMouse mouse (window);
    mouse.down (rows, { 10, 16 + 10 });
    // Row 3 starts at 16 + 3 * 36 = 124. No mouse event follows until the release, so the steps
    // awaited below must come from the strip itself while the message loop runs.
    mouse.drag (rows, { 10, 124 + 10 }); // one jump to row 3
    EXPECT_EQ (effects (graph, true), "100,112,124,136") << "the first step only starts the row drag";
    MessageLoop::runUntil ([this] { return effects (graph, true) == "112,124,136,100"; });
    EXPECT_EQ (effects (graph, true), "112,124,136,100");
    juce::StringArray shifts;
    for (const auto& call : panel.calls)
        if (call.startsWith ("shift"))
            shifts.add (call);
    // The named row is the neighbour that gives way. The orders are 112,100,124,136, then
    // 112,124,100,136, then 112,124,136,100.
    EXPECT_EQ (shifts.joinIntoString ("|"), "shiftRow 1 up|shiftRow 2 up|shiftRow 3 up") << "one place per step";
    MessageLoop::runFor (250);
    EXPECT_EQ (effects (graph, true), "112,124,136,100") << "caught up: nothing more";
    mouse.up (rows, { 10, 124 + 10 });
}

TEST_F (GridSelectorsTest, AClickOnAHandleIsNoEdit)
{
    // An edit, a snapshot and an undo leave something to redo. A new snapshot or edit from the
    // click would show as a changed undo count, a lost redo or a broadcast.
    place (0, 0, 147);
    graph.saveCurrentState();
    graph.restorePreviousState();
    ASSERT_TRUE (graph.canRedo());
    deliver();
    listener.seen.clear();
    const auto undos = graph.getNumUndos();
    showWindow();
    {
        PeerMouse mouse (window);
        mouse.down (handle (rows, 1), { 5, 5 });
        mouse.up (handle (rows, 1), { 5, 5 });
    }
    deliver();
    // After a drag that moved something the call is "resetOffset edited"; the plain form here
    // means the release was not taken as an edit.
    EXPECT_EQ (panel.calls.joinIntoString ("|"), "resetOffset|layout");
    EXPECT_EQ (graph.getNumUndos(), undos);
    EXPECT_TRUE (graph.canRedo()) << "the redo history survives";
    EXPECT_TRUE (listener.seen.empty()) << "no change broadcast: the preset is not marked changed";
}
