/*
 * Provides zero-filled aligned vectors, a Kaiser window, records that hold filter taps and small
 * matrix routines. The complex and byte allocators go through kitMallocFloat, so they share its
 * alignment, zero fill and failure result. A filter record must be set up by its Init function
 * before SetTaps accepts it, because Init fixes the kind and the number of taps that SetTaps
 * copies. Matrix work is summed or eliminated in double and rounded to float only when the result
 * is written.
 */
#include "unitmodel1/core/SignalKit.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace PROTOCOL1
{
float* kitMallocFloat (int count) noexcept
{
    if (count < 1)
        return nullptr;
    constexpr size_t alignment = 64;
    // std::aligned_alloc expects a size that is a multiple of the alignment, so the byte count is
    // rounded up: 17 floats are 68 bytes and become 128. The padding is zeroed too.
    const auto bytes = (static_cast<size_t> (count) * sizeof (float) + alignment - 1) / alignment * alignment;
    auto* vector = static_cast<float*> (std::aligned_alloc (alignment, bytes));
    if (vector != nullptr)
        std::memset (vector, 0, bytes);
    return vector;
}

// The storage comes from std::aligned_alloc, so each kitFree overload must release it with
// std::free and not with delete.
void kitFree (float* vector) noexcept
{
    std::free (vector);
}

KITCOMPLEX* kitMallocComplex (int count) noexcept
{
    // The upper limit keeps 2 * count at 2^30 or less, which still fits an int.
    if (count < 1 || count > (1 << 29))
        return nullptr;
    return reinterpret_cast<KITCOMPLEX*> (kitMallocFloat (2 * count));
}

uint8_t* kitMallocBytes (int count) noexcept
{
    if (count < 1)
        return nullptr;
    // Rounds up to whole floats: 5 bytes need (5 + 3) / 4 = 2 floats.
    return reinterpret_cast<uint8_t*> (kitMallocFloat ((count + 3) / 4));
}

void kitFree (KITCOMPLEX* vector) noexcept
{
    std::free (vector);
}

void kitFree (uint8_t* vector) noexcept
{
    std::free (vector);
}

// Each value is computed from k instead of adding slope repeatedly, so rounding errors do not
// build up along the ramp. A null vector ends the loop at once.
void kitRamp (float* vector, int count, float offset, float slope) noexcept
{
    for (int k = 0; vector != nullptr && k < count; ++k)
        vector[k] = offset + static_cast<float> (k) * slope;
}

void kitZero (float* vector, int count) noexcept
{
    if (vector != nullptr && count > 0)
        std::memset (vector, 0, static_cast<size_t> (count) * sizeof (float));
}

double besselI0 (double x) noexcept
{
    // sum of ((x/2)^k / k!)^2; the terms fall fast once k exceeds x/2
    const double half = 0.5 * x;
    double term = 1.0;
    double sum = 1.0;
    // Each term follows from the one before by the factor (half / k)^2, so no factorial is formed.
    // For x = 2 the terms are 1, 1, 0.25, 0.0278 and so on, which add up to about 2.2796. The loop
    // ends once a term is too small to change the sum in double, and 500 bounds it for large x.
    for (int k = 1; k < 500; ++k)
    {
        const double factor = half / k;
        term *= factor * factor;
        sum += term;
        if (term < sum * 1.0e-17)
            break;
    }
    return sum;
}

void kitWinKaiser (float* vector, int count, float alpha) noexcept
{
    if (vector == nullptr || count < 2)
        return;
    const double n = count - 1;
    const double a = alpha;
    // The norm is the value at the middle of the window, so the weight peaks at 1. With count 5, n
    // is 4: k = 2 gives sqrt (2 * 2) = 2, the same argument as the norm, while both ends get 1 /
    // norm.
    const double norm = besselI0 (a * n * 0.5);
    for (int k = 0; k < count; ++k)
    {
        const double w = besselI0 (a * std::sqrt (static_cast<double> (k) * (n - k))) / norm;
        vector[k] = static_cast<float> (vector[k] * w);
    }
}

bool kitIIRInit (FILTERSTATE& state, int order, const float* taps) noexcept
{
    if ((order != 1 && order != 2) || taps == nullptr)
        return false;
    state.kind = 1;
    state.order = order;
    state.tapCount = 2 * (order + 1);
    std::memcpy (state.taps, taps, static_cast<size_t> (state.tapCount) * sizeof (float));
    return true;
}

// Copies tapCount floats as fixed by kitIIRInit, 4 for order 1 and 6 for order 2, so taps must
// point to at least that many.
bool kitIIRSetTaps (FILTERSTATE& state, const float* taps) noexcept
{
    if (state.kind != 1 || taps == nullptr)
        return false;
    std::memcpy (state.taps, taps, static_cast<size_t> (state.tapCount) * sizeof (float));
    return true;
}

bool kitFIRInit (FILTERSTATE& state, const float* taps, int count) noexcept
{
    // The upper limit protects the fixed taps array inside the record.
    if (taps == nullptr || count < 1 || count > FILTERSTATE::maxFirTaps)
        return false;
    state.kind = 2;
    state.order = 0;
    state.tapCount = count;
    std::memcpy (state.taps, taps, static_cast<size_t> (count) * sizeof (float));
    return true;
}

bool kitFIRSetTaps (FILTERSTATE& state, const float* taps) noexcept
{
    if (state.kind != 2 || taps == nullptr)
        return false;
    std::memcpy (state.taps, taps, static_cast<size_t> (state.tapCount) * sizeof (float));
    return true;
}

// The record owns no heap memory, so resetting it is enough. Its kind is 0 again, and both SetTaps
// functions refuse it until the next Init.
void kitFilterFree (FILTERSTATE& state) noexcept
{
    state = FILTERSTATE {};
}

bool kitFFTInit (FFTSTATE& state, int order) noexcept
{
    if (order < 1 || order > 24)
        return false;
    state.order = order;
    return true;
}

void kitFFTFree (FFTSTATE& state) noexcept
{
    state = FFTSTATE {};
}

// Example with 2 rows and 3 columns: row 0, column 1 moves from src[1] to dst[2].
void kitTranspose (const float* src, int rows, int cols, float* dst) noexcept
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            dst[c * rows + r] = src[r * cols + c];
}

