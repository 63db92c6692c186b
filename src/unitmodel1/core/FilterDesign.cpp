/*
 * Computes filter coefficients for biquads, first-order sections, one-pole smoothers,
 * windowed-sinc lowpass taps and a fractional-delay interpolation table. Biquad data flows from a
 * BIQUAD's type, freq, Q and gain through calcBiquad to one of the EQ designers, then through
 * setBiquadMono into raw taps and a0-normalised coefs per channel; calcResponse reads the left
 * coefs back. First-order sections take the same route through prewarp and initIIR. Angles depend
 * on gTS at the moment of the call, so a design must be redone after gTS changes. The one shared
 * table written here is interpcoeffs.
 */
#include "unitmodel1/core/FilterDesign.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/SignalKit.h"

#include <cmath>

namespace PROTOCOL1
{
// Indexed [fraction in 1/512 sample][tap]. All zero until calc_interpcoeffs succeeds, and each
// successful call rewrites it in place.
float interpcoeffs[512][16] = {};

namespace
{
// Terms of c0 - c1 cos(x) + c2 cos(2x), where x runs from 0 to 2 pi across the window.
struct CosineWindow
{
    double c0, c1, c2;
};

// Windows 0, 1 and 2 are Hann, Hamming and Blackman. Any other number returns false and leaves out
// untouched, which calcLPF uses to fall through to its Kaiser branch.
bool cosineWindow (int window, CosineWindow& out) noexcept
{
    static constexpr CosineWindow windows[] = { { 0.5, 0.5, 0.0 }, { 0.54, 0.46, 0.0 }, { 0.42, 0.5, 0.08 } };
    if (window < 0 || window > 2)
        return false;
    out = windows[window];
    return true;
}

// Half-bandwidth term shared by the EQ designers; it divides by Q, so Q must not be 0.
float alphaOf (float sinw, float Q) noexcept
{
    return static_cast<float> (static_cast<double> (sinw) / (2.0 * static_cast<double> (Q)));
}

// Takes gain in dB and returns 10^(gain/40), the square root of the linear gain, because the peak
// and shelf designs reach A squared. For 12 dB, A is about 1.995 and the filter's full boost about
// 3.98.
float amplitudeOf (float gain) noexcept
{
    return powf (10.0f, static_cast<float> (static_cast<double> (gain) * 0.025));
}

// The bilinear transform compresses frequency; taking tan of half the angle puts the corner of a
// first-order section exactly at freq.
float prewarp (float freq) noexcept
{
    const float half = digitalAngle (freq) * 0.5f;
    return static_cast<float> (std::tan (static_cast<double> (half)));
}

void notchEQ (FILTERCOEFFS* out, float Q, float freq) noexcept
{
    const float w = digitalAngle (freq);
    const float cosw = cosf (w);
    const float alpha = alphaOf (sinf (w), Q);
    *out = { 1.0f, -2.0f * cosw, 1.0f, 1.0f + alpha, -2.0f * cosw, 1.0f - alpha };
}

// Divides by a0 and negates a1 and a2, so a filter loop can add all five products. Slot 5 keeps
// a0, which calcResponse needs. a0 must not be 0.
void normalise (float* coefs, const FILTERCOEFFS& set) noexcept
{
    const float c = 1.0f / set.a0;
    coefs[0] = set.b0 * c;
    coefs[1] = set.b1 * c;
    coefs[2] = set.b2 * c;
    coefs[3] = static_cast<float> (-static_cast<double> (set.a1) * c);
    coefs[4] = static_cast<float> (-static_cast<double> (set.a2) * c);
    coefs[5] = set.a0;
}
} // namespace

// Radians per sample for a frequency, with gTS acting as the sample period.
float digitalAngle (float freq) noexcept
{
    return static_cast<float> (static_cast<double> (freq) * kTWOPI * static_cast<double> (gTS));
}

// Unity gain at DC, zero at Nyquist, and a gain equal to Q at freq.
void lowpassEQ (FILTERCOEFFS* out, float Q, float freq) noexcept
{
    const float w = digitalAngle (freq);
    const float cosw = cosf (w);
    const float alpha = alphaOf (sinf (w), Q);
    const float b = (1.0f - cosw) * 0.5f;
    *out = { b, 1.0f - cosw, b, 1.0f + alpha, -2.0f * cosw, 1.0f - alpha };
}

void highpassEQ (FILTERCOEFFS* out, float Q, float freq) noexcept
{
    const float w = digitalAngle (freq);
    const float cosw = cosf (w);
    const float alpha = alphaOf (sinf (w), Q);
    const float b = (1.0f + cosw) * 0.5f;
    *out = { b, -(1.0f + cosw), b, 1.0f + alpha, -2.0f * cosw, 1.0f - alpha };
}

// The numerator is scaled by alpha, so the gain at freq is 1 whatever the Q.
void bandpassEQ (FILTERCOEFFS* out, float Q, float freq) noexcept
{
    const float w = digitalAngle (freq);
    const float cosw = cosf (w);
    const float alpha = alphaOf (sinf (w), Q);
    *out = { alpha, 0.0f, -alpha, 1.0f + alpha, -2.0f * cosw, 1.0f - alpha };
}

// Alpha is multiplied by A above and divided by A below, so the gain at freq is A squared, and a
// cut of the same size is the exact inverse of a boost.
void peakEQ (FILTERCOEFFS* out, float gain, float Q, float freq) noexcept
{
    const float w = digitalAngle (freq);
    const float cosw = cosf (w);
    const float alpha = alphaOf (sinf (w), Q);
    const float A = amplitudeOf (gain);
    *out = { 1.0f + alpha * A, -2.0f * cosw, 1.0f - alpha * A, 1.0f + alpha / A, -2.0f * cosw, 1.0f - alpha / A };
}

// DC gain is A squared and Nyquist gain is 1; highshelfEQ mirrors this by flipping the signs of
// the cosine terms.
void lowshelfEQ (FILTERCOEFFS* out, float gain, float Q, float freq) noexcept
{
    const float w = digitalAngle (freq);
    const float cosw = cosf (w);
    const float A = amplitudeOf (gain);
    const float s = sinf (w) * (sqrtf (A) / Q);
    *out = { A * ((A + 1.0f) - (A - 1.0f) * cosw + s), 2.0f * A * ((A - 1.0f) - (A + 1.0f) * cosw),
             A * ((A + 1.0f) - (A - 1.0f) * cosw - s), (A + 1.0f) + (A - 1.0f) * cosw + s,
             -2.0f * ((A - 1.0f) + (A + 1.0f) * cosw), (A + 1.0f) + (A - 1.0f) * cosw - s };
}

void highshelfEQ (FILTERCOEFFS* out, float gain, float Q, float freq) noexcept
{
    const float w = digitalAngle (freq);
    const float cosw = cosf (w);
    const float A = amplitudeOf (gain);
    const float s = sinf (w) * (sqrtf (A) / Q);
    *out = { A * ((A + 1.0f) + (A - 1.0f) * cosw + s), -2.0f * A * ((A - 1.0f) + (A + 1.0f) * cosw),
             A * ((A + 1.0f) + (A - 1.0f) * cosw - s), (A + 1.0f) - (A - 1.0f) * cosw + s,
             2.0f * ((A - 1.0f) - (A + 1.0f) * cosw),  (A + 1.0f) - (A - 1.0f) * cosw - s };
}

// First-order lowpass with unity DC gain. b2 and a2 are not written, so they keep whatever the
// caller had.
void iirlpf (FILTERCOEFFS* out, float freq) noexcept
{
    const float t = prewarp (freq);
    out->b0 = t;
    out->b1 = t;
    out->a0 = t + 1.0f;
    out->a1 = t - 1.0f;
}

// The gain is g * t1 / t2 at DC and g at Nyquist. With unityAtTop set the top stays at 1 and DC
// gets t1 / t2; otherwise DC stays at 1 and the top gets t2 / t1, which needs a nonzero zeroFreq.
// b2 and a2 are left alone.
void iirshelf (FILTERCOEFFS* out, float zeroFreq, float poleFreq, int unityAtTop) noexcept
{
    const float t1 = prewarp (zeroFreq);
    const float t2 = prewarp (poleFreq);
    const float g = unityAtTop != 0 ? 1.0f : t2 / t1;
    out->b0 = (t1 + 1.0f) * g;
    out->b1 = (t1 - 1.0f) * g;
    out->a0 = t2 + 1.0f;
    out->a1 = t2 - 1.0f;
}

// Loads first-order sets, ignoring b2 and a2. The taps keep the raw b0, b1, a0, a1; the coefs hold
// them divided by a0 with the feedback term negated. left and right may be the same set.
void initIIR (IIRFILTER* filter, const FILTERCOEFFS* left, const FILTERCOEFFS* right) noexcept
{
    const FILTERCOEFFS* sets[2] = { left, right };
    float* taps[2] = { filter->tapsL, filter->tapsR };
    float* coefs[2] = { filter->coefsL, filter->coefsR };
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto& s = *sets[ch];
        taps[ch][0] = s.b0;
        taps[ch][1] = s.b1;
        taps[ch][2] = s.a0;
        taps[ch][3] = s.a1;
        coefs[ch][0] = s.b0 / s.a0;
        coefs[ch][1] = s.b1 / s.a0;
        coefs[ch][2] = static_cast<float> (-static_cast<double> (s.a1) / s.a0);
    }
}

