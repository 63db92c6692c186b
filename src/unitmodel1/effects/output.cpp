/*
 * Keeps the gains and the front-panel pages of the output block and the effects loop, which share
 * one record layout and one setter; both process functions are empty. The loop's init runs the
 * output's and then swaps in its own process and page. Page messages move a shared knob position
 * or become setter actions, and the setter writes the raw value and recomputes the linear gains.
 * The page then draws from the raw values and the main level.
 */
#include "unitmodel1/effects/output.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/PatchStore.h"
#include "unitmodel1/core/SignalKit.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockPages.h"

#include <cmath>

namespace PROTOCOL1
{
OUTPUT output1 = { makeBlockHeader ("OUT", 36, 140), {}, {}, 0, 0, {}, {} };
OUTPUT fxloop1 = { makeBlockHeader ("FXL", 21, 136), {}, {}, 0, 0, {}, {} };
int32_t outputPagePosition = 0;
int32_t fxloopPage = 0;

namespace
{
constexpr int outputType = 36;
constexpr int fxloopType = 21;

void rowGains (OUTPUT* out, int row) noexcept
{
    const float g = powf (10.0f, out->rowLevels[row] / 20.0f);
    const float p = out->rowPans[row];
    out->leftGains[row] = p < 0.0f ? g : (1.0f - p) * g;
    out->rightGains[row] = p > 0.0f ? g : (1.0f + p) * g;
    out->mainGain = powf (10.0f, out->mainLevel / 20.0f);
}

void allocateBuffers (OUTPUT* out) noexcept
{
    kitFree (out->header.bufferL);
    kitFree (out->header.bufferR);
    out->header.bufferL = kitMallocFloat (gBLOCKSIZE);
    out->header.bufferR = kitMallocFloat (gBLOCKSIZE);
}

void freeBuffers (OUTPUT* out) noexcept
{
    kitFree (out->header.bufferL);
    kitFree (out->header.bufferR);
    out->header.bufferL = nullptr;
    out->header.bufferR = nullptr;
}

OUTPUT* asOutput (BLOCK* block) noexcept
{
    return reinterpret_cast<OUTPUT*> (block);
}

const char* const outputKnobLabels[8][2] = { { "LVL1", "" }, { "LVL2", "" }, { "LVL3", "" }, { "LVL4", "" },
                                             { "BAL1", "" }, { "BAL2", "" }, { "BAL3", "" }, { "BAL4", "" } };
const char* const fxloopTabs[2] = { "SEND", "MIX" };
constexpr int outputControls = 9; // eight knobs and the MAIN slider; position = parameter number

void drawOutputPage (const OUTPUT* out) noexcept
{
    const int32_t* raw = out->header.params;
    for (int k = 0; k < 8; ++k)
    {
        // Raw values span 0 .. 254 over the knob's travel, so 127 stands at the middle. Without a
        // parameter array the knobs rest at zero.
        const float value = raw != nullptr ? static_cast<float> (raw[k]) / 254.0f : 0.0f;
        drawKnob ({ 15 + 24 * (k % 4), k < 4 ? 25 : 47 }, 7, value, k == outputPagePosition ? 1 : 0,
                  outputKnobLabels[k], 0);
    }
    char text[valueStrWidth] = {};
    valprintf (text, sizeof (text), "dB", 1, out->mainLevel);
    // Maps -20 .. 20 dB onto 0 .. 1: 0 dB gives 0.5.
    vertSlider ({ 112, 19 }, 34, (out->mainLevel + 20.0f) * 0.025f, outputPagePosition == OUTPUT_MAIN ? 1 : 0, "MAIN",
                text);
}
} // namespace

void output (void*) noexcept {}
void fxloop (void*) noexcept {}

void output_set (void* block, int index, int action, float value) noexcept
{
    auto* out = static_cast<OUTPUT*> (block);
    auto* header = &out->header;
    int32_t* raw = header->params;
    if (action == actionDefault)
        action = actionSetReal;
    if (raw != nullptr)
    {
        if (index >= OUTPUT_LEVEL1 && index <= OUTPUT_LEVEL4)
            setParamFloat (raw + index, &out->rowLevels[index], action, value, -20.0f, 20.0f);
        else if (index >= OUTPUT_PAN1 && index <= OUTPUT_PAN4)
            setParamFloat (raw + index, &out->rowPans[index - OUTPUT_PAN1], action, value, -1.0f, 1.0f);
        else if (index == OUTPUT_MAIN)
            setParamFloat (raw + index, &out->mainLevel, action, value, -20.0f, 20.0f);
        else if (index == OUTPUT_LEVEL)
            setLevel (header, index, action, value);
        else if (index == OUTPUT_PAN)
            setBal (header, index, action, value);
        else if (index == OUTPUT_BYPASSMODE)
            setBypassMode2 (header, index, action, truncToInt (value));
        else if (index == paramEngage)
            setParamBool (raw + OUTPUT_BYPASS, &header->bypassed, action, truncToInt (value));
    }
    // The controller inputs do not need the parameter array, so they stand outside the null check.
    if (index == OUTPUT_LEVELCTRL)
        setLevelCtrl (header, value);
    else if (index == OUTPUT_PANCTRL)
        setPanCtrl (header, value);

    // Levels 0 .. 3 and pans 4 .. 7 fold onto the same row: index 6, the third pan, gives row 2.
    // For other indices the call matters for the main gain, which has to follow OUTPUT_MAIN.
    rowGains (out, index >= 0 && index < 8 ? index % 4 : 0);
}

void output_update (OUTPUT* block, int action) noexcept
{
    for (int p = 0; p < OUTPUT_NUMPARAMS; ++p)
        output_set (block, p, action, 0.0f);
}

void output_init (OUTPUT* block) noexcept
{
    auto* header = &block->header;
    // Buffers from an earlier init are kept; a new block size needs output_resize.
    if (header->bufferL == nullptr && header->bufferR == nullptr)
        allocateBuffers (block);
    header->set = output_set;
    header->process = output;
    header->page = output_gui;
    header->numParams = OUTPUT_NUMPARAMS;
    header->mixParam = OUTPUT_MAIN;
    header->cpu = 1.0f;
    header->mix = 1.0f;
    for (int r = 0; r < 4; ++r)
    {
        block->leftGains[r] = 1.0f;
        block->rightGains[r] = 1.0f;
        block->rowPans[r] = 0.0f;
    }
    for (int p = 0; p < OUTPUT_NUMPARAMS; ++p)
        output_set (block, p, actionSetReal, 0.0f);
    block->mainGain = 1.0f;
    // fxloop_init comes through here as well, and the loop is placed like an effect, so it must
    // not be marked here.
    if (header->type == outputType)
        header->inUse = 1;
}

void output_resize (OUTPUT* block) noexcept
{
    allocateBuffers (block);
}

void output_destroy (OUTPUT* block) noexcept
{
    freeBuffers (block);
}

void fxloop_init (OUTPUT* block) noexcept
{
    // The shared init must run first, since it sets the output's own process and page, which the
    // next lines replace.
    output_init (block);
    block->header.process = fxloop;
    block->header.page = fxloop_gui;
}

int output_gui (void* block, int message) noexcept
{
    auto* out = static_cast<OUTPUT*> (block);
    if (out == nullptr)
        return 0;
    switch (message)
    {
        case pageUp:
            outputPagePosition -= 4;
            break;
        case pageDown:
            outputPagePosition += 4;
            break;
        case pageLeft:
            --outputPagePosition;
            break;
        case pageRight:
            ++outputPagePosition;
            break;
        case pageBack:
            // the page has no frame of its own to leave it: back to the grid page like every block page
            gui_page = gridPage;
            return 1;
        default:
            break;
    }
    // Clamping between the two switches keeps the position a valid parameter number before a step
    // uses it. Page down from knob 5 gives 9, clamped to 8, the MAIN slider.
    outputPagePosition =
        outputPagePosition < 0 ? 0 : (outputPagePosition >= outputControls ? outputControls - 1 : outputPagePosition);
    switch (message)
    {
        case pageNext:
        case pageReapply:
            output_update (out, actionReapply);
            break;
        case pageStepUp:
        case pageStepDown:
            // The message number is passed straight on as the setter action, so the step codes of
            // pages and actions must agree.
            output_set (out, outputPagePosition, message, 0.0f);
            patchEdited = 1;
            break;
        case pageReset:
            // The update passes 0 for every parameter, so this puts the levels at 0 dB and the
            // pans at the centre.
            output_update (out, actionSetReal);
            patchEdited = 1;
            break;
        default:
            break;
    }
    drawOutputPage (out);
    return 0;
}

int fxloop_gui (void* block, int message) noexcept
{
    auto* out = static_cast<OUTPUT*> (block);
    if (out == nullptr)
        return 0;
    const PAGEFRAME frame { 2, fxloopTabs, nullptr, nullptr, 0, nullptr, 0 };
    if (! blockPageFrame (&out->header, message, &fxloopPage, frame))
        return 1;
    if (fxloopPage == 0)
        return output_gui (out, message);
    return guiMixer (&out->header, message, valueStr + valueStrWidth * OUTPUT_MAIN, 1);
}

void output_register() noexcept
{
    BLOCKTYPE type;
    type.init = [] (BLOCK* b) { output_init (asOutput (b)); };
    type.resize = [] (BLOCK* b) { output_resize (asOutput (b)); };
    type.destroy = [] (BLOCK* b) { output_destroy (asOutput (b)); };
    type.update = [] (BLOCK* b, int action) { output_update (asOutput (b), action); };
    registerBlockType (outputType, type);
    // Only init differs for the loop; the other three hooks carry over from the output's
    // registration.
    type.init = [] (BLOCK* b) { fxloop_init (asOutput (b)); };
    registerBlockType (fxloopType, type);
    registerBlockRecord (&output1.header);
    registerBlockRecord (&fxloop1.header);
}
} // namespace PROTOCOL1
