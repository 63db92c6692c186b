/*
 * Keeps the parameter state of two resonator blocks and draws their front-panel pages; the process
 * callback has an empty body. resonator_set stores a value by table, refreshes its text and, for
 * indices that recomputes accepts, lets recompute derive frequencies, periods and filter designs.
 * It then reloads the filter states. resonator_init prepares buffers, filter types, chord ratios
 * and states before it sends the defaults through that setter. resonator_gui chooses the page, and
 * the current mode decides which of two parameter lists the second tab shows.
 */
#include "unitmodel1/effects/resonator.h"

#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"
#include "unitmodel1/effects/ModulationKit.h"

#include <cmath>
#include <cstddef>

namespace PROTOCOL1
{
// The 33 repeats the type code that resonatorType passes at registration, so the two must change
// together.
RESONATOR resonator1 = makeRecord<RESONATOR> (makeBlockHeader ("RES", 33, 158));
RESONATOR resonator2 = makeRecord<RESONATOR> (makeBlockHeader ("RES", 33, 159));
int32_t resonatorPage = 0;
int32_t resonatorPosition = 0;
// Shared by both instances and zero until the first resonator_init. recompute divides by a
// frequency built from these ratios in CHORDAL mode, so it depends on that init.
float fratios[9][4] {};

namespace
{
constexpr int resonatorType = 33;
// clang-format off
const float initvals[RESONATOR_NUMPARAMS] = {
    0, 0, 1, 200, 1, 1, 1, 1, 1,
    200, 300, 400, 600,
    -0.8f, -0.8f, -0.8f, -0.8f,
    0, 0, 0, 0,
    0.1f, 0.1f, 0.1f, 0.1f,
    1, 1, 1, 1,
    -1, -0.5f, 0.5f, 1,
    0.5f, 0, 0, 0, 0, 0, 0,
};
// Semitones above the root for the four notes, one row per chord in the order of chordStr, since
// the stored chord number indexes both. Row 6, MINOR 7, is 0, 3, 7, 10.
const int nratios[9][4] = {
    { 0, 4, 7, 12 }, { 0, 4, 7, 9 }, { 0, 4, 7, 10 }, { 0, 4, 7, 11 }, { 0, 3, 7, 12 },
    { 0, 3, 7, 9 },  { 0, 3, 7, 10 }, { 0, 3, 6, 9 },  { 0, 4, 8, 10 },
};
const char* const modeStr[2] = { "MANUAL", "CHORDAL" };
const char* const posStr[2] = { "PRE", "POST" };
const char* const chordStr[9] = { "MAJOR", "MAJOR 6", "DOM. 7", "MAJOR 7", "MINOR",
                                  "MINOR 6", "MINOR 7", "DIMIN.", "AUGMEN." };

#define RESWORD(field) wordOf (offsetof (RESONATOR, field))
#define RESFOUR(field, flags, min, max, display)                                                                     \
    { RESWORD (field[0]), flags, min, max, display }, { RESWORD (field[1]), flags, min, max, display },              \
    { RESWORD (field[2]), flags, min, max, display }, { RESWORD (field[3]), flags, min, max, display }
// Rows follow the order of RESONATORPARAM, which is why inputMode comes last, at index 39. Rows
// with 0 in the first column name no field of RESONATOR.
const PARAMINFO paramInfo[RESONATOR_NUMPARAMS] = {
    { RESWORD (mode), 0x0010, 0, 1, 1 },
    { RESWORD (chord), 0x0010, 0, 8, 1 },
    { RESWORD (inputGain), 0x0521, 0, 1, 100 },
    { RESWORD (rootFreq), 0x0032, 50, 2000, 1 },
    { RESWORD (masterFreq), 0x0033, 0.5f, 2, 1 },
    { RESWORD (masterLevel), 0x0521, 0, 1, 100 },
    { RESWORD (masterPan), 0x0521, -1, 1, 100 },
    { RESWORD (masterFeedback), 0x0521, -1, 1, 100 },
    { RESWORD (masterQ), 0x0032, 0.1f, 10, 1 },
    RESFOUR (freqs, 0x0032, 100, 10000, 1),
    RESFOUR (feedbacks, 0x0521, -1, 1, 100),
    RESFOUR (locations, 0x0010, 0, 1, 1),
    RESFOUR (qs, 0x0032, 0.1f, 10, 1),
    RESFOUR (levels, 0x0521, 0, 1, 100),
    RESFOUR (pans, 0x0021, -1, 1, 50),
    { 0, 0x0050, 0, 1, 100 },
    { 0, 0x0060, -50, 13.5f, 1 },
    { 0, 0x0070, -1, 1, 1 },
    { 0, 0x00a0, 0, 4, 1 },
    { 0, 0x00b0, 0, 1, 1 },
    { 0, 0x0000, 0, 1, 1 },
    { RESWORD (inputMode), 0x0010, 0, 1, 1 },
};
// One row per member index from RESONATOR_MIXCTRL (200) up, in enum order: index 204,
// RESONATOR_FREQCTRL, belongs to row 4, rootFreq.
const MEMBERINFO memberInfo[10] = {
    { 0, 5, 0, 1 },
    { 0, 6, -50, 13.5f },
    { 0, 7, -1, 1 },
    { RESWORD (inputGain), 2, 0, 1 },
    { RESWORD (rootFreq), 3, 50, 2000 },
    { RESWORD (masterFreq), 3, 0.5f, 2 },
    { RESWORD (masterLevel), 2, 0, 1 },
    { RESWORD (masterPan), 2, -1, 1 },
    { RESWORD (masterFeedback), 2, -1, 1 },
    { RESWORD (masterQ), 3, 0.1f, 10 },
};
// clang-format on
#undef RESFOUR
#undef RESWORD

RESONATOR* asResonator (void* block) noexcept
{
    return static_cast<RESONATOR*> (block);
}

// The division by 12.0 has to be in floating point; in integers 7 / 12 would be 0 and the fifth
// would collapse onto the root. With it, 7 semitones give about 1.498 and 12 give 2.
void fillRatios() noexcept
{
    for (int c = 0; c < 9; ++c)
        for (int k = 0; k < 4; ++k)
            fratios[c][k] = powf (2.0f, static_cast<float> (nratios[c][k] / 12.0));
}

// Accepts indices whose values feed the frequency or Q products in recompute, including the
// members for root frequency, master frequency and master Q. Levels, pans, feedbacks and locations
// do not enter those products.
bool recomputes (int index) noexcept
{
    return index == RESONATOR_CHORD || index == RESONATOR_FREQ || index == RESONATOR_MASTERFREQ
           || index == RESONATOR_MASTERQ || (index >= RESONATOR_FREQ1 && index < RESONATOR_FREQ1 + 4)
           || (index >= RESONATOR_Q1 && index < RESONATOR_Q1 + 4) || index == RESONATOR_FREQCTRL
           || index == RESONATOR_MSTRFREQCTRL || index == RESONATOR_MSTRQCTRL;
}

// Derives all four resonators at once, because a root, chord or master value affects each of them.
// The chord is clamped to 0 to 8 before it indexes fratios.
void recompute (RESONATOR* res) noexcept
{
    const int chord = res->chord < 0 ? 0 : (res->chord > 8 ? 8 : res->chord);
    for (int k = 0; k < 4; ++k)
    {
        // MANUAL scales each frequency by the master: 200 Hz with a master of 2 gives 400 Hz and a
        // period of 0.0025 s. CHORDAL ignores the master frequency: a 200 Hz root with MINOR 7
        // gives about 200, 238, 300 and 356 Hz.
        const float f = res->mode == 0 ? res->freqs[k] * res->masterFreq : res->rootFreq * fratios[chord][k];
        res->periods[k] = 1.0f / f;
        res->resonators[k].freq = f;
        // Both factors run from 0.1 to 10, so the product spans 0.01 to 100.
        res->resonators[k].Q = res->qs[k] * res->masterQ;
        // Comes after freq and Q are written, as the design is made from them.
        initBiquadStereo (res->resonators + k);
    }
}
} // namespace

void resonator (void*) noexcept {}

// Does nothing until init has allocated the parameter buffer. The value is stored first, because
// the texts and recompute read the fields, not the argument.
void resonator_set (void* block, int index, int action, float value) noexcept
{
    auto* res = asResonator (block);
    if (res == nullptr || res->header.params == nullptr)
        return;
    // A default request becomes a plain set of the initvals entry. For an index outside the table
    // the caller's value is kept.
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index >= 0 && index < RESONATOR_NUMPARAMS)
            value = initvals[index];
    }
    if (index >= 0 && index < RESONATOR_NUMPARAMS)
        setParam (res, index, paramInfo, action, value);
    else if (index >= RESONATOR_MIXCTRL && index <= RESONATOR_MSTRQCTRL)
        setMember (res, index, memberInfo, action, value);

    if (index == RESONATOR_MODE)
        setNamedText (index, modeStr, 2, res->mode);
    else if (index == RESONATOR_CHORD)
        setNamedText (index, chordStr, 9, res->chord);
    else if (index >= RESONATOR_LOC1 && index < RESONATOR_LOC1 + 4)
        setNamedText (index, posStr, 2, res->locations[index - RESONATOR_LOC1]);
    else if (index == RESONATOR_INPUTMODE)
        setNamedText (index, monoStr, 2, res->inputMode);
    else if (index == paramEngage)
        setParamBool (res->header.params + RESONATOR_BYPASS, &res->header.bypassed, action, truncToInt (value));
    if (recomputes (index))
        recompute (res);
    // Follows recompute so that the states receive the new taps; it runs for every index, even
    // when no tap has changed.
    for (int k = 0; k < 4; ++k)
        reloadState (res->states[k], res->resonators[k].tapsL);
}

