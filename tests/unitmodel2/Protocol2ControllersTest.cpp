/*
 * Runs the controllers block one step at a time and checks what its LFOs, envelopes, follower,
 * sequencer and manual values leave in the shared control array. Parameters go in through
 * controllers_set, and each call of controllers moves the block on by one step. The input level is
 * the global main_power_dB, which the tests set by hand in place of audio. Block, control values
 * and level outlive a test, so the fixture puts them back to a known start each time.
 */
#include "unitmodel2/Protocol2Controllers.h"
#include "core/fixtures/ModelFixtures.h"
#include "unitmodel2/Protocol2Display.h"
#include "unitmodel2/Protocol2Params.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace PROTOCOL2;

namespace
{
struct Protocol2Ctrl : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (model.loaded);
        controllers_init();
        controllers_update();
        resetControllersLevel();
        setLFORandomSeed (1234);
        // Silence, so no envelope is triggered until a test raises the level.
        main_power_dB = -100.0f;
        // Initialisation sets the parameters only; what the controllers ran into before starts afresh here.
        std::fill_n (getControl(), numControlValues, 0.0f);
        d().envValue = 0.0f;
    }

    // Refers to the live block data, so values read after a step are current.
    static CTRLDATA& d() { return getControllersBlock()->d; }
    static void set (int p, float v) { controllers_set (nullptr, p, actionSetValue, v); }

    ModelFixtures::SecondGenModel model;
};

// Integer division cuts this to 187, so a loop of this length stops just short of a full second.
constexpr int stepsPerSecond = 48000 / 256; // 187.5 steps per second
} // namespace

TEST_F (Protocol2Ctrl, DefaultLfoIsAOneHertzSineOverTheFullRange)
{
    // Both start at the opposite end of the range, so the first values seen replace them.
    float lo = 1.0f, hi = 0.0f;
    // 200 steps last about 1.07 s, a little more than one cycle at 1 Hz, so both extremes are
    // passed.
    for (int i = 0; i < 200; ++i)
    {
        controllers (nullptr);
        lo = std::min (lo, getControl()[4]);
        hi = std::max (hi, getControl()[4]);
    }
    EXPECT_NEAR (lo, 0.0f, 0.01f);
    EXPECT_NEAR (hi, 1.0f, 0.01f);
    EXPECT_NEAR (d().lfo1.rate, 1.0f, 0.001f);
}

TEST_F (Protocol2Ctrl, TempoDivisionSetsTheRate)
{
    set (32, 120);
    // Division 6 gives one cycle per beat: 120 / 60 = 2 Hz.
    set (5, 6);
    EXPECT_NEAR (d().lfo1.rate, 2.0f, 1e-4f);
    // With division 0 the rate follows parameter 1 again, so the division is cleared before the
    // rate is set.
    set (5, 0);
    set (1, 0.5f);
    EXPECT_NEAR (d().lfo1.rate, 0.5f, 0.01f);

    // Tempo is limited to 30 .. 250, and the limited value is also kept in config word 215.
    const std::pair<float, int> tempos[] = { { 10, 30 }, { 300, 250 }, { 99, 99 } };
    for (const auto& [value, expected] : tempos)
    {
        set (32, value);
        EXPECT_EQ (d().tempo, expected) << value;
        EXPECT_EQ (getConfig()[215], expected) << value;
    }
}

TEST_F (Protocol2Ctrl, SquareAndRandomShapes)
{
    LFO lfo {};
    lfo.shape = 2;
    lfo.duty = 0.25f;
    lfo.depth = 0.5f;
    lfo.rate = 1.0f;
    int negative = 0, total = 0;
    float a = 0, b = 0;
    for (int i = 0; i < stepsPerSecond; ++i, ++total)
    {
        const float phaseBefore = lfo.phase;
        genLFO (&lfo, &a, &b);
        // The step in which the phase wraps is left out of the count. The tolerance of 0.02 allows
        // for it, being nearly four of the 187 steps.
        if (lfo.phase > phaseBefore && a < 0)
            ++negative;
    }
    EXPECT_NEAR ((double) negative / total, 0.25, 0.02);

    LFO random {};
    random.shape = 5;
    random.depth = 0.5f;
    random.rate = 1.0f;
    std::vector<float> values;
    // 561 steps at 1 Hz are just under three cycles. The shape holds its value between draws, so
    // three values appear, or four with the one held at the start.
    for (int i = 0; i < 3 * stepsPerSecond; ++i)
    {
        genLFO (&random, &a, &b);
        EXPECT_EQ (a, b);
        if (values.empty() || values.back() != a)
            values.push_back (a);
    }
    EXPECT_LE (values.size(), 4u);
    EXPECT_GE (values.size(), 3u);

    setLFORandomSeed (99);
    LFO again {};
    again.shape = 5;
    again.depth = 0.5f;
    again.rate = 1.0f;
    float first = 0;
    // 189 steps pass the 187.5 of one cycle, so the phase wraps at least once before the values
    // are compared.
    for (int i = 0; i < stepsPerSecond + 2; ++i)
        genLFO (&again, &first, &b);
    setLFORandomSeed (99);
    LFO same {};
    same.shape = 5;
    same.depth = 0.5f;
    same.rate = 1.0f;
    float second = 0;
    for (int i = 0; i < stepsPerSecond + 2; ++i)
        genLFO (&same, &second, &b);
    EXPECT_EQ (first, second) << "a seed repeats the sequence";
}

