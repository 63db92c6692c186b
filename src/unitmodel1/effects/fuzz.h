#pragma once

// First-generation drive block (IDs 133 and 134, type code 19): one of 22 drive types sets three voicing sections,
// a fixed shelf, the drive filter's constants, a tone circuit and default cuts, clip shape and bias; the user's
// drive, tone, level, mix, slew limit, cuts, clip type, bias and a three-band equaliser act on top. No audio
// passes: the model keeps the parameters, the filter designs and the clipper's DC offset. Message thread; callers
// hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
struct FUZZ
{
    BLOCK header;
    float upHistory[24]; // gUPSAMPTAPS
    float* upRead;       // both at upHistory
    float* upWrite;
    const float* upCoeffs;  // upsampleCoeffs
    int32_t upLength;       // gUPSAMPLERATE * gUPSAMPTAPS
    float downHistory[144]; // gDNSAMPTAPS
    float* downRead;
    float* downWrite;
    const float* downCoeffs;             // downsampleCoeffs
    int32_t downLength;                  // gDNSAMPTAPS
    BIQUAD sectionA, sectionB, sectionC; // the type's voicing
    BIQUAD eqLow;                        // low shelf at 200 Hz, gain parameter 12
    BIQUAD eqMid;                        // peaking, frequency parameter 14, gain parameter 13
    BIQUAD eqHigh;                       // high shelf at 2000 Hz, gain parameter 15
    IIRFILTER toneFilter;                // first order, from the tone circuit
    IIRFILTER driveFilter;               // low-pass at min (limit, constant / drive)
    IIRFILTER lowCutFilter;              // high-pass at the low cut
    IIRFILTER fixedShelf;                // the type's first-order shelf
    IIRFILTER dcBlock1;                  // high-pass at 10 Hz (oversampled)
    IIRFILTER dcBlock2;
    IIRFILTER highCutFilter; // low-pass at the high cut (oversampled)
    IIRFILTER slewPre;       // the slew-limit shelf pair (oversampled)
    IIRFILTER slewDe;
    int32_t type;        // 0 .. 21
    int32_t flags[4];    // A .. D, from the type's row
    int32_t clipType;    // 0 .. 7
    int32_t toneCircuit; // 0 .. 2
    float gainFigure;    // from the type's row
    float outputGain;    // from the level through volCurveTable
    float level;         // 0 .. 1
    float drive;         // 0.316 .. 1
    float bias;          // -1 .. 1
    float dcOffset;      // the clipper's output at zero input
    float tone;          // 0 .. 1
    float slew;          // 0.1 .. 1
    float lowCut;        // Hz
    float highCut;       // Hz
    FILTERSTATE upState, downState;
    FILTERSTATE states[15]; // A, B, C left; A, B, C right; tone, fixed shelf, high cut, DC 1, DC 2, drive, low cut,
                            // slew pre-emphasis, slew de-emphasis
};

enum FUZZPARAM : int
{
    FUZZ_TYPE = 0,
    FUZZ_DRIVE,
    FUZZ_TONE,
    FUZZ_LEVEL,
    FUZZ_MIX,
    FUZZ_BYPASSMODE,
    FUZZ_SLEW,
    FUZZ_BYPASS,
    FUZZ_LOCUT,
    FUZZ_HICUT,
    FUZZ_CLIPTYPE,
    FUZZ_BIAS,
    FUZZ_EQLOW,
    FUZZ_EQMID,
    FUZZ_EQMIDFREQ,
    FUZZ_EQHIGH,
    FUZZ_NUMPARAMS,
    FUZZ_MIXCTRL = 200,
    FUZZ_DRIVECTRL,
    FUZZ_TONECTRL,
    FUZZ_LEVELCTRL,
};

/** One drive type. */
struct FUZZTYPE
{
    char name[12];
    float gainFigure;
    float figure2;
    struct Section
    {
        int32_t type;
        float freq, Q, gain;
    };
    Section a;
    int32_t flagA;
    Section b;
    int32_t flagB;
    Section c;
    int32_t flagC;
    float lowCut, highCut;
    float shelfZero, shelfPole;
    int32_t flagD;
    int32_t clipType;
    float bias;
    float driveLimit, driveConstant;
    int32_t toneCircuit;
    float v1, v2, v3, v4, capacitance;
    float slew;
    int32_t lastFigures[2];
};

inline constexpr int fuzzTypeCount = 22;
inline constexpr int volCurveEntries = 260;

extern FUZZ fuzz1;
extern FUZZ fuzz2;
extern const FUZZTYPE fuzzTypes[fuzzTypeCount];
/** Four output-level curves of 260 entries; the drive reads the third. Entry i of curve k is 0 for i = 0, else
    10^((min (i, 255) / 255 - 1) * (k + 2)), a taper of 40, 60, 80 and 100 dB. */
extern float volCurveTable[4 * volCurveEntries];

void fuzz (void* block) noexcept;
void fuzz_set (void* block, int index, int action, float value) noexcept;
/** Applies the drive type in the record; a non-zero action also loads its slew, cuts, clip type and bias. */
void fuzz_setType (FUZZ* drive, int action) noexcept;
void fuzzSetTone (void* block) noexcept;
void fuzz_update (FUZZ* drive, int action) noexcept;
void fuzz_init (FUZZ* drive) noexcept;
/** Rebuilds the rate- and size-dependent parts; every parameter keeps the value the user set. */
void fuzz_resize (FUZZ* drive) noexcept;
void fuzz_destroy (FUZZ* drive) noexcept;

int fuzz_gui (void* block, int message) noexcept;
extern int32_t fuzzPage;

/** Recall upgrade 'A': each drive's type is set again with action 23. */
void fuzz_upgrade (char step) noexcept;

/** The name the unit shows for raw value raw of a parameter with named values; nullptr for a numeric parameter or a raw value outside the names. */
const char* fuzz_valueName (int parameter, int raw) noexcept;

void fuzz_register() noexcept;
} // namespace PROTOCOL1
