#pragma once

// First-generation phaser block (IDs 122 and 123, type code 13): 2 to 12 all-pass stages spread geometrically from
// a start frequency over a span and swept by an LFO with feedback, or the four-stage "VIBE (4)" order at fixed
// ratios. No audio passes: the model keeps the parameters, the stage multipliers and the value texts.
// Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"

#include <cstdint>

namespace PROTOCOL1
{
/** One all-pass stage; the set-up presets the left and right value to 0.95. */
struct PHASERSTAGE
{
    float stateL;
    float stateR;
    float left;
    float right;
};

struct PHASER
{
    BLOCK header;
    PHASERSTAGE stages[12];
    LFO lfo;               // shape, rate (Hz), duty 0.5 (0.33 in the vibe order), output-B offset, flag bit 0
    int32_t stageCount;    // 2 * order for orders 1 .. 6; 4 in the vibe order
    int32_t tempoDivision; // 0 .. 29, tempos
    int32_t vibe;          // 1 in the vibe order
    float depth;           // 1 .. 3.16, logarithmic
    float feedback;        // -0.9 .. 0.9
    float startFreq;       // Hz, 100 .. 1000, logarithmic
    float span;            // 1 .. 10: top stage frequency / start frequency
    float ratio;           // span^(1 / (stageCount - 1))
    float multipliers[12]; // ratio^k; 1, 14, 47, 470 first in the vibe order
    float bias;            // bulb bias 0.1 .. 2
};

enum PHASERPARAM : int
{
    PHASER_ORDER = 0,
    PHASER_RATE,
    PHASER_LFOTYPE,
    PHASER_TEMPO,
    PHASER_DEPTH,
    PHASER_FEEDBACK,
    PHASER_FSTART,
    PHASER_FSPAN,
    PHASER_LFOPHASE,
    PHASER_MIX,
    PHASER_LEVEL,
    PHASER_PAN,
    PHASER_BYPASSMODE,
    PHASER_GLOBALMIX,
    PHASER_BYPASS,
    PHASER_BIAS,
    PHASER_NUMPARAMS,
    PHASER_MIXCTRL = 200,
    PHASER_LEVELCTRL,
    PHASER_PANCTRL,
    PHASER_RATECTRL,
    PHASER_DEPTHCTRL,
    PHASER_FEEDBACKCTRL,
    PHASER_FSTARTCTRL,
};

extern PHASER phaser1;
extern PHASER phaser2;
extern int32_t phaserPage;
extern int32_t phaserPosition; // selected knob of the BASIC page

void phaser (void* block) noexcept;
void phaser_set (void* block, int index, int action, float value) noexcept;
void phaser_update (PHASER* ph, int action) noexcept;
void phaser_init (PHASER* ph) noexcept;
void phaser_resize (PHASER* ph) noexcept;
void phaser_destroy (PHASER* ph) noexcept;
int phaser_gui (void* block, int message) noexcept;
int phaser_gui_basic (PHASER* ph, int message) noexcept;

/** The name the unit shows for raw value raw of a parameter with named values; nullptr otherwise. */
const char* phaser_valueName (int parameter, int raw) noexcept;

void phaser_register() noexcept;
} // namespace PROTOCOL1
