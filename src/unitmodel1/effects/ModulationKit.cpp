/*
 * Decides which source sets a modulation rate and keeps the raw word and the rate in Hz consistent
 * with it. A tempo division outranks the raw word, and raw 0 hands the rate to the controllers'
 * LFO 1.
 */
#include "unitmodel1/effects/ModulationKit.h"

#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"

namespace PROTOCOL1
{
const char* const modulationTabLabels[3] = { "BASIC", "MIX", "ADV" };
const char* const monoStr[2] = { "MONO", "STEREO" };

namespace
{
constexpr int32_t followLfo1 = 1;
}

LfoRateSource setLfoRate (int32_t* raw, LFO* lfo, int division, int action, float value, float min, float max,
                          int textRow) noexcept
{
    if (division != 0)
    {
        // The present rate goes back in as the real value, so the raw word follows it and the
        // caller's action and value are dropped.
        setParamLog (raw, &lfo->rate, actionSetReal, lfo->rate, min, max);
        return LfoRateSource::tempo;
    }
    setParamLog (raw, &lfo->rate, action, value, min, max);
    if (*raw != 0)
    {
        lfo->flags &= ~followLfo1;
        return LfoRateSource::own;
    }
    lfo->flags |= followLfo1;
    // Must follow setParamLog, which has just set the rate belonging to raw 0. This copies the
    // rate of the moment.
    lfo->rate = ctrlinfo.lfo1.rate;
    setValueText (textRow, "LFO1 SYNC");
    return LfoRateSource::lfo1Sync;
}

int storedDivision (const int32_t* tempoWord) noexcept
{
    const int32_t division = tempoWord != nullptr ? *tempoWord : 0;
    // A null pointer counts as 0, -3 becomes 0 and 40 becomes 29.
    return division < 0 ? 0 : (division > 29 ? 29 : division);
}

void followTempo (float* rate, int division, float min, float max) noexcept
{
    if (division != 0)
        setMemberFloat (rate, actionSetReal, calcRate (division), min, max);
}

const char* mixerValueName (int parameter, int raw, int bypassModeParam, int modes, int globalMixParam) noexcept
{
    if (parameter == globalMixParam)
        return nameOf (onoffStr, 2, raw);
    if (parameter != bypassModeParam)
        return nullptr;
    // Two-mode blocks have their own names; otherwise modes limits how many entries of
    // bypassModeStr are valid.
    return modes == 2 ? nameOf (thruMuteNames(), 2, raw) : nameOf (bypassModeStr, modes, raw);
}

const char* valueTextRow (int row) noexcept
{
    return row >= 0 && row < valueStrRows ? valueStr + valueStrWidth * row : "";
}
} // namespace PROTOCOL1
