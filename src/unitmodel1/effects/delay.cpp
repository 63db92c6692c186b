/*
 * Holds two delay records, derives filter, time and LFO values from their parameters, and runs a
 * working loop recorder in the first delay line's memory. Parameter edits meet in delay_set, which
 * stores the value, works out what depends on it, sometimes calls itself for a linked parameter,
 * and reloads the cut filters' states last. Looper presses only flip bits in an atomic word;
 * looper collects them at its next call, works on a copy of the loop state and writes it back at
 * the end. The pages pick their lists by delay type and send edits back through delay_set.
 */
#include "unitmodel1/effects/delay.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>

namespace PROTOCOL1
{
DELAY delay1 = makeRecord<DELAY> (makeBlockHeader ("DLY", 8, 112));
DELAY delay2 = makeRecord<DELAY> (makeBlockHeader ("DLY", 8, 113));
int32_t delayPage = 0;
int32_t delayLooperPage = 0;

namespace
{
constexpr int delayType = 8;
constexpr int stereoType = 1;
constexpr int dualType = 3;
constexpr int looperType = 5;
constexpr int namedTypes = 6;
constexpr float eValue = 2.7182817f;
constexpr float maxAmplitude = 9.9999f;
// Samples in each of the looper's gain ramps: loop start, loop end and stop. A single pass also
// ends its play state this far before the loop's end.
constexpr int fadeLength = 128;

// Indexed by parameter number, in step with paramInfo: a parameter added in one table needs its
// entry at the same place in the other, or every later default shifts.
const float initvals[DELAY_END] = {
    1, 0.5f, 0,     1, 0.1f, 0.1f, 0.1f, 0.5f, 1,     0,    20, 20000, 0.5f, 5, 0, 0, 0,  0.15f,
    0, 0,    0,     0, 0,    1,    0,    0,    0.5f,  0.5f, 1,  0,     0,    0, 1, 1, -1, 1,
    0, 0,    0.01f, 1, 0,    0,    0,    -40,  0.01f, 0,    0,  0.5f,  0,    0, 0, 0, 0,
};

#define DELAYWORD(field) wordOf (offsetof (DELAY, field))
// clang-format off
const PARAMINFO paramInfo[DELAY_END] = {
    { DELAYWORD (type), 0x0010, 0, 23, 1 },
    { DELAYWORD (timeL), 0x0000, 0.001f, 8, 1000 },
    { 0, 0x0000, 0.001f, 0.1f, 1000 },
    { DELAYWORD (ratio), 0x0521, 0.01f, 1, 100 },
    { DELAYWORD (feed), 0x0521, 0, 1, 100 },
    { DELAYWORD (feedL), 0x0521, 0, 1, 100 },
    { DELAYWORD (feedR), 0x0521, 0, 1, 100 },
    { DELAYWORD (delayPan), 0x0021, 0, 1, 100 },
    { DELAYWORD (spread), 0x0521, 0, 1, 100 },
    { DELAYWORD (tempoL), 0x0010, 0, 29, 1 },
    { DELAYWORD (lowCutFreq), 0x0231, 20, 2000, 1 },
    { DELAYWORD (highCutFreq), 0x0230, 200, 20000, 1 },
    { DELAYWORD (lfo1.rate), 0x0000, 0.1f, 10, 1 },
    { DELAYWORD (lfo2.rate), 0x0000, 0.2f, 20, 1 },
    { DELAYWORD (depth1), 0x0521, 0, 1, 100 },
    { DELAYWORD (depth2), 0x0521, 0, 1, 100 },
    { DELAYWORD (drive), 0x0042, 0.01f, 1, 10 },
    { 0, 0x0050, 0, 1, 100 },
    { 0, 0x0060, -50, 13.5f, 1 },
    { 0, 0x0070, -1, 1, 1 },
    { 0, 0x00a0, 0, 4, 1 },
    { 0, 0x00b0, 0, 1, 1 },
    { 0, 0x0000, 0, 1, 1 },
    { DELAYWORD (gain), 0x0521, 0, 1, 100 },
    { DELAYWORD (lfo1.shape), 0x0010, 0, 8, 1 },
    { DELAYWORD (lfo2.shape), 0x0010, 0, 8, 1 },
    { DELAYWORD (timeR), 0x0000, 0.001f, 1, 1000 },
    { 0, 0x0000, 0, 0, 1000 },
    { DELAYWORD (masterFeed), 0x0521, 0, 1, 100 },
    { DELAYWORD (tempoR), 0x0010, 0, 29, 1 },
    { DELAYWORD (feedLR), 0x0521, 0, 1, 100 },
    { DELAYWORD (feedRL), 0x0521, 0, 1, 100 },
    { DELAYWORD (levelL), 0x0521, 0, 1, 100 },
    { DELAYWORD (levelR), 0x0521, 0, 1, 100 },
    { DELAYWORD (panL), 0x0021, -1, 1, 50 },
    { DELAYWORD (panR), 0x0021, -1, 1, 50 },
    { DELAYWORD (lfo1.offset), 0x0621, 0, static_cast<float> (kPI), 57.29578f },
    { DELAYWORD (lfo2.offset), 0x0621, 0, static_cast<float> (kPI), 57.29578f },
    { DELAYWORD (spliceTime), 0x0421, 0.001f, 0.255f, 1000 },
    { DELAYWORD (run), 0x0010, 0, 1, 1 },
    { DELAYWORD (mode), 0x0010, 0, 1, 1 },
    { DELAYWORD (filtOrder), 0x0010, 0, 2, 1 },
    { DELAYWORD (atten), 0x0121, 0, 80, 1 },
    { DELAYWORD (thresh), 0x0121, -80, 0, 1 },
    { DELAYWORD (release), 0x0431, 0.001f, 1, 1000 },
    { DELAYWORD (maxDepth), 0x0010, 0, 1, 1 },
    { DELAYWORD (diffuse), 0x0521, 0, 1, 100 },
    { DELAYWORD (diffTime), 0x0521, 0.1f, 1, 100 },
    { DELAYWORD (phaseRev), 0x0010, 0, 1, 1 },
    { DELAYWORD (lfo1Target), 0x0010, 0, 2, 1 },
    { DELAYWORD (lfo2Target), 0x0010, 0, 2, 1 },
    { DELAYWORD (lfo1.tempo), 0x0010, 0, 29, 1 },
    { DELAYWORD (lfo2.tempo), 0x0010, 0, 29, 1 },
};

// One row per index from DELAY_MIXCTRL to DELAY_MSTRFDBKCTRL. The row without a member belongs to
// DELAY_RUNCTRL, which delay_set keeps away from setMember and handles with two thresholds.
const MEMBERINFO memberInfo[14] = {
    { 0, 5, 0, 1 },
    { 0, 6, -50, 13.5f },
    { 0, 7, -1, 1 },
    { DELAYWORD (timeL), 2, 0.001f, 8 },
    { DELAYWORD (timeR), 2, 0.001f, 8 },
    { DELAYWORD (feed), 2, 0, 1 },
    { DELAYWORD (delayPan), 2, 0, 1 },
    { DELAYWORD (spread), 2, 0, 1 },
    { DELAYWORD (gain), 2, 0, 1 },
    { DELAYWORD (ratio), 2, 0, 1 },
    { 0, 0, 0, 1 },
    { DELAYWORD (levelL), 2, 0, 1 },
    { DELAYWORD (levelR), 2, 0, 1 },
    { DELAYWORD (masterFeed), 2, 0, 1 },
};
// clang-format on
#undef DELAYWORD

const char* const typeStr[namedTypes] = { "MONO", "STEREO", "PING-PONG", "DUAL", "REVERSE", "LOOPER" };
const char* const filtOrderStr[3] = { "6 dB/OCT", "12 dB/OCT", "18 dB/OCT" };
const char* const lfoTargStr[3] = { "BOTH", "LEFT", "RIGHT" };
// Shared with the depth range, whose values 0 and 1 mean LOW and HIGH; its users therefore skip
// the first entry.
const char* const autoStr[3] = { "OFF", "LOW", "HIGH" };

DELAY* asDelay (void* block) noexcept
{
    return static_cast<DELAY*> (block);
}

// The toggle word is changed by button presses and emptied by looper, so every access has to be
// atomic. A plain read or write beside these would be a data race.
std::atomic_ref<int32_t> togglesOf (DELAY* d) noexcept
{
    return std::atomic_ref<int32_t> (d->toggles);
}

// The amplitude is depth divided by rate, so a slower LFO gets a larger one. Depth 0.5 at 0.1 Hz
// gives 5; depth 1 at 0.1 Hz would give 10 and is held at 9.9999. A rate of zero takes the ceiling
// instead of dividing. It has to run after any change of rate or depth.
void lfoAmplitudes (DELAY* d) noexcept
{
    d->lfo1.depth = d->lfo1.rate > 0.0f ? std::fmin (d->depth1 / d->lfo1.rate, maxAmplitude) : maxAmplitude;
    d->lfo2.depth = d->lfo2.rate > 0.0f ? std::fmin (d->depth2 / d->lfo2.rate, maxAmplitude) : maxAmplitude;
}

// Designs from the frequencies and Q already in the sections, so callers copy those in first.
void cutFilters (DELAY* d) noexcept
{
    initIIRStereo (&d->lowCut1);
    initBiquadStereo (&d->lowCut2);
    initIIRStereo (&d->highCut1);
    initBiquadStereo (&d->highCut2);
}

// Even states belong to the left taps and odd ones to the right. States 8 to 11 are left out
// because they sit on the emphasis pair, which is designed in delay_init and does not follow these
// parameters.
void reloadCutStates (DELAY* d) noexcept
{
    reloadState (d->states[0], d->lowCut1.tapsL);
    reloadState (d->states[2], d->highCut1.tapsL);
    reloadState (d->states[1], d->lowCut1.tapsR);
    reloadState (d->states[3], d->highCut1.tapsR);
    reloadState (d->states[4], d->lowCut2.tapsL);
    reloadState (d->states[6], d->highCut2.tapsL);
    reloadState (d->states[5], d->lowCut2.tapsR);
    reloadState (d->states[7], d->highCut2.tapsR);
}

/** Param 1000: every member that follows the tempo takes its division's value. */
void followTempo (DELAY* d) noexcept
{
    // Division 0 means the member is set by hand and must not be touched. Only the members change
    // here; the tempo cases in delay_set re-apply the time or rate afterwards to bring its raw
    // words along.
    if (d->tempoL != 0)
        setMemberFloat (&d->timeL, actionSetReal, calcTempo (d->tempoL), 0.001f, 8.0f);
    if (d->tempoR != 0)
        setMemberFloat (&d->timeR, actionSetReal, calcTempo (d->tempoR), 0.001f, 8.0f);
    if (d->lfo1.tempo != 0)
        setMemberFloat (&d->lfo1.rate, actionSetReal, calcRate (d->lfo1.tempo), 0.1f, 10.0f);
    if (d->lfo2.tempo != 0)
        setMemberFloat (&d->lfo2.rate, actionSetReal, calcRate (d->lfo2.tempo), 0.2f, 20.0f);
    // The rates may just have moved, and the amplitudes are divided by them.
    lfoAmplitudes (d);
}

/** TIME and TIMER: a time that follows a division ignores the call's value, and its raw words follow the time. */
void setTime (DELAY* d, int index, float* time, int32_t division, int action, float value) noexcept
{
    // Setting the time to its own present value rewrites the raw words without changing the time,
    // so a knob turn cannot pull it away from the tempo.
    if (division != 0)
        setParamDouble (d->header.params + index, time, actionSetReal, *time, 0.001f, 8.0f, 0.001f);
    else
        setParamDouble (d->header.params + index, time, action, value, 0.001f, 8.0f, 0.001f);
    if (*time > 8.0f)
        *time = 8.0f;
}

// The same rule as setTime on a logarithmic scale: while a division is chosen, the rate is written
// back to itself and the caller's value is dropped.
void setRate (DELAY* d, int index, LFO* lfo, float min, float max, int action, float value) noexcept
{
    if (lfo->tempo != 0)
        setParamLog (d->header.params + index, &lfo->rate, actionSetReal, lfo->rate, min, max);
    else
        setParamLog (d->header.params + index, &lfo->rate, action, value, min, max);
    lfoAmplitudes (d);
}

// In STEREO the right feedback is the left one raised to the ratio: 0.25 with ratio 0.5 gives 0.5,
// and the defaults 0.1 and 1 give 0.1. A re-apply is skipped so that the stored right feedback
// survives it. Going through delay_set updates the right parameter as a normal edit, and
// DELAY_FEEDR does not lead back here, so the recursion ends.
void stereoFeedback (DELAY* d, int action) noexcept
{
    if (d->type == stereoType && action != actionReapply)
        delay_set (d, DELAY_FEEDR, actionSetReal, powf (d->feedL, d->ratio));
}

// Stops the looper but leaves length, read position and fade alone, so the recorded loop stays.
// record and prevRecord must be cleared together: with prevRecord still 1, the next looper call
// would see a recording that has just ended and start playback.
void clearLooperWords (DELAY* d) noexcept
{
    togglesOf (d).store (0);
    auto& s = d->loop;
    s.play = s.once = s.stack = s.onceActive = s.prevRecord = s.record = s.reverse = 0;
}
} // namespace

void delay (void*) noexcept {}

// Stores through one of the two tables, then lets the switch derive the rest from the stored
// members. That is why the cases mostly read the record and not the value argument.
void delay_set (void* block, int index, int action, float value) noexcept
{
    auto* d = asDelay (block);
    if (d == nullptr || d->header.params == nullptr)
        return;
    // From here on a default is a plain set. An index outside initvals keeps the caller's value.
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index >= 0 && index < DELAY_END)
            value = initvals[index];
    }
    if (index >= 0 && index < DELAY_END)
        setParam (d, index, paramInfo, action, value);
    else if (index >= DELAY_MIXCTRL && index <= DELAY_MSTRFDBKCTRL && index != DELAY_RUNCTRL)
        setMember (d, index, memberInfo, action, value);

    switch (index)
    {
        case DELAY_TYPE:
            // types 6 .. 23 pass the codec and are stored, but have no name: the text names the number
            setTypeText (index, typeStr, namedTypes, d->type);
            // STEREO and DUAL, codes 1 and 3, raise this flag; the other types clear it.
            d->twoTimes = d->type == stereoType || d->type == dualType ? 1 : 0;
            d->typeChanged = 0;
            break;
        case DELAY_TIME:
            setTime (d, DELAY_TIME, &d->timeL, d->tempoL, action, value);
            break;
        case DELAY_TIMER:
            setTime (d, DELAY_TIMER, &d->timeR, d->tempoR, action, value);
            break;
        case DELAY_RATIO:
        case DELAY_FEEDL:
        case DELAY_RATIOCTRL:
            stereoFeedback (d, action);
            break;
        case DELAY_TEMPO:
            setNamedText (index, tempos, 30, d->tempoL);
            followTempo (d);
            // The time's own case now sees the new division and writes its raw words to match. The
            // three tempo cases below follow the same order: name, follow, re-apply.
            delay_set (d, DELAY_TIME, actionReapply, 0.0f);
            break;
        case DELAY_TEMPOR:
            setNamedText (index, tempos, 30, d->tempoR);
            followTempo (d);
            delay_set (d, DELAY_TIMER, actionReapply, 0.0f);
            break;
        case DELAY_LFO1TEMPO:
            setNamedText (index, tempos, 30, d->lfo1.tempo);
            followTempo (d);
            delay_set (d, DELAY_RATE1, actionReapply, 0.0f);
            break;
        case DELAY_LFO2TEMPO:
            setNamedText (index, tempos, 30, d->lfo2.tempo);
            followTempo (d);
            delay_set (d, DELAY_RATE2, actionReapply, 0.0f);
            break;
        case DELAY_LOCUT:
        case DELAY_HICUT:
            // Either cut frequency refreshes both filter pairs, since cutFilters designs all four
            // sections together and reads these copies.
            d->lowCut1.cutoff = d->lowCutFreq;
            d->lowCut2.freq = d->lowCutFreq;
            d->highCut1.cutoff = d->highCutFreq;
            d->highCut2.freq = d->highCutFreq;
            cutFilters (d);
            break;
        case DELAY_FILTORDER:
            // A first-order section followed by a second-order one with Q 1 makes a third-order
            // Butterworth slope, hence 1.0 for 18 dB/OCT. Q 0.707 is the Butterworth value for a
            // second-order section alone.
            d->lowCut2.Q = d->highCut2.Q = d->filtOrder == 2 ? 1.0f : 0.707f;
            setNamedText (index, filtOrderStr, 3, d->filtOrder);
            cutFilters (d);
            break;
        case DELAY_RATE1:
            setRate (d, DELAY_RATE1, &d->lfo1, 0.1f, 10.0f, action, value);
            break;
        case DELAY_RATE2:
            setRate (d, DELAY_RATE2, &d->lfo2, 0.2f, 20.0f, action, value);
            break;
        case DELAY_DEPTH1:
        case DELAY_DEPTH2:
            lfoAmplitudes (d);
            break;
        case DELAY_LFO1TYPE:
            setNamedText (index, lfoTypeStr, 9, d->lfo1.shape);
            break;
        case DELAY_LFO2TYPE:
            setNamedText (index, lfoTypeStr, 9, d->lfo2.shape);
            break;
        case DELAY_RUN:
            setNamedText (index, onoffStr, 2, d->run);
            break;
        case DELAY_MODE:
            setNamedText (index, onoffStr, 2, d->mode);
            break;
        case DELAY_PHASEREV:
            setNamedText (index, onoffStr, 2, d->phaseRev);
            break;
        case DELAY_RELEASE:
            // Per-sample factor that falls to 1/e after the release time. At a sample rate of
            // 48000, 0.01 s is 480 samples and the factor is about 0.9979. The lower limit of
            // 0.001 s in paramInfo keeps the divisor above zero.
            d->releaseCoef = powf (eValue, -1.0f / (d->release * gFS));
            break;
        case DELAY_MAXDEPTH:
            // Adding 1 skips OFF: 0 shows LOW and 1 shows HIGH.
            setNamedText (index, autoStr, 3, d->maxDepth + 1);
            break;
        case DELAY_LFO1TARGET:
            setNamedText (index, lfoTargStr, 3, d->lfo1Target);
            break;
        case DELAY_LFO2TARGET:
            setNamedText (index, lfoTargStr, 3, d->lfo2Target);
            break;
        case DELAY_RECORD:
        case DELAY_PLAY:
        case DELAY_ONCE:
        case DELAY_DUB:
        case DELAY_REVERSE:
            // applied by the next looper call, so a press landing while a call runs is not overwritten by its store
            togglesOf (d).fetch_xor (1 << (index - DELAY_RECORD));
            break;
        case DELAY_TIMECTRL:
        case DELAY_TIMERCTRL:
            d->timeModulated = 1;
            break;
        case DELAY_RUNCTRL:
            // The gap between the thresholds is hysteresis: a controller resting near 0.5 leaves
            // run as it was and does not flicker between the two states.
            if (static_cast<double> (value) > 0.55)
                d->run = 1;
            else if (static_cast<double> (value) < 0.45)
                d->run = 0;
            break;
        case paramTempo:
            followTempo (d);
            break;
        case paramEngage:
            setParamBool (d->header.params + DELAY_BYPASS, &d->header.bypassed, action, truncToInt (value));
            break;
        case paramDelayTempo:
            // the control strip's tempo notice engages the delay; the stored bypass word follows the flag
            if (ctrlinfo.autoDelay != 0)
            {
                d->header.bypassed = 0;
                d->header.params[DELAY_BYPASS] = 0;
            }
            break;
        default:
            break;
    }
    reloadCutStates (d);
}

