/*
 * Times both directions of a patch transfer: saving the live model and dumping it as a message,
 * then receiving such a message. Each benchmark builds the eight-block model before its loop and
 * deletes the effects after it.
 */
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/PatchStore.h"
#include "unitmodel1/core/PatchSysex.h"
#include "unitmodel1/core/RoutingGrid.h"

#include <benchmark/benchmark.h>

namespace
{
/** A model with eight placed blocks, the way a typical preset uses the grid. */
void buildModel()
{
    PROTOCOL1::initEffects();
    PROTOCOL1::clearGrid();
    const int ids[] = { 106, 108, 100, 112, 116, 110, 122, 102 };
    int cell = 0;
    for (int id : ids)
    {
        // The live grid and the patch's own grid are filled in step; the cells used are 0, 4, 8
        // and so on up to 28.
        PROTOCOL1::effects_grid[cell] = PROTOCOL1::getEffect (PROTOCOL1::findEffect (id));
        PROTOCOL1::patch.grid[cell][0] = id;
        PROTOCOL1::patch.grid[cell][1] = 1;
        cell += 4;
    }
    PROTOCOL1::refreshRoutes();
}

void BM_SaveAndDumpPatch (benchmark::State& state)
{
    buildModel();
    for (auto _ : state)
    {
        PROTOCOL1::savePatch (0);
        benchmark::DoNotOptimize (PROTOCOL1::midiDumpPatch (1, 0));
    }
    PROTOCOL1::deleteEffects();
}
BENCHMARK (BM_SaveAndDumpPatch);

void BM_ReceiveAndRecallPatch (benchmark::State& state)
{
    buildModel();
    PROTOCOL1::savePatch (0);
    // Dumped once, after the save, so the loop times only the receiving.
    const auto message = PROTOCOL1::midiDumpPatch (1, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize (PROTOCOL1::midiRcvPatch (1, 0, message.data(), message.size()));
    PROTOCOL1::deleteEffects();
}
BENCHMARK (BM_ReceiveAndRecallPatch);
} // namespace
