/*
 * Models a drive block whose type selects a row of fuzzTypes, and turns that row plus the user's
 * settings into filter coefficients, a clipper offset and an output gain. Changes go through
 * fuzz_set, which stores the value, redesigns what depends on it and reloads the filter states.
 * Selecting a type calls fuzz_setType, which calls fuzz_set again for other parameters, so the
 * order in which type and parameters are set decides whose values survive. fuzz_init fills the
 * shared volume curves before the first level is set and creates the states last.
 */
#include "unitmodel1/effects/fuzz.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"
#include "unitmodel1/effects/waveshaper.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <tuple>

namespace PROTOCOL1
{
// Two independent instances; both carry the type code that fuzz_register passes as fuzzTypeCode.
FUZZ fuzz1 = makeRecord<FUZZ> (makeBlockHeader ("DRV", 19, 133));
FUZZ fuzz2 = makeRecord<FUZZ> (makeBlockHeader ("DRV", 19, 134));
int32_t fuzzPage = 0;

// clang-format off
const FUZZTYPE fuzzTypes[fuzzTypeCount] = {
    { "RAT DIST", 500, 0.5f, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0,
      60, 15000, 145, 1540, 0, 6, 0.05f, 20000, 400, 0, 100000, 2500, 1, 1, 3.3e-09f, 0.3f, { 2, 0 } },
    { "PI FUZZ", 400, 0.5f, { 6, 1000, 0.67f, -6 }, 1, { 1, 1000, 0.707f, 0 }, 0, { 0, 1, 1, 0 }, 0,
      100, 2000, 10, 10, 0, 1, 0.05f, 10000, 10000, 2, 1000, 1000, 220, 1000, 2.2e-07f, 0, { 2, 0 } },
    { "TUBE DRIVE", 100, 0.5f, { 6, 800, 0.7f, 0 }, 1, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0,
      800, 20000, 1300, 500, 1, 0, 0.025f, 20000, 10000, 2, 800, 1000, 220, 1000, 2.2e-07f, 0, { 2, 0 } },
    { "SUPER OD", 30, 0.25f, { 5, 3000, 0.5f, -6 }, 1, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0,
      80, 1000, 80, 600, 0, 7, 0.1f, 16000, 16000, 1, 20000, 5000, 470, 10000, 2.7e-08f, 0.3f, { 1, 1 } },
    { "TREB BOOST", 10, 3, { 6, 250, 0.707f, 0 }, 0, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0,
      2000, 5000, 10, 10, 0, 6, 0.02f, 20000, 10000, 2, 2000, 1000, 220, 1000, 2.2e-07f, 0, { 2, 0 } },
    { "MID BOOST", 5, 2, { 6, 500, 0.707f, 9 }, 0, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0,
      20, 15000, 100, 1000, 0, 6, 0.01f, 20000, 10000, 2, 1000, 1000, 220, 1000, 2.2e-07f, 0, { 2, 0 } },
    { "T808 OD", 30, 0.35f, { 6, 800, 0.636f, 0 }, 1, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0,
      700, 800, 10, 10, 0, 6, 0.01f, 16000, 5500, 1, 20000, 1000, 220, 1000, 2.2e-07f, 0.3f, { 0, 1 } },
    { "FAT RAT", 500, 0.5f, { 2, 500, 0.05f, 0 }, 0, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0,
      60, 1500, 145, 1540, 0, 3, 0.05f, 20000, 500, 2, 1000, 2500, 1, 1, 3.3e-09f, 0.2f, { 2, 0 } },
    { "T808 MOD", 30, 0.35f, { 6, 800, 0.636f, 2 }, 1, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0,
      400, 1500, 10, 10, 0, 6, 0.01f, 16000, 5500, 1, 20000, 1000, 220, 1000, 2.2e-07f, 0.3f, { 0, 1 } },
    { "OCTV DIST", 20, 0.5f, { 6, 250, 0.707f, 0 }, 0, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0,
      100, 4000, 10, 10, 0, 4, 0, 12000, 3000, 2, 1000, 1000, 220, 1000, 2.2e-07f, 0, { 2, 0 } },
    { "PLUS DIST", 50, 0.5f, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0,
      700, 15000, 10, 10, 0, 3, 0.01f, 16000, 8000, 2, 1000, 1000, 220, 1000, 2.2e-07f, 0.3f, { 2, 0 } },
    { "HARD FUZZ", 50, 0.5f, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0,
      20, 15000, 10, 10, 0, 1, 0.05f, 15000, 15000, 2, 500, 1000, 220, 1000, 2.2e-07f, 0, { 2, 0 } },
    { "FET BOOST", 1, 4, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0,
      20, 20000, 10, 10, 0, 6, 0, 20000, 20000, 2, 500, 1000, 220, 1000, 2.2e-07f, 0, { 2, 0 } },
    { "TAPE DIST", 20, 2, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0,
      20, 2000, 2000, 20000, 0, 6, 0, 20000, 20000, 2, 500, 1000, 220, 1000, 2.2e-07f, 0, { 2, 0 } },
    { "FULL OD", 30, 0.35f, { 6, 800, 0.636f, 1 }, 1, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0,
      700, 800, 10, 10, 0, 6, 0.1f, 16000, 5000, 1, 20000, 1000, 220, 1000, 3.3e-07f, 0.3f, { 0, 1 } },
    { "BLUES OD", 100, 0.75f, { 6, 800, 0.636f, 0 }, 1, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0,
      20, 2200, 300, 10000, 0, 2, 0.01f, 16000, 8000, 2, 1000, 1000, 220, 1000, 2.2e-07f, 0.3f, { 2, 0 } },
    { "SHRED DIST", 500, 0.5f, { 6, 550, 0.3f, -12 }, 1, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0,
      1000, 5000, 5000, 700, 1, 6, 0.01f, 10000, 5000, 2, 1000, 1000, 220, 1000, 2.2e-07f, 0, { 1, 0 } },
    { "M-ZONE DIST", 600, 0.2f, { 1, 900, 2, 0 }, 0, { 6, 118, 1, 5 }, 1, { 6, 4800, 0.7f, 10 }, 1,
      800, 15000, 2000, 800, 1, 6, 0.01f, 7000, 7000, 2, 1000, 1000, 220, 1000, 2.2e-07f, 0, { 2, 0 } },
    { "BENDER FUZZ", 1000, 0.5f, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0,
      20, 20000, 20, 20000, 0, 6, 0.2f, 20000, 1000, 2, 1000, 1000, 220, 1000, 2.2e-07f, 0, { 0, 0 } },
    { "BB PRE", 60, 0.35f, { 6, 800, 0.636f, 0 }, 1, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0,
      700, 800, 600, 337, 1, 6, 0.01f, 16000, 3000, 2, 1000, 1000, 220, 1000, 2.2e-07f, 0.5f, { 0, 1 } },
    { "MASTER FUZZ", 20, 0, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0, { 3, 700, 0.3f, 0 }, 1,
      20, 5000, 10, 10, 0, 3, -1, 15000, 15000, 2, 1000, 1000, 220, 1000, 2.2e-07f, 0.1f, { 2, 0 } },
    { "FACE FUZZ", 20, 0, { 0, 1, 1, 0 }, 0, { 0, 1, 1, 0 }, 0, { 3, 700, 0.3f, 0 }, 1,
      20, 5000, 10, 10, 0, 3, 0.503937f, 15000, 15000, 2, 1000, 1000, 220, 1000, 2.2e-07f, 0.1f, { 2, 0 } },
};
// clang-format on

float volCurveTable[4 * volCurveEntries] = {};

namespace
{
constexpr int fuzzTypeCode = 19;
// Fills four exponential curves that span 40, 60, 80 and 100 dB for k = 0 .. 3 and reach 1 at
// index 255. Index 0 is forced to 0, because the formula alone would leave a small gain there,
// 0.0001 for k = 2. An index above 255 repeats the top value.
void fillVolCurves() noexcept
{
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < volCurveEntries; ++i)
        {
            const double x = (i < 255 ? i : 255) / 255.0;
            volCurveTable[k * volCurveEntries + i] =
                i == 0 ? 0.0f : static_cast<float> (std::pow (10.0, (x - 1.0) * (k + 2)));
        }
}

// The slew, cut, clip type and bias entries do not outlast a full reset: fuzz_init and fuzz_update
// select the type last, and its row overwrites them. Drive, tone, level, mix and the equaliser
// keep the values given here.
const float initvals[FUZZ_NUMPARAMS] = { 0, 0.562f, 0.5f, 0.5f, 1, 0, 0.5f, 0, 20, 10000, 0, 0, 0, 0, 636, 0 };

// Row n describes parameter n, and initvals uses the same order. The type limit of 21 is the last
// row of fuzzTypes, so it has to grow with that table.
#define FUZZWORD(field) wordOf (offsetof (FUZZ, field))
// clang-format off
const PARAMINFO paramInfo[FUZZ_NUMPARAMS] = {
    { FUZZWORD (type), 0x0010, 0, 21, 1 },
    { FUZZWORD (drive), 0x0030, 0.316f, 1, 1 },
    { FUZZWORD (tone), 0x0020, 0, 1, 1 },
    { FUZZWORD (level), 0x0020, 0, 1, 1 },
    { 0, 0x0050, 0, 1, 100 },
    { 0, 0x0080, 0, 2, 1 },
    { FUZZWORD (slew), 0x0030, 0.1f, 1, 1 },
    { 0, 0x0000, 0, 0, 0 },
    { FUZZWORD (lowCut), 0x0030, 20, 2000, 1 },
    { FUZZWORD (highCut), 0x0030, 200, 20000, 1 },
    { FUZZWORD (clipType), 0x0010, 0, 7, 1 },
    { FUZZWORD (bias), 0x0020, -1, 1, 1 },
    { FUZZWORD (eqLow.gain), 0x0020, -12, 12, 1 },
    { FUZZWORD (eqMid.gain), 0x0020, -12, 12, 1 },
    { FUZZWORD (eqMid.freq), 0x0030, 200, 2000, 1 },
    { FUZZWORD (eqHigh.gain), 0x0020, -12, 12, 1 },
};
// Rows follow the modifier targets in order: mix, drive, tone, level. Ranges match those of the
// same settings in paramInfo, so a modifier cannot be scaled beyond what the knob allows.
const MEMBERINFO memberInfo[4] = {
    { 0, 5, 0, 1 },
    { FUZZWORD (drive), 3, 0.316f, 1 },
    { FUZZWORD (tone), 2, 0, 1 },
    { FUZZWORD (level), 2, 0, 1 },
};
// clang-format on
#undef FUZZWORD

const char* const clip_type[8] = {
    "LV TUBE", "HARD", "SOFT", "GE DIODE", "FW RECT", "HV TUBE", "SI DIODE", "4558/DIODE"
};

FUZZ* asFuzz (void* block) noexcept
{
    return static_cast<FUZZ*> (block);
}

// Clamps the type into the table, so a stored value out of range picks the first or last row
// instead of reading outside it. The result refers to constant data and stays valid through nested
// fuzz_set calls.
const FUZZTYPE& rowOf (const FUZZ* drive) noexcept
{
    return fuzzTypes[drive->type < 0 ? 0 : (drive->type >= fuzzTypeCount ? fuzzTypeCount - 1 : drive->type)];
}

void designSection (BIQUAD& b, const FUZZTYPE::Section& s) noexcept
{
    b.type = s.type;
    b.freq = s.freq;
    b.Q = s.Q;
    b.gain = s.gain;
    initBiquadStereo (&b);
}

// The corner falls as drive rises: it is driveConstant / drive, capped at driveLimit. With a
// driveConstant of 60, drive 0.5 gives 120 and full drive gives 60. Drive must not be 0, and its
// range in paramInfo starts at 0.316.
void designDriveFilter (FUZZ* drive) noexcept
{
    const auto& row = rowOf (drive);
    const float f = row.driveConstant / drive->drive;
    designFirstOrder (&drive->driveFilter, f < row.driveLimit ? f : row.driveLimit, 0);
}

// Designs two shelves with the same corners in swapped order, so that the second undoes the tilt
// of the first. The moving corner is 2000 * 20^(1 - slew): 2000 at slew 1, about 8944 at 0.5 and
// about 29600 at 0.1, where it nears the fixed 40000 and the shelves have little effect.
void designSlew (FUZZ* drive) noexcept
{
    const float r = gRECIPUS;
    const float fa = 2000.0f * powf (20.0f, 1.0f - drive->slew) * r;
    const float fb = 40000.0f * r;
    designShelf (&drive->slewPre, fa, fb, 0);
    designShelf (&drive->slewDe, fb, fa, 0);
}

// Redesigns all three bands whichever one changed; the new gain or frequency is already in the
// band, because setParam wrote it there.
void designEqualiser (FUZZ* drive) noexcept
{
    for (BIQUAD* b : { &drive->eqLow, &drive->eqMid, &drive->eqHigh })
        initBiquadStereo (b);
}

// Looks the level up in curve 2, the 80 dB one. Level 0.5 gives index 127 and a gain of about
// 0.0098, level 1 gives 1, and level 0 gives silence. The clamp keeps the lookup inside this
// curve.
void outputGain (FUZZ* drive) noexcept
{
    const auto i = static_cast<int> (std::floor (255.0f * drive->level));
    drive->outputGain = volCurveTable[2 * volCurveEntries + (i < 0 ? 0 : (i > 255 ? 255 : i))];
}

// The order here decides which of the states 6 .. 14 belongs to which filter. Creating and
// reloading both go through this list, so they agree; adding a filter also means changing the
// array size and the loop bound in forEachState.
std::array<const IIRFILTER*, 9> firstOrderFilters (const FUZZ* drive) noexcept
{
    return { &drive->toneFilter,  &drive->fixedShelf,   &drive->highCutFilter, &drive->dcBlock1, &drive->dcBlock2,
             &drive->driveFilter, &drive->lowCutFilter, &drive->slewPre,       &drive->slewDe };
}

/** Hands each section's left and right filter state with its taps to biquad (states 0 .. 5), then each first-order
    filter's to firstOrder (states 6 .. 14). */
template <typename BiquadStep, typename FirstOrderStep>
void forEachState (FUZZ* drive, BiquadStep biquad, FirstOrderStep firstOrder) noexcept
{
    const BIQUAD* sections[3] = { &drive->sectionA, &drive->sectionB, &drive->sectionC };
    // States 0 .. 2 take the left taps of sections A, B and C, and 3 .. 5 the right taps of the
    // same sections.
    for (int k = 0; k < 3; ++k)
    {
        biquad (drive->states[k], sections[k]->tapsL);
        biquad (drive->states[3 + k], sections[k]->tapsR);
    }
    const auto filters = firstOrderFilters (drive);
    for (int k = 0; k < 9; ++k)
        firstOrder (drive->states[6 + k], filters[static_cast<size_t> (k)]->tapsL);
}

void reloadStates (FUZZ* drive) noexcept
{
    const auto reload = [] (FILTERSTATE& state, const auto& taps) { reloadState (state, taps); };
    forEachState (drive, reload, reload);
}

// Creates the two resampler states and the states of the voicing filters. fuzz_init calls it once
// the filters have been designed; fuzz_destroy frees what is made here.
void createStates (FUZZ* drive) noexcept
{
    kitFIRInit (drive->upState, upsampleCoeffs, gUPSAMPLERATE * gUPSAMPTAPS);
    kitFIRInit (drive->downState, downsampleCoeffs, gDNSAMPTAPS);
    forEachState (drive, createBiquadState, createFirstOrderState);
}

// The filter lengths come from globals that may differ after a rate change, so the old resampler
// states are freed and new ones made, and the lengths kept in the record are brought into line.
// Freeing first keeps the old states from leaking.
void rebuildMultirate (FUZZ* drive) noexcept
{
    kitFilterFree (drive->upState);
    kitFilterFree (drive->downState);
    kitFIRInit (drive->upState, upsampleCoeffs, gUPSAMPLERATE * gUPSAMPTAPS);
    kitFIRInit (drive->downState, downsampleCoeffs, gDNSAMPTAPS);
    drive->upLength = gUPSAMPLERATE * gUPSAMPTAPS;
    drive->downLength = gDNSAMPTAPS;
}
} // namespace

