/*
 * Holds the parameters of two reverb records and works out from them the line lengths, damping,
 * early taps and filter coefficients. A change enters through reverb_set, which stores the value,
 * recalculates what depends on it and ends by copying the coefficients into the filter states. A
 * type change calls reverb_set again for the fifteen values of its table row, and a size change
 * ends in setFilters, because the damping depends on the line lengths. reverb_init has to create
 * the filter states before the first reverb_set. Both records point at the same global coefficient
 * tables, and the panel pages at the end feed their changes back through reverb_set.
 */
#include "unitmodel1/effects/reverb.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace PROTOCOL1
{
REVERB reverb1 = makeRecord<REVERB> (makeBlockHeader ("REV", 7, 110));
REVERB reverb2 = makeRecord<REVERB> (makeBlockHeader ("REV", 7, 111));
// The records keep pointers into these tables rather than copies, so refilling one for reverb1
// changes what reverb2 reads as well.
float upsampCoeffs[96] = {};
float downsampCoeffs[96] = {};
float firCoeffs[1024] = {};
float chirpCoeffs[512] = {};
int32_t reverbPage = 0;

namespace
{
constexpr int reverbType = 7;
constexpr int springAlgorithm = 5;
constexpr int typeCount = 18;
constexpr float rateCutoff = 0.20833333f;
// Metres per second. The 175 in the mode formulas below is half of this value, so the two have to
// change together.
constexpr float soundSpeed = 350.0f;

// Real values in REVERBPARAM order. Setting a type afterwards replaces fifteen of them with the
// values of that type's row.
const float initvals[REVERB_NUMPARAMS] = { 1,    2.8f, 5000, 0.2f, 1, 0.35f, 1, -13, -3, 0.04f, 20, 0, 1,
                                           0.2f, 0,    0,    0,    0, 1,     1, 1,   0,  0,     0,  0 };

// Turns a field into its position in the record, so that a table row can name its destination. The
// table rows with 0 there belong to parameters that have no field of their own in REVERB.
#define REVERBWORD(field) wordOf (offsetof (REVERB, field))
// clang-format off
const PARAMINFO paramInfo[REVERB_NUMPARAMS] = {
    { REVERBWORD (type), 0x0010, 0, 17, 1 },
    { REVERBWORD (time), 0x0020, 0.1f, 20, 1 },
    { REVERBWORD (highCut), 0x0030, 200, 20000, 1 },
    { REVERBWORD (hfRatio), 0x0030, 0.05f, 0.5f, 10 },
    { REVERBWORD (wallDiffusion), 0x0020, 0, 1, 100 },
    { REVERBWORD (size), 0x0020, 0.01f, 1, 100 },
    { REVERBWORD (reverbDelay), 0x0020, 0, 0.25f, 1000 },
    { REVERBWORD (earlyLevel), 0x0020, -40, 10, 1 },
    { REVERBWORD (reverbLevel), 0x0020, -40, 10, 1 },
    { REVERBWORD (preDelay), 0x0020, 0, 0.25f, 1000 },
    { REVERBWORD (lowCut), 0x0030, 20, 2000, 1 },
    { REVERBWORD (depth), 0x0020, 0, 1, 100 },
    { REVERBWORD (rate), 0x0030, 0.1f, 10, 1 },
    { 0, 0x0050, 0, 1, 100 },
    { 0, 0x0060, -50, 13.5f, 1 },
    { 0, 0x0070, -1, 1, 1 },
    { 0, 0x00a0, 0, 4, 1 },
    { 0, 0x00b0, 0, 1, 1 },
    { REVERBWORD (inputLevel), 0x0020, 0, 1, 100 },
    { REVERBWORD (density), 0x0010, 2, 8, 1 },
    { REVERBWORD (inpDiff), 0x0020, 0, 1, 100 },
    { REVERBWORD (inDiffTime), 0x0020, 0, 1, 100 },
    { 0, 0x0000, 0, 1, 1 },
    { REVERBWORD (numSprings), 0x0010, 2, 4, 1 },
    { REVERBWORD (tone.gain), 0x0020, 0, 12, 0.8333333f },
};

// One row for each id from REVERB_MIXCTRL to REVERB_GAINCTRL, in that order. The last two write
// the same fields as TIME and GAIN, so their limits repeat those in paramInfo.
const MEMBERINFO memberInfo[5] = {
    { 0, 5, 0, 1 },
    { 0, 6, -50, 13.5f },
    { 0, 7, -1, 1 },
    { REVERBWORD (time), 2, 0.1f, 20 },
    { REVERBWORD (inputLevel), 2, 0, 1 },
};
// clang-format on
#undef REVERBWORD

/** One row of the type table: name, algorithm, then the values of the row parameters in rowParams' order. */
struct REVERBTYPE
{
    // Room for 15 characters and the terminator; a longer name would not compile as an
    // initializer.
    char name[16];
    int32_t algorithm;
    float values[15];
};

// TIME, SIZE, HICUT, LOWCUT, DIFFUSION, HFRATIO, EARLYLEVEL, REVERBLEVEL, REVERBDELAY, PREDELAY, DENSITY, INPDIFF,
// INDIFFTIME, NUMSPRINGS, TONE
const REVERBTYPE init[typeCount] = {
    { "SM ROOM", 1, { 1.5f, 0.25f, 10000, 20, 1, 0.25f, -14, -3, 0.02f, 0.02f, 6, 0.7f, 0.4f, 3, 0 } },
    { "MD ROOM", 1, { 2.2f, 0.35f, 9000, 20, 1, 0.2f, -14, -3, 0.03f, 0.03f, 6, 0.7f, 0.5f, 3, 0 } },
    { "LG ROOM", 1, { 3.25f, 0.5f, 8000, 20, 1, 0.25f, -14, -1, 0.04f, 0.04f, 6, 0.7f, 0.6f, 3, 0 } },
    { "SM HALL", 2, { 1.75f, 0.25f, 10000, 20, 1, 0.2f, -14, -2, 0.02f, 0.02f, 6, 0.7f, 0.4f, 3, 0 } },
    { "MD HALL", 2, { 2.5f, 0.45f, 10000, 20, 1, 0.2f, -14, -3, 0.03f, 0.03f, 6, 0.7f, 0.5f, 3, 0 } },
    { "LG HALL", 2, { 3.5f, 0.6f, 9500, 20, 1, 0.2f, -14, -3, 0.04f, 0.04f, 6, 0.7f, 0.6f, 3, 0 } },
    { "SM CHAMBER", 3, { 1.5f, 0.25f, 5000, 40, 1, 0.2f, -14, -3, 0.04f, 0.02f, 6, 0.7f, 0.4f, 3, 0 } },
    { "MD CHAMBER", 3, { 2.2f, 0.35f, 6000, 20, 1, 0.2f, -14, -3, 0.04f, 0.03f, 6, 0.7f, 0.5f, 3, 0 } },
    { "LG CHAMBER", 3, { 3.5f, 0.5f, 6000, 20, 1, 0.2f, -14, -3, 0.05f, 0.04f, 6, 0.7f, 0.6f, 3, 0 } },
    { "SM PLATE", 4, { 1.75f, 0.25f, 10000, 20, 1, 0.25f, -40, -3, 0, 0.02f, 6, 0.9f, 0.4f, 3, 0 } },
    { "MD PLATE", 4, { 2.25f, 0.35f, 10000, 20, 1, 0.25f, -40, -3, 0, 0.03f, 6, 0.9f, 0.5f, 3, 0 } },
    { "LG PLATE", 4, { 3, 0.5f, 10000, 60, 1, 0.35f, -40, -3, 0, 0.04f, 6, 0.9f, 0.6f, 3, 0 } },
    { "SM CATHEDRAL", 1, { 2.5f, 0.25f, 10000, 20, 1, 0.4f, -14, -3, 0.03f, 0.02f, 6, 0.7f, 0.4f, 3, 0 } },
    { "MD CATHEDRAL", 1, { 3.5f, 0.35f, 9000, 20, 1, 0.4f, -14, -3, 0.06f, 0.03f, 7, 0.7f, 0.5f, 3, 0 } },
    { "LG CATHEDRAL", 1, { 4.5f, 0.5f, 8000, 20, 1, 0.4f, -14, -1, 0.06f, 0.04f, 7, 0.7f, 0.6f, 3, 0 } },
    { "SM SPRING", 5, { 2, 0.38f, 6000, 20, 0, 0.4f, -40, -3, 0, 0, 0, 0.75f, 0.4f, 2, 3 } },
    { "MD SPRING", 5, { 2.75f, 0.38f, 5500, 20, 0, 0.35f, -40, -3, 0, 0, 0, 0.5f, 0.4f, 3, 3 } },
    { "LG SPRING", 5, { 3.5f, 0.4f, 5000, 20, 0, 0.3f, -40, -3, 0, 0, 0, 0.5f, 0.5f, 4, 3 } },
};
// Pairs position by position with REVERBTYPE::values, and reverb_reset picks entries by number, so
// a reordering has to be made in all three places. TIME and SIZE run setFilters while the old HF
// ratio is still in force; HFRATIO comes later and runs it again with the full set.
const int32_t rowParams[15] = { REVERB_TIME,        REVERB_SIZE,       REVERB_HICUT,      REVERB_LOWCUT,
                                REVERB_DIFFUSION,   REVERB_HFRATIO,    REVERB_EARLYLEVEL, REVERB_REVERBLEVEL,
                                REVERB_REVERBDELAY, REVERB_PREDELAY,   REVERB_DENSITY,    REVERB_INPDIFF,
                                REVERB_INDIFFTIME,  REVERB_NUMSPRINGS, REVERB_TONE };
// Points into the type table, so the names given by reverb_valueName are the same strings
// changeType puts on the display.
const char* const typeNames[typeCount] = {
    init[0].name,  init[1].name,  init[2].name,  init[3].name,  init[4].name,  init[5].name,
    init[6].name,  init[7].name,  init[8].name,  init[9].name,  init[10].name, init[11].name,
    init[12].name, init[13].name, init[14].name, init[15].name, init[16].name, init[17].name,
};

// Mode numbers along the three room axes, one row per line. No row is all zeros, which would give
// a frequency of 0 and, through lineOf, a line of length 0.
const int32_t nmodes[16][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 }, { 1, 0, 1 }, { 2, 1, 0 }, { 1, 1, 0 },
                                { 1, 2, 0 }, { 0, 2, 1 }, { 0, 1, 1 }, { 0, 1, 2 }, { 1, 0, 2 }, { 1, 1, 1 },
                                { 1, 1, 2 }, { 1, 2, 1 }, { 2, 1, 1 }, { 2, 0, 1 } };
// Mode numbers along the two sides of a plate, used in the same way by algorithm 4.
const int32_t npmodes[16][2] = { { 1, 0 }, { 0, 1 }, { 1, 1 }, { 2, 0 }, { 2, 1 }, { 2, 2 }, { 1, 2 }, { 0, 2 },
                                 { 3, 0 }, { 3, 1 }, { 3, 2 }, { 3, 3 }, { 2, 3 }, { 1, 3 }, { 0, 3 }, { 4, 0 } };

REVERB* asReverb (void* block) noexcept
{
    return static_cast<REVERB*> (block);
}

// The clamp makes a type below 0 read the first row and one above 17 the last, so the table is
// never indexed outside its bounds.
const REVERBTYPE& rowOf (int type) noexcept
{
    return init[std::clamp (type, 0, typeCount - 1)];
}

// One period of the frequency in whole samples, rounded down. Zero or a negative frequency gives 0
// instead of a division by zero.
int32_t lineOf (float frequency) noexcept
{
    return frequency > 0.0f ? static_cast<int32_t> (gFS / frequency) : 0;
}

/** The line of a room mode (nx, ny, nz) of a box dx by dy by dz. */
int32_t modeLine (const int32_t* n, float dx, float dy, float dz) noexcept
{
    const float ax = static_cast<float> (n[0]) / dx;
    const float ay = static_cast<float> (n[1]) / dy;
    const float az = static_cast<float> (n[2]) / dz;
    // The mode frequency of a box is half the speed of sound times this root. For mode (1, 0, 0)
    // and dx = 25 m it is 175 / 25 = 7 Hz, which at 48000 Hz makes a line of 6857 samples.
    return lineOf (175.0f * std::sqrt (ax * ax + ay * ay + az * az));
}

/** sin (K t^2) over count entries, t_i = 4 i delta, times scale. */
void fillChirp (float* out, int count, double delta, double K, float scale) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        // The phase grows with the square of t, so the frequency K t / pi rises in a straight line
        // from 0. Successive taps lie four deltas apart.
        const double t = 4.0 * i * delta;
        out[i] = sinf (static_cast<float> (K * t * t)) * scale;
    }
}

