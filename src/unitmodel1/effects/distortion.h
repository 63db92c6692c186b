#pragma once

// First-generation amp block (IDs 106 and 107, type code 5): input selection, the drive network, five voicing
// stages per amp type, two clip shapes, the tone section (active EQ or a passive tone stack), master and the power
// amp (presence, depth, sag, bias, transformer, speaker). No audio passes: the setter stores raw values, designs
// every filter of the path and writes the value texts. Amp 1 owns the oversampled work buffers both amps share.
// Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
/** The amp record. */
struct DISTORT
{
    BLOCK header;
    float upHistory[24]; // gUPSAMPTAPS, history of the interpolating filter
    float* upRead;       // both at the start of upHistory
    float* upWrite;
    const float* upCoeffs;  // upsampleCoeffs
    int32_t upLength;       // gUPSAMPLERATE * gUPSAMPTAPS
    float downHistory[144]; // gDNSAMPTAPS
    float* downRead;
    float* downWrite;
    const float* downCoeffs;    // downsampleCoeffs
    int32_t downLength;         // gDNSAMPTAPS
    BIQUAD driveNetwork;        // the drive potentiometer network, loaded with computed coefficients
    BIQUAD stage[5];            // the amp type's five voicing stages (base rate)
    BIQUAD bass;                // low shelf of the active tone controls
    BIQUAD mid;                 // peaking
    BIQUAD treble;              // high shelf
    BIQUAD toneStack;           // second-order section of the passive tone stack
    BIQUAD presence;            // high shelf, 3000 Hz, 12 x PRESENCE dB
    BIQUAD speakerResonance;    // peaking at the speaker resonance (oversampled)
    BIQUAD waveshaperBand;      // band-pass between WSHPF and WSLPF (oversampled)
    BIQUAD highCutBand;         // band-pass between the type's low edge and LPFREQ (oversampled)
    IIRFILTER speakerImpedance; // first-order shelf of the speaker model (oversampled)
    IIRFILTER preDriveLowpass;  // low-pass following DRIVE (base rate)
    IIRFILTER lowCut;           // high-pass at HPFREQ (base rate)
    IIRFILTER shelfA;           // first-order shelves of the amp type
    IIRFILTER shelfB;
    IIRFILTER shelfC;           // oversampled
    IIRFILTER presenceFeedback; // shelf from PRESENCE and PRESFREQ (oversampled)
    IIRFILTER depthFilter;      // high-pass or shelf from DEPTH
    IIRFILTER lowpassF;         // the amp type's low-pass (oversampled)
    IIRFILTER highpassE;        // the amp type's high-pass, or 1 Hz with STABILIZER (oversampled)
    IIRFILTER transformerLow;   // high-pass at XFHPF (oversampled)
    IIRFILTER transformerHigh;  // low-pass at XFLPF (oversampled)
    BIQUAD spareBiquad;         // only its Q is set
    IIRFILTER highpassD;        // the amp type's high-pass (oversampled)
    IIRFILTER toneStackPole;    // high-pass at the tone stack's real pole (oversampled)
    IIRFILTER warmth1;          // complementary shelves from WARMTH (oversampled)
    IIRFILTER warmth2;
    IIRFILTER fixed1; // flat shelves at 20 Hz (oversampled)
    IIRFILTER fixed2;
    int32_t type;          // 0 .. 70, row of the model table
    int32_t toneLocation;  // 0 .. 2
    int32_t clipShape1;    // waveshape type of the first stage, from the amp type
    int32_t clipShape2;    // waveshape type of the second stage (CLIPTYPE2, 0 .. 9)
    int32_t stageFlags[5]; // from the amp type
    float stageConsts[4];  // from the amp type
    float drive;           // 0.0033 .. 0.99
    float bias1;           // OFFSET, -1 .. 1
    float bias2;           // from the amp type
    float toneFreq;        // TONEFREQ, Hz
    float toneSpace;       // TONESPACE, 1.5 .. 4
    float bassValue;       // 0 .. 1
    float midValue;        // 0 .. 1
    float midOffset;       // dB, from the amp type
    float trebleValue;     // 0 .. 1
    float highCut;         // LPFREQ, Hz
    float wsLowpass;       // WSLPF, Hz
    float wsHighpass;      // WSHPF, Hz
    float master;          // 0.01 .. 1
    float sagResistance;   // RESISTANCE, 0 .. 0.25
    float sagConductance;  // 1 / RESISTANCE, 1000 for 0
    float sagRatio;        // max (0.001, RESISTANCE) / time constant
    float timeConstant;    // TIMECONST, 0.001 .. 1
    float supply;          // supply state
    float supply2;         // second supply state
    float damping;         // BETA, 0 .. 0.1
    float xfLowpass;       // XFLPF, Hz
    float xfHighpass;      // XFHPF, Hz
    float speakerGain;     // SPKRGAIN, 0 .. 1
    float speakerGain2;    // SPKRGAIN2, 0 .. 2
    float speakerFreq;     // SPKRFREQ, Hz
    float warmth;          // 0 .. 1
    float thump;           // 0 .. 1
    float thumpEffective;  // THUMP while the global power amp is ON, else 0
    float presenceValue;   // -1 .. 1
    float presenceFreq;    // Hz
    float depth;           // 0 .. 1
    float dc1;             // first clip shape's output at zero input
    float dc2;             // second clip shape's output at zero input
    float brightCap;       // BRIGHTCAP, farads
    float tubeBias;        // BIAS, 0 .. 1
    float depthShelfConst; // from the amp type
    int32_t typeChanging;  // 1 while a type change runs
    int32_t bright;        // FLAGS bit 1
    int32_t boost;         // FLAGS bit 3
    int32_t globalAmp;     // 0 off, 1 .. 10 memory slot
    int32_t stabilizer;    // 0 or 1
    int32_t toneType;      // 0 .. 28
    int32_t vintageStack;  // 1 when the stack in use is record 15
    int32_t inputSelect;   // 0 .. 2
    int32_t feedbackType;  // 0 .. 3
    int32_t ampTypeInt;    // from the amp type
    float speakerCoefs[5]; // speaker resonance b1, b2, -a1, -a2, b0 (normalised)
    FILTERSTATE upState;   // multirate FIR states: taps and lengths only
    FILTERSTATE downState;
    FILTERSTATE driveNetworkState, bassState, midState, trebleState, toneStackState, waveshaperBandState,
        highCutBandState, presenceState, speakerResonanceState;
    FILTERSTATE lowCutState, shelfAState, shelfBState, preDriveState, highpassDState, toneStackPoleState,
        highpassEState, lowpassFState, transformerLowState, transformerHighState, presenceFeedbackState,
        speakerImpedanceState, warmth1State, warmth2State, fixed1State, fixed2State;
};

