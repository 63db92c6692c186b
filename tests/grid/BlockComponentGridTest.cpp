// The block grid view: layout from the skin, the selection highlight, moves of blocks, rows and columns, cable
// drags between jacks, and the grid's keys, clipboard and tools.

#include "GridViewTestSupport.h"
#include "core/QorFxFilter.h"
#include "midi/Protocol2Frame.h"
#include "presets/PresetManager.h"
#include "support/MessageLoop.h"
#include "windows/Nyo_MagnifierContainer.h"

namespace
{
// Adds a click as the way to select a cell, and a reading of the selection from the model. Tests
// place effects in the graph, call buildView(), and call deliver() where the view must catch up
// with the model.
struct BlockComponentGridTest : GridViewTest
{
    std::vector<juce::String> cellTypes() const
    {
        std::vector<juce::String> types;
        for (int i = 0; i < 48; ++i)
            types.push_back (graph.getFilterBlockByIndex (i)->type);
        return types;
    }

    /** Selects a cell as a press on it does. */
    void select (int row, int column)
    {
        auto* c = cell (row, column);
        c->mouseDown (at (*c, bodyCentre (row, column)));
        c->mouseUp (at (*c, bodyCentre (row, column)));
        deliver();
    }

    // Reads the selection from the graph, not from the view's highlight, so a test can check the
    // two against one another. Indexes run along the rows, 12 to a row: row 1, column 3 is 15.
    int selectedIndex() const
    {
        return graph.getFilterBlockIndexByID ((juce::uint32) graph.getCurrentlySelectedBlockID());
    }
};
} // namespace

TEST_F (BlockComponentGridTest, CellsArePlacedFromTheSkinMetrics)
{
    buildView();
    // Columns are 80 apart and rows 50: cell (2, 7) starts at x = 30 + 560 - 8 = 582 and y = 5 +
    // 100 = 105. The size of 76 × 56 is the 60 × 40 body with 8 to spare on each side.
    for (const auto& [row, column] : { std::pair { 0, 0 }, { 0, 11 }, { 3, 0 }, { 2, 7 } })
        EXPECT_EQ (cell (row, column)->getBounds(), juce::Rectangle<int> (30 + column * 80 - 8, 5 + row * 50, 76, 56))
            << row << "," << column;

    // With no metrics the offsets, pitches and body size are zero, which leaves the fixed margin:
    // x = -8 and a 16 × 16 square for every cell.
    setSkin ("<SKIN><GridUnitSkin><Grid/></GridUnitSkin></SKIN>");
    view->changeSkinCallback();
    view->updateAllItemPositions (false);
    for (auto* c : view->getBlocks())
        EXPECT_EQ (c->getBounds(), juce::Rectangle<int> (-8, 0, 16, 16));

    setSkin ("<SKIN/>");
    view->changeSkinCallback();
    view->updateAllItemPositions (false);
    EXPECT_EQ (cell (2, 5)->getBounds(), juce::Rectangle<int> (-8, 0, 16, 16)) << "no GridUnitSkin reads as zeros";
}

TEST_F (BlockComponentGridTest, ModelSelectionsMoveTheHighlight)
{
    buildView();
    select (1, 2);
    ASSERT_EQ (view->getCurrentlySelectedBlock(), cell (1, 2));

    // The rows run in order and lean on one another: selecting 0 keeps the highlight on (2, 3)
    // that the row before put there. Ids that belong to no cell, 1000 and -2, take the highlight
    // away.
    const std::tuple<const char*, int, BlockComponent*> cases[] = {
        { "another cell", (int) id (2, 3), cell (2, 3) },
        { "nothing leaves the highlight", 0, cell (2, 3) },
        { "the output block", 1000, nullptr },
        { "a cell again", (int) id (0, 0), cell (0, 0) },
        { "the controllers block", -2, nullptr },
    };
    for (const auto& [name, selected, highlighted] : cases)
    {
        graph.setCurrentlySelectedBlockID (selected, false);
        deliver();
        EXPECT_EQ (view->getCurrentlySelectedBlock(), highlighted) << name;
    }

    // A press on the background clears both.
    graph.setCurrentlySelectedBlockID ((int) id (0, 0), false);
    // The last row of the table left no highlight, so one has to be back before the press, or its
    // loss would prove nothing.
    deliver();
    // The last row of cells ends at y = 155 + 56 = 211, so a press at y = 230 is below the grid.
    view->mouseDown (at (*view, { 500, 230 }));
    deliver();
    EXPECT_EQ (view->getCurrentlySelectedBlock(), nullptr);
    EXPECT_EQ (graph.getCurrentlySelectedBlockID(), 0);
}