/** The diffusion chirp at the current rate: N entries of firCoeffs; returns N. */
int fillDiffusionChirp() noexcept
{
    // Sixteen taps per whole step of 1777.7777 Hz, held between 432 and the 1024 entries of
    // firCoeffs. At 96000 Hz the quotient is 54 and N is 864; at 44100 Hz it is 24, and the 384
    // taps are raised to 432.
    const int N = std::min (1024, std::max (432, 16 * static_cast<int> (std::floor (gFS / 1777.7777f))));
    // Below 48000 Hz the step stays at 1 / 48000 s, so the sweep is not stretched at 44100 Hz.
    const double delta = std::min (1.0 / gFS, 1.0 / 48000.0);
    // The frequency the sweep reaches after 0.024 s times s. It is a twelfth of the rate up to
    // 4000 Hz, so 3675 Hz at 44100 Hz.
    const double f = std::min (static_cast<double> (gFS) / 12.0, 4000.0);
    const double s = std::max (static_cast<double> (gFS) / 48000.0, 1.0);
    // The rate is compared exactly: any value other than 88200 and 96000 takes 0.066.
    const float scale = gFS == 88200.0f ? 0.025f : (gFS == 96000.0f ? 0.022f : 0.066f);
    fillChirp (firCoeffs, N, delta, kPI * f / (0.024 * s), scale);
    return N;
}

