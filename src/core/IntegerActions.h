#pragma once

// The integer rule of both unit models' setters: the step actions move the value by a step, the set actions take
// the given value, and a wrapping parameter jumps to the other end when it leaves its range. Any thread.

#include <cstdint>

namespace IntegerActions
{
/** The action codes the rule knows; the unit models' own action lists use the same numbers. */
static constexpr int stepUp = 7;
static constexpr int stepDown = 8;
static constexpr int setInteger = 21; // taken only where the setter accepts a set integer
static constexpr int setValue = 23;
static constexpr int setRaw = 28;

/** current moved by step for the step actions, value for the set actions, else current unchanged. */
constexpr int32_t applyIntAction (int32_t current, int action, int32_t value, int32_t step,
                                  bool acceptsSetInteger) noexcept
{
    switch (action)
    {
        case stepUp:
            return current + step;
        case stepDown:
            return current - step;
        case setInteger:
            return acceptsSetInteger ? value : current;
        case setValue:
        case setRaw:
            return value;
        default:
            return current;
    }
}

/** v, or min once it passed max, or max once it fell below min. */
constexpr int32_t wrapInt (int32_t v, int32_t min, int32_t max) noexcept
{
    if (v > max)
        return min;
    if (v < min)
        return max;
    return v;
}
} // namespace IntegerActions