TEST_F (BlockComponentGridTest, ADraggedRowStaysUnderThePointerUntilItIsReleased)
{
    place (1, 0, 107);
    buildView();
    deliver();
    const auto undos = graph.getNumUndos();
    const auto rowTop = cell (1, 0)->getY();

    // The first call sets where the row was grabbed, the second moves the pointer on by 33 - 10 =
    // 23, and the row follows by that difference: from 55 to 78. A layout in between must keep the
    // offset.
    view->moveRow (1, 0, rowTop + 10);
    view->moveRow (1, 0, rowTop + 33);
    view->updateAllItemPositions (false); // a layout for another reason
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ (cell (1, c)->getY(), rowTop + 23) << c;
    EXPECT_EQ (cell (2, 0)->getY(), 5 + 2 * 50) << "other rows are laid out";

    view->resetOffset();
    view->updateAllItemPositions (false);
    EXPECT_EQ (cell (1, 0)->getY(), rowTop);
    EXPECT_EQ (graph.getNumUndos(), undos + 1) << "one undo step for the whole drag";
    EXPECT_FALSE (graph.suppressBroadcast);

    const auto columnLeft = cell (0, 4)->getX();
    view->moveColumn (4, columnLeft + 5, 0);
    view->moveColumn (4, columnLeft + 45, 0);
    view->updateAllItemPositions (false);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ (cell (r, 4)->getX(), columnLeft + 40) << r;
    EXPECT_EQ (cell (0, 5)->getX(), columnLeft + 80);
    view->resetOffset();
}

TEST_F (BlockComponentGridTest, MovesAtTheEdgesKeepTheCellsInOrder)
{
    buildView();
    const auto before = view->getBlocks();
    // Moves that have nowhere to go: a block onto itself, the first row up, the last row down, the
    // first column left and the last column right.
    view->moveBlock ((int) id (0, 0), (int) id (0, 0));
    view->shiftRow (0, true);
    view->shiftRow (3, false);
    view->shiftColumn (0, true);
    view->shiftColumn (11, false);
    // Compares the component pointers in order, so a swap of two empty cells would show too.
    EXPECT_EQ (view->getBlocks(), before);

    place (0, 0, 107);
    deliver();
    auto* moved = cell (0, 0);
    view->moveBlock ((int) id (0, 0), (int) id (2, 5));
    EXPECT_EQ (cell (2, 5), moved) << "the component goes with its block";
    EXPECT_EQ (model (2, 5)->filterId, 107u);
    EXPECT_EQ (moved->getBounds().getPosition(), juce::Point<int> (30 + 5 * 80 - 8, 5 + 2 * 50));
}

TEST_F (BlockComponentGridTest, ACableDrawnFromAnOutputJackToTheNextColumnConnects)
{
    place (0, 2, 107);
    place (0, 3, 108);
    buildView();
    auto* jack = cell (0, 2)->getJack (0, false);
    const auto start = jackCentre (0, 2, false), target = jackCentre (0, 3, true);

    jack->mouseDown (at (*jack, start));
    // The pointer stops 3 right of and 2 below the target's centre; the cable's end must still lie
    // exactly on the centre.
    jack->mouseDrag (at (*jack, target + juce::Point<int> (3, 2), true, {}, start));
    float x1, y1, x2, y2;
    view->getDraggedCable()->getPoints (x1, y1, x2, y2);
    EXPECT_EQ (juce::Point<float> (x2, y2), target.toFloat()) << "snapped to the jack";
    jack->mouseUp (at (*jack, target + juce::Point<int> (3, 2), true, {}, start));
    deliver();
    EXPECT_EQ (cables(), (std::vector<std::string> { "r0c2>r0c3" }));
    EXPECT_NE (cableBetween ((int) id (0, 2), (int) id (0, 3)), nullptr) << "the view shows it";
}