bool kitInvert (const float* src, int n, float* dst) noexcept
{
    constexpr int maxN = 8;
    if (src == nullptr || dst == nullptr || n < 1 || n > maxN)
        return false;
    // The left half holds src and the right half the identity. Row steps that turn the left half
    // into the identity leave the inverse on the right. Example: 0 2 / 4 0 swaps its rows, scales
    // by 0.25 and 0.5, and gives 0 0.25 / 0.5 0.
    double m[maxN][2 * maxN] = {};
    for (int r = 0; r < n; ++r)
    {
        for (int c = 0; c < n; ++c)
            m[r][c] = src[r * n + c];
        m[r][n + r] = 1.0;
    }
    for (int col = 0; col < n; ++col)
    {
        // Taking the largest remaining entry as pivot avoids dividing by a zero or tiny diagonal
        // and limits rounding error.
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::fabs (m[r][col]) > std::fabs (m[pivot][col]))
                pivot = r;
        // The threshold is absolute, so a matrix whose entries are all below it also counts as
        // singular. dst has not been written yet at this point.
        if (std::fabs (m[pivot][col]) < 1.0e-12)
            return false;
        if (pivot != col)
            for (int c = 0; c < 2 * n; ++c)
                std::swap (m[pivot][c], m[col][c]);
        const double scale = 1.0 / m[col][col];
        for (int c = 0; c < 2 * n; ++c)
            m[col][c] *= scale;
        for (int r = 0; r < n; ++r)
        {
            if (r == col || m[r][col] == 0.0)
                continue;
            // The factor is kept in a local because the loop below overwrites m[r][col].
            const double factor = m[r][col];
            for (int c = 0; c < 2 * n; ++c)
                m[r][c] -= factor * m[col][c];
        }
    }
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            dst[r * n + c] = static_cast<float> (m[r][n + c]);
    return true;
}

void kitMulMM (const float* a, int aRows, int aCols, const float* b, int bCols, float* dst) noexcept
{
    for (int r = 0; r < aRows; ++r)
        for (int c = 0; c < bCols; ++c)
        {
            double sum = 0.0;
            for (int k = 0; k < aCols; ++k)
                sum += static_cast<double> (a[r * aCols + k]) * b[k * bCols + c];
            dst[r * bCols + c] = static_cast<float> (sum);
        }
}

// Walks down the columns of a in place of a transposed copy. Both operands have aRows rows.
void kitMulTM (const float* a, int aRows, int aCols, const float* b, int bCols, float* dst) noexcept
{
    for (int r = 0; r < aCols; ++r)
        for (int c = 0; c < bCols; ++c)
        {
            double sum = 0.0;
            for (int k = 0; k < aRows; ++k)
                sum += static_cast<double> (a[k * aCols + r]) * b[k * bCols + c];
            dst[r * bCols + c] = static_cast<float> (sum);
        }
}

// Row c of b serves as a column of its transpose, so b must have aCols columns.
void kitMulMT (const float* a, int aRows, int aCols, const float* b, int bRows, float* dst) noexcept
{
    for (int r = 0; r < aRows; ++r)
        for (int c = 0; c < bRows; ++c)
        {
            double sum = 0.0;
            for (int k = 0; k < aCols; ++k)
                sum += static_cast<double> (a[r * aCols + k]) * b[c * aCols + k];
            dst[r * bRows + c] = static_cast<float> (sum);
        }
}
} // namespace PROTOCOL1
