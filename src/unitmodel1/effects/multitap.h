#pragma once

// First-generation multi-delay block (IDs 114 and 115, type code 9) in nine types: four-tap delays with per-tap level,
// pan, feedback, band filter, LFO, pitch shift or detune (QUAD-TAP .. QUAD-SERIES, DIFFUSOR) and two ten-tap types
// (TEN-TAP DLY with a base time and a shuffle, RHYTHM TAP with intervals set one by one, quantised at a reference
// tempo or learned from tapped time stamps). No audio passes: the model keeps the parameters, the derived gains,
// filters, pitch ratios, LFO rates and tap times, the delay lines' lengths and the value texts.
// Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
inline constexpr int multitapTenTaps = 10;

/** One tap of the four-tap types. */
struct MULTITAPTAP
{
    float phase;       // shifter phase
    float start;       // s
    float length;      // s
    float ratio;       // pitch ratio - 1
    float crossfade;   // 0 .. 1
    int32_t direction; // 0 FORWARD, 1 REVERSE
};

struct MULTITAP
{
    BLOCK header;
    float* memory;   // the delay memory the two lines are laid out on; none in this model (no audio passes)
    BIQUAD bandA;    // band-pass: left set tap 1, right set tap 2
    BIQUAD bandB;    // left set tap 3, right set tap 4
    BIQUAD voicingC; // band-pass 750 Hz, Q 0.05
    BIQUAD voicingD; // band-pass 750 Hz, Q 0.05
    MULTITAPTAP taps[4];
    LFO lfo[4];        // rate = base rate * master rate; flags bit 0: follow the controllers' LFO 1
    float atten;       // dB, 0 .. 80
    float thresh;      // dB, -80 .. 0
    float release;     // s, 0.001 .. 1
    float releaseCoef; // e^(-1 / (release fs))
    float time[4];     // s, 0.01 .. 2 (2.4 from a tempo)
    float feedback[4]; // 0 .. 1
    float level[4];    // 0 .. 1
    float pan[4];      // -1 .. 1
    float gainL[4];    // derived tap output gains
    float gainR[4];
    float freq[4];         // Hz, 100 .. 10000
    float Q[4];            // 0.1 .. 10
    float detune[4];       // cents, -50 .. 50
    int32_t shift[4];      // 103 .. 151, 127 no shift
    float rate[4];         // LFO base rates, Hz, 0.098 .. 10
    float depth[4];        // 0 .. 1
    int32_t lfoLock;       // 0 .. 1
    float masterTime;      // 0 .. 1
    float masterLevel;     // 0 .. 1
    float masterPan;       // -1 .. 1
    float masterFreq;      // 0.3162 .. 3.162
    float masterQ;         // 0.1 .. 10
    float masterFeedback;  // 0 .. 1
    float masterPitch;     // -1.27 .. 1.27
    float masterDetune;    // -1.27 .. 1.27
    float masterRate;      // 0 .. 1
    float masterDepth;     // 0 .. 1
    int32_t tempo[4];      // tap time divisions 0 .. 29
    float feedbackGain[4]; // derived per-tap feedback factor
    float inGain;          // 0 .. 1
    int32_t type;          // 0 .. 8
    float decay;           // s, 0.01 .. 60
    float diffusion;       // 0 .. 1
    float crossfade;       // SPLICE, 0 .. 1
    int32_t direction;     // 0 FORWARD, 1 REVERSE
    int32_t speed;         // 0 .. 1
    DELAYLINE lineA;       // lengths only
    DELAYLINE lineB;
    BIQUAD tapFilters[multitapTenTaps]; // band-pass between the low cut and the high cut
    float diffuserAmount;               // copy of the diffusion
    float diffuseTime;                  // 0 .. 1
    float diffuserConst[2];             // 0.01 and 1.618
    // Ten-tap types
    int32_t stereo;                   // 0 MONO, 1 STEREO
    float baseTime;                   // s, 0.01 .. 10
    int32_t subdiv;                   // 0 .. 29, stored only
    int32_t quantize;                 // 0 .. 29, 0 none
    float rdecay;                     // 0 .. 1
    int32_t decayStyle;               // 0 .. 1, stored only
    int32_t numTaps;                  // 1 .. 10
    float shuffle;                    // 0 .. 0.5
    int32_t rtempo;                   // base-time division 0 .. 29, 0 none
    float spread;                     // 0 .. 1
    int32_t panShape;                 // 0 .. 5, shapeStr
    float panAlpha;                   // 0 .. 1
    float lowCut;                     // Hz, at most the high cut - 100
    float highCut;                    // Hz
    float offset;                     // right/left time ratio of TEN-TAP DLY, 0 .. 1
    float tenFeedback;                // 0 .. 1, stored only
    float intervals[multitapTenTaps]; // s, 0 .. 10; 0 switches the tap off
    float absolute[multitapTenTaps];  // s, running sums, at most 10
    float samplesL[multitapTenTaps];  // whole samples held as floats
    float samplesR[multitapTenTaps];
    float decayGains[multitapTenTaps]; // level gain x decay factor
    float levelGains[multitapTenTaps]; // 10^(dB / 20)
    float tenPans[multitapTenTaps];    // -1 .. 1
    int32_t active[multitapTenTaps];   // 1 while the tap sounds
    int32_t refTempo;                  // BPM, 30 .. 250
    int32_t feedbackSend;              // tap 0 .. 3
    int32_t feedbackReturn;            // tap 0 .. 3
    int32_t holdsShared;               // 1 from the set-up to the destroy: the shared buffers count this instance
    FILTERSTATE states[28];            // tap filters' left sets, their right sets, A B C D left, A B C D right
};