TEST_F (BlockComponentGridTest, ACableDrawnAcrossItsOwnCellTurnsRound)
{
    place (0, 2, 107);
    place (1, 1, 108);
    buildView();
    auto* jack = cell (0, 2)->getJack (0, false);
    const auto start = jackCentre (0, 2, false);
    // The cell spans x = 182 to 258, so its centre is 220 and this point, 200, is on the side of
    // the input jack.
    const auto leftHalf = cell (0, 2)->getBounds().getCentre() - juce::Point<int> (20, 0);

    jack->mouseDown (at (*jack, start));
    jack->mouseDrag (at (*jack, leftHalf, true, {}, start));
    // The drag began at the output jack, yet the cell is now the cable's receiving end and the
    // open end has id 0. This lets the same gesture connect to a block in an earlier column.
    EXPECT_EQ (view->getDraggedCable()->getInputBlockId(), 0);
    EXPECT_EQ (view->getDraggedCable()->getOutputBlockId(), (int) id (0, 2)) << "it now enters the cell";
    jack->mouseUp (at (*jack, jackCentre (1, 1, false), true, {}, start));
    deliver();
    EXPECT_EQ (cables(), (std::vector<std::string> { "r1c1>r0c2" }));
}

TEST_F (BlockComponentGridTest, ARefusedJackDoesNotSnap)
{
    place (0, 2, 107);
    place (0, 5, 108);
    buildView();
    auto* jack = cell (0, 2)->getJack (0, false);
    // Three columns on, and just as near to the jack as in the snapping test, so distance is not
    // what keeps the cable from snapping.
    const auto start = jackCentre (0, 2, false), far = jackCentre (0, 5, true) + juce::Point<int> (2, 3);
    jack->mouseDown (at (*jack, start));
    jack->mouseDrag (at (*jack, far, true, {}, start));
    float x1, y1, x2, y2;
    view->getDraggedCable()->getPoints (x1, y1, x2, y2);
    EXPECT_EQ (juce::Point<float> (x2, y2), far.toFloat());
    jack->mouseUp (at (*jack, far, true, {}, start));
}

TEST_F (BlockComponentGridTest, CablesDroppedBesideTheGridReachItsInputAndOutput)
{
    place (2, 0, 107);
    place (2, 11, 108);
    buildView();

    auto* input = cell (2, 0)->getJack (0, true);
    input->mouseDown (at (*input, jackCentre (2, 0, true)));
    // Column 0 begins at x = 30 - 8 = 22, so x = 5 is beside the grid, at the height of row 2.
    const juce::Point<int> leftOfGrid (5, bodyCentre (2, 0).y);
    input->mouseUp (at (*input, leftOfGrid, true));

    auto* output = cell (2, 11)->getJack (0, false);
    output->mouseDown (at (*output, jackCentre (2, 11, false)));
    // Column 11 ends at 902 + 76 = 978, so x = 995 is past it.
    const juce::Point<int> rightOfGrid (995, bodyCentre (2, 11).y);
    output->mouseUp (at (*output, rightOfGrid, true));
    deliver();

    const auto made = cables();
    EXPECT_NE (std::find (made.begin(), made.end(), "in>r2c0"), made.end());
    EXPECT_NE (std::find (made.begin(), made.end(), "r2c11>out"), made.end());
}

TEST_F (BlockComponentGridTest, RebuildingDuringACableDragEndsItWithoutAConnection)
{
    place (0, 2, 107);
    buildView();
    auto* jack = cell (0, 2)->getJack (0, false);
    jack->mouseDown (at (*jack, jackCentre (0, 2, false)));
    // Makes sure a cable is in hand, as the check after the rebuild would pass without one.
    ASSERT_NE (view->getDraggedCable(), nullptr);
    view->populateComponent();
    EXPECT_EQ (view->getDraggedCable(), nullptr);
    EXPECT_TRUE (cables().empty());
}

