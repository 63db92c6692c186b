/*
 * Checks the multi-tap delay from its curve generator up to its list page. calcWaveform yields
 * weights for a shape and an alpha; the block uses them as gaps between taps, as tap gains and as
 * pans, and the tests recompute the resulting tables. Settings go in through megatap_set, which
 * stores raw words and rebuilds only the tables that depend on the parameter. The random table,
 * the page number and the list selection are shared state that outlives a test, so tests seed or
 * rewind them first.
 */
#include "unitmodel1/effects/megatap.h"
#include "core/EngineConstants.h"
#include "unitmodel1/core/Modifiers.h"

#include "BuiltBlocksFixture.h"

#include <array>
#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

using namespace PROTOCOL1;

using Megatap = BuiltBlocks;

namespace
{
// Every point starts as -7, a value no shape produces, so untouched output shows. The vector has
// at least one element even for n = 0, which lets the test see that nothing was written.
std::vector<float> waveform (int shape, float alpha, int n)
{
    std::vector<float> out (static_cast<size_t> (n > 0 ? n : 1), -7.0f);
    calcWaveform (shape, alpha, n, out.data());
    return out;
}

MEGATAP& mt()
{
    return megatap1;
}

// Needs at least one tap, or the index would be -1; megatap_set holds the count at 1 or more.
int lastTap (const MEGATAP& m)
{
    return m.tapDelays[m.numTaps - 1];
}
} // namespace

TEST (MegatapWaveform, ShapesAtTheirDefiningPoints)
{
    // With k counted from 1, the increasing values fit (k / (n + 1)) ^ (10 alpha): 0.2 ^ 2.5 =
    // 0.0179 for the first of four. The sine values fit (1 + cos (pi * alpha * k)) / 2: 0.8536 for
    // k = 1 at alpha 0.25. An alpha of 0 therefore makes both flat at 1.
    const std::tuple<const char*, int, float, int, std::vector<float>> cases[] = {
        { "constant", 0, 0.25f, 4, { 1, 1, 1, 1 } },
        { "increasing", 1, 0.25f, 4, { 0.0179f, 0.1012f, 0.2789f, 0.5724f } },
        { "decreasing", 2, 0.25f, 4, { 0.5724f, 0.2789f, 0.1012f, 0.0179f } },
        { "up / down", 3, 0.25f, 4, { 0.0642f, 0.3629f, 0.3629f, 0.0642f } },
        { "down / up", 4, 0.25f, 4, { 1, 0.4871f, 0.4871f, 1 } },
        { "sine", 5, 0.25f, 4, { 0.8536f, 0.5f, 0.1464f, 0 } },
        { "sine at alpha 1 alternates", 5, 1.0f, 5, { 0, 1, 0, 1, 0 } },
        { "increasing at alpha 0", 1, 0.0f, 3, { 1, 1, 1 } },
        { "up / down at alpha 0", 3, 0.0f, 3, { 1, 1, 1 } },
        { "down / up at alpha 0", 4, 0.0f, 3, { 1, 1, 1 } },
        { "sine at alpha 0", 5, 0.0f, 3, { 1, 1, 1 } },
        { "unknown shape leaves the output", 6, 0.5f, 2, { -7, -7 } },
        { "negative shape leaves the output", -1, 0.5f, 2, { -7, -7 } },
        { "no points write nothing", 1, 0.5f, 0, { -7 } },
    };
    for (const auto& [name, shape, alpha, n, expected] : cases)
    {
        const auto out = waveform (shape, alpha, n);
        // The sizes must match before the loop, which indexes both vectors with the same k.
        ASSERT_EQ (out.size(), expected.size()) << name;
        for (size_t k = 0; k < out.size(); ++k)
            EXPECT_NEAR (out[k], expected[k], 2e-4f) << name << " point " << k;
    }
}

TEST (MegatapWaveform, ShapeNames)
{
    // The position in this list is the shape number given to calcWaveform, so the order matters as
    // much as the text.
    const std::array<const char*, 6> names { "CONSTANT", "INCREASING", "DECREASING", "UP / DOWN", "DOWN / UP", "SINE" };
    for (size_t k = 0; k < names.size(); ++k)
        EXPECT_STREQ (shapeStr[k], names[k]);
}

