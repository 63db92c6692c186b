/*
 * Holds the settings of one ring modulator and derives its oscillator frequency and filter
 * coefficients. ringmod_set takes a change, stores it, recalculates the product of coarse and fine
 * or the filter, and then refreshes the filter state. ringmod_init therefore creates that state
 * before it applies the defaults through ringmod_update. The panel page turns the stored values
 * back into knob positions, on a logarithmic scale for the two frequency knobs.
 */
#include "unitmodel1/effects/ringmod.h"

#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/FilterDesign.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"

#include <cmath>
#include <cstddef>

namespace PROTOCOL1
{
RINGMOD ringmod1 = makeRecord<RINGMOD> (makeBlockHeader ("RNG", 30, 152));
int32_t ringmodPage = 0;

namespace
{
constexpr int ringmodType = 30;
// Real values by parameter id. Coarse 200 and fine 1 start the oscillator at 200 Hz.
const float initvals[RINGMOD_NUMPARAMS] = { 200, 1, 0, 20000, 0.5f, 0, 0, 0, 0, 0 };

// The position of a field in the record. The filter frequency lies inside a nested BIQUAD, so its
// row adds the two offsets instead of using this macro.
#define RINGWORD(field) wordOf (offsetof (RINGMOD, field))
// clang-format off
const PARAMINFO paramInfo[RINGMOD_BYPASS] = {
    { RINGWORD (coarse), 0x232, 2, 2000, 1 },
    { RINGWORD (fine), 0x33, 0.5f, 2, 1 },
    { RINGWORD (track), 0x10, 0, 1, 0 },
    { wordOf (offsetof (RINGMOD, filter) + offsetof (BIQUAD, freq)), 0x230, 200, 20000, 1 },
    QE_MIXER_GROUP_PARAMINFO,
};
// The last two rows write the same fields as the COARSE and FINE parameters and repeat their
// limits.
const MEMBERINFO memberInfo[5] = {
    QE_MIXER_GROUP_MEMBERINFO,
    { RINGWORD (coarse), 3, 2, 2000 },
    { RINGWORD (fine), 3, 0.5f, 2 },
};
// clang-format on
#undef RINGWORD

RINGMOD* asRingmod (void* block) noexcept
{
    return static_cast<RINGMOD*> (block);
}
} // namespace

// Does nothing; it gives ringmod_init a function to place in header->process.
void ringmod (void*) noexcept {}

void ringmod_set (void* block, int index, int action, float value) noexcept
{
    auto* r = asRingmod (block);
    if (r == nullptr || r->header.params == nullptr)
        return;
    // A default turns into a normal set with the value from initvals; an id outside that table
    // keeps the value passed in.
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index >= 0 && index < RINGMOD_NUMPARAMS)
            value = initvals[index];
    }
    // paramInfo ends before RINGMOD_BYPASS, so setting that id stores nothing. The bypass state
    // changes through paramEngage.
    if (index >= 0 && index < RINGMOD_BYPASS)
        setParam (r, index, paramInfo, action, value);
    else if (index >= RINGMOD_MIXCTRL && index <= RINGMOD_FINECTRL)
        setMember (r, index, memberInfo, action, value);

    switch (index)
    {
        case RINGMOD_COARSE:
        case RINGMOD_FINE:
        case RINGMOD_COARSECTRL:
        case RINGMOD_FINECTRL:
            // Redone for either factor and for their modifiers. Coarse 200 with fine 0.5 gives 100
            // Hz, and the ranges allow 1 to 4000 Hz.
            r->freq = r->coarse * r->fine;
            break;
        case RINGMOD_TRACK:
            setNamedText (index, onoffStr, 2, r->track);
            break;
        case RINGMOD_LOWCUT:
            // setParam has already written the new frequency into the filter, so the design reads
            // the current value.
            initBiquadStereo (&r->filter);
            break;
        case paramEngage:
            setParamBool (r->header.params + RINGMOD_BYPASS, &r->header.bypassed, action, truncToInt (value));
            break;
        default:
            break;
    }
    // Runs after any id, which is why the state has to exist before the first call.
    reloadState (r->state, r->filter.tapsL);
}

// With a reapply the stored words count; the initvals passed along matter when the action sets
// real values.
void ringmod_update (RINGMOD* r, int action) noexcept
{
    for (int p = 0; p < RINGMOD_NUMPARAMS; ++p)
        ringmod_set (r, p, action, initvals[p]);
}

