/*
 * Checks the arithmetic that links a unit value, the number shown and the dial angle or thumb
 * fraction, with no widget involved. The two builders make a setup from a type, a generation and a
 * range; setKnob and setSlider apply a unit value to it, and knobUnitValue or sliderUnitValue
 * leads back from the shown number. Separate tests cover drags, typed entries and number
 * formatting. The last test runs bad ranges and values through the same functions and checks only
 * that the results stay finite and within bounds.
 */
#include "widgets/WidgetValueMappings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

using namespace WidgetValueMappings;

namespace
{
// The range lists shown minimum, shown maximum, interval, real minimum and real maximum before its
// last number. The decimals come from the interval, so the default 0.01 gives two.
KnobSetup knob (const char* type, bool second, Range range = { 0.0, 10.0, 0.01, 0.0, 10.0, 1.0 })
{
    KnobSetup setup;
    setup.range = range;
    setup.type = type;
    setup.secondGeneration = second;
    setup.decimals = decimalsForInterval (range.interval);
    return setup;
}

// The coarser default interval of 0.5 gives one decimal and makes snapping to the grid easy to
// see.
SliderSetup slider (const char* type, bool second, Range range = { 0.0, 10.0, 0.5, 0.0, 10.0, 1.0 })
{
    SliderSetup setup;
    setup.range = range;
    setup.type = type;
    setup.secondGeneration = second;
    setup.decimals = decimalsForInterval (range.interval);
    return setup;
}

/** The knob as its setValue leaves it: the second generation's split types run through the high and low bytes. */
KnobPosition setKnob (const KnobSetup& setup, double value)
{
    // INT knobs carry the number itself and not a position on the 16-bit scale, so they skip the
    // byte split.
    if (setup.secondGeneration && setup.type != "INT")
    {
        // For 32767 the high byte is 127 and the low byte 255; for 65534 they are 255 and 254.
        const auto high = truncToInt (value / 256.0);
        knobFromUnitValue (setup, value / 256.0);
        return knobFromRealValue (setup, knobRealFromBytes (setup, high, truncToInt (value) % 256));
    }
    return knobFromUnitValue (setup, value);
}

SliderPosition setSlider (const SliderSetup& setup, double value)
{
    // Unlike setKnob, this splits every second-generation type, INT included.
    if (setup.secondGeneration)
        return sliderFromRealValue (setup,
                                    sliderRealFromBytes (setup, truncToInt (value / 256.0), truncToInt (value) % 256));
    return sliderFromUnitValue (setup, value);
}
} // namespace

TEST (WidgetValueMappings, DecimalsFollowTheIntervalsTrailingZeros)
{
    // An interval of 10 gives -1, and both 0 and 0.00000001 stop at the limit of 7. The sign does
    // not matter: -0.25 needs two decimals.
    const std::pair<double, int> cases[] = { { 0.01, 2 }, { 0.5, 1 },        { 1.0, 0 },   { 10.0, -1 },
                                             { 0.0, 7 },  { 0.00000001, 7 }, { -0.25, 2 }, { 0.001, 3 } };
    for (const auto& [interval, decimals] : cases)
        EXPECT_EQ (decimalsForInterval (interval), decimals) << interval;
}

TEST (WidgetValueMappings, ReadoutNumbersRoundHalvesToEven)
{
    EXPECT_EQ (formatValue (3.5, 2), "3.50");
    // 3.5 and 2.5 lie halfway and go to the even neighbours 4 and 2; rounding halves up would turn
    // 2.5 into 3.
    EXPECT_EQ (formatValue (3.5, 0), "4");
    EXPECT_EQ (formatValue (2.5, 0), "2");
    // A count of -1, as an interval of 10 produces, still prints units and does not round to tens.
    EXPECT_EQ (formatValue (-2.5, -1), "-2");
}

