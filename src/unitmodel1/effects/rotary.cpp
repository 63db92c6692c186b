/*
 * Keeps the values of the rotary block: rotary_set stores a value through the tables, works out
 * the gain or rate that depends on it and reloads the filter states. rotary_init hooks these
 * functions into the block header, designs the split filters, creates their states and applies the
 * defaults last. Rate and tempo division are coupled: while a division is set, the rate cannot be
 * edited directly, so the paths that restore defaults clear the division first. The page functions
 * show and edit the same record, while the selected page and knob are globals that both instances
 * share.
 */
#include "unitmodel1/effects/rotary.h"

#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"
#include "unitmodel1/effects/ModulationKit.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace PROTOCOL1
{
ROTARY leslie1 = makeRecord<ROTARY> (makeBlockHeader ("ROT", 12, 120));
ROTARY leslie2 = makeRecord<ROTARY> (makeBlockHeader ("ROT", 12, 121));
int32_t rotaryPage = 0;
int32_t rotaryPosition = 0;

namespace
{
constexpr int rotaryType = 12;
constexpr float minRate = 0.1f;
constexpr float maxRate = 10.0f;
// Indexed by ROTARYPARAM, so the horn length default (0.5) stands at entry 10, after the mixer
// group, and not beside the other horn values.
const float initvals[ROTARY_NUMPARAMS] = { 6.5f, 0.5f, 0.5f, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0 };

// Locates a field of the record for the tables below. Rows that start with 0 name no ROTARY field;
// the rate is one of them because rotary_set stores it itself with setParamFloat.
#define ROTARYWORD(field) wordOf (offsetof (ROTARY, field))
// clang-format off
const PARAMINFO paramInfo[ROTARY_NUMPARAMS] = {
    { 0, 0x0000, minRate, maxRate, 1 },
    { ROTARYWORD (lfDepth), 0x0521, 0, 1, 100 },
    { ROTARYWORD (hfDepth), 0x0521, 0, 1, 100 },
    { ROTARYWORD (hornLevel), 0x0122, -6, 6, 1 },
    { ROTARYWORD (tempoDivision), 0x0010, 0, 29, 1 },
    { 0, 0x0050, 0, 1, 100 },
    { 0, 0x0060, -50, 13.5f, 1 },
    { 0, 0x0070, -1, 1, 1 },
    { 0, 0x0080, 0, 2, 1 },
    { 0, 0x00b0, 0, 1, 1 },
    { ROTARYWORD (hornLength), 0x0521, 0, 1, 100 },
    { 0, 0x0000, 0, 1, 1 },
};
// One row for each index from ROTARY_MIXCTRL to ROTARY_RATECTRL (200 .. 203), in that order. A new
// control needs its row at the matching place and a wider range check in rotary_set.
const MEMBERINFO memberInfo[4] = {
    { 0, 5, 0, 1 },
    { 0, 6, -50, 13.5f },
    { 0, 7, -1, 1 },
    { ROTARYWORD (rate), 2, minRate, maxRate },
};
// clang-format on
#undef ROTARYWORD

ROTARY* asRotary (void* block) noexcept
{
    return static_cast<ROTARY*> (block);
}

// The pairing of state and taps must stay the same as in rotary_init, where each state is created
// from the taps it is reloaded from here.
void reloadStates (ROTARY* r) noexcept
{
    reloadState (r->states[0], r->lowBand.tapsL);
    reloadState (r->states[1], r->lowBand.tapsR);
    reloadState (r->states[2], r->horn.tapsL);
    reloadState (r->states[3], r->horn.tapsR);
    reloadState (r->states[4], r->thirdSplit.tapsL);
    reloadState (r->states[5], r->thirdSplit.tapsR);
}
} // namespace

void rotary (void*) noexcept {}

void rotary_set (void* block, int index, int action, float value) noexcept
{
    auto* r = asRotary (block);
    if (r == nullptr || r->header.params == nullptr)
        return;
    if (action == actionDefault)
    {
        action = actionSetReal;
        // Indices outside the parameter range keep the caller's value, although their action has
        // become a real-value set as well.
        if (index >= 0 && index < ROTARY_NUMPARAMS)
            value = initvals[index];
    }
    if (index >= 0 && index < ROTARY_NUMPARAMS)
        setParam (r, index, paramInfo, action, value);
    else if (index >= ROTARY_MIXCTRL && index <= ROTARY_RATECTRL)
        setMember (r, index, memberInfo, action, value);

    int32_t* raw = r->header.params;
    switch (index)
    {
        case ROTARY_RATE:
            // With a division set, the incoming value is ignored and the current rate is written
            // back, so the raw value follows the tempo-derived rate.
            if (storedDivision (raw + ROTARY_TEMPO) != 0)
                setParamFloat (raw + ROTARY_RATE, &r->rate, actionSetReal, r->rate, minRate, maxRate);
            else
                setParamFloat (raw + ROTARY_RATE, &r->rate, action, value, minRate, maxRate);
            break;
        case ROTARY_LFDEPTH:
            // A full depth of 1 gives 10^-1 = 0.1, the default 0.5 gives about 0.316 and 0 leaves
            // the gain at 1.
            r->lfDepthGain = powf (10.0f, -r->lfDepth);
            break;
        case ROTARY_HFDEPTH:
            r->hfDepthGain = powf (10.0f, -r->hfDepth);
            break;
        case ROTARY_HFLEVEL:
            // Decibels to linear gain: 6 dB gives about 1.995, 0 dB gives 1 and -6 dB about 0.501.
            r->hornLevelGain = powf (10.0f, 0.05f * r->hornLevel);
            break;
        case ROTARY_TEMPO:
            setNamedText (ROTARY_TEMPO, tempos, 30, r->tempoDivision);
            // The order matters: the first call derives the rate from the division, the second
            // writes that rate into the raw value. Swapped, the raw value would hold the rate of
            // the previous division.
            rotary_set (r, paramTempo, action, 0.0f);
            rotary_set (r, ROTARY_RATE, actionReapply, 0.0f);
            break;
        case paramTempo:
            followTempo (&r->rate, r->tempoDivision, minRate, maxRate);
            break;
        case paramEngage:
            setParamBool (raw + ROTARY_BYPASS, &r->header.bypassed, action, truncToInt (value));
            break;
        default:
            break;
    }
    reloadStates (r);
}

void rotary_update (ROTARY* r, int action) noexcept
{
    if (action == actionSetReal) // a division still set would hold the rate away from its default
        rotary_set (r, ROTARY_TEMPO, actionSetReal, initvals[ROTARY_TEMPO]);
    // The rate is parameter 0 and the division parameter 4, so the division cleared within this
    // loop would come too late for the rate.
    for (int p = 0; p < ROTARY_NUMPARAMS; ++p)
        rotary_set (r, p, action, initvals[p]);
}

void rotary_init (ROTARY* r) noexcept
{
    auto* header = &r->header;
    *r = makeRecord<ROTARY> (*header); // a second start-up must not see the tempo division of the first
    // Has to precede rotary_update below, because rotary_set returns without effect while the
    // header has no params.
    allocateBlockBuffers (header);
    header->process = rotary;
    header->set = rotary_set;
    header->page = rotary_gui;
    header->numParams = ROTARY_NUMPARAMS;
    header->mixParam = ROTARY_MIX;
    header->cpu = 3.0f;
    header->tempo = 1;
    for (LFO* lfo : { &r->lfoA, &r->lfoB })
    {
        lfo->depth = 0.5f;
        lfo->offset = 1.5707964f;
    }
    // One scratch set serves all three filters: the high-pass goes to the horn before the low-pass
    // overwrites it for the other two.
    FILTERCOEFFS split {};
    highpassEQ (&split, 0.707f, 800.0f);
    setBiquad (&r->horn, &split, &split);
    lowpassEQ (&split, 0.707f, 600.0f);
    setBiquad (&r->lowBand, &split, &split);
    setBiquad (&r->thirdSplit, &split, &split);
    r->hornResonance.type = 6;
    r->hornResonance.gain = 4.0f;
    r->hornResonance.Q = 2.0f;
    r->hornResonance.freq = 1700.0f;
    initBiquadStereo (&r->hornResonance);
    // The taps are designed by now, and the states must exist before rotary_update, since its
    // calls to rotary_set end by reloading them.
    createBiquadState (r->states[0], r->lowBand.tapsL);
    createBiquadState (r->states[1], r->lowBand.tapsR);
    createBiquadState (r->states[2], r->horn.tapsL);
    createBiquadState (r->states[3], r->horn.tapsR);
    createBiquadState (r->states[4], r->thirdSplit.tapsL);
    createBiquadState (r->states[5], r->thirdSplit.tapsR);
    rotary_update (r, actionSetReal);
}

void rotary_resize (ROTARY* r) noexcept
{
    allocateBlockBuffers (&r->header);
}

void rotary_destroy (ROTARY* r) noexcept
{
    freeBlockBuffers (&r->header);
    for (auto& state : r->states)
        kitFilterFree (state);
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
// The fifth knob carries the horn-length label but edits and shows parameter 4, as the unit's own page does.
const int32_t knobmap[5] = { ROTARY_RATE, ROTARY_LFDEPTH, ROTARY_HFDEPTH, ROTARY_HFLEVEL, ROTARY_TEMPO };
const char* const knobLabel[5][2] = {
    { "RATE", "" }, { "LF", "DPTH" }, { "HF", "DPTH" }, { "HF", "LVL" }, { "HORN", "LNGTH" },
};
// Parallel to knobmap: the rate knob alone has a modifier target, and -1 marks a knob without one.
const int32_t modifierMap[5] = { ROTARY_RATECTRL, -1, -1, -1, -1 };

// Knob position for drawing, with ctrl counting knobs and not parameters. Knobs 1 to 3 can index
// params directly because knobmap gives them the same numbers; raw 127 of 254 gives 0.5. The rate
// is scaled from its real value, so 6.5 Hz gives 0.65.
float basicKnob (const BLOCK* block, int ctrl) noexcept
{
    const auto* r = reinterpret_cast<const ROTARY*> (block);
    if (ctrl == 0)
        return 0.1f * r->rate;
    if (ctrl == 4)
        return static_cast<float> (r->tempoDivision) / 29.0f;
    return static_cast<float> (block->params[ctrl]) / 254.0f;
}
} // namespace

int rotary_gui_basic (ROTARY* r, int message) noexcept
{
    return knobPage (&r->header, message, &rotaryPosition,
                     { 5, knobmap, knobLabel, modifierMap, nullptr, 9, basicKnob, true });
}

int rotary_gui (void* block, int message) noexcept
{
    auto* r = asRotary (block);
    if (r == nullptr || r->header.params == nullptr)
        return 0;
    const PAGEFRAME frame { 2, modulationTabLabels, nullptr, initvals, ROTARY_NUMPARAMS, modifierMap, 1 };
    if (message == pageReset)
        rotary_set (r, ROTARY_TEMPO, actionSetReal, initvals[ROTARY_TEMPO]); // as in rotary_update
    // On false the message goes no further, and neither page function below sees it.
    if (! blockPageFrame (&r->header, message, &rotaryPage, frame))
        return 1;
    if (rotaryPage == 1)
        return guiMixer (&r->header, message, valueStr + valueStrWidth * ROTARY_MIX, 0);
    return rotary_gui_basic (r, message);
}

const char* rotary_valueName (int parameter, int raw) noexcept
{
    if (parameter == ROTARY_TEMPO)
        return nameOf (tempos, 30, raw);
    return mixerValueName (parameter, raw, ROTARY_BYPASSMODE, 3, ROTARY_GLOBALMIX);
}

void rotary_register() noexcept
{
    registerRecordType<ROTARY, rotary_init, rotary_resize, rotary_destroy, rotary_update> (rotaryType, { &leslie1, &leslie2 });
}
} // namespace PROTOCOL1