// All six stages share one table. This changes just the descriptions; diffusionStates follow when
// reloadStates or reverb_resize copies them.
void pointDiffusion (REVERB* r, int taps) noexcept
{
    for (auto& d : r->diffusion)
        d = { firCoeffs, taps };
}

// Brings the filter states in line with the current coefficients. It reads states that reverb_init
// creates, so it must not run before them.
void reloadStates (REVERB* r) noexcept
{
    for (int k = 0; k < 6; ++k)
        r->diffusionStates[k] = r->diffusion[k];
    reloadState (r->iirStates[0], r->band.tapsL);
    reloadState (r->iirStates[1], r->toneCorrection.tapsL);
    reloadState (r->iirStates[2], r->toneCorrection.tapsR);
}

void bandLimit (REVERB* r) noexcept
{
    // The low cut comes from its raw word each time, so a limit applied under a low high cut does not outlive it.
    setParamLog (r->header.params + REVERB_LOWCUT, &r->lowCut, actionReapply, 0.0f, 20.0f, 2000.0f);
    // A high cut that has not been set yet is 0; the band keeps its coefficients until there is a
    // real upper edge.
    if (r->highCut <= 0.0f)
        return;
    // Keeps the band at least 100 Hz wide. With a high cut of 1000 Hz, a low cut of 2000 Hz
    // becomes 900 Hz; at the lowest high cut, 200 Hz, the limit is still 100 Hz and so stays
    // positive.
    if (r->lowCut > r->highCut - 100.0f)
        r->lowCut = r->highCut - 100.0f;
    initBandpass (&r->band, r->lowCut, r->highCut);
}