// One pass calls recompute twelve times. Its inputs are complete only after index 24, the fourth
// Q, so earlier results in a first pass are provisional.
void resonator_update (RESONATOR* res, int action) noexcept
{
    for (int p = 0; p < RESONATOR_NUMPARAMS; ++p)
        resonator_set (res, p, action, initvals[p]);
}

// Buffers come first, since resonator_set returns early without them. The filter type, ratios and
// states must also be ready before the closing update, which designs the filters and reloads the
// states.
void resonator_init (RESONATOR* res) noexcept
{
    auto* header = &res->header;
    *res = makeRecord<RESONATOR> (*header);
    allocateBlockBuffers (header);
    header->process = resonator;
    header->set = resonator_set;
    header->page = resonator_gui;
    header->numParams = RESONATOR_NUMPARAMS;
    header->mixParam = RESONATOR_MIX;
    header->cpu = 3.0f;
    for (auto& filter : res->resonators)
        filter.type = 2;
    fillRatios();
    for (int k = 0; k < 4; ++k)
        createBiquadState (res->states[k], res->resonators[k].tapsL);
    resonator_update (res, actionSetReal);
}

void resonator_resize (RESONATOR* res) noexcept
{
    allocateBlockBuffers (&res->header);
}

// Frees the block buffers and then each of the four states that init created.
void resonator_destroy (RESONATOR* res) noexcept
{
    freeBlockBuffers (&res->header);
    for (auto& state : res->states)
        kitFilterFree (state);
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
const char* const tabLabels[3] = { "PG1", "PG2", "MIX" };
const int32_t knobmap[2] = { RESONATOR_MODE, RESONATOR_INGAIN };
const char* const knobLabel[2][2] = { { "MODE", "" }, { "INGAIN", "" } };
const int32_t knobMembers[2] = { -1, RESONATOR_INGAINCTRL };
const POINT_ knobCentres[2] = { { 42, 33 }, { 84, 33 } };
// Members of the first five rows of manualList, in row order; memberList uses the row number as
// the index.
const int32_t modMap[5] = { RESONATOR_MSTRFREQCTRL, RESONATOR_MSTRLVLCTRL, RESONATOR_MSTRPANCTRL,
                            RESONATOR_MSTRFDBKCTRL, RESONATOR_MSTRQCTRL };
// The counterpart for chordalList. The leading -1 belongs to CHORD TYPE, which has no member, so
// Enter opens nothing there.
const int32_t modMap1[6] = {
    -1, RESONATOR_FREQCTRL, RESONATOR_MSTRLVLCTRL, RESONATOR_MSTRPANCTRL, RESONATOR_MSTRFDBKCTRL, RESONATOR_MSTRQCTRL
};
int32_t mods[5] {};
int32_t mods1[6] {};

// clang-format off
const char* const paramList[30] = {
    "MASTER FREQ", "MASTER LEVEL", "MASTER PAN", "MASTER FEEDBACK", "MASTER Q", "INPUT MODE",
    "FREQUENCY 1", "FREQUENCY 2", "FREQUENCY 3", "FREQUENCY 4",
    "FEEDBACK 1", "FEEDBACK 2", "FEEDBACK 3", "FEEDBACK 4",
    "FILTER LOC. 1", "FILTER LOC. 2", "FILTER LOC. 3", "FILTER LOC. 4",
    "FILTER Q 1", "FILTER Q 2", "FILTER Q 3", "FILTER Q 4",
    "LEVEL 1", "LEVEL 2", "LEVEL 3", "LEVEL 4",
    "PAN 1", "PAN 2", "PAN 3", "PAN 4",
};
// Parameter index behind each paramList row, so the two must be edited together: row 5, INPUT
// MODE, leads to index 39 and row 6 to the first frequency, 9.
const int32_t paramMap[30] = { 4, 5, 6, 7, 8, 39, 9, 10, 11, 12, 13, 14, 15, 16, 17,
                               18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32 };
const char* const paramList1[27] = {
    "CHORD TYPE", "FREQUENCY", "MASTER LEVEL", "MASTER PAN", "MASTER FEEDBACK", "MASTER Q", "INPUT MODE",
    "FEEDBACK 1", "FEEDBACK 2", "FEEDBACK 3", "FEEDBACK 4",
    "FILTER LOC. 1", "FILTER LOC. 2", "FILTER LOC. 3", "FILTER LOC. 4",
    "FILTER Q 1", "FILTER Q 2", "FILTER Q 3", "FILTER Q 4",
    "LEVEL 1", "LEVEL 2", "LEVEL 3", "LEVEL 4",
    "PAN 1", "PAN 2", "PAN 3", "PAN 4",
};
// Parameter index behind each paramList1 row. The root frequency (3) takes the place of the master
// frequency (4), and the four manual frequencies are left out, which makes 27 rows instead of 30.
const int32_t paramMap1[27] = { 1, 3, 5, 6, 7, 8, 39, 13, 14, 15, 16, 17, 18, 19,
                                20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32 };
// clang-format on
LISTBOXINFO manualList = { 30, 0, 0, 4, 80, 0, paramList, valueStr, valueStrWidth, paramMap };
// Each list has its own selection and scroll state, so moving in one does not move the other; both
// instances share them.
LISTBOXINFO chordalList = { 27, 0, 0, 4, 80, 0, paramList1, valueStr, valueStrWidth, paramMap1 };

float pg1Knob (const BLOCK* block, int ctrl) noexcept
{
    const auto* res = reinterpret_cast<const RESONATOR*> (block);
    return ctrl == 0 ? static_cast<float> (res->mode) : res->inputGain;
}

/** A list page whose first rows carry modifier indicators (indicators[row] for row < memberCount). */
int memberList (RESONATOR* res, int message, LISTBOXINFO& list, const int32_t* members, const int32_t* indicators,
                int memberCount) noexcept
{
    listBoxHandler (&list, message);
    // Clamped before it indexes the parameter and member arrays: a selection of 30 in the 30-row
    // list becomes 29.
    const int row = list.selected < 0 ? 0 : (list.selected >= list.count ? list.count - 1 : list.selected);
    // The step message doubles as the action code for resonator_set.
    if (message == pageStepUp || message == pageStepDown)
        resonator_set (res, list.index[row], message, 0.0f);
    // The row is checked against memberCount before members is read, because that array is shorter
    // than the list. The current page is saved before it is replaced, and 1 is returned without
    // drawing.
    if (message == pageEnter && row < memberCount && members[row] >= 0)
    {
        modparam = members[row];
        prev_gui_page = gui_page;
        gui_page = modifierPage;
        return 1;
    }
    listBox (&list);
    // Limits indicators to visible member rows, 7 pixels apart: with first = 1, row 3 lands at y =
    // 28.
    for (int r = list.first; r <= list.last && r < memberCount; ++r)
        if (r >= 0)
            drawCtrlInd ({ 110, 14 + 7 * (r - list.first) }, indicators[r] + 2);
    return 0;
}
} // namespace

