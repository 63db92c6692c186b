#pragma once

// First-generation compressor block (IDs 100 and 101, type code 2): threshold, ratio, attack, release, knee,
// automatic make-up, detector mode, contour filter and side-chain source. No audio passes: the model keeps the
// parameters, the derived time constants and make-up, and the current gain the editor shows as meter 10003.
// Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
struct COMPRESSOR
{
    BLOCK header;
    IIRFILTER contour;    // first-order high-pass at COMP_CONTOUR
    int32_t compType;     // 0 STUDIO, 1 PEDAL
    int32_t knee;         // 0 .. 3
    float running1;       // 1.0 after init, update and the page's re-apply and reset
    float attackCoef;     // e^(-attack / fs)
    float releaseCoef;    // e^(-release / fs)
    float running2;       // 0.001 likewise
    float slowAttackCoef; // e^(-(0.025 attack + 2) / fs)
    float threshold;      // dB, -80 .. 0
    float ratio;          // 1 .. 20
    float invRatio;       // 1 / ratio
    float attack;         // 1/s, 10 .. 1000
    float release;        // 1/s, 1 .. 100
    float currentGain;    // linear; meter 10003
    int32_t autoMakeup;   // 0 or 1
    int32_t detector;     // 0 RMS, 1 PEAK, 2 RMS + PEAK
    float makeupGain;     // linear
    int32_t sidechain;    // 0 .. 6
    float kneeCoef;       // (1 / ratio - 1) / (2 knee width)
    float delay;          // s, 0 .. 0.002
    int32_t autoMode;     // 0 or 1
    FILTERSTATE state;    // on the contour filter's taps
};

enum COMPPARAM : int
{
    COMP_THRESH = 0,
    COMP_RATIO,
    COMP_ATTACK,
    COMP_RELEASE,
    COMP_LEVEL,
    COMP_KNEE,
    COMP_AUTO,
    COMP_PEAKRMS,
    COMP_CONTOUR,
    COMP_BYPASS,
    COMP_SIDECHAIN,
    COMP_MIX,
    COMP_TYPE,
    COMP_BYPASSMODE,
    COMP_DELAYTIME,
    COMP_AUTOMODE,
    COMP_NUMPARAMS,
    COMP_MIXCTRL = 200,
    COMP_GAIN = 10003,
};

extern COMPRESSOR compressor1;
extern COMPRESSOR compressor2;
extern const char* const scStr[7]; // side-chain sources, shared with the gate/expander

void compress (void* block) noexcept;
void compressor_set (void* block, int index, int action, float value) noexcept;
void compressor_update (COMPRESSOR* comp, int action) noexcept;
void compressor_init (COMPRESSOR* comp) noexcept;
void compressor_resize (COMPRESSOR* comp) noexcept;
void compressor_destroy (COMPRESSOR* comp) noexcept;
/** Pages PG1 (type, auto mode), PG2 (dynamics; four knobs for PEDAL) and PG3 (STUDIO only), with the gain bar. */
int compressor_gui (void* block, int message) noexcept;
extern int32_t compressorPage;

/** The gain bar's fill: (20 log10 (gain) + range) / range, 0 below -range dB. */
float gainBarFill (float gain, float rangeDb) noexcept;

/** The name the unit shows for raw value raw of a parameter with named values; nullptr for a numeric parameter or a raw value outside the names. */
const char* compressor_valueName (int parameter, int raw) noexcept;

void compressor_register() noexcept;
} // namespace PROTOCOL1
