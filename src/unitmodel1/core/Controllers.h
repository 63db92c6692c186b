#pragma once

// First-generation controllers block (ID 141): two LFOs, two envelope generators, a step sequencer, an envelope
// follower, two pedals and the preset tempo. controllers() advances them once per 256-sample step and writes the
// outputs to control[], from which the modifiers drive block parameters.
//
// Threads: controllers() runs on the processing thread, controllers_set and calcGraph on the message thread; the
// callers hold the processor's callback lock (these functions do not lock).

#include "unitmodel1/core/FilterDesign.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
struct BLOCK;

/** One low-frequency oscillator; also embedded in the modulation blocks. */
struct LFO
{
    IIRFILTER smoother;     // one-pole smoothing filter of the blocks that run one
    float phase;            // radians, 0 .. 2pi
    float held;             // output of the RANDOM shape between wraps
    int32_t shape;          // 0-8, lfoTypeStr
    float rate;             // Hz
    float depth;            // output scale, 0 .. 0.5 in the controllers
    float duty;             // 0.01 .. 0.99, turning point of TRIANGLE, SQUARE and TRAPEZOID
    float offset;           // radians, 0 .. pi, lead of output B over output A
    int32_t tempo;          // tempo division 0-29; 0 sets the rate directly
    int32_t flags;          // bit 5 (0x20): stopped, phase held at 0; bit 0: follow the controllers' LFO 1
    FILTERSTATE* smootherL; // the smoothing filter's states, created by the block that runs it
    FILTERSTATE* smootherR;
};

inline constexpr int32_t lfoStopped = 0x20;

/** One envelope generator triggered by the input level. */
struct ADSR
{
    ONEPOLECOEFFS attack;
    ONEPOLECOEFFS decay;
    ONEPOLECOEFFS release;
    int32_t mode;       // 0 ONCE, 1 LOOP, 2 SUST
    int32_t stage;      // 0 attack, 1 decay, 2 sustain, 3 release, 4 ended
    int32_t done;       // 1 once ended (or while retrigger is on)
    int32_t retrig;     // 0 or 1
    float attackTime;   // s
    float decayTime;    // s
    float sustainTime;  // s
    float sustainLevel; // 0 .. 1
    float releaseTime;  // s
    float threshold;    // dB
    int32_t gate;       // 1 while the input is above the threshold
    float time;         // s since the last trigger, capped at 100
};

struct SEQUENCER
{
    int32_t stages;   // 2-16
    int32_t step;     // current stage
    int32_t tempo;    // tempo division 0-29
    int32_t run;      // non-zero while running
    float rate;       // Hz, steps per second
    float phase;      // 0 .. 1
    float values[16]; // 0 .. 1
};

struct ENVFOLLOWER
{
    ONEPOLECOEFFS attack;
    ONEPOLECOEFFS release;
    float attackTime;  // s
    float releaseTime; // s
    float threshold;   // dB
    float gain;        // 1 .. 4
    float state;
};

struct PEDAL
{
    float raw;       // reading 0 .. 1 (the unit's pedal input; 0 in the editor)
    float scale;     // from the calibration readings
    float offset;    // from the calibration readings
    float value;     // 0 .. 1
    int32_t changed; // flag of the unit's pedal handling
};

/** The controllers' state record; its parameters live here, not in ctrlblock. */
struct CTRLINFO
{
    LFO lfo1;
    LFO lfo2;
    ADSR adsr1;
    ADSR adsr2;
    SEQUENCER seq;
    ENVFOLLOWER env;
    PEDAL pedal1;
    PEDAL pedal2;
    int32_t tempo;       // BPM, 30-250
    int32_t tempoSource; // 0 PRESET, 1 GLOBAL
    int32_t* params;     // the ctrlblock array inside patch (55 words)
    int32_t autoDelay;   // 0 or 1
    float inputLevel;    // smoothed input level, dB
};

/** The GRAPH record of the front-panel toolkit (also shown by the editor's controller graphs). */
struct GRAPH
{
    int32_t x, y, width, height;
    float* samples;
    float bottom, top;
    int32_t count;
    int32_t labelCount;
    int32_t gridLines;
    int32_t spare;
    int32_t marker;
    int32_t markerX;
    float markerValue;
    const char* const* labels;
};

extern CTRLINFO ctrlinfo;
extern float control[24]; // source outputs; modifier source s reads word s + 3
extern float graphData[100];
extern GRAPH ControllersGraph;
extern float DELTA_T_CONTROLLERS; // s per controllers step, gBLOCKSIZE * gTS
extern float main_power_dB;       // input level of the current processing block, dB

extern const char* const lfoTypeStr[9];
extern const char* const mode[3];
extern const char* const tempoUseStr[2];

/** The controllers' defaults, one per parameter 0-54. */
extern const float controllersInitvals[55];

/** The per-step controllers' update: call once per 256 samples while a first-generation model is active. */
void controllers (void* filter) noexcept;

/** Runs one controllers step per 256 samples of a processing block (a 512-sample block runs two), carrying any
    remainder to the next block; returns the number of steps run. Processing thread, under the model lock. */
int controllersForSamples (void* filter, int numSamples) noexcept;

/** The controllers block's setter; block is not read. */
void controllers_set (void* block, int id, int action, float value) noexcept;

/** Sets the controllers block up: binds its raw array, marks it in use and applies every default. */
void controllers_init() noexcept;

/** Re-applies every stored raw value (action 0) and lets both oscillators run. */
void controllers_update() noexcept;

/** Fills graphData with the straight-line shape of one envelope. */
void calcGraph (const ADSR* adsr) noexcept;

void genLFO (LFO* lfo, float* outA, float* outB) noexcept;
void genADSR (ADSR* adsr, float* out, float input) noexcept;

/** Both pedals' scale and offset from the calibration words 265-268 of config. */
void updatePedalCal() noexcept;

/** Seeds the random source of the RANDOM shape (values 0 .. 2147483647). */
void seedControllersRandom (uint32_t seed) noexcept;
} // namespace PROTOCOL1
