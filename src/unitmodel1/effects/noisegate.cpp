/*
 * Holds the settings of the input noise gate without gating any audio: the process function is
 * empty. Registration hands the framework the init, resize, destroy and update hooks; init and
 * update both go through noisegate_set, which stores a parameter and derives the attack and
 * release coefficients from their times. The level buffer gateValue is a global beside the record,
 * so the buffer helper serves a single gate at a time.
 */
#include "unitmodel1/effects/noisegate.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/SignalKit.h"
#include "unitmodel1/core/ValueConversions.h"

#include <cmath>

namespace PROTOCOL1
{
NOISEGATE noisegate1 = { makeBlockHeader ("GTE", 35, 139), 0, 0, 0, 0, 0, 0 };
float* gateValue = nullptr;

namespace
{
const float initvals[NOISEGATE_NUMPARAMS] = { -80.0f, 2.5f, 0.1f, 0.01f };

// One-pole smoothing coefficient: the factor left after one sample when a value decays to 1/e in
// the given time. At 48 kHz, 0.01 s gives e^(-1/480), about 0.9979. Seconds must be above zero.
float timeCoefficient (float seconds) noexcept
{
    return powf (2.7182817f, -1.0f / (seconds * gFS));
}

void allocateBuffers (NOISEGATE* gate) noexcept
{
    // Frees before allocating, so a resize or a second init does not leak the earlier blocks;
    // their contents are lost.
    kitFree (gateValue);
    kitFree (gate->header.bufferL);
    kitFree (gate->header.bufferR);
    gateValue = kitMallocFloat (gBLOCKSIZE);
    gate->header.bufferL = kitMallocFloat (gBLOCKSIZE);
    gate->header.bufferR = kitMallocFloat (gBLOCKSIZE);
}

BLOCK* asBlock (NOISEGATE* gate) noexcept
{
    return &gate->header;
}
} // namespace

void noisegate (void*) noexcept {}

void noisegate_set (void* block, int index, int action, float value) noexcept
{
    auto* gate = static_cast<NOISEGATE*> (block);
    int32_t* raw = gate->header.params;
    if (raw == nullptr || index < 0 || index >= NOISEGATE_NUMPARAMS)
        return;
    // A default request becomes an ordinary real-value set, whatever value came in.
    if (action == actionDefault)
    {
        action = actionSetReal;
        value = initvals[index];
    }
    switch (index)
    {
        case NOISEGATE_THRESH:
            setParamFloat (raw + index, &gate->threshold, action, value, -100.0f, 0.0f);
            break;
        case NOISEGATE_RATIO:
            setParamLog (raw + index, &gate->ratio, action, value, 1.0f, 8.0f);
            break;
        case NOISEGATE_RELEASE:
            setParamLog (raw + index, &gate->releaseTime, action, value, 0.01f, 1.0f);
            gate->releaseCoef = timeCoefficient (gate->releaseTime);
            break;
        case NOISEGATE_ATTACK:
            setParamLog (raw + index, &gate->attackTime, action, value, 0.001f, 0.1f);
            gate->attackCoef = timeCoefficient (gate->attackTime);
            break;
        default:
            break;
    }
}

void noisegate_update (NOISEGATE* gate, int action) noexcept
{
    for (int p = 0; p < NOISEGATE_NUMPARAMS; ++p)
        noisegate_set (gate, p, action, initvals[p]);
}

void noisegate_init (NOISEGATE* gate) noexcept
{
    allocateBuffers (gate);
    gate->header.set = noisegate_set;
    gate->header.process = noisegate;
    gate->header.numParams = NOISEGATE_NUMPARAMS;
    gate->header.inUse = 1;
    // The record's params must already be in place: without them noisegate_set returns at once and
    // the coefficients are not derived.
    for (int p = 0; p < NOISEGATE_NUMPARAMS; ++p)
        noisegate_set (gate, p, actionSetReal, initvals[p]);
}

void noisegate_resize (NOISEGATE* gate) noexcept
{
    allocateBuffers (gate);
}

void noisegate_destroy (NOISEGATE* gate) noexcept
{
    kitFree (gateValue);
    kitFree (gate->header.bufferL);
    kitFree (gate->header.bufferR);
    gateValue = nullptr;
    gate->header.bufferL = nullptr;
    gate->header.bufferR = nullptr;
}

void noisegate_register() noexcept
{
    BLOCKTYPE type;
    type.init = [] (BLOCK* b) { noisegate_init (reinterpret_cast<NOISEGATE*> (b)); };
    type.resize = [] (BLOCK* b) { noisegate_resize (reinterpret_cast<NOISEGATE*> (b)); };
    type.destroy = [] (BLOCK* b) { noisegate_destroy (reinterpret_cast<NOISEGATE*> (b)); };
    type.update = [] (BLOCK* b, int action) { noisegate_update (reinterpret_cast<NOISEGATE*> (b), action); };
    registerBlockType (35, type);
    registerBlockRecord (asBlock (&noisegate1));
}
} // namespace PROTOCOL1
