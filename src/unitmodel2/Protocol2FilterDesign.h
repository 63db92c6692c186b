#pragma once

// Biquad sections designed with the Audio EQ Cookbook formulas and evaluated on the unit circle, for the response
// curves of the filter, parametric-EQ, reverb, delay and amp blocks. No audio is filtered. Callers hold the model lock.

#include "unitmodel2/Protocol2Records.h"

namespace PROTOCOL2
{
static constexpr double twoPi = 6.283185307392; // the unit's own value of 2 pi
static constexpr int responsePoints = 64;

/** Designs the section from its type, frequency, Q and gain into c (unnormalised). */
void calcBiquad (const BIQUAD* s, FILTERCOEFFS* c) noexcept;
void peakEQ (FILTERCOEFFS* c, float gain, float q, float f) noexcept;
void lowshelfEQ (FILTERCOEFFS* c, float gain, float q, float f) noexcept;
void highshelfEQ (FILTERCOEFFS* c, float gain, float q, float f) noexcept;
/** Designs the section into channel 1 (set 0) or channel 2 (any other set). */
void initBiquadMono (BIQUAD* s, int set) noexcept;
/** Designs the section once into both channels. */
void initBiquadStereo (BIQUAD* s) noexcept;
/** A band-pass from low to high Hz: frequency sqrt(low x high), Q = frequency / (high - low); both channels. */
void initBandpass (BIQUAD* s, float low, float high) noexcept;
/** Power response |H|^2 of channel 1 at w radians per sample. */
float calcResponse (const BIQUAD* s, float w) noexcept;
/** The response-graph frame every frequency marker is placed in. */
GRAPH* getRespGraph() noexcept;

/** Frequency in Hz of curve point i (0 .. 63): 20 Hz to 20 kHz, logarithmically spaced. */
double responseFrequency (int i) noexcept;
/** Curve point i as radians per sample at the engine rate. */
float responseOmega (int i) noexcept;
/** x of a frequency line at f Hz in the response frame: 2 at 20 Hz, 182 at 20 kHz. */
int frequencyMarkerX (float f) noexcept;
} // namespace PROTOCOL2
