/*
 * Checks how a unit model's grid is carried into the filter graph through UnitModelGridLink, and
 * how releases travel back. The second-generation test changes the model's global grid inside a
 * scope that restores it, while the first-generation test supplies its grid through hooks. Both
 * set the model number first, attach a link to the graph and call restoreFromPreset, then compare
 * cells and connections. Places count down the columns, column times 4 plus row. The link is a
 * local object, so each test gives the graph its former model link back before it ends.
 */
#include "grid/UnitModelGridLink.h"
#include "GridTestSupport.h"
#include "unitmodel2/Protocol2Records.h"

#include <vector>

namespace
{
/** Puts blocks into the second-generation model's grid for one test and puts everything back afterwards. */
struct Protocol2GridScope
{
    // Saves the pointers of all cells before clearing any, so that a test starts from an empty
    // grid.
    Protocol2GridScope()
    {
        for (int p = 0; p < PROTOCOL2::numGridCells; ++p)
            savedGrid.push_back (PROTOCOL2::getEffectsGrid()[p]);
        for (int p = 0; p < PROTOCOL2::numGridCells; ++p)
            PROTOCOL2::getEffectsGrid()[p] = PROTOCOL2::getNullEffect();
    }
    // The blocks are shared model objects, so their contents are put back as well as the grid's
    // pointers to them.
    ~Protocol2GridScope()
    {
        for (auto& [block, saved] : savedBlocks)
            *block = saved;
        for (int p = 0; p < PROTOCOL2::numGridCells; ++p)
            PROTOCOL2::getEffectsGrid()[p] = savedGrid[(size_t) p];
    }

    /** Places block id at a row and column (model entry column × 4 + row). */
    PROTOCOL2::BLOCK* put (int row, int column, int id)
    {
        auto* block = PROTOCOL2::findEffect (id);
        EXPECT_NE (block, nullptr) << id;
        // The copy is taken before inputs and bypass are cleared, so the destructor restores the
        // block as it was found.
        savedBlocks.emplace_back (block, *block);
        for (auto*& in : block->inputs)
            in = nullptr;
        block->bypassed = 0;
        // Row 2, column 5 gives 5 × 4 + 2 = 22.
        PROTOCOL2::getEffectsGrid()[column * 4 + row] = block;
        return block;
    }

    std::vector<PROTOCOL2::BLOCK*> savedGrid;
    std::vector<std::pair<PROTOCOL2::BLOCK*, PROTOCOL2::BLOCK>> savedBlocks;
};
} // namespace

TEST_F (GridTest, RebuildsFromTheSecondGenerationModelGrid)
{
    gQOR_FX_MODEL_NUM = 3;
    Protocol2GridScope scope;
    auto* amp = scope.put (0, 0, 106);
    auto* cab = scope.put (0, 1, 108);
    // The model stores a connection as a pointer in the receiving block, which the graph has to
    // turn into a cable from the amp's cell to the cab's.
    cab->inputs[0] = amp;
    scope.put (2, 5, 110)->bypassed = 1;
    scope.put (3, 2, 205);            // one of the model's own shunts
    scope.put (1, 7, 169)->inUse = 1; // an effect the offered list does not hold

    UnitModelGridLink link;
    int stores = 0;
    link.setPresetHooks ([] { return false; }, [&stores] { ++stores; });
    graph.setModelLink (&link);
    graph.restoreFromPreset();

    EXPECT_EQ (cell (0, 0)->filterId, 106u);
    EXPECT_EQ (cell (0, 1)->filterId, 108u);
    EXPECT_EQ (cell (2, 5)->filterId, 110u);
    EXPECT_TRUE (cell (2, 5)->bypass);
    EXPECT_EQ (cell (3, 2)->filterId, 205u);
    // Effect 169 is not offered, so its cell holds 200 instead.
    EXPECT_EQ (cell (1, 7)->filterId, 200u);
    EXPECT_TRUE (graph.isConnectionBetween (id (0, 0), id (0, 1), 0, 0));
    EXPECT_FALSE (graph.hasChanged());

    // The effect the grid could not show was released in the model.
    EXPECT_EQ (PROTOCOL2::findEffect (169)->inUse, 0);

    // Releasing a cell's place releases the model's block there; an empty place is left alone.
    amp->inUse = 1;
    // Place 0 holds the amp. Place 47 is the last of the 48 and empty, while -1 and 48 lie just
    // outside the grid and must be ignored.
    link.returnEffectForModel (0 * 4 + 0);
    EXPECT_EQ (amp->inUse, 0);
    link.returnEffectForModel (11 * 4 + 3);
    link.returnEffectForModel (-1);
    link.returnEffectForModel (48);

    graph.deleteGrid();
    EXPECT_EQ (stores, 1);
    graph.setModelLink (&model);
}

TEST_F (GridTest, FirstGenerationGridComesThroughItsHooks)
{
    gQOR_FX_MODEL_NUM = 1;
    UnitModelGridLink link;
    EXPECT_EQ (link.getModelGrid()[0].effectId, 0) << "no first-generation model wired in: an empty grid";
    EXPECT_EQ (link.findModifierForModel (104, 255, 255), -1);

    std::vector<int> released;
    UnitModelGridLink::FirstGenerationHooks hooks;
    hooks.getModelGrid = []
    {
        std::array<GridModelEntry, iGridModelLink::numModelPlaces> grid {};
        grid[1 * 4 + 2] = { 104, 0, {}, true }; // row 2, column 1
        // This is place 10, row 2 of column 2. Its inputs are indexed by the row of the source, so
        // 104 in slot 2 means a cable from row 2 of the column before.
        grid[2 * 4 + 2] = { 105, 0, { 0, 0, 104, 0 }, false };
        return grid;
    };
    hooks.returnEffect = [&released] (int position) { released.push_back (position); };
    hooks.findModifier = [] (int effectId, int parameter) { return effectId == 105 && parameter == 255 ? 4 : -1; };
    link.setFirstGenerationHooks (hooks);
    link.setPresetHooks ([] { return false; }, [] {});

    graph.setModelLink (&link);
    graph.restoreFromPreset();
    EXPECT_EQ (cell (2, 1)->filterId, 104u);
    EXPECT_TRUE (cell (2, 1)->bypass);
    EXPECT_EQ (cell (2, 2)->modifier, 4);
    EXPECT_TRUE (graph.isConnectionBetween (id (2, 1), id (2, 2), 0, 0));

    graph.setShuntBlock (id (0, 3), true);
    // Row 0, column 3 is place 12. An exact match also shows that restoring the grid released
    // nothing.
    EXPECT_EQ (released, std::vector<int> { 3 * 4 + 0 });
    graph.setModelLink (&model);
    gQOR_FX_MODEL_NUM = 3;
}
