#include "unitmodel1/core/SignalKit.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace PROTOCOL1
{
float* kitMallocFloat (int count) noexcept
{
    if (count < 1)
        return nullptr;
    constexpr size_t alignment = 64;
    const auto bytes = (static_cast<size_t> (count) * sizeof (float) + alignment - 1) / alignment * alignment;
    auto* vector = static_cast<float*> (std::aligned_alloc (alignment, bytes));
    if (vector != nullptr)
        std::memset (vector, 0, bytes);
    return vector;
}

void kitFree (float* vector) noexcept
{
    std::free (vector);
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

bool kitIIRSetTaps (FILTERSTATE& state, const float* taps) noexcept
{
    if (state.kind != 1 || taps == nullptr)
        return false;
    std::memcpy (state.taps, taps, static_cast<size_t> (state.tapCount) * sizeof (float));
    return true;
}

bool kitFIRInit (FILTERSTATE& state, const float* taps, int count) noexcept
{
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

void kitFilterFree (FILTERSTATE& state) noexcept
{
    state = FILTERSTATE {};
}
} // namespace PROTOCOL1