void fuzz (void*) noexcept {}

// Designs the tone filter from the type's circuit and the tone position. It expects a valid block,
// as it does no null check, and leaves the filter states alone: fuzz_set reloads them after
// calling it.
void fuzzSetTone (void* block) noexcept
{
    auto* drive = asFuzz (block);
    const auto& row = rowOf (drive);
    const float t = drive->tone;
    FILTERCOEFFS set {};
    switch (row.toneCircuit)
    {
        // A resistor and capacitor low-pass whose resistance falls from v1 + v2 at tone 0 to v2 at
        // tone 1 along a cosine taper. With v1 = 100000, v2 = 2500 and 3.3e-09 F the corner moves
        // from about 470 Hz to about 19.3 kHz. A v2 above 0 keeps the divisor from reaching 0 at
        // full tone.
        case 0:
        {
            const auto f = static_cast<float> (
                1.0 / (kTWOPI * row.capacitance * (row.v2 + row.v1 * (1.0 - std::cos ((1.0 - t) * kPI / 2.0)))));
            iirlpf (&set, f);
            break;
        }
        // The tone control splits v1 into P and M, whose sum stays v1. At tone 0 the corners use
        // v3 for f1 and v2 + v3 for f2, at tone 1 v3 + v4 for f1 and v3 for f2, so the shelf tilts
        // the other way. The corners meet where P * v4 equals M * v2, which is tone 0.5 when v2
        // and v4 are equal. v3 must stay above 0, since S rests on it alone at both ends.
        case 1:
        {
            const float P = row.v1 * t, M = row.v1 * (1.0f - t);
            const float S = P * M + P * row.v3 + row.v3 * M;
            const auto f1 = static_cast<float> (row.v1 / (kTWOPI * row.capacitance * (P * row.v4 + S)));
            const auto f2 = static_cast<float> (row.v1 / (kTWOPI * row.capacitance * (row.v2 * M + S)));
            iirshelf (&set, f1, f2, 0);
            break;
        }
        // Two corners placed symmetrically around v1 that cross as the tone turns. For v1 = 1000,
        // tone 0 gives 2000 and 500, tone 0.5 gives 1000 twice, and tone 1 gives 500 and 2000. Any
        // circuit number other than 0 or 1 ends up here.
        default:
        {
            const float p = powf (4.0f, t) / 2.0f;
            iirshelf (&set, row.v1 / p, row.v1 * p, 0);
            break;
        }
    }
    initIIR (&drive->toneFilter, &set, &set);
}

