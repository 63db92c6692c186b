/*
 * Drives a grid of 4 rows by 12 columns through its editing calls and checks the cells, the cables
 * between them, the undo count and the change messages. Cells are addressed by place through id
 * (row, column), while cables store block ids, so most tests read both sides: which cell now sits
 * at a place, and which places a cable now joins. Cable edits append to a list that a later
 * resolution tidies. Several tests therefore resolve explicitly, or rely on a shift or swap to do
 * it, before they compare. Change messages arrive only once they are dispatched.
 */
#include "GridTestSupport.h"

#include <algorithm>

using Strings = std::vector<std::string>;

TEST_F (GridTest, EmptyGridHasNumberedEmptyCellsAndBroadcastsUnchanged)
{
    ASSERT_EQ (graph.getNumFilters(), 48);
    for (int i = 0; i < 48; ++i)
    {
        const auto* c = graph.getFilterBlockByIndex (i);
        // Block ids run from 1 in row order, so row 2, column 5 has index 2 × 12 + 5 = 29 and
        // starts with id 30.
        EXPECT_EQ (c->blockId, (juce::uint32) i + 1);
        EXPECT_EQ (c->filterId, 0u);
        EXPECT_EQ (c->blockType, FilterBlock::emptyBlock);
        EXPECT_EQ (c->name, "block");
        EXPECT_TRUE (c->type.isEmpty());
        EXPECT_EQ (c->modifier, -1);
    }
    // An index outside 0 to 47 yields 0, which cannot be mistaken for a cell because ids start at
    // 1.
    EXPECT_EQ (graph.getFilterBlockIDByIndex (47), 48u);
    EXPECT_EQ (graph.getFilterBlockIDByIndex (48), 0u);
    EXPECT_EQ (graph.getFilterBlockIDByIndex (-1), 0u);

    // A second graph keeps the fixture's own messages out of the count. The watcher is destroyed
    // before the graph, so it has to be unregistered at the end or the graph would keep a dangling
    // pointer.
    GridFilterGraph fresh;
    GraphListener watcher;
    watcher.graph = &fresh;
    fresh.addChangeListener (&watcher);
    fresh.createEmptyGrid();
    fresh.dispatchPendingMessages();
    EXPECT_EQ (watcher.seen, std::vector<bool> { false });
    fresh.removeChangeListener (&watcher);
}

TEST_F (GridTest, FilterListTakesOnlyEffectIdsAndExactBypassText)
{
    juce::XmlElement config ("CONFIG");
    auto* pool = config.createNewChildElement ("EffectPool");
    // Only 100 and 120 get in: 99, -5 and 205 lie outside the accepted ids and the null entry has
    // no id at all. "TRUE" does not match in case, so effect 100 is listed as not bypassed.
    const std::pair<const char*, const char*> entries[] = { { "100", "TRUE" }, { "99", "true" },  { nullptr, "true" },
                                                            { "-5", "true" },  { "205", "true" }, { "120", "true" } };
    for (const auto& [identifier, bypass] : entries)
    {
        auto* instance = pool->createNewChildElement ("EffectPoolInstance");
        if (identifier != nullptr)
            instance->setAttribute ("id", identifier);
        instance->setAttribute ("bypass", bypass);
        instance->setAttribute ("type", "T");
    }
    graph.populateFilterList (config);
    ASSERT_EQ (graph.getFilterListSize(), 2);
    EXPECT_FALSE (graph.getFilterListFilterByUID (100)->bypass);
    EXPECT_TRUE (graph.getFilterListFilterByUID (120)->bypass);
    EXPECT_EQ (graph.getFilterListFilterByUID (99), nullptr);
}