TEST_F (Megatap, ValueToRawToTextAtTheDefiningPoints)
{
    // A row gives parameter, action, value, expected raw word and expected text. The rows build on
    // each other: the step down to 4 starts from the 5 that the row above left. Out-of-range
    // values are held at the limit, as with 41 taps becoming 40.
    checkCases (&mt().header, {
                                  { MEGATAP_TIMESHAPE, actionSetRaw, 3, 3, "UP / DOWN" },
                                  { MEGATAP_AMPSHAPE, actionSetReal, 5, 5, "SINE" },
                                  { MEGATAP_PANSHAPE, actionSetReal, 9, 5, "SINE" },
                                  { MEGATAP_PANSHAPE, actionStepDown, 0, 4, "DOWN / UP" },
                                  { MEGATAP_NUMTAPS, actionSetReal, 41, 40, nullptr },
                                  { MEGATAP_NUMTAPS, actionSetReal, 0, 1, nullptr },
                                  { MEGATAP_RANDOM, actionSetReal, 0.5f, 254, nullptr },
                                  { MEGATAP_RANDOM, actionSetReal, 0.25f, 127, nullptr },
                                  { MEGATAP_TIMEALPHA, actionSetReal, 1, 254, nullptr },
                                  { MEGATAP_BYPASSMODE, actionSetRaw, 4, 4, "MUTE IN" },
                                  { MEGATAP_BYPASSMODE, actionSetRaw, 5, 4, "MUTE IN" },
                                  { MEGATAP_GLOBALMIX, actionSetRaw, 1, 1, "ON" },
                                  { MEGATAP_MIX, actionDefault, 0, 64, nullptr },
                              });
    // The randomness spans 0 to 0.5, so the last value set, 0.25, is raw 127.
    EXPECT_FLOAT_EQ (mt().randomize, 0.5f * 127 / 254);
    EXPECT_FLOAT_EQ (mt().header.mix, 64.0f / 254);
}

TEST_F (Megatap, TimeIsSixteenBitsAndStopsAtTwoAndAHalfSeconds)
{
    auto& m = mt();
    const int32_t* raw = m.header.params;
    // The time's raw value is split over two words, TIME as the high and FINE as the low byte. It
    // spans 0.001 to 2.5 s in 65534 steps, so 2 s is 1.999 / 2.499 * 65534 = 52422.
    EXPECT_EQ (256 * raw[MEGATAP_TIME] + raw[MEGATAP_FINE], 52422) << "the default of 2 s";
    EXPECT_NEAR (m.time, 2.0f, 1e-4f);

    megatap_set (&m, MEGATAP_TIME, actionSetReal, 3.0f);
    EXPECT_EQ (256 * raw[MEGATAP_TIME] + raw[MEGATAP_FINE], 65534);
    EXPECT_FLOAT_EQ (m.time, 2.5f);

    // One step is a millisecond, about 26 raw counts, not a single count.
    megatap_set (&m, MEGATAP_TIME, actionStepDown, 0);
    EXPECT_NEAR (m.time, 2.499f, 1e-4f);
    megatap_set (&m, MEGATAP_FINE, actionSetRaw, 7);
    EXPECT_NEAR (m.time, 2.499f, 1e-4f) << "the low byte is set through the time only";

    // Zero is held at the lower end of the range, 1 ms.
    megatap_set (&m, MEGATAP_TIME, actionSetReal, 0.0f);
    EXPECT_EQ (256 * raw[MEGATAP_TIME] + raw[MEGATAP_FINE], 0);
    EXPECT_FLOAT_EQ (m.time, 0.001f);
}

TEST_F (Megatap, DefaultTapsEndAtTheFullTimeWithGrowingGaps)
{
    const auto& m = mt();
    ASSERT_EQ (m.numTaps, 16);
    EXPECT_NEAR (lastTap (m), m.time * gFS, 2.0);
    // Two seconds at 48 kHz; the check above uses the stored time and can be tighter.
    EXPECT_NEAR (lastTap (m), 96000, 10);
    // Two gaps need three taps, so the comparison starts at the third.
    for (int i = 2; i < m.numTaps; ++i)
        EXPECT_GT (m.tapDelays[i] - m.tapDelays[i - 1], m.tapDelays[i - 1] - m.tapDelays[i - 2]) << i;
    EXPECT_NEAR (m.tapPans[0], std::cos (m.panAlpha * 3.141592653696), 1e-5) << "sine pans: 2 w - 1";
    EXPECT_FLOAT_EQ (m.tapGains[5], 1.0f);
}

TEST_F (Megatap, ConstantShapeSpacesTheTapsEvenly)
{
    auto& m = mt();
    megatap_set (&m, MEGATAP_TIMESHAPE, actionSetReal, 0);
    megatap_set (&m, MEGATAP_NUMTAPS, actionSetReal, 7);
    // Equal weights make equal gaps, so tap i lies at (i + 1) / 7 of the time and the last one at
    // the full time.
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR (m.tapDelays[i], std::floor (m.time * (i + 1) / 7.0 * gFS), 1.0) << i;
}

