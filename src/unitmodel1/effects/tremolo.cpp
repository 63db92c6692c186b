/*
 * Holds the settings, LFO state, value texts and front-panel pages of two pan/tremolo blocks; the
 * process function itself does nothing. A change enters through tremolo_set, where table-driven
 * helpers store it and a switch then runs what depends on it: the type picks an LFO shape, the
 * tempo division drives the rate, and the rate may need a different text. These follow-ups are
 * recursive calls of tremolo_set, so they rely on the stored value being in place first.
 * tremolo_set and tremolo_gui return early while the block has no parameter words. The pages read
 * the record back and pick their knobs by effect type.
 */
#include "unitmodel1/effects/tremolo.h"

#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"
#include "unitmodel1/effects/ModulationKit.h"

#include <cmath>
#include <cstddef>

namespace PROTOCOL1
{
TREMOLO tremolo1 = makeRecord<TREMOLO> (makeBlockHeader ("PAN", 16, 128));
TREMOLO tremolo2 = makeRecord<TREMOLO> (makeBlockHeader ("PAN", 16, 129));
int32_t tremoloPage = 0;
int32_t tremoloPosition = 0;
int32_t tremoloAdvPosition = 0;

namespace
{
constexpr int tremoloType = 16;
// The same two limits go to the rate's table row, to setLfoRate and to followTempo, so a typed
// rate and a tempo-driven rate share one range.
constexpr float minRate = 0.196f;
constexpr float maxRate = 20.0f;
constexpr float pi = 3.1415927f;
// Defaults in TREMOLOPARAM order. tremolo_set and tremolo_update look them up by parameter number,
// so a new parameter needs its default at the matching position.
const float initvals[TREMOLO_NUMPARAMS] = { 0, 1, 5, 0.8f, 0.5f, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0 };
const char* const typeStr[2] = { "TREMOLO", "PANNER" };

// Gives a field's place in the record for the two tables below. The parameter table has one row
// per parameter in enum order and stops before TREMOLO_BYPASS, which tremolo_set handles
// separately under paramEngage. The rate row names no field because setLfoRate stores the rate.
#define TREMWORD(field) wordOf (offsetof (TREMOLO, field))
// clang-format off
const PARAMINFO paramInfo[TREMOLO_BYPASS] = {
    { TREMWORD (type), 0x0010, 0, 1, 1 },
    { TREMWORD (lfo.shape), 0x0010, 0, 8, 1 },
    { 0, 0x0000, minRate, maxRate, 1000 },
    { TREMWORD (depth), 0x0521, 0, 1, 100 },
    { TREMWORD (lfo.duty), 0x0521, 0.01f, 0.99f, 100 },
    { TREMWORD (lfo.tempo), 0x0010, 0, 29, 1 },
    { 0, 0x0050, 0, 1, 100 },
    { 0, 0x0060, -50, 13.5f, 1 },
    { 0, 0x0070, -1, 1, 1 },
    { 0, 0x0090, 0, 1, 1 },
    { 0, 0x00b0, 0, 1, 1 },
    { TREMWORD (lfo.offset), 0x0621, 0, pi, 57.29578f },
    { TREMWORD (width), 0x0520, 0, 4, 100 },
    { TREMWORD (center), 0x0022, -1, 1, 1 },
};
// One row per value from TREMOLO_MIXCTRL to TREMOLO_WIDTHCTRL, in that order. A new controller
// needs its row here and the upper bound in tremolo_set moved along with it.
const MEMBERINFO memberInfo[7] = {
    { 0, 5, 0, 1 },
    { 0, 6, -50, 13.5f },
    { 0, 7, -1, 1 },
    { TREMWORD (lfo.rate), 3, 0.2f, 20 },
    { TREMWORD (depth), 2, 0, 1 },
    { TREMWORD (lfo.duty), 2, 0.01f, 0.99f },
    { TREMWORD (width), 2, 0, 4 },
};
// clang-format on
#undef TREMWORD

// The cast is unchecked: the pointer must be null or point to a TREMOLO.
TREMOLO* asTremolo (void* block) noexcept
{
    return static_cast<TREMOLO*> (block);
}

/** The tempo division's name without the blanks some names carry. */
void tempoRateText (int division) noexcept
{
    // The buffer starts zeroed and the copy loop stops one character short of its size, so the
    // text stays terminated even when a name is cut. A division outside 0 .. 29 takes the name of
    // entry 0.
    char name[valueStrWidth] {};
    const char* source = tempos[division < 0 || division > 29 ? 0 : division];
    size_t length = 0;
    while (source[length] != '\0' && length + 1 < sizeof (name))
    {
        name[length] = source[length];
        ++length;
    }
    // Trimming stops at length 0, so a name made of blanks ends up empty instead of running off
    // the front of the buffer.
    while (length > 0 && name[length - 1] == ' ')
        name[--length] = '\0';
    makeTempoStr (valueStr + valueStrWidth * TREMOLO_RATE, valueStrWidth, name);
}
} // namespace

void tremolo (void*) noexcept {}

// Runs in three steps: resolve a default, store the value through the table that covers the index,
// then handle side effects in the switch. The switch reads fields the second step has just
// written, so the two cannot be swapped.
void tremolo_set (void* block, int index, int action, float value) noexcept
{
    auto* t = asTremolo (block);
    if (t == nullptr || t->header.params == nullptr)
        return;
    // From here on a default is an ordinary set with the value from initvals. An index outside the
    // parameter list, such as a controller number, keeps the caller's value.
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index >= 0 && index < TREMOLO_NUMPARAMS)
            value = initvals[index];
    }
    if (index >= 0 && index < TREMOLO_BYPASS)
        setParam (t, index, paramInfo, action, value);
    else if (index >= TREMOLO_MIXCTRL && index <= TREMOLO_WIDTHCTRL)
        setMember (t, index, memberInfo, action, value);

    switch (index)
    {
        case TREMOLO_TYPE:
            // Choosing an effect type also brings its customary LFO shape, 1 for the tremolo and 0
            // for the panner. Reapplying or setting a raw integer leaves the shape alone, so a
            // separately stored shape is not overwritten.
            if (action != actionReapply && action != actionSetInt)
                tremolo_set (t, TREMOLO_LFOTYPE, actionSetReal, t->type == 0 ? 1.0f : 0.0f); // TRIANGLE or SINE
            tremolo_set (t, TREMOLO_RATE, actionReapply, 0.0f);
            setNamedText (index, typeStr, 2, t->type);
            break;
        case TREMOLO_LFOTYPE:
            setNamedText (index, lfoTypeStr, 9, t->lfo.shape);
            break;
        case TREMOLO_RATE:
            // The rate text of a tempo-driven LFO is the division's name in parentheses.
            if (setLfoRate (t->header.params + TREMOLO_RATE, &t->lfo, storedDivision (t->header.params + TREMOLO_TEMPO),
                            action, value, minRate, maxRate, TREMOLO_RATE)
                == LfoRateSource::tempo)
                tempoRateText (storedDivision (t->header.params + TREMOLO_TEMPO));
            break;
        case TREMOLO_TEMPO:
            // The new division is already in lfo.tempo at this point. The first call derives the
            // rate from it, and the second reapplies the rate parameter so that its text follows.
            tremolo_set (t, paramTempo, action, 0.0f);
            tremolo_set (t, TREMOLO_RATE, actionReapply, 0.0f);
            setNamedText (index, tempos, 30, t->lfo.tempo);
            break;
        case paramTempo:
            // Uses neither action nor value: the rate comes from the stored division alone, so
            // this index can be sent whenever the tempo changes.
            followTempo (&t->lfo.rate, t->lfo.tempo, minRate, maxRate);
            break;
        case paramEngage:
            // Bypass has its own parameter word and is mirrored in header.bypassed. The value is
            // truncated, so 0.9 counts as 0.
            setParamBool (t->header.params + TREMOLO_BYPASS, &t->header.bypassed, action, truncToInt (value));
            break;
        default:
            break;
    }
}

