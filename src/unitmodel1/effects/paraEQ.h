#pragma once

// First-generation parametric EQ block (IDs 104, 105, 162, 163, type code 4): five bands of frequency, Q and gain;
// the lowest and highest can be shelving, peaking or blocking. No audio passes: the model keeps the band sections
// and the summed magnitude response as the 64-point curve of PEQGraph, shared by all four instances (it shows the
// instance set last). Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
struct PARAEQ
{
    BLOCK header;
    BIQUAD bands[5]; // band n: frequency, Q and gain from parameters n - 1, n + 4, n + 9
    FILTERSTATE left[5];
    FILTERSTATE right[5];
    int32_t shapes[2]; // low and high band: 0 SHELVING, 1 PEAKING, 2 BLOCKING
};

enum PEQPARAM : int
{
    PEQ_FREQ1 = 0,
    PEQ_Q1 = 5,
    PEQ_GAIN1 = 10,
    PEQ_MIX = 15,
    PEQ_LEVEL,
    PEQ_PAN,
    PEQ_BYPASSMODE,
    PEQ_GLOBALMIX,
    PEQ_LFTYPE,
    PEQ_HFTYPE,
    PEQ_SPARE3,
    PEQ_BYPASS,
    PEQ_NUMPARAMS,
    PEQ_MIXCTRL = 200,
    PEQ_LEVELCTRL,
    PEQ_PANCTRL,
};

inline constexpr int peqGraphPoints = 64;

extern PARAEQ paraEQ1, paraEQ2, paraEQ3, paraEQ4;
extern float peqGraphData[peqGraphPoints]; // dB at 20 .. 20000 Hz, logarithmically spaced
extern GRAPH PEQGraph;

void paraEQ (void* block) noexcept;
void paraEQ_set (void* block, int index, int action, float value) noexcept;
void paraEQ_update (PARAEQ* eq, int action) noexcept;
void paraEQ_init (PARAEQ* eq) noexcept;
void paraEQ_resize (PARAEQ* eq) noexcept;
void paraEQ_destroy (PARAEQ* eq) noexcept;
/** Writes the summed response of the five bands into out (64 samples, dB). */
void paraEQ_response (const PARAEQ* eq, float* out) noexcept;
/** Pages F1 .. F5 (one band each, with its response) and MIX. */
int paraEQ_gui (void* block, int message) noexcept;
int paraEQ_gui_basic (PARAEQ* eq, int message, int band) noexcept;
extern int32_t paraEQPage;

/** The name the unit shows for raw value raw of a parameter with named values; nullptr for a numeric parameter or a raw value outside the names. */
const char* paraEQ_valueName (int parameter, int raw) noexcept;

void paraEQ_register() noexcept;
} // namespace PROTOCOL1
