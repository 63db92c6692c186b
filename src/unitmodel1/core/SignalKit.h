#pragma once

// Small signal-processing kit of the first-generation unit model: aligned float vectors, a Kaiser window with our
// own zeroth-order Bessel function, and filter "states" that only keep their taps (the model filters no audio).
// Plain functions, no locks; callers hold the model lock where they share records.

#include <cstdint>

namespace PROTOCOL1
{
/** Allocates count floats on a 64-byte boundary, zero-filled; nullptr when count < 1 or memory is short. */
float* kitMallocFloat (int count) noexcept;

/** Frees a vector from kitMallocFloat; nullptr is allowed. */
void kitFree (float* vector) noexcept;

/** Writes count zeros; does nothing for a null vector or count < 1. */
void kitZero (float* vector, int count) noexcept;

/** Zeroth-order modified Bessel function of the first kind, by its power series (relative error < 1e-15). */
double besselI0 (double x) noexcept;

/** Multiplies count samples in place by a Kaiser window of parameter alpha:
    w[k] = I0 (alpha * sqrt (k * (N - k))) / I0 (alpha * N / 2), N = count - 1. One sample is left unchanged. */
void kitWinKaiser (float* vector, int count, float alpha) noexcept;

/** The taps of one IIR or FIR state. An IIR state of order 1 keeps b0 b1 a0 a1, of order 2 b0 b1 b2 a0 a1 a2;
    an FIR state keeps up to maxFirTaps taps. */
struct FILTERSTATE
{
    static constexpr int maxFirTaps = 256;

    int32_t kind = 0;  // 0 unused, 1 IIR, 2 FIR
    int32_t order = 0; // IIR order 1 or 2
    int32_t tapCount = 0;
    float taps[maxFirTaps] {};
};

/** Loads an IIR state of order 1 or 2 from its taps; false (state unchanged) for any other order or null taps. */
bool kitIIRInit (FILTERSTATE& state, int order, const float* taps) noexcept;

/** Reloads the taps of an IIR state; false when the state is not an IIR state or taps is null. */
bool kitIIRSetTaps (FILTERSTATE& state, const float* taps) noexcept;

/** Loads an FIR state; false (state unchanged) for a count outside 1 .. maxFirTaps or null taps. */
bool kitFIRInit (FILTERSTATE& state, const float* taps, int count) noexcept;

/** Reloads the taps of an FIR state of the same length; false otherwise. */
bool kitFIRSetTaps (FILTERSTATE& state, const float* taps) noexcept;

/** Marks a state unused. */
void kitFilterFree (FILTERSTATE& state) noexcept;
} // namespace PROTOCOL1
