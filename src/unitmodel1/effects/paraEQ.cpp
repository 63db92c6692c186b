/*
 * Keeps the settings, filter coefficients and front-panel pages of four five-band equalizers; the
 * process function is empty. Init and update reach the bands through paraEQ_set, where a change to
 * a band recomputes that band's filter and refreshes the summed curve before the filter states are
 * reloaded. Init creates those states before it applies the defaults, because the setter touches
 * them. The pages show one band each, with the curve of the whole equalizer, and a mixer page
 * comes last.
 */
#include "unitmodel1/effects/paraEQ.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace PROTOCOL1
{
PARAEQ paraEQ1 = makeRecord<PARAEQ> (makeBlockHeader ("PEQ", 4, 104));
PARAEQ paraEQ2 = makeRecord<PARAEQ> (makeBlockHeader ("PEQ", 4, 105));
PARAEQ paraEQ3 = makeRecord<PARAEQ> (makeBlockHeader ("PEQ", 4, 162));
PARAEQ paraEQ4 = makeRecord<PARAEQ> (makeBlockHeader ("PEQ", 4, 163));
// One curve for all four instances: it holds the response of whichever had a band parameter set
// last.
float peqGraphData[peqGraphPoints] = {};
int32_t paraEQPage = 0;

namespace
{
constexpr int paraEQType = 4;
const char* const graph_labels[4] = { "20", "200", "2K", "20K" };
// clang-format off
const float initvals[PEQ_NUMPARAMS] = { 200, 400, 800, 1600, 3200, 0.707f, 0.707f, 0.707f, 0.707f, 0.707f,
                                        0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0 };
// clang-format on
const float limits[5][2] = { { 20, 2000 }, { 100, 10000 }, { 100, 10000 }, { 100, 10000 }, { 200, 20000 } };
const char* const typeStr[3] = { "SHELVING", "PEAKING", "BLOCKING" };
// Filter type codes by side (row 0 low band, row 1 high band) and shape. Shape 1 gives 6 on both
// sides, the code the three middle bands hold; shape 2 on the high side gives 1.
const int32_t typeMap[2][3] = { { 4, 6, 3 }, { 5, 6, 1 } };

PARAEQ* asParaEQ (void* block) noexcept
{
    return static_cast<PARAEQ*> (block);
}

// Relies on PEQ_HFTYPE following PEQ_LFTYPE directly, so side is 0 or 1. Side 1 writes shapes[1]
// but bands[4], the last band. The filter itself is not recomputed here; paraEQ_set does that
// after the call.
void setShape (PARAEQ* eq, int index, int action, int value) noexcept
{
    const int side = index - PEQ_LFTYPE;
    setParamInt (eq->header.params + index, &eq->shapes[side], action, value, 0, 2);
    setNamedText (index, typeStr, 3, eq->shapes[side]);
    eq->bands[side == 0 ? 0 : 4].type = typeMap[side][eq->shapes[side]];
}
} // namespace

GRAPH PEQGraph = { 0, 0, 170, 120, peqGraphData, -15.0f, 15.0f, peqGraphPoints, 4, 2, 0, 0, 0, 0.0f, graph_labels };

void paraEQ (void*) noexcept {}

void paraEQ_response (const PARAEQ* eq, float* out) noexcept
{
    summedResponse (eq->bands, 5, out, peqGraphPoints);
}

void paraEQ_set (void* block, int index, int action, float value) noexcept
{
    auto* eq = asParaEQ (block);
    if (eq == nullptr || eq->header.params == nullptr)
        return;
    int32_t* raw = eq->header.params;
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index >= 0 && index < PEQ_NUMPARAMS)
            value = initvals[index];
    }
    // Stays -1 for the level, balance, mix and bypass parameters, which leave the filters alone
    // and so skip the recalculation below.
    int band = -1;
    if (index >= PEQ_FREQ1 && index < PEQ_Q1)
    {
        band = index - PEQ_FREQ1;
        setParamLog (raw + index, &eq->bands[band].freq, action, value, limits[band][0], limits[band][1]);
    }
    else if (index >= PEQ_Q1 && index < PEQ_GAIN1)
    {
        band = index - PEQ_Q1;
        setParamLog (raw + index, &eq->bands[band].Q, action, value, 0.1f, 5.0f);
    }
    else if (index >= PEQ_GAIN1 && index < PEQ_MIX)
    {
        band = index - PEQ_GAIN1;
        setParamFloat (raw + index, &eq->bands[band].gain, action, value, -12.0f, 12.0f);
    }
    else if (index == PEQ_LFTYPE || index == PEQ_HFTYPE)
    {
        setShape (eq, index, action, truncToInt (value));
        band = index == PEQ_LFTYPE ? 0 : 4;
    }
    else if (index == PEQ_MIX)
        setShareWord (raw + index, action, value);
    else if (index == PEQ_LEVEL)
        setLevel (&eq->header, index, action, value);
    else if (index == PEQ_PAN)
        setBal (&eq->header, index, action, value);
    else if (index == PEQ_BYPASSMODE)
        setBypassMode2 (&eq->header, index, action, truncToInt (value));
    else if (index == PEQ_GLOBALMIX)
        setGlobalMix (&eq->header, index, action, truncToInt (value));
    else if (index == PEQ_LEVELCTRL)
        setLevelCtrl (&eq->header, value);
    else if (index == PEQ_PANCTRL)
        setPanCtrl (&eq->header, value);
    else if (index == paramEngage)
        setParamBool (raw + PEQ_BYPASS, &eq->header.bypassed, action, truncToInt (value));

    // Runs after the new value or type is stored, since both the coefficients and the summed curve
    // are derived from it.
    if (band >= 0)
    {
        initBiquadStereo (&eq->bands[band]);
        paraEQ_response (eq, peqGraphData);
    }
    // Reached even when no band changed, so the states must exist before the first call that gets
    // past the null check.
    for (int k = 0; k < 5; ++k)
    {
        reloadState (eq->left[k], eq->bands[k].tapsL);
        reloadState (eq->right[k], eq->bands[k].tapsR);
    }
}

