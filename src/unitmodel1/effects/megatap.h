#pragma once

// First-generation megatap block (ID 147, type code 27): up to 40 taps spread over a total time of up to 2.5 s, their
// spacing, gains and pan positions each following one of six shapes, the spacing optionally varied at random. No
// audio passes: the model keeps the parameters, the derived tap tables and the delay line's length.
//
// Also the shape generator calcWaveform and its names shapeStr, which the multi-delay and the pitch block share.
// Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"

#include <cstdint>

namespace PROTOCOL1
{
inline constexpr int megatapMaxTaps = 40;

struct MEGATAP
{
    BLOCK header;
    DELAYLINE line;                    // length only: no audio passes
    float time;                        // s, 0.001 .. 2.5 (MEGATAP_TIME with MEGATAP_FINE)
    float inGain;                      // 0 .. 1
    int32_t numTaps;                   // 1 .. 40
    int32_t timeShape;                 // 0 .. 5, shapeStr
    float timeAlpha;                   // 0 .. 1
    int32_t ampShape;                  // 0 .. 5
    float ampAlpha;                    // 0 .. 1
    int32_t panShape;                  // 0 .. 5
    float panAlpha;                    // 0 .. 1
    float masterLevel;                 // 0 .. 1
    float randomize;                   // 0 .. 0.5
    int32_t tapDelays[megatapMaxTaps]; // samples; the last used tap sits at the full time
    float tapGains[megatapMaxTaps];    // linear
    float tapPans[megatapMaxTaps];     // -1 (left) .. +1 (right)
    int32_t bufferLength;              // samples of the delay buffer, 131072 + 2B - ((131072 + B) mod B)
};

enum MEGATAPPARAM : int
{
    MEGATAP_INGAIN = 0,
    MEGATAP_MASTERLVL,
    MEGATAP_TIME,
    MEGATAP_FINE,
    MEGATAP_NUMTAPS,
    MEGATAP_TIMESHAPE,
    MEGATAP_TIMEALPHA,
    MEGATAP_AMPSHAPE,
    MEGATAP_AMPALPHA,
    MEGATAP_PANSHAPE,
    MEGATAP_PANALPHA,
    MEGATAP_RANDOM,
    MEGATAP_MIX,
    MEGATAP_LEVEL,
    MEGATAP_PAN,
    MEGATAP_BYPASSMODE,
    MEGATAP_GLOBALMIX,
    MEGATAP_BYPASS,
    MEGATAP_NUMPARAMS,
    MEGATAP_MIXCTRL = 200,
    MEGATAP_LEVELCTRL,
    MEGATAP_PANCTRL,
    MEGATAP_GAINCTRL,
    MEGATAP_MASTERLVLCTRL,
};

/** The shape names: "CONSTANT", "INCREASING", "DECREASING", "UP / DOWN", "DOWN / UP", "SINE". */
extern const char* const shapeStr[6];

/** Writes n values of shape 0 .. 5 with alpha 0 .. 1 to out; n <= 0 or an unknown shape writes nothing. */
void calcWaveform (int shape, float alpha, int n, float* out) noexcept;

extern MEGATAP megatap1;
extern int32_t megatapPage;

void megatap (void* block) noexcept;
void megatap_set (void* block, int index, int action, float value) noexcept;
void megatap_update (MEGATAP* m, int action) noexcept;
void megatap_init (MEGATAP* m) noexcept;
void megatap_resize (MEGATAP* m) noexcept;
void megatap_destroy (MEGATAP* m) noexcept;
int megatap_gui (void* block, int message) noexcept;
int megatap_gui_pg1 (MEGATAP* m, int message) noexcept;

/** Restarts the random source that the next megatap_init draws its 40 spacing variations from (0 .. 2). */
void megatap_seedRandom (uint32_t seed) noexcept;
/** The spacing variations of the last set-up, 40 values. */
const float* megatap_randomTable() noexcept;

/** The name the unit shows for raw value raw of a parameter with named values; nullptr otherwise. */
const char* megatap_valueName (int parameter, int raw) noexcept;

void megatap_register() noexcept;
} // namespace PROTOCOL1
