#pragma once

// First-generation vocoder (ID 146, type code 26): a bank of 4, 8, 12 or 16 band filters spread geometrically
// between a start and a stop frequency, designed once at the band frequencies and once at the band frequencies times
// a shift, with a level and pan per band, attack and release, resonance, freeze, a high-pass mix, a master level and
// pan and the common mixer group. No audio passes: the model keeps the values and both filter sets' coefficients.
// Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
inline constexpr int vocoderBands = 16;

struct VOCODER
{
    BLOCK header;
    BIQUAD first[vocoderBands];        // band b's first section; right set at the band frequency, left set shifted
    BIQUAD second[vocoderBands];       // band b's second section, likewise
    int32_t inputSource;               // 0 left, 1 right
    int32_t bandCountIndex;            // 0 .. 3: 4, 8, 12 or 16 bands
    int32_t freeze;                    // 0 off, 1 on
    float bandLevels[vocoderBands];    // 0.1 .. 10
    float bandPans[vocoderBands];      // -1 .. +1
    float start;                       // Hz, 20 .. 2000
    float stop;                        // Hz, 2000 .. 20000
    float shift;                       // 0.5 .. 2, applied to the left sets' band frequencies
    float masterLevel;                 // 0 .. 1
    float masterPan;                   // -1 .. +1
    float resonance;                   // 0.2 .. 5
    float attack;                      // s, 0.005 .. 1
    float attackCoef;                  // one-pole coefficient at gFS
    float release;                     // s, 0.005 .. 1
    float releaseCoef;                 // one-pole coefficient at gFS
    float hpMix;                       // 0 .. 1
    float bandStates[2][vocoderBands]; // running values of a processing; cleared when the input source is set
    // Biquad states: first sections' left taps, second sections' left taps, first right, second right.
    FILTERSTATE states[4][vocoderBands];
};

enum VOCODERPARAM : int
{
    VOCODER_INSOURCE = 0,
    VOCODER_NUMBANDS,
    VOCODER_FREQSTART,
    VOCODER_FREQSTOP,
    VOCODER_CSHIFT,
    VOCODER_FREEZE,
    VOCODER_MASTERLVL,
    VOCODER_MASTERPAN,
    VOCODER_RES,
    VOCODER_ATTACK,
    VOCODER_RELEASE,
    VOCODER_HPMIX,
    VOCODER_MIX,
    VOCODER_LEVEL,
    VOCODER_PAN,
    VOCODER_BYPASSMODE,
    VOCODER_GLOBALMIX,
    VOCODER_LEVEL1,
    VOCODER_PAN1 = VOCODER_LEVEL1 + vocoderBands,
    VOCODER_BYPASS = VOCODER_PAN1 + vocoderBands,
    VOCODER_NUMPARAMS,
    VOCODER_MIXCTRL = 200,
    VOCODER_LEVELCTRL,
    VOCODER_PANCTRL,
    VOCODER_MASTERLVLCTRL,
    VOCODER_MASTERPANCTRL,
    VOCODER_FREEZECTRL,
};

extern VOCODER vocoder1;
extern int32_t vocoderPage;

void vocoder (void* block) noexcept;
void vocoder_set (void* block, int index, int action, float value) noexcept;
void vocoder_update (VOCODER* v, int action) noexcept;
void vocoder_init (VOCODER* v) noexcept;
void vocoder_resize (VOCODER* v) noexcept;
void vocoder_destroy (VOCODER* v) noexcept;
int vocoder_gui (void* block, int message) noexcept;
int vocoder_gui_pg1 (VOCODER* v, int message) noexcept;
int vocoder_gui_pg2 (VOCODER* v, int message) noexcept;
int vocoder_gui_pg3 (VOCODER* v, int message, int half) noexcept;
int vocoder_gui_pg4 (VOCODER* v, int message, int half) noexcept;

/** The input-source, bypass-mode and global-mix names; nullptr otherwise. */
const char* vocoder_valueName (int parameter, int raw) noexcept;

void vocoder_register() noexcept;
} // namespace PROTOCOL1
