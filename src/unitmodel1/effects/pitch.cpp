/*
 * Keeps the settings, derived values and front-panel pages of two pitch-shifter blocks; the
 * process callback is empty. A change enters through pitch_set, which stores it by table, lets
 * ownStep do the work special to that parameter and then refreshes shift ratios, voice copies and
 * filter states. Linked parameters, such as a delay and its tempo division, are brought into line
 * by nested pitch_set calls. The pages map knobs and list rows to parameter numbers and end in the
 * same function. The tonic, the page positions and the value texts are shared by both blocks, so
 * the texts show the last one set. The detector's transform buffers have their own set-up in
 * pdinit and pddestroy.
 */
#include "unitmodel1/effects/pitch.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/FilterDesign.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"
#include "unitmodel1/effects/ListPage.h"
#include "unitmodel1/effects/megatap.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace PROTOCOL1
{
PITCH pitch1 = makeRecord<PITCH> (makeBlockHeader ("PIT", 17, 130));
PITCH pitch2 = makeRecord<PITCH> (makeBlockHeader ("PIT", 17, 153));
int32_t pitchPage = 0;
int32_t gTonic = 0;
int32_t pitchBlockMinSize = 0;
// Key names count from A, whereas tonicStr counts from C: index 3 is C here and D# there. The two
// tables cannot stand in for each other.
const char* const notenames[12] = { "A ", "Bb", "B ", "C ", "Db", "D ", "Eb", "E ", "F ", "Gb", "G ", "Ab" };

namespace
{
constexpr int pitchTypeCode = 17;
constexpr int typeCount = 10;
constexpr int maxType = 39;
// One past the last parameter counted in header->numParams. Its value lives in gTonic rather than
// in a block, so a change made through one block also holds for the other.
constexpr int tonicParam = PITCH_END;

const char* const typeStr[typeCount] = { "DETUNE",   "FIXED HARM", "INTEL HARM",  "CL. WHAMMY",  "OCTAVE DIV",
                                         "CRYSTALS", "AD. WHAMMY", "ARPEGGIATOR", "CUST. SHIFT", "AUTO PITCH" };
const char* const modeStr[6] = { "UP 1 OCT", "DOWN 1 OCT", "UP 2 OCT", "DOWN 2 OCT", "UP|DN 1 OCT", "UP|DN 2 OCT" };
// Names the rows of the scale table below, in the same order. The CUSTOM row is just a starting
// pattern, which pitch_init copies into the block's own customScale.
const char* const scaleStr[18] = { "IONIAN MAJ", "DORIAN",     "PHRYGIAN",    "LYDIAN",     "MIXOLYDIAN", "AEOLIAN MIN",
                                   "LOCRIAN",    "MEL. MINOR", "HARM. MINOR", "DIMINISHED", "WHOLE TONE", "DOM. SEVEN",
                                   "DIM. WHOLE", "PENTA. MAJ", "PENTA. MIN",  "BLUES",      "CHROMATIC",  "CUSTOM" };
const char* const pitchModeStr[2] = { "SMOOTH", "STEPPED" };
const char* const sourceStr[3] = { "GLOBAL", "LOCAL MONO", "LOCAL POLY" };
const char* const fdbkStr[3] = { "DUAL", "BOTH", "PING-PONG" };
const char* const tonicStr[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
const char* const dirStr[2] = { "FORWARD", "REVERSE" };
// Octaves moved over the full control travel and the octaves taken off, both indexed by pitch
// mode. Mode 4 computes 2c - 1, so heel, middle and toe give -1, 0 and +1 octave; mode 0 runs from
// 0 to +1.
const float whammyscale[6] = { 1, -1, 2, -2, 2, 4 };
const float whammyoffset[6] = { 0, 0, 0, 0, 1, 2 };

// clang-format off
const int32_t scale[18][13] = {
    { 0, 2, 4, 5, 7, 9, 11, 12 }, { 0, 2, 3, 5, 7, 9, 10, 12 }, { 0, 1, 3, 5, 7, 8, 10, 12 },
    { 0, 2, 4, 6, 7, 9, 11, 12 }, { 0, 2, 4, 5, 7, 9, 10, 12 }, { 0, 2, 3, 5, 7, 8, 10, 12 },
    { 0, 1, 3, 5, 6, 8, 10, 12 }, { 0, 2, 3, 5, 7, 9, 11, 12 }, { 0, 2, 3, 5, 7, 8, 11, 12 },
    { 0, 2, 3, 5, 6, 8, 9, 11, 12 }, { 0, 2, 4, 6, 8, 10, 12 }, { 0, 1, 3, 4, 6, 7, 9, 10, 12 },
    { 0, 1, 3, 4, 6, 8, 10, 12 }, { 0, 2, 4, 7, 9, 12 }, { 0, 3, 5, 7, 10, 12 },
    { 0, 3, 5, 6, 7, 10, 12 }, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, { 0, 2, 4, 5, 7, 9, 11, 12 },
};

// Defaults of parameters 0 .. 81; the last is the shared tonic, C.
const float initvals[PITCH_END + 1] = {
    0, 0, 1, 127, 127, 0, 0, 0, 0, 0, 127, 127, 0, 0, 0, 0, 0, 0, 0, 0,                // 0 .. 19
    1, 5000, 0.25f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0.5f, 0, 0, 0, 0, 0, 1, 10000, 0.001f, // 20 .. 39
    1, 1, 1, 1, 7, 1, 2, 3, 4, 5, 6, 7, 0, 0, 4, 32, 1, 6, 127, 129,                    // 40 .. 59
    131, 134, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 127, 0, 0, 0, 0, 0, 0, // 60 .. 79
    0, 0,                                                                                // 80, 81
};

// Describes a member by its place in PITCH, so the tables below serve both blocks. LIN and INT
// shorten the commonest rows and are undefined again after the tables.
#define PWORD(field) wordOf (offsetof (PITCH, field))
#define LIN(field, min, max, display) { PWORD (field), 0x0020, min, max, display }
#define INT(field, min, max) { PWORD (field), 0x0010, min, max, 1 }
// Row n is parameter n, from 0 to 43; parameters from 44 on have no row and are stored by ownStep.
// The type, delay, splice and direction rows have 0 in the second column, and ownStep stores those
// values as well.
const PARAMINFO paramInfo[44] = {
    { PWORD (type), 0, 0, 39, 1 }, INT (pitchMode, 0, 5), LIN (control, -1, 1, 100),
    INT (harmony[0], 113, 141), INT (harmony[1], 113, 141), INT (key, 0, 11), INT (scale, 0, 17), INT (trackMode, 0, 1),
    LIN (detune[0], -50, 50, 1), LIN (detune[1], -50, 50, 1), INT (shift[0], 103, 151), INT (shift[1], 103, 151),
    LIN (level[0], -80, 0, 1), LIN (level[1], -80, 0, 1), LIN (pan[0], -1, 1, 50), LIN (pan[1], -1, 1, 50),
    { PWORD (delay[0]), 0, 0, 2, 50 }, { PWORD (delay[1]), 0, 0, 2, 50 },
    LIN (feedback[0], 0, 1, 100), LIN (feedback[1], 0, 1, 100), INT (pitchTrack, 0, 1), LIN (tracking, 1000, 8100, 1),
    { 0, 0x0050, 0, 1, 100 }, { 0, 0x0060, -50, 13.5f, 1 }, { 0, 0x0070, -1, 1, 1 }, { 0, 0x00A0, 0, 4, 1 },
    { 0, 0x00B0, 0, 1, 1 }, LIN (inGain, 0, 1, 100), { 0, 0, 0, 3, 1 }, LIN (crossfade, 0, 1, 100),
    { 0, 0, 0.001f, 2, 1 }, { 0, 0, 0.001f, 2, 1 },
    INT (delayTempo[0], 0, 29), INT (delayTempo[1], 0, 29), INT (spliceTempo[0], 0, 29), INT (spliceTempo[1], 0, 29),
    INT (feedbackType, 0, 2), { PWORD (direction), 0, 0, 1, 1 },
    { PWORD (highCut.freq), 0x0030, 2000, 20000, 1 }, { PWORD (glide), 0x0030, 0.001f, 1, 1000 },
    LIN (masterDelay, 0, 1, 100), LIN (masterFeedback, 0, 1, 100), LIN (masterPan, -1, 1, 100),
    LIN (masterLevel, 0, 1, 100),
};
// Rows follow the controller indexes from PITCH_MIXCTRL (200) to PITCH_MLEVELCTRL (210). The run
// controller comes after them and is handled in ownStep.
const MEMBERINFO memberInfo[11] = {
    { 0, 5, 0, 1 }, { 0, 6, -50, 13.5f }, { 0, 7, -1, 1 }, { PWORD (control), 2, -1, 1 },
    { PWORD (detune[0]), 2, -50, 50 }, { PWORD (detune[1]), 2, -50, 50 }, { PWORD (inGain), 2, 0, 1 },
    { PWORD (masterDelay), 2, 0, 1 }, { PWORD (masterFeedback), 2, 0, 1 }, { PWORD (masterPan), 2, -1, 1 },
    { PWORD (masterLevel), 2, 0, 1 },
};
#undef INT
#undef LIN
#undef PWORD
// clang-format on

// The detector's transform set-up, shared by the program.
FFTSTATE pFFTSpec256;
FFTSTATE pFFTSpec512;
// These four pointers stay null until pdinit, which is what pdIsReady looks at.
uint8_t* pTemp = nullptr;
KITCOMPLEX* twiddles = nullptr;
KITCOMPLEX* fft_temp = nullptr;
KITCOMPLEX* fft_out = nullptr;

PITCH* asPitch (void* block) noexcept
{
    return static_cast<PITCH*> (block);
}

int clampInt (int v, int lo, int hi) noexcept
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Converts octaves to a ratio offset: 0 is no shift, 1 octave up gives 1 and 1 octave down gives
// -0.5.
float power2Minus1 (float x) noexcept
{
    return powf (2.0f, x) - 1.0f;
}

// One semitone and one cent as parts of an octave, 1/12 and 1/1200, the unit power2Minus1 expects.
constexpr double twelfth = 0.08333333333333333;
constexpr double cent = 0.0008333333333333334;

// Derives the voices' ratio offsets from type, control, detune and shift. The control is first
// moved from -1 .. 1 to c in 0 .. 1 for the whammy types. Types without a case leave both ratios
// as they were.
void shiftRatios (PITCH* p) noexcept
{
    const auto c = static_cast<float> ((p->control + 1.0f) / 2.0f);
    switch (p->type)
    {
        // Detune is in cents: 50 cents is 50/1200 = 0.0417 octave, an offset of about 0.029.
        case pitchDetune:
            for (int v = 0; v < 2; ++v)
                p->ratio[v] = power2Minus1 (static_cast<float> (p->detune[v] * cent));
            break;
        case pitchFixedHarm:
        case pitchCrystals:
            for (int v = 0; v < 2; ++v)
            {
                // Raw 127 means no shift, so raw 134 is +7 semitones. The control scales the sum
                // of shift and detune: at 1 the voice moves the full 7, at 0.5 it moves 3.5, and a
                // negative control mirrors the interval downwards.
                const auto semis = static_cast<float> ((p->shift[v] - 127) * twelfth);
                const auto cents = static_cast<float> (p->detune[v] * cent);
                p->ratio[v] = power2Minus1 ((semis + cents) * p->control);
            }
            break;
        case pitchClassicWhammy:
        {
            // The clamp protects the two six-entry tables from a mode out of range. Only voice 0
            // is moved.
            const int mode = clampInt (p->pitchMode, 0, 5);
            p->ratio[0] = power2Minus1 (c * whammyscale[mode] - whammyoffset[mode]);
            break;
        }
        case pitchAdvancedWhammy:
        {
            // The first shift is the pitch at c = 0 and the second the pitch at c = 1. Raw 115 and
            // 139 give heel -1 and span 2 octaves, so the middle of the travel is unshifted.
            const auto span = static_cast<float> ((p->shift[1] - p->shift[0]) * twelfth);
            const auto heel = static_cast<float> ((p->shift[0] - 127) * twelfth);
            p->ratio[0] = power2Minus1 (c * span + heel);
            break;
        }
        default:
            break;
    }
}

// Splits the two feedback amounts over four gains. Whatever the type, gains 0 and 2 add up to the
// first amount and gains 1 and 3 to the second: with type 1, an amount of 0.6 becomes 0.3 and 0.3.
void feedbackGains (PITCH* p) noexcept
{
    const float fb1 = p->feedback[0], fb2 = p->feedback[1];
    switch (p->feedbackType)
    {
        case 1:
            p->feedbackGains[0] = p->feedbackGains[2] = fb1 / 2.0f;
            p->feedbackGains[1] = p->feedbackGains[3] = fb2 / 2.0f;
            break;
        case 2:
            p->feedbackGains[0] = p->feedbackGains[1] = 0.0f;
            p->feedbackGains[2] = fb1;
            p->feedbackGains[3] = fb2;
            break;
        default:
            p->feedbackGains[0] = fb1;
            p->feedbackGains[1] = fb2;
            p->feedbackGains[2] = p->feedbackGains[3] = 0.0f;
            break;
    }
}

// Hands the present coefficients to the filter states. The layout is fixed: 0 to 3 left, 4 to 7
// right, 8 the subsonic filter, which has a left side only. pitch_init creates the states in this
// same order, so change both together.
void reloadStates (PITCH* p) noexcept
{
    const BIQUAD* sections[4] = { &p->voiceA, &p->voiceB, &p->highCut, &p->band };
    for (int s = 0; s < 4; ++s)
    {
        reloadState (p->states[s], sections[s]->tapsL);
        reloadState (p->states[4 + s], sections[s]->tapsR);
    }
    reloadState (p->states[8], p->subsonic.tapsL);
}

void ampTable (PITCH* p) noexcept
{
    calcWaveform (p->ampShape, p->ampAlpha, p->numSteps, p->ampTable);
}

// Stretches the waveform from 0 .. 1 to pan positions from -1 to 1. Shape 0 is also scaled by
// alpha, so with alpha 0.5 a peak of 1 lands at 0. The count is held to the 16 entries of w, and
// entries past the step count keep their old values.
void panTable (PITCH* p) noexcept
{
    float w[16] = {};
    const int n = p->numSteps < 16 ? p->numSteps : 16;
    calcWaveform (p->panShape, p->panAlpha, n, w);
    const float s = p->panShape == 0 ? p->panAlpha : 1.0f;
    for (int i = 0; i < n; ++i)
        p->panTable[i] = 2.0f * w[i] * s - 1.0f;
}

void tempoResync (PITCH* p) noexcept
{
    // Before the controllers have a tempo (the first set-up) calcTempo gives 0: the members then stay as they are.
    for (int v = 0; v < 2; ++v)
    {
        // Division 0 means the delay is set by hand and is left alone. Only the member changes
        // here; the raw value and text follow when the caller reapplies the delay.
        if (p->delayTempo[v] != 0 && calcTempo (p->delayTempo[v]) > 0.0f)
            setMemberFloat (&p->delay[v], actionSetReal, calcTempo (p->delayTempo[v]), 0.0f, 2.0f);
        if (p->spliceTempo[v] != 0 && calcTempo (p->spliceTempo[v]) > 0.0f)
            setMemberFloat (&p->voices[v].splice, actionSetReal, calcTempo (p->spliceTempo[v]), 0.01f, 2.0f);
    }
    // The arpeggiator has no untimed setting, since its division is held to 1 .. 29; so no test
    // for 0 is needed, and its rate in steps per second is taken from calcRate.
    if (calcTempo (p->arpTempo) > 0.0f)
        setMemberLog (&p->stepRate, actionSetReal, calcRate (p->arpTempo), 1.0f, 25.0f);
}

// Stores the type and refreshes what depends on it. The nested pitch_set calls come after p->type
// is written, so they already work with the new type.
void typeChange (PITCH* p, int action, float value) noexcept
{
    setParamInt (p->header.params + PITCH_TYPE, &p->type, action, truncToInt (value), 0, maxType);
    setTypeText (PITCH_TYPE, typeStr, typeCount, p->type); // 10 .. 39 have no name: the text names the number
    if (p->type != pitchClassicWhammy && p->type != pitchAdvancedWhammy)
    {
        pitch_set (p, PITCH_LEVEL1, actionReapply, 0.0f);
        pitch_set (p, PITCH_PAN1, actionReapply, 0.0f);
    }
    // Frequency and Q must be in place before initBiquadStereo, which computes the coefficients
    // from them; the reloadStates at the end of pitch_set then passes these on.
    const bool crystals = p->type == pitchCrystals;
    p->band.freq = crystals ? 750.0f : 550.0f;
    p->band.Q = crystals ? 0.05f : 0.035f;
    initBiquadStereo (&p->band);
    // The control's text depends on the type, so it is written again after a change.
    pitch_set (p, PITCH_CTRL, actionReapply, 0.0f);
}

// The unit writes no text for its plain numbers; the list pages show them as numbers rather than an older text.
void numberText (int param, int value) noexcept
{
    itostr (valueStr + valueStrWidth * param, valueStrWidth, value);
}

/** Semitones from the raw value 103 .. 151 (127 none): "+12", "-7", "0". */
void semitoneText (int param, int raw) noexcept
{
    char* row = valueStr + valueStrWidth * param;
    const int semitones = raw - 127;
    if (semitones > 0)
    {
        // The sign takes the first character, so the number gets a row shorter by one.
        row[0] = '+';
        itostr (row + 1, valueStrWidth - 1, semitones);
    }
    else
        itostr (row, valueStrWidth, semitones);
}

// While a tempo division is set, the request is replaced by a set to the member's present value. A
// knob step therefore cannot move the time away from the tempo, yet the raw value is still brought
// into line. With a delay of 0.25 from the tempo, a step up leaves 0.25.
void timedVoiceParameter (PITCH* p, int param, int action, float value, float* member, int tempo, float lo, float hi)
{
    if (tempo != 0)
    {
        action = actionSetReal;
        value = *member;
    }
    setParamFloat (p->header.params + param, member, action, value, lo, hi);
}

// Does the work particular to one parameter: values without a table row, texts and derived
// coefficients. It runs after the table step of pitch_set, so for parameters 0 to 43 with a member
// in the table the case can read the new value from the block.
void ownStep (PITCH* p, int param, int action, float value) noexcept
{
    int32_t* raw = p->header.params;
    const int v = truncToInt (value);
    if (param >= PITCH_NOTE2 && param < PITCH_NOTE2 + 7)
    {
        // Steps are taken once, by the custom-scale clamp; a set value is first held to the notes of an octave.
        int32_t note = 0;
        const bool step = action == actionStepUp || action == actionStepDown;
        setParamInt (raw + param, &note, step ? actionReapply : action, v, 0, 11);
        // The offset from PITCH_CUSTOMNOTES is the index into customScale: NOTE 2 is entry 1,
        // because entry 0 is the root and has no parameter.
        setCustomScale (p, action, param - PITCH_CUSTOMNOTES);
        return;
    }
    // The sixteen step shifts use the same raw scale as the voice shifts, 103 to 151, or -24 to
    // +24 semitones around 127.
    if (param >= PITCH_STEP1 && param < PITCH_STEP1 + 16)
    {
        setParamInt (raw + param, &p->steps[param - PITCH_STEP1], action, v, 103, 151);
        semitoneText (param, p->steps[param - PITCH_STEP1]);
        return;
    }
    switch (param)
    {
        case PITCH_TYPE:
            typeChange (p, action, value);
            break;
        case PITCH_PITCHMODE:
            setNamedText (param, modeStr, 6, p->pitchMode);
            break;
        // Outside the two whammy types this row shows the pitch mode's name, which is why
        // typeChange reapplies it.
        case PITCH_CTRL:
            if (p->type != pitchClassicWhammy && p->type != pitchAdvancedWhammy)
                setNamedText (param, modeStr, 6, p->pitchMode);
            break;
        case PITCH_HARM1:
        case PITCH_HARM2:
            semitoneText (param, p->harmony[param - PITCH_HARM1]);
            break;
        case PITCH_SHIFT1:
        case PITCH_SHIFT2:
            semitoneText (param, p->shift[param - PITCH_SHIFT1]);
            break;
        case PITCH_KEY:
            setNamedText (param, notenames, 12, p->key);
            break;
        case PITCH_SCALE:
            setNamedText (param, scaleStr, 18, p->scale);
            break;
        case PITCH_MODE:
            setNamedText (param, pitchModeStr, 2, p->trackMode);
            break;
        // Decibels to linear gain: 0 dB gives 1, -20 dB gives 0.1 and the lowest level, -80 dB,
        // gives 0.0001.
        case PITCH_LEVEL1:
        case PITCH_LEVEL2:
            p->voiceGain[param - PITCH_LEVEL1] = powf (10.0f, p->level[param - PITCH_LEVEL1] / 20.0f);
            break;
        case PITCH_DELAY1:
        case PITCH_DELAY2:
        {
            const int k = param - PITCH_DELAY1;
            timedVoiceParameter (p, param, action, value, &p->delay[k], p->delayTempo[k], 0.0f, 2.0f);
            break;
        }
        case PITCH_TRACKMODE:
            setNamedText (param, onoffStr, 2, p->pitchTrack);
            break;
        case PITCH_SPLICE1:
        case PITCH_SPLICE2:
        {
            const int k = param - PITCH_SPLICE1;
            timedVoiceParameter (p, param, action, value, &p->voices[k].splice, p->spliceTempo[k], 0.001f, 2.0f);
            break;
        }
        case PITCH_DTEMPO1:
        case PITCH_DTEMPO2:
            setNamedText (param, tempos, 30, p->delayTempo[param - PITCH_DTEMPO1]);
            // The order matters: the resync first writes the new time into the delay member, then
            // reapplying the delay copies it to the raw value. With the calls swapped, the raw
            // value would still hold the old time. The splice divisions below work the same way.
            pitch_set (p, paramTempo, actionReapply, 0.0f);
            pitch_set (p, PITCH_DELAY1 + param - PITCH_DTEMPO1, actionReapply, 0.0f);
            break;
        case PITCH_STEMPO1:
        case PITCH_STEMPO2:
            setNamedText (param, tempos, 30, p->spliceTempo[param - PITCH_STEMPO1]);
            pitch_set (p, paramTempo, actionReapply, 0.0f);
            pitch_set (p, PITCH_SPLICE1 + param - PITCH_STEMPO1, actionReapply, 0.0f);
            break;
        case PITCH_FBTYPE:
            setNamedText (param, fdbkStr, 3, p->feedbackType);
            break;
        case PITCH_DIRECTION:
            // Direction is bit 1 of the raw flags word and bypass is bit 0, so each must be
            // written as a bit without disturbing the other. Both voices hold a copy of the
            // direction.
            setParamBit (raw + PITCH_FLAGS, &p->direction, action, v, 1);
            setNamedText (param, dirStr, 2, p->direction);
            p->voices[0].direction = p->voices[1].direction = p->direction;
            break;
        case PITCH_LPFREQ:
            initBiquadStereo (&p->highCut);
            break;
        case PITCH_GLIDE:
        {
            ONEPOLECOEFFS coeffs {};
            // The rate passed is blocks per second, not samples per second, so the coefficient
            // suits a glide that advances once per block: 48000 Hz and blocks of 64 would give
            // 750.
            setOnePoleFilter (&coeffs, p->glide, gFS / static_cast<float> (gBLOCKSIZE));
            p->glideCoef = coeffs.a;
            break;
        }
        case PITCH_CUSTOMNOTES:
            setParamInt (raw + param, &p->customNotes, action, v, 4, 8);
            numberText (param, p->customNotes);
            // The upper limit of each note depends on the number of notes, so the whole custom
            // scale is clamped again from its first movable note.
            setCustomScale (p, actionReapply, 1);
            break;
        case PITCH_CUSTOMSCALE1:
        case PITCH_CUSTOMSCALE2:
            setParamInt (raw + param, &p->customScaleSelect[param - PITCH_CUSTOMSCALE1], action, v, 0, 31);
            numberText (param, p->customScaleSelect[param - PITCH_CUSTOMSCALE1] + 1); // scales 1 .. 32
            break;
        case PITCH_NUMSTEPS:
            setParamInt (raw + param, &p->numSteps, action, v, 2, 16);
            numberText (param, p->numSteps);
            // Both tables are computed over the number of steps, so a new count reshapes them even
            // though shape and alpha are unchanged.
            ampTable (p);
            panTable (p);
            break;
        case PITCH_NUMREPEATS:
            setParamInt (raw + param, &p->repeats, action, v, 1, 31);
            if (p->repeats == 31)
                setValueText (param, "INFINITE");
            else
                numberText (param, p->repeats);
            break;
        case PITCH_ARPRUN:
            setParamInt (raw + param, &p->run, action, v, 0, 1);
            setNamedText (param, onoffStr, 2, p->run);
            break;
        case PITCH_TEMPO:
            setParamInt (raw + param, &p->arpTempo, action, v, 1, 29);
            setNamedText (param, tempos, 30, p->arpTempo);
            pitch_set (p, paramTempo, actionReapply, 0.0f);
            break;
        case PITCH_AMPSHAPE:
            setParamInt (raw + param, &p->ampShape, action, v, 0, 5);
            setNamedText (param, shapeStr, 6, p->ampShape);
            ampTable (p);
            break;
        case PITCH_AMPALPHA:
            setParamFloat (raw + param, &p->ampAlpha, action, value, 0.0f, 1.0f);
            ampTable (p);
            break;
        case PITCH_PANSHAPE:
            setParamInt (raw + param, &p->panShape, action, v, 0, 5);
            setNamedText (param, shapeStr, 6, p->panShape);
            panTable (p);
            break;
        case PITCH_PANALPHA:
            setParamFloat (raw + param, &p->panAlpha, action, value, 0.0f, 1.0f);
            panTable (p);
            break;
        case PITCH_TIME1:
        case PITCH_TIME2:
            setParamFloat (raw + param, &p->time[param - PITCH_TIME1], action, value, 0.0f, 0.254f);
            break;
        case PITCH_SOURCE:
            setParamInt (raw + param, &p->source, action, v, 0, 2);
            setNamedText (param, sourceStr, 3, p->source);
            break;
        case tonicParam:
            // There is no raw value to store, since the tonic is no block parameter. The custom
            // notes keep their semitones, but their names are counted from the tonic and must be
            // written again.
            setMemberInt (&gTonic, action, v, 0, 11);
            setNamedText (param, tonicStr, 12, gTonic);
            setCustomScale (p, actionReapply, 1);
            break;
        case PTICH_RUNCTRL:
        {
            // The controller value goes into a scratch variable and is cut at 0.5: anything above
            // starts the run, 0.5 itself stops it. The raw run parameter is not touched.
            float scratch = 0.0f;
            setMemberFloat (&scratch, action, value, 0.0f, 1.0f);
            p->run = scratch > 0.5f ? 1 : 0;
            break;
        }
        case paramTempo:
            tempoResync (p);
            break;
        case paramEngage:
            setParamBit (raw + PITCH_FLAGS, &p->header.bypassed, action, v, 0);
            break;
        default:
            break;
    }
}

// The length is counted in blocks, so it has to be rebuilt whenever the block size changes.
void buildDelayLine (PITCH* p) noexcept
{
    p->delayLength = 4 * gBLOCKSIZE;
    initDelayLine (&p->header, &p->line, nullptr, p->delayLength);
}

// Old buffers are released before new ones are taken, so that both a second pitch_init and
// pitch_resize can call this. The detector length must be worked out before its buffer is
// allocated.
void allocateBuffers (PITCH* p) noexcept
{
    allocateBlockBuffers (&p->header);
    for (auto& buffer : p->work)
    {
        kitFree (buffer);
        buffer = kitMallocFloat (gBLOCKSIZE);
    }
    pitchBlockMinSize = pitchDetectorLength (gBLOCKSIZE);
    kitFree (p->detector);
    p->detector = kitMallocFloat (pitchBlockMinSize);
}

// The pointers are cleared after freeing; otherwise a later allocateBuffers, which frees first,
// would release the same memory twice.
void freeBuffers (PITCH* p) noexcept
{
    freeBlockBuffers (&p->header);
    for (auto& buffer : p->work)
    {
        kitFree (buffer);
        buffer = nullptr;
    }
    kitFree (p->detector);
    p->detector = nullptr;
}
} // namespace

// Finds the smallest whole number of blocks that is also a multiple of 128, then raises it to at
// least 256. Blocks of 48 give 384 (8 blocks); blocks of 64 reach 128 after two and are raised to
// 256. A block size of 0 or less returns early, before it could be used as a divisor.
int pitchDetectorLength (int blockSize) noexcept
{
    if (blockSize <= 0)
        return 256;
    int m = blockSize;
    // The search cannot fail: at the latest k = 128 makes the product a multiple of 128.
    for (int k = 1; k <= 256; ++k)
        if ((k * blockSize) % 128 == 0)
        {
            m = k * blockSize;
            break;
        }
    // Only 128 can arrive here, which means the block size divides 128. The remainder is then 0,
    // and 256 is still a whole number of blocks.
    if (m < 256)
        m = 256 + (256 % blockSize);
    return m > blockSize ? m : blockSize;
}

void pitch (void*) noexcept {}

// The single entry for parameter changes, and it may be re-entered from ownStep. The order is
// fixed: the table stores the value, ownStep derives from it, and the refresh at the end copies
// the results to the voices and filter states. A record without parameter storage is ignored.
void pitch_set (void* block, int index, int action, float value) noexcept
{
    auto* p = asPitch (block);
    if (p == nullptr || p->header.params == nullptr)
        return;
    if (action == actionDefault)
    {
        action = actionSetReal;
        // The test includes PITCH_END, since the shared tonic has a default too.
        if (index >= 0 && index <= PITCH_END)
            value = initvals[index];
    }
    if (index >= 0 && index < 44)
        setParam (p, index, paramInfo, action, value);
    else if (index >= PITCH_MIXCTRL && index <= PITCH_MLEVELCTRL)
        setMember (p, index, memberInfo, action, value);
    ownStep (p, index, action, value);

    // Recomputed on each call, because type, mode, control, detune and shift all feed it.
    shiftRatios (p);
    if (index == PITCH_FEEDBACK1 || index == PITCH_FEEDBACK2 || index == PITCH_FBTYPE)
        feedbackGains (p);
    // The voices work from their own copies, so a delay changed by the tempo or a new ratio
    // reaches them only here.
    for (int v = 0; v < 2; ++v)
    {
        p->voices[v].delay = p->delay[v];
        p->voices[v].ratio = p->ratio[v];
        p->voices[v].crossfade = p->crossfade;
    }
    reloadStates (p);
}

// Keeps the custom notes in rising order above the root. The note asked for takes the caller's
// action, then the notes above it are clamped again and pushed up where needed. With seven notes 0
// 2 4 5 7 9 11, stepping entry 2 up gives 5, which pushes entry 3 to 6; the rest stay.
void setCustomScale (PITCH* p, int action, int note) noexcept
{
    if (p == nullptr || p->header.params == nullptr || note < 1 || note > 7)
        return;
    int32_t* raw = p->header.params;
    const int n = p->customNotes;
    p->customScale[0] = 0;
    auto clampNote = [&] (int k, int act)
    {
        // Leaves room for the notes still to come: with seven notes, entry 1 may reach 6, so that
        // entries 2 to 6 still fit on 7 to 11. The limit is capped at 12, the octave.
        const int hiLimit = 12 - n + k;
        const int hi = hiLimit < 12 ? hiLimit : 12;
        int lo = p->customScale[k - 1] + 1;
        lo = lo < hi ? lo : hi; // a full octave below leaves the note at the top rather than above it
        setParamInt (raw + PITCH_CUSTOMNOTES + k, &p->customScale[k], act, raw[PITCH_CUSTOMNOTES + k], lo, hi);
        // Names the note by adding its semitones to the tonic: tonic 9 (A) plus 4 is 13, which
        // wraps to 1, C#. The second remainder keeps the index from going negative.
        setValueText (PITCH_CUSTOMNOTES + k, tonicStr[((gTonic + p->customScale[k]) % 12 + 12) % 12]);
    };
    clampNote (note, action);
    for (int j = note + 1; j <= n - 1 && j <= 7; ++j)
        clampNote (j, actionReapply);
    // Rows past the note count get an empty text: with seven notes only NOTE 8 is cleared, with
    // eight none.
    for (int q = PITCH_CUSTOMNOTES + n; q <= PITCH_NOTE2 + 6; ++q)
        setValueText (q, "");
}

// Goes up to and including the shared tonic, so resetting one block also resets the tonic of the
// other. Rising order matters: the number of notes is in place before the notes that are clamped
// by it.
void pitch_update (PITCH* p, int action) noexcept
{
    for (int q = 0; q <= PITCH_END; ++q)
        pitch_set (p, q, action, initvals[q]);
}

// Prepares buffers, callbacks and filters before the defaults are applied. The parameters come
// last because each pitch_set reloads the filter states and recomputes coefficients from fields
// set up here.
void pitch_init (PITCH* p) noexcept
{
    auto* header = &p->header;
    allocateBuffers (p);
    header->set = pitch_set;
    header->process = pitch;
    header->page = pitch_gui;
    header->numParams = PITCH_END;
    header->mixParam = PITCH_MIX;
    header->cpu = 8.0f;
    header->tempo = 1;

    for (BIQUAD* voice : { &p->voiceA, &p->voiceB })
    {
        voice->type = 1;
        voice->Q = 0.707f;
        // The filters' two channels differ: channel 0 is computed at 400 Hz and channel 1 at 200
        // Hz. Each initBiquadMono call uses the frequency present at that moment, so the
        // assignments cannot be merged.
        voice->freq = 400.0f;
        initBiquadMono (voice, 0);
        voice->freq = 200.0f;
        initBiquadMono (voice, 1);
    }
    p->unitGains[0] = p->unitGains[1] = 1.0f;
    p->band.type = 2;
    p->band.freq = 550.0f;
    p->band.Q = 0.035f;
    initBiquadStereo (&p->band);
    p->highCut.type = 1;
    p->highCut.freq = 10000.0f;
    p->highCut.Q = 0.707f;
    initBiquadStereo (&p->highCut);
    p->detectorCoeffs = pitchDetCoeffs;
    p->detectorTaps = 32;
    buildDelayLine (p);
    p->subsonic.type = 2;
    p->subsonic.freq = 30.0f;
    p->subsonic.Q = 0.35f;
    initBiquadMono (&p->subsonic, 0);
    p->tracker[0] = 100.0f;
    p->tracker[1] = 100.0f;
    p->tracker[2] = 500.0f;
    p->trackerLength = 512;
    // Gives the clamp a rising pattern to start from, before pitch_update sets the notes.
    std::memcpy (p->customScale, scale[17], sizeof (p->customScale));

    // States left from an earlier start-up are released before new ones are created, and all nine
    // must exist before pitch_update runs.
    for (auto& state : p->states)
        kitFilterFree (state);
    const BIQUAD* sections[4] = { &p->voiceA, &p->voiceB, &p->highCut, &p->band };
    for (int s = 0; s < 4; ++s)
    {
        createBiquadState (p->states[s], sections[s]->tapsL);
        createBiquadState (p->states[4 + s], sections[s]->tapsR);
    }
    createBiquadState (p->states[8], p->subsonic.tapsL);

    pitch_update (p, actionSetReal);
    p->voices[0].splice = p->voices[1].splice = 0.5f;
}

// Renews what is sized by the block: the work and detector buffers and the delay line. Parameters
// and filter states are kept.
void pitch_resize (PITCH* p) noexcept
{
    allocateBuffers (p);
    buildDelayLine (p);
}

void pitch_destroy (PITCH* p) noexcept
{
    if (p == nullptr)
        return;
    freeBuffers (p);
    for (auto& state : p->states)
        kitFilterFree (state);
    p->line = {};
}

// Releases an earlier set-up first, so calling it again does not leak the buffers or transforms.
void pdinit() noexcept
{
    pddestroy();
    kitFFTInit (pFFTSpec256, 9);
    kitFFTInit (pFFTSpec512, 10);
    pTemp = kitMallocBytes (1024);
    twiddles = kitMallocComplex (1024);
    fft_temp = kitMallocComplex (1024);
    fft_out = kitMallocComplex (1024);
}

// Clearing the pointers lets this run twice and makes pdIsReady report false. pdinit also calls it
// before anything has been allocated, when all four pointers are null.
void pddestroy() noexcept
{
    kitFree (twiddles);
    kitFree (fft_temp);
    kitFree (fft_out);
    kitFree (pTemp);
    twiddles = fft_temp = fft_out = nullptr;
    pTemp = nullptr;
    kitFFTFree (pFFTSpec256);
    kitFFTFree (pFFTSpec512);
}

bool pdIsReady() noexcept
{
    return pTemp != nullptr && twiddles != nullptr;
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
const char* const tabLabels2[3] = { "PAGE1", "PAGE2", "MIX" };

// Each knobmap is tied by position to its labels, its modifier map and the cases of its knob
// function; a change of order must be made in all of them. A -1 in a modifier map marks a knob
// without a controller.
const int32_t knobmap0[4] = { PITCH_TYPE, PITCH_GAIN, PITCH_LPFREQ, PITCH_SOURCE };
const int32_t knobmap1[4] = { PITCH_PITCHMODE, PITCH_CTRL, PITCH_TRACKMODE, PITCH_TRACKING };
const int32_t knobmap3[5] = { PITCH_LEVEL1, PITCH_LEVEL2, PITCH_PAN1, PITCH_PAN2, PITCH_SHIFT1 };
const int32_t knobmap4[5] = { PITCH_SHIFT1, PITCH_SHIFT2, PITCH_CTRL, PITCH_TRACKMODE, PITCH_TRACKING };
const int32_t modifierMap0[4] = { -1, PITCH_GAINCTRL, -1, -1 };
const int32_t modifierMap1[4] = { -1, PITCH_CTRLCTRL, -1, -1 };
const int32_t modifierMap4[5] = { -1, -1, PITCH_CTRLCTRL, -1, -1 };
const char* const knobLabel0[4][2] = { { "TYPE", "" }, { "INGAIN", "" }, { "HICUT", "FREQ" }, { "PITCH", "SOURCE" } };
const char* const knobLabel1[4][2] = { { "MODE", "" }, { "CONTROL", "" }, { "PITCH", "TRACK" }, { "TRACK", "ADJ" } };
const char* const knobLabel3[5][2] = { { "LVL1", "" }, { "LVL2", "" }, { "PAN1", "" }, { "PAN2", "" }, { "MIX", "" } };
const char* const knobLabel4[5][2] = {
    { "START", "" }, { "STOP", "" }, { "CTRL", "" }, { "PITCH", "TRACK" }, { "TRACK", "ADJ" }
};
// One remembered knob position for each knob page, shared by both blocks.
int32_t position0 = 0;
int32_t position1 = 0;
int32_t position3 = 0;
int32_t position4 = 0;

// Raw values run from 0 to 254, so 127 is the middle of the knob; others are held to the ends.
float rawKnob (const BLOCK* block, int parameter) noexcept
{
    const float v = static_cast<float> (block->params[parameter]) / 254.0f;
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

float pg1Knob (const BLOCK* block, int ctrl) noexcept
{
    const auto* p = reinterpret_cast<const PITCH*> (block);
    switch (ctrl)
    {
        case 0:
            return static_cast<float> (p->type) / 39.0f;
        case 1:
            return p->inGain;
        case 2:
            return rawKnob (block, PITCH_LPFREQ);
        default:
            return static_cast<float> (p->source) / 2.0f;
    }
}

// The on/off switch is drawn as a quarter or three quarters of a turn instead of at the end stops.
float trackKnob (const PITCH* p, int parameter) noexcept
{
    return parameter == PITCH_TRACKMODE ? 0.25f + static_cast<float> (p->pitchTrack) / 2.0f
                                        : rawKnob (&p->header, PITCH_TRACKING);
}

float whammyKnob (const BLOCK* block, int ctrl) noexcept
{
    const auto* p = reinterpret_cast<const PITCH*> (block);
    if (ctrl == 0)
        return static_cast<float> (p->pitchMode) / 5.0f;
    if (ctrl == 1)
        return (p->control + 1.0f) / 2.0f;
    return trackKnob (p, knobmap1[ctrl]);
}

// Shifts span 48 semitones around raw 127: raw 103 is 0, 127 is 0.5 and 151 is 1. The indexes 0
// and 1 work because the first two knobs are the two shifts.
float whammy2Knob (const BLOCK* block, int ctrl) noexcept
{
    const auto* p = reinterpret_cast<const PITCH*> (block);
    if (ctrl < 2)
        return static_cast<float> (p->shift[ctrl] - 127) / 48.0f + 0.5f;
    if (ctrl == 2)
        return (p->control + 1.0f) / 2.0f;
    return trackKnob (p, knobmap4[ctrl]);
}

/** A knob page whose one modifier-capable knob shows its indicator on every message but 26. */
int pitchKnobPage (PITCH* p, int message, int32_t* position, const KNOBPAGE& page, int modifierKnob)
{
    // The same knob number selects the indicator and the controller in the page's modifier map; a
    // negative number skips the lookup.
    if (message != 26 && modifierKnob >= 0)
        modconn[modifierKnob] = findModifier (p->header.id, page.modifierMap[modifierKnob]);
    return knobPage (&p->header, message, position, page);
}

/** One list page of PAGE2: labels, the row -> parameter map and the members of the first rows. */
template <size_t rows, size_t members>
struct PitchList
{
    LISTBOXINFO box;
    // Covers just the first rows of the list, in row order, so parameters with a controller have
    // to stay at the top of their page.
    const int32_t* modMap;

    // Taking the arrays by reference lets the compiler deduce the sizes and reject a name list and
    // a map of different lengths.
    PitchList (const char* const (&names)[rows], const int32_t (&map)[rows], const int32_t (&mods)[members]) noexcept
      : box { static_cast<int32_t> (rows), 0, 0, 6, 80, 0, names, valueStr, valueStrWidth, map },
        modMap (mods)
    {
    }

    int show (PITCH* p, int message) noexcept
    {
        return listPage (&p->header, message, { &box, modMap, static_cast<int32_t> (members) });
    }
};

// clang-format off
const char* const detuneParamStr[8] = { "VOICE1 DETUNE", "VOICE2 DETUNE", "VOICE1 LEVEL", "VOICE2 LEVEL",
                                        "VOICE1 PAN", "VOICE2 PAN", "VOICE1 DELAY", "VOICE2 DELAY" };
// Row to parameter number. The delay rows here edit 78 and 79, while the fixed, intelligent,
// crystal and custom pages edit 16 and 17.
const int32_t detuneMap[8] = { 8, 9, 12, 13, 14, 15, 78, 79 };
const int32_t detuneModMap[2] = { 204, 205 };

const char* const fixedParamStr[21] = {
    "MASTER PITCH", "MASTER DELAY", "MASTER FEEDBACK", "MASTER PAN", "MASTER LEVEL", "VOICE1 DETUNE",
    "VOICE2 DETUNE", "VOICE1 SHIFT", "VOICE2 SHIFT", "VOICE1 LEVEL", "VOICE2 LEVEL", "VOICE1 PAN", "VOICE2 PAN",
    "VOICE1 DELAY", "VOICE2 DELAY", "VOICE1 DLYTEMPO", "VOICE2 DLYTEMPO", "VOICE1 FEEDBACK", "VOICE2 FEEDBACK",
    "PITCH TRACK", "TRACK ADJUST" };
const int32_t fixedMap[21] = { 2, 40, 41, 42, 43, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 32, 33, 18, 19, 20, 21 };
// Matches the first seven rows of the page: master pitch, the four other master values, then the
// two detunes.
const int32_t fixedModMap[7] = { 203, 207, 208, 209, 210, 204, 205 };

const char* const intelParamStr[29] = {
    "MASTER DELAY", "MASTER PAN", "MASTER LEVEL", "VOICE1 DETUNE", "VOICE2 DETUNE", "KEY", "SCALE", "TRACK MODE",
    "TRACKING", "GLIDE TIME", "VOICE1 HARMNY", "VOICE2 HARMNY", "VOICE1 LEVEL", "VOICE2 LEVEL", "VOICE1 PAN",
    "VOICE2 PAN", "VOICE1 DELAY", "VOICE2 DELAY", "VOICE1 DLYTEMPO", "VOICE2 DLYTEMPO", "CUSTOM NOTES", "TONIC",
    "NOTE 2", "NOTE 3", "NOTE 4", "NOTE 5", "NOTE 6", "NOTE 7", "NOTE 8" };
const int32_t intelMap[29] = { 40, 42, 43, 8, 9, 5, 6, 7, 21, 39, 3, 4, 12, 13, 14, 15, 16, 17, 32, 33, 44, 81,
                               45, 46, 47, 48, 49, 50, 51 };
const int32_t intelModMap[5] = { 207, 209, 210, 204, 205 };

const char* const crystalParamStr[23] = {
    "MASTER PITCH", "MASTER FEEDBACK", "VOICE1 DETUNE", "VOICE2 DETUNE", "VOICE1 SHIFT", "VOICE2 SHIFT",
    "VOICE1 LEVEL", "VOICE2 LEVEL", "VOICE1 PAN", "VOICE2 PAN", "VOICE1 DELAY", "VOICE2 DELAY", "VOICE1 DLYTEMPO",
    "VOICE2 DLYTEMPO", "VOICE1 SPLICE", "VOICE2 SPLICE", "VOICE1 SPLTEMPO", "VOICE2 SPLTEMPO", "VOICE1 FEEDBACK",
    "VOICE2 FEEDBACK", "DIRECTION", "FEEDBACK TYPE", "CROSSFADE" };
const int32_t crystalMap[23] = { 2, 41, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 32, 33, 30, 31, 34, 35, 18, 19, 37, 36, 29 };
const int32_t crystalModMap[4] = { 203, 208, 204, 205 };

const char* const arpParamStr[39] = {
    "RUN", "MASTER LEVEL", "MASTER PAN", "SCALE", "KEY", "TRACKING", "STAGES", "REPEATS", "TEMPO", "GLIDE TIME",
    "AMPLITUDE SHAPE", "AMPLITUDE ALPHA", "PAN SHAPE", "PAN ALPHA", "STAGE 1 SHIFT", "STAGE 2 SHIFT", "STAGE 3 SHIFT",
    "STAGE 4 SHIFT", "STAGE 5 SHIFT", "STAGE 6 SHIFT", "STAGE 7 SHIFT", "STAGE 8 SHIFT", "STAGE 9 SHIFT",
    "STAGE 10 SHIFT", "STAGE 11 SHIFT", "STAGE 12 SHIFT", "STAGE 13 SHIFT", "STAGE 14 SHIFT", "STAGE 15 SHIFT",
    "STAGE 16 SHIFT", "CUSTOM NOTES", "TONIC", "NOTE 2", "NOTE 3", "NOTE 4", "NOTE 5", "NOTE 6", "NOTE 7", "NOTE 8" };
const int32_t arpMap[39] = { 56, 43, 42, 6, 5, 21, 54, 55, 57, 39, 74, 75, 76, 77, 58, 59, 60, 61, 62, 63, 64, 65,
                             66, 67, 68, 69, 70, 71, 72, 73, 44, 81, 45, 46, 47, 48, 49, 50, 51 };
// Run, master level and master pan, in the order of the first three rows; the numbers fall there
// because the rows do.
const int32_t arpModMap[3] = { 211, 210, 209 };

const char* const customParamStr[17] = {
    "MASTER DELAY", "MASTER PAN", "MASTER LEVEL", "VOICE1 DETUNE", "VOICE2 DETUNE", "TRACKING", "GLIDE TIME",
    "VOICE1 SCALE", "VOICE2 SCALE", "VOICE1 LEVEL", "VOICE2 LEVEL", "VOICE1 PAN", "VOICE2 PAN", "VOICE1 DELAY",
    "VOICE2 DELAY", "VOICE1 DLYTEMPO", "VOICE2 DLYTEMPO" };
const int32_t customMap[17] = { 40, 42, 43, 8, 9, 21, 39, 52, 53, 12, 13, 14, 15, 16, 17, 32, 33 };
const int32_t customModMap[5] = { 207, 209, 210, 204, 205 };

const char* const correctParamStr[9] = { "MASTER DELAY", "MASTER PAN", "MASTER LEVEL", "TRACKING", "GLIDE TIME",
                                         "LEVEL", "PAN", "DELAY", "DLYTEMPO" };
const int32_t correctMap[9] = { 40, 42, 43, 21, 39, 12, 14, 16, 32 };
const int32_t correctModMap[3] = { 207, 209, 210 };
// clang-format on

PitchList detuneListbox { detuneParamStr, detuneMap, detuneModMap };
// Each list keeps its own selection in its box, which both blocks share.
PitchList fixedListbox { fixedParamStr, fixedMap, fixedModMap };
PitchList intelListbox { intelParamStr, intelMap, intelModMap };
PitchList crystalListbox { crystalParamStr, crystalMap, crystalModMap };
PitchList arpListbox { arpParamStr, arpMap, arpModMap };
PitchList customListbox { customParamStr, customMap, customModMap };
PitchList correctListbox { correctParamStr, correctMap, correctModMap };
} // namespace

int pitch_gui_pg1 (PITCH* p, int message) noexcept
{
    const int result =
        pitchKnobPage (p, message, &position0, { 4, knobmap0, knobLabel0, modifierMap0, nullptr, 9, pg1Knob, true }, 1);
    // Comes after the knob page, so that the type name is drawn on top of it.
    putTypeStr (valueStr + valueStrWidth * PITCH_TYPE);
    return result;
}

int pitch_gui_whammy (PITCH* p, int message) noexcept
{
    return pitchKnobPage (p, message, &position1,
                          { 4, knobmap1, knobLabel1, modifierMap1, nullptr, 9, whammyKnob, true }, 1);
}

int pitch_gui_whammy2 (PITCH* p, int message) noexcept
{
    return pitchKnobPage (p, message, &position4,
                          { 5, knobmap4, knobLabel4, modifierMap4, nullptr, 9, whammy2Knob, true }, 2);
}

int pitch_gui_octave (PITCH* p, int message) noexcept
{
    // Five positions, four knobs: the fifth position selects SHIFT1 ("MIX") with a value box and no knob.
    guiMessHandler2 (message, &position3, 4);
    // The message doubles as the action. The step is made before the drawing below, so knobs and
    // value box show the new value.
    if (message == pageStepUp || message == pageStepDown)
        pitch_set (p, knobmap3[position3], message, 0.0f);
    for (int k = 0; k < 4; ++k)
        drawKnob (knobCentre (4, k), 9, rawKnob (&p->header, knobmap3[k]), k == position3 ? 1 : 0, knobLabel3[k], 0);
    valueBox (valueStr + valueStrWidth * knobmap3[position3]);
    return 0;
}

int pitch_gui_detune (PITCH* p, int message) noexcept
{
    return detuneListbox.show (p, message);
}

int pitch_gui_fixed (PITCH* p, int message) noexcept
{
    return fixedListbox.show (p, message);
}

int pitch_gui_intel (PITCH* p, int message) noexcept
{
    return intelListbox.show (p, message);
}

int pitch_gui_crystal (PITCH* p, int message) noexcept
{
    return crystalListbox.show (p, message);
}

int pitch_gui_arpeggiator (PITCH* p, int message) noexcept
{
    return arpListbox.show (p, message);
}

int pitch_gui_custom (PITCH* p, int message) noexcept
{
    return customListbox.show (p, message);
}

int pitch_gui_correct (PITCH* p, int message) noexcept
{
    return correctListbox.show (p, message);
}

int pitch_gui (void* block, int message) noexcept
{
    auto* p = asPitch (block);
    if (p == nullptr || p->header.params == nullptr)
        return 0;
    // Handled here because the frame below gets no defaults and a parameter count of 0. The frame
    // then sees message 0 in place of these two, while the page functions still receive the
    // original one.
    if (message == pageReapply || message == pageReset)
        pitch_update (p, message == pageReapply ? actionReapply : actionSetReal); // parameters 0 .. 81
    const PAGEFRAME frame { 3, tabLabels2, nullptr, nullptr, 0, nullptr, 0 };
    const int frameMessage = message == pageReapply || message == pageReset ? 0 : message;
    if (! blockPageFrame (&p->header, frameMessage, &pitchPage, frame))
        return 1;
    if (pitchPage == 0)
        return pitch_gui_pg1 (p, message);
    if (pitchPage == 1)
    {
        using PAGE = int (*) (PITCH*, int);
        // Indexed by type, so the order must match typeStr: entry 3 is the classic whammy page and
        // entry 6 the advanced one.
        static const PAGE pages[typeCount] = { pitch_gui_detune,  pitch_gui_fixed,       pitch_gui_intel,
                                               pitch_gui_whammy,  pitch_gui_octave,      pitch_gui_crystal,
                                               pitch_gui_whammy2, pitch_gui_arpeggiator, pitch_gui_custom,
                                               pitch_gui_correct };
        if (p->type >= 0 && p->type < typeCount) // 10 .. 39 have no page of their own: the mix page
            return pages[p->type](p, message);
    }
    return guiMixer (&p->header, message, valueStr + valueStrWidth * PITCH_MIX, 2);
}

// Uses the same name tables as ownStep, so the names given for a raw value agree with the texts on
// the pages; numeric parameters end in the default case.
const char* pitch_valueName (int parameter, int raw) noexcept
{
    switch (parameter)
    {
        case PITCH_TYPE:
            return nameOf (typeStr, typeCount, raw);
        case PITCH_PITCHMODE:
            return nameOf (modeStr, 6, raw);
        case PITCH_KEY:
            return nameOf (notenames, 12, raw);
        case PITCH_SCALE:
            return nameOf (scaleStr, 18, raw);
        case PITCH_MODE:
            return nameOf (pitchModeStr, 2, raw);
        case PITCH_TRACKMODE:
        case PITCH_GLOBALMIX:
        case PITCH_ARPRUN:
            return nameOf (onoffStr, 2, raw);
        case PITCH_BYPASSMODE:
            return nameOf (bypassModeStr, 5, raw);
        case PITCH_DTEMPO1:
        case PITCH_DTEMPO2:
        case PITCH_STEMPO1:
        case PITCH_STEMPO2:
        case PITCH_TEMPO:
            return nameOf (tempos, 30, raw);
        case PITCH_FBTYPE:
            return nameOf (fdbkStr, 3, raw);
        case PITCH_AMPSHAPE:
        case PITCH_PANSHAPE:
            return nameOf (shapeStr, 6, raw);
        case PITCH_SOURCE:
            return nameOf (sourceStr, 3, raw);
        default:
            return nullptr;
    }
}

void pitch_register() noexcept
{
    registerRecordType<PITCH, pitch_init, pitch_resize, pitch_destroy, pitch_update> (pitchTypeCode, { &pitch1, &pitch2 });
}
} // namespace PROTOCOL1