TEST_F (BlockComponentGridTest, CtrlLStartsACableThatFollowsTheMouseIntoTheSelectedCell)
{
    place (0, 3, 107);
    place (0, 2, 108);
    buildView();
    select (0, 3);

    EXPECT_TRUE (press ('L', juce::ModifierKeys::commandModifier));
    auto* cable = view->getDraggedCable();
    ASSERT_NE (cable, nullptr);
    EXPECT_TRUE (view->isFollowingMouse());
    EXPECT_EQ (cable->getOutputBlockId(), (int) id (0, 3)) << "it enters the cell";
    float x1, y1, x2, y2;
    cable->getPoints (x1, y1, x2, y2);
    EXPECT_EQ (juce::Point<float> (x1, y1), juce::Point<float> (0.0f, 0.0f)) << "from the view's corner";

    // A plain move, with no button held, carries the free end along. That is the first point, as
    // the cable runs towards the cell.
    view->mouseMove (at (*view, { 200, 150 }, false, {}));
    cable->getPoints (x1, y1, x2, y2);
    EXPECT_EQ (juce::Point<float> (x1, y1), juce::Point<float> (200.0f, 150.0f));

    auto* jack = cell (0, 2)->getJack (0, false);
    // A press on an output jack ends the following and makes the connection; the test sends no
    // release.
    jack->mouseDown (at (*jack, jackCentre (0, 2, false), false, {}));
    deliver();
    EXPECT_FALSE (view->isFollowingMouse());
    EXPECT_EQ (cables(), (std::vector<std::string> { "r0c2>r0c3" }));

    // With the controllers block selected the tool starts nothing.
    graph.setCurrentlySelectedBlockID (-2, false);
    deliver();
    // The lower-case letter is taken too: the key counts as handled though nothing starts.
    EXPECT_TRUE (press ('l', juce::ModifierKeys::commandModifier));
    EXPECT_EQ (view->getDraggedCable(), nullptr);
}