enum DISTORTPARAM : int
{
    DISTORT_TYPE = 0,
    DISTORT_DRIVE,
    DISTORT_BASS,
    DISTORT_MID,
    DISTORT_TREBLE,
    DISTORT_MASTER,
    DISTORT_HPFREQ,
    DISTORT_LPFREQ,
    DISTORT_TONEFREQ,
    DISTORT_TONESPACE,
    DISTORT_BRIGHTCAP,
    DISTORT_WSLPF,
    DISTORT_XFHPF,
    DISTORT_XFLPF,
    DISTORT_TONELOC,
    DISTORT_INPUTSELECT,
    DISTORT_DEPTH,
    DISTORT_OFFSET,
    DISTORT_CLIPTYPE2,
    DISTORT_RESISTANCE,
    DISTORT_PRESENCE,
    DISTORT_LEVEL,
    DISTORT_PAN,
    DISTORT_BYPASSMODE,
    DISTORT_BETA,
    DISTORT_PRESFREQ,
    DISTORT_SPKRFREQ,
    DISTORT_SPKRGAIN,
    DISTORT_FLAGS,
    DISTORT_WARMTH,
    DISTORT_THUMP,
    DISTORT_GLOBALAMP,
    DISTORT_WSHPF,
    DISTORT_STABILIZER,
    DISTORT_TONETYPE,
    DISTORT_TIMECONST,
    DISTORT_BIAS,
    DISTORT_FBTYPE,
    DISTORT_SPKRGAIN2,
    DISTORT_NUMPARAMS,
    DISTORT_MIXCTRL = 200,
    DISTORT_LEVELCTRL,
    DISTORT_PANCTRL,
    DISTORT_DRIVECTRL,
    DISTORT_BASSCTRL,
    DISTORT_MIDCTRL,
    DISTORT_TREBLECTRL,
    DISTORT_MASTERCTRL,
    DISTORT_BRIGHTSW = 250,
    DISTORT_SOLOSW,
    DISTORT_DEEPSW,
    DISTORT_BOOSTSW,
};