TEST (WidgetValueMappings, KnobUnitValuesOfBothGenerations)
{
    // One round trip: set is applied as a unit value, shown is the number expected on the readout,
    // and normal is what goes back to the unit.
    struct Case
    {
        const char* name;
        KnobSetup setup;
        double set;
        double shown;
        int normal;
        // The low byte for second-generation LIN, as in 32767 = 127 * 256 + 255, and -1 for
        // second-generation INT. -2 marks the first-generation rows, where it is not compared.
        int second;
    };
    const Range integers { 0.0, 10.0, 1.0, 0.0, 10.0, 1.0 };
    const Case cases[] = {
        { "first LIN middle", knob ("LIN", false), 127.0, 5.0, 127, -2 },
        { "first LIN beyond the top", knob ("LIN", false), 300.0, 10.0, 254, -2 },
        { "first LIN below the bottom", knob ("LIN", false), -40.0, 0.0, 0, -2 },
        { "second LIN top", knob ("LIN", true), 65534.0, 10.0, 65534, 254 },
        { "second LIN bottom", knob ("LIN", true), 0.0, 0.0, 0, 0 },
        { "second LIN middle", knob ("LIN", true), 32767.0, 5.0, 32767, 255 },
        { "second INT", knob ("INT", true, integers), 5.0, 5.0, 5, -1 },
        { "first INT", knob ("INT", false, integers), 7.0, 7.0, 7, -2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto position = setKnob (c.setup, c.set);
        EXPECT_NEAR (position.shown, c.shown, 1.0e-3);
        // Computed from the position and not from c.set, so out-of-range input comes back clamped:
        // 300 shows 10 and returns 254.
        const auto unit = knobUnitValue (c.setup, position.shown, position.angle);
        EXPECT_EQ (unit.normal, c.normal);
        if (c.second != -2)
        {
            EXPECT_EQ (unit.second, c.second);
        }
    }
}

TEST (WidgetValueMappings, LogarithmicKnobShowsExponentialValues)
{
    const Range frequencies { 20.0, 20000.0, 1.0, 20.0, 20000.0, 1.0 };
    const auto first = knob ("LOG", false, frequencies);
    const auto middle = knobFromUnitValue (first, 127.0);
    // Half the travel on a logarithmic scale is the geometric mean, 20 * sqrt(1000) or about
    // 632.5, where a linear scale would show 10010. The tolerance of 0.5 allows for rounding to
    // the interval of 1.
    EXPECT_NEAR (middle.shown, 20.0 * std::sqrt (1000.0), 0.5);
    // Angle 0 is the middle of the dial's travel, so minimumAngle lies below it.
    EXPECT_NEAR (middle.angle, 0.0f, 1.0e-5f);
    EXPECT_EQ (knobUnitValue (first, middle.shown, middle.angle).normal, 127);

    const auto second = knob ("LOG", true, frequencies);
    const auto top = setKnob (second, 65534.0);
    EXPECT_NEAR (top.shown, 20000.0, 0.5);
    EXPECT_EQ (knobUnitValue (second, top.shown, top.angle).normal, 65534);
}

TEST (WidgetValueMappings, IntegerKnobWithoutZeroSkipsTheValuesAroundZero)
{
    auto setup = knob ("INT", false, { -10.0, 10.0, 1.0, -10.0, 10.0, 1.0 });
    setup.hasZeroValue = false;
    EXPECT_DOUBLE_EQ (knobFromUnitValue (setup, -10.0).shown, -10.0);
    EXPECT_DOUBLE_EQ (knobFromUnitValue (setup, 10.0).shown, 10.0);
    // 0 is not available in this setup, so the middle shows 1, while both ends keep their values.
    const auto middle = knobFromUnitValue (setup, 0.0);
    EXPECT_DOUBLE_EQ (middle.shown, 1.0);
    EXPECT_DOUBLE_EQ (knobShownFromAngle (setup, minimumAngle), -10.0);
}

TEST (WidgetValueMappings, FirstGenerationDragPassesAtMost255UnitValues)
{
    const auto setup = knob ("LIN", false);
    std::set<int> seen;
    // 4801 angles, 0.001 apart, start at minimumAngle. Each is computed from the integer i, so
    // rounding errors do not add up along the sweep.
    for (int i = 0; i <= 4800; ++i)
    {
        const auto angle = minimumAngle + i * 0.001f;
        const auto shown = knobShownFromAngle (setup, angle);
        // The angle is worked out again from the shown number, as the dial sits after snapping,
        // and not taken from the raw drag.
        const auto unit = knobUnitValue (setup, shown, knobFromRealValue (setup, knobRealValue (setup, shown)).angle);
        EXPECT_GE (unit.normal, 0);
        EXPECT_LE (unit.normal, 254);
        seen.insert (unit.normal);
    }
    // The interval of 0.01 allows 1001 shown numbers, but they must fall on the 255 unit values 0
    // to 254, with both ends reached.
    EXPECT_LE (seen.size(), 255u);
    EXPECT_EQ (*seen.begin(), 0);
    EXPECT_EQ (*seen.rbegin(), 254);
}

TEST (WidgetValueMappings, KnobDragSnapsToTheIntervalGrid)
{
    const auto setup = knob ("LIN", true, { 0.0, 10.0, 0.5, 0.0, 10.0, 1.0 });
    for (float angle = minimumAngle; angle <= maximumAngle; angle += 0.01f)
    {
        const auto shown = knobShownFromAngle (setup, angle);
        // std::remainder gives the signed distance to the nearest multiple of 0.5, so a number
        // just below a grid point passes like one just above it; fmod would return nearly 0.5
        // there.
        EXPECT_NEAR (std::remainder (shown, 0.5), 0.0, 1.0e-9) << angle;
    }
}

TEST (WidgetValueMappings, TypedEntriesAreClampedAndMapped)
{
    const auto linear = knob ("LIN", false);
    // 12.5 is cut to the shown maximum of 10, which is 254 on the first-generation scale.
    EXPECT_DOUBLE_EQ (knobUnitValueFromEntry (linear, "12.5", {}), 254.0);
    EXPECT_DOUBLE_EQ (knobUnitValueFromEntry (knob ("LIN", true), "-3", {}), 0.0);

    const auto integers = knob ("INT", false, { 1.0, 3.0, 1.0, 4.0, 6.0, 1.0 });
    const juce::StringArray texts { "1", "2", "3" };
    // The shown numbers 1 to 3 stand for the real values 4 to 6: "3" is at index 2, and 4 + 2 is
    // 6. "9" is not in the list.
    EXPECT_DOUBLE_EQ (knobUnitValueFromEntry (integers, "3", texts), 6.0);
    EXPECT_DOUBLE_EQ (knobUnitValueFromEntry (integers, "9", texts), 3.0); // real minimum - 1: clamped when set
    // Applying that 3, one below the real minimum of 4, lands on the lowest shown number.
    EXPECT_DOUBLE_EQ (knobFromUnitValue (integers, 3.0).shown, 1.0);

    // The entry is in shown units: 25 of 0 to 100 is a quarter of the real span 0 to 1.
    EXPECT_DOUBLE_EQ (knobRealFromEntry (knob ("16B", true, { 0.0, 100.0, 1.0, 0.0, 1.0, 1.0 }), "25"), 0.25);

    for (const bool second : { false, true })
    {
        const auto setup = slider ("LIN", second);
        // A typed maximum gives 65534 in the second generation, one below the 65535 that
        // sliderUnitValue returns for the same shown 10.
        const auto scale = second ? 65534.0 : 254.0;
        EXPECT_DOUBLE_EQ (sliderUnitValueFromEntry (setup, "15"), scale);
        EXPECT_DOUBLE_EQ (sliderUnitValueFromEntry (setup, "-5"), 0.0);
    }
}

TEST (WidgetValueMappings, SliderUnitValuesOfBothGenerations)
{
    const auto second = slider ("LIN", true);
    // 65535 splits into the bytes 255 and 255, the full top of the slider.
    const auto top = setSlider (second, 65535.0);
    EXPECT_DOUBLE_EQ (top.shown, 10.0);
    // Fractions run downwards: 0 is the top with the maximum, 1 the bottom with the minimum.
    EXPECT_FLOAT_EQ (top.fraction, 0.0f);
    EXPECT_EQ (sliderUnitValue (second, top.shown).normal, 65535);
    EXPECT_EQ (sliderUnitValue (second, 0.0).normal, 0);

    const auto first = slider ("LIN", false);
    const auto middle = setSlider (first, 127.0);
    EXPECT_DOUBLE_EQ (middle.shown, 5.0);
    EXPECT_FLOAT_EQ (middle.fraction, 0.5f);
    EXPECT_EQ (sliderUnitValue (first, middle.shown).normal, 127);
    EXPECT_EQ (sliderUnitValue (first, 10.0).normal, 254);
}

TEST (WidgetValueMappings, SliderDragPutsTheMaximumAtTheTopOnTheGrid)
{
    const Range range { 0.0, 10.0, 0.5, 0.0, 10.0, 1.0 };
    EXPECT_DOUBLE_EQ (sliderShownFromFraction (range, 0.0f), 10.0);
    EXPECT_DOUBLE_EQ (sliderShownFromFraction (range, 1.0f), 0.0);
    EXPECT_DOUBLE_EQ (sliderShownFromFraction (range, -3.0f), 10.0);
    // A third of the way down is 10 - 3.3 = 6.7, and the nearest step of 0.5 is 6.5. The -3 above
    // is first limited to 0.
    EXPECT_DOUBLE_EQ (sliderShownFromFraction (range, 0.33f), 6.5);
}

TEST (WidgetValueMappings, HostileRangesGiveFiniteValuesInsideTheShownRangeAndTheUnitScale)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Only the last range passes through sanitised; the others go in as they are, so the mappings
    // themselves have to cope with empty spans, a zero interval and reversed limits.
    const Range ranges[] = {
        { 5.0, 5.0, 1.0, 5.0, 5.0, 1.0 },      // zero spans
        { 0.0, 10.0, 0.0, 0.0, 10.0, 1.0 },    // zero interval
        { 0.0, 100.0, 1.0, 0.0, 1000.0, 1.0 }, // logarithm from 0
        { -10.0, 10.0, 1.0, -5.0, 5.0, 1.0 },  // logarithm through 0
        { 10.0, 0.0, 1.0, 10.0, 0.0, 1.0 },    // reversed
        { 0.0, 10.0, 1.0, 3.0, 3.0, 1.0 },     // zero real span
        Range { nan, inf, nan, -inf, nan, nan }.sanitised(),
    };
    const double values[] = { -1.0e9, -1.0, 0.0, 127.0, 254.0, 32767.0, 65534.0, 65535.0, 1.0e12, nan, inf };

    // Seven ranges, eight types, two generations and eleven values make 1232 combinations. The
    // empty type checks that an unknown name still gives bounded results.
    for (const auto& range : ranges)
        for (const char* type : { "INT", "LIN", "LOG", "LOGLOG", "16B", "NONE", "REAL", "" })
            for (const bool second : { false, true })
                for (const auto value : values)
                {
                    SCOPED_TRACE (juce::String (type) + " second " + juce::String ((int) second) + " value "
                                  + juce::String (value) + " range " + juce::String (range.shownMinimum) + ".."
                                  + juce::String (range.shownMaximum) + " / " + juce::String (range.realMinimum) + ".."
                                  + juce::String (range.realMaximum));
                    // The reversed range has its minimum above its maximum, so the bounds are
                    // sorted before comparing.
                    const auto low = std::min (range.shownMinimum, range.shownMaximum);
                    const auto high = std::max (range.shownMinimum, range.shownMaximum);

                    auto k = knob (type, second, range);
                    for (const bool sixteen : { false, true })
                    {
                        k.sixteenBit = sixteen;
                        const auto p = setKnob (k, value);
                        // An assertion, because the range and unit checks below mean nothing for a
                        // number that is not finite; a failure ends the whole test.
                        ASSERT_TRUE (std::isfinite (p.shown));
                        EXPECT_GE (p.shown, low);
                        EXPECT_LE (p.shown, high);
                        EXPECT_GE (p.angle, minimumAngle);
                        EXPECT_LE (p.angle, maximumAngle);
                        EXPECT_TRUE (std::isfinite (knobRealValue (k, p.shown)));
                        const auto unit = knobUnitValue (k, p.shown, p.angle);
                        // INT sends the real number itself, so its bounds are the truncated real
                        // limits, which may be negative: -5 to 5 for the range through 0.
                        if (k.type == "INT")
                        {
                            EXPECT_GE (unit.normal, truncToInt (std::min (range.realMinimum, range.realMaximum)));
                            EXPECT_LE (unit.normal, truncToInt (std::max (range.realMinimum, range.realMaximum)));
                        }
                        else
                        {
                            EXPECT_GE (unit.normal, 0);
                            // a first-generation 16-bit knob sends the high byte of its 16-bit value
                            EXPECT_LE (unit.normal,
                                       second ? knobFullScale : (sixteen ? 255 : firstGenerationFullScale));
                        }
                        // Feeding the resulting angle back in shows that a drag starting from this
                        // position stays within the range too.
                        const auto dragged = knobShownFromAngle (k, p.angle);
                        EXPECT_GE (dragged, low);
                        EXPECT_LE (dragged, high);
                        // Text can parse to something that is not finite: "nan" directly, and
                        // "1e999" by exceeding the largest double.
                        EXPECT_TRUE (std::isfinite (knobUnitValueFromEntry (k, "nan", { "1" })));
                        EXPECT_TRUE (std::isfinite (knobUnitValueFromEntry (k, "1e999", {})));
                    }

                    const auto s = slider (type, second, range);
                    const auto sp = setSlider (s, value);
                    ASSERT_TRUE (std::isfinite (sp.shown));
                    EXPECT_GE (sp.shown, low);
                    EXPECT_LE (sp.shown, high);
                    EXPECT_GE (sp.fraction, 0.0f);
                    EXPECT_LE (sp.fraction, 1.0f);
                    const auto su = sliderUnitValue (s, sp.shown);
                    EXPECT_GE (su.normal, 0);
                    // The second-generation limit here is sliderFullScale and not knobFullScale,
                    // since the slider's top is one higher.
                    EXPECT_LE (su.normal, second ? sliderFullScale : firstGenerationFullScale);
                    EXPECT_TRUE (std::isfinite (sliderUnitValueFromEntry (s, "nan")));
                }
}
