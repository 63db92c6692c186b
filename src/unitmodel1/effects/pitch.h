#pragma once

// First-generation pitch block (IDs 130 and 153, type code 17): a two-voice pitch shifter in ten types (detuner, fixed
// and intelligent harmonizer, classic and advanced whammy, octave divider, crystals, arpeggiator, custom shifter,
// auto pitch). No audio passes: the model keeps the parameters, the voices' shift ratios, delays, splices and
// feedback gains, the custom scale, the arpeggiator's amplitude and pan tables, the filter settings and value texts.
// Also the tonic both instances share (parameter 81) and the pitch detector's transform set-up (pdinit, pddestroy).
// Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
/** One voice of the shifter: the words the model writes, then three only audio processing would use. */
struct PITCHVOICE
{
    float delay;       // s
    float splice;      // s
    float ratio;       // shift ratio - 1
    float crossfade;   // 0 .. 1
    int32_t direction; // 0 FORWARD, 1 REVERSE
    int32_t spare[3];
};

struct PITCH
{
    BLOCK header;
    float* work[2]; // gBLOCKSIZE floats each
    BIQUAD voiceA;  // low-pass, Q 0.707: 400 Hz left, 200 Hz right
    BIQUAD voiceB;  // as voiceA
    BIQUAD highCut; // low-pass, Q 0.707; freq is PITCH_LPFREQ
    BIQUAD band;    // band-pass 550 Hz Q 0.035; 750 Hz Q 0.05 for CRYSTALS
    PITCHVOICE voices[2];
    const float* detectorCoeffs;  // pitchDetCoeffs
    int32_t detectorTaps;         // 32
    DELAYLINE line;               // length only: no audio passes
    BIQUAD subsonic;              // band-pass 30 Hz, Q 0.35, left only
    float tracker[3];             // 100, 100, 500
    int32_t trackerLength;        // 512
    float unitGains[2];           // 1, 1
    int32_t delayLength;          // samples of the delay buffer, 4 gBLOCKSIZE
    float inGain;                 // 0 .. 1
    float ratio[2];               // shift ratio - 1 of each voice
    int32_t type;                 // 0 .. 39 (names and pages for 0 .. 9)
    int32_t pitchMode;            // whammy mode 0 .. 5
    int32_t key;                  // 0 .. 11, 0 = A
    int32_t scale;                // 0 .. 17
    int32_t trackMode;            // 0 SMOOTH, 1 STEPPED
    float control;                // -1 .. 1
    float detune[2];              // cents, -50 .. 50
    int32_t shift[2];             // 103 .. 151, semitones = value - 127
    int32_t harmony[2];           // 113 .. 141
    float pan[2];                 // -1 .. 1
    float level[2];               // dB, -80 .. 0
    float voiceGain[2];           // 10^(level / 20)
    int32_t pitchTrack;           // 0 OFF, 1 ON
    float tracking;               // 1000 .. 8100
    float delay[2];               // s, 0 .. 2
    float time[2];                // s, 0 .. 0.254
    float feedback[2];            // 0 .. 1
    int32_t feedbackType;         // 0 DUAL, 1 BOTH, 2 PING-PONG
    float feedbackGains[4];       // voice 1 into itself, voice 2 into itself, voice 1 crossed, voice 2 crossed
    float glide;                  // s, 0.001 .. 1
    float glideCoef;              // one-pole coefficient at the block rate
    int32_t direction;            // 0 FORWARD, 1 REVERSE
    int32_t delayTempo[2];        // 0 .. 29, 0 not synced
    int32_t spliceTempo[2];       // 0 .. 29
    int32_t customNotes;          // 4 .. 8
    float masterDelay;            // 0 .. 1
    float masterFeedback;         // 0 .. 1
    float masterPan;              // -1 .. 1
    float masterLevel;            // 0 .. 1
    int32_t customScaleSelect[2]; // 0 .. 31
    int32_t steps[16];            // 103 .. 151
    int32_t numSteps;             // 2 .. 16
    int32_t repeats;              // 1 .. 31, 31 infinite
    int32_t run;                  // 0 / 1
    float stepRate;               // Hz, 1 .. 25
    int32_t arpTempo;             // 1 .. 29
    int32_t ampShape;             // 0 .. 5
    float ampAlpha;               // 0 .. 1
    int32_t panShape;             // 0 .. 5
    float panAlpha;               // 0 .. 1
    float ampTable[16];           // gain per stage
    float panTable[16];           // -1 .. 1 per stage
    int32_t source;               // 0 GLOBAL, 1 LOCAL MONO, 2 LOCAL POLY
    float crossfade;              // 0 .. 1
    int32_t customScale[13];      // semitones of the custom scale's notes from the tonic; entry 0 is 0
    FILTERSTATE states[9];        // A 0, B 0, high-cut 0, band 0, A 1, B 1, high-cut 1, band 1, sub-sonic 0
    float* detector;              // pitchBlockMinSize floats
};

