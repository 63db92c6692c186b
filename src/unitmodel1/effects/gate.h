#pragma once

// First-generation gate/expander block (IDs 150 and 151, type code 29): threshold, attack, hold, release, ratio, a
// side-chain key and a side-chain band between a low cut and a high cut. No audio passes: the model keeps the
// parameters, the time constants, the side-chain filter and the current gain the editor shows as meter 10004.
// The block has no mix control: its wet share is always full (mix 1.0). Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
struct GATE
{
    BLOCK header;
    BIQUAD sidechain;   // band-pass between the low cut and the high cut
    float running;      // 1.0 after init, update and the page's re-apply and reset
    float attack;       // s, 0.001 .. 0.1
    float release;      // s, 0.01 .. 1
    float hold;         // s, 0.01 .. 1
    float attackCoef;   // e^(-1 / (fs attack))
    float releaseCoef;  // e^(-1 / (fs release))
    float threshold;    // dB, -100 .. 0
    float linThreshold; // 10^(threshold / 20)
    float ratio;        // 1 .. 20
    float currentGain;  // linear; meter 10004
    float lowCut;       // Hz, at most the high cut - 100
    float highCut;      // Hz
    int32_t key;        // side-chain source 0 .. 6
    FILTERSTATE state;  // on the side-chain filter's left taps
};

enum GATEPARAM : int
{
    GATE_THRESH = 0,
    GATE_ATTACK,
    GATE_HOLD,
    GATE_RELEASE,
    GATE_RATIO,
    GATE_KEY,
    GATE_LOWCUT,
    GATE_HICUT,
    GATE_MIX,
    GATE_LEVEL,
    GATE_PAN,
    GATE_BYPASSMODE,
    GATE_BYPASS,
    GATE_NUMPARAMS,
    GATE_MIXCTRL = 200,
    GATE_LEVELCTRL,
    GATE_PANCTRL,
    GATE_GAIN = 10004,
};

extern GATE gate1;
extern GATE gate2;

void gate (void* block) noexcept;
void gate_set (void* block, int index, int action, float value) noexcept;
void gate_update (GATE* g, int action) noexcept;
void gate_init (GATE* g) noexcept;
void gate_resize (GATE* g) noexcept;
void gate_destroy (GATE* g) noexcept;
int gate_gui (void* block, int message) noexcept;
extern int32_t gatePage;

/** The name the unit shows for raw value raw of a parameter with named values; nullptr for a numeric parameter or a raw value outside the names. */
const char* gate_valueName (int parameter, int raw) noexcept;

void gate_register() noexcept;
} // namespace PROTOCOL1
