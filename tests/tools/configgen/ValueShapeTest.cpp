/*
 * Checks the conversion between a parameter's raw value and the value or text shown for it, in
 * both directions and for both generations, and how a parameter's role is chosen. Linear,
 * logarithmic and list parameters each follow their own rule, and the top raw value of a
 * continuous one depends on the generation: 254 on the first, 65534 on the second. The tests build
 * their descriptions in place and share no state.
 */
#include "ValueShape.h"

#include <gtest/gtest.h>

using namespace configgen;

TEST (ConfigGenValueShape, TextsAreWhatTheUnitShowsAtARawValue)
{
    const ParamDescription level {
        .id = 0, .name = "X_LEVEL", .minimum = -50.0, .maximum = 13.5, .precision = 1, .unit = "dB"
    };
    const ParamDescription rate { .id = 1,
                                  .name = "X_RATE",
                                  .kind = ParamKind::log,
                                  .minimum = 0.05,
                                  .maximum = 20.0,
                                  .precision = 2,
                                  .unit = "Hz" };
    const ParamDescription zeroLog {
        .id = 2, .name = "X_TIME", .kind = ParamKind::log, .minimum = 0.0, .maximum = 1000.0, .unit = "ms"
    };
    const ParamDescription shape {
        .id = 3, .name = "X_SHAPE", .kind = ParamKind::intList, .valueNames = { "SINE", "SQUARE" }
    };
    const ParamDescription stages {
        .id = 4, .name = "X_STAGES", .kind = ParamKind::intList, .minimum = 2.0, .maximum = 16.0
    };

    // The middle rows can be worked by hand. Linear: 32767 is half of 65534, so -50 + 63.5 / 2 =
    // -18.25, shown as -18.3. Logarithmic: half way is the square root of 0.05 * 20, which is 1.
    // From zero no such ratio exists, so the cube is used: (127 / 254)^3 * 1000 = 125.
    const std::tuple<const char*, const ParamDescription*, Generation, int, const char*> cases[] = {
        { "linear bottom", &level, Generation::second, 0, "-50.0 dB" },
        { "linear middle of the second generation", &level, Generation::second, 32767, "-18.3 dB" },
        { "linear top of the first generation", &level, Generation::first, 254, "13.5 dB" },
        { "geometric middle", &rate, Generation::second, 32767, "1.00 Hz" },
        { "geometric top", &rate, Generation::first, 254, "20.00 Hz" },
        { "a range from zero rises with the cube", &zeroLog, Generation::first, 127, "125 ms" },
        { "named value", &shape, Generation::second, 1, "SQUARE" },
        { "numbers count from the first value", &stages, Generation::second, 9, "9" },
    };
    for (const auto& [what, p, generation, raw, text] : cases)
        EXPECT_EQ (shownText (*p, raw, generation), text) << what;

    // A list uses its values as raw values, so stages runs from 2 to 16 on either scale, and two
    // names end at raw 1. Only the continuous level has a top that changes with the generation.
    EXPECT_EQ (bottomRaw (stages), 2);
    EXPECT_EQ (topRaw (stages, Generation::first), 16);
    EXPECT_EQ (topRaw (shape, Generation::first), 1);
    EXPECT_EQ (topRaw (level, Generation::first), 254);
    EXPECT_EQ (topRaw (level, Generation::second), 65534);
}

TEST (ConfigGenValueShape, RawForAShownValueInvertsTheShape)
{
    const ParamDescription rate { .id = 1,
                                  .name = "X_RATE",
                                  .kind = ParamKind::log,
                                  .minimum = 0.05,
                                  .maximum = 20.0,
                                  .precision = 2,
                                  .unit = "Hz" };
    const ParamDescription zeroLog {
        .id = 2, .name = "X_TIME", .kind = ParamKind::log, .minimum = 0.0, .maximum = 1000.0
    };
    const ParamDescription level { .id = 0, .name = "X_LEVEL", .minimum = -50.0, .maximum = 13.5 };
    for (const auto* p : { &rate, &zeroLog, &level })
        for (const auto generation : { Generation::first, Generation::second })
            for (const int raw : { 0, 1, 100, 200, 254 })
            {
                // Spreads the same five points over the wider scale. The highest is 254 * 258 =
                // 65532, just under the top of 65534, so no point leaves the range.
                const int scaled = generation == Generation::first ? raw : raw * 258;
                EXPECT_EQ (rawForShownValue (*p, shownValue (*p, scaled, generation), generation), scaled) << p->name;
            }

    EXPECT_EQ (rawForShownValue (rate, 1.0, Generation::second), 32767) << "1 Hz is the geometric middle";
    // Values outside the range are clamped, not refused. For the logarithmic rate this also covers
    // a negative value, which has no logarithm.
    EXPECT_EQ (rawForShownValue (level, 100.0, Generation::first), 254) << "clamped to the top";
    EXPECT_EQ (rawForShownValue (rate, -3.0, Generation::second), 0) << "nothing below the bottom";
}

TEST (ConfigGenValueShape, RolesFollowTheNameWhenNoneIsGiven)
{
    // The columns are name, given role and expected role. The name counts only by its ending after
    // an underscore: PITCH_LEVEL1 and a bare LEVEL stay normal, and GLOBALMIX is not taken for
    // MIX. A role given explicitly wins, as X_GAIN shows.
    const std::tuple<const char*, ParamRole, ParamRole> cases[] = {
        { "DELAY_LEVEL", ParamRole::normal, ParamRole::level },
        { "PITCH_LEVEL1", ParamRole::normal, ParamRole::normal },
        { "FILTER_BAL", ParamRole::normal, ParamRole::balance },
        { "DISTORT_PAN", ParamRole::normal, ParamRole::balance },
        { "REVERB_MIX", ParamRole::normal, ParamRole::mix },
        { "WAH_BYPASSMODE", ParamRole::normal, ParamRole::bypassMode },
        { "GEQ_GLOBALMIX", ParamRole::normal, ParamRole::globalMix },
        { "COMP_BYPASS", ParamRole::normal, ParamRole::bypass },
        { "LEVEL", ParamRole::normal, ParamRole::normal },
        { "X_GAIN", ParamRole::level, ParamRole::level },
    };
    for (const auto& [name, given, expected] : cases)
        EXPECT_EQ (roleOf ({ .id = 0, .name = name, .role = given }), expected) << name;
}
