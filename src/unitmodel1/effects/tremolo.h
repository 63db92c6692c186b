#pragma once

// First-generation pan/tremolo block (IDs 128 and 129, type code 16): one LFO with shape, rate, duty, phase and
// tempo division drives either a tremolo (depth) or a panner (width and pan centre). No audio passes: the model
// keeps the parameters, the LFO settings and the value texts. Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"

#include <cstdint>

namespace PROTOCOL1
{
struct TREMOLO
{
    BLOCK header;
    LFO lfo;      // shape, rate (Hz), amplitude 1, duty, output-B offset, tempo division, flag bit 0; 100 Hz smoother
    int32_t type; // 0 TREMOLO, 1 PANNER
    float depth;  // 0 .. 1 (tremolo)
    float width;  // 0 .. 4 (panner)
    float center; // -1 .. 1 (panner)
};

enum TREMOLOPARAM : int
{
    TREMOLO_TYPE = 0,
    TREMOLO_LFOTYPE,
    TREMOLO_RATE,
    TREMOLO_DEPTH,
    TREMOLO_DUTY,
    TREMOLO_TEMPO,
    TREMOLO_MIX,
    TREMOLO_LEVEL,
    TREMOLO_PAN,
    TREMOLO_BYPASSMODE,
    TREMOLO_GLOBALMIX,
    TREMOLO_PHASE,
    TREMOLO_WIDTH,
    TREMOLO_CENTER,
    TREMOLO_BYPASS,
    TREMOLO_NUMPARAMS,
    TREMOLO_MIXCTRL = 200,
    TREMOLO_LEVELCTRL,
    TREMOLO_PANCTRL,
    TREMOLO_RATECTRL,
    TREMOLO_DEPTHCTRL,
    TREMOLO_DUTYCTRL,
    TREMOLO_WIDTHCTRL,
};

extern TREMOLO tremolo1;
extern TREMOLO tremolo2;
extern int32_t tremoloPage;
extern int32_t tremoloPosition;    // selected knob of the BASIC page
extern int32_t tremoloAdvPosition; // selected knob of the ADV page

void tremolo (void* block) noexcept;
void tremolo_set (void* block, int index, int action, float value) noexcept;
void tremolo_update (TREMOLO* t, int action) noexcept;
void tremolo_init (TREMOLO* t) noexcept;
void tremolo_resize (TREMOLO* t) noexcept;
void tremolo_destroy (TREMOLO* t) noexcept;
int tremolo_gui (void* block, int message) noexcept;
int tremolo_gui_basic (TREMOLO* t, int message) noexcept;
int tremolo_gui_adv (TREMOLO* t, int message) noexcept;

/** The name the unit shows for raw value raw of a parameter with named values; nullptr otherwise. */
const char* tremolo_valueName (int parameter, int raw) noexcept;

void tremolo_register() noexcept;
} // namespace PROTOCOL1
