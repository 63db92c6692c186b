/*
 * Checks how blocks are set up, how their setters change patch words and block fields, and how the
 * response curves are redrawn. The fixture loads the model first; tests then go through
 * setParamVal, a block's own setter or the raw patch words. Graphs are live, so a pointer fetched
 * once shows each later redraw, and a test that compares curves must copy the points first. The
 * filter design test stands apart: it fills its sections by hand and needs no model.
 */
#include "unitmodel2/Protocol2Effects.h"
#include "core/fixtures/ModelFixtures.h"
#include "unitmodel2/Protocol2FilterBlocks.h"
#include "unitmodel2/Protocol2FilterDesign.h"
#include "unitmodel2/Protocol2Graphs.h"
#include "unitmodel2/Protocol2Params.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace PROTOCOL2;

namespace
{
struct Protocol2Setup : ::testing::Test
{
    void SetUp() override { ASSERT_TRUE (model.loaded); }
    // The hooks are global, so they are emptied to keep later tests from calling into this one's
    // recorder.
    void TearDown() override { setHostHooks ({}); }
    ModelFixtures::SecondGenModel model;
};

std::vector<int> bypassCalls;
void recordBypass (int id, bool bypass, bool)
{
    // The sign carries the state: a positive id means un-bypassed, a negative one bypassed.
    bypassCalls.push_back (bypass ? -id : id);
}

float pointNear (const GRAPH* graph, float frequency)
{
    int best = 0;
    // Distance is measured in Hz, not on a logarithmic scale, and the lower point wins a tie.
    for (int i = 0; i < responsePoints; ++i)
        if (std::abs (responseFrequency (i) - frequency) < std::abs (responseFrequency (best) - frequency))
            best = i;
    return graph->data[best];
}
} // namespace

TEST_F (Protocol2Setup, SetUpNamesBlocksAndRegistersTheDelayLines)
{
    auto* lastShunt = findEffect (235);
    ASSERT_NE (lastShunt, nullptr);
    EXPECT_STREQ (lastShunt->name, "SHUNT");
    EXPECT_STREQ (findEffect (106)->name, "AMP 1");
    for (int id : { 139, 140, 141 })
        EXPECT_EQ (findEffect (id)->inUse, 1) << id;
    EXPECT_EQ (findEffect (106)->hasXY, 1);
    EXPECT_EQ (findEffect (100)->hasXY, 0);

    const auto& sizes = getEngineBufferSizes();
    EXPECT_EQ (sizes.delayLine, 769280);
    EXPECT_EQ (sizes.comp, 2560);
    EXPECT_EQ (sizes.flanger, 1536);
    EXPECT_EQ (sizes.rotary, 768);
    EXPECT_EQ (sizes.pitch, 8704);
    EXPECT_EQ (sizes.chorusFixed, 3584);
    EXPECT_EQ (sizes.flangerFixed, 1024);

    ASSERT_EQ (getDelayLineCount(), 6);
    // The order of the table matters: the first delay's left line comes first, the second delay's
    // right line is at 3 and the looper's is last.
    EXPECT_EQ (getDelayLineTable()[0], &getDelayBlock (1)->lineL);
    EXPECT_EQ (getDelayLineTable()[3], &getDelayBlock (2)->lineR);
    EXPECT_EQ (getDelayLineTable()[5], &getLooperBlock()->line);
    // The looper's line is twice as long as one delay line: 1538560.
    EXPECT_EQ (getLooperBlock()->line.length, 2 * 769280);
}

TEST_F (Protocol2Setup, ResizeBuildsTheUpSamplingRamp)
{
    resizeEffects();
    ASSERT_EQ (getRampCoeffCount(), 11);
    // The ramp is a triangle that rises in steps of 1.1 / 6, about 0.183, peaks at index 5 and
    // falls the same way.
    const float c = 1.1f;
    const float expected[] = { c / 6,     2 * c / 6, 3 * c / 6, 4 * c / 6, 5 * c / 6, c,
                               5 * c / 6, 4 * c / 6, 3 * c / 6, 2 * c / 6, c / 6 };
    for (int i = 0; i < 11; ++i)
        EXPECT_NEAR (getRampCoeffs()[i], expected[i], 1e-6f) << i;
    EXPECT_EQ (getDelayLineCount(), 6) << "the lines are registered afresh, not appended";
}

