/*
 * Converts between a control's position, its shown value, its real value and the number the unit
 * takes, holding no state between calls. Conversions typically pass through a fraction from 0 to
 * 1: one range reduces the input to it, and another range or a full scale expands it again. The
 * small clamping and fraction helpers absorb not-a-number, overflow and zero spans, and the knob
 * and slider functions rely on them for that.
 */
#include "WidgetValueMappings.h"

#include <cmath>
#include <limits>

namespace WidgetValueMappings
{
namespace
{
constexpr double inverseKnobFullScale = 0.000015259254737998596; // 1 / 65534

double finiteOrZero (double x) noexcept
{
    return std::isfinite (x) ? x : 0.0;
}

bool canUseLogarithm (double low, double high) noexcept
{
    // Equal ends are refused too: their ratio has the logarithm 0, and callers divide by it or by
    // the span.
    return low > 0.0 && high > 0.0 && low != high && std::isfinite (low) && std::isfinite (high);
}

float clampAngle (float angle) noexcept
{
    if (! std::isfinite (angle))
        return minimumAngle;
    return juce::jlimit (minimumAngle, maximumAngle, angle);
}

float angleForFraction (double fraction) noexcept
{
    return clampAngle (minimumAngle + static_cast<float> (fraction) * (maximumAngle - minimumAngle));
}

/** The dial's angle as a fraction of its sweep, computed in degrees in single precision. */
float angleFraction (float angle) noexcept
{
    const float degrees = angle * degreesPerRadian;
    const float lowest = minimumAngle * degreesPerRadian;
    const float highest = maximumAngle * degreesPerRadian;
    return (degrees - lowest) / (highest - lowest);
}

int clampUnit (double n, int fullScale) noexcept
{
    return truncToInt (clampTo (n, 0.0, fullScale));
}

double shownFromFraction (const Range& range, double fraction) noexcept
{
    return clampTo (range.shownMinimum + fraction * range.shownSpan(), range.shownMinimum, range.shownMaximum);
}

double textAsShownValue (const Range& range, const juce::String& text)
{
    // The text is read in single precision, so the bounds are narrowed to match; otherwise a typed
    // 0.1 could exceed a maximum of 0.1. Text without a number reads as 0 before clamping.
    const auto low = static_cast<double> (static_cast<float> (range.shownMinimum));
    const auto high = static_cast<double> (static_cast<float> (range.shownMaximum));
    return clampTo (text.getFloatValue(), low, high);
}
} // namespace

Range Range::sanitised() const noexcept
{
    return { finiteOrZero (shownMinimum), finiteOrZero (shownMaximum), finiteOrZero (interval),
             finiteOrZero (realMinimum),  finiteOrZero (realMaximum),  finiteOrZero (factor) };
}

double roundHalfEven (double x) noexcept
{
    return std::nearbyint (x); // the default rounding mode rounds halves to even
}

double round3 (double x) noexcept
{
    return static_cast<float> (std::floor (x / 0.001 + 0.5) * 0.001);
}

int truncToInt (double x) noexcept
{
    // The checks come before the cast because converting not-a-number or a value outside int is
    // undefined in C++.
    if (std::isnan (x))
        return 0;
    if (x >= static_cast<double> (std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (x <= static_cast<double> (std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int> (x);
}

double clampTo (double x, double a, double b) noexcept
{
    const auto low = std::min (a, b);
    const auto high = std::max (a, b);
    if (std::isnan (x))
        return low;
    return std::min (high, std::max (low, x));
}

int decimalsForInterval (double interval) noexcept
{
    int decimals = 7;
    if (interval != 0.0 && std::isfinite (interval))
    {
        // The limit of 1e17 makes the product fit a long long. Interval 0.25 gives 2500000, five
        // trailing zeros and so 2 decimals; interval 10 gives eight zeros and -1.
        auto k = static_cast<long long> (std::abs (std::trunc (clampTo (interval * 10000000.0, -1.0e17, 1.0e17))));
        while (k != 0 && k % 10 == 0)
        {
            --decimals;
            k /= 10;
        }
    }
    return decimals;
}

juce::String formatValue (double shown, int decimals)
{
    if (decimals < 1)
        return juce::String (truncToInt (roundHalfEven (shown)));
    return juce::String (shown, decimals);
}

double shownFraction (const Range& range, double shown) noexcept
{
    const auto span = range.shownSpan();
    return span == 0.0 ? 0.0 : clampTo ((shown - range.shownMinimum) / span, 0.0, 1.0);
}

double realFraction (const Range& range, double real) noexcept
{
    const auto span = range.realSpan();
    return span == 0.0 ? 0.0 : clampTo ((real - range.realMinimum) / span, 0.0, 1.0);
}

double logarithmicFraction (const Range& range, double fraction) noexcept
{
    if (! canUseLogarithm (range.realMinimum, range.realMaximum))
        return fraction;
    const auto rmin = range.realMinimum;
    // For 20 to 20000 and a fraction of 0.5 the curve reaches 632.5, which is 612.5 / 19980 =
    // 0.031 of the span. canUseLogarithm has already ruled out a zero span.
    return clampTo ((rmin * std::pow (range.realMaximum / rmin, fraction) - rmin) / range.realSpan(), 0.0, 1.0);
}

//==============================================================================
KnobPosition knobFromUnitValue (const KnobSetup& setup, double value) noexcept
{
    const auto& range = setup.range;
    const auto span = range.shownSpan();
    // n is the fraction along the range: INT measures the value against the real range, NONE
    // already delivers a fraction, and the rest divide by 254, so 127 gives 0.5.
    double n = 0.0;
    if (setup.type == "INT")
        n = range.realSpan() == 0.0 ? 0.0 : (value - range.realMinimum) / range.realSpan();
    else if (setup.type == "NONE")
        n = value;
    else
        n = value / firstGenerationFullScale;
    n = clampTo (n, 0.0, 1.0);

    KnobPosition position;
    if (setup.type == "INT" && ! setup.hasZeroValue)
    {
        // The values -1 and 0 are left out, so the travel is two shorter than the span and results
        // above -2 move up by 2. Shown -10 to 10 with n = 0.5 gives -1, which becomes 1.
        auto shown = range.shownMinimum + (span - 2.0) * n;
        if (shown > -2.0)
            shown += 2.0;
        position.shown = clampTo (shown, range.shownMinimum, range.shownMaximum);
        // Taken from the shifted value, not from n, so that the dial matches the readout: 1 in -10
        // to 10 is 0.55 of the sweep.
        position.angle = angleForFraction (shownFraction (range, position.shown));
    }
    else
    {
        position.shown = shownFromFraction (range, n);
        position.angle = angleForFraction (n);
    }

    // Only the readout follows the curve; the angle set above stays linear in the unit value.
    if (setup.type == "LOG")
        position.shown = shownFromFraction (range, logarithmicFraction (range, n));
    return position;
}

double knobRealFromBytes (const KnobSetup& setup, int highByte, int lowByte) noexcept
{
    const auto& range = setup.range;
    const auto w = (highByte & 255) * 256 + (lowByte & 255);
    double x = 0.0;
    if (setup.secondGeneration && setup.type == "LOG")
    {
        // The curve is shaped by the real range but stretched over the shown range, so this branch
        // returns a value on the shown scale.
        const auto low = static_cast<float> (range.shownMinimum);
        const auto span = static_cast<float> (range.shownMaximum) - low;
        x = low + span * logarithmicFraction (range, w / static_cast<double> (knobFullScale));
    }
    else
    {
        x = range.realMinimum + range.realSpan() * w * inverseKnobFullScale;
    }
    return round3 (x);
}

KnobPosition knobFromRealValue (const KnobSetup& setup, double real) noexcept
{
    const auto& range = setup.range;
    KnobPosition position;
    position.shown = shownFromFraction (range, realFraction (range, real));
    if (setup.secondGeneration && setup.type == "LOG" && canUseLogarithm (range.shownMinimum, range.shownMaximum))
    {
        // The angle is the shown value's logarithmic position: 200 in 20 to 20000 is log (10) /
        // log (1000) = 1/3 of the sweep, or -0.8 radians.
        const auto low = static_cast<float> (range.shownMinimum);
        const auto ratio = std::log10 (static_cast<float> (position.shown) / low)
                           / std::log10 (static_cast<float> (range.shownMaximum) / low);
        position.angle = clampAngle (minimumAngle + ratio * (maximumAngle - minimumAngle));
    }
    else
    {
        position.angle = angleForFraction (shownFraction (range, position.shown));
    }
    return position;
}

double knobRealValue (const KnobSetup& setup, double shown) noexcept
{
    const auto& range = setup.range;
    const auto t = shownFraction (range, shown);
    double real = 0.0;
    if (setup.type == "LOGLOG" && canUseLogarithm (range.realMinimum, range.realMaximum))
        real = range.realMinimum * std::pow (range.realMaximum / range.realMinimum, t);
    else
        real = range.realMinimum + range.realSpan() * t;
    if (setup.type == "INT" && setup.decimals == 0)
        real = roundHalfEven (real);
    return real;
}

UnitValue knobUnitValue (const KnobSetup& setup, double shown, float angle) noexcept
{
    const auto& range = setup.range;
    // t is the position in the shown range, g the dial's position, q the real value's position and
    // qSingle the same in single precision. The branches below mix them, so shown and angle must
    // be passed as a matching pair.
    const auto t = shownFraction (range, shown);
    const auto g = static_cast<double> (angleFraction (angle));
    const auto real = knobRealValue (setup, shown);
    const auto q = realFraction (range, real);
    const auto qSingle = realFraction (range, static_cast<float> (real));
    const bool isInt = setup.type == "INT";
    const bool isLog = setup.type.equalsIgnoreCase ("LOG");

    int integer = 0;
    if (isInt)
    {
        auto u = static_cast<double> (truncToInt (range.realMinimum + range.realSpan() * t));
        if (! setup.hasZeroValue && t < 0.5)
            u += 1.0;
        integer = truncToInt (clampTo (u, range.realMinimum, range.realMaximum));
    }

    int high = 0, eightBit = 0;
    // The first generation's 8-bit value and the second generation's LOG follow the dial angle;
    // the others follow the real value. Half way, q * 65534 + 0.5 truncates to 32767, whose high
    // byte is 127.
    if (setup.sixteenBit)
        high = clampUnit (std::trunc (q * knobFullScale + 0.5), knobFullScale) / 256;
    else if (! setup.secondGeneration)
        eightBit = clampUnit (roundHalfEven (g * firstGenerationFullScale), firstGenerationFullScale);
    else if (isLog)
        high = clampUnit (roundHalfEven (g * knobFullScale), knobFullScale) / 256;
    else
        high = clampUnit (std::trunc (q * knobFullScale + 0.5), knobFullScale) / 256;

    UnitValue result;
    if (setup.secondGeneration && isInt)
        result.second = -1;
    else if (setup.secondGeneration && isLog)
        result.second = clampUnit (roundHalfEven (g * knobFullScale), knobFullScale) % 256;
    else
        result.second =
            clampUnit (std::trunc (static_cast<float> (qSingle * knobFullScale) + 0.5), knobFullScale) % 256;

    if (setup.secondGeneration)
    {
        const auto whole = isInt ? integer : high;
        // The second generation packs both bytes into one number, 127 * 256 + 255 = 32767 half
        // way; the first generation leaves the low byte in second alone.
        result.normal = result.second >= 0 ? whole * 256 + result.second : whole;
    }
    else
    {
        result.normal = isInt ? integer : (setup.sixteenBit ? high : eightBit);
    }
    return result;
}

double knobShownFromAngle (const KnobSetup& setup, float angle) noexcept
{
    const auto& range = setup.range;
    auto degrees = angle * degreesPerRadian;
    auto lowest = minimumAngle * degreesPerRadian;
    auto highest = maximumAngle * degreesPerRadian;
    if (! setup.sixteenBit && ! setup.secondGeneration)
    {
        // An 8-bit knob moves its value in 255 steps while the dial follows the mouse.
        const auto steps = static_cast<float> (firstGenerationFullScale) / (highest - lowest);
        // Angle and ends are counted in whole steps, so the ends become -127 and 127. An angle of
        // 0.01 radians is 0.53 steps, rounds to 1 and gives phi = 128 / 254 = 0.504.
        degrees = static_cast<float> (roundHalfEven (degrees * steps));
        lowest = static_cast<float> (roundHalfEven (lowest * steps));
        highest = static_cast<float> (roundHalfEven (highest * steps));
    }
    const auto phi = static_cast<double> ((degrees - lowest) / (highest - lowest));

    double shown = 0.0;
    // LOG is not snapped to the grid. Otherwise 0 to 10 in steps of 0.5 at phi = 0.52 gives round
    // (10.4) = 10 steps, so 5. A zero interval must not be divided by.
    if (setup.type == "LOG")
        shown = range.shownMinimum + range.shownSpan() * logarithmicFraction (range, phi);
    else if (range.interval != 0.0)
        shown = range.shownMinimum + range.interval * roundHalfEven (range.shownSpan() / range.interval * phi);
    else
        shown = range.shownMinimum + range.shownSpan() * phi;

    // Leaves out -1 and 0 on an integer grid: in -10 to 10, 0 becomes -2 and 1 stays. The final
    // clamp catches values pushed below the minimum.
    if (setup.type == "INT" && ! setup.hasZeroValue && shown <= 0.0)
        shown -= 2.0;
    return clampTo (shown, range.shownMinimum, range.shownMaximum);
}

double knobUnitValueFromEntry (const KnobSetup& setup, const juce::String& text, const juce::StringArray& valueTexts)
{
    const auto& range = setup.range;
    const auto f = textAsShownValue (range, text);
    const auto i = text.getIntValue();
    const double scale = setup.secondGeneration ? knobFullScale : firstGenerationFullScale;

    if (setup.type == "LOG")
    {
        // Inverts the logarithmic scale over the shown range: 200 in 20 to 20000 is 1/3, so 84.67
        // on the 254 scale. The result is not rounded here.
        if (canUseLogarithm (range.shownMinimum, range.shownMaximum))
            return clampTo (std::log10 (f / range.shownMinimum) / std::log10 (range.shownMaximum / range.shownMinimum),
                            0.0, 1.0)
                   * scale;
        return shownFraction (range, f) * scale;
    }
    if (setup.type == "INT")
    {
        if (valueTexts.isEmpty())
        {
            // Undoes the shift of knobFromUnitValue: with shown -10 to 10 and a real minimum of 0,
            // a typed 5 gives 15 - 2 = 13, and -5 gives 5.
            auto v = range.realMinimum + (f - range.shownMinimum);
            if (! setup.secondGeneration && ! setup.hasZeroValue && i > -2)
                v -= 2.0;
            return v;
        }
        // The position in the list counts from the real minimum: with a minimum of 1, the third
        // text gives 3.
        return valueTexts.indexOf (juce::String (i)) + range.realMinimum;
    }
    return shownFraction (range, f) * scale;
}

double knobRealFromEntry (const KnobSetup& setup, const juce::String& text)
{
    const auto& range = setup.range;
    return range.realMinimum + shownFraction (range, textAsShownValue (range, text)) * range.realSpan();
}

//==============================================================================
SliderPosition sliderFromUnitValue (const SliderSetup& setup, double value) noexcept
{
    const auto& range = setup.range;
    double n = value;
    if (setup.type == "LIN" || setup.type == "REAL" || setup.type == "LOG")
        n = clampTo (value / firstGenerationFullScale, 0.0, 1.0);

    SliderPosition position;
    position.shown = shownFromFraction (range, std::isfinite (n) ? n : 0.0);
    // Inverted because fraction 0 is the maximum: shown 75 of 0 to 100 puts the thumb at 0.25.
    position.fraction = static_cast<float> (1.0 - shownFraction (range, position.shown));
    return position;
}

double sliderRealFromBytes (const SliderSetup& setup, int highByte, int lowByte) noexcept
{
    // Borrows the knob's conversion; the knob fields left at their defaults are not read by
    // knobRealFromBytes.
    KnobSetup knob;
    knob.range = setup.range;
    knob.type = setup.type;
    knob.secondGeneration = setup.secondGeneration;
    return knobRealFromBytes (knob, highByte, lowByte);
}

SliderPosition sliderFromRealValue (const SliderSetup& setup, double real) noexcept
{
    const auto& range = setup.range;
    SliderPosition position;
    position.shown = shownFromFraction (range, realFraction (range, real));
    position.fraction = static_cast<float> (1.0 - shownFraction (range, position.shown));
    return position;
}

double sliderRealValue (const SliderSetup& setup, double shown) noexcept
{
    return setup.range.realMinimum + setup.range.realSpan() * shownFraction (setup.range, shown);
}

UnitValue sliderUnitValue (const SliderSetup& setup, double shown) noexcept
{
    const auto& range = setup.range;
    UnitValue result;
    if (! setup.secondGeneration)
    {
        result.normal = clampUnit (roundHalfEven (shownFraction (range, shown) * firstGenerationFullScale),
                                   firstGenerationFullScale);
        return result;
    }
    const auto real = sliderRealValue (setup, shown);
    const auto n = clampUnit (std::trunc (realFraction (range, real) * sliderFullScale + 0.5), sliderFullScale);
    const auto qSingle = realFraction (range, static_cast<float> (real));
    result.second =
        clampUnit (std::trunc (static_cast<float> (qSingle * sliderFullScale) + 0.5), sliderFullScale) % 256;
    // Joins the high byte of n to the low byte. Half way, 65535 * 0.5 + 0.5 = 32768, which is high
    // byte 128 and low byte 0.
    result.normal = (n / 256) * 256 + result.second;
    return result;
}

double sliderShownFromFraction (const Range& range, float fraction) noexcept
{
    // Flipped because the thumb counts from the maximum: fraction 0.25 over 0 to 100 in steps of 1
    // gives 75.
    const auto upper = 1.0 - clampTo (fraction, 0.0, 1.0);
    if (range.interval == 0.0)
        return shownFromFraction (range, upper);
    return clampTo (range.shownMinimum + range.interval * roundHalfEven (range.shownSpan() / range.interval * upper),
                    range.shownMinimum, range.shownMaximum);
}

double sliderUnitValueFromEntry (const SliderSetup& setup, const juce::String& text)
{
    const double scale = setup.secondGeneration ? knobFullScale : firstGenerationFullScale;
    return shownFraction (setup.range, textAsShownValue (setup.range, text)) * scale;
}
} // namespace WidgetValueMappings
