#pragma once

// First-generation crossover block (IDs 148 and 149, type code 28): splits each channel into a low and a high band
// at one crossover frequency (a fourth-order Linkwitz-Riley pair) and gives each of the four band signals its own
// level and pan. No audio passes: the model keeps the parameters, the split filters' taps and the value texts.
// Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
struct CROSSOVER
{
    BLOCK header;
    BIQUAD sections[4]; // low-pass, low-pass, high-pass, high-pass; Q 0.707, at the split frequency
    float freq;         // Hz, 40 .. 800, logarithmic
    int32_t range;      // 0 "X 1", 1 "X 10": the sections sit at ten times the frequency
    float lowLevelL;    // linear gain 0.0001 .. 1, logarithmic
    float lowLevelR;
    float highLevelL;
    float highLevelR;
    float lowPanL; // 0 .. 1
    float lowPanR;
    float highPanL;
    float highPanR;
    FILTERSTATE statesL[4]; // on the sections' left taps
    FILTERSTATE statesR[4]; // on the sections' right taps
};

enum CROSSOVERPARAM : int
{
    CROSSOVER_FREQ = 0,
    CROSSOVER_FREQRANGE,
    CROSSOVER_LOWGAINL,
    CROSSOVER_HIGAINL,
    CROSSOVER_LOWGAINR,
    CROSSOVER_HIGAINR,
    CROSSOVER_LOWPANL,
    CROSSOVER_HIPANL,
    CROSSOVER_LOWPANR,
    CROSSOVER_HIPANR,
    CROSSOVER_MIX,
    CROSSOVER_LEVEL,
    CROSSOVER_PAN,
    CROSSOVER_BYPASSMODE,
    CROSSOVER_BYPASS,
    CROSSOVER_NUMPARAMS,
    CROSSOVER_MIXCTRL = 200,
    CROSSOVER_LEVELCTRL,
    CROSSOVER_PANCTRL,
};

extern CROSSOVER crossover1;
extern CROSSOVER crossover2;
extern int32_t crossoverPage;

void crossover (void* block) noexcept;
void crossover_set (void* block, int index, int action, float value) noexcept;
void crossover_update (CROSSOVER* xo, int action) noexcept;
void crossover_init (CROSSOVER* xo) noexcept;
void crossover_resize (CROSSOVER* xo) noexcept;
void crossover_destroy (CROSSOVER* xo) noexcept;
int crossover_gui (void* block, int message) noexcept;

/** The name the unit shows for raw value raw of a parameter with named values; nullptr otherwise. */
const char* crossover_valueName (int parameter, int raw) noexcept;

void crossover_register() noexcept;
} // namespace PROTOCOL1