void delay_update (DELAY* d, int action) noexcept
{
    // Runs in index order, with the table value passed along for each parameter whatever the
    // action.
    for (int p = 0; p < DELAY_END; ++p)
        delay_set (d, p, action, initvals[p]);
    if (action == actionReapply)
        clearLooperWords (d);
}

// The order matters: sections get their types and frequencies, then the filters are designed, then
// the states are created on their taps, and only then are parameters set, because each delay_set
// reloads the cut filters' states.
void delay_init (DELAY* d) noexcept
{
    auto* header = &d->header;
    allocateBlockBuffers (header);
    header->set = delay_set;
    header->process = delay;
    header->page = delay_gui;
    header->numParams = DELAY_END;
    header->mixParam = DELAY_MIX;
    header->cpu = 6.0f;
    header->tempo = 1;

    // A low cut is a high-pass and a high cut a low-pass, so the biquad types are 3 and 1, the
    // same codes the crossover's sections use. The frequencies here are starting values that the
    // parameter loop replaces.
    d->highCut1.kind = 0;
    d->lowCut1.kind = 1;
    d->highCut2.type = 1;
    d->highCut2.Q = 0.707f;
    d->highCut2.freq = 20000.0f;
    d->lowCut2.type = 3;
    d->lowCut2.Q = 0.707f;
    d->lowCut2.freq = 20000.0f;

    designShelf (&d->emphasis, 2000.0f, 20000.0f, 0);
    FILTERCOEFFS lowpass {};
    iirlpf (&lowpass, 2000.0f);
    initIIR (&d->deemphasis, &lowpass, &lowpass);

    // Shape and offset are parameters too, so the loop at the end sets them again from initvals.
    for (LFO* lfo : { &d->lfo1, &d->lfo2 })
    {
        lfo->shape = 0;
        lfo->duty = 0.5f;
        lfo->offset = static_cast<float> (kPI / 2.0);
        designFirstOrder (&lfo->smoother, 50.0f, 0);
    }
    d->diffConst[0] = 0.01f;
    d->diffConst[1] = 3.1622775f;

    // the long line keeps its length only: the model passes no audio through it
    initDelayLine (header, &d->longLine, nullptr, 2 * delayLineLength);
    cutFilters (d);

    // The state numbers must match those in reloadCutStates, or a reload would pair a state with
    // the wrong section or channel.
    createFirstOrderState (d->states[0], d->lowCut1.tapsL);
    createFirstOrderState (d->states[2], d->highCut1.tapsL);
    createFirstOrderState (d->states[1], d->lowCut1.tapsR);
    createFirstOrderState (d->states[3], d->highCut1.tapsR);
    createFirstOrderState (d->states[10], d->emphasis.tapsL);
    createFirstOrderState (d->states[8], d->deemphasis.tapsL);
    createFirstOrderState (d->states[11], d->emphasis.tapsR);
    createFirstOrderState (d->states[9], d->deemphasis.tapsR);
    createBiquadState (d->states[4], d->lowCut2.tapsL);
    createBiquadState (d->states[6], d->highCut2.tapsL);
    createBiquadState (d->states[5], d->lowCut2.tapsR);
    createBiquadState (d->states[7], d->highCut2.tapsR);

    for (int p = 0; p < DELAY_END; ++p)
        delay_set (d, p, actionSetReal, initvals[p]);
}

