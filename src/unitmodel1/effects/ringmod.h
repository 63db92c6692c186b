#pragma once

// First-generation ring modulator (ID 152, type code 30): multiplies the signal with an internal oscillator at a
// coarse frequency times a fine multiplier, optionally following the played pitch, with a filter on the result and
// the common mixer group. No audio passes: the model keeps the values, the carrier frequency and the filter.
// Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
struct RINGMOD
{
    BLOCK header;
    BIQUAD filter;     // low-pass (the page calls its frequency a low cut), Q 0.707; the left set is loaded
    LFO osc;           // the carrier: amplitude 1, duty 0.5, phase offset pi / 2
    float coarse;      // Hz, 2 .. 2000
    float fine;        // 0.5 .. 2
    float freq;        // coarse * fine, Hz
    int32_t track;     // 0 off, 1 on
    FILTERSTATE state; // on the filter's left taps
};

enum RINGMODPARAM : int
{
    RINGMOD_COARSE = 0,
    RINGMOD_FINE,
    RINGMOD_TRACK,
    RINGMOD_LOWCUT,
    RINGMOD_MIX,
    RINGMOD_LEVEL,
    RINGMOD_PAN,
    RINGMOD_BYPASSMODE,
    RINGMOD_GLOBALMIX,
    RINGMOD_BYPASS,
    RINGMOD_NUMPARAMS,
    RINGMOD_MIXCTRL = 200,
    RINGMOD_LEVELCTRL,
    RINGMOD_PANCTRL,
    RINGMOD_COARSECTRL,
    RINGMOD_FINECTRL,
};

extern RINGMOD ringmod1;
extern int32_t ringmodPage;

void ringmod (void* block) noexcept;
void ringmod_set (void* block, int index, int action, float value) noexcept;
void ringmod_update (RINGMOD* r, int action) noexcept;
void ringmod_init (RINGMOD* r) noexcept;
void ringmod_resize (RINGMOD* r) noexcept;
void ringmod_destroy (RINGMOD* r) noexcept;
int ringmod_gui (void* block, int message) noexcept;
int ringmod_gui_pg1 (RINGMOD* r, int message) noexcept;

/** The track, bypass-mode and global-mix names; nullptr otherwise. */
const char* ringmod_valueName (int parameter, int raw) noexcept;

void ringmod_register() noexcept;
} // namespace PROTOCOL1
