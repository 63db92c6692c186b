/*
 * Keeps a vowel filter's parameters and turns them into biquad coefficients and display texts.
 * Parameter changes go through formant_set, which stores the value, recomputes what depends on it
 * (morph for the frequencies, setQ for the resonance) and then reloads the filter states.
 * formant_init has to run first, because it gives the sections their type and creates the states
 * that formant_set reloads. The page code reads the same record back as knob positions, and
 * formant_register ties the callbacks to the single instance.
 */
#include "unitmodel1/effects/formant.h"

#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"
#include "unitmodel1/effects/ModulationKit.h"

#include <cmath>
#include <cstddef>

namespace PROTOCOL1
{
FORMANT formant1 = makeRecord<FORMANT> (makeBlockHeader ("FRM", 15, 126));
int32_t formantPage = 0;
int32_t formantPosition = 0;

// Entry k names row k of formants, so the two tables must be reordered together.
const char* const vowels[10] = { "AAA", "EEE", "III", "OHH", "OOO", "EHH", "AHH", "AWW", "UHH", "ERR" };
// clang-format off
const float formants[10][3] = {
    { 700, 1400, 2500 }, { 300, 1950, 2750 }, { 300, 2500, 3100 }, { 500, 1200, 2675 }, { 300, 1020, 2450 },
    { 500, 1500, 2500 }, { 730, 1090, 2440 }, { 570, 840, 2410 },  { 520, 1190, 2390 }, { 490, 1350, 1690 },
};
// clang-format on

namespace
{
constexpr int formantType = 15;
// In parameter order: vowels AAA, EEE and III, Q 8 and the control at 0, which puts a reset block
// exactly on the start vowel.
const float initvals[FORMANT_NUMPARAMS] = { 0, 1, 2, 8, 0, 1, 0, 0, 0, 0, 0, 0 };

// Rows follow FORMANTPARAM up to FORMANT_SPARE. FORMANT_BYPASS has no row, which is why
// formant_set stops calling setParam just below it.
#define FORMANTWORD(field) wordOf (offsetof (FORMANT, field))
// clang-format off
const PARAMINFO paramInfo[FORMANT_BYPASS] = {
    { FORMANTWORD (vowels[0]), 0x0010, 0, 9, 1 },
    { FORMANTWORD (vowels[1]), 0x0010, 0, 9, 1 },
    { FORMANTWORD (vowels[2]), 0x0010, 0, 9, 1 },
    { FORMANTWORD (Q), 0x0030, 4, 40, 1 },
    { FORMANTWORD (control), 0x0020, 0, 1, 100 },
    { 0, 0x0050, 0, 1, 100 },
    { 0, 0x0060, -50, 13.5f, 1 },
    { 0, 0x0070, -1, 1, 1 },
    { 0, 0x0080, 0, 2, 1 },
    { 0, 0x00b0, 0, 1, 1 },
    { 0, 0x0000, 0, 0, 0 },
};
// Rows follow the modifier targets from FORMANT_MIXCTRL to FORMANT_QCTRL, so the control comes
// before Q here, the reverse of their order among the parameters.
const MEMBERINFO memberInfo[5] = {
    { 0, 5, 0, 1 },
    { 0, 6, -50, 13.5f },
    { 0, 7, -1, 1 },
    { FORMANTWORD (control), 2, 0, 1 },
    { FORMANTWORD (Q), 3, 4, 40 },
};
// clang-format on
#undef FORMANTWORD

FORMANT* asFormant (void* block) noexcept
{
    return static_cast<FORMANT*> (block);
}

// Clamps to 0 .. 9 so that morph cannot index outside formants.
int vowelIndex (int32_t vowel) noexcept
{
    return vowel < 0 ? 0 : (vowel > 9 ? 9 : vowel);
}

// Interpolates linearly from start to middle vowel over the lower half of the control and from
// middle to end over the upper half. With AAA, EEE and a control of 0.25, t is 0.5 and the
// sections land on 500, 1675 and 2625 Hz.
void morph (FORMANT* fm) noexcept
{
    const float c = fm->control;
    // At exactly 0.5 the second half applies with t = 0, which is the middle vowel itself, so the
    // two halves join without a jump.
    const bool firstHalf = c < 0.5f;
    const float* from = formants[vowelIndex (fm->vowels[firstHalf ? 0 : 1])];
    const float* to = formants[vowelIndex (fm->vowels[firstHalf ? 1 : 2])];
    const float t = firstHalf ? 2.0f * c : 2.0f * (c - 0.5f);
    for (int k = 0; k < 3; ++k)
    {
        fm->sections[k].freq = from[k] + (to[k] - from[k]) * t;
        initBiquadStereo (fm->sections + k);
    }
}

// Stores Q in all four sections but redesigns only the fixed fourth one. The caller must run morph
// afterwards, which redesigns the other three with the new Q.
void setQ (FORMANT* fm) noexcept
{
    for (auto& section : fm->sections)
        section.Q = fm->Q;
    initBiquadStereo (fm->sections + 3);
}
} // namespace

void formant (void*) noexcept {}

void formant_set (void* block, int index, int action, float value) noexcept
{
    auto* fm = asFormant (block);
    if (fm == nullptr || fm->header.params == nullptr)
        return;
    // A default request becomes a real-value write from initvals; for an index outside that table
    // the caller's value is kept.
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index >= 0 && index < FORMANT_NUMPARAMS)
            value = initvals[index];
    }
    if (index >= 0 && index < FORMANT_BYPASS)
        setParam (fm, index, paramInfo, action, value);
    else if (index >= FORMANT_MIXCTRL && index <= FORMANT_QCTRL)
        setMember (fm, index, memberInfo, action, value);

    switch (index)
    {
        case FORMANT_FSTART:
        case FORMANT_FMID:
        case FORMANT_FEND:
            // The vowel parameters are numbered 0 .. 2, so index also selects the entry in
            // fm->vowels.
            setNamedText (index, vowels, 10, fm->vowels[index]);
            morph (fm);
            break;
        case FORMANT_Q:
        case FORMANT_QCTRL:
            setQ (fm);
            morph (fm);
            break;
        case FORMANT_CTRL:
        case FORMANT_CTRLCTRL:
            morph (fm);
            break;
        case paramEngage:
            setParamBool (fm->header.params + FORMANT_BYPASS, &fm->header.bypassed, action, truncToInt (value));
            break;
        default:
            break;
    }
    for (int k = 0; k < 4; ++k)
    {
        reloadState (fm->statesL[k], fm->sections[k].tapsL);
        reloadState (fm->statesR[k], fm->sections[k].tapsR);
    }
}