// Renews the buffers and sets up the long line again; parameters, filters and the loop words are
// not touched.
void delay_resize (DELAY* d) noexcept
{
    allocateBlockBuffers (&d->header);
    initDelayLine (&d->header, &d->longLine, nullptr, 2 * delayLineLength);
}

void delay_destroy (DELAY* d) noexcept
{
    freeBlockBuffers (&d->header);
    for (auto& state : d->states)
        kitFilterFree (state);
}

// Looper ----------------------------------------------------------------------------------------------------------
namespace
{
// Both scratch arrays are shared by the two delay records, so looper calls must not overlap.
float looperInput[256];  // dataL: the block's mono input
float looperOutput[256]; // gftemp: the block's output
} // namespace

// Handles one block in three stages: apply the pressed buttons, settle whether this block records
// (r) and whether its output fades out (f), then run sample by sample. The loop lives in the first
// delay line.
void looper (DELAY* d) noexcept
{
    if (d == nullptr)
        return;
    // Held to the size of the scratch arrays. The two channels are added without halving, so 0.5
    // on each side gives 1.0, and a missing buffer counts as silence.
    const int B = gBLOCKSIZE < 256 ? gBLOCKSIZE : 256;
    for (int k = 0; k < B; ++k)
        looperInput[k] = (d->header.bufferL != nullptr ? d->header.bufferL[k] : 0.0f)
                         + (d->header.bufferR != nullptr ? d->header.bufferR[k] : 0.0f);

    // Reading and clearing in one atomic step means a press that lands just afterwards waits for
    // the next call and is not lost. Two presses of one button between calls cancel out.
    const int32_t pressed = togglesOf (d).exchange (0);
    auto s = d->loop;
    s.record ^= pressed & 1;
    s.play ^= (pressed >> 1) & 1;
    s.once ^= (pressed >> 2) & 1;
    s.stack ^= (pressed >> 3) & 1;
    s.reverse ^= (pressed >> 4) & 1;

    // The read position needs no reset here: it is clamped to the length below, and the length is
    // now 0.
    if (s.prevRecord == 0 && s.record == 1) // a new recording replaces the loop
        s.play = s.length = s.stack = s.reverse = 0;

    int r = 0;
    int f = 0;
    // With f at 0 the loop sounds; with f at 1 it fades towards silence. If an earlier fade is
    // still running, its stored direction is kept, so the fade reaches zero and rewinds the loop
    // before playback starts afresh.
    if (s.prevRecord == 1 && s.record == 0)
    {
        s.play = 1;
        f = s.fade != 0 ? s.fading : 0;
    }
    else
    {
        r = s.record;
        f = 1;
        // Playing wins over recording. PLAY pressed during a recording therefore ends it, and the
        // next call takes the branch for a finished recording.
        if (s.play == 1)
        {
            r = 0;
            f = s.fade != 0 ? s.fading : 0;
        }
    }
    // Saved before r is stored in record at the end. When a recording stops inside the block
    // because the limit is reached, record becomes 0 while this stays 1, and the next call starts
    // playback as if RECORD had been pressed again.
    s.prevRecord = s.record;

    // ONCE drops any recording or stacking and plays a single pass. Pressed again during that
    // pass, it sets f to 1, so the sound fades out first and then restarts from the beginning. The
    // request is used up here, while onceActive marks the pass itself.
    if (s.once != 0)
    {
        r = 0;
        s.play = 1;
        s.stack = 0;
        s.once = 0;
        if (s.onceActive == 1)
            f = 1;
        s.onceActive = 1;
    }
    if (r == 1)
        s.reverse = 0;

    for (int j = 0; j < B; ++j)
        looperOutput[j] = 0.0f;

    float* memory = d->lineL.start;
    const int32_t size = memory != nullptr ? d->lineL.length : 0;
    // The longest recording is about 16 seconds, or the whole line if that is shorter. With a line
    // of 1000 samples the limit is 999: the sample at index 999 is written, the length becomes
    // 1000 and recording stops, so no write goes past the end.
    const int32_t limit = std::min (16 * static_cast<int32_t> (gFS), size - 1);
    // Gives no pointer for an index outside the line or when there is no line; the loop then reads
    // silence and skips the write.
    const auto at = [memory, size] (int32_t index) -> float*
    { return index >= 0 && index < size ? memory + index : nullptr; };

    for (int j = 0; j < B; ++j)
    {
        // k is the distance played from the loop's start in either direction; reverse only mirrors
        // the memory index. An empty loop has k at 0 and so a gain of 0.
        const int32_t k = std::max (0, std::min (s.read, s.length));
        float* current = at (s.reverse != 0 ? s.length - k : k);
        const float sample = current != nullptr ? *current : 0.0f;

        // Ramps both ends of the loop so that the seam does not click. In a loop of 48000 samples
        // the gain is 0.5 at k = 64 and again at k = 47936. The end ramp is left out while
        // recording, because the length is still growing.
        float g1 = k >= fadeLength ? 1.0f : static_cast<float> (k) / fadeLength;
        if (s.length - k <= fadeLength - 1 && r == 0)
            g1 = static_cast<float> (s.length - k) / fadeLength;
        float g2 = 1.0f;
        // While playing, the counter is kept full, so a stop always has 128 samples to fade over.
        // After a stop it counts down, giving 127/128 on the first sample, and then holds at zero.
        if (f == 0)
            s.fade = fadeLength;
        else if (--s.fade < 0)
        {
            s.fade = 0;
            g2 = 0.0f;
        }
        else
            g2 = static_cast<float> (s.fade) / fadeLength;
        looperOutput[j] = (g1 * g2) * sample;

        if (r == 1)
        {
            // Recording appends at the current length, apart from the play position.
            current = at (s.length);
            if (current != nullptr)
                *current = looperInput[j];
            ++s.length;
            if (s.length > limit)
                r = 0;
        }
        // Overdubbing keeps 90 percent of the old sample on every pass, so a layer is down to
        // about 35 percent after ten. The output above was already taken, so it holds the loop
        // without the new input.
        if (s.stack != 0 && current != nullptr)
            *current = static_cast<float> (0.9 * static_cast<double> (*current) + looperInput[j]);
        // Ends a single pass one ramp early: in a loop of 48000 samples play clears at k = 47871.
        // The rest runs on under the end ramp without wrapping. On an empty loop the test is true
        // at once, so ONCE ends itself.
        if (s.onceActive == 1 && k + 1 >= s.length - fadeLength)
            s.play = s.onceActive = 0;
        // A finished fade rewinds to the start, so the next PLAY begins there. The length test
        // also keeps the modulo from dividing by zero.
        s.read = s.fade != 0 ? k + 1 : 0;
        if (s.length > 0 && s.play == 1)
            s.read %= s.length;
    }

    // r and f go back with the rest of the copy, as the next call needs both to choose its branch.
    // The same mono signal then feeds both mixer inputs.
    s.record = r;
    s.fading = f;
    d->loop = s;
    mixer (&d->header, looperOutput, looperOutput);
}