TEST_F (GridTest, ShuntIdsAreTheLowestFreeOnesAndReleaseTheUnitPosition)
{
    for (const auto& [row, column] : { std::pair { 0, 0 }, { 0, 1 }, { 0, 2 } })
        graph.setShuntBlock (id (row, column), false);
    graph.setShuntBlock (id (0, 2), false); // 202 -> 203, since its own id counts as held
    EXPECT_EQ (cell (0, 0)->filterId, 200u);
    EXPECT_EQ (cell (0, 1)->filterId, 201u);
    EXPECT_EQ (cell (0, 2)->filterId, 203u);
    EXPECT_TRUE (model.released.empty());

    // Moving the third shunt to 203 left 202 free, so this cell gets 202 and not 204. The flag is
    // true here, and this is the one call that releases a position.
    graph.setShuntBlock (id (2, 5), true);
    EXPECT_EQ (cell (2, 5)->filterId, 202u);
    EXPECT_EQ (cell (2, 5)->name, "shunt");
    // The unit counts positions down the columns, so row 2, column 5 is 5 × 4 + 2 = 22, although
    // the cell's own index is 29.
    EXPECT_EQ (model.released, std::vector<int> { 5 * 4 + 2 });

    // The ids 200 to 203 are all held at this moment, including this cell's own 201, so the next
    // one is 204 and 201 becomes free.
    graph.setShuntBlock (id (0, 1), false);
    EXPECT_EQ (cell (0, 1)->filterId, 204u);

    // The many edits above collapse into a single message, since a pending change message is not
    // queued twice.
    deliver();
    EXPECT_EQ (listener.seen, std::vector<bool> { true });
}

TEST_F (GridTest, LookupsOfPlacedEffects)
{
    place (0, 3, 100);
    // Effect 100 is already on the grid, so the next one of its type is offered. An empty type
    // matches nothing and gives -1.
    EXPECT_EQ (graph.getNextAvailableFilterUIDOfType ("Delay"), 101);
    EXPECT_EQ (graph.getNextAvailableFilterUIDOfType (""), -1);
    EXPECT_TRUE (graph.isFilterTypeAvailable ("Delay", false));
    EXPECT_FALSE (graph.isFilterTypeAvailable ("Nothing", false));

    // With the flag set, the selected cell is left out of the search: effect 100 sits only there,
    // so it counts as unused until the selection moves to row 1, column 1. Id 0, which empty cells
    // carry, is reported as in use.
    graph.setCurrentlySelectedBlockID ((int) id (0, 3), false);
    EXPECT_FALSE (graph.isFilterInUse (100, true));
    EXPECT_TRUE (graph.isFilterInUse (100, false));
    EXPECT_TRUE (graph.isFilterInUse (0, true));
    graph.setCurrentlySelectedBlockID ((int) id (1, 1), false);
    EXPECT_TRUE (graph.isFilterInUse (100, true));
    EXPECT_EQ (graph.getFilterBlockIDByFilterID (100), (int) id (0, 3));
    // A failed search by effect id gives -1, unlike the search by index, which gives 0.
    EXPECT_EQ (graph.getFilterBlockIDByFilterID (170), -1);
}

TEST_F (GridTest, CableRules)
{
    fillWithEffects();
    // A cable may stay in its column or go one column to the right, whatever the distance in rows.
    // Going left, skipping a column or joining a cell to itself is refused, and the pin tried
    // makes no difference.
    const std::tuple<int, int, int, int, bool> cases[] = {
        { 1, 1, 1, 1, false }, // itself
        { 0, 5, 3, 5, true },  // same column
        { 0, 5, 3, 6, true },  { 3, 5, 0, 6, true }, { 0, 6, 0, 5, false }, { 0, 5, 0, 7, false },
    };
    for (const auto& [fr, fc, tr, tc, allowed] : cases)
        for (const int pin : { 0, 3 })
            EXPECT_EQ (graph.canConnect (id (fr, fc), id (tr, tc), pin, 0), allowed)
                << fr << "," << fc << " -> " << tr << "," << tc;

    // The grid's input (-1) and output (1000) are refused here even beside the first and last
    // columns. Callers that lay such cables go through addConnection, which does accept them.
    EXPECT_FALSE (graph.canConnect ((juce::uint32) -1, id (0, 0), 0, 0));
    EXPECT_FALSE (graph.canConnect (id (0, 11), 1000, 0, 0));
}

