#pragma once

// First-generation global block: the unit's settings that belong to the unit rather than to a preset (output
// equalisers and gains, global mixes, cabinet and power-amp bypasses, tuner reference, mute and offsets, spill-over,
// default tone stack, custom pitch scales). Raw values live in config, real values in global, notes, customShifts
// and the output blocks' equaliser bands. Message thread; callers hold the model lock (no locking here).

#include "unitmodel1/core/BlockFramework.h"

#include <cstdint>

namespace PROTOCOL1
{
/** The global block's real values. */
struct GLOBAL
{
    float out1Gain;         // linear
    float out1GainDb;       // dB, -12 .. 12
    float out2Gain;         // linear
    float out2GainDb;       // dB, -12 .. 12
    float reverbMix;        // 0.5 .. 1.5
    float effectsMix;       // 0.5 .. 1.5
    int32_t cabinetBypass;  // 0 active, 1 bypassed
    float tuningRef;        // Hz, 430 .. 450
    int32_t powerAmpBypass; // 0 ON, 1 OFF, 2 ON-NO THUMP
    int32_t tunerMute;      // 0 or 1
    int32_t spillOver;      // 0 OFF, 1 DELAY, 2 REVERB, 3 BOTH
    int32_t useOffsets;     // 0 or 1
    float offsets[6];       // semitones, -12.7 .. 12.7
};

extern GLOBAL global;
extern float notes[100];          // Hz of note k at the current reference; notes[0] is reference / 32
extern int32_t customShifts[384]; // 32 scales x 12 notes, semitones -24 .. 24
extern const float freqs[8];
extern const char* const freqstxt[8];
extern const char* const paStr[3];
extern const float globalInitvals[42];

// The model tuner's reading: nothing in the editor detects a pitch, so they keep their start values.
extern int32_t noteAbs;                // detected note, an index into notes
extern float fnotGlobal;               // detected frequency, Hz
extern const char* const stringnames[8]; // string labels "1" .. "8"

/** The eight equaliser bands of output 1 (output 0) or output 2 (output 1): the output and effects-loop blocks'
    own bands when their type hands them in, else bands the framework keeps. */
BIQUAD* outputEqBands (int output) noexcept;

/** Sets global parameter id 0-41 (other ids change nothing) with the value codecs' actions. */
void global_set (int id, int action, float value) noexcept;

/** Resets the whole block to its defaults; once at start-up, after initEffects. */
void global_init() noexcept;

/** Re-applies every global parameter and the custom scales with the given action. */
void global_update (int action) noexcept;
} // namespace PROTOCOL1
