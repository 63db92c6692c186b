#pragma once

// Set-up of the second-generation model's records: names, parameter areas, shunts, delay lines, profile defaults,
// re-derivation of blocks from their stored words. The central state object calls initEffects once at construction,
// resizeEffects when processing is prepared and deleteEffects at the end; the configuration manager calls
// initAllEffects after a configuration load. Callers hold the model lock.
//
// The editor processes no audio, so the large delay and looper memories are not allocated: the delay lines keep their
// lengths and registration order with no buffer behind them.

#include "unitmodel2/Protocol2Records.h"

namespace PROTOCOL2
{
static constexpr int maxDelayLines = 150;

/** Engine buffer sizes recomputed at every set-up (samples). */
struct EngineBufferSizes
{
    int delayLine; // (E + B) + B - ((E + B) mod B), E = (int) (gFS x 16.02)
    int comp;
    int chorus;
    int flanger;
    int rotary;
    int pitch;
    int chorusFixed;
    int flangerFixed;
};

void createBuffers();
void initDelayLine (BLOCK* owner, DELAYLINE* line, float* buffer, int length) noexcept;
void initEffects();
void initAllEffects();
void initEffect (int id, bool notify);
void resizeEffects();
void deleteEffects();
/** 0 refreshes a block from its stored words; 23 and 29 re-initialise it (29 also un-bypasses its grid cell). */
void updateEffect (BLOCK* block, int action);

DELAYLINE** getDelayLineTable() noexcept;
int getDelayLineCount() noexcept;
const EngineBufferSizes& getEngineBufferSizes() noexcept;
/** The up-sampler's triangular ramp: 2U - 1 values. */
const float* getRampCoeffs() noexcept;
int getRampCoeffCount() noexcept;
} // namespace PROTOCOL2