void paraEQ_update (PARAEQ* eq, int action) noexcept
{
    for (int p = 0; p < PEQ_NUMPARAMS; ++p)
        paraEQ_set (eq, p, action, initvals[p]);
}

void paraEQ_init (PARAEQ* eq) noexcept
{
    auto* header = &eq->header;
    allocateBlockBuffers (header);
    header->set = paraEQ_set;
    header->process = paraEQ;
    header->page = paraEQ_gui;
    header->numParams = PEQ_NUMPARAMS;
    header->mixParam = PEQ_MIX;
    header->cpu = 2.0f;
    header->mix = 1.0f;
    header->globalMix = 0;
    // The middle bands get their code here for good, as no parameter changes it; the end bands
    // start with the shape 0 codes of typeMap until the update sets their shapes.
    const int types[5] = { 4, 6, 6, 6, 5 };
    for (int k = 0; k < 5; ++k)
    {
        BIQUAD& band = eq->bands[k];
        band.type = types[k];
        band.freq = 200.0f;
        band.Q = 3200.0f;
        initBiquadStereo (&band);
        // The states have to be created before the update below, whose setter calls reload all
        // ten.
        createBiquadState (eq->left[k], band.tapsL);
        createBiquadState (eq->right[k], band.tapsR);
    }
    paraEQ_update (eq, actionSetReal);
}

void paraEQ_resize (PARAEQ* eq) noexcept
{
    allocateBlockBuffers (&eq->header);
}

void paraEQ_destroy (PARAEQ* eq) noexcept
{
    freeBlockBuffers (&eq->header);
    for (int k = 0; k < 5; ++k)
    {
        kitFilterFree (eq->left[k]);
        kitFilterFree (eq->right[k]);
    }
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
const char* const tabLabels[6] = { "F1", "F2", "F3", "F4", "F5", "MIX" };
const char* const knobLabels[4][2] = { { "FREQ", "" }, { "Q", "" }, { "GAIN", "" }, { "TYPE", "" } };
const POINT_ knobCentres[4] = { { 10, 28 }, { 26, 28 }, { 42, 28 }, { 26, 48 } };
// Separate from peqGraphData so that the page shows the instance it was opened for, not the last
// one changed.
float pageGraphData[peqGraphPoints] = {};
GRAPH respgraph = { 56, 12, 70, 50, pageGraphData, -15.0f, 15.0f, peqGraphPoints, 4, 2, 0, 0, 0, 0.0f, graph_labels };
// Shared by the band pages, so it can arrive as 3 (TYPE) on a page that has three knobs.
int32_t bandPosition = 0;

// Gives the knob position as 0 .. 1. TYPE comes from the shape as 0, 0.5 or 1; the others divide
// the raw value by 254. The band is taken from paraEQPage, so this holds only on pages 0 .. 4.
float bandKnob (const BLOCK* block, int ctrl) noexcept
{
    if (ctrl == 3)
    {
        const auto* eq = reinterpret_cast<const PARAEQ*> (block);
        return static_cast<float> (eq->shapes[paraEQPage == 0 ? 0 : 1]) / 2.0f;
    }
    const int band = paraEQPage;
    const int parameter = ctrl == 0 ? PEQ_FREQ1 + band : (ctrl == 1 ? PEQ_Q1 + band : PEQ_GAIN1 + band);
    return static_cast<float> (block->params[parameter]) / 254.0f;
}
} // namespace

