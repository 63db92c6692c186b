/*
 * Reads, writes and defaults block parameters, which live as raw integer words in the patch, and
 * derives the block members from them. The low-level setters apply an action to one word and write
 * the word and its scaled member together. setParam selects such a setter from a table row, while
 * setParamVal takes a raw word and also handles what follows from it: defaults, bypass, custom
 * scales and response graphs. Words are addressed by block, by selected set and by parameter
 * through getParamWord.
 */
#include "unitmodel2/Protocol2Params.h"

#include "core/IntegerActions.h"
#include "core/ProfileManager.h"
#include "unitmodel2/Protocol2Graphs.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace PROTOCOL2
{
namespace
{
HostHooks hostHooks;

// The maximum is taken last, so lo wins if the limits are crossed, a case std::clamp leaves
// undefined.
int clampInt (int v, int lo, int hi) noexcept
{
    return std::max (std::min (v, hi), lo);
}

float gainFromLevel (float level) noexcept
{
    // Decibels to amplitude: 0 gives 1, -50 about 0.0032 and 13.5 about 4.73.
    return std::pow (10.0f, level * 0.05f);
}

using IntegerActions::applyIntAction;
using IntegerActions::wrapInt;
// Action codes are passed to applyIntAction unconverted, so both sets of constants must have the
// same values.
static_assert (actionIncrement == IntegerActions::stepUp && actionDecrement == IntegerActions::stepDown
               && actionSetInteger == IntegerActions::setInteger && actionSetValue == IntegerActions::setValue
               && actionSetRaw == IntegerActions::setRaw);

// A lookup never makes the profile manager: one made here would hold no profile and answer as none does, and a
// decode on a database thread could make it while the editor shuts down, after the managers are gone.
ProfileManager* profile()
{
    return ProfileManager::getInstanceWithoutCreating();
}

// Whether a block's own setter keeps the stored word of the parameter itself, clamped to the parameter's range; the
// plain store of setParamVal would otherwise put the unclamped value over it.
bool setterStoresWord (int type, int parameter) noexcept
{
    switch (type)
    {
        case 37:
            return (parameter >= 0 && parameter <= 58) || (parameter >= 75 && parameter <= 77);
        case 18:
            return (parameter >= 0 && parameter <= 7) || parameter == 9 || parameter == 10 || parameter == 1001;
        case 4:
            return (parameter >= 0 && parameter <= 16) || (parameter >= 19 && parameter <= 22) || parameter == 1001;
        default:
            return false;
    }
}

// A block the setters may work on: exists and is neither the null block nor a shunt.
BLOCK* findWorkBlock (int effect) noexcept
{
    auto* block = findEffect (effect);
    return block != nullptr && block->type > 1 ? block : nullptr;
}

// Without a profile, or for a type outside its tables, the answer is 0, and callers then treat
// parameter 0 as the type parameter.
int typeParamFor (int type)
{
    auto* p = profile();
    if (p == nullptr || ! p->isTypeInTables (type))
        return 0;
    return p->getTypeParamIDForType (type);
}

int defaultFor (int type, int variant, int parameter)
{
    auto* p = profile();
    return p != nullptr ? p->getDefaultFromTable (type, variant, parameter) : 0;
}

// Parameter 71 reads column 0 and 70 column 1. False tells the caller to use the ordinary table
// default.
bool ampModeDefault (int mode, int parameter, int& value)
{
    auto* p = profile();
    return p != nullptr && p->getModeDefault (mode, parameter == 71 ? 0 : 1, value);
}

int storedWordOr (BLOCK* block, int set, int p, int fallback) noexcept
{
    if (auto* word = getParamWord (block, set, p))
        return *word;
    return fallback;
}
} // namespace

// clang-format off
const float tempoTable[30] = { 0.0f, 4.0f, 3.0f, 2.0f, 1.333333f, 1.5f, 1.0f, 0.666666f, 0.75f, 0.5f, 0.333333f,
                               0.375f, 0.25f, 0.166666f, 8.0f, 2.666666f, 3.75f, 3.5f, 3.25f, 2.75f, 2.5f, 2.25f,
                               1.75f, 1.25f, 0.1875f, 0.125f, 0.083333f, 0.09375f, 0.0625f, 0.041666f };
// clang-format on

void setHostHooks (const HostHooks& hooks) noexcept
{
    hostHooks = hooks;
}
const HostHooks& getHostHooks() noexcept
{
    return hostHooks;
}

//==============================================================================
void setParamInt (int* raw, int* out, int action, int value, int min, int max) noexcept
{
    // The result is clamped after the action, and the same number goes to the patch word and the
    // member, so the two agree.
    const int v = std::max (std::min (applyIntAction (*raw, action, value, 1, true), max), min);
    *raw = v;
    *out = v;
}

void setParamBool (int* raw, int* out, int action, int value) noexcept
{
    const int v = clampInt (applyIntAction (*raw, action, value, 1, false), 0, 1);
    *raw = v;
    *out = v;
}

void setParamIntXL (int* raw, int* out, int action, int value, int min, int max) noexcept
{
    // Key acceleration widens the step: 1 when keyAccel is 0, 4 when it is 3.
    const int v = std::max (std::min (applyIntAction (*raw, action, value, keyAccel + 1, true), max), min);
    *raw = v;
    *out = v;
}

void setParamIntWrap (int* raw, int* out, int action, int value, int min, int max) noexcept
{
    // Passing an end continues at the other one instead of stopping there.
    const int v = wrapInt (applyIntAction (*raw, action, value, 1, true), min, max);
    *raw = v;
    *out = v;
}

// For members without a patch word: the member is both the starting point and the result.
void setMemberIntWrap (int* member, int action, int value, int min, int max) noexcept
{
    *member = wrapInt (applyIntAction (*member, action, value, 1, true), min, max);
}

void setParamInt16 (int* raw, float* out, int action, float value, float min, float max) noexcept
{
    float v = (float) *raw;
    switch (action)
    {
        case actionIncrement:
            v += 1.0f;
            break;
        case actionDecrement:
            v -= 1.0f;
            break;
        case actionSetInteger:
        case actionSetValue:
        case actionSetRaw:
            v = value;
            break;
        default:
            break;
    }
    // A fraction survives in the member but not in the word: 2.7 is stored as 2.7 in out and as 2
    // in raw.
    v = std::max (std::min (v, max), min);
    *out = v;
    *raw = (int) v;
}

// The word runs from 0 to rawWordMax, spread linearly from min to max.
void setParamFloat (int* raw, float* out, int action, float value, float min, float max, float step) noexcept
{
    const float range = max - min;
    const int w = *raw;
    long long next = w;

    // A zero range or a step of zero or less would divide by zero below, so such a parameter
    // accepts raw words and nothing else.
    if (range != 0.0f && step > 0.0f)
    {
        // The present value is first rounded to a multiple of step, so that increments land on the
        // grid even if the word was set by a modifier.
        const double current = std::floor (((double) w / rawWordMax * range + min) / step + 0.5) * step;
        // Fine-grained ranges move faster under acceleration, by up to 4 extra steps per keyAccel.
        // The level, 63.5 dB in steps of 0.1, gets 635 x 0.004, rounded down to 2, so keyAccel 1
        // moves 3 steps.
        const int steps = (int) (std::floor (std::min ((double) range / step * 0.004, 4.0)) * keyAccel + 1);

        switch (action)
        {
            case actionIncrement:
                next = (long long) ((current + steps * (double) step - min) / range * rawWordMax + 0.5);
                break;
            case actionDecrement:
                next = (long long) ((current - steps * (double) step - min) / range * rawWordMax + 0.5);
                break;
            case actionSetValue:
                next = (long long) (((double) value - min) / range * rawWordMax + 0.5);
                break;
            case actionSetRaw:
                // Limited before the conversion because a float beyond the integer's range has no
                // defined result; the exact limits are applied below.
                next = (long long) std::clamp ((double) value, -1.0, 70000.0);
                break;
            default:
                break;
        }
    }
    else if (action == actionSetRaw)
    {
        next = (long long) std::clamp ((double) value, -1.0, 70000.0);
    }

    // The member is computed from the stored word, not from the requested value, so reloading the
    // patch gives the same number.
    const int stored = (int) std::clamp<long long> (next, 0, rawWordMax);
    *raw = stored;
    *out = min + (float) stored / (float) rawWordMax * range;
}

// The word is linear in the logarithm of the value: on a 20 to 2000 range, 200 sits at half of
// rawWordMax.
void setParamLog (int* raw, float* out, int action, float value, float min, float max) noexcept
{
    const double ratio = (double) max / min;
    long long w = *raw;

    switch (action)
    {
        case actionIncrement:
            // Steps are taken on the word, so each one changes the value by the same ratio: 64
            // without acceleration, 320 with keyAccel 1.
            w += (long long) ((keyAccel * 4 + 1) * 64);
            break;
        case actionDecrement:
            w -= (long long) ((keyAccel * 4 + 1) * 64);
            break;
        case actionSetValue:
            // Rules out the logarithm of zero or less, and the division by log(1) when min equals
            // max.
            if (value > 0.0f && min > 0.0f && ratio > 0.0 && ratio != 1.0)
                w = (long long) (std::log10 ((double) value / min) / std::log10 (ratio) * rawWordMax + 0.5);
            else
                w = 0; // a value at or below zero sits at the bottom of a logarithmic range
            break;
        case actionSetRaw:
            w = (long long) std::clamp ((double) value, -1.0, 70000.0);
            break;
        default:
            break;
    }

    const int stored = (int) std::clamp<long long> (w, 0, rawWordMax);
    *raw = stored;
    *out = (float) (min * std::pow (ratio, (double) stored / rawWordMax));
}

// Changes a member that has no patch word. A modifier value is a position from 0 to 1: 0.5 between
// 0.1 and 10 gives 1. Other actions just bring the member into range.
void setMemberLog (float* member, int action, float value, float min, float max) noexcept
{
    float v = *member;
    if (action == actionSetValue)
        v = value;
    else if (action == actionModifier)
        v = min * std::pow (max / min, value);
    *member = std::max (std::min (v, max), min);
}

float linearInterp (const float* table, float x, int n) noexcept
{
    if (n < 2)
        return n == 1 ? table[0] : 0.0f;
    const float y = std::clamp (x, 0.0f, 1.0f) * (float) (n - 1);
    // Capped at the last segment so that x = 1 does not read past the table: with 5 entries y is
    // 4, i is 3 and the result is entry 4.
    const int i = std::min ((int) y, n - 2);
    return table[i] + (y - (float) i) * (table[i + 1] - table[i]);
}

void calcGain (BLOCK* block) noexcept
{
    // Has to run after a change of level, since gain is kept as a separate member.
    block->gain = gainFromLevel (block->level);
}

float calcRate (int index) noexcept
{
    // Index 0 has a table entry of zero, and other indices are outside the table; both answer
    // infinity instead of dividing.
    if (index <= 0 || index > 29)
        return std::numeric_limits<float>::infinity();
    const int tempo = std::max (getControllersBlock()->d.tempo, 30);
    // The table holds note lengths in beats: at 120 bpm index 6, one beat, gives 2 Hz and index 9,
    // half a beat, gives 4 Hz.
    return (float) tempo / (60.0f * tempoTable[index]);
}

void setLevel (BLOCK* block, int* raw, int, int action, float value) noexcept
{
    setParamFloat (raw, &block->level, action, value, -50.0f, 13.5f, 0.1f);
    calcGain (block);
}

void setBal (BLOCK* block, int* raw, int, int action, float value) noexcept
{
    setParamFloat (raw, &block->balance, action, value, -1.0f, 1.0f, 0.002f);
    calcGain (block);
}

void setBypCtrl (BLOCK* block, float x) noexcept
{
    // Changes the live flag and leaves the patch word alone, so a modifier can switch a block
    // without editing the preset.
    block->bypassed = x >= 0.5f ? 1 : 0;
}

void setGlobalMix (BLOCK* block, int* raw, int, int action, int value) noexcept
{
    setParamBool (raw, &block->globalMix, action, value);
}

void setBypassMode (BLOCK* block, int* raw, int, int action, int value) noexcept
{
    // bypassMode has three setters that differ in its range: 0 to 2 here, 0 to 1 and 0 to 4 in the
    // next two.
    setParamInt (raw, &block->bypassMode, action, value, 0, 2);
}

void setBypassMode2 (BLOCK* block, int* raw, int, int action, int value) noexcept
{
    setParamBool (raw, &block->bypassMode, action, value);
}

void setBypassMode3 (BLOCK* block, int* raw, int, int action, int value) noexcept
{
    setParamInt (raw, &block->bypassMode, action, value, 0, 4);
}

//==============================================================================
int getSelectedSet (const BLOCK* block) noexcept
{
    // The id indexes the patch directly, so ids outside the effect range must be turned away
    // first.
    if (block == nullptr || block->id < firstEffectId || block->id > lastEffectId)
        return 0;
    const int selected = getPatch()[patchSelectedSetBase + block->id];
    // Set 1 needs both a block with two sets and a stored 1; any other stored value counts as set
    // 0.
    return block->hasXY != 0 && selected == 1 ? 1 : 0;
}

int* getParamWord (BLOCK* block, int set, int p) noexcept
{
    // Every reader and writer uses the edit buffer's layout: first word + set x words per set + p.
    if (block == nullptr || p < 0)
        return nullptr;
    const auto* layout = getBlockLayout (block->id);
    // Both the parameter and the set are checked, because an index past the end would reach the
    // words of another set or block.
    if (layout == nullptr || p >= layout->wordsPerSet || set < 0 || set >= layout->sets)
        return nullptr;
    return getPatch() + layout->firstWord + set * layout->wordsPerSet + p;
}

// Applies an action to the parameter described by one table row. The table's length is not known
// here, so index must lie within it.
void setParam (void* blockPtr, int index, const PARAMINFO* table, int action, float value) noexcept
{
    auto* block = static_cast<BLOCK*> (blockPtr);
    if (block == nullptr || table == nullptr || index < 0)
        return;

    const auto& row = table[index];
    // Bits 4 to 7 of the flags select how the parameter is stored: flags 0x35 give kind 3.
    const int kind = (row.flags >> 4) & 15;

    // A modifier moves the live member and leaves the patch word as the user set it. Its value is
    // a position from 0 to 1.
    if (action == actionModifier)
    {
        if (kind > 7)
            return;

        switch (kind)
        {
            case 1:
                // Integer members ignore the modifier's value and are just held within the row's
                // range.
                if (auto* member = memberInt (block, row.member))
                    *member = clampInt (*member, (int) row.min, (int) row.max);
                break;
            case 2:
                if (auto* member = memberFloat (block, row.member))
                    *member = std::clamp (row.min + (row.max - row.min) * value, std::min (row.min, row.max),
                                          std::max (row.min, row.max));
                break;
            case 3:
            case 4:
                if (auto* member = memberFloat (block, row.member))
                    *member = std::clamp (row.min * std::pow (row.max / row.min, value), std::min (row.min, row.max),
                                          std::max (row.min, row.max));
                break;
            case 5:
                block->mix = std::clamp (value, 0.0f, 1.0f);
                calcGain (block);
                break;
            case 6:
                // Spans the level range: 0 gives -50 dB and 1 gives 13.5 dB.
                block->level = std::clamp (value * 63.5f - 50.0f, -50.0f, 13.5f);
                calcGain (block);
                break;
            case 7:
                block->balance = std::clamp (2.0f * value - 1.0f, -1.0f, 1.0f);
                calcGain (block);
                break;
            default:
                break;
        }
        return;
    }

    int* raw = getParamWord (block, getSelectedSet (block), index);
    if (raw == nullptr)
        return;

    switch (kind)
    {
        case 1:
        {
            // A row without a usable member still has its word stored; the scaled value then goes
            // to the scratch variable.
            int scratch = 0;
            int* member = memberInt (block, row.member);
            setParamInt (raw, member != nullptr ? member : &scratch, action, (int) value, (int) row.min, (int) row.max);
            break;
        }
        case 2:
        {
            float scratch = 0.0f;
            float* member = memberFloat (block, row.member);
            setParamFloat (raw, member != nullptr ? member : &scratch, action, value, row.min, row.max, row.step);
            break;
        }
        case 3:
        case 4:
        {
            float scratch = 0.0f;
            float* member = memberFloat (block, row.member);
            setParamLog (raw, member != nullptr ? member : &scratch, action, value, row.min, row.max);
            break;
        }
        case 5:
            setParamFloat (raw, &block->mix, action, value, 0.0f, 1.0f, 0.001f);
            calcGain (block);
            break;
        case 6:
            setParamFloat (raw, &block->level, action, value, -50.0f, 13.5f, 0.1f);
            calcGain (block);
            break;
        case 7:
            setParamFloat (raw, &block->balance, action, value, -1.0f, 1.0f, 0.002f);
            calcGain (block);
            break;
        case 8:
            setParamInt (raw, &block->bypassMode, action, (int) value, 0, 2);
            break;
        case 9:
            setParamBool (raw, &block->bypassMode, action, (int) value);
            break;
        case 10:
            setParamInt (raw, &block->bypassMode, action, (int) value, 0, 4);
            break;
        case 11:
            setParamBool (raw, &block->globalMix, action, (int) value);
            break;
        default:
            break;
    }
}

//==============================================================================
double getParamVal (int effect, int parameter)
{
    auto* block = findEffect (effect);
    if (block == nullptr || parameter < 0)
        return 0.0;

    // These parameters show the looper's live state, so they come from the host and not from the
    // patch. Without a hook, or when it fails, they read as 0.
    if (block->type == 38 && parameter >= 11 && parameter <= 18)
    {
        LOOPERSTATE state { 0, 0 };
        if (hostHooks.getLooperState == nullptr || ! hostHooks.getLooperState (state))
            return 0.0;

        static constexpr int bitOfParameter[] = { 0, 1, 2, 3, 6, 4, 5 }; // parameters 11 .. 17
        if (parameter == 18)
            return state.secondState;
        // The bits do not follow the parameter order: parameter 15 is index 4 and reads bit 6.
        return (state.flags >> bitOfParameter[parameter - 11]) & 1;
    }

    // The tonic is one global value shared by all blocks of this type.
    if (block->type == 17 && parameter == 85)
        return gTonic2;

    if (block->params == nullptr || parameter >= block->numParams)
        return 0.0;

    // The result is the raw word, not a value scaled to the parameter's range.
    if (auto* word = getParamWord (block, getSelectedSet (block), parameter))
        return *word;
    return 0.0;
}

// Stores a raw word and brings everything that depends on it up to date. The order matters: the
// word is stored first because the defaults, scales and graphs below read it back from the patch.
void setParamVal (int effect, int parameter, float value)
{
    auto* block = findWorkBlock (effect);
    if (block == nullptr || parameter < 0)
        return;

    const int type = block->type;
    const int bypass = getBypassParameter (type, 3);

    // A bypass travels as 0 or 1: the stored word and `bypassed` must agree for fractional values too.
    if (parameter == 1001 || (bypass >= 0 && parameter == bypass))
        value = value >= 0.5f ? 1.0f : 0.0f;

    const bool ownSetter = (type == 37 || type == 4 || type == 18 || type == 39) && block->set != nullptr;
    const bool storedBySetter = ownSetter && setterStoresWord (type, parameter);
    // The block's setter runs before 1001 is translated, so it sees the number the caller used.
    if (ownSetter)
        block->set (block, parameter, actionSetRaw, value);

    // 1001 means bypass for any type. It is replaced by the type's own bypass parameter, and types
    // without one end here.
    if (parameter == 1001)
    {
        if (bypass < 0)
            return;
        parameter = bypass;
    }

    const int set = getSelectedSet (block);
    // For type 38 words 0 to 9 are stored; its higher parameters are live state or commands to its
    // setter.
    const int storeLimit = type == 38 ? std::min (block->numParams, 10) : block->numParams;

    if (parameter < storeLimit && ! storedBySetter)
        if (auto* word = getParamWord (block, set, parameter))
            *word = (int) value;

    // A new type brings its own defaults for the parameters not marked sticky. setParamValDefault
    // picks them by the stored type word, which is why the store comes first.
    if (parameter == typeParamFor (type))
    {
        auto* p = profile();
        for (int other = 0; other < block->numParams; ++other)
            if (other != parameter && (p == nullptr || ! p->isSticky (type, other)))
                setParamValDefault (effect, other, -1);
    }

    // Parameters 70 and 71 have defaults that depend on the mode in 69, so they follow a mode
    // change.
    if (type == 5 && parameter == 69)
    {
        setParamValDefault (effect, 70, -1);
        setParamValDefault (effect, 71, -1);
    }
    else if (type == 39)
    {
        // Parameters 3 and 4 exclude parameter 5: a positive value on one side puts the other side
        // back to its default.
        if ((parameter == 3 || parameter == 4) && value > 0.0f)
            setParamValDefault (effect, 5, -1);
        else if (parameter == 5 && value > 0.0f)
        {
            setParamValDefault (effect, 3, -1);
            setParamValDefault (effect, 4, -1);
        }
    }

    // Placed after the type's defaults. A type without a bypass has -1 here, which no parameter
    // number equals.
    if (parameter == bypass)
        block->bypassed = value >= 0.5f ? 1 : 0;

    switch (type)
    {
        case 6:
            // With word 4 at 1 and word 12 at 2, the second pair of parameters copies the first,
            // so 2 and 3 follow 0 and 1.
            if ((parameter == 0 || parameter == 1) && storedWordOr (block, set, 4, 0) == 1
                && storedWordOr (block, set, 12, 0) == 2)
            {
                if (auto* to = getParamWord (block, set, 2))
                    *to = storedWordOr (block, set, 0, 0);
                if (auto* to = getParamWord (block, set, 3))
                    *to = storedWordOr (block, set, 1, 0);
            }
            break;

        case 17:
        {
            auto* pitch = static_cast<PITCH*> (block);
            if (parameter == 45)
            {
                // The new note count changes the limit of each note, so the scale is rebuilt from
                // its first note.
                if (auto* count = getParamWord (block, set, 45))
                    *count = clampInt (*count, 4, 8);
                setCustomScale (pitch, 0, 1);
            }
            else if (parameter >= 46 && parameter <= 52)
            {
                setCustomScale (pitch, actionSetValue, parameter - 45);
            }
            else if (parameter == 85)
            {
                gTonic2 = clampInt ((int) value, 0, 11);
                setCustomScale (pitch, 0, 1);
            }
            break;
        }

        case 5:
        case 7:
        case 8:
            // Needs the new word in place, since the curve is computed from the patch.
            updateResponseGraph (block, parameter);
            break;

        case 4:
            // Defaults written above change words but not members. Running the setter over the
            // stored words, from 16 down to 0, brings the members back in step.
            if (parameter == 0 && block->set != nullptr)
                for (int p = 16; p >= 0; --p)
                    block->set (block, p, actionSetRaw, (float) storedWordOr (block, 0, p, 0));
            break;

        case 18:
            if (parameter == 0 && block->set != nullptr)
                for (int p = 10; p >= 0; --p)
                    block->set (block, p, actionSetRaw, (float) storedWordOr (block, 0, p, 0));
            break;

        default:
            break;
    }
}

// Moves note k of a custom scale and pushes the later notes so that the scale keeps rising. Note k
// is stored in word 45 + k and in notes[k + 1], so notes[k] is the one before it.
void setCustomScale (PITCH* block, int action, int k) noexcept
{
    if (block == nullptr || k < 1 || k > 7)
        return;

    const int set = getSelectedSet (block);
    auto* countWord = getParamWord (block, set, 45);
    auto* noteWord = getParamWord (block, set, 45 + k);
    if (countWord == nullptr || noteWord == nullptr)
        return;

    const int n = clampInt (*countWord, 4, 8);
    int v = *noteWord;
    if (action == actionIncrement)
        v += keyAccel + 1;
    else if (action == actionDecrement)
        v -= keyAccel + 1;

    // The upper limit leaves one semitone for each later note; the lower limit, applied last,
    // keeps it above the previous one. With 7 notes, note 1 may reach 6: a request for 9 becomes
    // 6.
    v = std::max (std::min ({ v, 12 - n + k, 12 }), block->notes[k] + 1);
    *noteWord = v;
    block->notes[k + 1] = v;

    // Continuing that example, note 2 stored as 4 is raised to 7, and note 6 can reach 11 at most,
    // still inside the octave.
    for (int j = k + 1; j <= n - 1; ++j)
    {
        auto* word = getParamWord (block, set, 45 + j);
        if (word == nullptr)
            break;
        v = std::max (std::min ({ *word, 12, 12 - n + j }), block->notes[j] + 1);
        *word = v;
        block->notes[j + 1] = v;
    }
}

//==============================================================================
double getParamDefault (int effect, int parameter)
{
    auto* block = findWorkBlock (effect);
    if (block == nullptr || parameter < 0)
        return 0.0;

    const int type = block->type;
    const int typeParam = typeParamFor (type);
    const int variant = typeParam >= 0 ? storedWordOr (block, 0, typeParam, 0) : 0;

    // The type parameter's default is taken from variant 0, so it does not depend on the type now
    // selected.
    if (parameter == typeParam)
        return defaultFor (type, 0, parameter);

    // The mode in word 69 decides these two; if the mode table has no answer, the ordinary default
    // is used.
    if (type == 5 && (parameter == 70 || parameter == 71))
    {
        int value = 0;
        if (ampModeDefault (storedWordOr (block, 0, 69, 0), parameter, value))
            return value;
    }

    return defaultFor (type, variant,
                       parameter); // a variant outside the table answers 0
}

// Writes the default into the patch word and nothing else: members, flags and graphs are the
// caller's concern. A negative set means the selected one.
void setParamValDefault (int effect, int parameter, int set)
{
    auto* block = findWorkBlock (effect);
    if (block == nullptr || parameter < 0)
        return;

    if (set < 0)
        set = getSelectedSet (block);
    auto* word = getParamWord (block, set, parameter);
    if (word == nullptr)
        return;

    const int type = block->type;
    const int typeParam = typeParamFor (type);
    // The variant comes from the same set that is being written, since each set stores its own
    // type.
    const int variant = typeParam >= 0 ? storedWordOr (block, set, typeParam, 0) : 0;

    if (parameter == typeParam)
    {
        *word = defaultFor (type, 0, parameter);
        return;
    }

    if (type == 5 && (parameter == 70 || parameter == 71))
    {
        int value = 0;
        if (ampModeDefault (storedWordOr (block, set, 69, 0), parameter, value))
        {
            *word = value;
            return;
        }
    }

    *word = defaultFor (type, variant, parameter);
}

//==============================================================================
int getBypassParameter (int type, int kind) noexcept
{
    // clang-format off
    static constexpr int secondGeneration[40] = {
        -1, -1, 9, 18, 23, 28, 13, 22, 22, 34,  // 0 .. 9
        15, 16, 11, 16, 12, 11, 14, 29, 8, 7,   // 10 .. 19
        5, 12, -1, -1, 5, 28, 49, 16, 14, 12,   // 20 .. 29
        9, 27, 44, 38, 3, -1, 12, -1, 4, 9,     // 30 .. 39
    };
    // Some types keep bypass under another number here: type 3 uses 16 instead of 18. In both
    // tables -1 marks a type without a bypass parameter.
    static constexpr int firstGeneration[40] = {
        -1, -1, 9, 16, 23, 28, 13, 22, 22, 34,
        17, 19, 11, 14, 12, 11, 14, 28, 8, 7,
        3, 12, -1, -1, 5, 28, 49, 17, 14, 12,
        9, 27, 44, 38, 3, -1, 12, -1, -1, -1,
    };
    // clang-format on
    if (type < 0 || type >= 40)
        return -1;
    // Kind 3 selects the second-generation table; every other kind gets the first.
    return kind == 3 ? secondGeneration[type] : firstGeneration[type];
}

int* getEffectParamPointer2 (PATCH* record, int effectId, int set) noexcept
{
    const auto* layout = getBlockLayout (effectId);
    if (record == nullptr || layout == nullptr)
        return nullptr;
    // A block with a single set answers with set 0 whichever set is asked for, and so does any set
    // number other than 1.
    const int s = layout->sets == 2 && set == 1 ? 1 : 0;
    // Points at the first word of the set inside the given record, not the edit buffer; the caller
    // must stay within wordsPerSet.
    return record->words + layout->firstWord + s * layout->wordsPerSet;
}
} // namespace PROTOCOL2
