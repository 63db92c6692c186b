/*
 * Helpers shared by the effect blocks: they manage a block's buffer pair, set up and reload
 * filters, write value texts and compute response curves. A filter state is created first and
 * reloaded afterwards, since a reload acts only on a state whose kind is 1. Name lookups return
 * null for an unknown raw value, and setTypeText turns that into a numbered text.
 */
#include "unitmodel1/effects/BlockKit.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/ValueConversions.h"

#include <cmath>
#include <cstdio>

namespace PROTOCOL1
{
void allocateBlockBuffers (BLOCK* block) noexcept
{
    // Releasing the old pair first lets a block allocate again without a leak, so both pointers
    // must already be initialised.
    freeBlockBuffers (block);
    block->bufferL = kitMallocFloat (gBLOCKSIZE);
    block->bufferR = kitMallocFloat (gBLOCKSIZE);
}

void freeBlockBuffers (BLOCK* block) noexcept
{
    kitFree (block->bufferL);
    kitFree (block->bufferR);
    // Cleared so that a second call does not free the old addresses again.
    block->bufferL = nullptr;
    block->bufferR = nullptr;
}

void createBiquadState (FILTERSTATE& state, const FILTERCOEFFS& taps) noexcept
{
    // Passing the address of b0 relies on the coefficients lying one after another from there.
    kitIIRInit (state, 2, &taps.b0);
}

void createFirstOrderState (FILTERSTATE& state, const float* taps) noexcept
{
    kitIIRInit (state, 1, taps);
}

void reloadState (FILTERSTATE& state, const float* taps) noexcept
{
    if (state.kind == 1)
        kitIIRSetTaps (state, taps);
}

void reloadState (FILTERSTATE& state, const FILTERCOEFFS& taps) noexcept
{
    reloadState (state, &taps.b0);
}

void designShelf (IIRFILTER* filter, float zeroFreq, float poleFreq, int unityAtTop) noexcept
{
    FILTERCOEFFS set {};
    iirshelf (&set, zeroFreq, poleFreq, unityAtTop);
    initIIR (filter, &set, &set);
}

void designFirstOrder (IIRFILTER* filter, float cutoff, int kind) noexcept
{
    filter->cutoff = cutoff;
    filter->kind = kind;
    initIIRStereo (filter);
}

void setNamedText (int row, const char* const* names, int count, int index) noexcept
{
    if (names == nullptr || count < 1)
        return;
    // An out-of-range index shows the first or last name instead of reading outside the list.
    index = index < 0 ? 0 : (index >= count ? count - 1 : index);
    setValueText (row, names[index]);
}
void setTypeText (int row, const char* const* names, int count, int type) noexcept
{
    if (const char* name = nameOf (names, count, type))
    {
        setValueText (row, name);
        return;
    }
    char text[16];
    std::snprintf (text, sizeof (text), "TYPE %d", type);
    setValueText (row, text);
}
void summedResponse (const BIQUAD* sections, int count, float* out, int points) noexcept
{
    if (sections == nullptr || out == nullptr || points < 2)
        return;
    for (int j = 0; j < points; ++j)
    {
        // Points are evenly spaced in pitch over three decades, 20 Hz to 20 kHz: with 31 points,
        // point 10 is 200 Hz. Fewer than 2 points would divide by zero.
        const double f = 20.0 * std::pow (10.0, 3.0 * j / (points - 1));
        const auto w = static_cast<float> (2.0 * f * (kPI / gFS));
        float sum = 0.0f;
        // Adding decibels multiplies the sections' responses, as for filters in series; a count of
        // 0 gives a flat 0.
        for (int k = 0; k < count; ++k)
            sum += 10.0f * log10f (calcResponse (sections + k, w));
        out[j] = sum;
    }
}

void setShareWord (int32_t* raw, int action, float value) noexcept
{
    if (raw == nullptr || (action != actionSetReal && action != actionSetRaw))
        return;
    // A real 0.5 becomes 127.5 and is cut to raw 127; the next line holds the result to 0-254.
    const int32_t r = truncToInt (action == actionSetReal ? value * 254.0f + 0.5f : value);
    *raw = r < 0 ? 0 : (r > 254 ? 254 : r);
}

const char* nameOf (const char* const* names, int count, int raw) noexcept
{
    return names != nullptr && raw >= 0 && raw < count ? names[raw] : nullptr;
}

const char* const* thruMuteNames() noexcept
{
    return bypassModeStr + 5;
}

const char* mixerGroupName (int placeAfterMix, int raw) noexcept
{
    // Group 3 has the first three bypass texts, group 4 OFF and ON; other groups have no name.
    if (placeAfterMix == 3)
        return nameOf (bypassModeStr, 3, raw);
    return placeAfterMix == 4 ? nameOf (onoffStr, 2, raw) : nullptr;
}
} // namespace PROTOCOL1