int paraEQ_gui_basic (PARAEQ* eq, int message, int band) noexcept
{
    const bool hasShape = band == 0 || band == 4;
    // The middle bands get PEQ_HFTYPE as a filler in the fourth place; their knob count of 3
    // leaves it unused.
    const int32_t map[4] = { PEQ_FREQ1 + band, PEQ_Q1 + band, PEQ_GAIN1 + band, band == 0 ? PEQ_LFTYPE : PEQ_HFTYPE };
    const int result = knobPage (&eq->header, message, &bandPosition,
                                 { hasShape ? 4 : 3, map, knobLabels, nullptr, knobCentres, 7, bandKnob, false });
    paraEQ_response (eq, pageGraphData);
    drawGraph (&respgraph);
    // Marks the band's frequency: 68 pixels cover the three decades from 20 Hz to 20 kHz, 22.67
    // each. 200 Hz gives 22, so x = 56 + 2 + 22 = 80.
    const int x = respgraph.x + 2 + static_cast<int> (std::floor (22.666667f * log10f (eq->bands[band].freq / 20.0f)));
    lcdDrawLine ({ x, respgraph.y }, { x, respgraph.y + respgraph.height }, 0, 0);
    lcdDrawRect ({ 6, 12 }, { 45, 21 }, 0, 0, 0);
    // A position beyond this page's knobs falls back to the frequency text.
    const int row = map[bandPosition < (hasShape ? 4 : 3) ? bandPosition : 0];
    const char* text = valueStr + valueStrWidth * row;
    const auto length = static_cast<float> (std::strlen (text));
    // Centres the text around x = 25 at four pixels a character: six characters give floor(11.5) =
    // 11 and start at 14.
    lcdPutStr ({ 25 - static_cast<int> (std::floor (2.0f * length - 0.5f)), 14 }, text, 0, 0, 0);
    return result;
}

int paraEQ_gui (void* block, int message) noexcept
{
    auto* eq = asParaEQ (block);
    if (eq == nullptr || eq->header.params == nullptr)
        return 0;
    const PAGEFRAME frame { 6, tabLabels, nullptr, initvals, PEQ_NUMPARAMS, nullptr, 0 };
    if (! blockPageFrame (&eq->header, message, &paraEQPage, frame))
        return 1;
    // Pages 0 .. 4 double as band numbers, so the mixer must be split off before the page number
    // is used as a band.
    if (paraEQPage == 5)
        return guiMixer (&eq->header, message, valueStr + valueStrWidth * PEQ_MIX, 1);
    return paraEQ_gui_basic (eq, message, paraEQPage);
}

void paraEQ_register() noexcept
{
    BLOCKTYPE type;
    type.init = [] (BLOCK* b) { paraEQ_init (reinterpret_cast<PARAEQ*> (b)); };
    type.resize = [] (BLOCK* b) { paraEQ_resize (reinterpret_cast<PARAEQ*> (b)); };
    type.destroy = [] (BLOCK* b) { paraEQ_destroy (reinterpret_cast<PARAEQ*> (b)); };
    type.update = [] (BLOCK* b, int action) { paraEQ_update (reinterpret_cast<PARAEQ*> (b), action); };
    registerBlockType (paraEQType, type);
    for (PARAEQ* eq : { &paraEQ1, &paraEQ2, &paraEQ3, &paraEQ4 })
        registerBlockRecord (&eq->header);
}
// The shape names come from the same table setShape displays; parameters without named values give
// nullptr.
const char* paraEQ_valueName (int parameter, int raw) noexcept
{
    switch (parameter)
    {
        case PEQ_BYPASSMODE:
            return nameOf (thruMuteNames(), 2, raw);
        case PEQ_GLOBALMIX:
            return nameOf (onoffStr, 2, raw);
        case PEQ_LFTYPE:
        case PEQ_HFTYPE:
            return nameOf (typeStr, 3, raw);
        default:
            return nullptr;
    }
}

} // namespace PROTOCOL1