// Strictly one after the other, because the scratch arrays are shared.
void delay_runLoopers() noexcept
{
    looper (&delay1);
    looper (&delay2);
}

// Shows the state a button will have once waiting presses are applied: play at 1 with a waiting
// PLAY press gives 0. An index that is not a looper button gives -1. The const_cast is there
// because the atomic reference needs a non-const object; the word is only read.
int delay_looperFlag (const DELAY* d, int parameter) noexcept
{
    if (d == nullptr || parameter < DELAY_RECORD || parameter > DELAY_REVERSE)
        return -1;
    const int bit = parameter - DELAY_RECORD;
    const int32_t pressed = std::atomic_ref<int32_t> (const_cast<DELAY*> (d)->toggles).load();
    const int32_t words[5] = { d->loop.record, d->loop.play, d->loop.once, d->loop.stack, d->loop.reverse };
    return (words[bit] ^ ((pressed >> bit) & 1)) != 0 ? 1 : 0;
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
const char* const tabLabels[4] = { "PG1", "PG2", "MOD", "MIX" };
const char* const loopLabels[3] = { "PG1", "PG2", "MIX" };
// Knob k uses entry k in each of these tables; the type has no modifier, marked by -1.
const int32_t knobmap0[2] = { DELAY_TYPE, DELAY_GAIN };
const int32_t modifierMap0[2] = { -1, DELAY_GAINCTRL };
const char* const knobLabel0[2][2] = { { "TYPE", "" }, { "INGAIN", "" } };
const POINT_ centres0[2] = { { 42, 33 }, { 84, 33 } };
int32_t position0 = 0;
int32_t looperPosition = 0;

/** One list page: its rows' labels and parameters, and the modifier members of its first rows. */
struct DELAYLIST
{
    LISTBOXINFO box;
    const int32_t* modifierMap;
    int32_t modifierCount;
};

const char* const monoStr[8] = { "TIME",        "FEEDBACK",     "ECHO PAN",     "TEMPO",
                                 "LOWCUT FREQ", "HIGHCUT FREQ", "FILTER SLOPE", "DRIVE" };
const int32_t monoMap[8] = { 1, 4, 7, 9, 10, 11, 41, 16 };
// Modifier numbers for the first rows of the list, in row order. The rows that can be modulated
// must therefore lead each list, here time, feedback and pan. The lists below follow the same
// rule.
const int32_t monoMods[3] = { 203, 205, 206 };
const char* const stereoStr[11] = { "TIME",  "RATIO",       "SPREAD",       "MASTER FEEDBK", "FEEDBACK L", "FEEDBACK R",
                                    "TEMPO", "LOWCUT FREQ", "HIGHCUT FREQ", "FILTER SLOPE",  "DRIVE" };
const int32_t stereoMap[11] = { 1, 3, 8, 28, 5, 6, 9, 10, 11, 41, 16 };
const int32_t stereoMods[4] = { 203, 209, 207, 213 };
const char* const pongStr[8] = { "TIME",        "FEEDBACK",     "SPREAD",       "TEMPO",
                                 "LOWCUT FREQ", "HIGHCUT FREQ", "FILTER SLOPE", "DRIVE" };
const int32_t pongMap[8] = { 1, 4, 8, 9, 10, 11, 41, 16 };
const int32_t pongMods[3] = { 203, 205, 207 };
const char* const dualStr[18] = { "LEVEL L",       "LEVEL R",       "TIME L",  "TIME R",        "MASTER PAN",
                                  "MASTER FEEDBK", "TEMPO L",       "TEMPO R", "FEEDBACK L->L", "FEEDBACK R->R",
                                  "FEEDBACK L->R", "FEEDBACK R->L", "PAN L",   "PAN R",         "LOWCUT FREQ",
                                  "HIGHCUT FREQ",  "FILTER SLOPE",  "DRIVE" };
const int32_t dualMap[18] = { 32, 33, 1, 26, 8, 28, 9, 29, 5, 6, 30, 31, 34, 35, 10, 11, 41, 16 };
const int32_t dualMods[6] = { 211, 212, 203, 204, 207, 213 };
const char* const reverseStr[9] = { "TIME",  "FEEDBACK",   "ECHO PAN",    "RUN",         "TRIG RESTART",
                                    "TEMPO", "XFADE TIME", "LOWCUT FREQ", "HIGHCUT FREQ" };
const int32_t reverseMap[9] = { 1, 4, 7, 39, 40, 9, 38, 10, 11 };
const int32_t reverseMods[4] = { 203, 205, 206, 210 };
const char* const modStr[19] = { "LFO1 TYPE",       "LFO1 TARGET", "LFO1 RATE",   "LFO1 TEMPO",   "LFO1 DEPTH",
                                 "LFO1 PHASE",      "LFO2 TYPE",   "LFO2 TARGET", "LFO2 RATE",    "LFO2 TEMPO",
                                 "LFO2 DEPTH",      "LFO2 PHASE",  "DEPTH RANGE", "DUCKER ATTEN", "DUCKER THRSHLD",
                                 "DUCKER REL TIME", "DIFFUSION",   "DIFF TIME",   "PHASE REV" };
const int32_t modMap[19] = { 24, 49, 12, 51, 14, 36, 25, 50, 13, 52, 15, 37, 45, 42, 43, 44, 46, 47, 48 };

constexpr LISTBOXINFO listOf (int count, const char* const* names, const int32_t* map) noexcept
{
    return { count, 0, 0, 4, 80, 0, names, valueStr, valueStrWidth, map };
}

// Indexed by delay type 0 to 4, so the order must follow typeStr. LOOPER has buttons instead of a
// list.
DELAYLIST typeLists[5] = {
    { listOf (8, monoStr, monoMap), monoMods, 3 },          { listOf (11, stereoStr, stereoMap), stereoMods, 4 },
    { listOf (8, pongStr, pongMap), pongMods, 3 },          { listOf (18, dualStr, dualMap), dualMods, 6 },
    { listOf (9, reverseStr, reverseMap), reverseMods, 4 },
};
DELAYLIST modList { listOf (19, modStr, modMap), nullptr, 0 };

// Handles one message for a list: move the selection, edit or open the modifier page, then draw.
// It returns 1 when it has switched to the modifier page and 0 after drawing.
int listPage (DELAY* d, int message, DELAYLIST& list) noexcept
{
    auto& box = list.box;
    if (list.modifierMap != nullptr)
        findModifiers (d->header.id, list.modifierCount, list.modifierMap, message);
    listBoxHandler (&box, message);
    // Clamped before use, as the selection indexes both the parameter map and the modifier map.
    box.selected = box.selected < 0 ? 0 : (box.selected >= box.count ? box.count - 1 : box.selected);
    if (message == pageStepUp || message == pageStepDown)
        delay_set (d, box.index[box.selected], message, 0.0f);
    // Only the leading rows have modifiers. The current page is remembered before the switch, so
    // the order of these assignments matters.
    if (message == pageEnter && box.selected < list.modifierCount)
    {
        modparam = list.modifierMap[box.selected];
        prev_gui_page = gui_page;
        gui_page = modifierPage;
        return 1;
    }
    listBox (&box);
    // The indicators follow scrolling: the third visible row sits at y = 28 whichever parameter it
    // shows, while modconn is read by the row's place in the whole list.
    for (int row = box.first; row <= box.last && row < list.modifierCount; ++row)
        drawCtrlInd ({ 114, 14 + 7 * (row - box.first) }, modconn[row] + 2);
    return 0;
}

// Returns the knob position from 0 to 1. The type is divided by 23, its highest stored code, not
// by the number of named types; the gain already has the right range.
float page1Knob (const BLOCK* block, int ctrl) noexcept
{
    const auto* d = reinterpret_cast<const DELAY*> (block);
    return ctrl == 0 ? static_cast<float> (d->type) / 23.0f : d->gain;
}

int looperButtons (DELAY* d, int message) noexcept
{
    static const char* const labels[5] = { "RECORD", "PLAY", "ONCE", "STACK", "REV" };
    guiMessHandler2 (message, &looperPosition, 4);
    // The selected button is added to DELAY_RECORD, so the five looper enumerators must stay
    // consecutive and in the order of the labels. The value passed does not matter, since a press
    // only flips a bit.
    if (message == pageEnter)
        delay_set (d, DELAY_RECORD + looperPosition, actionSetRaw, 0.0f);
    // ONCE is lit from onceActive because looper clears the request as soon as it handles it; the
    // others include presses still waiting.
    const int lit[5] = { delay_looperFlag (d, DELAY_RECORD), delay_looperFlag (d, DELAY_PLAY), d->loop.onceActive,
                         delay_looperFlag (d, DELAY_DUB), delay_looperFlag (d, DELAY_REVERSE) };
    for (int k = 0; k < 5; ++k)
        drawPushbutton ({ 15 + 24 * k, 35 }, 9, lit[k], k == looperPosition ? 1 : 0, labels[k], 0);
    return 0;
}
} // namespace

