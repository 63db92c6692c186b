#pragma once

// First-generation filter block (IDs 131, 132, 164 and 165, type code 18): one stereo second-order section of
// selectable type with a right-channel frequency offset, level, balance and two pans. The model keeps the parameters,
// the section's coefficients and, per instance, its left channel's response as a 64-point curve (FilterGraph1 ..
// FilterGraph4) that the editor's effect page draws. Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
struct FILTER
{
    BLOCK header;
    float panL;         // -1 .. 1
    float panR;         // -1 .. 1
    BIQUAD filter;      // type 0 .. 7, frequency Hz 20 .. 20000, Q 0.1 .. 10, gain dB -12 .. 12
    float rightFactor;  // 0.1 .. 1: the right channel is designed at frequency x factor
    FILTERSTATE stateL; // on the section's left taps
    FILTERSTATE stateR; // on its right taps
};

enum FILTERPARAM : int
{
    FILTER_TYPE = 0,
    FILTER_FREQ,
    FILTER_Q,
    FILTER_GAIN,
    FILTER_LEVEL,
    FILTER_BAL,
    FILTER_BYPASSMODE,
    FILTER_OFFSET,
    FILTER_BYPASS,
    FILTER_PANL,
    FILTER_PANR,
    FILTER_NUMPARAMS,
    FILTER_FREQCTRL = 200,
    FILTER_QCTRL,
    FILTER_GAINCTRL,
    FILTER_LEVELCTRL,
    FILTER_PANCTRL,
};

extern FILTER filter1;
extern FILTER filter2;
extern FILTER filter3;
extern FILTER filter4;

/** The response curves of the four instances, -15 .. +15 dB over 64 points from 20 Hz to 20 kHz. */
extern GRAPH FilterGraph1;
extern GRAPH FilterGraph2;
extern GRAPH FilterGraph3;
extern GRAPH FilterGraph4;

/** The filter types by the section's type word: "0" (none), "LOWPASS" .. "NOTCH". */
extern const char* const filterTypeStr[8];

/** The response curve of the filter block with this ID (131, 132, 164, 165), or nullptr for any other ID. */
GRAPH* filterGraphOf (int blockId) noexcept;

void filter (void* block) noexcept;
void filter_set (void* block, int index, int action, float value) noexcept;
void filter_update (FILTER* f, int action) noexcept;
void filter_init (FILTER* f) noexcept;
void filter_resize (FILTER* f) noexcept;
void filter_destroy (FILTER* f) noexcept;
int filter_gui (void* block, int message) noexcept;

/** The label of row 0 .. 9 of the front-panel list, six characters: the name padded with blanks, then "*" while a
    modifier drives the row's member (as of the last message 21), else a blank. nullptr for another row. */
const char* filter_rowLabel (int row) noexcept;

/** The name the unit shows for raw value raw of a parameter with named values; nullptr otherwise. */
const char* filter_valueName (int parameter, int raw) noexcept;

void filter_register() noexcept;
} // namespace PROTOCOL1
