/*
 * Converts parameter values between the raw form kept in a patch and the real form kept in a block
 * record. setParam picks a codec from bits 4-7 of the table row's flags; the codec applies the
 * action to the raw word, brings it into range, stores it and computes the real value from the
 * stored result. An action that a codec does not recognise leaves the raw word alone, so the real
 * value is simply recomputed from it. setMember and the Ctrl setters write the record directly and
 * leave the raw word as it was. The step size comes from keyAccel, and calcTempo and calcRate read
 * the tempo in ctrlinfo.
 */
#include "unitmodel1/core/ValueConversions.h"

#include "core/IntegerActions.h"
#include "unitmodel1/core/Controllers.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

namespace PROTOCOL1
{
char valueStr[valueStrRows * valueStrWidth] = {};
int32_t keyAccel = 0;

// Order matters: setBypassMode and setBypassMode3 index from the start, while setBypassMode2
// starts at entry 5, so its raw 0 is THRU and its raw 1 is MUTE.
const char* const bypassModeStr[7] = { "MIX = 0%", "MUTE FX OUT", "MUTE OUT", "MUTE FX IN", "MUTE IN", "THRU", "MUTE" };
const char* const onoffStr[2] = { "OFF", "ON" };
const char* const tempos[30] = {
    "NONE ",    "1",     "1/2 DOT",   "1/2",      "1/2 TRIP ", "1/4 DOT",   "1/4",  "1/4 TRIP ",
    "1/8 DOT",  "1/8",   "1/8 TRIP",  "1/16 DOT", "1/16",      "1/16 TRIP", "2",    "1 TRIP",
    "15/16",    "14/16", "13/16",     "11/16",    "10/16",     "9/16",      "7/16", "5/16",
    "1/32 DOT", "1/32",  "1/32 TRIP", "1/64 DOT", "1/64",      "1/64 TRIP",
};
// Length of each division in quarter-note beats. It has no entry for "NONE", so division d of
// tempos is read at d - 1: division 6, "1/4", reads tempoTable[5] = 1.0.
const float tempoTable[29] = { 4.0f,   3.0f,      2.0f,     1.333333f, 1.5f,      1.0f,  0.666666f, 0.75f,
                               0.5f,   0.333333f, 0.375f,   0.25f,     0.166666f, 8.0f,  2.666666f, 3.75f,
                               3.5f,   3.25f,     2.75f,    2.5f,      2.25f,     1.75f, 1.25f,     0.1875f,
                               0.125f, 0.083333f, 0.09375f, 0.0625f,   0.041666f };

namespace
{
constexpr double oneOver254 = 0.003937007874015748;
constexpr double oneOver65534 = 1.5259254737998596e-05;

// With keyAccel 0 a key press moves one raw step, with 20 it moves 21.
int stepSize() noexcept
{
    return keyAccel + 1;
}

int clampInt (int v, int lo, int hi) noexcept
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// A NaN fails both comparisons and comes back unchanged.
float clampFloat (float v, float lo, float hi) noexcept
{
    return v < lo ? lo : (v > hi ? hi : v);
}

/** The 8-bit step and raw-set actions shared by the linear, logarithmic and mixer codecs. */
bool stepOrRaw (int action, float value, int32_t& raw) noexcept
{
    // The result may leave 0-254 here; callers clamp it afterwards. Other actions return false
    // with raw untouched, which is how a reapply reaches the recomputation.
    switch (action)
    {
        case actionStepUp:
            raw += stepSize();
            return true;
        case actionStepDown:
            raw -= stepSize();
            return true;
        case actionSetRaw:
            raw = truncToInt (value);
            return true;
        default:
            return false;
    }
}

// Adding 0.5 before truncation rounds to the nearest raw step: 0.3 gives 76.2 + 0.5, so 76. A NaN
// turns into INT32_MIN, which the callers' clamp makes 0.
int32_t rawFromFraction (float fraction) noexcept
{
    return truncToInt (static_cast<float> (static_cast<double> (fraction) * 254.0 + 0.5));
}

int32_t* rawArrayOf (void* record) noexcept
{
    // The controllers' record is recognised by its address; every other record is taken to be a
    // BLOCK, whose params may be null, so callers test the result.
    if (record == &ctrlinfo)
        return ctrlinfo.params;
    return static_cast<BLOCK*> (record)->params;
}

template <typename T>
T* memberOf (void* record, int32_t member) noexcept
{
    // Member positions count 32-bit words, so position 3 is byte 12. T must match the field that
    // the table row names, as nothing here checks it.
    return reinterpret_cast<T*> (static_cast<char*> (record) + static_cast<std::ptrdiff_t> (member) * 4);
}

using IntegerActions::applyIntAction;
using IntegerActions::wrapInt;
// Action codes are handed to applyIntAction unchanged, so both sets must keep the same numbers;
// renumbering one side stops the build here.
static_assert (actionStepUp == IntegerActions::stepUp && actionStepDown == IntegerActions::stepDown
               && actionSetInt == IntegerActions::setInteger && actionSetReal == IntegerActions::setValue
               && actionSetRaw == IntegerActions::setRaw);

void mixFromRaw (BLOCK* block, int32_t raw) noexcept
{
    block->mix = static_cast<float> (raw * oneOver254);
    calcGain (block);
}

void levelFromRaw (BLOCK* block, int32_t raw) noexcept
{
    // One raw step is 0.25 dB: raw 0 is -50 dB, raw 200 is 0 dB and raw 254 is +13.5 dB.
    block->level = static_cast<float> (raw * oneOver254 * 63.5 - 50.0);
    calcGain (block);
}

void balanceFromRaw (BLOCK* block, int32_t raw) noexcept
{
    // Raw 0 is -1, raw 127 is the centre and raw 254 is +1.
    block->balance = static_cast<float> (raw * oneOver254 * 2.0 - 1.0);
    calcGain (block);
}

/** Shared body of the enumerated mixer parameters. */
void setEnumerated (BLOCK* block, int index, int action, int value, int max, bool takesInt, int32_t& field,
                    const char* const* texts) noexcept
{
    if (block->params == nullptr)
        return;
    int32_t& raw = block->params[index];
    // The clamp must come before texts[v] is read, so texts needs at least max + 1 entries.
    const int32_t v = clampInt (applyIntAction (raw, action, value, 1, takesInt), 0, max);
    raw = v;
    field = v;
    setValueText (index, texts[v]);
}
} // namespace

void setValueText (int index, const char* text) noexcept
{
    if (index < 0 || index >= valueStrRows || text == nullptr)
        return;
    char* row = valueStr + valueStrWidth * index;
    // strncpy zero-fills after a short text, so nothing of a longer earlier text remains, but it
    // does not terminate one of 13 or more characters; the next line does.
    std::strncpy (row, text, valueStrWidth - 1);
    row[valueStrWidth - 1] = 0;
}

int32_t truncToInt (float value) noexcept
{
    // The test is written as a negated range so that NaN fails it too; converting such values to
    // an integer would be undefined behaviour.
    if (! (value >= -2147483648.0f && value < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int32_t> (value);
}

void setParamFloat (int32_t* raw, float* out, int action, float value, float min, float max) noexcept
{
    // The output is computed from the clamped raw value, so it lands on the 254-step grid: with
    // range 0 to 10, 2.5 becomes raw 64 and reads back as about 2.52.
    int32_t r = *raw;
    if (action == actionSetReal)
        r = rawFromFraction ((value - min) / (max - min));
    else
        stepOrRaw (action, value, r);
    r = clampInt (r, 0, 254);
    *raw = r;
    *out = static_cast<float> (min + (static_cast<double> (max) - min) * (r * oneOver254));
}

void setParamLog (int32_t* raw, float* out, int action, float value, float min, float max) noexcept
{
    // Raw steps are equal ratios, so min and max must be positive and different. With 20 to 20000,
    // the value 200 is a third of the way: raw 85, read back as about 201.8. A value of 0 or below
    // ends at raw 0, which is min.
    const float ratio = max * (1.0f / min);
    int32_t r = *raw;
    if (action == actionSetReal)
        r = truncToInt (log10f (value * (1.0f / min)) / log10f (ratio) * 254.0f + 0.5f);
    else
        stepOrRaw (action, value, r);
    r = clampInt (r, 0, 254);
    *raw = r;
    *out = powf (ratio, static_cast<float> (r * oneOver254)) * min;
}

void setParamDouble (int32_t* raw, float* out, int action, float value, float min, float max, float step) noexcept
{
    const double range = static_cast<double> (max) - min;
    // raw[0] is the high byte and raw[1] the low byte; the masks keep stray higher bits out of the
    // sum.
    int32_t R = (raw[0] & 0xFF) * 256 + (raw[1] & 0xFF);
    const auto current = static_cast<float> (min + range * (R * oneOver65534));
    // Steps start from the nearest multiple of step, so keys move along round values: with step
    // 0.5, a current 3.2 snaps to 3.0 and one step up gives 3.5.
    const float q = floorf (current / step + 0.5f) * step;
    // Acceleration is steeper than in the 8-bit codecs: keyAccel 20 moves 161 steps at once.
    const float stride = static_cast<float> (8 * keyAccel + 1) * step;

    bool retarget = true;
    float target = 0.0f;
    switch (action)
    {
        case actionStepUp:
            target = q + stride;
            break;
        case actionStepDown:
            target = q - stride;
            break;
        case actionSetReal:
        // A raw set is handled as a real value here, because one argument does not address the two
        // words separately.
        case actionSetRaw:
            target = value;
            break;
        default:
            // Other actions keep R as stored, so a reapply does not shift the value onto the step
            // grid.
            retarget = false;
            break;
    }
    if (retarget)
        R = truncToInt (static_cast<float> (static_cast<double> ((target - min) / (max - min)) * 65534.0 + 0.5));

    // The top is 65534, stored as the pair 255 and 254; a stored pair of 255 and 255 is brought
    // down to it.
    R = clampInt (R, 0, 65534);
    raw[0] = R / 256;
    raw[1] = R % 256;
    *out = static_cast<float> (min + range * (R * oneOver65534));
}

void setParamInt (int32_t* raw, int32_t* out, int action, int value, int min, int max) noexcept
{
    *raw = *out = clampInt (applyIntAction (*raw, action, value, 1, true), min, max);
}

// Like setParamInt but with accelerated steps: keyAccel 4 moves 5 values per press, and the clamp
// still holds the ends.
void setParamIntXL (int32_t* raw, int32_t* out, int action, int value, int min, int max) noexcept
{
    *raw = *out = clampInt (applyIntAction (*raw, action, value, stepSize(), true), min, max);
}

// wrapInt takes the place of the clamp at the ends of the range, and steps are not accelerated.
void setParamIntWrap (int32_t* raw, int32_t* out, int action, int value, int min, int max) noexcept
{
    *raw = *out = wrapInt (applyIntAction (*raw, action, value, 1, true), min, max);
}

void setParamBool (int32_t* raw, int32_t* out, int action, int value) noexcept
{
    *raw = *out = clampInt (applyIntAction (*raw, action, value, 1, false), 0, 1);
}

void setParamBit (int32_t* word, int32_t* out, int action, int value, int bit) noexcept
{
    // A shift outside 0-31 would be undefined; in this case out is not written either.
    if (bit < 0 || bit > 31)
        return;
    // The mask is unsigned so that bit 31 can be shifted and cleared like the others.
    const auto mask = static_cast<uint32_t> (1) << bit;
    auto w = static_cast<uint32_t> (*word);
    switch (action)
    {
        // Up and down set and clear the bit instead of counting, so repeating a step changes
        // nothing and no carry reaches other bits.
        case actionStepUp:
            w |= mask;
            *out = 1;
            break;
        case actionStepDown:
            w &= ~mask;
            *out = 0;
            break;
        case actionSetReal:
        case actionSetRaw:
            // only the one bit: a value other than 0 or 1 must not reach the neighbouring bits
            w = (w & ~mask) | ((static_cast<uint32_t> (value) & 1u) << bit);
            *out = value & 1;
            break;
        default:
            *out = (w & mask) != 0 ? 1 : 0;
            break;
    }
    *word = static_cast<int32_t> (w);
}

void setMemberFloat (float* member, int action, float value, float min, float max) noexcept
{
    // Members have no raw word, so only these two actions write; steps and reapply leave the
    // member as it is. Position 0.25 in a range of -10 to 10 gives -5.
    if (action == actionSetReal)
        *member = clampFloat (value, min, max);
    else if (action == actionSetControl)
        *member = clampFloat ((max - min) * value + min, min, max);
}

void setMemberLog (float* member, int action, float value, float min, float max) noexcept
{
    // A control position moves by equal ratios: 0.5 between 100 and 10000 gives 1000. The range
    // must be positive.
    if (action == actionSetReal)
        *member = clampFloat (value, min, max);
    else if (action == actionSetControl)
        *member = clampFloat (min * powf (max / min, value), min, max);
}

// The member itself is the starting value for a step, as there is no raw word behind it.
void setMemberInt (int32_t* member, int action, int value, int min, int max) noexcept
{
    *member = clampInt (applyIntAction (*member, action, value, 1, false), min, max);
}

void setMemberIntXL (int32_t* member, int action, int value, int min, int max) noexcept
{
    *member = clampInt (applyIntAction (*member, action, value, stepSize(), false), min, max);
}

void setMemberIntWrap (int32_t* member, int action, int value, int min, int max) noexcept
{
    *member = wrapInt (applyIntAction (*member, action, value, 1, true), min, max);
}

void setMix (BLOCK* block, int index, int action, float value) noexcept
{
    if (block->params == nullptr)
        return;
    int32_t& raw = block->params[index];
    if (action == actionSetReal)
        raw = rawFromFraction (value);
    else
        stepOrRaw (action, value, raw);
    raw = clampInt (raw, 0, 254);
    mixFromRaw (block, raw);
}

void setLevel (BLOCK* block, int index, int action, float value) noexcept
{
    if (block->params == nullptr)
        return;
    int32_t& raw = block->params[index];
    // The real value is in dB: 0 dB is 50 / 63.5 of the range, which gives raw 200.
    if (action == actionSetReal)
        raw = rawFromFraction ((value + 50.0f) / 63.5f);
    else
        stepOrRaw (action, value, raw);
    raw = clampInt (raw, 0, 254);
    levelFromRaw (block, raw);
}

void setBal (BLOCK* block, int index, int action, float value) noexcept
{
    if (block->params == nullptr)
        return;
    int32_t& raw = block->params[index];
    // Maps -1 .. 1 onto 0 .. 1 first: -0.5 becomes 0.25, then raw 64, read back as about -0.496.
    if (action == actionSetReal)
        raw = rawFromFraction ((value + 1.0f) * 0.5f);
    else
        stepOrRaw (action, value, raw);
    raw = clampInt (raw, 0, 254);
    balanceFromRaw (block, raw);
}

void setBypassMode (BLOCK* block, int index, int action, int value) noexcept
{
    setEnumerated (block, index, action, value, 2, true, block->bypassMode, bypassModeStr);
}

void setBypassMode2 (BLOCK* block, int index, int action, int value) noexcept
{
    // bypassMode receives 0 or 1 here, the same numbers that setBypassMode stores for other modes,
    // so its meaning depends on which setter the block uses.
    setEnumerated (block, index, action, value, 1, false, block->bypassMode, bypassModeStr + 5);
}

void setBypassMode3 (BLOCK* block, int index, int action, int value) noexcept
{
    setEnumerated (block, index, action, value, 4, true, block->bypassMode, bypassModeStr);
}

void setGlobalMix (BLOCK* block, int index, int action, int value) noexcept
{
    setEnumerated (block, index, action, value, 1, false, block->globalMix, onoffStr);
}

void setLevelCtrl (BLOCK* block, float x) noexcept
{
    // Only level changes, not the raw word, so a later reapply through setLevel brings back the
    // patch's level.
    block->level = clampFloat (63.5f * x - 50.0f, -50.0f, 13.5f);
    calcGain (block);
}

void setPanCtrl (BLOCK* block, float x) noexcept
{
    block->balance = clampFloat (2.0f * x - 1.0f, -1.0f, 1.0f);
    calcGain (block);
}

void setBypCtrl (BLOCK* block, float x) noexcept
{
    // Exactly 0.5 still counts as bypassed.
    block->bypassed = x > 0.5f ? 0 : 1;
}

void calcGain (BLOCK* block) noexcept
{
    // Level in dB to a linear factor: 0 dB gives 1, +13.5 dB about 4.73.
    block->gain = powf (10.0f, static_cast<float> (block->level * 0.05));
}

void setParam (void* record, int index, const PARAMINFO* table, int action, float value) noexcept
{
    // The index has no upper check, so the caller must keep it within both the table and the raw
    // array.
    if (record == nullptr || table == nullptr || index < 0)
        return;
    const PARAMINFO& row = table[index];
    int32_t* raws = rawArrayOf (record);
    if (raws == nullptr)
        return;
    // Only types 5 to 11 use this pointer, so a table meant for the controllers' record must not
    // contain them.
    auto* block = static_cast<BLOCK*> (record);
    const int v = truncToInt (value);

    switch ((row.flags >> 4) & 0x0F)
    {
        case 1:
        {
            int32_t r = applyIntAction (raws[index], action, v, 1, true);
            // For this type min and max are the integer bounds themselves, and raw word and member
            // hold the same number.
            r = clampInt (r, truncToInt (row.min), truncToInt (row.max));
            raws[index] = r;
            *memberOf<int32_t> (record, row.member) = r;
            break;
        }
        case 2:
        {
            int32_t r = raws[index];
            if (action == actionSetReal)
                r = rawFromFraction ((value - row.min) / (row.max - row.min));
            else
                stepOrRaw (action, value, r);
            r = clampInt (r, 0, 254);
            raws[index] = r;
            *memberOf<float> (record, row.member) =
                static_cast<float> (row.min + (static_cast<double> (row.max) - row.min) * (r * oneOver254));
            break;
        }
        case 3:
        case 4:
            setParamLog (raws + index, memberOf<float> (record, row.member), action, value, row.min, row.max);
            break;
        case 5:
            setMix (block, index, action, value);
            break;
        case 6:
            setLevel (block, index, action, value);
            break;
        case 7:
            setBal (block, index, action, value);
            break;
        case 8:
            setBypassMode (block, index, action, v);
            break;
        case 9:
            setBypassMode2 (block, index, action, v);
            break;
        case 10:
            setBypassMode3 (block, index, action, v);
            break;
        case 11:
            setGlobalMix (block, index, action, v);
            break;
        // Types 0 and 12 to 15 convert nothing, and the raw word stays as it was.
        default:
            break;
    }
}

void setMember (void* record, int index, const MEMBERINFO* table, int action, float value) noexcept
{
    if (record == nullptr || table == nullptr || index < 200)
        return;
    // Index 200 is row 0 and index 203 is row 3; the guard above keeps lower indexes from reading
    // before the table.
    const MEMBERINFO& row = table[index - 200];
    auto* block = static_cast<BLOCK*> (record);
    switch (row.type)
    {
        case 2:
            setMemberFloat (memberOf<float> (record, row.member), action, value, row.min, row.max);
            break;
        case 3:
            setMemberLog (memberOf<float> (record, row.member), action, value, row.min, row.max);
            break;
        case 5:
            // Types 5, 6 and 7 ignore both the action and the row's min and max: value is a
            // position 0 .. 1 with a fixed range.
            block->mix = clampFloat (value, 0.0f, 1.0f);
            calcGain (block);
            break;
        case 6:
            setLevelCtrl (block, value);
            break;
        case 7:
            setPanCtrl (block, value);
            break;
        default:
            break;
    }
}

float calcTempo (int division) noexcept
{
    // an unknown division or a tempo that was never set has no length (the table read and the division are guarded)
    if (division < 1 || division > 29 || ctrlinfo.tempo < 1)
        return 0.0f;
    const auto perBeat = static_cast<float> (1.0 / ctrlinfo.tempo);
    // Beats times 60 over the tempo: at 120, division 6 lasts 0.5 s and division 9, "1/8", 0.25 s.
    return static_cast<float> (static_cast<double> (tempoTable[division - 1]) * 60.0 * perBeat);
}

float calcRate (int division) noexcept
{
    const float seconds = calcTempo (division);
    // An exact comparison is enough, because calcTempo returns a literal 0 when there is no
    // length.
    if (seconds == 0.0f)
        return std::numeric_limits<float>::infinity();
    return 1.0f / seconds;
}
} // namespace PROTOCOL1