void fuzz_set (void* block, int index, int action, float value) noexcept
{
    auto* drive = asFuzz (block);
    if (drive == nullptr || drive->header.params == nullptr)
        return;
    const bool own = index >= 0 && index < FUZZ_NUMPARAMS;
    // A default request turns into a real-value write from initvals. Modifier targets have no
    // entry there and keep the caller's value.
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (own)
            value = initvals[index];
    }
    if (own)
        setParam (drive, index, paramInfo, action, value);
    else if (index >= FUZZ_MIXCTRL && index <= FUZZ_LEVELCTRL)
        setMember (drive, index, memberInfo, action, value);
    else if (index == paramEngage)
        setParamBool (drive->header.params + FUZZ_BYPASS, &drive->header.bypassed, action, truncToInt (value));

    // The new value is already stored at this point, so each case just recomputes what depends on
    // it. The modifier targets share the cases of their parameters, because they change the same
    // fields.
    switch (index)
    {
        case FUZZ_TYPE:
            setValueText (index, rowOf (drive).name);
            // Passing the action on matters: actionReapply keeps the user's slew, cuts, clip type
            // and bias, while other actions replace them with the row's. The nested calls do not
            // use FUZZ_TYPE, so the recursion ends.
            fuzz_setType (drive, action);
            // Comes after fuzz_setType, which may have changed the clip type and bias. On
            // actionReapply that function sets neither, so the offset is worked out here.
            drive->dcOffset = waveshapeDC (drive->clipType, drive->bias);
            break;
        case FUZZ_DRIVE:
        case FUZZ_DRIVECTRL:
            designDriveFilter (drive);
            break;
        case FUZZ_TONE:
        case FUZZ_TONECTRL:
            fuzzSetTone (drive);
            break;
        case FUZZ_LEVEL:
        case FUZZ_LEVELCTRL:
            outputGain (drive);
            break;
        case FUZZ_SLEW:
            designSlew (drive);
            break;
        case FUZZ_LOCUT:
            designFirstOrder (&drive->lowCutFilter, drive->lowCut, 1);
            break;
        case FUZZ_HICUT:
            // The corner includes gRECIPUS, so it has to be designed again when the rate changes;
            // fuzz_resize does this by reapplying the parameter.
            designFirstOrder (&drive->highCutFilter, drive->highCut * gRECIPUS, 0);
            break;
        case FUZZ_CLIPTYPE:
            setNamedText (index, clip_type, 8, drive->clipType);
            drive->dcOffset = waveshapeDC (drive->clipType, drive->bias);
            break;
        case FUZZ_BIAS:
            drive->dcOffset = waveshapeDC (drive->clipType, drive->bias);
            break;
        default:
            break;
    }
    // The middle band's frequency lies inside this range too, so one call with any of these
    // indices rebuilds the whole equaliser. fuzz_resize relies on that and reapplies FUZZ_EQLOW
    // alone.
    if (index >= FUZZ_EQLOW && index <= FUZZ_EQHIGH)
        designEqualiser (drive);
    reloadStates (drive);
}