enum MULTITAPPARAM : int
{
    MULTITAP_TIME1 = 0,
    MULTITAP_TEMPO1 = 4,
    MULTITAP_LEVEL1 = 8,
    MULTITAP_FEEDBACK1 = 12,
    MULTITAP_PAN1 = 16,
    MULTITAP_RATE1 = 20,
    MULTITAP_LFOTEMPO1 = 24,
    MULTITAP_MIX = 28,
    MULTITAP_LEVEL,
    MULTITAP_PAN,
    MULTITAP_BYPASSMODE,
    MULTITAP_GLOBALMIX,
    MULTITAP_INGAIN,
    MULTITAP_BYPASS,
    MULTITAP_TYPE,
    MULTITAP_DECAY,
    MULTITAP_DIFFUSION,
    MULTITAP_THRESH,
    MULTITAP_SPLICE,
    MULTITAP_MSTRTIME,
    MULTITAP_MSTRLVL,
    MULTITAP_MSTRPAN,
    MULTITAP_MSTRFREQ,
    MULTITAP_MSTRQ,
    MULTITAP_MSTRFDBK,
    MULTITAP_MSTRPITCH,
    MULTITAP_MSTRDTN,
    MULTITAP_DETUNE1 = 48,
    MULTITAP_SHIFT1 = 52,
    MULTITAP_FREQ1 = 56,
    MULTITAP_Q1 = 60,
    MULTITAP_MSTRRATE = 64,
    MULTITAP_ATTEN,
    MULTITAP_MSTRDEPTH,
    MULTITAP_DIRECTION,
    MULTITAP_SPEED,
    MULTITAP_DEPTH1 = 69,
    MULTITAP_LFOLOCK = 73,
    MULTITAP_FBKSEND,
    MULTITAP_FBKRET,
    MULTITAP_STEREO,
    MULTITAP_TIMEM,
    MULTITAP_TIMEL,
    MULTITAP_SUBDIV,
    MULTITAP_QUANTIZE,
    MULTITAP_RDECAY,
    MULTITAP_DECAYSTYLE,
    MULTITAP_NUMTAPS,
    MULTITAP_SHUFFLE,
    MULTITAP_RTEMPO,
    MULTITAP_SPREAD,
    MULTITAP_PANSHAPE,
    MULTITAP_PANALPHA,
    MULTITAP_LOWCUT,
    MULTITAP_HICUT,
    MULTITAP_OFFSET,
    MULTITAP_FEEDBACK,
    MULTITAP_TIME1M = 93, // tap k: 93 + 2 (k - 1), its low byte the word after
    MULTITAP_RLEVEL1 = 113,
    MULTITAP_REFTEMPO = 123,
    MULTITAP_TRACKTEMPO,
    MULTITAP_RELEASE,
    MULTITAP_DIFFUSE,
    MULTITAP_END, // the parameter count; as a number, the tap-learn switch
    MULTITAP_MIXCTRL = 200,
    MULTITAP_LEVELCTRL,
    MULTITAP_PANCTRL,
    MULTITAP_GAINCTRL,
    MULTITAP_MSTRTIMECTRL,
    MULTITAP_MSTRLVLCTRL,
    MULTITAP_MSTRPANCTRL,
    MULTITAP_MSTRFREQCTRL,
    MULTITAP_MSTRQCTRL,
    MULTITAP_MSTRFDBKCTRL,
    MULTITAP_MSTRPITCHCTRL,
    MULTITAP_MSTRDTNCTRL,
    MULTITAP_MSTRRATECTRL,
    MULTITAP_MSTRDEPTHCTRL,
    MULTITAP_FREQ1CTRL,
};

enum MULTITAPTYPE : int
{
    multitapQuadTap = 0,
    multitapPlexDelay,
    multitapPlexDetune,
    multitapPlexShift,
    multitapBandDelay,
    multitapQuadSeries,
    multitapTenTap,
    multitapRhythmTap,
    multitapDiffusor,
};

extern MULTITAP multitap1;
extern MULTITAP multitap2;
extern int32_t multitapPage;

/** The tap-learn state both instances share: the switch, the stamps collected (600 MHz ticks, at most 11) and the
    flag that new stamps wait for the rhythm page. */
extern int32_t learn;
extern int32_t numTaps;
extern int32_t updateTimes;
extern uint64_t ccnts[11];

void multitap (void* block) noexcept;
void multitap_set (void* block, int index, int action, float value) noexcept;
void multitap_update (MULTITAP* m, int action) noexcept;
void multitap_init (MULTITAP* m) noexcept;
void multitap_resize (MULTITAP* m) noexcept;
void multitap_destroy (MULTITAP* m) noexcept;
/** The absolute tap times of the ten-tap types from their intervals (quantised at the reference tempo for a
    quantised RHYTHM TAP) and the taps' active flags. */
void setTimes (MULTITAP* m) noexcept;

int multitap_gui (void* block, int message) noexcept;
int multitap_gui_pg1 (MULTITAP* m, int message) noexcept;
int multitap_gui_rhythm (MULTITAP* m, int message) noexcept;

/** One press of the tap input while learning: stores a stamp from the stamp source (at most 11) and, from the
    second on, marks new intervals ready for the rhythm page. Does nothing while learn is 0. */
void multitap_learnTap() noexcept;
/** Replaces the source of the tap stamps, 600 MHz ticks (nullptr restores the steady clock). */
void setMultitapStampSource (uint64_t (*ticks)()) noexcept;

/** The four scratch buffers both instances share; null while no instance is set up. */
float* const* multitap_sharedData() noexcept;

/** The name the unit shows for raw value raw of a parameter with named values; nullptr otherwise. */
const char* multitap_valueName (int parameter, int raw) noexcept;

void multitap_register() noexcept;
} // namespace PROTOCOL1
