#pragma once

// First-generation formant block (ID 126, type code 15): a talking filter of three band-pass sections at the first
// three formants of a vowel, morphing from a start vowel through a middle vowel to an end vowel as the control moves
// from 0 to 1, and a fourth band-pass section fixed at 200 Hz. No audio passes: the model keeps the parameters, the
// sections' taps and the value texts. Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
struct FORMANT
{
    BLOCK header;
    BIQUAD sections[4];     // band-pass: F1 .. F3 of the morph, then 200 Hz; all at the Q
    float control;          // morph position 0 .. 1
    int32_t vowels[3];      // start, middle and end vowel 0 .. 9
    float Q;                // 4 .. 40, logarithmic
    FILTERSTATE statesL[4]; // on the sections' left taps
    FILTERSTATE statesR[4]; // on the sections' right taps
};

enum FORMANTPARAM : int
{
    FORMANT_FSTART = 0,
    FORMANT_FMID,
    FORMANT_FEND,
    FORMANT_Q,
    FORMANT_CTRL,
    FORMANT_MIX,
    FORMANT_LEVEL,
    FORMANT_PAN,
    FORMANT_BYPASSMODE,
    FORMANT_GLOBALMIX,
    FORMANT_SPARE,
    FORMANT_BYPASS,
    FORMANT_NUMPARAMS,
    FORMANT_MIXCTRL = 200,
    FORMANT_LEVELCTRL,
    FORMANT_PANCTRL,
    FORMANT_CTRLCTRL,
    FORMANT_QCTRL,
};

/** The vowels' names and their formants F1, F2, F3 in Hz. */
extern const char* const vowels[10];
extern const float formants[10][3];

extern FORMANT formant1;
extern int32_t formantPage;
extern int32_t formantPosition; // selected knob of the BASIC page

void formant (void* block) noexcept;
void formant_set (void* block, int index, int action, float value) noexcept;
void formant_update (FORMANT* fm, int action) noexcept;
void formant_init (FORMANT* fm) noexcept;
void formant_resize (FORMANT* fm) noexcept;
void formant_destroy (FORMANT* fm) noexcept;
int formant_gui (void* block, int message) noexcept;
int formant_gui_basic (FORMANT* fm, int message) noexcept;

/** The name the unit shows for raw value raw of a parameter with named values; nullptr otherwise. */
const char* formant_valueName (int parameter, int raw) noexcept;

void formant_register() noexcept;
} // namespace PROTOCOL1