TEST_F (Megatap, OneTapSitsAtTheFullTimeWhateverTheShape)
{
    auto& m = mt();
    megatap_set (&m, MEGATAP_NUMTAPS, actionSetReal, 1);
    for (int shape = 0; shape < 6; ++shape)
        for (const float alpha : { 0.0f, 0.25f, 1.0f })
        {
            SCOPED_TRACE (testing::Message() << "shape " << shape << " alpha " << alpha);
            // The marker makes sure that the sets below really write the tap. With a sine at alpha
            // 1 the only weight is (1 + cos (pi)) / 2 = 0, and scaling by the sum of the gaps
            // would divide zero by zero.
            m.tapDelays[0] = -1;
            megatap_set (&m, MEGATAP_TIMEALPHA, actionSetReal, alpha);
            megatap_set (&m, MEGATAP_TIMESHAPE, actionSetReal, static_cast<float> (shape));
            EXPECT_NEAR (m.tapDelays[0], m.time * gFS, 1.0) << "a sine tap at alpha 1 has a zero gap";
        }
}

TEST_F (Megatap, EachTableFollowsOnlyItsOwnParameters)
{
    auto& m = mt();
    // At alpha 0 the shapes are flat, and a change of the amplitude shape could not be seen in the
    // gains.
    megatap_set (&m, MEGATAP_AMPALPHA, actionSetReal, 0.5f);
    const MEGATAP before = m;
    // The parameters are references to arrays, so sizeof covers the whole table; with pointers
    // only the first few bytes would be compared.
    auto same = [] (const auto& a, const auto& b) { return std::memcmp (a, b, sizeof (a)) == 0; };

    megatap_set (&m, MEGATAP_AMPSHAPE, actionSetReal, 3);
    EXPECT_FALSE (same (m.tapGains, before.tapGains));
    EXPECT_TRUE (same (m.tapDelays, before.tapDelays));
    EXPECT_TRUE (same (m.tapPans, before.tapPans));

    const MEGATAP afterGains = m;
    megatap_set (&m, MEGATAP_PANALPHA, actionSetReal, 0.8f);
    EXPECT_FALSE (same (m.tapPans, afterGains.tapPans));
    EXPECT_TRUE (same (m.tapDelays, afterGains.tapDelays));
    EXPECT_TRUE (same (m.tapGains, afterGains.tapGains));

    const MEGATAP afterPans = m;
    // The tap count is the one setting here that feeds all three tables.
    megatap_set (&m, MEGATAP_NUMTAPS, actionSetReal, 24);
    EXPECT_FALSE (same (m.tapDelays, afterPans.tapDelays));
    EXPECT_FALSE (same (m.tapGains, afterPans.tapGains));
    EXPECT_FALSE (same (m.tapPans, afterPans.tapPans));
    EXPECT_NEAR (m.tapDelays[23], m.time * gFS, 2.0);

    const MEGATAP afterCount = m;
    // Entries from the new count upwards are left as they were, so a reader must stop at numTaps.
    megatap_set (&m, MEGATAP_NUMTAPS, actionSetReal, 2);
    EXPECT_EQ (m.tapDelays[10], afterCount.tapDelays[10]) << "entries beyond the tap count keep their values";
    EXPECT_EQ (m.tapGains[23], afterCount.tapGains[23]);
    EXPECT_EQ (m.tapPans[23], afterCount.tapPans[23]);
}

TEST_F (Megatap, ConstantPanShapeScalesByItsAlpha)
{
    auto& m = mt();
    // The constant shape ignores alpha, so the pan applies it itself: 2 * alpha * 1 - 1 gives +1
    // at alpha 1 and -1 at alpha 0.
    megatap_set (&m, MEGATAP_PANSHAPE, actionSetReal, 0);
    megatap_set (&m, MEGATAP_PANALPHA, actionSetReal, 1.0f);
    EXPECT_FLOAT_EQ (m.tapPans[3], 1.0f);
    megatap_set (&m, MEGATAP_PANALPHA, actionSetReal, 0.0f);
    EXPECT_FLOAT_EQ (m.tapPans[3], -1.0f);
}

TEST_F (Megatap, MembersMoveTheGainsButNotTheTaps)
{
    auto& m = mt();
    // The snapshot holds the tap delays from before the three gain changes, which must not rebuild
    // them.
    const MEGATAP before = m;
    megatap_set (&m, MEGATAP_GAINCTRL, actionSetControl, 0.3f);
    megatap_set (&m, MEGATAP_MASTERLVLCTRL, actionSetReal, 0.6f);
    megatap_set (&m, MEGATAP_MIXCTRL, actionSetControl, 0.9f);
    EXPECT_FLOAT_EQ (m.inGain, 0.3f);
    EXPECT_FLOAT_EQ (m.masterLevel, 0.6f);
    EXPECT_FLOAT_EQ (m.header.mix, 0.9f);
    EXPECT_EQ (std::memcmp (m.tapDelays, before.tapDelays, sizeof (m.tapDelays)), 0);
    EXPECT_EQ (std::memcmp (m.header.params, before.header.params, MEGATAP_NUMPARAMS * sizeof (int32_t)), 0);
}

