/*
 * Checks the filter-design functions against closed formulas and against the response of the
 * finished sections. Biquad cases go through one path: designed fills in type, gain, Q and
 * frequency and loads both channels, calcResponse evaluates the section at an angle from angleOf,
 * and dB turns the resulting power into decibels. First-order, one-pole, windowed-sinc and Kaiser
 * designs are checked directly on their coefficients. The interpolation table is global, so its
 * test fills it before reading it.
 */
#include "unitmodel1/core/FilterDesign.h"
#include "core/EngineConstants.h"
#include "unitmodel1/core/SignalKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

using namespace PROTOCOL1;

namespace
{
// The four design fields must be set before initBiquadStereo, which derives the coefficients from
// them; the rest starts at zero. The arguments run type, gain in dB, Q, frequency in Hz.
BIQUAD designed (int type, float gain, float Q, float freq)
{
    BIQUAD b {};
    b.type = type;
    b.gain = gain;
    b.Q = Q;
    b.freq = freq;
    initBiquadStereo (&b);
    return b;
}

// Radians per sample at 48 kHz: 24000 Hz gives pi, the highest meaningful angle.
float angleOf (float freq)
{
    return static_cast<float> (kTWOPI * freq / 48000.0);
}

// The factor is 10, not 20, because calcResponse returns power: a +6 dB peak comes back as about
// 3.98.
float dB (float power)
{
    return 10.0f * log10f (power);
}
} // namespace

TEST (FirstGenFilterDesign, AngleUsesTheUnitsPi)
{
    EXPECT_EQ (digitalAngle (1000.0f), static_cast<float> (1000.0 * 6.283185307392 * static_cast<double> (gTS)));
}

TEST (FirstGenFilterDesign, CookbookLowPassCoefficients)
{
    FILTERCOEFFS c {};
    lowpassEQ (&c, 0.707f, 1000.0f);
    // The angle is rounded to float before the double arithmetic, so the reference starts from the
    // same rounded value and the tight 1e-7 tolerances can hold.
    const double w = static_cast<float> (1000.0 * kTWOPI * static_cast<double> (gTS));
    const double alpha = std::sin (w) / (2 * 0.707);
    const double cosw = std::cos (w);
    EXPECT_NEAR (c.b0, (1 - cosw) / 2, 1e-7);
    EXPECT_NEAR (c.b1, 1 - cosw, 1e-7);
    EXPECT_NEAR (c.b2, (1 - cosw) / 2, 1e-7);
    EXPECT_NEAR (c.a0, 1 + alpha, 1e-6);
    EXPECT_NEAR (c.a1, -2 * cosw, 1e-6);
    EXPECT_NEAR (c.a2, 1 - alpha, 1e-6);

    BIQUAD b {};
    setBiquad (&b, &c, &c);
    // setBiquad divides by a0 and stores the feedback terms negated, so a filter loop can add
    // them. The undivided a0 goes to coefsL[5], and the raw design values stay in the taps.
    EXPECT_FLOAT_EQ (b.coefsL[0], c.b0 * (1.0f / c.a0));
    EXPECT_FLOAT_EQ (b.coefsL[3], -c.a1 / c.a0);
    EXPECT_FLOAT_EQ (b.coefsL[4], -c.a2 / c.a0);
    EXPECT_EQ (b.coefsL[5], c.a0);
    EXPECT_EQ (b.tapsL.a1, c.a1);
}

TEST (FirstGenFilterDesign, ResponsesAtTheirDefiningFrequencies)
{
    struct Case
    {
        const char* name;
        BIQUAD section;
        float freq;
        float expectedDb;
    };
    // Expected levels follow from the filter shapes. A low-pass has the power Q squared at its
    // cutoff, so Q 0.7071 gives 0.5, or -3.0103 dB. Frequencies of 23999 Hz stay just below the
    // Nyquist limit of 24000 Hz.
    const Case cases[] = {
        { "pass-through", designed (0, 0, 1, 1000), 3000, 0 },
        { "low-pass at DC", designed (1, 0, 0.707f, 1000), 0, 0 },
        { "low-pass at cutoff, Q 0.707", designed (1, 0, 0.7071068f, 1000), 1000, -3.0103f },
        { "high-pass near Nyquist", designed (3, 0, 0.707f, 1000), 23999, 0 },
        { "band-pass at centre", designed (2, 0, 2, 1000), 1000, 0 },
        { "peak +6 dB at centre", designed (6, 6, 1.414f, 1000), 1000, 6 },
        { "peak at 0 dB passes", designed (6, 0, 1.414f, 1000), 800, 0 },
        { "low shelf at 0 dB passes", designed (4, 0, 0.707f, 1000), 100, 0 },
        { "high shelf at 0 dB passes", designed (5, 0, 0.707f, 1000), 8000, 0 },
        { "low shelf +12 dB at DC", designed (4, 12, 0.707f, 200), 0, 12 },
        { "high shelf -12 dB near Nyquist", designed (5, -12, 0.707f, 2000), 23999, -12 },
        { "notch at centre", designed (7, 0, 1, 1000), 1000, -200 },
    };
    for (const auto& c : cases)
    {
        const float response = calcResponse (&c.section, angleOf (c.freq));
        // A perfect notch has zero power and a logarithm of minus infinity, which EXPECT_NEAR
        // cannot match. The -200 in the table therefore just selects this branch, where anything
        // under -60 dB passes.
        if (c.expectedDb < -100)
            EXPECT_LT (dB (response), -60.0f) << c.name;
        else
            EXPECT_NEAR (dB (response), c.expectedDb, 0.02f) << c.name;
    }

    // Type 0 stores exact ones and zeros, so its response is compared without a tolerance.
    const auto unity = designed (0, 0, 1, 1);
    EXPECT_EQ (unity.tapsL.b0, 1.0f);
    EXPECT_EQ (unity.tapsL.a0, 1.0f);
    EXPECT_EQ (unity.tapsL.b1, 0.0f);
    EXPECT_EQ (unity.tapsL.a2, 0.0f);
    for (float w : { 0.0f, 0.5f, 3.0f })
        EXPECT_EQ (calcResponse (&unity, w), 1.0f);
}