// Runs after reverb_set has stored the new type. REVERB_TYPE is not among rowParams, so the nested
// reverb_set calls do not come back here.
void changeType (REVERB* r, int action) noexcept
{
    const auto& row = rowOf (r->type);
    // Crossing between spring and the other algorithms zeroes the delay lines this record owns, so
    // content written under one layout is not read under the other. A change within one group
    // leaves them alone, as does a block that is not in use.
    if ((row.algorithm == springAlgorithm) != (r->algorithm == springAlgorithm) && r->header.inUse != 0)
        for (int k = 0; k < dlineIndex; ++k)
            if (auto* line = dlineTable[k]; line != nullptr && line->owner == &r->header)
                kitZero (line->start, line->length);
    // Has to precede the row values: setting SIZE runs setSize, which picks its formula by
    // algorithm.
    r->algorithm = row.algorithm;
    // A reapply restores stored settings, so the row must not overwrite values the user has since
    // changed.
    if (action != actionReapply)
        for (int k = 0; k < 15; ++k)
            reverb_set (r, rowParams[k], actionSetReal, row.values[k]);
    setValueText (REVERB_TYPE, row.name);
    r->header.cpu = r->algorithm == springAlgorithm ? 5.0f : 10.0f;
}

// Fills the down table alone. The callers build upsampCoeffs themselves, because init and resize
// use different cutoffs and scales for it.
void rateConverters() noexcept
{
    calcLPF (rateCutoff, 96, 2, 1, downsampCoeffs);
}
} // namespace

// Does nothing; it gives reverb_init a function to place in header->process.
void reverb (void*) noexcept {}

// Image-source method: a wall reflection is treated as a straight path from a displaced copy of
// the source. Source and listener sit at fixed fractions of the room, so the taps depend on the
// three dimensions and the sample rate alone.
void calcEarly (REVERB* r, float x, float y, float z) noexcept
{
    const float source[3] = { 0.4f * x, 0.5f * y, 0.2f * z };
    const float images[6][3] = {
        { source[0], source[1], -0.2f * z },    { -0.4f * x, source[1], source[2] },
        { source[0], -0.5f * y, source[2] },    { x + 0.4f * x, source[1], source[2] },
        { source[0], y + 0.5f * y, source[2] }, { source[0], source[1], z + 0.2f * z },
    };
    const auto distance = [] (const float* a, const float* b)
    {
        const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
        return std::sqrt (dx * dx + dy * dy + dz * dz);
    };
    for (int ch = 0; ch < 2; ++ch)
    {
        const float listener[3] = { ch == 0 ? 0.5f * x : x - 0.5f * x, 0.2f * y, 0.6f * z };
        const float direct = distance (source, listener);
        for (int k = 0; k < 6; ++k)
        {
            const float e = distance (images[k], listener);
            // Level falls with the square of the path, relative to half the direct sound: a
            // reflection twice as long as the direct path gets 0.5 / 4 = 0.125. A room of size
            // zero gives e = 0 and a gain of 0.
            r->earlyTapGain[ch][k] = e > 0.0f ? 0.5f * direct * direct / (e * e) : 0.0f;
            // Counts just the extra path beyond the direct one. Four metres more at 48000 Hz is 4
            // / 350 * 48000, so 548 samples.
            r->earlyDelay[ch][k] = static_cast<int32_t> (std::floor ((e - direct) / soundSpeed * gFS));
        }
    }
}