TEST_F (Protocol2Ctrl, EnvelopeGateHasThreeDecibelsOfHysteresis)
{
    set (19, -20); // ADSR 1 threshold
    main_power_dB = -10.0f;
    for (int i = 0; i < 100; ++i)
        controllers (nullptr);
    EXPECT_EQ (d().adsr1.gate, 1);

    // Between -23 and -20 dB the gate keeps its former state, so this check works only after the
    // gate has been opened above.
    main_power_dB = -22.0f;
    for (int i = 0; i < 100; ++i)
        controllers (nullptr);
    EXPECT_EQ (d().adsr1.gate, 1) << "2 dB below the threshold keeps the gate open";

    main_power_dB = -23.5f;
    for (int i = 0; i < 100; ++i)
        controllers (nullptr);
    EXPECT_EQ (d().adsr1.gate, 0);
}

TEST_F (Protocol2Ctrl, SustainEnvelopeHoldsWhileTheGateIsOpen)
{
    set (12, 2);    // SUST
    set (17, 0.5f); // sustain level
    for (int i = 0; i < 100; ++i)
        controllers (nullptr); // silence first: the envelope is finished and ready
    main_power_dB = 0.0f;
    // About three seconds, enough for attack and decay to end and the envelope to settle at its
    // sustain level in stage 2.
    for (int i = 0; i < 3 * stepsPerSecond; ++i)
        controllers (nullptr);
    EXPECT_EQ (d().adsr1.stage, 2);
    EXPECT_NEAR (getControl()[8], 0.5f, 0.01f);

    // Dropping the level closes the gate, which ends the sustain and lets the release run out to
    // stage 4.
    main_power_dB = -100.0f;
    for (int i = 0; i < stepsPerSecond; ++i)
        controllers (nullptr);
    EXPECT_EQ (d().adsr1.stage, 4);
    EXPECT_LT (getControl()[8], 0.01f);
}

TEST_F (Protocol2Ctrl, EnvelopeGraphQuarters)
{
    set (14, 0.05f);
    set (15, 0.05f);
    set (16, 0.05f);
    set (18, 0.05f);
    set (17, 0.5f);
    const float* g = getControllersGraph()->data;
    // Four equal times give each segment 25 of the 100 points: attack, decay, sustain, release.
    // Point 37 is halfway down the decay from 1 to 0.5, so 0.75; point 87 is halfway through the
    // release from 0.5 to 0, so 0.25.
    EXPECT_NEAR (g[0], 0.02f, 0.01f);
    EXPECT_NEAR (g[12], 0.5f, 0.03f);
    EXPECT_NEAR (g[24], 0.98f, 0.03f);
    EXPECT_NEAR (g[37], 0.75f, 0.03f);
    EXPECT_NEAR (g[60], 0.5f, 1e-4f);
    EXPECT_NEAR (g[87], 0.25f, 0.03f);
    EXPECT_NEAR (g[99], 0.01f, 0.02f);
}

