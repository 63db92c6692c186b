#include "unitmodel1/effects/output.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/SignalKit.h"
#include "unitmodel1/core/ValueConversions.h"

#include <cmath>

namespace PROTOCOL1
{
OUTPUT output1 = { makeBlockHeader ("OUT", 36, 140), {}, {}, 0, 0, {}, {} };
OUTPUT fxloop1 = { makeBlockHeader ("FXL", 21, 136), {}, {}, 0, 0, {}, {} };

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
    if (index == OUTPUT_LEVELCTRL)
        setLevelCtrl (header, value);
    else if (index == OUTPUT_PANCTRL)
        setPanCtrl (header, value);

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
    if (header->bufferL == nullptr && header->bufferR == nullptr)
        allocateBuffers (block);
    header->set = output_set;
    header->process = output;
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
    output_init (block);
    block->header.process = fxloop;
}

void output_register() noexcept
{
    BLOCKTYPE type;
    type.init = [] (BLOCK* b) { output_init (asOutput (b)); };
    type.resize = [] (BLOCK* b) { output_resize (asOutput (b)); };
    type.destroy = [] (BLOCK* b) { output_destroy (asOutput (b)); };
    type.update = [] (BLOCK* b, int action) { output_update (asOutput (b), action); };
    registerBlockType (outputType, type);
    type.init = [] (BLOCK* b) { fxloop_init (asOutput (b)); };
    registerBlockType (fxloopType, type);
    registerBlockRecord (&output1.header);
    registerBlockRecord (&fxloop1.header);
}
} // namespace PROTOCOL1