// Loads the voicing of the type already stored in drive->type, so fuzz_set has to store it first.
// Tone and drive keep their positions, and reapplying them redesigns their filters with the
// constants of the new row.
void fuzz_setType (FUZZ* drive, int action) noexcept
{
    const auto& row = rowOf (drive);
    drive->gainFigure = row.gainFigure;
    designSection (drive->sectionA, row.a);
    drive->flags[0] = row.flagA;
    designSection (drive->sectionB, row.b);
    drive->flags[1] = row.flagB;
    designSection (drive->sectionC, row.c);
    drive->flags[2] = row.flagC;
    drive->flags[3] = row.flagD;
    designShelf (&drive->fixedShelf, row.shelfZero, row.shelfPole, 1);
    drive->toneCircuit = row.toneCircuit;
    fuzz_set (drive, FUZZ_TONE, actionReapply, 0.0f);
    fuzz_set (drive, FUZZ_DRIVE, actionReapply, 0.0f);
    // Choosing a type replaces the user's slew, cuts, clip type and bias with the row's values.
    // Reapplying skips this, so a rate change does not discard edits.
    if (action != actionReapply)
    {
        fuzz_set (drive, FUZZ_SLEW, actionSetReal, row.slew);
        fuzz_set (drive, FUZZ_LOCUT, actionSetReal, row.lowCut);
        fuzz_set (drive, FUZZ_HICUT, actionSetReal, row.highCut);
        fuzz_set (drive, FUZZ_CLIPTYPE, actionSetReal, static_cast<float> (row.clipType));
        fuzz_set (drive, FUZZ_BIAS, actionSetReal, row.bias);
    }
}