void tremolo_update (TREMOLO* t, int action) noexcept
{
    if (action == actionSetReal) // a division still set would hold the rate away from its default
        tremolo_set (t, TREMOLO_TEMPO, actionSetReal, initvals[TREMOLO_TEMPO]);
    // Type comes before LFO type in the enum, so on a default load the shape that the type change
    // writes is followed by the shape's own default. Both are 1 here.
    for (int p = 0; p < TREMOLO_NUMPARAMS; ++p)
        tremolo_set (t, p, action, initvals[p]);
}

void tremolo_init (TREMOLO* t) noexcept
{
    auto* header = &t->header;
    *t = makeRecord<TREMOLO> (*header); // a second start-up must not see the tempo division of the first
    allocateBlockBuffers (header);
    header->process = tremolo;
    header->set = tremolo_set;
    header->page = tremolo_gui;
    header->numParams = TREMOLO_NUMPARAMS;
    header->mixParam = TREMOLO_MIX;
    header->cpu = 4.0f;
    header->tempo = 1;
    // The LFO itself stays at full amplitude, because the amount of the effect is kept in the
    // block's own depth and width.
    t->lfo.depth = 1.0f;
    designFirstOrder (&t->lfo.smoother, 100.0f, 0);
    // Comes last, because tremolo_set ignores calls while the parameter words are null.
    tremolo_update (t, actionSetReal);
}