TEST_F (Protocol2Setup, InitEffectWritesProfileDefaults)
{
    initEffect (169, false);
    EXPECT_EQ (findEffect (169)->numParams, 10);

    // The amp's words start at 1078 and its second set 82 words later. Both get 777 so that a
    // default written over them shows.
    getPatch()[1078 + 3] = 777;
    getPatch()[1078 + 82 + 3] = 777;
    // The record is global and may still hold calls from before.
    bypassCalls.clear();
    HostHooks hooks;
    hooks.setBypassBlock = recordBypass;
    setHostHooks (hooks);
    initEffect (106, true);
    EXPECT_EQ (getPatch()[1078 + 3], 3);
    EXPECT_EQ (getPatch()[1078 + 82 + 3], 3);
    EXPECT_EQ (bypassCalls, (std::vector<int> { 106, 106 })) << "the grid cell is un-bypassed once per set";

    EXPECT_EQ (findEffect (124)->numParams, 13);
}

TEST_F (Protocol2Setup, UpdateEffectRefreshesBypassAndIgnoresOtherActions)
{
    auto* wah = findEffect (124);
    wah->bypassed = 0;
    // Written straight into the patch, so the block's own bypassed field is out of date until
    // updateEffect copies it.
    getPatch()[2604 + 12] = 1;
    updateEffect (wah, 7);
    EXPECT_EQ (wah->bypassed, 0);
    updateEffect (wah, 0);
    EXPECT_EQ (wah->bypassed, 1);
    updateEffect (wah, 23);
    EXPECT_EQ (getPatch()[2604 + 12], 12) << "re-initialised from the profile";
}

TEST (Protocol2FilterDesign, SectionsFollowTheCookbook)
{
    BIQUAD flat {};
    flat.type = 0;
    flat.freq = 1000;
    flat.q = 1;
    initBiquadStereo (&flat);
    for (int i = 0; i < responsePoints; i += 9)
        EXPECT_FLOAT_EQ (calcResponse (&flat, responseOmega (i)), 1.0f);

    BIQUAD peak {};
    peak.type = 6;
    peak.freq = 1000;
    peak.q = 0.707f;
    peak.gain = 12;
    initBiquadMono (&peak, 0);
    // The centre frequency in radians per sample: 2 pi * 1000 / 48000, about 0.131.
    const float w = (float) (twoPi * 1000.0 / 48000.0);
    // The response is a squared magnitude, which is why 10 rather than 20 times the logarithm
    // gives decibels.
    EXPECT_NEAR (10 * std::log10 (calcResponse (&peak, w)), 12.0f, 0.01f);
    peak.gain = 0;
    initBiquadMono (&peak, 0);
    EXPECT_NEAR (calcResponse (&peak, w), 1.0f, 1e-5f);

    BIQUAD band {};
    initBandpass (&band, 100, 10000);
    EXPECT_EQ (band.type, 2);
    // The centre is the geometric mean, sqrt (100 * 10000) = 1000, and q is the centre divided by
    // the width: 1000 / 9900, about 0.101.
    EXPECT_FLOAT_EQ (band.freq, 1000.0f);
    EXPECT_NEAR (band.q, 1000.0f / 9900.0f, 1e-6f);

    // The scale is logarithmic with 60 columns per decade from column 2 at 20 Hz: 2000 Hz is two
    // decades up, so 2 + 120 = 122.
    const std::pair<float, int> markers[] = { { 20.0f, 2 }, { 2000.0f, 122 }, { 20000.0f, 182 } };
    for (const auto& [frequency, x] : markers)
        EXPECT_EQ (frequencyMarkerX (frequency), x) << frequency;
}

TEST_F (Protocol2Setup, ReverbCurveIsFlatWithNeutralEQ)
{
    // Raw words run from 0 to 65534, so 32767 is the middle, and a gain range centred on zero
    // gives 0 dB there.
    setParamVal (110, 30, 32767); // EQ gains 0 dB
    setParamVal (110, 31, 32767);
    setParamVal (110, 10, 0);    // low cut at 20 Hz
    setParamVal (110, 2, 65534); // high cut at 20 kHz
    const auto* graph = getReverbGraph();
    EXPECT_NEAR (pointNear (graph, 640), 0.0f, 0.5f);
    // The two cuts still pull the ends of the curve down, even at their widest setting.
    EXPECT_LT (graph->data[0], -1.0f);
    EXPECT_LT (graph->data[63], -1.0f);
}

TEST_F (Protocol2Setup, DelayCurveMarksTheLowShelf)
{
    setParamVal (112, 10, 0); // low shelf at 20 Hz
    setParamVal (112, 41, 1);
    EXPECT_EQ (getDelayGraph()->freqMarkerX, 2);
    const float before = getDelayGraph()->data[30];
    setParamVal (112, 41, 2);
    // Parameter 41 has no influence on this point of the curve.
    EXPECT_FLOAT_EQ (getDelayGraph()->data[30], before);
}