// Setting the type first loads its row, but the rest of the loop then writes initvals over it. On
// a reset the type is therefore set a second time, so that the row's slew, cuts, clip type and
// bias win, for example its own high cut over the 10000 from the table.
void fuzz_update (FUZZ* drive, int action) noexcept
{
    for (int p = 0; p < FUZZ_NUMPARAMS; ++p)
        fuzz_set (drive, p, action, initvals[p]);
    if (action == actionSetReal)
        fuzz_set (drive, FUZZ_TYPE, actionSetReal, initvals[FUZZ_TYPE]);
}

void fuzz_init (FUZZ* drive) noexcept
{
    auto* header = &drive->header;
    // Must come before any level is set, because outputGain reads this table; an unfilled one
    // would give a gain of 0.
    fillVolCurves();
    allocateBlockBuffers (header);
    header->set = fuzz_set;
    header->process = fuzz;
    header->page = fuzz_gui;
    header->numParams = FUZZ_NUMPARAMS;
    header->cpu = 8.0f;
    header->mix = 1.0f;
    header->globalMix = 0;
    drive->driveFilter.kind = 0;
    drive->lowCutFilter.kind = 1;
    drive->highCutFilter.kind = 0;
    // Types, Q and starting points of the low, mid and high bands. The mid band's 600 Hz lasts
    // only until the parameter loop below sets it to 636.
    const std::tuple<BIQUAD*, int, float> eq[] = { { &drive->eqLow, 4, 200.0f },
                                                   { &drive->eqMid, 6, 600.0f },
                                                   { &drive->eqHigh, 5, 2000.0f } };
    for (auto [band, type, freq] : eq)
    {
        band->type = type;
        band->freq = freq;
        band->Q = 0.707f;
        band->gain = 0.0f;
    }
    // Skips the type and sets it afterwards, for the reason given at fuzz_update: the row's values
    // have to replace the general ones.
    for (int p = 1; p < FUZZ_NUMPARAMS; ++p)
        fuzz_set (drive, p, actionSetReal, initvals[p]);
    fuzz_set (drive, FUZZ_TYPE, actionSetReal, 0.0f);
    header->bypassed = 0;
    // The DC blockers have no parameter, so no fuzz_set call designs them; here and in fuzz_resize
    // they are designed directly.
    designFirstOrder (&drive->dcBlock1, 10.0f * gRECIPUS, 1);
    designFirstOrder (&drive->dcBlock2, 10.0f * gRECIPUS, 1);
    drive->upRead = drive->upWrite = drive->upHistory;
    drive->upCoeffs = upsampleCoeffs;
    drive->upLength = gUPSAMPLERATE * gUPSAMPTAPS;
    drive->downRead = drive->downWrite = drive->downHistory;
    drive->downCoeffs = downsampleCoeffs;
    drive->downLength = gDNSAMPTAPS;
    // Comes last so that the states are created from taps and coefficient tables that are already
    // in place.
    createStates (drive);
}