TEST_F (BlockComponentGridTest, ArrowKeysWalkTheGridAndStopAtItsEdges)
{
    buildView();
    struct Case
    {
        const char* name;
        int from; // cell index selected first, -1 nothing, or a pseudo-block id below -100
        int key;
        int expected;
    };
    // Indexes are row * 12 + column. Moves stop at the edges and do not wrap: 11 stays 11 instead
    // of going on to 12, the first cell of the next row. With no cell selected the walk begins at
    // cell 0, so right gives 1, down 12 and left stays 0.
    const Case cases[] = {
        { "right", 5, juce::KeyPress::rightKey, 6 },
        { "right in the last column", 11, juce::KeyPress::rightKey, 11 },
        { "left in the first column", 12, juce::KeyPress::leftKey, 12 },
        { "up in the first row", 3, juce::KeyPress::upKey, 3 },
        { "down in the last row", 40, juce::KeyPress::downKey, 40 },
        { "down", 3, juce::KeyPress::downKey, 15 },
        { "nothing selected, right", -1, juce::KeyPress::rightKey, 1 },
        { "nothing selected, down", -1, juce::KeyPress::downKey, 12 },
        { "nothing selected, left", -1, juce::KeyPress::leftKey, 0 },
        { "the output block selected, up", -1000, juce::KeyPress::upKey, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Clears what the case before selected; otherwise the cases without a selection would
        // start from its result.
        view->mouseDown (at (*view, { 500, 230 })); // nothing selected
        deliver();
        if (c.from >= 0)
            select (c.from / 12, c.from % 12);
        else if (c.from == -1000)
            graph.setCurrentlySelectedBlockID (1000, false);
        deliver();
        EXPECT_TRUE (press (c.key));
        deliver();
        EXPECT_EQ (selectedIndex(), c.expected);
        EXPECT_EQ (view->getCurrentlySelectedBlock(), cell (c.expected / 12, c.expected % 12));
    }
}

TEST_F (BlockComponentGridTest, CellToolKeysActOnTheSelectedCellOnly)
{
    place (0, 0, 107);
    graph.saveCurrentState();
    buildView();
    const auto undos = graph.getNumUndos();

    // Nothing selected: delete does nothing.
    EXPECT_TRUE (press (juce::KeyPress::deleteKey));
    EXPECT_EQ (model (0, 0)->filterId, 107u);
    EXPECT_EQ (graph.getNumUndos(), undos);
    EXPECT_FALSE (press ('U')) << "letters need the command key";

    select (0, 0);
    EXPECT_TRUE (press ('b', juce::ModifierKeys::commandModifier));
    EXPECT_TRUE (model (0, 0)->bypass);
    EXPECT_TRUE (press ('U', juce::ModifierKeys::commandModifier));
    EXPECT_EQ (model (0, 0)->blockType, FilterBlock::shuntBlock);
    // The cell holds a shunt by now; the panel is still asked to initialise it, and gets the
    // block's id.
    EXPECT_TRUE (press ('I', juce::ModifierKeys::commandModifier));
    EXPECT_EQ (panel.initialised, juce::Array<int> ((int) id (0, 0)));

    // With the input block selected, command-Z undoes.
    graph.setCurrentlySelectedBlockID (-1, false);
    deliver();
    EXPECT_TRUE (press ('Z', juce::ModifierKeys::commandModifier));
    // One undo goes back over the shunt alone: the effect returns and still has the bypass that
    // was set before it.
    EXPECT_EQ (model (0, 0)->filterId, 107u);
    EXPECT_TRUE (model (0, 0)->bypass);
}

TEST_F (BlockComponentGridTest, UndoAndRedoKeysWorkWithNothingSelected)
{
    place (0, 0, 107);
    graph.saveCurrentState();
    buildView();
    select (0, 0);
    EXPECT_TRUE (press ('U', juce::ModifierKeys::commandModifier));
    ASSERT_EQ (model (0, 0)->blockType, FilterBlock::shuntBlock);

    // A click on the grid's background (or an edit on the effect page) leaves no cell selected: the keys still undo
    // and redo the grid.
    view->mouseDown (at (*view, { 2, 2 }));
    view->mouseUp (at (*view, { 2, 2 }));
    deliver();
    ASSERT_EQ (view->getCurrentlySelectedBlock(), nullptr);
    EXPECT_TRUE (press ('Z', juce::ModifierKeys::commandModifier));
    EXPECT_EQ (model (0, 0)->filterId, 107u);
    EXPECT_NE (model (0, 0)->blockType, FilterBlock::shuntBlock);
    EXPECT_TRUE (press ('Y', juce::ModifierKeys::commandModifier));
    EXPECT_EQ (model (0, 0)->blockType, FilterBlock::shuntBlock);
}

TEST_F (BlockComponentGridTest, TheControllersToolTogglesTheControllersPage)
{
    place (0, 4, 107);
    buildView();
    select (0, 4);
    // The tool goes by what the panel shows and what it showed last, so the test sets both to the
    // effect of the selected cell.
    panel.shownEffect = 107;
    panel.lastEffect = 107;
    view->setCurrentlySelectedBlockFromToolOfType (1, -1);
    // Joined into one string, so a second message would fail the check too. 141 is the id of the
    // controllers block's entry, and -2 the id that selects it in the graph.
    EXPECT_EQ (panel.messages.joinIntoString ("|"), "Message_GridFilterSelected_Effect_141");
    EXPECT_EQ (panel.shownEffect, 141);
    EXPECT_EQ (graph.getCurrentlySelectedBlockID(), -2);

    deliver();
    view->setCurrentlySelectedBlockFromToolOfType (1, -1);
    EXPECT_EQ (panel.messages[1], "Message_GridFilterSelected_Effect_107");
    EXPECT_EQ (panel.shownEffect, 107);
    EXPECT_EQ (graph.getCurrentlySelectedBlockID(), (int) id (0, 4));
}

TEST_F (BlockComponentGridTest, TheClipboardCopiesCutsAndPastesEffects)
{
    place (0, 0, 100); // a delay
    place (0, 1, 101); // another delay
    place (0, 2, 107);
    graph.setShuntBlock (id (0, 3), true);
    graph.saveCurrentState();
    buildView();

    select (0, 3);
    // The copy key reports itself as not handled even when it copies, as the next press of it
    // shows, so the clipboard's effect id tells whether anything was taken.
    EXPECT_FALSE (press ('C', juce::ModifierKeys::commandModifier));
    EXPECT_EQ (view->getClipboardEffectId(), -1) << "a shunt copies nothing";
    select (0, 4);
    press ('V', juce::ModifierKeys::commandModifier);
    EXPECT_EQ (model (0, 4)->blockType, FilterBlock::emptyBlock) << "nothing copied, nothing pasted";

    select (0, 0);
    EXPECT_FALSE (press ('c', juce::ModifierKeys::commandModifier));
    EXPECT_EQ (view->getClipboardEffectId(), 100);

    select (0, 2);
    press ('V', juce::ModifierKeys::commandModifier);
    EXPECT_EQ (model (0, 2)->filterId, 107u) << "another type";

    const auto undos = graph.getNumUndos();
    select (0, 1);
    press ('V', juce::ModifierKeys::commandModifier);
    EXPECT_EQ (model (0, 1)->filterId, 101u) << "the same type takes the settings into its own instance";
    EXPECT_EQ (graph.getNumUndos(), undos + 1);

    select (0, 5);
    press ('V', juce::ModifierKeys::commandModifier);
    EXPECT_EQ (model (0, 5)->filterId, 102u) << "an empty cell gets the next free delay";
    EXPECT_EQ (unitModel.stores, 0);
    EXPECT_TRUE (MessageLoop::runUntil ([this] { return unitModel.stores > 0; })) << "stored after 500 ms";

    // Cut empties the cell and frees its instance for a later paste.
    select (0, 0);
    press ('X', juce::ModifierKeys::commandModifier);
    EXPECT_EQ (model (0, 0)->blockType, FilterBlock::emptyBlock);
    // Takes the fourth delay by hand. With 101, 102 and 103 on the grid, the instance that was
    // cut, 100, is the one left for the paste.
    place (0, 6, 103);
    select (0, 7);
    press ('V', juce::ModifierKeys::commandModifier);
    EXPECT_EQ (model (0, 7)->filterId, 100u) << "the cut instance is free again";
    select (0, 8);
    press ('V', juce::ModifierKeys::commandModifier);
    EXPECT_EQ (model (0, 8)->blockType, FilterBlock::emptyBlock) << "every delay is placed";
}

TEST_F (BlockComponentGridTest, KeysReachTheViewFromThePanelAndTheMagnifierWindow)
{
    // A magnifier whose top-level window is a plain component of its own, which the test can
    // recognise as the key target.
    struct Magnifier final : Nyo_MagnifierContainer
    {
        juce::Component* getTopLevelWindowComponent() override { return &window; }
        Nyo_MagnifierComponent* getMagnifierComponent() override { return nullptr; }
        juce::Component window;
    } magnifier;
    magnifier.addAndMakeVisible (panel);
    place (0, 0, 107);
    buildView();

    // A neighbour of the panel, not inside it: keys and presses from here must count as foreign.
    juce::Component outside;
    magnifier.addAndMakeVisible (outside);
    const juce::KeyPress right (juce::KeyPress::rightKey);
    EXPECT_TRUE (view->keyPressed (right, &panel)) << "from the panel";
    EXPECT_FALSE (view->keyPressed (right, &outside));

    auto* c = cell (0, 0);
    c->mouseDown (at (*c, bodyCentre (0, 0)));
    EXPECT_EQ (view->getKeyTarget(), &magnifier.window) << "a press in the panel attaches the keys";
    EXPECT_TRUE (view->keyPressed (right, &magnifier.window));

    juce::MouseEvent elsewhere (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                &outside, &outside, {}, {}, {}, 1, false);
    view->mouseDown (elsewhere);
    EXPECT_EQ (view->getKeyTarget(), nullptr) << "a press outside the panel detaches them";
    // The panel belongs to the fixture and outlives the local magnifier, so it is taken out before
    // the magnifier goes.
    magnifier.removeChildComponent (&panel);
}

TEST_F (BlockComponentGridTest, CtrlUShuntsTheSelectedBlockOnTheUnit)
{
    GridUnitLink link (graph);
    QorFxFilter filter;
    // The filter needs these three before the edit: the protocol it sends through, the preset
    // whose changed mark it checks and the graph whose grid it sends.
    filter.setMidi (link.protocol.get());
    filter.setPreset (PresetManager::getInstance());
    filter.setGraph (&graph);
    place (1, 0, 107);
    graph.dispatchPendingMessages();
    buildView();
    select (1, 0);
    // Forgets what set-up has sent, so a grid frame found later comes from the key press.
    link.unit.clearRequests();

    // The grid panel marks the preset changed on every grid edit; the filter sends only a changed preset's grid.
    PresetManager::getInstance()->presetChanged (true, -1, -1);
    EXPECT_TRUE (press ('U', juce::ModifierKeys::commandModifier));
    deliver();
    EXPECT_EQ (model (1, 0)->blockType, FilterBlock::shuntBlock);
    EXPECT_TRUE (link.receives (Protocol2Frame::setGrid)) << "the grid went to the unit";
    filter.setGraph (nullptr);
    filter.setPreset (nullptr);
    // The link ends with this test's locals, so the graph goes back to the fixture's own protocol.
    graph.setProtocolSource ([this] { return &protocol; });
    // The preset manager is shared by the whole process, so its changed mark is taken back for
    // later tests.
    PresetManager::getInstance()->presetChanged (false, -1, -1);
}
