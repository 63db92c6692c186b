#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/RoutingGrid.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockTable.h"
#include "unitmodel1/effects/vocoder.h"

#include <benchmark/benchmark.h>

/** A vocoder edit that redesigns the whole band layout (16 bands, both filter sets) and reloads all 64 filter states,
    as turning the start frequency on the editor does. */
static void BM_FirstGenVocoderBandLayout (benchmark::State& state)
{
    PROTOCOL1::resetBlockRegistry();
    PROTOCOL1::modelHooks = {};
    PROTOCOL1::patch = {};
    PROTOCOL1::registerBuiltBlockTypes();
    PROTOCOL1::initEffects();
    PROTOCOL1::clearGrid();
    int raw = 0;
    for (auto _ : state)
    {
        raw = (raw + 37) % 255;
        PROTOCOL1::vocoder_set (&PROTOCOL1::vocoder1, PROTOCOL1::VOCODER_FREQSTART, PROTOCOL1::actionSetRaw,
                                static_cast<float> (raw));
        benchmark::DoNotOptimize (PROTOCOL1::vocoder1.second[15].tapsL);
    }
    PROTOCOL1::deleteEffects();
    PROTOCOL1::resetBlockRegistry();
}
BENCHMARK (BM_FirstGenVocoderBandLayout);