void fuzz_resize (FUZZ* drive) noexcept
{
    allocateBlockBuffers (&drive->header);
    rebuildMultirate (drive);
    // The resamplers are rebuilt even for a block without parameters; the voicing below needs the
    // parameter storage, which fuzz_set also insists on.
    if (drive->header.params == nullptr)
        return;
    // the type's voicing at the new rate without its defaults, then the user's rate-dependent settings again
    fuzz_setType (drive, actionReapply);
    for (int p : { FUZZ_SLEW, FUZZ_LOCUT, FUZZ_HICUT, FUZZ_EQLOW })
        fuzz_set (drive, p, actionReapply, 0.0f);
    designFirstOrder (&drive->dcBlock1, 10.0f * gRECIPUS, 1);
    designFirstOrder (&drive->dcBlock2, 10.0f * gRECIPUS, 1);
    // The DC blockers were redesigned after the last fuzz_set call, so its reload did not cover
    // them.
    reloadStates (drive);
}

void fuzz_destroy (FUZZ* drive) noexcept
{
    freeBlockBuffers (&drive->header);
    kitFilterFree (drive->upState);
    kitFilterFree (drive->downState);
    for (auto& state : drive->states)
        kitFilterFree (state);
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
const char* const tabLabels[2] = { "PAGE1", "PAGE2" };
const int32_t knobmap1[5] = { FUZZ_TYPE, FUZZ_DRIVE, FUZZ_TONE, FUZZ_LEVEL, FUZZ_MIX };
const int32_t knobmap2[6] = { FUZZ_LOCUT, FUZZ_HICUT, FUZZ_CLIPTYPE, FUZZ_SLEW, FUZZ_BIAS, FUZZ_BYPASSMODE };
const int32_t modifierMap1[5] = { -1, FUZZ_DRIVECTRL, FUZZ_TONECTRL, FUZZ_LEVELCTRL, FUZZ_MIXCTRL };
const int32_t modifierMap2[6] = { -1, -1, -1, -1, -1, paramBypass };
// Covers page 1's five knobs and then page 2's six, with -1 where there is no modifier. A knob
// added to either page needs an entry here and a higher count in the findModifiers call.
const int32_t refreshMap[11] = { -1, 201, 202, 203, 200, -1, -1, -1, -1, -1, paramBypass };
const char* const knobLabel1[5][2] = {
    { "TYPE", "" }, { "DRIVE", "" }, { "TONE", "" }, { "LEVEL", "" }, { "MIX", "" }
};
const char* const knobLabel2[6][2] = { { "LOW", "CUT" },    { "HIGH", "CUT" }, { "CLIP", "TYPE" },
                                       { "SLEW", "LIMIT" }, { "BIAS", "" },    { "BYP", "MODE" } };
int32_t position1 = 0;
int32_t position2 = 0;

// Turns values into knob positions. Drive covers half a decade, so 2 * log10 (3.16 * drive) runs
// from about 0 at 0.316 through 0.5 at the default 0.562 to about 1 at full drive.
float page1Knob (const BLOCK* block, int ctrl) noexcept
{
    const auto* drive = reinterpret_cast<const FUZZ*> (block);
    const float values[5] = { static_cast<float> (drive->type) / 21.0f, 2.0f * log10f (3.16f * drive->drive),
                              drive->tone, drive->level, block->mix };
    return values[ctrl];
}

float page2Knob (const BLOCK* block, int ctrl) noexcept
{
    const auto* drive = reinterpret_cast<const FUZZ*> (block);
    switch (ctrl)
    {
        case 2:
            return static_cast<float> (drive->clipType) / 7.0f;
        case 4:
            return (drive->bias + 1.0f) / 2.0f;
        case 5:
            return static_cast<float> (block->bypassMode) / 2.0f + 0.25f;
        // The cuts and the slew are shown from their raw parameter value, where 127 gives 0.5, so
        // their logarithmic ranges need no conversion here.
        default:
            return static_cast<float> (block->params[knobmap2[ctrl]]) / 254.0f;
    }
}
} // namespace

