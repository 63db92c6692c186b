/*
 * Keeps the settings of two crossover records and turns each change into stored members,
 * redesigned split filters and display texts. Edits from the list page, from crossover_update and
 * from controller indexes run through crossover_set, which stores the value first and then derives
 * what hangs on it. Initialisation has to create the eight filter states before the first
 * parameter is set, because each set ends by reloading them. The audio callback is empty, so the
 * records serve the pages and their texts.
 */
#include "unitmodel1/effects/crossover.h"

#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"
#include "unitmodel1/effects/ModulationKit.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace PROTOCOL1
{
CROSSOVER crossover1 = makeRecord<CROSSOVER> (makeBlockHeader ("XVR", 28, 148));
CROSSOVER crossover2 = makeRecord<CROSSOVER> (makeBlockHeader ("XVR", 28, 149));
int32_t crossoverPage = 0;

namespace
{
constexpr int crossoverType = 28;
// Indexed by CROSSOVERPARAM, so the entries must keep the enumerators' order. Both left bands
// start at pan 0 and both right bands at pan 1.
const float initvals[CROSSOVER_NUMPARAMS] = { 100, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, 0 };
const char* const rangeStr[2] = { "X 1", "X 10" };

// Lets the table name a member by its place in the record. The rows follow the parameter index and
// stop before CROSSOVER_BYPASS, whose word is written through paramEngage instead.
#define XOWORD(field) wordOf (offsetof (CROSSOVER, field))
// clang-format off
const PARAMINFO paramInfo[CROSSOVER_BYPASS] = {
    { XOWORD (freq), 0x0030, 40, 800, 1 },
    { XOWORD (range), 0x0010, 0, 1, 1 },
    { XOWORD (lowLevelL), 0x0030, 0.0001f, 1, 1 },
    { XOWORD (highLevelL), 0x0030, 0.0001f, 1, 1 },
    { XOWORD (lowLevelR), 0x0030, 0.0001f, 1, 1 },
    { XOWORD (highLevelR), 0x0030, 0.0001f, 1, 1 },
    { XOWORD (lowPanL), 0x0020, 0, 1, 100 },
    { XOWORD (highPanL), 0x0020, 0, 1, 100 },
    { XOWORD (lowPanR), 0x0020, 0, 1, 100 },
    { XOWORD (highPanR), 0x0020, 0, 1, 100 },
    { 0, 0x0000, 0, 1, 100 },
    { 0, 0x0060, -50, 13.5f, 1 },
    { 0, 0x0070, -1, 1, 1 },
    { 0, 0x0090, 0, 1, 1 },
};
// One row for each index from CROSSOVER_MIXCTRL to CROSSOVER_PANCTRL, in that order; level and pan
// repeat the limits of their paramInfo rows.
const MEMBERINFO memberInfo[3] = { { 0, 0, 0, 0 }, { 0, 6, -50, 13.5f }, { 0, 7, -1, 1 } };
// clang-format on
#undef XOWORD

CROSSOVER* asCrossover (void* block) noexcept
{
    return static_cast<CROSSOVER*> (block);
}

// Puts all four sections at one frequency, so that the low and high pairs meet at the split. With
// freq at 250, X 1 gives 250 Hz and X 10 gives 2500 Hz. It reads the stored members and therefore
// has to run after setParam.
void splitAt (CROSSOVER* xo) noexcept
{
    const float f = xo->range == 1 ? 10.0f * xo->freq : xo->freq;
    for (auto& section : xo->sections)
    {
        section.freq = f;
        initBiquadStereo (&section);
    }
}

/** The list's texts of the numeric rows: the frequency in Hz, the levels in dB and the pans in percent. */
void numericText (CROSSOVER* xo, int index) noexcept
{
    if (index < CROSSOVER_FREQ || index > CROSSOVER_HIPANR)
        return; // any other index may come from the unit: no row of the list
    // valueStr holds one fixed-width row per parameter index. The multiplier's row matches no
    // branch below because crossover_set writes it with setNamedText.
    char* row = valueStr + valueStrWidth * index;
    if (index == CROSSOVER_FREQ)
        valprintf (row, valueStrWidth, "Hz", 1, xo->freq);
    else if (index >= CROSSOVER_LOWGAINL && index <= CROSSOVER_HIGAINR)
    {
        // Enumerator order, which differs from the order of the members in the record. A level of
        // 0.5 shows as about -6.0 dB, and the lower limit of 0.0001 gives -80 dB, which keeps the
        // logarithm finite.
        const float* levels[4] = { &xo->lowLevelL, &xo->highLevelL, &xo->lowLevelR, &xo->highLevelR };
        valprintf (row, valueStrWidth, "dB", 1, 20.0f * log10f (*levels[index - CROSSOVER_LOWGAINL]));
    }
    else if (index >= CROSSOVER_LOWPANL && index <= CROSSOVER_HIPANR)
    {
        const float* pans[4] = { &xo->lowPanL, &xo->highPanL, &xo->lowPanR, &xo->highPanR };
        valprintf (row, valueStrWidth, "%", 0, 100.0f * *pans[index - CROSSOVER_LOWPANL]);
    }
}
} // namespace

void crossover (void*) noexcept {}

// An index outside both tables skips the storing step, yet paramEngage still reaches its own
// branch, and the states are reloaded whatever the index.
void crossover_set (void* block, int index, int action, float value) noexcept
{
    auto* xo = asCrossover (block);
    if (xo == nullptr || xo->header.params == nullptr)
        return;
    // A default request becomes an ordinary set with the table's value; an index outside initvals
    // keeps the value the caller passed.
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index >= 0 && index < CROSSOVER_NUMPARAMS)
            value = initvals[index];
    }
    if (index >= 0 && index < CROSSOVER_BYPASS)
        setParam (xo, index, paramInfo, action, value);
    else if (index >= CROSSOVER_MIXCTRL && index <= CROSSOVER_PANCTRL)
        setMember (xo, index, memberInfo, action, value);

    if (index == CROSSOVER_FREQ || index == CROSSOVER_FREQRANGE)
        splitAt (xo);
    if (index == CROSSOVER_MIX)
        setShareWord (xo->header.params + index, action, value); // the block itself always mixes fully
    else if (index == CROSSOVER_FREQRANGE)
        setNamedText (index, rangeStr, 2, xo->range);
    else if (index == paramEngage)
        setParamBool (xo->header.params + CROSSOVER_BYPASS, &xo->header.bypassed, action, truncToInt (value));
    else
        numericText (xo, index);
    for (int k = 0; k < 4; ++k)
    {
        reloadState (xo->statesL[k], xo->sections[k].tapsL);
        reloadState (xo->statesR[k], xo->sections[k].tapsR);
    }
}