void tremolo_resize (TREMOLO* t) noexcept
{
    allocateBlockBuffers (&t->header);
}

void tremolo_destroy (TREMOLO* t) noexcept
{
    freeBlockBuffers (&t->header);
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
const char* const tabLabels[3] = { "BASIC", "ADV", "MIX" };
const int32_t modifierMap1[3] = { TREMOLO_RATECTRL, TREMOLO_DEPTHCTRL, TREMOLO_DUTYCTRL };
const int32_t modifierMap2[3] = { TREMOLO_RATECTRL, TREMOLO_WIDTHCTRL, TREMOLO_DUTYCTRL };
const int32_t knobmap1[4] = { TREMOLO_TYPE, TREMOLO_RATE, TREMOLO_DEPTH, TREMOLO_TEMPO };
const int32_t knobmap2[4] = { TREMOLO_TYPE, TREMOLO_RATE, TREMOLO_WIDTH, TREMOLO_TEMPO };
const char* const knobLabel1[4][2] = { { "EFF", "TYPE" }, { "RATE", "" }, { "DEPTH", "" }, { "TEMPO", "" } };
const char* const knobLabel2[4][2] = { { "EFF", "TYPE" }, { "RATE", "" }, { "WIDTH", "" }, { "TEMPO", "" } };
const int32_t knobmap3[4] = { TREMOLO_LFOTYPE, TREMOLO_DUTY, TREMOLO_PHASE, TREMOLO_CENTER };
const char* const knobLabel3[4][2] = { { "LFO", "TYPE" }, { "DUTY", "" }, { "LFO", "PHASE" }, { "PAN", "CENTER" } };
const POINT_ threeKnobs[3] = { { 31, 33 }, { 63, 33 }, { 95, 33 } };
const int32_t* shownMap = modifierMap1; // the knob-to-member map of the type shown

float basicKnob (const BLOCK* block, int ctrl) noexcept
{
    // Valid because header is the first member of TREMOLO, so both pointers share one address.
    // Moving header would break the knob callbacks.
    const auto* t = reinterpret_cast<const TREMOLO*> (block);
    switch (ctrl)
    {
        case 0:
            return static_cast<float> (t->type) / 3.0f + 0.3333f;
        case 1:
            // Maps 0.2 .. 20 Hz logarithmically onto 0 .. 1: 0.2 Hz gives log10 (1) / 2 = 0, 2 Hz
            // gives 0.5 and 20 Hz gives log10 (100) / 2 = 1.
            return log10f (5.0f * t->lfo.rate) / 2.0f;
        case 2:
            return t->type == 0 ? t->depth : t->width / 4.0f;
        default:
            return static_cast<float> (t->lfo.tempo) / 29.0f;
    }
}

float advKnob (const BLOCK* block, int ctrl) noexcept
{
    const auto* t = reinterpret_cast<const TREMOLO*> (block);
    switch (ctrl)
    {
        case 0:
            return static_cast<float> (t->lfo.shape) / 8.0f;
        case 1:
            return t->lfo.duty;
        default:
            return static_cast<float> (block->params[knobmap3[ctrl]]) / 254.0f;
    }
}
} // namespace

