#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/distortion.h"

#include "BuiltModel.h"

#include <benchmark/benchmark.h>

/** A full amp type change as the editor makes it (action 28): the type's voicing, every default it loads and the
    drive, tone and tone-stack designs, alternating between two types. */
static void BM_FirstGenAmpTypeChange (benchmark::State& state)
{
    setUpBuiltModel();
    int type = 0;
    for (auto _ : state)
    {
        type = type == 0 ? 2 : 0;
        PROTOCOL1::distortion_set (&PROTOCOL1::distortion1, PROTOCOL1::DISTORT_TYPE, PROTOCOL1::actionSetRaw,
                                   static_cast<float> (type));
        benchmark::DoNotOptimize (PROTOCOL1::distortion1.toneStack.tapsL);
    }
    tearDownBuiltModel();
}
BENCHMARK (BM_FirstGenAmpTypeChange);
