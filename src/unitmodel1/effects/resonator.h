#pragma once

// First-generation resonator block (IDs 158 and 159, type code 33): four resonant band-pass filters with feedback,
// level, pan and a pre/post location each. In MANUAL mode every resonator has its own frequency scaled by a master
// frequency; in CHORDAL mode the four frequencies are the notes of a chord on one root. A master Q scales all four
// Qs. No audio passes: the model keeps the parameters, the filters' taps and the value texts.
// Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
struct RESONATOR
{
    BLOCK header;
    BIQUAD resonators[4];  // band-pass at the resonator frequency, Q = Qk * master Q
    float rootFreq;        // Hz, 50 .. 2000, logarithmic (CHORDAL)
    float freqs[4];        // Hz, 100 .. 10000, logarithmic (MANUAL)
    float periods[4];      // s, 1 / resonator frequency
    float qs[4];           // 0.1 .. 10, logarithmic
    float levels[4];       // 0 .. 1
    float pans[4];         // -1 .. 1
    float feedbacks[4];    // -1 .. 1
    int32_t locations[4];  // 0 PRE, 1 POST
    int32_t mode;          // 0 MANUAL, 1 CHORDAL
    int32_t chord;         // 0 .. 8, chordStr
    int32_t inputMode;     // 0 MONO, 1 STEREO
    float inputGain;       // 0 .. 1
    float masterFreq;      // ratio 0.5 .. 2, logarithmic
    float masterLevel;     // 0 .. 1
    float masterPan;       // -1 .. 1
    float masterFeedback;  // -1 .. 1
    float masterQ;         // 0.1 .. 10, logarithmic
    FILTERSTATE states[4]; // on each resonator's left taps
};

enum RESONATORPARAM : int
{
    RESONATOR_MODE = 0,
    RESONATOR_CHORD,
    RESONATOR_INGAIN,
    RESONATOR_FREQ,
    RESONATOR_MASTERFREQ,
    RESONATOR_MASTERLVL,
    RESONATOR_MASTERPAN,
    RESONATOR_MASTERFDBK,
    RESONATOR_MASTERQ,
    RESONATOR_FREQ1,
    RESONATOR_FDBK1 = RESONATOR_FREQ1 + 4,
    RESONATOR_LOC1 = RESONATOR_FDBK1 + 4,
    RESONATOR_Q1 = RESONATOR_LOC1 + 4,
    RESONATOR_LEVEL1 = RESONATOR_Q1 + 4,
    RESONATOR_PAN1 = RESONATOR_LEVEL1 + 4,
    RESONATOR_MIX = RESONATOR_PAN1 + 4,
    RESONATOR_LEVEL,
    RESONATOR_PAN,
    RESONATOR_BYPASSMODE,
    RESONATOR_GLOBALMIX,
    RESONATOR_BYPASS,
    RESONATOR_INPUTMODE,
    RESONATOR_NUMPARAMS,
    RESONATOR_MIXCTRL = 200,
    RESONATOR_LEVELCTRL,
    RESONATOR_PANCTRL,
    RESONATOR_INGAINCTRL,
    RESONATOR_FREQCTRL,
    RESONATOR_MSTRFREQCTRL,
    RESONATOR_MSTRLVLCTRL,
    RESONATOR_MSTRPANCTRL,
    RESONATOR_MSTRFDBKCTRL,
    RESONATOR_MSTRQCTRL,
};

/** Frequency ratios of the chords' four notes, 2^(semitones / 12); filled by every resonator_init. */
extern float fratios[9][4];

extern RESONATOR resonator1;
extern RESONATOR resonator2;
extern int32_t resonatorPage;
extern int32_t resonatorPosition; // selected knob of the first page

void resonator (void* block) noexcept;
void resonator_set (void* block, int index, int action, float value) noexcept;
void resonator_update (RESONATOR* res, int action) noexcept;
void resonator_init (RESONATOR* res) noexcept;
void resonator_resize (RESONATOR* res) noexcept;
void resonator_destroy (RESONATOR* res) noexcept;
int resonator_gui (void* block, int message) noexcept;
int resonator_gui_pg1 (RESONATOR* res, int message) noexcept;
int resonator_gui_pg2 (RESONATOR* res, int message) noexcept;
int resonator_gui_pg3 (RESONATOR* res, int message) noexcept;

/** The name the unit shows for raw value raw of a parameter with named values; nullptr otherwise. */
const char* resonator_valueName (int parameter, int raw) noexcept;

void resonator_register() noexcept;
} // namespace PROTOCOL1