int resonator_gui_pg1 (RESONATOR* res, int message) noexcept
{
    return knobPage (&res->header, message, &resonatorPosition,
                     { 2, knobmap, knobLabel, knobMembers, knobCentres, 9, pg1Knob, true });
}

int resonator_gui_pg2 (RESONATOR* res, int message) noexcept
{
    return memberList (res, message, manualList, modMap, mods, 5);
}

int resonator_gui_pg3 (RESONATOR* res, int message) noexcept
{
    return memberList (res, message, chordalList, modMap1, mods1, 6);
}

int resonator_gui (void* block, int message) noexcept
{
    auto* res = asResonator (block);
    if (res == nullptr || res->header.params == nullptr)
        return 0;
    const PAGEFRAME frame { 3, tabLabels, nullptr, initvals, RESONATOR_NUMPARAMS, nullptr, 0 };
    if (! blockPageFrame (&res->header, message, &resonatorPage, frame))
        return 1;
    // Modifier lookups happen only on this message, and for both lists, so the indicators of
    // either are ready if the mode changes in between.
    if (message == pageReapply)
    {
        modconn[0] = findModifier (res->header.id, RESONATOR_INGAINCTRL);
        for (int k = 0; k < 5; ++k)
            mods[k] = findModifier (res->header.id, modMap[k]);
        for (int k = 0; k < 6; ++k)
            mods1[k] = findModifier (res->header.id, modMap1[k]);
    }
    switch (resonatorPage)
    {
        case 0:
            return resonator_gui_pg1 (res, message);
        case 1:
            // The mode is read again for each message, so the tab follows a change of mode without
            // a page change.
            return res->mode == 0 ? resonator_gui_pg2 (res, message) : resonator_gui_pg3 (res, message);
        default:
            return guiMixer (&res->header, message, valueStr + valueStrWidth * RESONATOR_MIX, 2);
    }
}

// Locations are tested as a range since they cover four consecutive indices; parameters not named
// here go to the shared mixer lookup, which is told where the bypass mode and global mix sit.
const char* resonator_valueName (int parameter, int raw) noexcept
{
    if (parameter >= RESONATOR_LOC1 && parameter < RESONATOR_LOC1 + 4)
        return nameOf (posStr, 2, raw);
    switch (parameter)
    {
        case RESONATOR_MODE:
            return nameOf (modeStr, 2, raw);
        case RESONATOR_CHORD:
            return nameOf (chordStr, 9, raw);
        case RESONATOR_INPUTMODE:
            return nameOf (monoStr, 2, raw);
        default:
            return mixerValueName (parameter, raw, RESONATOR_BYPASSMODE, 5, RESONATOR_GLOBALMIX);
    }
}

void resonator_register() noexcept
{
    registerRecordType<RESONATOR, resonator_init, resonator_resize, resonator_destroy, resonator_update> (resonatorType, { &resonator1, &resonator2 });
}
} // namespace PROTOCOL1
