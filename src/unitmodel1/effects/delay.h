#pragma once

// First-generation delay block (IDs 112 and 113, type code 8): mono, stereo, ping-pong, dual, reverse and looper
// delays with tempo-synced times and LFO rates, cut filters with a slope, two LFOs, a ducker and the looper.
// No audio passes through the delay: the model keeps the parameters, the derived members, the filters' taps and the
// delay lines' lengths. The looper alone keeps audio state: looper() runs once per 256-sample step on the processing
// thread (delay_runLoopers), in the left main delay line's memory.
//
// Threads: the setter runs on the message thread, looper() on the processing thread. Both hold the model lock in the
// app; the looper toggles (parameters 54 .. 58) are kept as pending bits that the next looper call applies, so a
// press is never lost even when it lands while a looper call is running.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
/** The eleven looper state words in the unit's order. */
struct LOOPERSTATE
{
    int32_t prevRecord; // record flag seen at the start of the previous call
    int32_t record;     // 1 while recording is requested or running
    int32_t play;       // 1 while the loop plays
    int32_t once;       // one-shot request; every call leaves it 0
    int32_t onceActive; // 1 while a once-playback runs
    int32_t stack;      // overdub on/off
    int32_t length;     // loop length P in samples; the write index while recording
    int32_t read;       // next read index R
    int32_t reverse;    // reverse playback on/off
    int32_t fade;       // 0 .. 128, output fade gain in 1/128 steps
    int32_t fading;     // 1 while the output fades out
};

struct DELAY
{
    BLOCK header;
    DELAYLINE lineL;       // main line on delay1lineL / delay2lineL (bound by the framework), length L
    DELAYLINE lineR;       // main line on delay1lineR / delay2lineR, length L
    DELAYLINE longLine;    // 2 L samples; length only (the model keeps no audio in it)
    float diffuse;         // 0 .. 1
    float diffTime;        // 0.1 .. 1
    float diffConst[2];    // 0.01 and sqrt (10)
    IIRFILTER emphasis;    // shelf, zero 2000 Hz, pole 20000 Hz
    IIRFILTER deemphasis;  // low-pass 2000 Hz
    IIRFILTER lowCut1;     // first-order high-pass at LOCUT
    IIRFILTER highCut1;    // first-order low-pass at HICUT
    BIQUAD lowCut2;        // second-order high-pass at LOCUT; Q 0.707 or 1.0 at 18 dB/oct
    BIQUAD highCut2;       // second-order low-pass at HICUT
    LFO lfo1;              // rate Hz 0.1 .. 10; depth holds the amplitude DEPTH1 / rate (at most 9.9999)
    LFO lfo2;              // rate Hz 0.2 .. 20
    float atten;           // dB, 0 .. 80
    float thresh;          // dB, -80 .. 0
    float release;         // s, 0.001 .. 1
    float releaseCoef;     // e^(-1 / (release fs))
    float gain;            // input gain 0 .. 1
    int32_t twoTimes;      // 1 for STEREO and DUAL
    int32_t type;          // 0 .. 23; names and pages for 0 .. 5
    float timeL;           // s, 0.001 .. 8
    float timeR;           // s, 0.001 .. 8
    float ratio;           // 0.01 .. 1
    float feed;            // 0 .. 1
    float feedL, feedR;    // 0 .. 1
    float feedLR, feedRL;  // 0 .. 1
    float masterFeed;      // 0 .. 1
    float levelL, levelR;  // 0 .. 1
    float panL, panR;      // -1 .. 1
    float drive;           // 0.01 .. 1
    int32_t tempoL;        // tempo division 0 .. 29 (0 none)
    int32_t tempoR;        // tempo division 0 .. 29
    float delayPan;        // 0 .. 1
    float spread;          // 0 .. 1
    float lowCutFreq;      // Hz, 20 .. 2000
    float highCutFreq;     // Hz, 200 .. 20000
    float depth1, depth2;  // 0 .. 1
    float spliceTime;      // s, 0.001 .. 0.255
    int32_t run;           // 0 or 1
    int32_t mode;          // 0 or 1
    int32_t typeChanged;   // 0 after every TYPE set
    int32_t filtOrder;     // 0 .. 2: 6, 12, 18 dB/oct
    int32_t maxDepth;      // 0 or 1
    int32_t phaseRev;      // 0 or 1
    int32_t lfo1Target;    // 0 .. 2
    int32_t lfo2Target;    // 0 .. 2
    int32_t timeModulated; // 1 once a modifier drove TIME or TIMER
    LOOPERSTATE loop;
    int32_t toggles;        // looper presses not yet applied: bit n for parameter 54 + n (atomic access only)
    FILTERSTATE states[12]; // low-cut 1 L, R, high-cut 1 L, R, low-cut 2 L, R, high-cut 2 L, R, de-emphasis L, R,
                            // emphasis L, R
};

