#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/vocoder.h"

#include "BuiltModel.h"

#include <benchmark/benchmark.h>

/** A vocoder edit that redesigns the whole band layout (16 bands, both filter sets) and reloads all 64 filter states,
    as turning the start frequency on the editor does. */
static void BM_FirstGenVocoderBandLayout (benchmark::State& state)
{
    setUpBuiltModel();
    int raw = 0;
    for (auto _ : state)
    {
        raw = (raw + 37) % 255;
        PROTOCOL1::vocoder_set (&PROTOCOL1::vocoder1, PROTOCOL1::VOCODER_FREQSTART, PROTOCOL1::actionSetRaw,
                                static_cast<float> (raw));
        benchmark::DoNotOptimize (PROTOCOL1::vocoder1.second[15].tapsL);
    }
    tearDownBuiltModel();
}
BENCHMARK (BM_FirstGenVocoderBandLayout);
