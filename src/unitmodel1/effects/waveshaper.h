#pragma once

// The clip shapes of the first-generation amp and drive blocks: ten static transfer curves, each after a fixed input
// gain, an added bias and (for most) a clamp. The model runs them only on zero samples to learn the DC a bias
// produces. Plain functions, any thread.

namespace PROTOCOL1
{
/** Runs shape type (0 .. 9) over samples 0 .. n - 1 of in into out (callers pass the same buffer): gain, bias,
    clamp and curve, each as one pass over the buffer. A type outside 0 .. 9 or n <= 0 leaves out unchanged.
    The result carries no meaning (0). */
int waveshape (float* in, float* out, int type, float bias, int n) noexcept;

/** Output sample 0 of waveshape on four zero samples: the curve's output at zero input for a bias. */
float waveshapeDC (int type, float bias) noexcept;
} // namespace PROTOCOL1
