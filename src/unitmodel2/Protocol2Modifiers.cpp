/*
 * Turns controller values into block parameter changes through a curve that is prepared in
 * advance. modifier_set stores one setting in the patch and derives what the clock-time path needs
 * from it: curve coefficients, smoothing factors and the normalised base and range.
 * modifier_update and connectModifier run it over all the settings of one modifier, target first,
 * because the scaling of min and max depends on the target. controlEffect then smooths the source,
 * evaluates the curve and passes the result to setParamVal or setBypCtrl.
 */
#include "unitmodel2/Protocol2Modifiers.h"

#include "core/EngineConstants.h"
#include "core/ProfileManager.h"
#include "core/SettingsKeys.h"
#include "unitmodel2/Protocol2Controllers.h"
#include "unitmodel2/Protocol2Params.h"

#include <algorithm>
#include <cmath>

namespace PROTOCOL2
{
namespace
{
static constexpr int numCurvePoints = 70;
float modifierGraphData[numCurvePoints];
GRAPH ModifierGraph2 = {
    0, 0, 159, 150, modifierGraphData, 0.0f, 1.0f, numCurvePoints, 0, 1, 0, 1, 0, 0.0f, nullptr, 0
};

struct TargetScale
{
    int kind = 0;
    float min = 0.0f;
    float max = 1.0f;
    float step = 0.001f;
};

// Finds the range in which a modifier's min and max are expressed. Kind 0 means no target block, 1
// a target with no known taper, 2 linear and 3 logarithmic. Without a profile entry the range
// stays 0 to 1.
TargetScale targetScaleOf (const MODIFIER& m)
{
    TargetScale scale;
    if (m.block == nullptr)
        return scale;

    // Parameter 255 stands for the target's bypass, which has no profile entry to look up.
    if (m.parameter == 255)
        return { 1, 0.0f, 1.0f, 1.0f };

    scale.kind = 1;
    ParameterInfo info;
    auto* profile = ProfileManager::getInstance();
    if (profile != nullptr && profile->getParameterInfo (m.block->type, m.parameter, info))
    {
        scale.min = (float) info.realMinimum;
        scale.max = (float) info.realMaximum;
        // setParamFloat ignores actionSetValue when the step is not positive, so a missing
        // interval gets a small default.
        scale.step = info.interval > 0.0 ? (float) info.interval : 0.001f;
        if (info.paramType.contains ("LOG"))
            scale.kind = 3;
        else if (info.paramType.contains ("LIN"))
            scale.kind = 2;
    }
    return scale;
}

// Input and output run from -1 to 1. Two parabolas share the value at x = 0, so the halves join
// there without a jump.
float evaluateCurve (const MODIFIER& m, float x) noexcept
{
    const float* c = x < 0.0f ? m.curveLow : m.curveHigh;
    float y = c[0] + c[1] * x + c[2] * x * x;
    if (modifierScalingActive())
        y = y * m.scale + m.offset;
    return y;
}

// Source numbers are offset by 3 into the control values, so source 1 reads entry 4. A number
// outside the table reads as 0.
float sourceValue (int source) noexcept
{
    const int index = source + 3;
    return index >= 0 && index < numControlValues ? getControl()[index] : 0.0f;
}
} // namespace

const int engageSpeed[4] = { 0, 3000, 1000, 300 };

GRAPH* getModifierGraph() noexcept
{
    return &ModifierGraph2;
}

bool modifierScalingActive() noexcept
{
    // Major times 100 plus minor: 6.02 gives 602 and 6.10 gives 610.
    return gQOR_FX_FIRMWARE_VERSION_MAJOR * 100 + gQOR_FX_FIRMWARE_VERSION_MINOR >= 602;
}

void drawGraphData (MODIFIER* m, float* coeffs) noexcept
{
    // Maps the 0 to 1 settings to -1 to 1, where the curve is evaluated. A slope of 0.5 becomes 0
    // and adds no bend.
    const float s = 2 * m->start - 1, md = 2 * m->mid - 1, e = 2 * m->end - 1, sl = 2 * m->slope - 1;
    // Each half is fitted as a parabola through three points over the full -1 to 1. The slope
    // setting moves the outer point that lies in the other half, so it bends the curve without
    // shifting start, mid or end.
    const float lowEnd = 2 * (m->end + sl) - 1;
    const float highStart = 2 * (m->start - sl) - 1;

    const float low2 = (lowEnd - md) / 2 + (s - md) / 2;
    const float high2 = (e - md) / 2 + (highStart - md) / 2;
    // With start 0, mid 0.5, end 1 and slope 0.5 both halves become 0, 1, 0, a straight line. With
    // slope 0.75 they become 0, 1.5, 0.5 and 0, 1.5, -0.5, steeper in the middle but still ending
    // at -1 and 1.
    const float c[6] = { md, low2 - s + md, low2, md, high2 - highStart + md, high2 };
    std::copy (c, c + 6, coeffs);

    // The curve is evaluated on a copy because m keeps its old coefficients until the caller
    // stores the new ones. It must be a full copy: evaluateCurve also reads scale and offset.
    MODIFIER shape = *m;
    std::copy (c, c + 3, shape.curveLow);
    std::copy (c + 3, c + 6, shape.curveHigh);
    for (int i = 0; i < numCurvePoints; ++i)
    {
        // Point 0 is x = -1 and point 69 is x = 1. The points go to one shared array, so the graph
        // shows the modifier handled last.
        const float x = 2.0f * (float) i / (float) (numCurvePoints - 1) - 1.0f;
        modifierGraphData[i] = (evaluateCurve (shape, x) + 1.0f) / 2.0f;
    }
}

void modifier_set (int id, int setting, int action, float value)
{
    if (id > lastModifierId || setting < 0)
        return;

    // Ids below the first modifier work on a dummy record, and their values go to a local word
    // instead of the patch.
    const bool scratch = id < firstModifierId;
    MODIFIER& m = scratch ? *getDummyModifier() : getModifiers()[id - firstModifierId];

    int scratchWord = setting < 16 ? (int) initvals[setting] : 0;
    int* word = &scratchWord;
    if (! scratch && m.slot != nullptr && setting < modifierSlotWords)
        word = m.slot + setting;

    // On the dummy, source and min are forced back to their initial values whatever the caller
    // asked for.
    if (scratch && (setting == 0 || setting == 1))
        action = actionReset;
    if (action == actionReset)
    {
        value = setting < 16 ? initvals[setting] : 0.0f;
        action = actionSetValue;
    }

    // Read before the switch, so it reflects the effect and parameter set by earlier calls.
    // Settings 8 and 9 must therefore come before 1 and 2.
    const auto target = targetScaleOf (m);
    const auto setRange = [&] (float* member)
    {
        if (target.kind == 3 && target.min > 0.0f && target.max > 0.0f)
            setParamLog (word, member, action, value, target.min, target.max);
        else
            setParamFloat (word, member, action, value, target.min, target.max, target.step);
    };

    switch (setting)
    {
        case 0:
            setParamInt (word, &m.source, action, (int) value, 0, 25);
            break;
        case 1:
            setRange (&m.min);
            break;
        case 2:
            setRange (&m.max);
            break;
        case 3:
            setParamFloat (word, &m.start, action, value, 0, 1, 0.001f);
            break;
        case 4:
            setParamFloat (word, &m.mid, action, value, 0, 1, 0.001f);
            break;
        case 5:
            setParamFloat (word, &m.end, action, value, 0, 1, 0.001f);
            break;
        case 6:
            setParamFloat (word, &m.slope, action, value, 0, 1, 0.001f);
            break;
        case 7:
            setParamFloat (word, &m.damping, action, value, 0, 1, 0.001f);
            break;
        case 8:
            setParamInt (word, &m.effect, action, (int) value, 0, lastEffectId);
            // Changing the target returns without recomputing base and range; callers follow up
            // with settings 1 and 2.
            m.block = findEffect (m.effect);
            return;
        case 9:
            setParamInt (word, &m.parameter, action, (int) value, 0, 255);
            if (m.parameter == 255)
                m.info = &globalBypParamInfo;
            return;
        case 10:
            // Auto-engage and pcReset feed no derived value, so these cases skip the recalculation
            // below.
            setParamInt (word, &m.autoEngage, action, (int) value, 0, 3);
            return;
        case 11:
            setParamInt (word, &m.pcReset, action, (int) value, 0, 1);
            return;
        case 12:
            setParamFloat (word, &m.offValue, action, value, 0, 1, 0.001f);
            break;
        case 13:
            setParamLog (word, &m.scale, action, value, 0.1f, 10.0f);
            break;
        case 14:
            setParamFloat (word, &m.offset, action, value, -1, 1, 0.002f);
            break;
        default:
            break;
    }

    if (m.block != nullptr && m.parameter != 0)
        m.scaleKind = target.kind;

    float coeffs[6];
    drawGraphData (&m, coeffs);
    std::copy (coeffs, coeffs + 3, m.curveLow);
    std::copy (coeffs + 3, coeffs + 6, m.curveHigh);

    if (m.damping > 0.0f)
    {
        // Damping is a time constant in seconds, converted to blocks: if it equals 100 blocks,
        // decay is exp(-0.01), about 0.990. Attack is the remainder, so a steady source is reached
        // at full value.
        m.decay = std::exp (-1.0f / (m.damping * gFS / (float) gBLOCKSIZE));
        m.attack = 1.0f - m.decay;
    }
    else
    {
        m.decay = 0.0f;
        m.attack = 1.0f;
    }

    // Expresses min and max as positions within the target's own range. For a target of 0 to 10
    // with min 2 and max 7, base is 0.2 and range 0.5. A min above max gives a negative range,
    // which reverses the sweep.
    if (setting == 1 || setting == 2)
    {
        const float pmin = target.min, pmax = target.max;
        if (target.kind >= 3 && pmin > 0.0f && pmax > 0.0f && pmax != pmin && m.min > 0.0f && m.max > 0.0f)
        {
            // Here the positions are measured in decades: on a 20 to 2000 target, min 20 and max
            // 200 give base 0 and range 0.5.
            const float k = 1.0f / std::log10 (pmax / pmin);
            m.range = k * std::log10 (m.max / m.min);
            m.base = k * std::log10 (m.min / pmin);
        }
        else if (pmax != pmin)
        {
            m.range = (m.max - m.min) / (pmax - pmin);
            m.base = (m.min - pmin) / (pmax - pmin);
        }
    }
}

void modifier_update (int k, int action)
{
    const int id = firstModifierId + k;
    if (id > lastModifierId)
        return;

    // Set before the early returns, so that a modifier without a source gets its scale and offset
    // too.
    if (modifierScalingActive())
    {
        modifier_set (id, 13, action, initvals[13]);
        modifier_set (id, 14, action, initvals[14]);
    }

    MODIFIER* m = k >= 0 ? &getModifiers()[k] : nullptr;
    if (m != nullptr)
    {
        // Both must be zero to stop here: a patch word can already name a source that the record
        // has not taken over.
        const int storedSource = m->slot != nullptr ? m->slot[0] : 0;
        if (m->source == 0 && storedSource == 0)
            return;
    }

    modifier_set (id, 8, action, 0);
    modifier_set (id, 9, action, 0);

    // With no valid target the source is cleared in the record and in the patch, which makes the
    // modifier free again.
    if (m != nullptr && m->effect < firstEffectId)
    {
        m->source = 0;
        if (m->slot != nullptr)
            m->slot[0] = 0;
        return;
    }

    for (int setting : { 0, 1, 2, 3, 4, 5, 6, 13, 14, 7, 10, 12, 11 })
        modifier_set (id, setting, action, initvals[setting]);

    if (m != nullptr)
    {
        m->engageCount = 0;
        // Starting from the present source value keeps the first block from seeing a jump. With
        // pcReset on, changed stays 0 and the target keeps its value until the source moves by
        // more than 0.05.
        m->lastValue = sourceValue (m->source);
        m->changed = m->pcReset == 0 ? 1 : 0;
    }
}

void modifier_init()
{
    auto* modifiers = getModifiers();
    for (int k = 0; k < numModifiers; ++k)
    {
        // The slot must be set before modifier_update, which reads and writes the settings through
        // it.
        modifiers[k].slot = getPatch() + patchModifierWord + modifierSlotWords * k;
        modifiers[k].id = firstModifierId + k;
        modifier_update (k, actionSetValue);
    }
}

int getFreeModifier() noexcept
{
    for (int k = 0; k < numModifiers; ++k)
        if (getModifiers()[k].source == 0)
            return firstModifierId + k;
    // Ids start at firstModifierId, so 0 cannot be mistaken for one.
    return 0;
}

int connectModifier (int effect, int parameter)
{
    const int id = getFreeModifier();
    if (id == 0)
        return 0;

    modifier_set (id, 8, actionSetValue, (float) effect);
    modifier_set (id, 9, actionSetValue, (float) parameter);
    // The source comes from its initial value too; the modifier counts as taken once its source is
    // not 0.
    for (int setting : { 0, 1, 2, 3, 4, 5, 6, 13, 14, 7, 10, 12, 11 })
        modifier_set (id, setting, actionSetValue, initvals[setting]);
    return id;
}

void disconnectModifier (int id)
{
    // Clearing the source is enough to free the modifier; its target stays stored, which is why
    // findModifier also checks the source.
    if (id >= firstModifierId && id <= lastModifierId)
        modifier_set (id, 0, actionSetValue, 0);
}

int findModifier (int effect, int parameter) noexcept
{
    if (parameter == -1)
        return -1;
    for (int k = 0; k < numModifiers; ++k)
    {
        const auto& m = getModifiers()[k];
        if (m.effect == effect && m.parameter == parameter && m.source > 0)
            return m.id;
    }
    return -1;
}

void controlEffect (void* filter)
{
    bool anyWithSource = false;
    auto* modifiers = getModifiers();

    for (int k = 0; k < numModifiers; ++k)
    {
        MODIFIER& m = modifiers[k];
        if (m.source == 0)
            continue;
        anyWithSource = true;

        const float src = sourceValue (m.source);
        const float moved = std::abs (src - m.lastValue);
        if (moved > 0.05f)
            m.changed = 1;
        // Leaving before lastValue is updated lets slow movement add up: steps of 0.02 pass the
        // 0.05 threshold on the third. Once changed is 1, nothing in this loop clears it.
        if (m.changed == 0)
            continue;

        // A block counts as the target while its id still equals the stored effect and it is
        // neither the null block nor a shunt.
        BLOCK* target = m.block != nullptr && m.block->type > 1 && m.block->id == m.effect ? m.block : nullptr;

        const int hold = engageSpeed[std::clamp (m.autoEngage, 0, 3)];
        int count = m.engageCount;
        // Below 0.05 the count falls by one each block, movement at 0.15 or above refills it, and
        // in between it holds. The 3000 is cut to the mode's own length by the clamp.
        if (src < 0.05f)
            --count;
        if (src >= 0.15f && moved > 0.001f)
            count = 3000;
        count = std::clamp (count, 0, hold);
        if (m.autoEngage == 0)
            count = 0;

        // Auto-engage off must leave the target's bypass alone.
        if (m.autoEngage != 0 && target != nullptr)
        {
            // A full count switches a bypassed block on. Stepping off the full value keeps the
            // next block from switching it again while the source rests.
            if (count == hold && target->bypassed != 0)
            {
                setParamVal (target->id, 1001, 0.0f);
                --count;
            }
            else if (count == 1 && target->bypassed == 0)
            {
                setParamVal (target->id, 1001, 1.0f);
            }
        }
        m.engageCount = count;
        m.lastValue = src;

        m.value = m.value * m.decay + src * m.attack;
        // The curve can leave its range through slope, scale or offset, so the result is clamped
        // before it reaches the target.
        m.output = std::clamp ((evaluateCurve (m, 2.0f * m.value - 1.0f) + 1.0f) / 2.0f, 0.0f, 1.0f);

        if (target != nullptr)
        {
            // A bypass target is switched through its live flag and the patch word stays as it
            // was. Other targets get a raw word, such as 0.2 + 1 x 0.5 = 0.7 of rawWordMax.
            if (m.parameter == 255)
                setBypCtrl (target, m.output);
            else
                setParamVal (target->id, m.parameter, (m.base + m.output * m.range) * (float) rawWordMax);
        }
    }

    if (anyWithSource && getHostHooks().sendModifierMessage != nullptr)
        getHostHooks().sendModifierMessage (filter, modifiers);
}
} // namespace PROTOCOL2
