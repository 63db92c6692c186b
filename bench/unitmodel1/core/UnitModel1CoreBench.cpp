/*
 * Times two costs of the first-generation model: a parameter edit that ends in a stereo filter
 * redesign, and one controllers step. The edit runs on a local record through its header's set
 * callback, while the controllers step works on the model's global state and so sets it up before
 * the loop.
 */
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/FilterDesign.h"
#include "unitmodel1/core/ValueConversions.h"

#include <benchmark/benchmark.h>

#include <cstddef>

namespace
{
/** A one-band equaliser laid out as a block type would: the header, its real values and the band it redesigns. */
struct BenchEQ
{
    PROTOCOL1::BLOCK header;
    float freq;
    float gain;
    PROTOCOL1::BIQUAD band;
};

// Offsets count 4-byte words, not bytes: gain lies one word after freq.
const PROTOCOL1::PARAMINFO benchTable[] = {
    { static_cast<int32_t> (offsetof (BenchEQ, freq) / 4), 3 << 4, 20.0f, 20000.0f, 1 },
    { static_cast<int32_t> (offsetof (BenchEQ, gain) / 4), 2 << 4, -12.0f, 12.0f, 1 },
};

void benchEqSet (void* record, int index, int action, float value)
{
    auto* eq = static_cast<BenchEQ*> (record);
    PROTOCOL1::setParam (eq, index, benchTable, action, value);
    eq->band.type = 6;
    eq->band.Q = 1.414f;
    // The band holds its own copies, taken after setParam; copied earlier, they would still be the
    // values from before the edit.
    eq->band.freq = eq->freq;
    eq->band.gain = eq->gain;
    PROTOCOL1::initBiquadStereo (&eq->band);
}
} // namespace

static void BM_FirstGenSetParamWithBiquadRedesign (benchmark::State& state)
{
    int32_t raw[2] = {};
    BenchEQ eq {};
    eq.header = PROTOCOL1::makeBlockHeader ("PEQ", 4, 104);
    // One slot for each row of benchTable; raw must outlive the calls made through the header.
    eq.header.params = raw;
    eq.header.set = benchEqSet;
    float value = 0;
    for (auto _ : state)
    {
        eq.header.set (&eq, 0, PROTOCOL1::actionSetRaw, value);
        // Steps 0, 1, up to 254, then back to 0, so consecutive passes never set the same value.
        value = value >= 254.0f ? 0.0f : value + 1.0f;
        benchmark::DoNotOptimize (eq.band.coefsL[0]);
    }
}
BENCHMARK (BM_FirstGenSetParamWithBiquadRedesign);

static void BM_FirstGenControllersStep (benchmark::State& state)
{
    PROTOCOL1::resetBlockRegistry();
    PROTOCOL1::initEffects();
    PROTOCOL1::controllers_set (nullptr, 54, PROTOCOL1::actionSetReal, 1); // the sequencer runs too
    PROTOCOL1::main_power_dB = -30.0f;
    for (auto _ : state)
    {
        PROTOCOL1::controllers (nullptr);
        benchmark::DoNotOptimize (PROTOCOL1::control[4]);
    }
    PROTOCOL1::deleteEffects();
}
BENCHMARK (BM_FirstGenControllersStep);