// Kind 0 is a lowpass and kind 1 a highpass, both with unity passband gain; any other kind leaves
// the filter as it was.
void initIIRStereo (IIRFILTER* filter) noexcept
{
    if (filter->kind != 0 && filter->kind != 1)
        return;
    const float t = prewarp (filter->cutoff);
    FILTERCOEFFS set {};
    if (filter->kind == 0)
        set = { t, t, 0.0f, t + 1.0f, t - 1.0f, 0.0f };
    else
        set = { 1.0f, -1.0f, 0.0f, t + 1.0f, t - 1.0f, 0.0f };
    initIIR (filter, &set, &set);
}

// Feedback factor that decays to 1/e after time * rate steps. With time 0.01 and rate 48000 that
// is 480 steps, giving about 0.9979.
float calcOnePoleFilter (float time, float rate) noexcept
{
    return powf (2.7182817f, -1.0f / (time * rate));
}

// a and b sum to 1, so a smoother that feeds back a and takes in b settles at its input level.
void setOnePoleFilter (ONEPOLECOEFFS* coeffs, float time, float rate) noexcept
{
    coeffs->a = calcOnePoleFilter (time, rate);
    coeffs->b = 1.0f - coeffs->a;
}

// An unknown type leaves out untouched, so callers check the range first; otherwise a zeroed set
// would reach normalise and divide by a0 = 0.
void calcBiquad (const BIQUAD* biquad, FILTERCOEFFS* out) noexcept
{
    switch (biquad->type)
    {
        case 0:
            *out = { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
            break;
        case 1:
            lowpassEQ (out, biquad->Q, biquad->freq);
            break;
        case 2:
            bandpassEQ (out, biquad->Q, biquad->freq);
            break;
        case 3:
            highpassEQ (out, biquad->Q, biquad->freq);
            break;
        case 4:
            lowshelfEQ (out, biquad->gain, biquad->Q, biquad->freq);
            break;
        case 5:
            highshelfEQ (out, biquad->gain, biquad->Q, biquad->freq);
            break;
        case 6:
            peakEQ (out, biquad->gain, biquad->Q, biquad->freq);
            break;
        case 7:
            notchEQ (out, biquad->Q, biquad->freq);
            break;
        default:
            break;
    }
}

void setBiquad (BIQUAD* biquad, const FILTERCOEFFS* left, const FILTERCOEFFS* right) noexcept
{
    setBiquadMono (biquad, left, 0);
    setBiquadMono (biquad, right, 1);
}

// Channel 0 is left; every other value writes the right side.
void setBiquadMono (BIQUAD* biquad, const FILTERCOEFFS* coeffs, int channel) noexcept
{
    if (channel == 0)
    {
        biquad->tapsL = *coeffs;
        normalise (biquad->coefsL, *coeffs);
    }
    else
    {
        biquad->tapsR = *coeffs;
        normalise (biquad->coefsR, *coeffs);
    }
}

void initBiquadStereo (BIQUAD* biquad) noexcept
{
    if (biquad->type < 0 || biquad->type > 7)
        return; // nothing designed, nothing loaded
    FILTERCOEFFS set {};
    calcBiquad (biquad, &set);
    setBiquad (biquad, &set, &set);
}

void initBiquadMono (BIQUAD* biquad, int channel) noexcept
{
    if (biquad->type < 0 || biquad->type > 7)
        return;
    FILTERCOEFFS set {};
    calcBiquad (biquad, &set);
    setBiquadMono (biquad, &set, channel);
}

// Centres the band on the geometric mean of the edges, with Q as centre over width: edges 400 and
// 900 give freq 600 and Q 1.2. highEdge must be above lowEdge. Overwrites the type, freq and Q of
// the biquad.
void initBandpass (BIQUAD* biquad, float lowEdge, float highEdge) noexcept
{
    biquad->type = 2;
    biquad->freq = sqrtf (lowEdge * highEdge);
    biquad->Q = biquad->freq / (highEdge - lowEdge);
    initBiquadStereo (biquad);
}

// Returns the squared magnitude at w radians per sample, not the magnitude or dB, for the left
// channel. Multiplying by k restores the raw coefficients, and the minus signs undo the negation
// done in normalise.
float calcResponse (const BIQUAD* biquad, float w) noexcept
{
    const float* c = biquad->coefsL;
    const float k = c[5];
    const float cw = cosf (w), sw = sinf (w), c2w = cosf (2.0f * w), s2w = sinf (2.0f * w);
    const float nr = k * c[0] + cw * k * c[1] + c2w * k * c[2];
    const float ni = sw * k * c[1] + s2w * k * c[2];
    const float dr = k - k * c[3] * cw - k * c[4] * c2w;
    const float di = -k * c[3] * sw - k * c[4] * s2w;
    return (nr * nr + ni * ni) / (dr * dr + di * di);
}

// Writes n symmetric taps of a windowed sinc, with cutoff as a fraction of Nyquist. Windows 0 to 2
// are the cosine ones and 3 is Kaiser; bad arguments leave out unwritten.
void calcLPF (float cutoff, int n, int window, int normalise, float* out) noexcept
{
    if (out == nullptr || n < 1 || window < 0 || window > 3)
        return;

    const int N = n - 1;
    CosineWindow cw {};
    const bool isCosine = cosineWindow (window, cw);
    const float u = N > 0 ? static_cast<float> (1.0 / N) : 0.0f;
    // Kaiser shape factor 0.06 * N, which grows with the length. Dividing by this value makes the
    // window 1 at the centre, where sqrt(k * (N - k)) equals N / 2.
    const double kaiserNorm = besselI0 (0.12 * N * 0.5);

    for (int k = 0; k < n; ++k)
    {
        double w = 1.0; // a single tap keeps the window's centre value
        if (N > 0)
        {
            if (isCosine)
                w = cw.c0 - cw.c1 * std::cos (kTWOPI * k * u) + cw.c2 * std::cos (kFOURPI * k * u);
            else
                w = besselI0 (0.12 * std::sqrt (static_cast<double> (k) * (N - k))) / kaiserNorm;
        }
        const float window32 = static_cast<float> (w);
        // The tiny offset keeps the middle tap of an odd length from evaluating 0 / 0; sin(x) / x
        // then comes out as 1.
        const float r = static_cast<float> ((N * 0.5 - k) * static_cast<double> (cutoff) + 1e-18);
        const double x = kPI * static_cast<double> (r);
        out[k] = static_cast<float> (window32 * (std::sin (x) / x));
    }

    // Scales the taps to sum to 1 for unity DC gain. Without this the sum is roughly 1 / cutoff,
    // about 2 for a cutoff of 0.5.
    if (normalise != 0)
    {
        float sum = 0.0f;
        for (int k = 0; k < n; ++k)
            sum += out[k];
        for (int k = 0; k < n; ++k)
            out[k] /= sum;
    }
}

// Fills 512 rows of 16 taps, one row per fractional position. Windows other than 0 to 2, Kaiser
// included, return with the table unchanged.
void calc_interpcoeffs (float cutoff, int window) noexcept
{
    CosineWindow cw {};
    if (! cosineWindow (window, cw))
        return;
    for (int p = 0; p < 512; ++p)
    {
        const float d = static_cast<float> (p) / 512.0f;
        float h[16];
        float sum = 0.0f;
        for (int i = 0; i < 16; ++i)
        {
            // The sinc and window are both centred on m = 8. Row 0 peaks at tap 8; row 256 has d =
            // 0.5, so taps 7 and 8 sit at 7.5 and 8.5 and weigh the same.
            const float m = static_cast<float> (i) + d;
            h[i] = static_cast<float> (cw.c0 - cw.c1 * std::cos (kTWOPI * m / 16.0)
                                       + cw.c2 * std::cos (kFOURPI * m / 16.0));
            const float r = (8.0f - m) * cutoff + 1e-18f;
            if (r != 0.0f)
            {
                const double x = kPI * static_cast<double> (r);
                h[i] = static_cast<float> (h[i] * (std::sin (x) / x));
            }
            sum += h[i];
        }
        // Each row is normalised by its own sum, so the DC gain does not ripple as the fraction
        // moves from row to row.
        for (int i = 0; i < 16; ++i)
            interpcoeffs[p][i] = h[i] / sum;
    }
}
} // namespace PROTOCOL1