TEST_F (Megatap, RandomSpacingComesFromASeedableSource)
{
    auto& m = mt();
    // The seed must come before megatap_init, which draws the random table.
    megatap_seedRandom (42);
    megatap_init (&m);
    std::array<float, megatapMaxTaps> first {};
    // Copied out because the next init writes the shared table again.
    std::memcpy (first.data(), megatap_randomTable(), sizeof (float) * first.size());
    for (float r : first)
    {
        EXPECT_GE (r, 0.0f);
        // The upper bound leaves room for float rounding just above 2.
        EXPECT_LE (r, 2.0000006f);
    }
    megatap_seedRandom (42);
    megatap_init (&m);
    EXPECT_EQ (std::memcmp (first.data(), megatap_randomTable(), sizeof (float) * first.size()), 0);

    // Constant shape with randomize r: gap i is 1 + r * random[i], the taps scaled so the last lands at the time.
    megatap_set (&m, MEGATAP_TIMESHAPE, actionSetReal, 0);
    megatap_set (&m, MEGATAP_NUMTAPS, actionSetReal, 5);
    megatap_set (&m, MEGATAP_RANDOM, actionSetReal, 0.5f);
    // The total must be known before any tap can be placed, hence two passes. With randomize 0.5
    // and random values 0 and 2, two gaps would be 1 and 2, putting the first tap at a third of
    // the time.
    double total = 0;
    for (int i = 0; i < 5; ++i)
        total += 1.0 + m.randomize * first[static_cast<size_t> (i)];
    double sum = 0;
    for (int i = 0; i < 5; ++i)
    {
        sum += 1.0 + m.randomize * first[static_cast<size_t> (i)];
        EXPECT_NEAR (m.tapDelays[i], m.time * sum / total * gFS, 2.0) << i;
    }
}

TEST_F (Megatap, ResizeKeepsEditedValuesAndRebuildsTheLine)
{
    auto& m = mt();
    megatap_set (&m, MEGATAP_NUMTAPS, actionSetReal, 9);
    megatap_set (&m, MEGATAP_TIME, actionSetReal, 1.25f);
    const MEGATAP before = m;
    resizeEffects();
    EXPECT_EQ (std::memcmp (m.header.params, before.header.params, MEGATAP_NUMPARAMS * sizeof (int32_t)), 0);
    EXPECT_EQ (std::memcmp (m.tapDelays, before.tapDelays, sizeof (m.tapDelays)), 0);
    // The line is sized for more than the longest time, 120000 samples at 48 kHz, and not for the
    // 1.25 s set above.
    EXPECT_EQ (m.line.length, 131584);
    EXPECT_EQ (m.line.owner, &m.header);
}

TEST_F (Megatap, ListPageStepsTheRowAndOpensTheModifierOfTheGainRows)
{
    auto& m = mt();
    gui_page = blockPage;
    megatapPage = 0;
    megatap_gui (&m, pageReapply);
    for (int k = 0; k < 12; ++k)
        megatap_gui (&m, pageUp); // the list's selection outlives every test: start at the top
    for (int k = 0; k < 3; ++k)
        megatap_gui (&m, pageDown); // NUMBER OF TAPS
    const PATCH before = patch;
    EXPECT_EQ (megatap_gui (&m, pageStepUp), 0);
    EXPECT_EQ (m.numTaps, 17);
    // Counts differing words over the whole patch, so a step that also wrote to a neighbour would
    // show.
    int changed = 0;
    for (size_t w = 0; w < std::size (patch.params); ++w)
        changed += patch.params[w] != before.params[w] ? 1 : 0;
    EXPECT_EQ (changed, 1);

    EXPECT_EQ (megatap_gui (&m, pageEnter), 0) << "a row without a member only draws";
    EXPECT_EQ (gui_page, blockPage);
    for (int k = 0; k < 3; ++k)
        megatap_gui (&m, pageUp); // MASTER LEVEL
    megatap_gui (&m, pageDown);
    megatap_gui (&m, pageUp);
    megatap_gui (&m, pageUp); // INPUT GAIN
    // Enter returns 1 when it leaves for the modifier page and 0 when it stays on the block page.
    EXPECT_EQ (megatap_gui (&m, pageEnter), 1);
    EXPECT_EQ (gui_page, modifierPage);
    EXPECT_EQ (modparam, MEGATAP_GAINCTRL);

    gui_page = blockPage;
    EXPECT_EQ (megatap_gui (&m, pageNext), 0);
    EXPECT_EQ (megatapPage, 1);
    // Takes the shared page number back for the tests that follow.
    megatap_gui (&m, pagePrevious);
}
