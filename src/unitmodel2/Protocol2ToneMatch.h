#pragma once

// Second-generation tone match (block 170): an equaliser whose curve, the ratio of a reference to a user power
// spectrum, is stored in the preset buffer (patchBuff words 3072 .. 4095, each float as two 16-bit words). The model
// turns it into a processed dB curve (smoothing, amount, a fade towards Nyquist), prepares the log-magnitude spectrum
// for the impulse response and fills the 70-point graph the effect editor shows.
// Message thread; callers hold the processor's callback lock.

#include "unitmodel2/Protocol2Records.h"

namespace PROTOCOL2
{
inline constexpr int toneCurveFirstWord = 3072;
inline constexpr int toneMatchBins = 1024;
inline constexpr int toneGraphPoints = 70;

extern float match[toneMatchBins]; // power ratios, reference over user; 0 .. 511 are stored
extern float refPSD[toneMatchBins];
extern float userPSD[toneMatchBins];
extern float matchProcessed[toneMatchBins]; // dB
extern float psd_window[511];
extern float matchGraph[toneGraphPoints]; // dB, -30 and up
extern float window[toneMatchBins];
extern float w[toneMatchBins];
extern float fft_out[toneMatchBins][2]; // real, imaginary

/** The block's record: bound to its own data (words 41 .. 569) by eqmatch_init. */
BLOCK* getToneMatchBlock() noexcept;

void eqmatch (void* block) noexcept;
int eqmatch_gui (void* block, int message) noexcept;
void eqmatch_init (BLOCK* block) noexcept;
void eqmatch_set (void* block, int parameter, int action, float value) noexcept;
void eqmatch_createIR (void* block) noexcept;
GRAPH* getMatchEQGraph() noexcept;
/** Multiplies x[i] by the Hann weighting 0.5 - 0.5 cos (2 pi i / (n - 1)); n below 1 changes nothing. */
void han (float* x, int n) noexcept;

/** Entry k (0 .. 511) of the stored curve in the preset buffer. */
float readStoredCurve (const int32_t* buffer, int k) noexcept;
void writeStoredCurve (int32_t* buffer, int k, float value) noexcept;
} // namespace PROTOCOL2
