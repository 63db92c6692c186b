#pragma once

// First-generation enhancer (ID 135, type code 20): a stereo widener with a short delay, per-channel phase
// inversion, two output pans and a balance. No audio passes: the model keeps the values and the delay length.
//
// The unit stores the invert switch, the balance and the two pans in the words its parameter-name table calls
// ENHANCER_DEPTH, ENHANCER_LOWCUT, ENHANCER_HICUT and ENHANCER_LEVEL. Presets depend on that layout, so it stays;
// the enumerators below carry both names and enhancer_parameterLabel gives the text for what each word holds.
// Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"

#include <cstdint>

namespace PROTOCOL1
{
struct ENHANCER
{
    BLOCK header;
    float panL;          // -1 .. 1
    float panR;          // -1 .. 1
    float width;         // 0 .. 1
    int32_t invert;      // 0 .. 3: which channels are phase inverted
    int32_t delayLength; // samples, (int) (gFS * 0.02 * width), at most 20 ms
};

enum ENHANCERPARAM : int
{
    ENHANCER_WIDTH = 0,
    ENHANCER_DEPTH = 1, // holds the invert switch
    ENHANCER_INVERT = ENHANCER_DEPTH,
    ENHANCER_LOWCUT = 2, // holds the balance
    ENHANCER_BAL = ENHANCER_LOWCUT,
    ENHANCER_BYPASS = 3,
    ENHANCER_HICUT = 4, // holds the left pan
    ENHANCER_PANL = ENHANCER_HICUT,
    ENHANCER_LEVEL = 5, // holds the right pan
    ENHANCER_PANR = ENHANCER_LEVEL,
    ENHANCER_NUMPARAMS = 6,
    ENHANCER_WIDTHCTRL = 200,
};

extern ENHANCER enhancer1;
extern int32_t enhancerPosition;

void enhancer (void* block) noexcept;
void enhancer_set (void* block, int index, int action, float value) noexcept;
void enhancer_update (ENHANCER* e, int action) noexcept;
void enhancer_init (ENHANCER* e) noexcept;
void enhancer_resize (ENHANCER* e) noexcept;
void enhancer_destroy (ENHANCER* e) noexcept;
int enhancer_gui (void* block, int message) noexcept;

/** What parameter 0 .. 5 holds, as a label ("WIDTH", "INVERT", "BAL", "BYPASS", "PAN LEFT", "PAN RIGHT");
    nullptr for any other number. */
const char* enhancer_parameterLabel (int parameter) noexcept;

/** The invert names; nullptr otherwise. */
const char* enhancer_valueName (int parameter, int raw) noexcept;

void enhancer_register() noexcept;
} // namespace PROTOCOL1
