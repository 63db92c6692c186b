#pragma once

// The controllers block (id 141): two LFOs with two outputs each, two envelope generators triggered by the input level,
// a step sequencer, an envelope follower, four manual values and the global tempo. The central state object calls
// controllers() once per 256-sample processing block on the clock thread, after measuring the input level into
// main_power_dB; the step writes the source values into `control` and then runs the modifiers. controllers_set runs on
// the message thread. Callers hold the model lock.

#include "unitmodel2/Protocol2Records.h"

#include <cstdint>

namespace PROTOCOL2
{
static constexpr int numControlValues = 32;
static constexpr int numControllerParams = 78;
static constexpr int controllersGraphPoints = 100;

/** Defaults of the 78 parameters, applied with action 23 at initialisation. */
extern const float controllersInitvals[numControllerParams];
/** The parameter table of rows 0 .. 36. */
extern const PARAMINFO controllersParamInfo[37];

/** The 32 source values, each normally 0 .. 1; a modifier with source s reads entry s + 3. */
float* getControl() noexcept;
CONTROLLERS* getControlInfo() noexcept;
GRAPH* getControllersGraph() noexcept;
void calcGraph (ADSR* adsr) noexcept;
/** The unit's front-panel pages of envelope 1 and 2: the envelope's shape into the controllers graph, drawn on the
    display. The message is not used; returns 0. */
int controllers_gui_adsr1 (int message);
int controllers_gui_adsr2 (int message);
void controllers (void* filter);
void controllers_set (void* block, int parameter, int action, float value);
void controllers_update();
void controllers_init();
void genLFO (LFO* lfo, float* a, float* b) noexcept;
void genLFOblock (LFO* lfo, float* a, float* b, int n) noexcept;
/** One block of one envelope for the given level; returns the coefficient pair used (0 attack, 1 decay, 2 release). */
int genADSR (ADSR* adsr, float* out, float level) noexcept;
void setOnePoleFilter (ONEPOLECOEFFS* c, float time, float rate) noexcept;
float calcOnePoleFilter (float time, float rate) noexcept;

/** Seeds the random shape of the LFOs (tests use a fixed seed). */
void setLFORandomSeed (uint32_t seed) noexcept;
/** Restarts the step's smoothed input level at 0. */
void resetControllersLevel() noexcept;
} // namespace PROTOCOL2
