#pragma once

// First-generation chorus (IDs 116 and 117, type code 10): up to four modulated delay voices driven by two LFOs,
// bass and treble shelves, a high cut, a stereo width and the common mixer group. No audio passes: the model keeps
// the values, the voice phase table and the filter coefficients.
//
// The modulation blocks share what is defined here: the page names ("BASIC", "MIX", "ADV"), the auto-depth names,
// the rate, tempo and LFO 1 follow rules of their LFO and the frame of their three pages.
// Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/SignalKit.h"

#include <cstdint>

namespace PROTOCOL1
{
struct CHORUS
{
    BLOCK header;
    BIQUAD bass;           // low shelf (type 4), Q 0.707: gain BASS, corner BASSFREQ
    BIQUAD treble;         // high shelf (type 5), Q 0.707: gain TREBLE, corner TREBFREQ
    BIQUAD hicut;          // low-pass (type 1), Q 0.707: corner HICUT
    LFO lfo1;              // shape LFOTYPE, rate RATE (Hz), tempo division TEMPO, flags bit 0: follow LFO 1
    LFO lfo2;              // rate LFO2RATE, amplitude LFO2DEPTH
    int32_t voices;        // 1 .. 4
    int32_t autoDepth;     // 0 .. 2, autoStr
    int32_t phaseReverse;  // 0 off, 1 on
    float delayTime;       // s, 0.001 .. 0.05
    float lfoPhase;        // radians, 0 .. pi
    float depth;           // 0 .. 1
    float voiceGain;       // sqrt (1 / voices)
    float width;           // 0 .. 1
    float rotation[4][4];  // per voice: cos a, sin a, cos (a + phase), sin (a + phase)
    FILTERSTATE states[4]; // bass left, treble left, bass right, treble right
};

enum CHORUSPARAM : int
{
    CHORUS_VOICES = 0,
    CHORUS_RATE,
    CHORUS_TEMPO,
    CHORUS_DEPTH,
    CHORUS_BASS,
    CHORUS_TREBLE,
    CHORUS_BASSFREQ,
    CHORUS_TREBFREQ,
    CHORUS_DELAYTIME,
    CHORUS_LFOPHASE,
    CHORUS_LFOTYPE,
    CHORUS_AUTO,
    CHORUS_MIX,
    CHORUS_LEVEL,
    CHORUS_PAN,
    CHORUS_BYPASSMODE,
    CHORUS_GLOBALMIX,
    CHORUS_FLAGS,
    CHORUS_PHASEREV,
    CHORUS_WIDTH,
    CHORUS_LFO2RATE,
    CHORUS_LFO2DEPTH,
    CHORUS_HICUT,
    CHORUS_NUMPARAMS,
    CHORUS_MIXCTRL = 200,
    CHORUS_LEVELCTRL,
    CHORUS_PANCTRL,
    CHORUS_RATECTRL,
    CHORUS_DEPTHCTRL,
};

extern CHORUS chorus1;
extern CHORUS chorus2;
extern int32_t chorusPage;

/** Page names of the chorus, flanger, phaser and rotary pages. */
extern const char* const tabLabels[3];
/** Auto-depth names: "OFF", "LOW", "HIGH". */
extern const char* const autoStr[3];

void chorus (void* block) noexcept;
void chorus_set (void* block, int index, int action, float value) noexcept;
void chorus_update (CHORUS* c, int action) noexcept;
void chorus_init (CHORUS* c) noexcept;
void chorus_resize (CHORUS* c) noexcept;
void chorus_destroy (CHORUS* c) noexcept;
int chorus_gui (void* block, int message) noexcept;
int chorus_gui_basic (CHORUS* c, int message) noexcept;

/** The bass and treble shelves and the high cut of the chorus and flanger, with the shelves' four biquad states
    (bass left, treble left, bass right, treble right). */
struct TONEFILTERS
{
    BIQUAD* bass;
    BIQUAD* treble;
    BIQUAD* hicut;
    FILTERSTATE* states;
};
/** Sets the filter types (low shelf, high shelf, low-pass; Q 0.707), designs both shelves and creates their states. */
void toneFilters_init (const TONEFILTERS& tone) noexcept;
/** Redesigns the shelf that tone parameter place (0 bass, 1 treble, 2 bass corner, 3 treble corner) shapes. */
void toneFilters_changed (const TONEFILTERS& tone, int place) noexcept;
/** Reloads the four states from the shelves' taps: bass left, bass right, treble left, treble right. */
void toneFilters_reload (const TONEFILTERS& tone) noexcept;

/** The rate of an LFO with a tempo division and a follow mode, on raw word rateParam of the block (logarithmic
    min .. max Hz). With a division the value is ignored and the raw word is re-derived from the tempo's rate;
    otherwise the action applies, and raw 0 follows the controllers' LFO 1 ("LFO1 SYNC" in the value text). */
void lfoRate (BLOCK* block, LFO* lfo, int rateParam, int action, float value, float min, float max) noexcept;
/** Parameter 1000: with a division, the rate becomes the division's rate at the current tempo, within min .. max. */
void lfoTempo (LFO* lfo, float min, float max) noexcept;

/** The three pages of a modulation block: the frame (pages BASIC, MIX, ADV; 21 re-applies and refreshes the
    indicators over modifierMap, 22 resets), then the basic page, the mixer page at mixParam or the list of advanced
    parameters, whose steps go to the setter. */
struct MODULATIONPAGES
{
    const float* defaults;
    int32_t parameterCount;
    const int32_t* modifierMap;
    int32_t modifierCount;
    int32_t mixParam;
    LISTBOXINFO* advanced;
};
int modulationPages (BLOCK* block, int message, int* page, const MODULATIONPAGES& pages,
                     int (*basic) (BLOCK*, int)) noexcept;

/** The LFO-type, tempo, auto, on/off, bypass-mode and global-mix names; nullptr otherwise. */
const char* chorus_valueName (int parameter, int raw) noexcept;

void chorus_register() noexcept;
} // namespace PROTOCOL1