enum PITCHPARAM : int
{
    PITCH_TYPE = 0,
    PITCH_PITCHMODE,
    PITCH_CTRL,
    PITCH_HARM1,
    PITCH_HARM2,
    PITCH_KEY,
    PITCH_SCALE,
    PITCH_MODE,
    PITCH_DETUNE1,
    PITCH_DETUNE2,
    PITCH_SHIFT1,
    PITCH_SHIFT2,
    PITCH_LEVEL1,
    PITCH_LEVEL2,
    PITCH_PAN1,
    PITCH_PAN2,
    PITCH_DELAY1,
    PITCH_DELAY2,
    PITCH_FEEDBACK1,
    PITCH_FEEDBACK2,
    PITCH_TRACKMODE,
    PITCH_TRACKING,
    PITCH_MIX,
    PITCH_LEVEL,
    PITCH_PAN,
    PITCH_BYPASSMODE,
    PITCH_GLOBALMIX,
    PITCH_GAIN,
    PITCH_FLAGS,
    PITCH_XFADE,
    PITCH_SPLICE1,
    PITCH_SPLICE2,
    PITCH_DTEMPO1,
    PITCH_DTEMPO2,
    PITCH_STEMPO1,
    PITCH_STEMPO2,
    PITCH_FBTYPE,
    PITCH_DIRECTION,
    PITCH_LPFREQ,
    PITCH_GLIDE,
    PITCH_MDELAY,
    PITCH_MFDBK,
    PITCH_MPAN,
    PITCH_MLEVEL,
    PITCH_CUSTOMNOTES,
    PITCH_NOTE2,
    PITCH_CUSTOMSCALE1 = 52,
    PITCH_CUSTOMSCALE2,
    PITCH_NUMSTEPS,
    PITCH_NUMREPEATS,
    PITCH_ARPRUN,
    PITCH_TEMPO,
    PITCH_STEP1,
    PITCH_AMPSHAPE = 74,
    PITCH_AMPALPHA,
    PITCH_PANSHAPE,
    PITCH_PANALPHA,
    PITCH_TIME1,
    PITCH_TIME2,
    PITCH_SOURCE,
    PITCH_END, // the parameter count; as a number, the shared tonic
    PITCH_MIXCTRL = 200,
    PITCH_LEVELCTRL,
    PITCH_PANCTRL,
    PITCH_CTRLCTRL,
    PITCH_DETUNE1CTRL,
    PITCH_DETUNE2CTRL,
    PITCH_GAINCTRL,
    PITCH_MDELAYCTRL,
    PITCH_MFDBKCTRL,
    PITCH_MPANCTRL,
    PITCH_MLEVELCTRL,
    PTICH_RUNCTRL,
};

enum PITCHTYPE : int
{
    pitchDetune = 0,
    pitchFixedHarm,
    pitchIntelHarm,
    pitchClassicWhammy,
    pitchOctaveDiv,
    pitchCrystals,
    pitchAdvancedWhammy,
    pitchArpeggiator,
    pitchCustomShift,
    pitchAutoPitch,
};

extern PITCH pitch1;
extern PITCH pitch2;
extern int32_t pitchPage;
/** The tonic of the custom scales, 0 .. 11 (0 = C), shared by both instances; pitch parameter 81. */
extern int32_t gTonic;
/** The detector buffer length last computed by a pitch set-up. */
extern int32_t pitchBlockMinSize;
/** Two-character note names from A: "A ", "Bb", ... (the tuner display reads them too). */
extern const char* const notenames[12];

/** The detector buffer length for a processing step of blockSize samples (256 for 256 and 64, 384 for 48). */
int pitchDetectorLength (int blockSize) noexcept;

void pitch (void* block) noexcept;
void pitch_set (void* block, int index, int action, float value) noexcept;
/** Re-clamps custom note k (1 .. 7) with action and every following note with action 0, writing their texts. */
void setCustomScale (PITCH* p, int action, int note) noexcept;
void pitch_update (PITCH* p, int action) noexcept;
void pitch_init (PITCH* p) noexcept;
void pitch_resize (PITCH* p) noexcept;
void pitch_destroy (PITCH* p) noexcept;

/** The pitch detector's transform set-up, once for the program (a second call replaces the first). */
void pdinit() noexcept;
void pddestroy() noexcept;
/** True while pdinit's set-up is held. */
bool pdIsReady() noexcept;

int pitch_gui (void* block, int message) noexcept;
int pitch_gui_pg1 (PITCH* p, int message) noexcept;
int pitch_gui_whammy (PITCH* p, int message) noexcept;
int pitch_gui_whammy2 (PITCH* p, int message) noexcept;
int pitch_gui_octave (PITCH* p, int message) noexcept;
int pitch_gui_detune (PITCH* p, int message) noexcept;
int pitch_gui_fixed (PITCH* p, int message) noexcept;
int pitch_gui_intel (PITCH* p, int message) noexcept;
int pitch_gui_crystal (PITCH* p, int message) noexcept;
int pitch_gui_arpeggiator (PITCH* p, int message) noexcept;
int pitch_gui_custom (PITCH* p, int message) noexcept;
int pitch_gui_correct (PITCH* p, int message) noexcept;

/** The name the unit shows for raw value raw of a parameter with named values; nullptr otherwise. */
const char* pitch_valueName (int parameter, int raw) noexcept;

void pitch_register() noexcept;
} // namespace PROTOCOL1
