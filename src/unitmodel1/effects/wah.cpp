/*
 * Holds the settings of two wah records and derives the sweep ratio and the displayed type name
 * from them. Changes enter through wah_set, where descriptor tables route a parameter or control
 * code to its field and both filter states are then reloaded. wah_init therefore has to allocate
 * the buffers and create those states before it loads the defaults through wah_set, and
 * wah_destroy releases both. The panel code shows either six sweep knobs or the mixer page, and
 * wah_register makes the records known to the framework.
 */
#include "unitmodel1/effects/wah.h"

#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"
#include "unitmodel1/effects/filter.h"

#include <cstddef>

namespace PROTOCOL1
{
WAH wahwah1 = makeRecord<WAH> (makeBlockHeader ("WAH", 14, 124));
WAH wahwah2 = makeRecord<WAH> (makeBlockHeader ("WAH", 14, 125));
int32_t wahPage = 0;

namespace
{
constexpr int wahType = 14;
constexpr int wahTypes = 3;
// Translates the stored type 0, 1 or 2 into an index of filterTypeStr, so type 2 shows name 6.
const int32_t typeMap[wahTypes] = { 1, 2, 6 };
const float initvals[WAH_NUMPARAMS] = { 1, 400, 2000, 7.5f, 0.75f, 0, 0, 0, 0, 0, 0, 0, 0 };

// Field positions come from offsetof, so the tables follow when members of WAH move. The rows of
// paramInfo must keep the order of WAHPARAM, as setParam gets just the index and the table.
#define WAHWORD(field) wordOf (offsetof (WAH, field))
// clang-format off
const PARAMINFO paramInfo[WAH_NUMPARAMS] = {
    { WAHWORD (wahType), 0x0010, 0, 2, 1 },
    { WAHWORD (fStart), 0x0030, 200, 800, 1 },
    { WAHWORD (fStop), 0x0030, 1000, 4000, 1 },
    { WAHWORD (wah.Q), 0x0030, 2, 20, 1 },
    { WAHWORD (track), 0x0020, 0, 1, 100 },
    { WAHWORD (position), 0x0020, 0, 1, 100 },
    { 0, 0x0060, -50, 13.5f, 1 },
    { 0, 0x0070, -1, 1, 1 },
    { 0, 0x0090, 0, 1, 1 },
    { 0, 0x0000, 0, 1, 1 },
    { 0, 0x0000, 0, 1, 1 },
    { 0, 0x0000, 0, 1, 1 },
    { 0, 0x0000, 0, 1, 1 },
};

// One row per control code from WAH_MIXCTRL to WAH_FREQCTRL, in that order; the last reaches
// position, the same field that WAH_FREQ sets.
const MEMBERINFO memberInfo[4] = {
    { 0, 0, 0, 1 },
    { 0, 6, -50, 13.5f },
    { 0, 7, -1, 1 },
    { WAHWORD (position), 2, 0, 1 },
};
// clang-format on
#undef WAHWORD

WAH* asWah (void* block) noexcept
{
    return static_cast<WAH*> (block);
}

int typeName (int wahTypeIndex) noexcept
{
    return typeMap[wahTypeIndex < 0 ? 0 : (wahTypeIndex >= wahTypes ? wahTypes - 1 : wahTypeIndex)];
}
} // namespace

void wah (void*) noexcept {}

void wah_set (void* block, int index, int action, float value) noexcept
{
    auto* w = asWah (block);
    if (w == nullptr || w->header.params == nullptr)
        return;
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index >= 0 && index < WAH_NUMPARAMS)
            value = initvals[index];
    }
    // Indexes 9 to 12, from WAH_GLOBALMIX to WAH_BYPASS, fall in neither range and so reach
    // neither setter.
    const bool ownParameter = index >= 0 && index <= WAH_BYPASSMODE;
    if (ownParameter)
        setParam (w, index, paramInfo, action, value);
    else if (index >= WAH_MIXCTRL && index <= WAH_FREQCTRL)
        setMember (w, index, memberInfo, action, value);

    if (index == WAH_TYPE)
        setValueText (index, filterTypeStr[typeName (w->wahType)]);
    else if (index == paramEngage)
        setParamBool (w->header.params + WAH_BYPASS, &w->header.bypassed, action, truncToInt (value));
    // The test avoids a division by zero: wah_update sets WAH_TYPE before WAH_FSTART, when fStart
    // can still be 0. The defaults give 2000 / 400 = 5.
    if (ownParameter && w->fStart > 0.0f)
        w->ratio = w->fStop / w->fStart;
    reloadState (w->stateL, w->wah.tapsL);
    reloadState (w->stateR, w->wah.tapsR);
}

