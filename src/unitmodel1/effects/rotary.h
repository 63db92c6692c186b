#pragma once

// First-generation rotary block (IDs 120 and 121, type code 12): a rotating-speaker cabinet split by crossover
// filters into a low band and a horn, each swept at the rotor rate, with low- and high-band depths, a horn level and
// a horn length. No audio passes: the model keeps the parameters, the derived gains, the split filters' taps and the
// value texts. The rotor rate is linear on its raw scale and follows the tempo when a division is set.
// Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
struct ROTARY
{
    BLOCK header;
    BIQUAD lowBand;       // low-pass, 600 Hz, Q 0.707
    BIQUAD horn;          // high-pass, 800 Hz, Q 0.707
    BIQUAD thirdSplit;    // low-pass, 600 Hz, Q 0.707
    BIQUAD hornResonance; // peak, 1700 Hz, Q 2, +4 dB
    LFO lfoA;             // amplitude 0.5, output B a quarter turn ahead
    LFO lfoB;
    float rate;            // Hz, 0.1 .. 10, linear
    int32_t tempoDivision; // 0 .. 29, tempos
    float lfDepth;         // 0 .. 1
    float hfDepth;         // 0 .. 1
    float lfDepthGain;     // 10^(-lfDepth)
    float hfDepthGain;     // 10^(-hfDepth)
    float hornLevel;       // dB, -6 .. 6
    float hornLevelGain;   // 10^(hornLevel / 20)
    float hornLength;      // 0 .. 1
    FILTERSTATE states[6]; // low band, horn, third split; left then right of each
};

enum ROTARYPARAM : int
{
    ROTARY_RATE = 0,
    ROTARY_LFDEPTH,
    ROTARY_HFDEPTH,
    ROTARY_HFLEVEL,
    ROTARY_TEMPO,
    ROTARY_MIX,
    ROTARY_LEVEL,
    ROTARY_PAN,
    ROTARY_BYPASSMODE,
    ROTARY_GLOBALMIX,
    ROTARY_HFLENGTH,
    ROTARY_BYPASS,
    ROTARY_NUMPARAMS,
    ROTARY_MIXCTRL = 200,
    ROTARY_LEVELCTRL,
    ROTARY_PANCTRL,
    ROTARY_RATECTRL,
};

extern ROTARY leslie1;
extern ROTARY leslie2;
extern int32_t rotaryPage;
extern int32_t rotaryPosition; // selected knob of the BASIC page

void rotary (void* block) noexcept;
void rotary_set (void* block, int index, int action, float value) noexcept;
void rotary_update (ROTARY* r, int action) noexcept;
void rotary_init (ROTARY* r) noexcept;
void rotary_resize (ROTARY* r) noexcept;
void rotary_destroy (ROTARY* r) noexcept;
int rotary_gui (void* block, int message) noexcept;
int rotary_gui_basic (ROTARY* r, int message) noexcept;

/** The name the unit shows for raw value raw of a parameter with named values; nullptr otherwise. */
const char* rotary_valueName (int parameter, int raw) noexcept;

void rotary_register() noexcept;
} // namespace PROTOCOL1