TEST_F (Protocol2Ctrl, EachEnvelopePageDrawsTheShapeOfItsOwnEnvelope)
{
    const float sustainLevels[] = { 0.5f, 0.25f }; // envelope 1, envelope 2
    for (int e = 0; e < 2; ++e)
    {
        for (int p : { 14, 15, 16, 18 })
            set (p + 8 * e, 0.05f);
        set (17 + 8 * e, sustainLevels[e]);
    }

    using Page = int (*) (int);
    const Page pages[] = { controllers_gui_adsr1, controllers_gui_adsr2 };
    std::vector<uint32_t> drawn[2];
    for (int e = 0; e < 2; ++e)
    {
        SCOPED_TRACE (e + 1);
        lcdClearAll();
        EXPECT_EQ (pages[e](0), 0);
        // Both pages fill the same graph, so it has to be read before the next page is drawn.
        const float* g = getControllersGraph()->data;
        EXPECT_NEAR (g[60], sustainLevels[e], 1e-4f);
        EXPECT_NEAR (g[24], 0.98f, 0.03f);
        const auto* first = &lcd.pixels[lcd.page][0][0];
        drawn[e].assign (first, first + 8 * 128);
        EXPECT_TRUE (std::any_of (drawn[e].begin(), drawn[e].end(), [] (uint32_t b) { return b != 0; }));
    }
    EXPECT_NE (drawn[0], drawn[1]);
    lcdClearAll();
}

TEST_F (Protocol2Ctrl, FollowerTracksTheInputAboveItsThreshold)
{
    main_power_dB = -70.0f;
    controllers (nullptr);
    EXPECT_FLOAT_EQ (getControl()[11], 0.0f);
    main_power_dB = 0.0f;
    // The follower approaches the level gradually, so it gets 50 steps to come within 0.01 of full
    // scale.
    for (int i = 0; i < 50; ++i)
        controllers (nullptr);
    EXPECT_NEAR (getControl()[11], 1.0f, 0.01f);
}

TEST_F (Protocol2Ctrl, SequencerStepsThroughItsStages)
{
    set (34, 5);
    controllers_set (nullptr, 77, 0, 0.6f); // run
    EXPECT_EQ (d().seqRun, 1);
    std::vector<int> stages;
    // At 5 stages per second each lasts 37.5 steps. A sixth would begin at step 187.5, so 187
    // steps end in stage 4.
    for (int i = 0; i < stepsPerSecond; ++i)
    {
        controllers (nullptr);
        if (stages.empty() || stages.back() != d().currentStage)
            stages.push_back (d().currentStage);
    }
    EXPECT_EQ (stages, (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_FLOAT_EQ (getControl()[10], d().stages[d().currentStage]);
    controllers_set (nullptr, 77, 0, 0.0f);
    controllers (nullptr);
    EXPECT_EQ (d().currentStage, 0);
}

TEST_F (Protocol2Ctrl, StageCountStepsOnceAndManualValuesSmooth)
{
    set (36, 8);
    // The value argument plays no part in an increment: 8 becomes 9, and the patch word follows.
    controllers_set (nullptr, 36, actionIncrement, 0);
    EXPECT_EQ (d().stageCount, 9);
    EXPECT_EQ (getPatch()[466 + 36], 9);
    controllers_set (nullptr, 36, actionSetValue, 40);
    EXPECT_EQ (d().stageCount, 16);

    set (55, 1.0f);
    for (int i = 0; i < 10; ++i)
        controllers (nullptr);
    // Each step covers one hundredth of the remaining way, so ten steps from 0 towards 1 reach 1 -
    // 0.99^10, about 0.096.
    EXPECT_NEAR (getControl()[25], 1.0f - std::pow (0.99f, 10.0f), 1e-4f);
}

TEST_F (Protocol2Ctrl, RunValuesStartAndStopTheLfos)
{
    controllers_set (nullptr, 75, 0, 0.3f);
    EXPECT_NE (d().lfo1.flags & 32, 0);
    // Exactly 0.5 still counts as stopped and leaves flag 32 set; 0.6 clears it.
    controllers_set (nullptr, 75, 0, 0.5f);
    EXPECT_NE (d().lfo1.flags & 32, 0);
    controllers_set (nullptr, 75, 0, 0.6f);
    EXPECT_EQ (d().lfo1.flags & 32, 0);
}

TEST_F (Protocol2Ctrl, AssignmentCodesCopyTheirValues)
{
    // Code 129 in this config word makes control 13 take the value of assign129; control 14 keeps
    // what was written to it.
    getConfig()[217] = 129;
    d().assign129 = 0.75f;
    getControl()[13] = 0.1f;
    getControl()[14] = 0.2f;
    controllers (nullptr);
    EXPECT_FLOAT_EQ (getControl()[13], 0.75f);
    EXPECT_FLOAT_EQ (getControl()[14], 0.2f);
    // The config is shared, so the assignment is taken back for the tests that follow.
    getConfig()[217] = 0;
}
