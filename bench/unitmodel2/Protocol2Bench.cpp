// Cost of one parameter change through setParamVal for the heavy blocks, and of one controllers step.

#include "core/fixtures/ModelFixtures.h"
#include "unitmodel2/Protocol2Controllers.h"
#include "unitmodel2/Protocol2Modifiers.h"
#include "unitmodel2/Protocol2Params.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
ModelFixtures::SecondGenModel& model()
{
    // Lives until the process ends, under the initialiser the program holds for the whole run.
    static auto* loaded = new ModelFixtures::SecondGenModel();
    return *loaded;
}

void BM_SetParamValAmpGain (benchmark::State& state)
{
    model();
    int value = 0;
    for (auto _ : state)
    {
        PROTOCOL2::setParamVal (106, 27, (float) (value++ & 0xffff)); // recomputes the speaker curve
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_SetParamValAmpGain);

void BM_SetParamValAmpType (benchmark::State& state)
{
    model();
    int value = 0;
    for (auto _ : state)
    {
        PROTOCOL2::setParamVal (106, 0, (float) (value++ % 3)); // resets every non-sticky parameter
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_SetParamValAmpType);

void BM_SetParamValControllersTempo (benchmark::State& state)
{
    model();
    int value = 0;
    for (auto _ : state)
    {
        PROTOCOL2::setParamVal (141, 32, (float) (60 + (value++ % 120))); // refreshes the tempo-dependent blocks
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_SetParamValControllersTempo);

void BM_ControllersStep (benchmark::State& state)
{
    model();
    PROTOCOL2::controllers_update();
    PROTOCOL2::modifier_init();
    for (int k = 0; k < state.range (0); ++k)
    {
        const int id = PROTOCOL2::connectModifier (124, k % 12);
        PROTOCOL2::modifier_set (id, 0, PROTOCOL2::actionSetValue, (float) (1 + k % 8));
    }
    PROTOCOL2::main_power_dB = -20.0f;
    for (auto _ : state)
    {
        PROTOCOL2::controllers (nullptr);
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_ControllersStep)->Arg (0)->Arg (24);
} // namespace