enum DELAYPARAM : int
{
    DELAY_TYPE = 0,
    DELAY_TIME,
    DELAY_FINE,
    DELAY_RATIO,
    DELAY_FEED,
    DELAY_FEEDL,
    DELAY_FEEDR,
    DELAY_DELAYPAN,
    DELAY_SPREAD,
    DELAY_TEMPO,
    DELAY_LOCUT,
    DELAY_HICUT,
    DELAY_RATE1,
    DELAY_RATE2,
    DELAY_DEPTH1,
    DELAY_DEPTH2,
    DELAY_DRIVE,
    DELAY_MIX,
    DELAY_LEVEL,
    DELAY_PAN,
    DELAY_BYPASSMODE,
    DELAY_GLOBALMIX,
    DELAY_BYPASS,
    DELAY_GAIN,
    DELAY_LFO1TYPE,
    DELAY_LFO2TYPE,
    DELAY_TIMER,
    DELAY_FINER,
    DELAY_MSTRFDBK,
    DELAY_TEMPOR,
    DELAY_FEEDLR,
    DELAY_FEEDRL,
    DELAY_LEVELL,
    DELAY_LEVELR,
    DELAY_PANL,
    DELAY_PANR,
    DELAY_LFO1PHASE,
    DELAY_LFO2PHASE,
    DELAY_SPLICETIME,
    DELAY_RUN,
    DELAY_MODE,
    DELAY_FILTORDER,
    DELAY_ATTEN,
    DELAY_THRESH,
    DELAY_RELEASE,
    DELAY_MAXDEPTH,
    DELAY_DIFFUSE,
    DELAY_DIFFTIME,
    DELAY_PHASEREV,
    DELAY_LFO1TARGET,
    DELAY_LFO2TARGET,
    DELAY_LFO1TEMPO,
    DELAY_LFO2TEMPO,
    DELAY_END,
    DELAY_RECORD = 54,
    DELAY_PLAY,
    DELAY_ONCE,
    DELAY_DUB,
    DELAY_REVERSE,
    DELAY_MIXCTRL = 200,
    DELAY_LEVELCTRL,
    DELAY_PANCTRL,
    DELAY_TIMECTRL,
    DELAY_TIMERCTRL,
    DELAY_FEEDCTRL,
    DELAY_DELAYPANCTRL,
    DELAY_SPREADCTRL,
    DELAY_GAINCTRL,
    DELAY_RATIOCTRL,
    DELAY_RUNCTRL,
    DELAY_LEVELLCTRL,
    DELAY_LEVELRCTRL,
    DELAY_MSTRFDBKCTRL,
};

extern DELAY delay1;
extern DELAY delay2;

void delay (void* block) noexcept;
void delay_set (void* block, int index, int action, float value) noexcept;
/** Re-applies parameters 0 .. 52; action 0 also clears the looper's play, once, stack, once-active, previous record,
    record and reverse words (and any press not yet applied). */
void delay_update (DELAY* d, int action) noexcept;
void delay_init (DELAY* d) noexcept;
void delay_resize (DELAY* d) noexcept;
void delay_destroy (DELAY* d) noexcept;
int delay_gui (void* block, int message) noexcept;
extern int32_t delayPage;       // page of the types other than LOOPER
extern int32_t delayLooperPage; // page of the LOOPER type

/** One looper step of gBLOCKSIZE samples on the block (see LOOPERSTATE). Processing thread, under the model lock. */
void looper (DELAY* d) noexcept;
/** looper (delay1), then looper (delay2): once per 256-sample step while the first-generation model is in use. */
void delay_runLoopers() noexcept;
/** The looper flag that parameter 54 .. 58 reads (record, play, once, stack, reverse) as 0 or 1, a press not yet
    applied included; -1 for any other parameter. */
int delay_looperFlag (const DELAY* d, int parameter) noexcept;

/** The name the unit shows for raw value raw of a parameter with named values; nullptr for a numeric parameter or a
    raw value outside the names. */
const char* delay_valueName (int parameter, int raw) noexcept;

void delay_register() noexcept;
} // namespace PROTOCOL1