TEST (FirstGenFilterDesign, MonoLoadTouchesOneChannelAndUnknownTypesNothing)
{
    BIQUAD b = designed (1, 0, 0.707f, 500);
    // The copy is the reference for both halves: after a high-pass load into channel 1, the left
    // words must match it byte for byte while the right ones differ.
    const BIQUAD before = b;
    b.type = 3;
    initBiquadMono (&b, 1);
    EXPECT_EQ (std::memcmp (b.coefsL, before.coefsL, sizeof (b.coefsL)), 0);
    EXPECT_EQ (std::memcmp (&b.tapsL, &before.tapsL, sizeof (b.tapsL)), 0);
    EXPECT_NE (b.tapsR.b1, before.tapsR.b1);

    // Type 9 has no design, so the low-pass taps copied from before must survive the call.
    BIQUAD odd = before;
    odd.type = 9;
    initBiquadStereo (&odd);
    EXPECT_EQ (std::memcmp (&odd.tapsL, &before.tapsL, sizeof (odd.tapsL)), 0);
}

TEST (FirstGenFilterDesign, BandpassFromEdges)
{
    BIQUAD b {};
    // The centre is the geometric mean of the edges, sqrt (100 * 400) = 200 Hz, and Q is the
    // centre over the width, 200 / 300.
    initBandpass (&b, 100, 400);
    EXPECT_EQ (b.type, 2);
    EXPECT_FLOAT_EQ (b.freq, 200.0f);
    EXPECT_FLOAT_EQ (b.Q, 200.0f / 300.0f);
}

TEST (FirstGenFilterDesign, FirstOrderSections)
{
    // gain at DC (z = 1) and at Nyquist (z = -1) of b0 + b1 z^-1 over a0 + a1 z^-1
    const auto dc = [] (const FILTERCOEFFS& c) { return (c.b0 + c.b1) / (c.a0 + c.a1); };
    const auto nyquist = [] (const FILTERCOEFFS& c) { return (c.b0 - c.b1) / (c.a0 - c.a1); };

    // The sevens mark b2 and a2, which a first-order design must not write; the nines sit in words
    // that it replaces.
    FILTERCOEFFS c { 9, 9, 7, 9, 9, 7 };
    iirlpf (&c, 1000);
    EXPECT_NEAR (dc (c), 1.0f, 1e-6f);
    EXPECT_NEAR (nyquist (c), 0.0f, 1e-6f);
    EXPECT_EQ (c.b2, 7.0f) << "second-order words stay as they were";
    EXPECT_EQ (c.a2, 7.0f);

    // Equal corner frequencies cancel pole against zero, so the shelf is flat at both ends
    // whichever end top selects.
    for (int top : { 0, 1 })
    {
        iirshelf (&c, 800, 800, top);
        EXPECT_NEAR (dc (c), 1.0f, 1e-6f);
        EXPECT_NEAR (nyquist (c), 1.0f, 1e-6f);
    }
    // With different corners, top = 0 holds the gain at DC at 1 and top = 1 holds it at Nyquist.
    iirshelf (&c, 100, 1000, 0);
    EXPECT_NEAR (dc (c), 1.0f, 1e-5f);
    iirshelf (&c, 100, 1000, 1);
    EXPECT_NEAR (nyquist (c), 1.0f, 1e-5f);

    // Kind 1 has the numerator 1, -1, which sums to zero at DC and so blocks it. Words 2 and 3 of
    // the taps are the denominator, and the loaded coefficients are divided by word 2.
    IIRFILTER f {};
    f.cutoff = 1000;
    f.kind = 1;
    initIIRStereo (&f);
    EXPECT_EQ (f.tapsL[0], 1.0f);
    EXPECT_EQ (f.tapsR[1], -1.0f);
    EXPECT_FLOAT_EQ (f.coefsL[0], 1.0f / f.tapsL[2]);
    EXPECT_FLOAT_EQ (f.coefsR[2], -f.tapsR[3] / f.tapsR[2]);
    // Kind 2 is not designed: even with a new cutoff the taps keep the values of kind 1.
    const IIRFILTER before = f;
    f.kind = 2;
    f.cutoff = 50;
    initIIRStereo (&f);
    EXPECT_EQ (std::memcmp (f.tapsL, before.tapsL, sizeof (f.tapsL)), 0);
}