void formant_update (FORMANT* fm, int action) noexcept
{
    for (int p = 0; p < FORMANT_NUMPARAMS; ++p)
        formant_set (fm, p, action, initvals[p]);
}

void formant_init (FORMANT* fm) noexcept
{
    auto* header = &fm->header;
    *fm = makeRecord<FORMANT> (*header);
    allocateBlockBuffers (header);
    header->set = formant_set;
    header->process = formant;
    header->page = formant_gui;
    header->numParams = FORMANT_NUMPARAMS;
    header->mixParam = FORMANT_MIX;
    header->cpu = 2.0f;
    // The fourth section's 200 Hz is set here and morph leaves it alone. The states must exist
    // before formant_update below, since each formant_set call reloads them.
    for (int k = 0; k < 4; ++k)
    {
        BIQUAD& section = fm->sections[k];
        section.type = 2;
        section.Q = 4.0f;
        section.freq = k == 3 ? 200.0f : formants[0][k];
        initBiquadStereo (&section);
        createBiquadState (fm->statesL[k], section.tapsL);
        createBiquadState (fm->statesR[k], section.tapsR);
    }
    formant_update (fm, actionSetReal);
}

void formant_resize (FORMANT* fm) noexcept
{
    allocateBlockBuffers (&fm->header);
}

void formant_destroy (FORMANT* fm) noexcept
{
    freeBlockBuffers (&fm->header);
    for (int k = 0; k < 4; ++k)
    {
        kitFilterFree (fm->statesL[k]);
        kitFilterFree (fm->statesR[k]);
    }
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
const int32_t knobmap[5] = { FORMANT_FSTART, FORMANT_FMID, FORMANT_FEND, FORMANT_Q, FORMANT_CTRL };
const char* const knobLabel[5][2] = { { "START", "" }, { "MID", "" }, { "END", "" }, { "RES", "" }, { "CTRL", "" } };
const int32_t modifierMap[5] = { -1, -1, -1, FORMANT_QCTRL, FORMANT_CTRLCTRL };

// Maps a value back to a knob position of 0 .. 1. Q runs over one decade, so log10 (Q / 4) gives 0
// at 4, about 0.5 at 12.65 and 1 at 40. The cast relies on header being the first member of
// FORMANT.
float basicKnob (const BLOCK* block, int ctrl) noexcept
{
    const auto* fm = reinterpret_cast<const FORMANT*> (block);
    if (ctrl < 3)
        return static_cast<float> (fm->vowels[ctrl]) / 9.0f;
    return ctrl == 3 ? log10f (fm->Q / 4.0f) : fm->control;
}
} // namespace

int formant_gui_basic (FORMANT* fm, int message) noexcept
{
    return knobPage (&fm->header, message, &formantPosition,
                     { 5, knobmap, knobLabel, modifierMap, nullptr, 9, basicKnob, true });
}

int formant_gui (void* block, int message) noexcept
{
    auto* fm = asFormant (block);
    if (fm == nullptr || fm->header.params == nullptr)
        return 0;
    const PAGEFRAME frame { 2, modulationTabLabels, nullptr, initvals, FORMANT_NUMPARAMS, modifierMap, 5 };
    if (! blockPageFrame (&fm->header, message, &formantPage, frame))
        return 1;
    // The value texts lie valueStrWidth apart in parameter order, so the mixer page starts at the
    // text of FORMANT_MIX.
    if (formantPage == 1)
        return guiMixer (&fm->header, message, valueStr + valueStrWidth * FORMANT_MIX, 0);
    return formant_gui_basic (fm, message);
}

const char* formant_valueName (int parameter, int raw) noexcept
{
    if (parameter >= FORMANT_FSTART && parameter <= FORMANT_FEND)
        return nameOf (vowels, 10, raw);
    return mixerValueName (parameter, raw, FORMANT_BYPASSMODE, 3, FORMANT_GLOBALMIX);
}

// The code passed here must equal the 15 in formant1's header.
void formant_register() noexcept
{
    registerRecordType<FORMANT, formant_init, formant_resize, formant_destroy, formant_update> (formantType, { &formant1 });
}
} // namespace PROTOCOL1
