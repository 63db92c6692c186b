/*
 * Passes a buffer through one of ten fixed distortion curves and can report the constant output
 * that a bias alone causes. waveshape applies gain, bias, limit and curve in that order, and
 * waveshapeDC feeds it zeros. The functions share nothing but constants, so calls need no order.
 */
#include "unitmodel1/effects/waveshaper.h"

namespace PROTOCOL1
{
namespace
{
constexpr float shapeGains[10] = { 0.9f, 5.0f, 2.5f, 3.3333f, 1.0f, 4.2f, 3.75f, 3.0f, 3.3333333f, 3.3333333f };

float signOf (float x) noexcept
{
    return x < 0.0f ? -1.0f : 1.0f;
}

// A NaN fails both comparisons and comes out as limit.
float clampSym (float x, float limit) noexcept
{
    if (x < limit && x > -limit)
        return x;
    return x < 0.0f ? -limit : limit;
}

// The pieces meet at their borders: at 0.320018 the parabola peaks at about 0.94505, the constant
// returned above it.
float curve0 (float x) noexcept
{
    const double xd = x;
    if (xd < -1.689)
        return -1.3012921f;
    if (xd < -0.0411)
    {
        const float u = 0.967153f + x;
        const float u3 = u * u * u;
        const float u6 = u3 * u3;
        const float u12 = u6 * u6;
        return 1.5f * (0.289f - 0.75f * ((1.0f - u12) + (-0.032847f - x) * 0.33333333f + 0.01f));
    }
    if (xd <= 0.320018)
        return 1.5f * (3.9375f * x - 6.152f * x * x);
    return 0.9450525f;
}

float halfS (float v) noexcept
{
    if (v < 0.5f && v > -0.5f)
        return 1.5f * v - 2.0f * v * v * v;
    return v < 0.0f ? -0.5f : 0.5f;
}

float curve (int type, float x) noexcept
{
    switch (type)
    {
        case 0:
            return curve0 (x);
        case 1:
            return x;
        case 2:
        {
            const float a = 1.0f - (x < 0.0f ? -x : x);
            return signOf (x) * (1.0f - a * a);
        }
        case 3:
            return static_cast<float> (1.5 * (x + (-0.3333333333333333) * x * x * x));
        case 4:
            return x < 0.0f ? -x : x;
        case 5:
        {
            const double d = x;
            const double d2 = d * d, d3 = d2 * d, d4 = d3 * d, d5 = d4 * d, d6 = d5 * d;
            return static_cast<float> (0.0143 * d6 + 0.0387 * d5 - 0.0854 * d4 - 0.328 * d3 + 0.1085 * d2 + 1.1927 * d
                                       + 0.0211);
        }
        case 6:
        {
            const float a = x < 0.0f ? -x : x;
            return signOf (x) * static_cast<float> ((4.0 / 3.0) * (a - a * a * a * a / 4.0f));
        }
        case 7:
            // halfS is odd, so this is twice halfS (x - 0.35). It stays at -1 below -0.15 and at 1
            // above 0.85, and x = 0 gives -0.8785.
            return halfS (x - 0.35f) - halfS (0.35f - x);
        case 8:
            return x + 0.5f * x * x - 0.5f;
        case 9:
        {
            // Both pieces give 0.805 at 0.9; the second levels off to 0.9 at x = 1.
            if (x < 0.9f)
                return x + 0.5f * x * x - 0.5f;
            const float a = 1.0f - x;
            return 0.9f - 9.5f * a * a;
        }
        default:
            return x;
    }
}

bool clamps (int type) noexcept
{
    return type != 0 && type != 5 && type != 7;
}
} // namespace

int waveshape (float* in, float* out, int type, float bias, int n) noexcept
{
    if (in == nullptr || out == nullptr || type < 0 || type > 9 || n <= 0)
        return 0;
    const float gain = shapeGains[type];
    for (int k = 0; k < n; ++k)
        out[k] = gain * in[k];
    // Added after the gain, so the bias is not scaled by it.
    for (int k = 0; k < n; ++k)
        out[k] += bias;
    if (clamps (type))
        for (int k = 0; k < n; ++k)
            out[k] = clampSym (out[k], 1.0f);
    else if (type == 5)
        for (int k = 0; k < n; ++k)
        {
            // These limits lie about at the turning points of the polynomial, so stronger input
            // holds the extreme instead of folding back.
            out[k] = out[k] < -1.8536f ? -1.8536f : out[k];
            out[k] = out[k] > 1.2442f ? 1.2442f : out[k];
        }
    for (int k = 0; k < n; ++k)
        out[k] = curve (type, out[k]);
    return 0;
}

float waveshapeDC (int type, float bias) noexcept
{
    // With zero input the gain drops out: type 2 with bias 0.5 gives 1 - 0.5 * 0.5 = 0.75. A type
    // outside the range leaves the zeros, so the result is 0.
    float samples[4] = {};
    waveshape (samples, samples, type, bias, 4);
    return samples[0];
}
} // namespace PROTOCOL1
