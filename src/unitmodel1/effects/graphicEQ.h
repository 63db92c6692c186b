#pragma once

// First-generation graphic EQ block (IDs 102, 103, 160, 161, type code 3): eight peaking bands at fixed octave
// centres, +-12 dB each. No audio passes: the model keeps the band gains as the gains of eight sections.
// Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
struct GRAPHEQ
{
    BLOCK header;
    BIQUAD bands[8]; // peaking, Q 1.414, at freqs[k]
    FILTERSTATE left[8];
    FILTERSTATE right[8];
};

enum GEQPARAM : int
{
    GEQ_GAIN1 = 0,
    GEQ_MIX = 8,
    GEQ_LEVEL,
    GEQ_PAN,
    GEQ_BYPASSMODE,
    GEQ_GLOBALMIX,
    GEQ_SPARE1,
    GEQ_SPARE2,
    GEQ_SPARE3,
    GEQ_BYPASS,
    GEQ_NUMPARAMS,
    GEQ_MIXCTRL = 200,
    GEQ_LEVELCTRL,
    GEQ_PANCTRL,
};

extern GRAPHEQ graphicEQ1, graphicEQ2, graphicEQ3, graphicEQ4;

void graphicEQ (void* block) noexcept;
void graphicEQ_set (void* block, int index, int action, float value) noexcept;
void graphicEQ_update (GRAPHEQ* eq, int action) noexcept;
void graphicEQ_init (GRAPHEQ* eq) noexcept;
void graphicEQ_resize (GRAPHEQ* eq) noexcept;
void graphicEQ_destroy (GRAPHEQ* eq) noexcept;
/** Writes the summed response of the eight bands into out: points samples in dB from 20 Hz to 20 kHz,
    logarithmically spaced (the parametric EQ's graph uses 64). */
void graphicEQ_response (const GRAPHEQ* eq, float* out, int points) noexcept;
/** Pages EQ (eight sliders) and MIX. */
int graphicEQ_gui (void* block, int message) noexcept;
int graphicEQ_gui_basic (GRAPHEQ* eq, int message) noexcept;
extern int32_t graphicEQPage;

/** The name the unit shows for raw value raw of a parameter with named values; nullptr for a numeric parameter or a raw value outside the names. */
const char* graphicEQ_valueName (int parameter, int raw) noexcept;

void graphicEQ_register() noexcept;
} // namespace PROTOCOL1
