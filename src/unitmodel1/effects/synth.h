#pragma once

// First-generation synth block (IDs 144 and 145, type code 25): two oscillators, each with a waveform, a base
// frequency, pitch tracking, a shift and a detune, a duty cycle, a level, a pan, an attack time and a resonant high
// cut, then the common mixer group. No audio passes: the model keeps the values, the pitch ratios, the attack and
// filter coefficients and the oscillator shape graphs the editor shows, and provides the waveform generator.
// Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
/** One synth oscillator: the LFO record's phase, held value, shape, rate (the frequency, Hz), depth (the amplitude)
    and duty, plus the three pink-noise filter states. */
struct SYNTHOSC
{
    LFO lfo;
    float pink[3];
};

/** A decimator's working positions in its buffer, its taps and their count. */
struct DECIMATOR
{
    float* positions[2];
    const float* taps;
    int32_t tapCount;
};

inline constexpr int synthGraphPoints = 64;

struct SYNTH
{
    BLOCK header;
    float workA[144];         // working buffer of decimator 1
    float workB[144];         // working buffer of decimator 2
    DECIMATOR decimators[2];  // over workA and workB, taps downsampleCoeffs
    SYNTHOSC osc[2];          // the two oscillators
    BIQUAD hicut;             // low-pass; the left set filters oscillator 1, the right set oscillator 2
    int32_t track[2];         // pitch tracking 0 .. 3
    float freq[2];            // Hz, 20 .. 2000
    int32_t shiftRaw[2];      // 103 .. 151, 127 no shift
    float shift[2];           // semitones, -24 .. +24
    float detune[2];          // cents, -50 .. +50
    float ratio[2];           // 2^(shift / 12 + detune / 1200)
    float pan[2];             // -1 .. +1
    float hicutFreq[2];       // Hz, 200 .. 20000
    float Q[2];               // 0.5 .. 10
    float spare[4];           // not used
    float attack[2];          // s, 0.005 .. 1
    float attackCoef[2];      // one-pole coefficient of the attack at gFS
    float runningFreq[2];     // Hz; this model runs no oscillator, so it follows the set frequency
    FILTERSTATE resampler[2]; // FIR states of the decimators
    FILTERSTATE filter[2];    // biquad states: oscillator 1 from the left taps, oscillator 2 from the right
    float shapeGraph[2][synthGraphPoints]; // one cycle of each oscillator's waveform, -1 .. +1 times its level
};

enum SYNTHPARAM : int
{
    SYNTH_TYPE1 = 0,
    SYNTH_FREQ1,
    SYNTH_TRACK1,
    SYNTH_SHIFT1,
    SYNTH_DETUNE1,
    SYNTH_DUTY1,
    SYNTH_LEVEL1,
    SYNTH_PAN1,
    SYNTH_ATTACK1,
    SYNTH_HICUT1,
    SYNTH_Q1,
    SYNTH_TYPE2,
    SYNTH_FREQ2,
    SYNTH_TRACK2,
    SYNTH_SHIFT2,
    SYNTH_DETUNE2,
    SYNTH_DUTY2,
    SYNTH_LEVEL2,
    SYNTH_PAN2,
    SYNTH_ATTACK2,
    SYNTH_HICUT2,
    SYNTH_Q2,
    SYNTH_SPARE1,
    SYNTH_MIX,
    SYNTH_LEVEL,
    SYNTH_PAN,
    SYNTH_BYPASSMODE,
    SYNTH_GLOBALMIX,
    SYNTH_BYPASS,
    SYNTH_NUMPARAMS,
    SYNTH_MIXCTRL = 200,
    SYNTH_LEVELCTRL,
    SYNTH_PANCTRL,
    SYNTH_FREQ1CTRL,
    SYNTH_DUTY1CTRL,
    SYNTH_LEVEL1CTRL,
    SYNTH_PAN1CTRL,
    SYNTH_HICUT1CTRL,
    SYNTH_FREQ2CTRL,
    SYNTH_DUTY2CTRL,
    SYNTH_LEVEL2CTRL,
    SYNTH_PAN2CTRL,
    SYNTH_HICUT2CTRL,
    SYNTH_SHIFT1CTRL,
    SYNTH_SHIFT2CTRL,
    SYNTH_DETUNE1CTRL,
    SYNTH_DETUNE2CTRL,
};

extern SYNTH synth1;
extern SYNTH synth2;
extern int32_t synthPage;

void synth (void* block) noexcept;
void synth_set (void* block, int index, int action, float value) noexcept;
void synth_update (SYNTH* s, int action) noexcept;
void synth_init (SYNTH* s) noexcept;
void synth_resize (SYNTH* s) noexcept;
void synth_destroy (SYNTH* s) noexcept;
int synth_gui (void* block, int message) noexcept;
int synth_gui_pg1 (SYNTH* s, int message) noexcept;
int synth_gui_pg2 (SYNTH* s, int message) noexcept;
int synth_gui_pg3 (SYNTH* s, int message) noexcept;
int synth_gui_pg4 (SYNTH* s, int message) noexcept;

/** Writes factor * gBLOCKSIZE samples of the oscillator's waveform into out and advances its phase; returns osc.
    Shapes 4 .. 6 draw from the synth's random source; any other shape outside 0 .. 6 writes nothing. */
SYNTHOSC* oscillator (SYNTHOSC* osc, float* out, int factor) noexcept;

/** Seeds the random source of the RANDOM and noise shapes (values 0 .. 2147483647). */
void seedSynthRandom (uint32_t seed) noexcept;

/** The FREQ knob's position 0 .. 1 of oscillator osc (0 or 1): log10 (running frequency / 20) / 2, 0 for a
    frequency that is not above 0. */
float synth_freqPosition (const SYNTH* s, int osc) noexcept;

/** The shape, tracking, bypass-mode and global-mix names; nullptr otherwise. */
const char* synth_valueName (int parameter, int raw) noexcept;

void synth_register() noexcept;
} // namespace PROTOCOL1