TEST_F (Protocol2Setup, AmpCurveFollowsEveryParameter)
{
    // A mark in the live graph: it disappears only if the next call redraws the curve.
    getSPKRGraph()->data[10] = 99.0f;
    setParamVal (106, 50, 3); // shapes no section
    EXPECT_NE (getSPKRGraph()->data[10], 99.0f);
    EXPECT_GT (getSPKRGraph()->freqMarkerX, 2);
}

TEST_F (Protocol2Setup, FilterStartsFlatAndOrderDoublesTheCurve)
{
    const auto* graph = getFilterGraph (1);
    for (int i = 0; i < responsePoints; ++i)
        ASSERT_NEAR (graph->data[i], 0.0f, 1e-4f) << i;
    // Filters are numbered from 1 to 4; a number outside that gives no graph.
    EXPECT_EQ (getFilterGraph (0), nullptr);
    EXPECT_EQ (getFilterGraph (5), nullptr);

    auto* f = getFilterBlock (1);
    filter_set (f, 0, actionSetValue, 6);
    filter_set (f, 3, actionSetValue, 6);
    filter_set (f, 1, actionSetValue, 1000);
    // A copy, because the next setter call redraws the graph in place.
    std::vector<float> single (graph->data, graph->data + responsePoints);
    EXPECT_NEAR (f->d.section.ch2[5], 0.0f, 100.0f); // designed
    filter_set (f, 7, actionSetValue, 1);
    EXPECT_FLOAT_EQ (f->d.multiplier, 4.0f);
    // Running the section twice squares its response, which doubles each value in decibels.
    for (int i = 0; i < responsePoints; ++i)
        EXPECT_NEAR (graph->data[i], 2 * single[(size_t) i], 1e-3f) << i;
    EXPECT_EQ (graph->freqMarkerX, 0);

    // The second channel is designed at the set frequency times the multiplier, 1000 * 4 = 4000
    // Hz. A copy designed at 4000 Hz into the first channel must therefore have the same six
    // coefficients.
    BIQUAD at4k = f->d.section;
    at4k.freq = 4000;
    initBiquadMono (&at4k, 0);
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR (f->d.section.ch2[k], at4k.ch1[k], 1e-4f) << k;

    // Parameter 1001 addresses the bypass, which for this block is kept in word 8.
    setParamVal (131, 1001, 1);
    EXPECT_EQ (f->bypassed, 1);
    EXPECT_EQ (getPatch()[1417 + 8], 1);
}

TEST_F (Protocol2Setup, ParametricEQBandsAndMarker)
{
    auto* eq = getParaEQBlock (1);
    paraEQ_set (eq, 15, actionSetValue, 2);
    EXPECT_EQ (eq->d.bands[0].type, 3);
    // The same value 2 selects a different section type in the last band than in the first, where
    // it gives type 3.
    paraEQ_set (eq, 16, actionSetValue, 2);
    EXPECT_EQ (eq->d.bands[4].type, 1);

    paraEQ_set (eq, 12, actionSetValue, 6);
    EXPECT_EQ (getParaEQGraph()->freqMarkerX, 98);

    std::vector<float> before (getParaEQGraph()->data, getParaEQGraph()->data + responsePoints);
    // Remembered because setting parameter 17 must change neither its patch word nor the curve.
    // Parameter 19 sets the level, which the curve leaves out as well.
    const int word17 = getPatch()[1966 + 17];
    paraEQ_set (eq, 17, actionSetValue, 5);
    paraEQ_set (eq, 19, actionSetValue, 3);
    EXPECT_EQ (getPatch()[1966 + 17], word17);
    EXPECT_EQ (std::vector<float> (getParaEQGraph()->data, getParaEQGraph()->data + responsePoints), before);
    EXPECT_NEAR (eq->level, 3.0f, 0.05f);
}

TEST_F (Protocol2Setup, LooperFlagsToggle)
{
    auto* looper = getLooperBlock();
    const int before = looper->transport[0];
    // Each call flips the flag, whatever action and value are passed.
    looper_set (looper, 11, 0, 0);
    EXPECT_NE (looper->transport[0], before);
    looper_set (looper, 11, 23, 1);
    EXPECT_EQ (looper->transport[0], before);
    // Parameter 15 has no flag; index 4 belongs to parameter 16, so it must stay clear.
    looper_set (looper, 15, 0, 0);
    EXPECT_EQ (looper->transport[4], 0);
}
