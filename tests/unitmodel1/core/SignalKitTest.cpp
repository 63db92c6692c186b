/*
 * Checks the small signal helpers against hand-worked numbers: buffer allocation, filter and FFT
 * state setup, and matrix arithmetic. Each test builds its own data and shares nothing with the
 * others. Refusals are checked beside successes, because a refused call has to leave the caller's
 * state or output array as it was.
 */
#include "unitmodel1/core/SignalKit.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace PROTOCOL1;

TEST (FirstGenSignalKit, VectorsAreAlignedAndZeroed)
{
    float* v = kitMallocFloat (37);
    ASSERT_NE (v, nullptr);
    EXPECT_EQ (reinterpret_cast<uintptr_t> (v) % 64, 0u);
    for (int k = 0; k < 37; ++k)
        EXPECT_EQ (v[k], 0.0f);
    // The ramp starts at 1 and rises by 0.5 a sample, so the last of 37 samples is 1 + 36 * 0.5 =
    // 19.
    kitRamp (v, 37, 1.0f, 0.5f);
    EXPECT_EQ (v[36], 19.0f);
    kitZero (v, 37);
    EXPECT_EQ (v[36], 0.0f);
    kitFree (v);
    EXPECT_EQ (kitMallocFloat (0), nullptr);
    EXPECT_EQ (kitMallocFloat (-3), nullptr);

    auto* c = kitMallocComplex (5);
    ASSERT_NE (c, nullptr);
    EXPECT_EQ (c[4].im, 0.0f);
    kitFree (c);
    auto* b = kitMallocBytes (7);
    ASSERT_NE (b, nullptr);
    EXPECT_EQ (b[6], 0);
    kitFree (b);
}

TEST (FirstGenSignalKit, FilterStatesKeepTheirTapsOnly)
{
    FILTERSTATE state;
    const float biquad[6] = { 1, 2, 3, 4, 5, 6 };
    // Order 3 is refused, and the state stays without a kind, so setting taps must fail too. Order
    // 2 then succeeds and keeps 6 taps.
    EXPECT_FALSE (kitIIRInit (state, 3, biquad));
    EXPECT_FALSE (kitIIRSetTaps (state, biquad)) << "not an IIR state yet";
    ASSERT_TRUE (kitIIRInit (state, 2, biquad));
    EXPECT_EQ (state.tapCount, 6);
    const float next[6] = { 6, 5, 4, 3, 2, 1 };
    EXPECT_TRUE (kitIIRSetTaps (state, next));
    EXPECT_EQ (state.taps[0], 6.0f);

    float fir[300] = {};
    EXPECT_FALSE (kitFIRInit (state, fir, 300));
    EXPECT_EQ (state.kind, 1) << "a refused FIR leaves the state";
    ASSERT_TRUE (kitFIRInit (state, fir, 144));
    EXPECT_FALSE (kitIIRSetTaps (state, next));
    kitFilterFree (state);
    EXPECT_EQ (state.kind, 0);

    FFTSTATE fft;
    EXPECT_FALSE (kitFFTInit (fft, 0));
    EXPECT_TRUE (kitFFTInit (fft, 10));
    EXPECT_EQ (fft.order, 10);
}

TEST (FirstGenSignalKit, SmallMatrices)
{
    // a well-conditioned 5 x 5 system, as a five-point curve fit builds it
    float a[25];
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            a[r * 5 + c] = r == c ? 4.0f : 1.0f / static_cast<float> (1 + r + c);
    float inverse[25], product[25];
    ASSERT_TRUE (kitInvert (a, 5, inverse));
    kitMulMM (a, 5, 5, inverse, 5, product);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_NEAR (product[r * 5 + c], r == c ? 1.0f : 0.0f, 1e-6f);

    // The second row is twice the first, so the determinant is 1 * 4 - 2 * 2 = 0. The nines show
    // that a failed inversion writes no output.
    float singular[4] = { 1, 2, 2, 4 }, untouched[4] = { 9, 9, 9, 9 };
    EXPECT_FALSE (kitInvert (singular, 2, untouched));
    EXPECT_EQ (untouched[0], 9.0f);
    EXPECT_FALSE (kitInvert (a, 9, untouched));

    const float m[6] = { 1, 2, 3, 4, 5, 6 }; // 2 x 3
    float t[6];
    kitTranspose (m, 2, 3, t);
    // The transpose is 3 x 2 and stored by rows: 1 4, 2 5, 3 6.
    EXPECT_EQ (t[1], 4.0f);
    EXPECT_EQ (t[4], 3.0f);
    float mtm[9], mmt[4];
    kitMulTM (m, 2, 3, m, 3, mtm); // 3 x 3
    // Column products: 1 * 1 + 4 * 4 = 17 for the first column and 3 * 3 + 6 * 6 = 45 for the
    // last.
    EXPECT_EQ (mtm[0], 17.0f);
    EXPECT_EQ (mtm[8], 45.0f);
    kitMulMT (m, 2, 3, m, 2, mmt); // 2 x 2
    EXPECT_EQ (mmt[0], 14.0f);
    EXPECT_EQ (mmt[1], 32.0f);
    EXPECT_EQ (mmt[3], 77.0f);
}
