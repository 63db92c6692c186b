/*
 * Keeps the values of a stereo enhancer block and draws its knob page, while its process function
 * is empty. enhancer_register hands the lifecycle functions to the framework, and enhancer_init
 * installs the setter, process and page pointers in the block header. Values enter through
 * enhancer_set, which updates the raw parameter word together with the matching field and derives
 * the delay length from the width. The page reads those fields back through knobValue as knob
 * positions. enhancerPosition is shared page state, kept outside the record.
 */
#include "unitmodel1/effects/enhancer.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"

namespace PROTOCOL1
{
ENHANCER enhancer1 = makeRecord<ENHANCER> (makeBlockHeader ("ENH", 20, 135));
int32_t enhancerPosition = 0;

namespace
{
constexpr int enhancerType = 20;
// Indexed by parameter number, not by knob position: width 0.2, invert 0, balance 0, bypass 0,
// left pan -1, right pan 1.
const float initvals[ENHANCER_NUMPARAMS] = { 0.2f, 0, 0, 0, -1, 1 };
const char* const phaseLabel[4] = { "NONE", "LEFT", "RIGHT", "BOTH" };
const char* const parameterLabels[ENHANCER_NUMPARAMS] = { "WIDTH", "INVERT", "BAL", "BYPASS", "PAN LEFT", "PAN RIGHT" };

ENHANCER* asEnhancer (void* block) noexcept
{
    return static_cast<ENHANCER*> (block);
}
} // namespace

void enhancer (void*) noexcept {}

void enhancer_set (void* block, int index, int action, float value) noexcept
{
    auto* e = asEnhancer (block);
    if (e == nullptr || e->header.params == nullptr)
        return;
    // The default action becomes an ordinary set of a real value before the switch, so the cases
    // below don't have to know about it.
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index == ENHANCER_WIDTH || index == ENHANCER_BAL || index == ENHANCER_PANL || index == ENHANCER_PANR)
            value = initvals[index]; // the invert switch and the bypass keep the value passed
    }
    int32_t* raw = e->header.params;
    switch (index)
    {
        case ENHANCER_WIDTH:
            setParamFloat (raw + index, &e->width, action, value, 0.0f, 1.0f);
            // Uses the width just stored, so it must follow setParamFloat. With gFS at 48000 and a
            // width of 0.2 this gives 48000 * 0.02 * 0.2 = 192 samples; the cast drops any
            // fraction.
            e->delayLength = static_cast<int32_t> (static_cast<double> (gFS) * 0.02 * static_cast<double> (e->width));
            break;
        case ENHANCER_INVERT:
            setParamInt (raw + index, &e->invert, action, truncToInt (value), 0, 3);
            // The name is looked up from the stored field, after setParamInt has applied the
            // action, so the text matches a step as well as a direct set.
            setNamedText (index, phaseLabel, 4, e->invert);
            break;
        case ENHANCER_BAL:
            setBal (&e->header, index, action, value);
            break;
        case ENHANCER_PANL:
            setParamFloat (raw + index, &e->panL, action, value, -1.0f, 1.0f);
            break;
        case ENHANCER_PANR:
            setParamFloat (raw + index, &e->panR, action, value, -1.0f, 1.0f);
            break;
        // Engaging has its own index and writes the bypass word from here; the switch has no case
        // for ENHANCER_BYPASS itself.
        case paramEngage:
            setParamBool (raw + ENHANCER_BYPASS, &e->header.bypassed, action, truncToInt (value));
            break;
        default:
            break;
    }
}

void enhancer_update (ENHANCER* e, int action) noexcept
{
    for (int p = 0; p < ENHANCER_NUMPARAMS; ++p)
        enhancer_set (e, p, action, initvals[p]);
}

void enhancer_init (ENHANCER* e) noexcept
{
    auto* header = &e->header;
    allocateBlockBuffers (header);
    header->set = enhancer_set;
    header->process = enhancer;
    header->page = enhancer_gui;
    header->mix = 1.0f;
    header->cpu = 1.0f;
    header->numParams = ENHANCER_NUMPARAMS;
    // Comes last because enhancer_set ignores every call while header.params is null. Going
    // through the setter also fills in delayLength.
    enhancer_update (e, actionSetReal);
}

void enhancer_resize (ENHANCER* e) noexcept
{
    allocateBlockBuffers (&e->header);
}

void enhancer_destroy (ENHANCER* e) noexcept
{
    freeBlockBuffers (&e->header);
}

// Front-panel page -----------------------------------------------------------------------------------------------
namespace
{
// Knob order differs from parameter order: knob 2 edits parameter 4, the left pan, and the balance
// comes last. knobLabel and the cases of knobValue follow this same order.
const int32_t knobmap[5] = { ENHANCER_WIDTH, ENHANCER_INVERT, ENHANCER_PANL, ENHANCER_PANR, ENHANCER_BAL };
const char* const knobLabel[5][2] = {
    { "WIDTH", "" }, { "INVERT", "" }, { "PAN", "LEFT" }, { "PAN", "RIGHT" }, { "BAL", "" }
};

// Scales each value to a position from 0 to 1: an invert of 3 gives 1, a pan of -1 gives 0 and a
// balance of 0 gives 0.5. The cast relies on header being the first member of ENHANCER.
float knobValue (const BLOCK* block, int ctrl) noexcept
{
    const auto* e = reinterpret_cast<const ENHANCER*> (block);
    switch (ctrl)
    {
        case 0:
            return e->width;
        case 1:
            return static_cast<float> (e->invert) / 3.0f;
        case 2:
            return (e->panL + 1.0f) * 0.5f;
        case 3:
            return (e->panR + 1.0f) * 0.5f;
        default:
            return (block->balance + 1.0f) * 0.5f;
    }
}
} // namespace

int enhancer_gui (void* block, int message) noexcept
{
    auto* e = asEnhancer (block);
    if (e == nullptr || e->header.params == nullptr)
        return 0;
    int page = 0;
    const PAGEFRAME frame { 1, nullptr, nullptr, initvals, ENHANCER_NUMPARAMS, nullptr, 0 };
    // When the frame returns false the page ends here with 1 and no knob is handled or drawn.
    if (! blockPageFrame (&e->header, message, &page, frame))
        return 1;
    POINT_ centres[5];
    for (int k = 0; k < 5; ++k)
        centres[k] = knobCentre (5, k, 36);
    return knobPage (&e->header, message, &enhancerPosition,
                     { 5, knobmap, knobLabel, nullptr, centres, 9, knobValue, false });
}

const char* enhancer_parameterLabel (int parameter) noexcept
{
    return parameter >= 0 && parameter < ENHANCER_NUMPARAMS ? parameterLabels[parameter] : nullptr;
}

const char* enhancer_valueName (int parameter, int raw) noexcept
{
    return parameter == ENHANCER_INVERT ? nameOf (phaseLabel, 4, raw) : nullptr;
}

void enhancer_register() noexcept
{
    registerRecordType<ENHANCER, enhancer_init, enhancer_resize, enhancer_destroy, enhancer_update> (enhancerType,
                                                                                                     { &enhancer1 });
}
} // namespace PROTOCOL1
