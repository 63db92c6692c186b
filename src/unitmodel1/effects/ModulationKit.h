#pragma once

// What the first-generation modulation blocks share: the LFO rate rule (logarithmic raw scale, tempo sync and the
// follow mode of the controllers' LFO 1), the tempo re-sync of parameter 1000, the names of the mixer group's named
// values, and the small vocabularies several of them show. Message thread; callers hold the model lock.

#include "unitmodel1/core/Controllers.h"

#include <cstdint>

namespace PROTOCOL1
{
/** The page names "BASIC", "MIX", "ADV" of the chorus-like pages. */
extern const char* const modulationTabLabels[3];
/** Input-mode names "MONO", "STEREO". */
extern const char* const monoStr[2];

/** How an LFO rate parameter ended up. */
enum class LfoRateSource
{
    own,     // the rate of the raw word
    tempo,   // a tempo division is set: the raw word follows the present rate, the value passed is ignored
    lfo1Sync // raw 0: the LFO follows the controllers' LFO 1 (flag bit 0 set, text "LFO1 SYNC" in textRow)
};

/** The rate of lfo on a logarithmic raw scale min .. max Hz. With a tempo division set the raw word is re-derived
    from the present rate (action 23); otherwise the action and value apply, raw 0 makes the LFO follow the
    controllers' LFO 1 and any other raw value clears that flag. */
LfoRateSource setLfoRate (int32_t* raw, LFO* lfo, int division, int action, float value, float min, float max,
                          int textRow) noexcept;

/** The tempo division a block's raw TEMPO word holds, limited to 0 .. 29. The rate rules read the word rather than
    the record, so a recall that re-applies the rate before the division keeps the rate of a preset without one. */
int storedDivision (const int32_t* tempoWord) noexcept;

/** Parameter 1000: with a division other than 0 the rate becomes calcRate (division) limited to min .. max. */
void followTempo (float* rate, int division, float min, float max) noexcept;

/** The names of the mixer group: bypass mode (modes 2, 3 or 5 names) and global mix; nullptr for other
    parameters or a raw value outside the names. */
const char* mixerValueName (int parameter, int raw, int bypassModeParam, int modes, int globalMixParam) noexcept;

/** The value-text row of parameter row, as the page widgets take it. */
const char* valueTextRow (int row) noexcept;
} // namespace PROTOCOL1