int delay_gui (void* block, int message) noexcept
{
    auto* d = asDelay (block);
    if (d == nullptr || d->header.params == nullptr)
        return 0;
    const bool isLooper = d->type == looperType;
    // The looper has three tabs and the other types four, so each layout remembers its own page. A
    // shared number could point past the looper's last tab after a change of type.
    int32_t* page = isLooper ? &delayLooperPage : &delayPage;
    const PAGEFRAME frame {
        isLooper ? 3 : 4, isLooper ? loopLabels : tabLabels, nullptr, initvals, DELAY_END, nullptr, 0
    };
    if (! blockPageFrame (&d->header, message, page, frame))
        return 1;
    if (message == pageReapply)
        clearLooperWords (d);

    const int last = isLooper ? 2 : 3;
    if (*page == last)
        return guiMixer (&d->header, message, valueStr + valueStrWidth * DELAY_MIX, 2);
    if (*page == 0)
    {
        // The type's text is drawn after the knobs, from the row that delay_set filled.
        const int result = knobPage (&d->header, message, &position0,
                                     { 2, knobmap0, knobLabel0, modifierMap0, centres0, 9, page1Knob, true });
        putTypeStr (valueStr + valueStrWidth * DELAY_TYPE);
        return result;
    }
    if (isLooper)
        return looperButtons (d, message);
    if (*page == 1 && d->type >= 0 && d->type < looperType)
        return listPage (d, message, typeLists[d->type]);
    return listPage (d, message, modList); // the MOD page, also the second page of the unnamed types
}

