#pragma once

// First-generation quad chorus block (IDs 156 and 157, type code 32): four chorus voices, each with its own delay
// time, level, pan, depth, LFO shape, morph and rate multiplier, under master controls, a main depth and phase, an
// input mode, a wide mode and a high cut. No audio passes: the model keeps the parameters, the LFO smoothing taps,
// the high-cut filter, the voice phase table and the value texts. The block does not follow the tempo.
// Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
struct QUADCHORUS
{
    BLOCK header;
    LFO voiceLfos[4];     // shape TYPEk, amplitude 1, duty 0.5, output-B offset pi (pi/2 for voice 4), 20 Hz smoother
    BIQUAD hicut;         // low-pass, Q 0.707, frequency HICUT
    float times[4];       // s, 0.001 .. 0.05
    float levels[4];      // 0 .. 1
    float pans[4];        // -1 .. 1
    float depths[4];      // 0 .. 1
    float morphs[4];      // 0 .. 1
    float rateMults[4];   // 0.1 .. 10, logarithmic
    int32_t inputMode;    // 0 MONO, 1 STEREO
    float masterTime;     // 0 .. 1
    float masterLevel;    // 0 .. 1
    float masterPan;      // -1 .. 1
    float masterRate;     // Hz, 0.1 .. 10, logarithmic
    float masterDepth;    // 0 .. 1
    float masterFeedback; // 0 .. 1
    int32_t lfoLock;      // 0 OFF, 1 ON ("LFO1 MASTER")
    int32_t wide;         // 0 OFF, 1 ON
    float mainDepth;      // 0 .. 1
    float mainPhase;      // radians, 0 .. pi
    float phaseTable[8];  // cos (k * phase) for k = 0 .. 3, then sin (k * phase)
    FILTERSTATE smootherStates[8]; // first-order smoothers, left then right of voices 1 .. 4
};

enum QUADCHORUSPARAM : int
{
    QUADCHO_MASTERTIME = 0,
    QUADCHO_MASTERLVL,
    QUADCHO_MASTERPAN,
    QUADCHO_MASTERRATE,
    QUADCHO_MASTERDEPTH,
    QUADCHO_MASTERFDBK,
    QUADCHO_TIME1,
    QUADCHO_LEVEL1 = QUADCHO_TIME1 + 4,
    QUADCHO_PAN1 = QUADCHO_LEVEL1 + 4,
    QUADCHO_DEPTH1 = QUADCHO_PAN1 + 4,
    QUADCHO_MORPH1 = QUADCHO_DEPTH1 + 4,
    QUADCHO_TYPE1 = QUADCHO_MORPH1 + 4,
    QUADCHO_RATE1 = QUADCHO_TYPE1 + 4,
    QUADCHO_MDEPTH = QUADCHO_RATE1 + 4,
    QUADCHO_MODE,
    QUADCHO_LFOLOCK,
    QUADCHO_WIDE,
    QUADCHO_PHASE,
    QUADCHO_MIX,
    QUADCHO_LEVEL,
    QUADCHO_PAN,
    QUADCHO_BYPASSMODE,
    QUADCHO_GLOBALMIX,
    QUADCHO_BYPASS,
    QUADCHO_HICUT,
    QUADCHO_NUMPARAMS,
    QUADCHO_MIXCTRL = 200,
    QUADCHO_LEVELCTRL,
    QUADCHO_PANCTRL,
    QUADCHO_MSTRTIMECTRL,
    QUADCHO_MSTRLVLCTRL,
    QUADCHO_MSTRPANCTRL,
    QUADCHO_MSTRRATECTRL,
    QUADCHO_MSTRDEPTHCTRL,
    QUADCHO_MSTRFDBKCTRL,
};

extern QUADCHORUS quadchorus1;
extern QUADCHORUS quadchorus2;
extern int32_t quadchorusPage;

void quadchorus (void* block) noexcept;
void quadchorus_set (void* block, int index, int action, float value) noexcept;
void quadchorus_update (QUADCHORUS* qc, int action) noexcept;
void quadchorus_init (QUADCHORUS* qc) noexcept;
void quadchorus_resize (QUADCHORUS* qc) noexcept;
void quadchorus_destroy (QUADCHORUS* qc) noexcept;
int quadchorus_gui (void* block, int message) noexcept;
int quadchorus_gui_mstr (QUADCHORUS* qc, int message) noexcept;
int quadchorus_gui_pg1 (QUADCHORUS* qc, int message, int voice) noexcept;
int quadchorus_gui_pg2 (QUADCHORUS* qc, int message) noexcept;

/** The name the unit shows for raw value raw of a parameter with named values; nullptr otherwise. */
const char* quadchorus_valueName (int parameter, int raw) noexcept;

void quadchorus_register() noexcept;
} // namespace PROTOCOL1
