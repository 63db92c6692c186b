#pragma once

// First-generation input noise gate (ID 139): always placed, never in a grid cell, no page of its own.
// Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"

namespace PROTOCOL1
{
struct NOISEGATE
{
    BLOCK header;
    float threshold;   // dB, -100 .. 0
    float releaseTime; // s, 0.01 .. 1
    float attackTime;  // s, 0.001 .. 0.1
    float ratio;       // 1 .. 8
    float releaseCoef; // e^(-1 / (release time * gFS))
    float attackCoef;  // e^(-1 / (attack time * gFS))
};

enum NOISEGATEPARAM : int
{
    NOISEGATE_THRESH = 0,
    NOISEGATE_RATIO,
    NOISEGATE_RELEASE,
    NOISEGATE_ATTACK,
    NOISEGATE_NUMPARAMS
};

extern NOISEGATE noisegate1;
extern float* gateValue; // gBLOCKSIZE floats, the gate's level

void noisegate (void* block) noexcept;
void noisegate_set (void* block, int index, int action, float value) noexcept;
void noisegate_update (NOISEGATE* gate, int action) noexcept;
void noisegate_init (NOISEGATE* gate) noexcept;
void noisegate_resize (NOISEGATE* gate) noexcept;
void noisegate_destroy (NOISEGATE* gate) noexcept;

/** Registers the type (code 35) and the record of noisegate1 with the block framework. */
void noisegate_register() noexcept;
} // namespace PROTOCOL1