int fuzz_gui (void* block, int message) noexcept
{
    auto* drive = asFuzz (block);
    if (drive == nullptr || drive->header.params == nullptr)
        return 0;
    // Both messages are handled here and then passed to blockPageFrame as 0, and the frame gets no
    // default table. A reset thus goes through fuzz_update with its second type pass, and the
    // update runs before the page is drawn from the new values.
    if (message == pageReapply)
    {
        fuzz_update (drive, actionReapply);
        findModifiers (drive->header.id, 11, refreshMap, pageReapply);
    }
    else if (message == pageReset)
        fuzz_update (drive, actionSetReal);
    const PAGEFRAME frame { 2, tabLabels, nullptr, nullptr, 0, nullptr, 0 };
    if (! blockPageFrame (&drive->header, message == pageReapply || message == pageReset ? 0 : message, &fuzzPage,
                          frame))
        return 1;
    if (fuzzPage == 0)
    {
        const int result = knobPage (&drive->header, message, &position1,
                                     { 5, knobmap1, knobLabel1, modifierMap1, nullptr, 9, page1Knob, true });
        // Writes to the first value text, which belongs to the type, so it has to follow knobPage;
        // the result is held back until this is done.
        putTypeStr (valueStr);
        return result;
    }
    return knobPage (&drive->header, message, &position2,
                     { 6, knobmap2, knobLabel2, modifierMap2, nullptr, 9, page2Knob, true });
}