// Goes in index order, so the split is designed once for the frequency and again for the
// multiplier, the second time with both in place.
void crossover_update (CROSSOVER* xo, int action) noexcept
{
    for (int p = 0; p < CROSSOVER_NUMPARAMS; ++p)
        crossover_set (xo, p, action, initvals[p]);
}

void crossover_init (CROSSOVER* xo) noexcept
{
    // Rebuilds the record around its own header, so this must come before the buffers, callbacks
    // and sections are set up.
    auto* header = &xo->header;
    *xo = makeRecord<CROSSOVER> (*header);
    allocateBlockBuffers (header);
    header->set = crossover_set;
    header->process = crossover;
    header->page = crossover_gui;
    header->numParams = CROSSOVER_NUMPARAMS;
    header->mixParam = CROSSOVER_MIX;
    header->cpu = 2.0f;
    header->mix = 1.0f;
    // Two equal second-order sections with Q 0.707 in series form each fourth-order slope. The
    // frequencies are only starting values: crossover_update below moves all four to the split.
    for (int k = 0; k < 4; ++k)
    {
        BIQUAD& section = xo->sections[k];
        section.type = k < 2 ? 1 : 3;
        section.Q = 0.707f;
        section.gain = 0.0f;
        section.freq = k < 2 ? 100.0f : 0.0f;
    }
    for (const int k : { 0, 2, 1, 3 })
    {
        initBiquadStereo (xo->sections + k);
        createBiquadState (xo->statesL[k], xo->sections[k].tapsL);
        createBiquadState (xo->statesR[k], xo->sections[k].tapsR);
    }
    crossover_update (xo, actionSetReal);
}

void crossover_resize (CROSSOVER* xo) noexcept
{
    allocateBlockBuffers (&xo->header);
}

void crossover_destroy (CROSSOVER* xo) noexcept
{
    freeBlockBuffers (&xo->header);
    for (int k = 0; k < 4; ++k)
    {
        kitFilterFree (xo->statesL[k]);
        kitFilterFree (xo->statesR[k]);
    }
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
const char* const tabLabels1[2] = { "PAGE1", "MIX" };
const char* const paramStr[10] = { "XOVER FREQUENCY", "FREQ MULTIPLIER", "LEFT LOW LEVEL", "LEFT HI LEVEL",
                                   "RIGHT LOW LEVEL", "RIGHT HI LEVEL",  "LEFT LOW PAN",   "LEFT HI PAN",
                                   "RIGHT LOW PAN",   "RIGHT HI PAN" };
LISTBOXINFO list = { 10, 0, 0, 4, 80, 0, paramStr, valueStr, valueStrWidth, nullptr };
} // namespace

int crossover_gui (void* block, int message) noexcept
{
    auto* xo = asCrossover (block);
    if (xo == nullptr || xo->header.params == nullptr)
        return 0;
    const PAGEFRAME frame { 2, tabLabels1, nullptr, initvals, CROSSOVER_NUMPARAMS, nullptr, 0 };
    if (! blockPageFrame (&xo->header, message, &crossoverPage, frame))
        return 1;
    if (crossoverPage == 1)
        return guiMixer (&xo->header, message, valueStr + valueStrWidth * CROSSOVER_MIX, 1);
    // The handler runs before the edit so that list.selected is settled, and the step message
    // itself serves as the action code. Drawing comes last and so shows the new text.
    listBoxHandler (&list, message);
    if (message == pageStepUp || message == pageStepDown)
        crossover_set (xo, list.selected, message, 0.0f); // row n edits parameter n
    listBox (&list);
    return 0;
}

const char* crossover_valueName (int parameter, int raw) noexcept
{
    if (parameter == CROSSOVER_FREQRANGE)
        return nameOf (rangeStr, 2, raw);
    return mixerValueName (parameter, raw, CROSSOVER_BYPASSMODE, 2, -1);
}

void crossover_register() noexcept
{
    registerRecordType<CROSSOVER, crossover_init, crossover_resize, crossover_destroy, crossover_update> (crossoverType, { &crossover1, &crossover2 });
}
} // namespace PROTOCOL1
