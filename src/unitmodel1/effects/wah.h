#pragma once

// First-generation wah block (IDs 124 and 125, type code 14): a swept resonant filter with a type, a sweep range, a
// resonance, a tracking amount and the sweep position (usually driven by a modifier). The model keeps the parameters
// and the sweep ratio; its filter section keeps the unity design made at set-up. Message thread; callers hold the
// model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
struct WAH
{
    BLOCK header;
    BIQUAD wah;         // Q holds WAH_Q (2 .. 20); type, gain and frequency stay as set up (type 0, unity)
    float position;     // sweep position 0 .. 1
    int32_t wahType;    // 0 .. 2: LOWPASS, BANDPASS, PEAKING
    float fStart;       // Hz, 200 .. 800
    float fStop;        // Hz, 1000 .. 4000
    float ratio;        // fStop / fStart
    float track;        // 0 .. 1
    FILTERSTATE stateL; // on the section's left taps
    FILTERSTATE stateR; // on its right taps
};

enum WAHPARAM : int
{
    WAH_TYPE = 0,
    WAH_FSTART,
    WAH_FSTOP,
    WAH_Q,
    WAH_TRACK,
    WAH_FREQ,
    WAH_LEVEL,
    WAH_PAN,
    WAH_BYPASSMODE,
    WAH_GLOBALMIX,
    WAH_SPARE1,
    WAH_SPARE2,
    WAH_BYPASS,
    WAH_NUMPARAMS,
    WAH_MIXCTRL = 200,
    WAH_LEVELCTRL,
    WAH_PANCTRL,
    WAH_FREQCTRL,
};

extern WAH wahwah1;
extern WAH wahwah2;

void wah (void* block) noexcept;
void wah_set (void* block, int index, int action, float value) noexcept;
void wah_update (WAH* w, int action) noexcept;
void wah_init (WAH* w) noexcept;
void wah_resize (WAH* w) noexcept;
void wah_destroy (WAH* w) noexcept;
int wah_gui (void* block, int message) noexcept;
extern int32_t wahPage;

/** The name the unit shows for raw value raw of a parameter with named values; nullptr otherwise. */
const char* wah_valueName (int parameter, int raw) noexcept;

void wah_register() noexcept;
} // namespace PROTOCOL1
