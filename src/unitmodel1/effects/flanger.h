#pragma once

// First-generation flanger (IDs 118 and 119, type code 11): one modulated short delay with feedback, a manual offset,
// a dry-path delay, an LFO with its own smoothing filter, bass and treble shelves, a high cut and the common mixer
// group. Built like the chorus (its rate, tempo and page rules). No audio passes: the model keeps the values and the
// coefficients. Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
struct FLANGER
{
    BLOCK header;
    BIQUAD bass;           // low shelf (type 4), Q 0.707
    BIQUAD treble;         // high shelf (type 5), Q 0.707
    BIQUAD hicut;          // low-pass (type 1), Q 0.707
    LFO lfo1;              // shape, rate, tempo division, follow flag; offset = LFOPHASE; smoother at LFOFILTER Hz
    int32_t autoDepth;     // 0 .. 2, autoStr
    int32_t phaseReverse;  // 0 .. 3, phaseStr
    float feedback;        // -0.995 .. 0.995
    float delayTime;       // s, 0 .. 0.01
    float dryDelay;        // s, 0 .. 0.01
    float depth;           // 0 .. 1
    float manual;          // 0 .. 1
    FILTERSTATE states[4]; // bass left, treble left, bass right, treble right
    FILTERSTATE smoothL;   // first-order states of the LFO's smoothing filter
    FILTERSTATE smoothR;
};

enum FLANGERPARAM : int
{
    FLANGER_RATE = 0,
    FLANGER_TEMPO,
    FLANGER_DEPTH,
    FLANGER_FEEDBACK,
    FLANGER_BASS,
    FLANGER_TREBLE,
    FLANGER_BASSFREQ,
    FLANGER_TREBFREQ,
    FLANGER_DELAYTIME,
    FLANGER_MANUAL,
    FLANGER_LFOPHASE,
    FLANGER_LFOTYPE,
    FLANGER_LFOFILTER,
    FLANGER_AUTO,
    FLANGER_MIX,
    FLANGER_LEVEL,
    FLANGER_PAN,
    FLANGER_BYPASSMODE,
    FLANGER_GLOBALMIX,
    FLANGER_FLAGS,
    FLANGER_PHASEREV,
    FLANGER_DRYDELAY,
    FLANGER_HICUT,
    FLANGER_NUMPARAMS,
    FLANGER_MIXCTRL = 200,
    FLANGER_LEVELCTRL,
    FLANGER_PANCTRL,
    FLANGER_RATECTRL,
    FLANGER_DEPTHCTRL,
    FLANGER_FEEDBACKCTRL,
    FLANGER_MANUALCTRL,
};

extern FLANGER flanger1;
extern FLANGER flanger2;
extern int32_t flangerPage;

void flanger (void* block) noexcept;
void flanger_set (void* block, int index, int action, float value) noexcept;
void flanger_update (FLANGER* f, int action) noexcept;
void flanger_init (FLANGER* f) noexcept;
void flanger_resize (FLANGER* f) noexcept;
void flanger_destroy (FLANGER* f) noexcept;
int flanger_gui (void* block, int message) noexcept;
int flanger_gui_basic (FLANGER* f, int message) noexcept;

/** The tempo, LFO-type, auto, phase-reverse, bypass-mode and global-mix names; nullptr otherwise. */
const char* flanger_valueName (int parameter, int raw) noexcept;

void flanger_register() noexcept;
} // namespace PROTOCOL1
