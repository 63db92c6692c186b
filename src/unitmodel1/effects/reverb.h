#pragma once

// First-generation reverb block (IDs 110 and 111, type code 7): eighteen room, hall, chamber, plate, cathedral and
// spring types over sixteen recirculating lines with early reflections, input diffusion, a band limit and a tone
// filter. No audio passes: the model keeps the parameters, the type table, the line lengths, the damping and filter
// coefficients, the early taps and the FIR tables of the rate converters. Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
/** An FIR description: its taps and their count. */
struct FIRDESC
{
    const float* coeffs;
    int32_t taps;
};

/** Two recirculating lines 2k and 2k + 1: their state area and the damping pair y = a y' + b x of each line. */
struct LINEPAIR
{
    float state[8];
    float* statePtr;     // points at state
    float damping[2][2]; // per line: a, b
};

struct REVERB
{
    BLOCK header;
    FIRDESC interpolator;     // upsampCoeffs, 4 x gUPSAMPTAPS taps
    FIRDESC decimator;        // downsampCoeffs, 4 x gUPSAMPTAPS taps
    IIRFILTER toneCorrection; // b0 1, b1 -d, a0 1 - d, a1 0 with d = (1 - sqrt R) / (1 + sqrt R)
    BIQUAD band;              // band-pass from the low cut to the high cut
    BIQUAD tone;              // peaking 2000 Hz, Q 0.5; gain = REVERB_TONE, dB 0 .. 12
    LINEPAIR pairs[8];
    int32_t earlyDelay[2][6]; // samples, per channel and reflection
    float earlyTapGain[2][6]; // linear
    IIRFILTER outputFilter;   // low-pass 100 Hz
    float modPhase;           // 0 after init
    float rate;               // Hz, 0.1 .. 10
    float depth;              // 0 .. 1
    float modSpare;
    float modOffset;         // pi / 2 after init
    FIRDESC chirp;           // chirpCoeffs, 288 taps
    FIRDESC diffusion[6];    // firCoeffs
    float inpDiff;           // 0 .. 1
    float inDiffTime;        // 0 .. 1
    float constants[2];      // 0.02 and 1.618
    int32_t lineLength[16];  // samples
    int32_t type;            // 0 .. 17
    int32_t algorithm;       // 1 room, 2 hall, 3 chamber, 4 plate, 5 spring; 0 before the first type change
    float inputLevel;        // 0 .. 1
    float time;              // s, 0.1 .. 20
    float size;              // 0.01 .. 1
    float highCut;           // Hz, 200 .. 20000
    float lowCut;            // Hz, 20 .. 2000; at most the high cut - 100
    float hfRatio;           // 0.05 .. 0.5
    float earlyLevel;        // dB, -40 .. 10
    float earlyGain;         // 10^(earlyLevel / 20)
    float reverbDelay;       // s, 0 .. 0.25
    float reverbLevel;       // dB, -40 .. 10
    float reverbGain;        // 10^(reverbLevel / 20)
    float wallDiffusion;     // 0 .. 1
    float preDelay;          // s, 0 .. 0.25
    int32_t density;         // 2 .. 8
    int32_t numSprings;      // 2 .. 4
    FILTERSTATE interpState; // multirate FIR states of the rate converters
    FILTERSTATE decimState;
    FIRDESC diffusionStates[6]; // what the six diffusion FIR states were last loaded from
    FILTERSTATE iirStates[3];   // band filter (left), tone correction left and right
};

enum REVERBPARAM : int
{
    REVERB_TYPE = 0,
    REVERB_TIME,
    REVERB_HICUT,
    REVERB_HFRATIO,
    REVERB_DIFFUSION,
    REVERB_SIZE,
    REVERB_REVERBDELAY,
    REVERB_EARLYLEVEL,
    REVERB_REVERBLEVEL,
    REVERB_PREDELAY,
    REVERB_LOWCUT,
    REVERB_DEPTH,
    REVERB_RATE,
    REVERB_MIX,
    REVERB_LEVEL,
    REVERB_PAN,
    REVERB_BYPASSMODE,
    REVERB_GLOBALMIX,
    REVERB_GAIN,
    REVERB_DENSITY,
    REVERB_INPDIFF,
    REVERB_INDIFFTIME,
    REVERB_BYPASS,
    REVERB_NUMSPRINGS,
    REVERB_TONE,
    REVERB_NUMPARAMS,
    REVERB_MIXCTRL = 200,
    REVERB_LEVELCTRL,
    REVERB_PANCTRL,
    REVERB_TIMECTRL,
    REVERB_GAINCTRL,
};

extern REVERB reverb1;
extern REVERB reverb2;

extern float upsampCoeffs[96];
extern float downsampCoeffs[96];
extern float firCoeffs[1024];
extern float chirpCoeffs[512];

void reverb (void* block) noexcept;
void reverb_set (void* block, int index, int action, float value) noexcept;
void reverb_update (REVERB* r, int action) noexcept;
void reverb_init (REVERB* r) noexcept;
void reverb_resize (REVERB* r) noexcept;
void reverb_destroy (REVERB* r) noexcept;
/** The sixteen line lengths and the early taps for the algorithm and size, then setFilters. */
void setSize (REVERB* r) noexcept;
/** The damping pair of every line and the tone-correction filter from the decay time and the HF ratio. */
void setFilters (REVERB* r) noexcept;
/** The six early reflections of both channels for a room of x by y by z metres. */
void calcEarly (REVERB* r, float x, float y, float z) noexcept;
/** Re-applies the current type's row except TIME, SIZE, HICUT, LOWCUT and HFRATIO. */
void reverb_reset (REVERB* r) noexcept;
int reverb_gui (void* block, int message) noexcept;
extern int32_t reverbPage;

/** The recall steps of older layouts: 'C' scales the pre-delay by 0.2, 'D' runs reverb_reset; other steps do
    nothing. */
void reverb_upgrade (char step) noexcept;

/** The name the unit shows for raw value raw of a parameter with named values; nullptr otherwise. */
const char* reverb_valueName (int parameter, int raw) noexcept;

void reverb_register() noexcept;
} // namespace PROTOCOL1