void setFilters (REVERB* r) noexcept
{
    // reverb_init calls this before time and ratio are set. The lowest allowed values then stand
    // in for 0 and prevent a division by zero.
    const float T = r->time > 0.0f ? r->time : 0.1f;
    const float R = r->hfRatio > 0.0f ? r->hfRatio : 0.05f;
    for (int i = 0; i < 16; ++i)
    {
        // The exponent for a decay of 60 dB in T seconds over one pass of the line. A line of 4800
        // samples at 48000 Hz with T = 2 gives -0.15.
        const float x = -3.0f * static_cast<float> (r->lineLength[i]) * gTS / T;
        const float g = powf (10.0f, x);
        const float h = powf (10.0f, x / R);
        // g is the gain wanted at low frequencies, h the one at the top, where the decay takes R *
        // T. Solving the one-pole filter for both gives a here and b = (1 - a) g. With x = -0.15
        // and R = 0.25, g is 0.708 and h 0.251, so a is 0.476 and b 0.371. If both gains underflow
        // to 0, the fallback avoids 0 / 0.
        float a = g + h > 0.0f ? (g - h) / (g + h) : 0.9999f;
        float b = 0.0f;
        // The pole must stay below 1 or the filter would not decay. The b chosen here is still (1
        // - a) g for the capped a.
        if (a > 0.9999f)
        {
            a = 0.9999f;
            b = 0.0001f * g;
        }
        else
            b = (1.0f - a) * g;
        r->pairs[i / 2].damping[i % 2][0] = a;
        r->pairs[i / 2].damping[i % 2][1] = b;
    }
    // Depends on the HF ratio alone, so both channels get the same coefficients. R = 0.25 gives
    // root 0.5 and d = 1/3, hence b1 = -0.333 and a0 = 0.667.
    const float root = std::sqrt (R);
    const float d = (1.0f - root) / (1.0f + root);
    FILTERCOEFFS correction {};
    correction.b0 = 1.0f;
    correction.b1 = -d;
    correction.a0 = 1.0f - d;
    correction.a1 = 0.0f;
    initIIR (&r->toneCorrection, &correction, &correction);
}

void setSize (REVERB* r) noexcept
{
    // The base dimension in metres: size 0.5 means 25 m, and the largest size 50 m.
    const float c = 50.0f * r->size;
    auto* lines = r->lineLength;
    switch (r->algorithm)
    {
        // The state before a type has been chosen: line lengths come from a plain series instead
        // of room modes.
        case 0:
        {
            calcEarly (r, 0.618f * c, c, 1.618f * c);
            float v = 5000.0f * r->size;
            for (int j = 0; j < 16; ++j)
            {
                lines[15 - j] = static_cast<int32_t> (v);
                v = static_cast<float> (v * 1.02);
                if (j == 3 || j == 7 || j == 11)
                    v = static_cast<float> (v * 1.2);
            }
            break;
        }
        case 1:
        case 2:
        case 3:
        {
            // Proportions for room, hall and chamber in that order, since algorithm - 1 is the row
            // index.
            const float dims[3][3] = { { c, 0.618f * c, 1.618f * c },
                                       { c, 0.5f * c, 1.618f * c },
                                       { 0.618f * c, c, c } };
            const float* d = dims[r->algorithm - 1];
            calcEarly (r, d[0], d[1], d[2]);
            for (int i = 0; i < 16; ++i)
                lines[i] = modeLine (nmodes[i], d[0], d[1], d[2]);
            break;
        }
        case 4:
            calcEarly (r, 0.618f * c, c, 1.618f * c);
            for (int i = 0; i < 16; ++i)
            {
                // A plate has modes along two sides, 1.618 c and c; the height passed to calcEarly
                // plays no part in the line lengths.
                const float a = static_cast<float> (npmodes[i][0]) / (1.618f * c);
                const float b = static_cast<float> (npmodes[i][1]) / c;
                lines[i] = lineOf (175.0f * std::sqrt (a * a + b * b));
            }
            break;
        case springAlgorithm:
        {
            // Springs have no early reflections: the gains are zero and the delays take a fixed 32
            // samples.
            for (int ch = 0; ch < 2; ++ch)
                for (int k = 0; k < 6; ++k)
                {
                    r->earlyTapGain[ch][k] = 0.0f;
                    r->earlyDelay[ch][k] = 32;
                }
            float v = 6500.0f * r->size;
            for (int i = 0; i < 6; ++i)
            {
                lines[i] = static_cast<int32_t> (v);
                v = static_cast<float> (v * 1.206);
            }
            break;
        }
        default:
            break;
    }
    // Comes last because the damping is computed from the lengths just written.
    setFilters (r);
}