void ringmod_init (RINGMOD* r) noexcept
{
    auto* header = &r->header;
    allocateBlockBuffers (header);
    header->set = ringmod_set;
    header->process = ringmod;
    header->page = ringmod_gui;
    header->numParams = RINGMOD_NUMPARAMS;
    header->mixParam = RINGMOD_MIX;
    header->cpu = 2.0f;
    // The design below needs frequency, type and Q, so they are filled in before any parameter is
    // applied.
    r->filter.freq = 20000.0f;
    r->filter.type = 1;
    r->filter.Q = 0.707f;
    r->osc.depth = 1.0f;
    r->osc.duty = 0.5f;
    r->osc.offset = 1.5707964f;
    header->globalMix = 0;
    initBiquadStereo (&r->filter);
    // Built from the coefficients just designed, and needed by the reload at the end of each
    // ringmod_set call in the update that follows.
    createBiquadState (r->state, r->filter.tapsL);
    ringmod_update (r, actionSetReal);
}

void ringmod_resize (RINGMOD* r) noexcept
{
    allocateBlockBuffers (&r->header);
}

void ringmod_destroy (RINGMOD* r) noexcept
{
    freeBlockBuffers (&r->header);
    kitFilterFree (r->state);
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
const char* const tabLabels[2] = { "PAGE1", "MIX" };
const int32_t knobmap[4] = { RINGMOD_COARSE, RINGMOD_FINE, RINGMOD_TRACK, RINGMOD_LOWCUT };
const int32_t modifierMap[2] = { RINGMOD_COARSECTRL, RINGMOD_FINECTRL };
// One entry per knob, with -1 for the two that have no modifier; modifierMap lists just the
// modifier ids for the page frame.
const int32_t knobMembers[4] = { RINGMOD_COARSECTRL, RINGMOD_FINECTRL, -1, -1 };
const char* const knobLabel[4][2] = { { "FREQ", "" }, { "FMULT", "" }, { "TRACK", "" }, { "LOCUT", "" } };
int32_t basicPosition = 0;

float knobValue (const BLOCK* block, int ctrl) noexcept
{
    const auto* r = reinterpret_cast<const RINGMOD*> (block);
    switch (ctrl)
    {
        case 0:
            // Spreads 2 to 2000 Hz evenly by decades: 200 Hz gives log10 (100) / 3, about 0.67.
            // The test keeps a value of 0 out of the logarithm.
            return r->coarse > 0.0f ? log10f (0.5f * r->coarse) * 0.33333f : 0.0f;
        case 1:
            // The range 0.5 to 2 becomes 1 to 4, whose logarithm times 1.66 runs from 0 to about
            // 1. A factor of 1 sits in the middle.
            return r->fine > 0.0f ? log10f (2.0f * r->fine) * 1.66f : 0.0f;
        case 2:
            return static_cast<float> (r->track);
        default:
            return static_cast<float> (block->params[RINGMOD_LOWCUT]) / 254.0f;
    }
}
} // namespace

int ringmod_gui_pg1 (RINGMOD* r, int message) noexcept
{
    modconn[2] = -2; // the track and low-cut knobs take no modifier
    modconn[3] = -2;
    return knobPage (&r->header, message, &basicPosition,
                     { 4, knobmap, knobLabel, knobMembers, nullptr, 9, knobValue, true });
}

int ringmod_gui (void* block, int message) noexcept
{
    auto* r = asRingmod (block);
    if (r == nullptr || r->header.params == nullptr)
        return 0;
    const PAGEFRAME frame { 2, tabLabels, nullptr, initvals, RINGMOD_NUMPARAMS, modifierMap, 2 };
    // When the frame returns false, neither page is run for this message.
    if (! blockPageFrame (&r->header, message, &ringmodPage, frame))
        return 1;
    if (ringmodPage == 0)
        return ringmod_gui_pg1 (r, message);
    return guiMixer (&r->header, message, valueStr + valueStrWidth * RINGMOD_MIX, 0);
}

const char* ringmod_valueName (int parameter, int raw) noexcept
{
    if (parameter == RINGMOD_TRACK)
        return nameOf (onoffStr, 2, raw);
    // The mixer names are looked up by position within the group, so RINGMOD_MIX itself becomes 0.
    return mixerGroupName (parameter - RINGMOD_MIX, raw);
}

void ringmod_register() noexcept
{
    registerRecordType<RINGMOD, ringmod_init, ringmod_resize, ringmod_destroy, ringmod_update> (ringmodType,
                                                                                                { &ringmod1 });
}
} // namespace PROTOCOL1