int tremolo_gui_basic (TREMOLO* t, int message) noexcept
{
    // Entries pair with the knobs by position, and -1 marks a knob without a controller. The third
    // knob is depth or width, and shownMap[1] changes with it.
    const int32_t members[4] = { -1, shownMap[0], shownMap[1], -1 };
    const bool panner = t->type != 0;
    return knobPage (
        &t->header, message, &tremoloPosition,
        { 4, panner ? knobmap2 : knobmap1, panner ? knobLabel2 : knobLabel1, members, nullptr, 9, basicKnob, true });
}

int tremolo_gui_adv (TREMOLO* t, int message) noexcept
{
    // The pan centre means nothing to the tremolo, so that type shows three knobs spread over the
    // display width and the panner shows four.
    const int32_t members[4] = { -1, shownMap[2], -1, -1 };
    const bool panner = t->type != 0;
    return knobPage (
        &t->header, message, &tremoloAdvPosition,
        { panner ? 4 : 3, knobmap3, knobLabel3, members, panner ? nullptr : threeKnobs, 9, advKnob, true });
}

int tremolo_gui (void* block, int message) noexcept
{
    auto* t = asTremolo (block);
    if (t == nullptr || t->header.params == nullptr)
        return 0;
    // Must be set before either page runs, since both build their controller lists from shownMap.
    shownMap = t->type == 0 ? modifierMap1 : modifierMap2;
    const PAGEFRAME frame { 3, tabLabels, nullptr, initvals, TREMOLO_NUMPARAMS, shownMap, 3 };
    if (message == pageReset)
        tremolo_set (t, TREMOLO_TEMPO, actionSetReal, initvals[TREMOLO_TEMPO]); // as in tremolo_update
    if (! blockPageFrame (&t->header, message, &tremoloPage, frame))
        return 1;
    if (tremoloPage == 2)
        return guiMixer (&t->header, message, valueStr + valueStrWidth * TREMOLO_MIX, 1);
    return tremoloPage == 0 ? tremolo_gui_basic (t, message) : tremolo_gui_adv (t, message);
}

const char* tremolo_valueName (int parameter, int raw) noexcept
{
    switch (parameter)
    {
        case TREMOLO_TYPE:
            return nameOf (typeStr, 2, raw);
        case TREMOLO_LFOTYPE:
            return nameOf (lfoTypeStr, 9, raw);
        case TREMOLO_TEMPO:
            return nameOf (tempos, 30, raw);
        default:
            return mixerValueName (parameter, raw, TREMOLO_BYPASSMODE, 2, TREMOLO_GLOBALMIX);
    }
}

void tremolo_register() noexcept
{
    registerRecordType<TREMOLO, tremolo_init, tremolo_resize, tremolo_destroy, tremolo_update> (tremoloType, { &tremolo1, &tremolo2 });
}
} // namespace PROTOCOL1