TEST_F (GridTest, AddConnectionLaysChainsAlongRowsAndDiagonals)
{
    struct Case
    {
        const char* name;
        std::pair<int, int> from, to;
        bool added;
        Strings laid;
    };
    // A path exists along one row or where rows and columns differ equally: from row 0, column 1
    // to row 2, column 3 both differ by 2. From row 0, column 0 to row 1, column 10 they differ by
    // 1 and 10, so nothing is laid.
    const Case cases[] = {
        { "row", { 1, 2 }, { 1, 6 }, true, { "r1c2>r1c3", "r1c3>r1c4", "r1c4>r1c5", "r1c5>r1c6" } },
        { "down diagonal", { 0, 1 }, { 2, 3 }, true, { "r0c1>r1c2", "r1c2>r2c3" } },
        // The first cell becomes a shunt of column 0, which the grid's input then feeds.
        { "up diagonal", { 3, 0 }, { 1, 2 }, true, { "in>r3c0", "r3c0>r2c1", "r2c1>r1c2" } },
        { "no path", { 0, 0 }, { 1, 10 }, false, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case needs a bare grid, because shunts and cables left by the previous one would
        // show up in the exact list compared below.
        graph.deleteGrid();
        graph.resolveConnections();
        const auto undosBefore = graph.getNumUndos();
        EXPECT_EQ (graph.addConnection ((int) id (c.from.first, c.from.second), (int) id (c.to.first, c.to.second), 0,
                                        0, false),
                   c.added);
        EXPECT_EQ (cables(), c.laid);
        // The snapshot is taken even when no path is found. The history holds at most 10 entries,
        // hence the cap.
        EXPECT_EQ (graph.getNumUndos(), juce::jmin (10, undosBefore + 1));
        EXPECT_EQ (cell (c.to.first, c.to.second)->blockType,
                   c.added ? FilterBlock::shuntBlock : FilterBlock::emptyBlock);
    }
}

TEST_F (GridTest, AddConnectionAdmitsTheGridEndsAndTurnsEmptyTargetsIntoShunts)
{
    EXPECT_TRUE (graph.addConnection (-1, (int) id (2, 0), 0, 0, true));
    EXPECT_TRUE (graph.addConnection ((int) id (1, 11), 1000, 0, 0, true));
    // Each shunt conversion resolves before its own cable is appended, so the output cable is doubled until the
    // next resolution.
    EXPECT_EQ (cables(), (Strings { "in>r2c0", "r1c11>out", "r1c11>out" }));
    EXPECT_EQ (cell (2, 0)->blockType, FilterBlock::shuntBlock);
    EXPECT_EQ (cell (1, 11)->blockType, FilterBlock::shuntBlock);

    // Converting the empty target resolves first and leaves one output cable, then the new cable
    // is appended: three in all. The second call finds a shunt, converts nothing and appends a
    // duplicate, which makes four.
    EXPECT_TRUE (graph.addConnection ((int) id (2, 0), (int) id (2, 1), 0, 0, true));
    EXPECT_TRUE (graph.addConnection ((int) id (2, 0), (int) id (2, 1), 0, 0, false));
    EXPECT_EQ (cables().size(), 4u) << "no test for an existing cable";
    // Of the four calls, only the one whose last argument is false takes a snapshot.
    EXPECT_EQ (graph.getNumUndos(), 1);
    EXPECT_FALSE (graph.addMultipleConnections (id (2, 0), id (2, 1))) << "the step already exists";
}

TEST_F (GridTest, RemoveAndDisconnect)
{
    fillWithEffects();
    graph.addConnection ((int) id (0, 4), (int) id (0, 5), 0, 0, true);
    graph.addConnection ((int) id (1, 3), (int) id (1, 4), 0, 0, true);
    graph.addConnection ((int) id (1, 4), (int) id (2, 5), 0, 0, true);
    graph.resolveConnections();
    const auto undos = graph.getNumUndos();

    graph.removeConnection (id (3, 3), id (3, 4), 0, 0);
    EXPECT_EQ (graph.getNumUndos(), undos + 1) << "a missing cable still takes a snapshot";

    // Cables into and out of the cell both go, here one of each, while the cable in row 0 stays.
    // Unlike removeConnection, this takes no snapshot.
    graph.disconnectFilter (id (1, 4));
    EXPECT_EQ (graph.getNumUndos(), undos + 1);
    for (const auto& text : cables())
        EXPECT_EQ (text.find ("r1c4"), std::string::npos) << text;
    EXPECT_TRUE (graph.isConnectionBetween (id (0, 4), id (0, 5), 0, 0));
}

TEST_F (GridTest, ResolutionKeepsOnlyNeighbouringCablesAndLaysTheGridEnds)
{
    graph.addConnection ((int) id (0, 0), (int) id (0, 1), 0, 0, true); // empty cells become shunts here
    graph.setEmptyBlock (id (0, 0), false);
    graph.setEmptyBlock (id (0, 1), false);
    EXPECT_TRUE (cables().empty()) << "a cable between empty cells is removed";

    fillWithEffects();
    // Three things must disappear in the resolution: the duplicate, the input cable to column 3
    // and the output cable from column 5. The grid's input feeds column 0 only and its output is
    // fed by column 11 only, and every row gets both.
    graph.addConnection ((int) id (0, 2), (int) id (0, 3), 0, 0, true);
    graph.addConnection ((int) id (0, 2), (int) id (0, 3), 0, 0, true);
    graph.addConnection (-1, (int) id (1, 3), 0, 0, true);
    graph.addConnection ((int) id (1, 5), 1000, 0, 0, true);
    graph.resolveConnections();
    auto sorted = cables();
    // The order is that of plain text, so "r0c11" comes before "r0c2".
    std::sort (sorted.begin(), sorted.end());
    EXPECT_EQ (sorted, (Strings { "in>r0c0", "in>r1c0", "in>r2c0", "in>r3c0", "r0c11>out", "r0c2>r0c3", "r1c11>out",
                                  "r2c11>out", "r3c11>out" }));
}

TEST_F (GridTest, ResolutionRewiresSwappedNeighbours)
{
    for (int c = 0; c < 5; ++c)
        place (0, c, 100 + c);
    graph.addConnection (-1, (int) id (0, 0), 0, 0, true);
    for (int c = 0; c < 4; ++c)
        graph.addConnection ((int) id (0, c), (int) id (0, c + 1), 0, 0, true);
    graph.resolveConnections();
    // Resolution after a shift compares with the last snapshot, so the state before the shift has
    // to be saved first.
    graph.saveCurrentState();

    graph.shiftColumn (1, false);
    EXPECT_EQ (cell (0, 1)->filterId, 102u);
    EXPECT_EQ (cell (0, 2)->filterId, 101u);
    EXPECT_EQ (graph.getShiftedColumn(), 1);

    Strings chain;
    for (const auto& text : cables())
        chain.push_back (text);
    std::sort (chain.begin(), chain.end());
    // The places form the same chain as before, but the cells in columns 1 and 2 have changed
    // over. In block ids the chain now runs 1, 3, 2, 4, 5.
    EXPECT_EQ (chain, (Strings { "in>r0c0", "r0c0>r0c1", "r0c1>r0c2", "r0c2>r0c3", "r0c3>r0c4" }));
    EXPECT_EQ (graph.getFilterBlockByID ((juce::uint32) graph.getFilterBlockIDByFilterID (101))->blockId, 2u)
        << "cells keep their ids when shifted";
}

TEST_F (GridTest, ResolutionOfABackwardCableKeepsItsPins)
{
    fillWithEffects();
    graph.setEmptyBlock (id (1, 5), false);
    removeAllCables();

    // A (row 1, column 3) feeds B (row 1, column 4), which feeds Y (row 0, column 5); A then trades places with the
    // empty cell of row 1, column 5, taking its cables along, so A -> B runs backwards.
    const auto a = id (1, 3);
    // Both targets hold effects, so these calls only append; the swap below triggers the
    // resolution. The four different pin numbers show which end each pin belongs to.
    graph.addConnection ((int) a, (int) id (1, 4), 1, 2, true);
    graph.addConnection ((int) id (1, 4), (int) id (0, 5), 3, 4, true);
    graph.swapFilterBlock (a, id (1, 5));
    EXPECT_EQ (where ((int) a), "r1c5");
    // The backward cable is turned round to run from B to A, yet its pins stay 1 at the source and
    // 2 at the target. It is laid anew, so it follows the untouched cable in the list.
    EXPECT_EQ (cables(), (Strings { "r1c4>r0c5/34", "r1c4>r1c5/12", "in>r0c0", "r0c11>out", "in>r1c0", "r1c11>out",
                                    "in>r2c0", "r2c11>out", "in>r3c0", "r3c11>out" }));
}

TEST_F (GridTest, ResolutionAfterAColumnShiftDropsCrossingCablesTheSnapshotDidNotHave)
{
    fillWithEffects();
    const auto p = id (0, 4), q = id (1, 4), r = id (1, 5), u = id (0, 6), v = id (1, 6);
    graph.resolveConnections();
    removeAllCables();
    for (const auto& [from, to] : { std::pair { p, r }, { q, r }, { r, u }, { r, v } })
        graph.addConnection ((int) from, (int) to, 0, 0, true);
    graph.saveCurrentState();

    // Columns 4 and 5 change places: R moves to column 4, P and Q to column 5, with U and V still
    // in column 6.
    graph.shiftColumn (4, false);
    Strings named;
    for (int i = 0; i < 5; ++i)
    {
        const auto* c = graph.getFilterConnectionByIndex (i);
        // Names follow block ids because the places have changed. A cable touching any other cell
        // would appear as "?" and fail the comparison.
        const auto name = [&] (int blockId)
        {
            for (const auto& [key, label] : { std::pair { p, "P" }, { q, "Q" }, { r, "R" }, { u, "U" }, { v, "V" } })
                if ((int) key == blockId)
                    return std::string (label);
            return std::string ("?");
        };
        named.push_back (name (c->fromBlockId) + ">" + name (c->toBlockId));
    }
    // Of the six cables possible between R, then P and Q, then U and V, only P to U is left out.
    EXPECT_EQ (named, (Strings { "R>Q", "Q>U", "Q>V", "R>P", "P>V" }));
    // Five named cables plus four from the input and four to the output make 13.
    EXPECT_EQ (graph.getNumConnections(), 13);
}

TEST_F (GridTest, SuppressedResolutionDoesNotBroadcast)
{
    EXPECT_TRUE (broadcastsWhileDragging ([this] { graph.shiftRow (1, true); }).empty());
}

TEST_F (GridTest, SwapMoveAndShiftKeepIdsAndMoveCablesAsTheCellsRequire)
{
    place (0, 3, 100);
    place (1, 4, 101);
    place (2, 4, 102);
    graph.addConnection ((int) id (0, 3), (int) id (1, 4), 0, 0, true);
    graph.resolveConnections();

    // Onto an effect: the cable stays on its grid places.
    graph.swapFilterBlock (id (0, 3), id (2, 4));
    EXPECT_EQ (cell (0, 3)->filterId, 102u);
    EXPECT_TRUE (graph.isConnectionBetween (id (0, 3), id (1, 4), 0, 0));

    // Onto an empty cell: the cables travel with the cell (and then run nowhere useful).
    const auto moving = id (1, 4);
    graph.swapFilterBlock (moving, id (1, 8));
    EXPECT_EQ (where ((int) moving), "r1c8");
    // The cable would now run from column 3 to column 8, so resolution removes it.
    EXPECT_EQ (graph.getNumConnections(), 0);

    // Move onto an effect: its effect leaves the grid; the old place becomes an empty cell without cables.
    place (3, 1, 103);
    graph.moveFilterBlock (id (3, 1), id (0, 3));
    EXPECT_EQ (cell (0, 3)->filterId, 103u);
    EXPECT_EQ (graph.getFilterBlockIDByFilterID (102), -1);
    EXPECT_EQ (cell (3, 1)->blockType, FilterBlock::emptyBlock);

    // Onto an effect with a cable at the source place: the place keeps the cable and becomes a shunt.
    place (0, 2, 104);
    place (2, 9, 105);
    graph.addConnection ((int) id (0, 2), (int) id (0, 3), 0, 0, true);
    graph.moveFilterBlock (id (0, 3), id (2, 9));
    EXPECT_EQ (cell (2, 9)->filterId, 103u);
    EXPECT_EQ (cell (0, 3)->blockType, FilterBlock::shuntBlock);
    EXPECT_EQ (graph.getFilterBlockIDByFilterID (105), -1);

    // The flag selects the direction: false swaps with the next row or column, true with the
    // previous one. The cell thus goes from row 2 to row 3, then from column 3 to column 2. A row
    // shift leaves the remembered column alone.
    const auto before = id (2, 3);
    graph.shiftRow (2, false);
    EXPECT_EQ (id (3, 3), before);
    graph.shiftColumn (3, true);
    EXPECT_EQ (id (3, 2), before);
    EXPECT_EQ (graph.getShiftedColumn(), 3);
    graph.shiftRow (1, true);
    EXPECT_EQ (graph.getShiftedColumn(), 3);
}