// The single way to change a setting: store the value, redo what is derived from it, then refresh
// the filter states. A null block or one without parameter words is ignored.
void reverb_set (void* block, int index, int action, float value) noexcept
{
    auto* r = asReverb (block);
    if (r == nullptr || r->header.params == nullptr)
        return;
    // A default becomes an ordinary set with the real value from initvals. Ids outside that table,
    // such as the modifier ids, keep the value passed in.
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index >= 0 && index < REVERB_NUMPARAMS)
            value = initvals[index];
    }
    if (index >= 0 && index < REVERB_NUMPARAMS)
        setParam (r, index, paramInfo, action, value);
    else if (index >= REVERB_MIXCTRL && index <= REVERB_GAINCTRL)
        setMember (r, index, memberInfo, action, value);

    // Ids not listed have no derived values in the record. The stored fields are already up to
    // date at this point.
    switch (index)
    {
        case REVERB_TYPE:
            changeType (r, action);
            break;
        case REVERB_TIME:
        case REVERB_HFRATIO:
        // The time modifier writes the time field too, so it needs the same recalculation as TIME.
        case REVERB_TIMECTRL:
            setFilters (r);
            break;
        case REVERB_SIZE:
            setSize (r);
            break;
        // Both edges go through bandLimit, because moving the high cut can also move the limit on
        // the low cut.
        case REVERB_HICUT:
        case REVERB_LOWCUT:
            bandLimit (r);
            break;
        case REVERB_EARLYLEVEL:
            // Decibels to linear amplitude: -20 dB gives 0.1, 0 dB gives 1.
            r->earlyGain = powf (10.0f, r->earlyLevel / 20.0f);
            break;
        case REVERB_REVERBLEVEL:
            r->reverbGain = powf (10.0f, r->reverbLevel / 20.0f);
            break;
        case REVERB_TONE:
            initBiquadStereo (&r->tone);
            break;
        // Engaging is not a table parameter: it writes the stored bypass word and the header's
        // flag together.
        case paramEngage:
            setParamBool (r->header.params + REVERB_BYPASS, &r->header.bypassed, action, truncToInt (value));
            break;
        default:
            break;
    }
    // Runs for unlisted ids too, so the states match the coefficients whichever path was taken.
    reloadStates (r);
}

void reverb_reset (REVERB* r) noexcept
{
    if (r == nullptr)
        return;
    const auto& row = rowOf (r->type);
    // DIFFUSION, EARLYLEVEL, REVERBLEVEL, REVERBDELAY, PREDELAY, DENSITY, INPDIFF, INDIFFTIME, NUMSPRINGS, TONE
    for (int k : { 4, 6, 7, 8, 9, 10, 11, 12, 13, 14 })
        reverb_set (r, rowParams[k], actionSetReal, row.values[k]);
}

void reverb_update (REVERB* r, int action) noexcept
{
    // The type goes first so that the algorithm is known when SIZE is applied in the loop.
    reverb_set (r, REVERB_TYPE, action, 1.0f);
    for (int p = 1; p < REVERB_NUMPARAMS; ++p)
        reverb_set (r, p, action, initvals[p]);
    // The loop has just replaced the row's values with initvals; setting type 1 again brings the
    // MD ROOM row back. A reapply skips this and keeps the stored values.
    if (action == actionSetReal)
        reverb_set (r, REVERB_TYPE, actionSetReal, 1.0f);
}

