/*
 * Turns an amp record's knob positions into filter coefficients, using constant tables of amp
 * models and tone-stack circuits. Two cell sets are spread over 71 named rows at compile time, and
 * lookups clamp the amp type onto that table. updateDrive computes the drive control's network;
 * updateTone designs the tone bands, presence, depth and speaker filters and calls calcToneStack
 * for the passive circuit. calcToneStack builds a third-order transfer function from component
 * values and tapered knobs, then splits it into a biquad and a first-order section. Results go
 * into the record passed in, except pole and zero, which the latest updateTone call overwrites.
 */
#include "unitmodel1/effects/ampvoicing.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/FilterDesign.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"

#include <array>
#include <cmath>

namespace PROTOCOL1
{
namespace
{
// clang-format off
constexpr const char* modelNames[ampModelCount] = {
    "TUBE PRE", "JAZZ", "BROWNFACE", "59 BASSGUY", "DELUXE VERB", "DOUBLE VERB", "CLASS A   ", "TOP BOOST ",
    "PLEXI 1", "BRIT 800", "BRIT 900", "BROWN", "BOUTIQUE 1", "BOUTIQUE 2", "HIPOWER 1", "HIPOWER 2", "USA CLEAN",
    "USA RHY 1", "USA RHY 2", "USA LEAD 1", "USA LEAD 2", "RECTO ORANGE", "RECTO RED", "SOLO 100", "SPEC. OD 1",
    "SPEC. OD 2", "EURO BLUE", "EURO RED", "UK GC30", "BUTTERY", "METAL", "BIG HAIR", "HELLBEAST", "SUPERTWEED",
    "FUSION", "CVN CLEAN", "CVN CRUNCH", "CVN LEAD 1", "CVN LEAD 2", "CVN MODERN", "JR BLUES", "BRIT PRE",
    "RECTO NEW", "ENERGYBALL", "HAD ODS 1", "WRECKER 1", "BRIT JM45", "DAS METALL", "PLEXI 2", "SV BASS", "CA3+ RHY",
    "CA3+ LD", "EGGIE R20", "USA IIC+ 1", "USA IIC+ 2", "FRYETTE D60L", "FRYETTE D60M", "MR Z 38 SR", "EURO UBER",
    "PVH 5105", "SOLO 99 CLN", "SOLO 99 RHY", "SOLO 99 LD", "CORNCOB R100", "CAROLANN OD2", "CITRUS RV50",
    "SHIVER CLN", "SHIVER LD", "1987X MOD", "MARSHA BE", "MARSHA HBE",
};

// Code addresses cells by bare number, so a value's position is its meaning: c47, c70 and c71
// steer calcToneStack, c81 and c82 the speaker shelf. Here c81 equals c82 (2000), which pins the
// speaker pole onto its zero whatever the damping, and c70 = 15 picks the VINTAGE circuit.
constexpr float tubePreCells[ampModelCells] = {
    0.2f, 0.5f, 0.1f, 1.0f, 0.001f, 0.001f, 0.0001f, 7.5e-05f, 0.001f, 1e-09f,          // c0 .. c9
    0, 1, 1, 0, 0,   0, 1, 1, 0, 0,   0, 1, 1, 0, 0,   0, 1, 1, 0, 0,   0, 1, 1, 0, 0,  // c10 .. c34
    10, 20000, 10, 10, 10, 10, 10, 20000, 1, 10,                                       // c35 .. c44
    20000, 0, 600, 3, 0, 0, 0, 0, 0, -0.025f,                                          // c45 .. c54
    0.2f, 0, 0, 3000, 98, 2.5f, 0, 20000, 20000, 0,                                    // c55 .. c64
    10, 50000, 10, 0.01f, 0, 15, 1, 0, 0, 0.35f,                                       // c65 .. c74
    0, 250, 10, 10, 0, 0, 2000, 2000, 0,                                               // c75 .. c83
};

// Same layout as the table above. c70 = 0 selects the first tone-stack row, and c82 = 12000
// against c81 = 2000 gives the speaker pole room to move away from its zero.
constexpr float brownfaceCells[ampModelCells] = {
    0.1f, 0.5f, 0.5f, 1.0f, 0.001f, 0.001f, 0.00012f, 0.00015f, 0.001f, 1e-09f,
    0, 1, 1, 0, 0,   2, 219, 0.0183f, 0, 0,   6, 75, 2.4f, 2, 1,   6, 400, 0.45f, 7, 1,   6, 1200, 0.4f, -1, 1,
    10, 15000, 10, 10, 10, 10, 2, 15000, 60, 40,
    15000, -12, 550, 2.6f, 0, 0, 0, 5, 5, 0.1f,
    0.1f, 0.05f, 0.1f, 1000, 75, 2.4f, 0.5f, 20000, 15000, 1,
    5, 50000, 10, 0.03f, 0, 0, 1, 0.3f, 0, 0.35f,
    0, 250, 10, 10, 0, 0, 2000, 12000, 0,
};
// clang-format on

constexpr size_t brownfaceRow = 2;

// Evaluated at compile time, so model is constant-initialised and can be read by another file's
// initialisers whatever order those run in.
constexpr std::array<AMPMODEL, ampModelCount> buildModels()
{
    // The value-initialisation supplies the NUL padding of every name, because the copy below
    // writes only the characters that exist.
    std::array<AMPMODEL, ampModelCount> rows {};
    for (size_t r = 0; r < rows.size(); ++r)
    {
        const char* name = modelNames[r];
        // Stops at the NUL or at 16 characters. A name of exactly 16 would fill the field with no
        // terminator, so readers must bound their reads by the field size.
        for (int i = 0; i < 16 && name[i] != 0; ++i)
            rows[r].name[i] = name[i];
        const float* cells = r == brownfaceRow ? brownfaceCells : tubePreCells;
        for (int c = 0; c < ampModelCells; ++c)
            rows[r].cells[c] = cells[c];
    }
    return rows;
}

// The definition of model lists these rows one by one; raising ampModelCount needs matching
// entries there, or the added rows would be all zero.
constexpr auto modelRows = buildModels();

constexpr double sixth = 1.0 / 6.0;

// Gives the table row of the amp's type as a reference into model. The index is clamped, so type
// -3 reads row 0 and type 90 reads row 70.
const AMPMODEL& rowOf (const DISTORT* amp) noexcept
{
    const int t = amp->type < 0 ? 0 : (amp->type >= ampModelCount ? ampModelCount - 1 : amp->type);
    return model[t];
}

// The designers in updateTone take frequencies on this scale: 600 Hz is handed over as 100. The
// product is formed in double and rounded to float once.
float over6 (double f) noexcept
{
    return static_cast<float> (f * sixth);
}

// Loads the four design fields before initBiquadStereo, which receives nothing but the record and
// so depends on them being set first.
void designBand (BIQUAD& b, int type, float freq, float Q, float gain) noexcept
{
    b.type = type;
    b.freq = freq;
    b.Q = Q;
    b.gain = gain;
    initBiquadStereo (&b);
}
} // namespace

// clang-format off
const AMPMODEL model[ampModelCount] = {
    modelRows[0], modelRows[1], modelRows[2], modelRows[3], modelRows[4], modelRows[5], modelRows[6], modelRows[7],
    modelRows[8], modelRows[9], modelRows[10], modelRows[11], modelRows[12], modelRows[13], modelRows[14],
    modelRows[15], modelRows[16], modelRows[17], modelRows[18], modelRows[19], modelRows[20], modelRows[21],
    modelRows[22], modelRows[23], modelRows[24], modelRows[25], modelRows[26], modelRows[27], modelRows[28],
    modelRows[29], modelRows[30], modelRows[31], modelRows[32], modelRows[33], modelRows[34], modelRows[35],
    modelRows[36], modelRows[37], modelRows[38], modelRows[39], modelRows[40], modelRows[41], modelRows[42],
    modelRows[43], modelRows[44], modelRows[45], modelRows[46], modelRows[47], modelRows[48], modelRows[49],
    modelRows[50], modelRows[51], modelRows[52], modelRows[53], modelRows[54], modelRows[55], modelRows[56],
    modelRows[57], modelRows[58], modelRows[59], modelRows[60], modelRows[61], modelRows[62], modelRows[63],
    modelRows[64], modelRows[65], modelRows[66], modelRows[67], modelRows[68], modelRows[69], modelRows[70],
};

// Row order matters: a toneType of 2 or more selects row toneType - 2, cell c70 stores a row
// number, and calcToneStack treats row 15 specially. Insert new circuits at the end. Columns
// follow TONESTACK: topology, three capacitors, five resistors, then bass, mid and treble taper
// codes.
const TONESTACK tonestack[toneStackCount] = {
    { 1, 2.5e-10f, 1e-07f, 3.3e-08f, 250000, 250000, 10000, 100000, 38000, 1, 0, 1 },  // BROWNFACE
    { 1, 2.5e-10f, 1e-07f, 4.7e-08f, 250000, 250000, 10000, 100000, 38000, 3, 0, 1 },  // BLACKFACE
    { 0, 2.5e-10f, 2e-08f, 2e-08f, 220000, 1e+06f, 25000, 56000, 1300, 2, 0, 0 },      // BLUES
    { 1, 4.7e-11f, 2.2e-08f, 2.2e-08f, 1e+06f, 1e+06f, 20000, 100000, 56000, 1, 0, 1 }, // TOP BOOST
    { 0, 4.7e-10f, 2.2e-08f, 2.2e-08f, 220000, 1e+06f, 25000, 33000, 1300, 2, 0, 0 },  // PLEXI
    { 1, 3.9e-10f, 4.7e-08f, 6.8e-08f, 250000, 250000, 10000, 100000, 1000, 1, 0, 1 },  // BOUTIQUE
    { 1, 2.5e-10f, 4.7e-08f, 4.7e-08f, 250000, 500000, 20000, 250000, 1000, 1, 0, 0 },  // HI POWER
    { 1, 2.5e-10f, 1e-07f, 4.7e-08f, 250000, 250000, 10000, 100000, 38000, 2, 0, 2 },  // USA CLEAN
    { 1, 1e-09f, 1e-07f, 4.7e-08f, 250000, 250000, 10000, 100000, 38000, 2, 0, 2 },    // USA LEAD
    { 0, 5e-10f, 2e-08f, 2e-08f, 220000, 1e+06f, 25000, 47000, 28000, 2, 0, 0 },       // RECTO ORG
    { 0, 6.8e-10f, 2e-08f, 2e-08f, 220000, 1e+06f, 25000, 47000, 28000, 2, 0, 0 },     // RECTO RED
    { 2, 3.3e-10f, 1e-07f, 1e-08f, 250000, 500000, 250000, 150000, 56000, 1, 0, 0 },   // SKYLINE
    { 0, 2.2e-10f, 2.2e-07f, 2.2e-08f, 250000, 1e+06f, 25000, 100000, 38000, 2, 0, 0 }, // GERMAN
    { 0, 2.5e-10f, 2.2e-08f, 2.2e-08f, 250000, 250000, 25000, 100000, 38000, 2, 1, 1 }, // BLUES JR
    { 1, 5e-10f, 2.2e-08f, 2.2e-08f, 250000, 250000, 25000, 100000, 38000, 1, 2, 1 },  // WRECKER
    { 1, 1e-09f, 5e-07f, 5e-08f, 250000, 25000, 500, 20000, 10000, 1, 0, 1 },          // VINTAGE
    { 0, 2.2e-10f, 2.2e-08f, 2.2e-08f, 250000, 1e+06f, 25000, 34000, 1300, 2, 0, 0 },  // CA3+SE
    { 0, 2.2e-10f, 2.2e-08f, 2.2e-08f, 250000, 1e+06f, 25000, 56000, 1300, 2, 1, 1 },  // FREYER D60
    { 0, 2.5e-10f, 1e-07f, 4.7e-08f, 250000, 250000, 10000, 56000, 1300, 2, 2, 1 },    // MR Z 38 SR
    { 0, 2.7e-10f, 4.4e-08f, 2.2e-08f, 500000, 1e+06f, 25000, 33000, 1300, 2, 0, 0 },  // EURO UBER
    { 0, 5.7e-10f, 2.2e-08f, 2.2e-08f, 250000, 1e+06f, 25000, 47000, 28000, 2, 0, 0 }, // PVH 5105
    { 0, 4.7e-10f, 2.2e-08f, 2.2e-08f, 220000, 1e+06f, 25000, 47000, 13000, 2, 0, 0 }, // SOLO X99
    { 0, 3.3e-10f, 1e-07f, 3.3e-08f, 250000, 1e+06f, 25000, 43000, 1300, 2, 0, 0 },    // CORNCOB
    { 0, 4.7e-10f, 2e-08f, 2.2e-08f, 220000, 1e+06f, 25000, 33000, 1300, 3, 1, 3 },    // EURO
    { 0, 5e-10f, 2e-08f, 2e-08f, 250000, 1e+06f, 25000, 33000, 10000, 3, 0, 0 },       // CAROLANN
    { 0, 5.6e-10f, 2.2e-08f, 2.2e-08f, 250000, 500000, 25000, 39000, 38000, 2, 0, 0 }, // CITRUS
    { 0, 2.7e-10f, 2.2e-08f, 2.2e-08f, 220000, 1e+06f, 22000, 56000, 1300, 2, 0, 0 },  // BRIT JM45
};
// clang-format on

const float taperConsts[8] = { 0.75f, 0.2163f, 1.5f, 0.0327f, 1.9f, 0.0127f, 0.0f, 0.0f };
// Both globals are shared by every amp record, so they describe the amp that updateTone served
// last, not a particular one.
float pole = 0.0f;
float zero = 0.0f;

// The type is compared unclamped: -1 gives false here although ampModelCell would read row 0 for
// it.
bool ampModelRowIsVoiced (int type) noexcept
{
    return type == 0 || type == static_cast<int> (brownfaceRow);
}

// An out-of-range type is clamped to the nearest row, but an out-of-range column returns 0 instead
// of a neighbouring cell. For example (75, 47) reads row 70 and gives 600, while (0, 84) gives 0.
float ampModelCell (int type, int column) noexcept
{
    type = type < 0 ? 0 : (type >= ampModelCount ? ampModelCount - 1 : type);
    if (column < 0 || column >= ampModelCells)
        return 0.0f;
    return model[type].cells[column];
}

// The cast truncates toward zero, which is exact for cells holding whole numbers, such as -12.
int32_t ampModelInt (int type, int column) noexcept
{
    return static_cast<int32_t> (ampModelCell (type, column));
}

// Each curve is b * (10^(a * x) - 1), with a and b a pair from taperConsts chosen so that x = 1
// lands close to 1. Code 2 at x = 0.5 gives 0.0327 * (10^0.75 - 1), about 0.151; with bit 4 set
// (0x12) the curve is mirrored and gives about 0.849.
float taper (int code, float x) noexcept
{
    float result = x;
    const int pair = code & 0xf;
    // Codes whose low four bits are not 1 to 3 leave x linear, 0x10 included, so the table is
    // indexed with 0 to 5 at most.
    if (code != 0 && pair >= 1 && pair <= 3)
    {
        const float a = taperConsts[2 * (pair - 1)];
        const float b = taperConsts[2 * (pair - 1) + 1];
        result =
            (code & 0x10) == 0 ? b * (powf (10.0f, a * x) - 1.0f) : 1.0f - b * (powf (10.0f, a * (1.0f - x)) - 1.0f);
    }
    // The floor is more than cosmetic: calcToneStack divides by products of these values, so a
    // knob at 0 must not yield 0.
    return result < 0.01f ? 0.01f : result;
}

// Models the drive potentiometer as a second-order network and converts it to a digital filter.
// The wiper splits the track into a and g = 1 - a, so drive is expected in 0 .. 1. At zero
// frequency the gain is a / (R + 1): with R = 0.001, drive 0.5 gives about 0.4995. At drive 0
// every numerator term vanishes, as each contains a.
void updateDrive (DISTORT* amp) noexcept
{
    const auto& row = rowOf (amp);
    const float a = amp->drive;
    const float g = 1.0f - a;
    const float R = row.cells[4];
    const float C3 = row.cells[7];
    float C1 = row.cells[8];
    float C2 = row.cells[9];
    // The bright switch replaces both capacitors: C1 comes from c5, and C2 from the record's own
    // brightCap, halved when c83 is non-zero.
    if (amp->bright != 0)
    {
        C1 = row.cells[5];
        C2 = row.cells[83] != 0.0f ? amp->brightCap * 0.5f : amp->brightCap;
    }
    // N and M are the numerator and denominator coefficients of s^0, s^1 and s^2. At either end of
    // the drive range N2 and M2 become 0, because both carry g * a.
    const float N0 = a;
    const float N1 = C1 * a * R + C2 * g * a;
    const float N2 = g * R * a * C1 * C2;
    const float M0 = R + g + a;
    const float M1 = a * R * C3 + N1 + C2 * g * R + C3 * g * a + C1 * g * R;
    const float M2 = g * R * a * (C1 * C2 + C2 * C3 + C1 * C3);
    // Bilinear transform: s is replaced by K * (1 - z^-1) / (1 + z^-1) with K = 2 * gFS, and both
    // polynomials are multiplied by (1 + z^-1)^2. The six results are passed on without dividing
    // by the leading denominator term.
    const float K = 2.0f * gFS;
    const float K2 = K * K;
    const FILTERCOEFFS set { N0 + N1 * K + N2 * K2, 2.0f * N0 - 2.0f * N2 * K2, N0 - N1 * K + N2 * K2,
                             M0 + M1 * K + M2 * K2, 2.0f * M0 - 2.0f * M2 * K2, M0 - M1 * K + M2 * K2 };
    setBiquad (&amp->driveNetwork, &set, &set);
}

// Recomputes everything that depends on the tone, presence, depth and damping settings. The three
// bands and the passive stack are both refreshed whatever toneType is; toneType 0 changes the knob
// texts here.
void updateTone (DISTORT* amp) noexcept
{
    const auto& row = rowOf (amp);
    const float space = amp->toneSpace;
    // This is the Q of a band reaching from toneFreq / space to toneFreq * space. With space = 2
    // the centres lie an octave apart and Q is 2 / 3. Space must stay above 1: at 1 the divisor is
    // 0, and below it Q turns negative.
    const float Q = space / (space * space - 1.0f);
    // Knob positions 0, 0.5 and 1 map to -12, 0 and +12 dB. Mid and treble add an offset, from the
    // record and from c50, that the displayed dB value leaves out.
    designBand (amp->bass, 4, over6 (amp->toneFreq / space), Q, (amp->bassValue - 0.5f) * 24.0f);
    designBand (amp->mid, 6, over6 (amp->toneFreq), Q, (amp->midValue - 0.5f) * 24.0f + amp->midOffset);
    designBand (amp->treble, 5, over6 (amp->toneFreq * space), Q, (amp->trebleValue - 0.5f) * 24.0f + row.cells[50]);

    const float knobs[3] = { amp->bassValue, amp->midValue, amp->trebleValue };
    // DISTORT_BASS + k requires the bass, mid and treble parameter numbers to be consecutive and
    // in the order of knobs. A position of 0.75 reads 6 dB with toneType 0 and 7.5 otherwise.
    for (int k = 0; k < 3; ++k)
    {
        char text[valueStrWidth] = {};
        if (amp->toneType == 0)
            valprintf (text, sizeof (text), "dB", 2, (knobs[k] - 0.5f) * 24.0f);
        else
            valprintf (text, sizeof (text), "", 2, 10.0f * knobs[k]);
        setValueText (DISTORT_BASS + k, text);
    }

    calcToneStack (amp);

    const float p = amp->presenceValue > 0.0f ? amp->presenceValue : 0.0f;
    // G runs from 1 at p = 0 to 3.16 at p = 1. The shelf corners sit at G * h and h / G, a ratio
    // of G squared, so full presence spreads them about tenfold and zero presence makes them
    // coincide.
    const float G = powf (3.16f, p);
    const bool activePresence = amp->feedbackType == 1 || amp->feedbackType == 2;
    // For feedback types other than 1 and 2 the corner follows the knob, with a 50 Hz floor:
    // presenceFreq 1000 at p = 0.5 gives 500, and at p = 0 gives 50.
    const float pf = p * amp->presenceFreq;
    const float h = over6 (activePresence ? amp->presenceFreq : (pf > 50.0f ? pf : 50.0f));
    designShelf (&amp->presenceFeedback, G * h, h / G, 0);

    amp->presence.freq = 3000.0f;
    // Uses the unclamped presenceValue, so a negative setting cuts here while the feedback shelf
    // above stays at its zero position.
    amp->presence.gain = 12.0f * amp->presenceValue;
    initBiquadStereo (&amp->presence);

    // Types 1 and 3 get a first-order filter whose corner argument rises exponentially: about
    // 0.33, 3.3 and 33 for depth 0, 0.5 and 1. The others get a shelf with corners spread around t
    // by D; the 0.01 floor avoids dividing by a zero depth.
    if (amp->feedbackType == 1 || amp->feedbackType == 3)
        designFirstOrder (&amp->depthFilter, powf (100.0f, amp->depth) / 3.0f, 1);
    else
    {
        const float D = powf (3.16f, amp->depth);
        const float t = over6 (amp->depthShelfConst / (amp->depth > 0.01f ? amp->depth : 0.01f));
        designShelf (&amp->depthFilter, t / D, t * D, 1);
    }

    // Simplifies to c81 + (c82 - c81) * speakerGain2 / (v + 1): damping pulls the pole back to
    // c81, where the shelf is flat, and presence weakens that pull through G. For BROWNFACE with
    // damping 0.1, presence 0 and speakerGain2 1, v is 3 and the pole is 2000 + 10000 / 4 = 4500.
    const double v = 30.0 * amp->damping / (static_cast<double> (G) * G);
    const float c81 = row.cells[81];
    const float c82 = row.cells[82];
    const auto speakerPole = static_cast<float> ((v * c81 + (c82 - c81) * amp->speakerGain2 + c81) / (v + 1.0));
    pole = speakerPole;
    zero = c81;
    designShelf (&amp->speakerImpedance, over6 (c81), over6 (speakerPole), 0);

    designFirstOrder (&amp->highpassE, amp->stabilizer != 0 ? over6 (1.0) : over6 (row.cells[67]), 1);
}

// Computes the passive bass, mid and treble circuit. The analog response is (N1 s + N2 s^2 + N3
// s^3) / (1 + M1 s + M2 s^2 + M3 s^3). One s of the numerator pairs with one real pole as a
// first-order section, toneStackPole, and the remaining second-order ratio becomes the biquad
// toneStack. The two belong together and are rewritten in the same call.
void calcToneStack (DISTORT* amp) noexcept
{
    const auto& row = rowOf (amp);
    // toneType 2 means row 0, 3 means row 1; below 2 the model's own circuit from c70 applies.
    const int r = amp->toneType >= 2 ? amp->toneType - 2 : static_cast<int> (row.cells[70]);
    const TONESTACK& ts = tonestack[r < 0 ? 0 : (r >= toneStackCount ? toneStackCount - 1 : r)];
    // Set before the tapers because the mid value below depends on it: the VINTAGE circuit fixes
    // mid at 1, so its mid knob has no effect here.
    amp->vintageStack = r == 15 ? 1 : 0;

    // Scaling the three capacitors together shifts the whole response without changing its shape.
    // For TUBE PRE, toneFreq 600 gives k = 1, and 1200 gives k = 0.5, which moves everything up an
    // octave. toneFreq must not be 0.
    const float k = row.cells[47] / (row.cells[71] * amp->toneFreq);
    const float C1 = k * ts.c1, C2 = k * ts.c2, C3 = k * ts.c3;
    const float R1 = ts.r1, R2 = ts.r2, R3 = ts.r3, R4 = ts.r4, R5 = ts.r5;

    const float t = taper (ts.trebleTaper, amp->trebleValue);
    const float m = amp->vintageStack != 0 ? 1.0f : taper (ts.midTaper, amp->midValue);
    const float b = taper (ts.bassTaper, amp->bassValue);
    // In topology 0 the part of the mid track not in D adds to E, so E + D equals b * R2 + R3
    // wherever the mid knob stands. The other topologies keep E to the bass control.
    const float E = b * R2 + (ts.topology == 0 ? (1.0f - m) * R3 : 0.0f);
    const float D = m * R3;

    float N1, N2, N3, M1, M2, M3;
    if (ts.topology != 2)
    {
        N1 = t * C1 * R1 + (C1 + C2) * (E + D) + C3 * D;
        N2 = t * R1 * R4 * C1 * (C2 + C3) + R4 * C1 * (C2 + C3) * (E + D) + R1 * C1 * C2 * (E + D) + R1 * C1 * C3 * D
             + C3 * E * D * (C1 + C2);
        N3 = C1 * C2 * C3 * E * (R1 * D + R4 * D + t * R1 * R4);
        M1 = C1 * R1 + (C1 + C2) * (E + D) + C3 * D + (C2 + C3) * R4 + (C1 + C2 + C3) * R5;
        M2 = R1 * C1 * C2 * (E + D + R4 + R5) + R1 * C1 * C3 * (D + R4 + R5) + C3 * E * D * (C1 + C2)
             + R4 * C1 * (C2 + C3) * (E + D) + R4 * C2 * C3 * E + R5 * C3 * E * (C1 + C2) + R4 * R5 * C1 * (C2 + C3);
        M3 = C1 * C2 * C3 * E * (R1 * D + R1 * R4 + D * R4 + R1 * R5 + R4 * R5);
    }
    else
    {
        N1 = t * C1 * R1 + (C1 + C2) * E;
        N2 = t * R1 * R4 * C1 * (C2 + C3) + t * R1 * C1 * C3 * D + R1 * C1 * C2 * E + C3 * E * D * (C1 + C2)
             + R4 * E * C1 * (C2 + C3);
        N3 = C1 * C2 * C3 * (t * R1 * R4 * E + R1 * E * D + E * D * R4 + t * R1 * D * R4);
        M1 = C1 * R1 + (C1 + C2) * E + C3 * D + (C2 + C3) * R4 + (C1 + C2 + C3) * R5;
        M2 = R1 * C1 * C2 * (E + R4 + R5) + R1 * C1 * C3 * (D + R4 + R5) + C3 * (C1 + C2) * (E * D + R5 * E + R5 * D)
             + R4 * E * C1 * (C2 + C3) + R4 * C2 * C3 * (E + D) + R4 * R5 * C1 * (C2 + C3);
        M3 = C1 * C2 * C3
             * (R1 * E * D + R1 * E * R4 + R1 * D * R4 + E * D * R4 + R1 * E * R5 + R1 * D * R5 + E * R4 * R5
                + D * R4 * R5);
    }

    // The real root of the monic cubic s^3 + a2 s^2 + a1 s + a0. The tapers keep every knob above 0, so M3 > 0 and
    // the cubic has three real roots (q < 0); the clamps only keep rounding from leaving acos's domain.
    const float a0 = 1.0f / M3, a1 = M1 / M3, a2 = M2 / M3;
    // Trigonometric solution of the cubic. theta / 3 stays within 0 .. 60 degrees, so this is the
    // root nearest zero and sigma, its negative, is the lowest pole. Check with poles 1, 2 and 3:
    // a2 = 6, a1 = 11, a0 = 6 give q = -1/3, w = 0, theta = 90 degrees and sigma = 1.
    const float q = (3.0f * a1 - a2 * a2) / 9.0f;
    const float w = (9.0f * a2 * a1 - 27.0f * a0 - 2.0f * a2 * a2 * a2) / 54.0f;
    const float negQ = q < 0.0f ? -q : 0.0f;
    const float denominator = sqrtf (negQ * negQ * negQ);
    float cosArg = denominator > 0.0f ? w / denominator : 1.0f;
    cosArg = cosArg > 1.0f ? 1.0f : (cosArg < -1.0f ? -1.0f : cosArg);
    const float theta = acosf (cosArg);
    const float sigma = -(2.0f * sqrtf (negQ) * cosf (theta / 3.0f) - a2 / 3.0f);
    // Divides the found pole out of the cubic, leaving s^2 + beta s + gamma. In the same example
    // gamma = 6 and beta = 5, whose poles are 2 and 3.
    const float gamma = a0 / sigma;
    const float beta = (a1 - gamma) / sigma;

    // Bilinear transform as in updateDrive, but at gFS * gUPSAMPLERATE, so these coefficients hold
    // only for a filter run at the upsampled rate.
    const auto Kd = 2.0 * static_cast<double> (gFS) * gUPSAMPLERATE;
    const auto K = static_cast<float> (Kd);
    const float K2 = K * K;
    const float A0 = K2 + beta * K + gamma;
    const float A1 = 2.0f * gamma - 2.0f * K2;
    const float A2 = K2 - beta * K + gamma;
    // The numerator is divided by N3 to make it monic; N3 / M3 returns in gain below.
    const float u = N1 / N3;
    const float vv = N2 / N3 * K;
    const float B0 = u + vv + K2, B1 = 2.0f * u - 2.0f * K2, B2 = u - vv + K2;

    const float Rp = R1 * R4 / (R1 + R4);
    const float Tn = taper (ts.trebleTaper, 0.5f);
    const float Ym = taper (ts.midTaper, 0.5f);
    // Normalises the level. In topologies 0 and 1, with treble and mid at half, N3 / M3 is the
    // exact inverse of the second factor, so the high-frequency gain is 1 and other knob settings
    // are relative to that. The factor uses fixed positions of 0.5, so moving a knob still changes
    // the level.
    const float gain = (N3 / M3) * (R5 + Rp + Ym * R3) / (Ym * R3 + Tn * Rp);

    const FILTERCOEFFS set { gain * B0 / A0, gain * B1 / A0, gain * B2 / A0, 1.0f, A1 / A0, A2 / A0 };
    setBiquad (&amp->toneStack, &set, &set);

    // sigma is an angular frequency; dividing by 2 pi gives Hz, so 628.3 becomes 100 before the
    // gRECIPUS scaling.
    designFirstOrder (&amp->toneStackPole,
                      static_cast<float> (static_cast<double> (sigma) / kTWOPI * static_cast<double> (gRECIPUS)), 1);
}
} // namespace PROTOCOL1
