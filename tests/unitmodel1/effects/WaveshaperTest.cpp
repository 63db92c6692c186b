/*
 * Checks the waveshaper's curves through waveshapeDC, which shapes a bias alone, and through
 * waveshape, which runs over a buffer. Gain, bias and clamp come first, then the curve chosen by
 * the type, 0 to 9.
 */
#include "unitmodel1/effects/waveshaper.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace PROTOCOL1;

TEST (Waveshaper, ZeroInputGivesEachCurvesDC)
{
    // Rows with a bias also probe the curves away from zero: type 0 is asymmetric, and type 9 is
    // checked just below and at 0.9.
    const std::tuple<int, float, float> cases[] = {
        { 0, 0.0f, 0.0f },         { 1, 0.0f, 0.0f },     { 2, 0.0f, 0.0f },        { 3, 0.0f, 0.0f },
        { 4, 0.0f, 0.0f },         { 6, 0.0f, 0.0f },     { 8, 0.0f, -0.5f },       { 9, 0.0f, -0.5f },
        { 5, 0.0f, 0.0211f },      { 7, 0.0f, -0.8785f }, { 6, 0.01f, 0.0133333f }, { 0, 2.0f, 0.9450525f },
        { 0, -2.0f, -1.3012921f }, { 9, 0.9f, 0.805f },   { 9, 0.8999f, 0.80481f }, { 9, 1.5f, 0.9f },
    };
    for (const auto& [type, bias, expected] : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << type << " bias " << bias);
        EXPECT_NEAR (waveshapeDC (type, bias), expected, 1e-4);
    }
}

TEST (Waveshaper, GainBiasAndClampComeBeforeTheCurve)
{
    const double x = -1.8536; // type 5 clamps a large negative input here before its polynomial
    const double y = 0.0143 * x * x * x * x * x * x + 0.0387 * x * x * x * x * x - 0.0854 * x * x * x * x
                     - 0.328 * x * x * x + 0.1085 * x * x + 1.1927 * x + 0.0211;
    EXPECT_NEAR (waveshapeDC (5, -5.0f), y, 1e-5);

    float samples[3] = { 0.4f, -0.2f, 1.0f }; // type 2, gain 2.5: x = 1, -0.5 and 2.5 clamped to 1
    // Input and output are the same buffer, so each sample has to be read before it is
    // overwritten.
    waveshape (samples, samples, 2, 0.0f, 3);
    EXPECT_NEAR (samples[0], 1.0f, 1e-6);
    EXPECT_NEAR (samples[1], -0.75f, 1e-6);
    EXPECT_NEAR (samples[2], 1.0f, 1e-6);
}

TEST (Waveshaper, UnknownTypeOrEmptyRunLeavesTheBuffer)
{
    float samples[4] = { 0.1f, 0.2f, 0.3f, 0.4f };
    // 10 and -1 lie just outside the valid types, and the last call has a valid type but no
    // samples.
    waveshape (samples, samples, 10, 0.5f, 4);
    waveshape (samples, samples, -1, 0.5f, 4);
    waveshape (samples, samples, 1, 0.5f, 0);
    EXPECT_FLOAT_EQ (samples[0], 0.1f);
    EXPECT_FLOAT_EQ (samples[3], 0.4f);
}