// Order matters: tables and coefficients first, then the filter states built from them, and the
// parameters last, since reverb_set refreshes those states.
void reverb_init (REVERB* r) noexcept
{
    auto* header = &r->header;
    allocateBlockBuffers (header);
    header->set = reverb_set;
    header->process = reverb;
    header->page = reverb_gui;
    header->numParams = REVERB_NUMPARAMS;
    header->mixParam = REVERB_MIX;
    header->cpu = 10.0f;

    r->band.type = 2;
    r->modPhase = 0.0f;
    r->modOffset = 1.5707964f;
    designFirstOrder (&r->outputFilter, 100.0f, 0);

    rateConverters();
    calcLPF (rateCutoff, 96, 2, 1, upsampCoeffs);
    // Until a resize, the up table is the same design as the down table, scaled by 4.
    for (float& tap : upsampCoeffs)
        tap *= 4.0f;
    r->interpolator = { upsampCoeffs, 4 * gUPSAMPTAPS };
    r->decimator = { downsampCoeffs, 4 * gUPSAMPTAPS };
    // The diffusion states read firCoeffs, which the rate change fills: fill it now too, so they never read an
    // empty table before the first rate change.
    fillDiffusionChirp();
    pointDiffusion (r, 16 * static_cast<int> (std::floor (gFS / 1777.7777f)));
    // The constant is close to pi * 4000 / 0.024, the K that fillDiffusionChirp uses at 48000 Hz.
    // The table holds 512 entries, of which the description covers the first 288.
    fillChirp (chirpCoeffs, 512, gTS, 523598.7919784618, 0.066f);
    r->chirp = { chirpCoeffs, 288 };
    r->constants[0] = 0.02f;
    r->constants[1] = 1.618f;
    // Points into the record itself, so a plain copy of a REVERB would still refer to the state of
    // the original.
    for (auto& pair : r->pairs)
        pair.statePtr = pair.state;

    // Type, frequency and Q are set once here; REVERB_TONE later changes the gain alone and
    // redesigns the filter.
    r->tone.type = 6;
    r->tone.freq = 2000.0f;
    r->tone.Q = 0.5f;
    initBiquadStereo (&r->tone);
    setFilters (r);
    if (r->highCut > 0.0f)
        initBandpass (&r->band, r->lowCut, r->highCut);

    kitFIRInit (r->interpState, upsampCoeffs, 96);
    kitFIRInit (r->decimState, downsampCoeffs, 96);
    // Needs the coefficients designed above, and must come before the parameter loop, where each
    // reverb_set ends in reloadStates.
    createBiquadState (r->iirStates[0], r->band.tapsL);
    createFirstOrderState (r->iirStates[1], r->toneCorrection.tapsL);
    createFirstOrderState (r->iirStates[2], r->toneCorrection.tapsR);

    for (int p = 0; p < REVERB_NUMPARAMS; ++p)
        reverb_set (r, p, actionSetReal, initvals[p]);
    // The loop ended with the bare initvals, for example a time of 2.8 s. Setting the type again
    // applies its row, which makes it 2.2 s.
    reverb_set (r, REVERB_TYPE, actionSetReal, 1.0f);
}

// Rebuilds what depends on the sample rate; the parameters keep their values.
void reverb_resize (REVERB* r) noexcept
{
    allocateBlockBuffers (&r->header);
    rateConverters();
    const float q0 = gFS / 44100.0f * 2.3f;
    const float q = q0 > 2.5f ? q0 : 0.08333333f;
    calcLPF (rateCutoff / q, 96, 2, 1, upsampCoeffs);
    for (float& tap : upsampCoeffs)
        tap *= 10.0f;
    // Repeated after the tables are rewritten, so that the converter states start from the new
    // coefficients.
    kitFIRInit (r->interpState, upsampCoeffs, 96);
    kitFIRInit (r->decimState, downsampCoeffs, 96);
    const int taps = fillDiffusionChirp();
    // Lengths and early delays count samples, so a new rate changes them even at the same size,
    // and the damping with them.
    setSize (r);
    pointDiffusion (r, taps);
    // No reverb_set runs here to copy the descriptions, so the new tap count has to be carried
    // over by hand.
    for (int k = 0; k < 6; ++k)
        r->diffusionStates[k] = r->diffusion[k];
}

void reverb_destroy (REVERB* r) noexcept
{
    freeBlockBuffers (&r->header);
    kitFilterFree (r->interpState);
    kitFilterFree (r->decimState);
    for (auto& state : r->iirStates)
        kitFilterFree (state);
    // These describe a static table and own no memory, so clearing them is enough.
    for (auto& d : r->diffusionStates)
        d = {};
}