inline constexpr int globalAmpSlots = 10;
inline constexpr int globalAmpSlotWords = 44;

extern DISTORT distortion1;
extern DISTORT distortion2;
extern float* gftempus;  // gUPSAMPLERATE * gBLOCKSIZE samples, owned by amp 1
extern float* gftempus1; // likewise
extern float* pInterDline;
extern float DELTA_T_DIST;  // the oversampled sample period, s
extern int32_t stopControl; // 1 while an amp type change runs
/** The ten amp memories, slot s (1 .. 10) at row s - 1; words 0 .. 38 hold an amp's raw parameters. */
extern int32_t globalAmpParams[globalAmpSlots][globalAmpSlotWords];
extern const float distortionInitvals[DISTORT_NUMPARAMS];

void distort (void* block) noexcept;
void distortion_set (void* block, int index, int action, float value) noexcept;
/** Applies the amp type in the record; a non-zero action also loads the type's default parameter values. */
void distortion_setType (DISTORT* amp, int action) noexcept;
void distortion_update (DISTORT* amp, int action) noexcept;
void distortion_init (DISTORT* amp) noexcept;
/** Rebuilds the rate- and size-dependent buffers, states and filters for the new rate; every parameter the user
    set keeps its raw value (the type's defaults are not loaded again). */
void distortion_resize (DISTORT* amp) noexcept;
void distortion_destroy (DISTORT* amp) noexcept;

/** The amp's pages PG1, PG2, ADV and MIX; the page index and selections are shared by both amps. */
int distortion_gui (void* block, int message) noexcept;
int distortion_gui_pg1 (DISTORT* amp, int message) noexcept;
int distortion_gui_pg2 (DISTORT* amp, int message) noexcept;
extern int32_t distortionPage;

/** The recall upgrades of older patch layouts that concern the amps: 'A' (time constant, bright cap, depth) and
    'B' (bias) from each amp's current type row; other steps change nothing. */
void distortion_upgrade (char step) noexcept;

/** The name the unit shows for raw value raw of a parameter with named values; nullptr for a numeric parameter or a raw value outside the names. */
const char* distortion_valueName (int parameter, int raw) noexcept;

/** Points of the amp's response curve. */
inline constexpr int ampGraphPoints = 64;

/** The response the effect editor draws on an amp's page: the power amp and speaker sections the setter designs
    (presence shelf, speaker resonance and the high-cut band), in dB at 20 .. 20000 Hz, logarithmically spaced, over
    -15 .. +15 dB. One curve per amp; it is computed by distortion_graph. */
extern GRAPH AmpGraph1;
extern GRAPH AmpGraph2;

/** Recomputes and returns the response curve of amp 1 (ID 106) or amp 2 (107) from its record; nullptr for any
    other ID. Callers hold the model lock. */
GRAPH* distortion_graph (int blockId) noexcept;

/** Registers the type (code 5) and both records. */
void distortion_register() noexcept;
} // namespace PROTOCOL1
