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

struct KITCOMPLEX
{
    float re, im;
};

/** Complex and byte vectors, zero-filled; nullptr when count < 1 or memory is short. Free with kitFree. */
KITCOMPLEX* kitMallocComplex (int count) noexcept;
uint8_t* kitMallocBytes (int count) noexcept;
void kitFree (KITCOMPLEX* vector) noexcept;
void kitFree (uint8_t* vector) noexcept;

/** vector[k] = offset + k * slope for k = 0 .. count - 1. */
void kitRamp (float* vector, int count, float offset, float slope) noexcept;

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

/** A real FFT set-up: only its order (length 2^order) is kept, nothing is transformed. */
struct FFTSTATE
{
    int32_t order = 0;
};

/** Sets an FFT state up for order 1 .. 24; false (state unchanged) otherwise. */
bool kitFFTInit (FFTSTATE& state, int order) noexcept;
void kitFFTFree (FFTSTATE& state) noexcept;

// Small row-major matrices, as the modifier curve fit uses them. No aliasing between source and destination.

/** dst (cols x rows) = src (rows x cols) transposed. */
void kitTranspose (const float* src, int rows, int cols, float* dst) noexcept;

/** dst (n x n) = inverse of src (n x n, n 1 .. 8) by Gauss-Jordan elimination with partial pivoting, in double;
    false (dst unchanged) for a singular matrix or n out of range. */
bool kitInvert (const float* src, int n, float* dst) noexcept;

/** dst (aRows x bCols) = a (aRows x aCols) * b (aCols x bCols). */
void kitMulMM (const float* a, int aRows, int aCols, const float* b, int bCols, float* dst) noexcept;

/** dst (aCols x bCols) = a^T * b, with a (aRows x aCols) and b (aRows x bCols). */
void kitMulTM (const float* a, int aRows, int aCols, const float* b, int bCols, float* dst) noexcept;

/** dst (aRows x bRows) = a * b^T, with a (aRows x aCols) and b (bRows x aCols). */
void kitMulMT (const float* a, int aRows, int aCols, const float* b, int bRows, float* dst) noexcept;
} // namespace PROTOCOL1
