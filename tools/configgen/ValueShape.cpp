/*
 * Converts a parameter between raw values, shown numbers and display text. The list helpers settle
 * the raw range, and shownValue divides by its top to get a position from 0 to 1, which it puts on
 * a linear, geometric or cubic curve. rawForShownValue undoes the same curve, so the two must
 * change together. shownText adds rounding and the unit, while roleOf stands apart and uses no raw
 * value.
 */
#include "ValueShape.h"

#include <cmath>

namespace configgen
{
namespace
{
constexpr int firstGenerationTop = 254;
constexpr int secondGenerationTop = 65534;

bool isList (const ParamDescription& p) noexcept
{
    return p.kind == ParamKind::intList;
}

// The curve divides by the minimum, so that must be above zero, and its inverse divides by the
// logarithm of maximum / minimum, which would be 0 for equal ends.
bool isGeometric (const ParamDescription& p) noexcept
{
    return p.kind == ParamKind::log && p.minimum > 0.0 && p.maximum > p.minimum;
}
} // namespace

int numListValues (const ParamDescription& p) noexcept
{
    if (! isList (p))
        return 0;
    if (! p.valueNames.empty())
        return (int) p.valueNames.size();
    // Both ends count: -2 to 2 gives 2 + 2 + 1 = 5 values. A reversed range gives 0.
    return juce::jmax (0, (int) std::lround (p.maximum) - (int) std::lround (p.minimum) + 1);
}

int bottomRaw (const ParamDescription& p) noexcept
{
    return isList (p) && p.valueNames.empty() ? (int) std::lround (p.minimum) : 0;
}

int topRaw (const ParamDescription& p, Generation generation) noexcept
{
    if (isList (p))
        return bottomRaw (p) + juce::jmax (0, numListValues (p) - 1);
    return generation == Generation::first ? firstGenerationTop : secondGenerationTop;
}

double shownValue (const ParamDescription& p, int raw, Generation generation) noexcept
{
    const double t = juce::jlimit (0.0, 1.0, (double) raw / topRaw (p, generation));
    // Raw 127 of 254 is t = 0.5: a log range of 20 to 20000 gives 20 * 1000^0.5, about 632, and
    // one of 0 to 10 gives 10 * 0.125 = 1.25.
    if (isGeometric (p))
        return p.minimum * std::pow (p.maximum / p.minimum, t);
    if (p.kind == ParamKind::log)
        return p.minimum + (p.maximum - p.minimum) * t * t * t;
    return p.minimum + (p.maximum - p.minimum) * t;
}

int rawForShownValue (const ParamDescription& p, double value, Generation generation) noexcept
{
    const int top = topRaw (p, generation);
    if (isList (p))
        return juce::jlimit (bottomRaw (p), top, (int) std::lround (value));

    double t = 0.0;
    if (isGeometric (p))
        t = value > 0.0 ? std::log (value / p.minimum) / std::log (p.maximum / p.minimum) : 0.0;
    else if (p.maximum != p.minimum)
        t = (value - p.minimum) / (p.maximum - p.minimum);
    // Undoes the cube: 1.25 in 0 to 10 is 0.125, whose cube root 0.5 leads back to raw 127 of 254.
    if (p.kind == ParamKind::log && ! isGeometric (p))
        t = std::cbrt (juce::jmax (0.0, t));
    return juce::jlimit (0, top, (int) std::lround (t * top));
}

ParamRole roleOf (const ParamDescription& p)
{
    if (p.role != ParamRole::normal)
        return p.role;
    const juce::String name (p.name);
    const auto ending = name.fromLastOccurrenceOf ("_", false, false);
    // Without an underscore, fromLastOccurrenceOf returns the whole text, so a parameter named
    // just "LEVEL" would otherwise get a role.
    if (! name.containsChar ('_'))
        return ParamRole::normal;
    if (ending == "LEVEL")
        return ParamRole::level;
    if (ending == "PAN" || ending == "BAL")
        return ParamRole::balance;
    if (ending == "MIX")
        return ParamRole::mix;
    if (ending == "BYPASSMODE")
        return ParamRole::bypassMode;
    if (ending == "GLOBALMIX")
        return ParamRole::globalMix;
    if (ending == "BYPASS")
        return ParamRole::bypass;
    return ParamRole::normal;
}

juce::String shownText (const ParamDescription& p, int raw, Generation generation)
{
    if (isList (p))
    {
        if (p.valueNames.empty())
            return juce::String (raw);
        const auto index = (size_t) juce::jlimit (0, (int) p.valueNames.size() - 1, raw);
        return p.valueNames[index];
    }

    const auto value = shownValue (p, raw, generation);
    // A value that rounds to zero shows without a sign, as the unit's display does.
    const auto scale = std::pow (10.0, p.precision);
    const auto rounded = std::round (value * scale) / scale;
    auto text = p.precision > 0 ? juce::String (rounded == 0.0 ? 0.0 : rounded, p.precision)
                                : juce::String ((int) std::lround (rounded));
    if (*p.unit != 0)
        text << " " << p.unit;
    return text;
}
} // namespace configgen
