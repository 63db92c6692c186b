#pragma once

// Coefficient design of the first-generation unit model: biquads of eight response types, first-order sections,
// one-pole smoothers, a windowed-sinc low-pass FIR and the 512-phase interpolation table. Nothing here filters
// audio; the functions fill records that the blocks keep and the editor reads back for response graphs.
// Numbers follow the unit: pi is taken as 3.141592653696 and an angle is f * 2pi * gTS in double, rounded to float.
// No locks, no allocation; any thread, as long as the caller owns the record it passes.

#include <cstdint>

namespace PROTOCOL1
{
inline constexpr double kPI = 3.141592653696;
inline constexpr double kTWOPI = 6.283185307392;
inline constexpr double kFOURPI = 12.566370614784;

/** One unnormalised section, H(z) = (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2); also the IIR taps layout. */
struct FILTERCOEFFS
{
    float b0, b1, b2, a0, a1, a2;
};

/** A stereo second-order section, 36 words. coefs*: b0/a0, b1/a0, b2/a0, -a1/a0, -a2/a0, a0. */
struct BIQUAD
{
    float stateL[4]; // words 0-3, running state (unused by the model)
    float coefsL[6]; // words 4-9
    float stateR[2]; // words 10-11
    float coefsR[6]; // words 12-17
    float stateX[2]; // words 18-19
    int32_t type; // word 20: 0 pass, 1 low-pass, 2 band-pass, 3 high-pass, 4 low shelf, 5 high shelf, 6 peak, 7 notch
    float gain;   // word 21: dB, types 4-6
    float Q;      // word 22
    float freq;   // word 23: Hz
    FILTERCOEFFS tapsL; // words 24-29, as designed
    FILTERCOEFFS tapsR; // words 30-35, as designed
};
static_assert (sizeof (BIQUAD) == 36 * 4);

/** A stereo first-order section, 20 words. coefs*: b0/a0, b1/a0, -a1/a0. taps*: b0, b1, a0, a1. */
struct IIRFILTER
{
    float coefsL[3]; // words 0-2
    float stateL;    // word 3
    float coefsR[3]; // words 4-6
    float stateR[3]; // words 7-9
    float cutoff;    // word 10: Hz
    int32_t kind;    // word 11: 0 low-pass, 1 high-pass
    float tapsL[4];  // words 12-15
    float tapsR[4];  // words 16-19
};
static_assert (sizeof (IIRFILTER) == 20 * 4);

/** One smoothing step y = a * y + b * x; b = 1 - a. */
struct ONEPOLECOEFFS
{
    float a, b;
};

/** 512 phases of 16 taps, phase-major; refilled by calc_interpcoeffs. */
extern float interpcoeffs[512][16];

/** The digital angle of a frequency in Hz: f * 2pi * gTS in double, rounded to float. */
float digitalAngle (float freq) noexcept;

void lowpassEQ (FILTERCOEFFS* out, float Q, float freq) noexcept;
void highpassEQ (FILTERCOEFFS* out, float Q, float freq) noexcept;
void bandpassEQ (FILTERCOEFFS* out, float Q, float freq) noexcept;
void peakEQ (FILTERCOEFFS* out, float gain, float Q, float freq) noexcept;
void lowshelfEQ (FILTERCOEFFS* out, float gain, float Q, float freq) noexcept;
void highshelfEQ (FILTERCOEFFS* out, float gain, float Q, float freq) noexcept;

/** First-order low-pass (bilinear, pre-warped): writes b0, b1, a0, a1 only. */
void iirlpf (FILTERCOEFFS* out, float freq) noexcept;
/** First-order shelf with its zero at zeroFreq and pole at poleFreq; unity at Nyquist when unityAtTop != 0, else at DC. */
void iirshelf (FILTERCOEFFS* out, float zeroFreq, float poleFreq, int unityAtTop) noexcept;
void initIIR (IIRFILTER* filter, const FILTERCOEFFS* left, const FILTERCOEFFS* right) noexcept;
/** Designs both channels from cutoff and kind; any kind other than 0 or 1 leaves the record as it was. */
void initIIRStereo (IIRFILTER* filter) noexcept;

/** The pole of a one-pole smoother of time constant time (s) updated rate times a second; 0 for a time of 0. */
float calcOnePoleFilter (float time, float rate) noexcept;
void setOnePoleFilter (ONEPOLECOEFFS* coeffs, float time, float rate) noexcept;

/** Designs the set that the record's type, gain, Q and freq describe; a type above 7 writes nothing. */
void calcBiquad (const BIQUAD* biquad, FILTERCOEFFS* out) noexcept;
void setBiquad (BIQUAD* biquad, const FILTERCOEFFS* left, const FILTERCOEFFS* right) noexcept;
/** Loads one channel: 0 the left, any other value the right. */
void setBiquadMono (BIQUAD* biquad, const FILTERCOEFFS* coeffs, int channel) noexcept;
void initBiquadStereo (BIQUAD* biquad) noexcept;
void initBiquadMono (BIQUAD* biquad, int channel) noexcept;
void initBandpass (BIQUAD* biquad, float lowEdge, float highEdge) noexcept;

/** |H(e^jw)|^2 of the left channel's stored section at w radians per sample. */
float calcResponse (const BIQUAD* biquad, float w) noexcept;

/** n-tap windowed-sinc low-pass into out; cutoff as a fraction of Nyquist; window 0 Hann, 1 Hamming, 2 Blackman,
    3 Kaiser (parameter 0.12). Writes nothing for n < 1 or an unknown window; needs no scratch, so any n works. */
void calcLPF (float cutoff, int n, int window, int normalise, float* out) noexcept;

/** Refills interpcoeffs with windowed-sinc kernels (window 0, 1 or 2; any other value leaves the table unchanged). */
void calc_interpcoeffs (float cutoff, int window) noexcept;
} // namespace PROTOCOL1