TEST (FirstGenFilterDesign, OnePoleSmoother)
{
    ONEPOLECOEFFS c {};
    // A time of zero means no smoothing: a = 0 and b = 1 pass the input straight through.
    setOnePoleFilter (&c, 0.0f, 187.5f);
    EXPECT_EQ (c.a, 0.0f);
    EXPECT_EQ (c.b, 1.0f);
    // The time constant is 0.015 * 187.5 = 2.8125 steps, so a is about 0.70 and b takes the
    // remaining 0.30, which keeps the gain for a constant input at 1.
    setOnePoleFilter (&c, 0.015f, 187.5f);
    EXPECT_FLOAT_EQ (c.a, powf (2.7182817f, -1.0f / (0.015f * 187.5f)));
    EXPECT_FLOAT_EQ (c.a + c.b, 1.0f);
}

TEST (FirstGenFilterDesign, WindowedSincLowPass)
{
    // The fourth argument of calcLPF switches scaling: with 0 the centre tap stays at 1, with 1
    // the taps are divided so that they sum to 1. An odd length of 33 has its centre at 16 and
    // mirrors tap k at 32 - k.
    for (int window : { 0, 1, 2, 3 })
    {
        SCOPED_TRACE (window);
        std::vector<float> taps (33);
        calcLPF (0.25f, 33, window, 0, taps.data());
        EXPECT_FLOAT_EQ (taps[16], 1.0f) << "odd length: the centre is the window's 1";
        for (size_t k = 0; k < 16; ++k)
            EXPECT_NEAR (taps[k], taps[32 - k], 1e-6f);

        calcLPF (0.25f, 33, window, 1, taps.data());
        EXPECT_NEAR (std::accumulate (taps.begin(), taps.end(), 0.0f), 1.0f, 1e-6f);
    }

    std::vector<float> big (300, 5.0f); // longer than any fixed scratch: designed in full
    calcLPF (0.1f, 300, 1, 1, big.data());
    EXPECT_NEAR (std::accumulate (big.begin(), big.end(), 0.0f), 1.0f, 1e-5f);

    // Window 4 and length 0 are both refused without writing. Length 1 is valid, and its lone tap
    // is the centre value 1.
    float untouched[4] = { 5, 5, 5, 5 };
    calcLPF (0.1f, 4, 4, 1, untouched);
    calcLPF (0.1f, 0, 1, 1, untouched);
    EXPECT_EQ (untouched[0], 5.0f);
    calcLPF (0.1f, 1, 1, 0, untouched);
    EXPECT_FLOAT_EQ (untouched[0], 1.0f);
}

TEST (FirstGenFilterDesign, KaiserWindowOfTheKit)
{
    EXPECT_DOUBLE_EQ (besselI0 (0.0), 1.0);
    EXPECT_NEAR (besselI0 (1.0), 1.2660658777520082, 1e-15);
    EXPECT_NEAR (besselI0 (8.58), 736.486455829682, 1e-9);

    // A buffer of ones comes back holding the window itself. At the even length 144 the middle
    // falls between samples 71 and 72, which must match; at the odd length 145, sample 72 is the
    // middle and exactly 1.
    std::vector<float> ones (144, 1.0f);
    kitWinKaiser (ones.data(), 144, 0.12f);
    EXPECT_NEAR (ones[0], 1.0 / besselI0 (0.12f * 143 / 2.0), 1e-9); // beta = 8.58
    EXPECT_NEAR (ones[71], ones[72], 1e-7f);

    std::vector<float> odd (145, 1.0f);
    kitWinKaiser (odd.data(), 145, 0.12f);
    EXPECT_EQ (odd[72], 1.0f);
}

TEST (FirstGenFilterDesign, InterpolationTableOfBlackmanKernels)
{
    calc_interpcoeffs (0.667f, 2);
    const float* phase0 = interpcoeffs[0];
    // Phase 0 is symmetric around tap 8. Tap 0 would pair with tap 16, beyond the kernel, so it is
    // checked separately against the window's zero at the edge.
    for (int i = 1; i < 8; ++i)
        EXPECT_NEAR (phase0[8 - i], phase0[8 + i], 1e-6f) << i;
    for (int i = 0; i < 16; ++i)
        EXPECT_LE (phase0[i], phase0[8]);
    EXPECT_NEAR (phase0[0], 0.0f, 1e-6f);
    // The taps of a phase must sum to 1, or the level would change with the fractional position.
    for (int p : { 0, 100, 511 })
    {
        float sum = 0;
        for (float c : interpcoeffs[p])
            sum += c;
        EXPECT_NEAR (sum, 1.0f, 1e-6f) << p;
    }

    const float kept = interpcoeffs[3][3];
    calc_interpcoeffs (0.5f, 3); // no Kaiser here: the table stays
    EXPECT_EQ (interpcoeffs[3][3], kept);
}