void delay_register() noexcept
{
    // The callbacks receive a BLOCK pointer and cast it to the whole record, which relies on the
    // header standing at the start of DELAY.
    BLOCKTYPE type;
    type.init = [] (BLOCK* b) { delay_init (reinterpret_cast<DELAY*> (b)); };
    type.resize = [] (BLOCK* b) { delay_resize (reinterpret_cast<DELAY*> (b)); };
    type.destroy = [] (BLOCK* b) { delay_destroy (reinterpret_cast<DELAY*> (b)); };
    type.update = [] (BLOCK* b, int action) { delay_update (reinterpret_cast<DELAY*> (b), action); };
    // Hands out the line of one channel: 0 is left and any other number right.
    type.delayLine = [] (BLOCK* b, int channel)
    {
        auto* d = reinterpret_cast<DELAY*> (b);
        return channel == 0 ? &d->lineL : &d->lineR;
    };
    registerBlockType (delayType, type);
    registerBlockRecord (&delay1.header);
    registerBlockRecord (&delay2.header);
}

// Uses the same name tables as the texts in delay_set, so both must change together. Type codes
// from 6 up are stored but have no entry in typeStr.
const char* delay_valueName (int parameter, int raw) noexcept
{
    switch (parameter)
    {
        case DELAY_TYPE:
            return nameOf (typeStr, namedTypes, raw);
        case DELAY_TEMPO:
        case DELAY_TEMPOR:
        case DELAY_LFO1TEMPO:
        case DELAY_LFO2TEMPO:
            return nameOf (tempos, 30, raw);
        case DELAY_LFO1TYPE:
        case DELAY_LFO2TYPE:
            return nameOf (lfoTypeStr, 9, raw);
        case DELAY_BYPASSMODE:
            return nameOf (bypassModeStr, 5, raw);
        case DELAY_GLOBALMIX:
        case DELAY_RUN:
        case DELAY_MODE:
        case DELAY_PHASEREV:
            return nameOf (onoffStr, 2, raw);
        case DELAY_FILTORDER:
            return nameOf (filtOrderStr, 3, raw);
        case DELAY_MAXDEPTH:
            // Raw 0 is LOW, so the table is entered one past OFF, matching the + 1 in delay_set.
            return nameOf (autoStr + 1, 2, raw);
        case DELAY_LFO1TARGET:
        case DELAY_LFO2TARGET:
            return nameOf (lfoTargStr, 3, raw);
        default:
            return nullptr;
    }
}
} // namespace PROTOCOL1