void reverb_upgrade (char step) noexcept
{
    for (REVERB* r : { &reverb1, &reverb2 })
    {
        // reverb_init fills in set, so a null one marks a record that has not been initialised.
        if (r->header.set == nullptr)
            continue;
        // Works on the value now in the record, 0.1 s becoming 0.02 s, so running the step twice
        // would scale twice.
        if (step == 'C')
            reverb_set (r, REVERB_PREDELAY, actionSetReal, 0.2f * r->preDelay);
        else if (step == 'D')
            reverb_reset (r);
    }
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
const char* const tabLabels[3] = { "BASIC", "MIX", "ADV" };
const int32_t knobmap1[6] = { REVERB_TYPE, REVERB_TIME, REVERB_GAIN, REVERB_PREDELAY, REVERB_LOWCUT, REVERB_HICUT };
// One entry per knob of knobmap1: TIME and INLVL can take a modifier, -1 marks the knobs that
// cannot.
const int32_t modifierMap[6] = { -1, REVERB_TIMECTRL, REVERB_GAINCTRL, -1, -1, -1 };
const char* const knobLabel1[6][2] = { { "TYPE", "" },     { "TIME", "" },   { "INLVL", "" },
                                       { "PRE", "DELAY" }, { "LOW", "CUT" }, { "HIGH", "CUT" } };
const char* const paramStr[19] = {
    "TYPE",           "TIME",           "SIZE",           "COLOR",       "LO CUT",     "HI CUT",      "INPUT DIFFUSION",
    "DIFFUSION TIME", "WALL DIFFUSION", "ECHO DENSITY",   "PRE DELAY",   "TAIL DELAY", "EARLY LEVEL", "REVERB LEVEL",
    "MOD DEPTH",      "MOD RATE",       "NUMBER SPRINGS", "SPRING TONE", "WIDTH"
};
// Parameter id for each list row, in the order of paramStr: row 2, SIZE, leads to id 5. Moving a
// label means moving its id.
const int32_t paramMap[18] = { 0, 1, 5, 3, 10, 2, 20, 21, 4, 19, 9, 6, 7, 8, 11, 12, 23, 24 };
LISTBOXINFO listboxinfo = { 18, 0, 0, 4, 80, 0, paramStr, valueStr, valueStrWidth, paramMap };
// Like reverbPage and the list selection, this is shared by both reverb blocks.
int32_t basicPosition = 0;

// Knob position from 0 to 1, found by dividing by the top of the range: a pre-delay of 0.125 s
// gives 0.5. The cast relies on the header being the first member of REVERB.
float basicKnob (const BLOCK* block, int ctrl) noexcept
{
    const auto* r = reinterpret_cast<const REVERB*> (block);
    switch (ctrl)
    {
        case 0:
            return static_cast<float> (r->type) / 17.0f;
        case 1:
            return r->time / 20.0f;
        case 2:
            return r->inputLevel;
        case 3:
            return 4.0f * r->preDelay;
        default:
            // The two cut knobs follow the raw word, not the frequency: raw 127 stands at the
            // middle.
            return static_cast<float> (block->params[knobmap1[ctrl]]) / 254.0f;
    }
}

int reverb_gui_basic (REVERB* r, int message) noexcept
{
    const int result = knobPage (&r->header, message, &basicPosition,
                                 { 6, knobmap1, knobLabel1, modifierMap, nullptr, 9, basicKnob, true });
    putTypeStr (valueStr + valueStrWidth * REVERB_TYPE);
    return result;
}
} // namespace

int reverb_gui (void* block, int message) noexcept
{
    auto* r = asReverb (block);
    if (r == nullptr || r->header.params == nullptr)
        return 0;
    const PAGEFRAME frame { 3, tabLabels, nullptr, initvals, REVERB_NUMPARAMS, modifierMap, 6 };
    // When the frame returns false, no page is run for this message.
    if (! blockPageFrame (&r->header, message, &reverbPage, frame))
        return 1;
    // Setting a type loads its row as well, so a reset leaves the MD ROOM values in the row
    // parameters.
    if (message == pageReset)
    {
        reverb_set (r, REVERB_TYPE, actionSetReal, 1.0f);
        reverb_set (r, REVERB_TYPE, actionSetReal, static_cast<float> (r->type));
    }
    if (reverbPage == 1)
        return guiMixer (&r->header, message, valueStr + valueStrWidth * REVERB_MIX, 2);
    if (reverbPage == 0)
        return reverb_gui_basic (r, message);
    listBoxHandler (&listboxinfo, message);
    // The selection indexes paramMap just below, so it is brought into range first.
    listboxinfo.selected = std::clamp (listboxinfo.selected, 0, listboxinfo.count - 1);
    // The step messages are passed on unchanged as the action of reverb_set.
    if (message == pageStepUp || message == pageStepDown)
        reverb_set (r, paramMap[listboxinfo.selected], message, 0.0f);
    listBox (&listboxinfo);
    return 0;
}

void reverb_register() noexcept
{
    registerRecordType<REVERB, reverb_init, reverb_resize, reverb_destroy, reverb_update> (reverbType, { &reverb1, &reverb2 });
}

const char* reverb_valueName (int parameter, int raw) noexcept
{
    switch (parameter)
    {
        case REVERB_TYPE:
            return nameOf (typeNames, typeCount, raw);
        case REVERB_BYPASSMODE:
            return nameOf (bypassModeStr, 5, raw);
        case REVERB_GLOBALMIX:
            return nameOf (onoffStr, 2, raw);
        default:
            return nullptr;
    }
}
} // namespace PROTOCOL1
