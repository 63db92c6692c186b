#include "unitmodel1/core/Modifiers.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/ValueConversions.h"

#include <cmath>
#include <utility>

namespace PROTOCOL1
{
MODIFIER modifiers[modifierSlots] = {};
float graphdata[50] = {};
void (*sendModifierMessage) (void* filter, void* modifiers) = nullptr;

namespace
{
const float initvals[modifierSettings] = { 0.0f,   -0.5f, 0.0f, 0.5f, 0.5f, 0.0f, 100.0f,
                                           200.0f, 1.0f,  0.5f, 0.0f, 0.0f, 0.0f };
const int32_t engageSpeed[4] = { 0, 3000, 1000, 300 };
const int connectOrder[] = { 0, 1, 2, 3, 4, 8, 9, 5, 10, 12, 11 };

// rows for x = 0, 0.25, 0.5, 0.75, 1; the unit's table holds 0.31641 for 0.75^4
const double interpolation[5][5] = {
    { 1, 0, 0, 0, 0 },
    { 1, 0.25, 0.0625, 0.015625, 0.00390625 },
    { 1, 0.5, 0.25, 0.125, 0.0625 },
    { 1, 0.75, 0.5625, 0.421875, 0.31641 },
    { 1, 1, 1, 1, 1 },
};

bool isSlot (int slot) noexcept
{
    return slot >= 0 && slot < modifierSlots;
}

int32_t scratchRaw[modifierSlots][modifierSettings] = {}; // used only before a slot is bound

int32_t* rawOf (int slot) noexcept
{
    return modifiers[slot].raw != nullptr ? modifiers[slot].raw : scratchRaw[slot];
}

float curveAt (const MODIFIER& m, float x) noexcept
{
    return m.coeffs[0] + x * (m.coeffs[1] + x * (m.coeffs[2] + x * (m.coeffs[3] + x * m.coeffs[4])));
}

void recomputeCurve (MODIFIER& m) noexcept
{
    const double y[5] = { m.start, (m.mid - m.start) * (1.0f - m.slope) + m.start, m.mid,
                          m.mid + m.slope * (m.end - m.mid), m.end };
    double c[5] = {};
    if (solve5x5 (interpolation, y, c))
        for (int k = 0; k < 5; ++k)
            m.coeffs[k] = static_cast<float> (c[k]);
    for (int k = 0; k < 50; ++k)
    {
        const auto t = static_cast<float> (k * 0.02040816326530612);
        graphdata[k] = curveAt (m, t) * m.scale + m.offset;
    }
    m.smooth = m.damping > 0.0f ? powf (2.7182817f, -1.0f / (m.damping * gFS / static_cast<float> (gBLOCKSIZE))) : 0.0f;
    m.smoothRest = 1.0f - m.smooth;
}

float sourceValue (int source) noexcept
{
    return source >= 0 && source + 3 < static_cast<int> (std::size (control)) ? control[source + 3] : 0.0f;
}

void resetState (int slot) noexcept
{
    auto& m = modifiers[slot];
    m.engageCount = 0;
    m.last = sourceValue (m.source);
    m.engaged = m.pcReset != 0 ? 0 : 1;
}

void disconnectModifiersOf (int blockId) noexcept
{
    for (int slot = 0; slot < modifierSlots; ++slot)
        if (modifiers[slot].blockId == blockId && modifiers[slot].source != 0)
            disconnectModifier (slot);
}
} // namespace

bool solve5x5 (const double a[5][5], const double y[5], double x[5]) noexcept
{
    double m[5][6];
    for (int r = 0; r < 5; ++r)
    {
        for (int c = 0; c < 5; ++c)
            m[r][c] = a[r][c];
        m[r][5] = y[r];
    }
    for (int col = 0; col < 5; ++col)
    {
        int pivot = col;
        for (int r = col + 1; r < 5; ++r)
            if (std::fabs (m[r][col]) > std::fabs (m[pivot][col]))
                pivot = r;
        if (std::fabs (m[pivot][col]) < 1e-12)
            return false;
        if (pivot != col)
            for (int c = 0; c < 6; ++c)
                std::swap (m[pivot][c], m[col][c]);
        for (int r = col + 1; r < 5; ++r)
        {
            const double f = m[r][col] / m[col][col];
            for (int c = col; c < 6; ++c)
                m[r][c] -= f * m[col][c];
        }
    }
    for (int r = 4; r >= 0; --r)
    {
        double sum = m[r][5];
        for (int c = r + 1; c < 5; ++c)
            sum -= m[r][c] * x[c];
        x[r] = sum / m[r][r];
    }
    return true;
}

void modifier_set (int slot, int setting, int action, float value) noexcept
{
    if (! isSlot (slot))
        return;
    auto& m = modifiers[slot];
    int32_t* raw = rawOf (slot);
    if (action == actionDefault && setting >= 0 && setting < modifierSettings)
    {
        action = actionSetReal;
        value = initvals[setting];
    }
    const int asInt = truncToInt (value);
    switch (setting)
    {
        case modSource:
            setParamInt (raw + setting, &m.source, action, asInt, 0, 17);
            return;
        case modStart:
            setParamFloat (raw + setting, &m.start, action, value, -0.5f, 0.5f);
            break;
        case modMid:
            setParamFloat (raw + setting, &m.mid, action, value, -0.5f, 0.5f);
            break;
        case modEnd:
            setParamFloat (raw + setting, &m.end, action, value, -0.5f, 0.5f);
            break;
        case modSlope:
            setParamFloat (raw + setting, &m.slope, action, value, 0.0f, 1.0f);
            break;
        case modDamping:
            setParamFloat (raw + setting, &m.damping, action, value, 0.0f, 1.0f);
            break;
        case modBlock:
            setParamInt (raw + setting, &m.blockId, action, asInt, 0, 168);
            m.block = findEffect (m.blockId);
            return;
        case modParam:
            setParamInt (raw + setting, &m.param, action, asInt, 200, 255);
            return;
        case modScale:
            setParamFloat (raw + setting, &m.scale, action, value, 0.0f, 1.0f);
            break;
        case modOffset:
            setParamFloat (raw + setting, &m.offset, action, value, 0.0f, 1.0f);
            break;
        case modAutoEngage:
            setParamInt (raw + setting, &m.autoEngage, action, asInt, 0, 3);
            return;
        case modPcReset:
            setParamInt (raw + setting, &m.pcReset, action, asInt, 0, 1);
            return;
        case modOffValue:
            setParamFloat (raw + setting, &m.offValue, action, value, 0.05f, 0.95f);
            return;
        default:
            if (setting < modifierSettings)
                return;
            break;
    }
    recomputeCurve (m);
}

void modifier_update (int slot, int action) noexcept
{
    if (! isSlot (slot) || (modifiers[slot].source == 0 && rawOf (slot)[modSource] == 0))
        return;
    for (int s = 0; s < modifierSettings; ++s)
        modifier_set (slot, s, action, initvals[s]);
    resetState (slot);
}

void modifier_init() noexcept
{
    for (int slot = 0; slot < modifierSlots; ++slot)
    {
        auto& m = modifiers[slot];
        m.raw = patch.modifiers[slot];
        if (m.source == 0 && m.raw[modSource] == 0)
            continue;
        for (int s = 0; s < modifierSettings; ++s)
            modifier_set (slot, s, actionSetReal, initvals[s]);
        resetState (slot);
    }
}

int getFreeModifier() noexcept
{
    for (int slot = 0; slot < modifierSlots; ++slot)
        if (modifiers[slot].source == 0)
            return slot;
    return -1;
}

int connectModifier (int blockID, int param) noexcept
{
    const int slot = getFreeModifier();
    if (slot < 0)
        return -1;
    modifier_set (slot, modBlock, actionSetReal, static_cast<float> (blockID));
    modifier_set (slot, modParam, actionSetReal, static_cast<float> (param));
    for (int s : connectOrder)
        modifier_set (slot, s, actionSetReal, initvals[s]);
    return slot;
}

void disconnectModifier (int slot) noexcept
{
    modifier_set (slot, modSource, actionSetReal, 0.0f);
}

int findModifier (int blockID, int param) noexcept
{
    for (int slot = 0; slot < modifierSlots; ++slot)
        if (modifiers[slot].blockId == blockID && modifiers[slot].param == param && modifiers[slot].source > 0)
            return slot;
    return param == -1 ? -2 : -1;
}

void controlEffect (void* filter) noexcept
{
    bool anyActive = false;
    for (auto& m : modifiers)
    {
        if (m.source == 0)
            continue;
        anyActive = true;
        const float e = sourceValue (m.source);
        if (std::fabs (e - m.last) > 0.05f)
            m.engaged = 1;
        if (m.engaged == 0)
            continue;

        const int autoEngage = m.autoEngage >= 0 && m.autoEngage < 4 ? m.autoEngage : 0;
        if (autoEngage == 0)
            m.engageCount = 0;
        else
        {
            const int32_t speed = engageSpeed[autoEngage];
            int32_t g = m.engageCount;
            const bool moved = std::fabs (e - m.last) > 0.001f;
            if (m.offValue < 0.5f)
            {
                if (e < m.offValue)
                    --g;
                else if (e >= m.offValue + 0.15f && moved)
                    g = 3000;
            }
            else
            {
                if (e > m.offValue)
                    --g;
                else if (e <= m.offValue - 0.15f && moved)
                    g = 3000;
            }
            g = g < 0 ? 0 : (g > speed ? speed : g);
            auto* block = m.block != nullptr && m.block->set != nullptr ? m.block : nullptr;
            if (g == speed)
            {
                if (block != nullptr && block->bypassed != 0)
                    block->set (block, paramEngage, actionSetReal, 0.0f);
                --g;
            }
            else if (g == 1 && block != nullptr && block->bypassed == 0)
                block->set (block, paramEngage, actionSetReal, 1.0f);
            m.engageCount = g;
        }

        m.last = e;
        m.input = m.input * m.smooth + e * m.smoothRest;
        const float out = curveAt (m, m.input) * m.scale + m.offset;
        m.output = out < 0.0f ? 0.0f : (out > 1.0f ? 1.0f : out);

        auto* block = m.block;
        if (block != nullptr && block->type > 1 && block->id == m.blockId)
        {
            if (m.param == paramBypass)
                setBypCtrl (block, m.output);
            else if (block->set != nullptr)
                block->set (block, m.param, actionSetControl, m.output);
        }
    }
    if (anyActive && sendModifierMessage != nullptr)
        sendModifierMessage (filter, modifiers);
}

void installModifierHooks() noexcept
{
    modelHooks.modifier_init = modifier_init;
    modelHooks.modifier_update = modifier_update;
    modelHooks.controlEffect = controlEffect;
    modelHooks.findModifier = findModifier;
    modelHooks.disconnectModifiersOf = disconnectModifiersOf;
    modelHooks.disconnectModifier = disconnectModifier;
    modelHooks.getFreeModifier = getFreeModifier;
}
} // namespace PROTOCOL1