void wah_update (WAH* w, int action) noexcept
{
    for (int p = 0; p < WAH_NUMPARAMS; ++p)
        wah_set (w, p, action, initvals[p]);
}

void wah_init (WAH* w) noexcept
{
    auto* header = &w->header;
    allocateBlockBuffers (header);
    header->set = wah_set;
    header->process = wah;
    header->page = wah_gui;
    header->numParams = WAH_NUMPARAMS;
    header->mixParam = WAH_FREQ;
    header->cpu = 1.0f;
    header->mix = 1.0f;
    header->globalMix = 0;
    initBiquadStereo (&w->wah); // the zero settings give the unity section of type 0
    // wah_set reloads both states on each call that gets past its null check, so they must exist
    // before wah_update runs.
    createBiquadState (w->stateL, w->wah.tapsL);
    createBiquadState (w->stateR, w->wah.tapsR);
    wah_update (w, actionSetReal);
}

void wah_resize (WAH* w) noexcept
{
    allocateBlockBuffers (&w->header);
}

void wah_destroy (WAH* w) noexcept
{
    freeBlockBuffers (&w->header);
    kitFilterFree (w->stateL);
    kitFilterFree (w->stateR);
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
const char* const tabLabels[2] = { "BASIC", "MIX" };
const int32_t knobmap1[6] = { WAH_TYPE, WAH_FSTART, WAH_FSTOP, WAH_Q, WAH_TRACK, WAH_FREQ };
const int32_t modifierMap[6] = { -1, -1, -1, -1, -1, WAH_FREQCTRL };
const char* const knobLabel1[6][2] = { { "TYPE", "" }, { "FMIN", "" },  { "FMAX", "" },
                                       { "RES", "" },  { "TRACK", "" }, { "FREQ", "" } };
int32_t basicPosition = 0;

// Knobs 1 to 4 show the raw value over 254, so raw 127 sits at 0.5. The sweep knob reads the live
// position instead and thus follows WAH_FREQCTRL as well; the type gives 0, 0.5 or 1.
float basicKnob (const BLOCK* block, int ctrl) noexcept
{
    const auto* w = reinterpret_cast<const WAH*> (block);
    if (ctrl == 0)
        return static_cast<float> (w->wahType) / 2.0f;
    if (ctrl == 5)
        return w->position;
    return static_cast<float> (block->params[knobmap1[ctrl]]) / 254.0f;
}

int wah_gui_basic (WAH* w, int message) noexcept
{
    return knobPage (&w->header, message, &basicPosition,
                     { 6, knobmap1, knobLabel1, modifierMap, nullptr, 9, basicKnob, true });
}
} // namespace

int wah_gui (void* block, int message) noexcept
{
    auto* w = asWah (block);
    if (w == nullptr || w->header.params == nullptr)
        return 0;
    const PAGEFRAME frame { 2, tabLabels, nullptr, initvals, WAH_NUMPARAMS, modifierMap, 6 };
    if (! blockPageFrame (&w->header, message, &wahPage, frame))
        return 1;
    // The mixer gets the value texts from the place of WAH_FREQ on, the index wah_init also stores
    // in mixParam.
    if (wahPage == 1)
        return guiMixer (&w->header, message, valueStr + valueStrWidth * WAH_FREQ, 1);
    return wah_gui_basic (w, message);
}

void wah_register() noexcept
{
    registerRecordType<WAH, wah_init, wah_resize, wah_destroy, wah_update> (wahType, { &wahwah1, &wahwah2 });
}

const char* wah_valueName (int parameter, int raw) noexcept
{
    // Unlike typeName, a raw value outside 0 to 2 gives nullptr and not a clamped name.
    if (parameter == WAH_TYPE)
        return raw >= 0 && raw < wahTypes ? filterTypeStr[typeMap[raw]] : nullptr;
    return parameter == WAH_BYPASSMODE ? nameOf (thruMuteNames(), 2, raw) : nullptr;
}
} // namespace PROTOCOL1
