/*
 * Turns a filter section's type, frequency, Q and gain into biquad coefficients and evaluates
 * their power response for drawing. calcBiquad designs an unnormalised set, the init functions
 * normalise it into the channels of a BIQUAD through store, and calcResponse reads channel 1 back,
 * so a section must be initialised before it is evaluated. The last functions turn a curve point
 * into a frequency and an angle, and a frequency into a pixel column.
 */
#include "unitmodel2/Protocol2FilterDesign.h"

#include "core/EngineConstants.h"

#include <cmath>

namespace PROTOCOL2
{
namespace
{
const char* const graphLabels[4] = { "20", "200", "2K", "20K" };
float respgraphData[responsePoints];
GRAPH respgraph = { 0, 0, 180, 120, respgraphData, -15.0f, 15.0f, responsePoints, 4, 2, 0, 0, 0, 0.0f, graphLabels, 0 };

struct Trig
{
    double s, c, alpha, a;
};

Trig trigFor (float gain, float q, float f) noexcept
{
    const double w = (double) f * twoPi * (double) gTS;
    const double s = std::sin (w);
    // The last member is 10^(gain / 40), the square root of the linear gain, because the peak and
    // shelf formulas apply it twice: 12 dB gives about 1.995, whose square is 3.98. q is a divisor
    // here and must not be zero.
    return { s, std::cos (w), s / (2.0 * (double) q), std::pow (10.0, (double) gain * 0.025) };
}

void store (const FILTERCOEFFS& c, float* channel) noexcept
{
    // Slots 3 and 4 hold the feedback terms with their sign flipped, and slot 5 keeps a0.
    // calcResponse undoes both, so the layout and the signs must change in both places together.
    const float g = 1.0f / c.a0;
    channel[0] = c.b0 * g;
    channel[1] = c.b1 * g;
    channel[2] = c.b2 * g;
    channel[3] = -c.a1 * g;
    channel[4] = -c.a2 * g;
    channel[5] = c.a0;
}
} // namespace

void peakEQ (FILTERCOEFFS* c, float gain, float q, float f) noexcept
{
    // At the centre frequency the response comes down to t.a squared, the full gain. At 0 dB t.a
    // is 1, numerator and denominator match and the section is flat.
    const auto t = trigFor (gain, q, f);
    *c = { (float) (1 + t.alpha * t.a), (float) (-2 * t.c), (float) (1 - t.alpha * t.a),
           (float) (1 + t.alpha / t.a), (float) (-2 * t.c), (float) (1 - t.alpha / t.a) };
}

void lowshelfEQ (FILTERCOEFFS* c, float gain, float q, float f) noexcept
{
    // At 0 Hz the coefficient sums are 4a^2(1 - cos) over 4(1 - cos), so the gain is a squared; at
    // half the sample rate the ratio is 1.
    const auto t = trigFor (gain, q, f);
    const double a = t.a, k = 2 * std::sqrt (a) * t.alpha;
    *c = { (float) (a * ((a + 1) - (a - 1) * t.c + k)), (float) (2 * a * ((a - 1) - (a + 1) * t.c)),
           (float) (a * ((a + 1) - (a - 1) * t.c - k)), (float) ((a + 1) + (a - 1) * t.c + k),
           (float) (-2 * ((a - 1) + (a + 1) * t.c)),    (float) ((a + 1) + (a - 1) * t.c - k) };
}

void highshelfEQ (FILTERCOEFFS* c, float gain, float q, float f) noexcept
{
    // The mirror of the low shelf: gain 1 at 0 Hz and a squared at half the sample rate.
    const auto t = trigFor (gain, q, f);
    const double a = t.a, k = 2 * std::sqrt (a) * t.alpha;
    *c = { (float) (a * ((a + 1) + (a - 1) * t.c + k)), (float) (-2 * a * ((a - 1) + (a + 1) * t.c)),
           (float) (a * ((a + 1) + (a - 1) * t.c - k)), (float) ((a + 1) - (a - 1) * t.c + k),
           (float) (2 * ((a - 1) - (a + 1) * t.c)),     (float) ((a + 1) - (a - 1) * t.c - k) };
}

void calcBiquad (const BIQUAD* s, FILTERCOEFFS* c) noexcept
{
    const auto t = trigFor (s->gain, s->q, s->freq);
    const auto cs = (float) t.c, al = (float) t.alpha;

    // Types 1, 2, 3 and 7 ignore the section's gain; types 4 to 6 call functions that work out
    // their own trigonometry.
    switch (s->type)
    {
        // Low-pass: both coefficient sums are 2(1 - cs) at 0 Hz, so the gain there is 1.
        case 1:
            *c = { (1 - cs) / 2, 1 - cs, (1 - cs) / 2, 1 + al, -2 * cs, 1 - al };
            break;
        // Band-pass whose gain at the centre frequency is 1, whatever the Q.
        case 2:
            *c = { al, 0, -al, 1 + al, -2 * cs, 1 - al };
            break;
        case 3:
            *c = { (1 + cs) / 2, -(1 + cs), (1 + cs) / 2, 1 + al, -2 * cs, 1 - al };
            break;
        case 4:
            lowshelfEQ (c, s->gain, s->q, s->freq);
            break;
        case 5:
            highshelfEQ (c, s->gain, s->q, s->freq);
            break;
        case 6:
            peakEQ (c, s->gain, s->q, s->freq);
            break;
        // Notch: the numerator is zero at the section's frequency.
        case 7:
            *c = { 1, -2 * cs, 1, 1 + al, -2 * cs, 1 - al };
            break;
        default:
            *c = { 1, 0, 0, 1, 0, 0 };
            break; // flat, and any type the setters would never let through
    }
}

void initBiquadMono (BIQUAD* s, int set) noexcept
{
    FILTERCOEFFS c {};
    calcBiquad (s, &c);
    store (c, set == 0 ? s->ch1 : s->ch2);
}

void initBiquadStereo (BIQUAD* s) noexcept
{
    FILTERCOEFFS c {};
    calcBiquad (s, &c);
    store (c, s->ch1);
    store (c, s->ch2);
}

void initBandpass (BIQUAD* s, float low, float high) noexcept
{
    s->type = 2;
    s->freq = std::sqrt (low * high);
    // Equal limits would divide by zero, so Q falls back to 1. For 100 to 400 Hz the centre is 200
    // Hz and Q is 200 / 300, about 0.67.
    s->q = high != low ? s->freq / (high - low) : 1.0f;
    initBiquadStereo (s);
}

float calcResponse (const BIQUAD* s, float w) noexcept
{
    const double a0 = s->ch1[5];
    const double b0 = s->ch1[0] * a0, b1 = s->ch1[1] * a0, b2 = s->ch1[2] * a0;
    const double a1 = -s->ch1[3] * a0, a2 = -s->ch1[4] * a0;
    const double c1 = std::cos ((double) w), c2 = std::cos (2.0 * w);
    const double s1 = std::sin ((double) w), s2 = std::sin (2.0 * w);
    // Both imaginary sums leave out the minus sign of e^(-jw); squaring them makes that
    // irrelevant.
    const double numRe = b0 + b1 * c1 + b2 * c2, numIm = b1 * s1 + b2 * s2;
    const double denRe = a0 + a1 * c1 + a2 * c2, denIm = a1 * s1 + a2 * s2;
    const double den = denRe * denRe + denIm * denIm;
    // An all-zero section ends here; a power of 1 draws as 0 dB.
    if (den <= 0.0)
        return 1.0f;
    return (float) ((numRe * numRe + numIm * numIm) / den);
}

GRAPH* getRespGraph() noexcept
{
    return &respgraph;
}

double responseFrequency (int i) noexcept
{
    // The 63 steps span three decades, 21 to each: point 21 is 200 Hz and point 42 is 2 kHz.
    return 20.0 * std::pow (10.0, 3.0 * i / 63.0);
}

float responseOmega (int i) noexcept
{
    return (float) (twoPi * responseFrequency (i) / (double) gFS);
}

int frequencyMarkerX (float f) noexcept
{
    // Written as a negation so that NaN also takes this exit before the logarithm.
    if (! (f > 0.0f))
        return respgraph.x + 2;
    // Each decade above 20 Hz takes a third of the width: 200 Hz gives 180 / 3 x 1 + 2 = 62.
    return respgraph.x + (int) ((float) respgraph.width / 3.0f * std::log10 (f * 0.05f)) + 2;
}
} // namespace PROTOCOL2