// Step 'A' selects the current type of both blocks again, which reloads the row's slew, cuts, clip
// type and bias over the stored ones. Blocks without parameters or a setter are skipped, and other
// steps do nothing.
void fuzz_upgrade (char step) noexcept
{
    if (step != 'A')
        return;
    for (FUZZ* drive : { &fuzz1, &fuzz2 })
        if (drive->header.params != nullptr && drive->header.set != nullptr)
            fuzz_set (drive, FUZZ_TYPE, actionSetReal, static_cast<float> (drive->type));
}

void fuzz_register() noexcept
{
    registerRecordType<FUZZ, fuzz_init, fuzz_resize, fuzz_destroy, fuzz_update> (fuzzTypeCode, { &fuzz1, &fuzz2 });
}
// A type or mode outside its table must yield nullptr, so the type is checked against
// fuzzTypeCount before its row is read.
const char* fuzz_valueName (int parameter, int raw) noexcept
{
    switch (parameter)
    {
        case FUZZ_TYPE:
            return raw >= 0 && raw < fuzzTypeCount ? fuzzTypes[raw].name : nullptr;
        case FUZZ_BYPASSMODE:
            return nameOf (bypassModeStr, 3, raw);
        case FUZZ_CLIPTYPE:
            return nameOf (clip_type, 8, raw);
        default:
            return nullptr;
    }
}

} // namespace PROTOCOL1
