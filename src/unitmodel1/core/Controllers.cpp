/*
 * Advances the modulation sources one step per gBLOCKSIZE samples and stores their parameters.
 * controllersForSamples gathers samples and calls controllers, which steps the oscillators,
 * envelopes, sequencer and follower in ctrlinfo, writes their outputs to control[], lays the
 * pedals over the assigned words and then calls the controlEffect hook. On the message side
 * controllers_set turns an id, an action and a value into fields of ctrlinfo, then refreshes
 * whatever derives from them: texts, tempo-led rates, one-pole coefficients and the envelope
 * graph. controllers_init has to run first, because it binds the raw words; until then ids 0 to 54
 * are ignored.
 */
#include "unitmodel1/core/Controllers.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/FrontPanelPages.h"
#include "unitmodel1/core/ValueConversions.h"

#include <cmath>
#include <cstddef>
#include <random>

namespace PROTOCOL1
{
CTRLINFO ctrlinfo = {};
// Words written by controllers(): 4 and 5 for LFO 1 outputs A and B, 6 and 7 for LFO 2, 8 and 9
// for the envelopes, 10 for the sequencer and 11 for the follower. Pedals may take words 0 to 2
// and 13 to 20. Words 8 and 9 double as filter state, so they must not be cleared between steps.
float control[24] = {};
float graphData[100] = {};
// Depends on gTS, so controllers_update recomputes it; envelope times run wrong if the sample rate
// changes without that call.
float DELTA_T_CONTROLLERS = static_cast<float> (gBLOCKSIZE) * gTS;
float main_power_dB = 0.0f;

namespace
{
const char* const graphLabels[1] = { "" };
}

// Points straight at graphData, so a new calcGraph call shows at the next draw with no copying.
// The label count is 0, so the one empty label is not drawn.
GRAPH ControllersGraph = { 0, 0, 180, 120, graphData, 0.0f, 1.0f, 100, 0, 0, 0, 0, 0, 0.0f, graphLabels };

// The order is the shape number that shapeAt and genLFO switch on, so a name cannot be moved
// without changing both.
const char* const lfoTypeStr[9] = { "SINE",   "TRIANGLE", "SQUARE", "SAW UP",   "SAW DOWN",
                                    "RANDOM", "LOG",      "EXP",    "TRAPEZOID" };
const char* const mode[3] = { "ONCE", "LOOP", "SUST" };
const char* const tempoUseStr[2] = { "PRESET", "GLOBAL" };

// Indexed by parameter id: 0-11 oscillators, 12-27 envelopes, 28-29 follower times, 30-34 tempo
// and sequencer, 35-50 stage values, 51-54 the rest. Entry 30 is thus the 120 BPM tempo.
const float controllersInitvals[55] = {
    0,    1.0f,   1.0f,  0.5f,  3.1415927f, 0,                   // LFO 1
    0,    1.0f,   1.0f,  0.5f,  3.1415927f, 0,                   // LFO 2
    0,    0,      0.05f, 0.05f, 0.05f,      0.5f, 0.05f, -20.0f, // ADSR 1
    0,    0,      0.05f, 0.05f, 0.05f,      0.5f, 0.05f, -20.0f, // ADSR 2
    0,    0,                                                     // follower attack and release
    120,  0,      5,     0,     8, // tempo, tempo source, sequencer rate, division, stages
    0.1f, 0.8f,   0.3f,  0.6f,  0.2f,       0.9f, 0,     0.4f,   0, 0.4f, 0.2f, 0.9f, 0.6f, 0.1f, 0.5f, 0.7f, // stages
    0,    -60.0f, 1.0f,  0, // auto delay, follower threshold and gain, run
};

namespace
{
// The conversion kind sits from bit 4 upwards. The two LFO rates carry 0 in the table and get
// their value from setLfoRate instead, since a tempo division may override them.
constexpr int typeInt = 1 << 4;
constexpr int typeLin = 2 << 4;
constexpr int typeLog = 3 << 4;

// Fields are addressed as 4-byte words from the start of CTRLINFO, so a field listed here must be
// 4 bytes wide and aligned. Because offsetof supplies the position, adding a member elsewhere in
// the record does not upset the tables.
#define QE_CTRL_WORD(field) static_cast<int32_t> (offsetof (CTRLINFO, field) / 4)

// clang-format off
    const PARAMINFO paramInfo[30] = {
        { QE_CTRL_WORD (lfo1.shape),         typeInt, 0, 8, 1 },
        { QE_CTRL_WORD (lfo1.rate),          0,       0.05f, 20, 1 },
        { QE_CTRL_WORD (lfo1.depth),         typeLin, 0, 0.5f, 200 },
        { QE_CTRL_WORD (lfo1.duty),          typeLin, 0.01f, 0.99f, 100 },
        { QE_CTRL_WORD (lfo1.offset),        typeLin, 0, 3.1415927f, 57.29578f },
        { QE_CTRL_WORD (lfo1.tempo),         typeInt, 0, 29, 1 },
        { QE_CTRL_WORD (lfo2.shape),         typeInt, 0, 8, 1 },
        { QE_CTRL_WORD (lfo2.rate),          0,       0.05f, 20, 1 },
        { QE_CTRL_WORD (lfo2.depth),         typeLin, 0, 0.5f, 200 },
        { QE_CTRL_WORD (lfo2.duty),          typeLin, 0.01f, 0.99f, 100 },
        { QE_CTRL_WORD (lfo2.offset),        typeLin, 0, 3.1415927f, 57.29578f },
        { QE_CTRL_WORD (lfo2.tempo),         typeInt, 0, 29, 1 },
        { QE_CTRL_WORD (adsr1.mode),         typeInt, 0, 2, 1 },
        { QE_CTRL_WORD (adsr1.retrig),       typeInt, 0, 1, 1 },
        { QE_CTRL_WORD (adsr1.attackTime),   typeLog, 0.001f, 10, 1000 },
        { QE_CTRL_WORD (adsr1.decayTime),    typeLog, 0.001f, 10, 1000 },
        { QE_CTRL_WORD (adsr1.sustainTime),  typeLog, 0.001f, 10, 1000 },
        { QE_CTRL_WORD (adsr1.sustainLevel), typeLin, 0, 1, 100 },
        { QE_CTRL_WORD (adsr1.releaseTime),  typeLog, 0.001f, 10, 1000 },
        { QE_CTRL_WORD (adsr1.threshold),    typeLin, -80, 0, 1 },
        { QE_CTRL_WORD (adsr2.mode),         typeInt, 0, 2, 1 },
        { QE_CTRL_WORD (adsr2.retrig),       typeInt, 0, 1, 1 },
        { QE_CTRL_WORD (adsr2.attackTime),   typeLog, 0.001f, 10, 1000 },
        { QE_CTRL_WORD (adsr2.decayTime),    typeLog, 0.001f, 10, 1000 },
        { QE_CTRL_WORD (adsr2.sustainTime),  typeLog, 0.001f, 10, 1000 },
        { QE_CTRL_WORD (adsr2.sustainLevel), typeLin, 0, 1, 100 },
        { QE_CTRL_WORD (adsr2.releaseTime),  typeLog, 0.001f, 10, 1000 },
        { QE_CTRL_WORD (adsr2.threshold),    typeLin, -80, 0, 1 },
        { QE_CTRL_WORD (env.attackTime),     typeLog, 0.001f, 10, 1000 },
        { QE_CTRL_WORD (env.releaseTime),    typeLog, 0.001f, 10, 1000 },
    };

    // Serves ids 200 to 205 in controllers_set. The limits repeat those of the matching paramInfo
    // rows and have to be changed together with them.
    const MEMBERINFO memberInfo[6] = {
        { QE_CTRL_WORD (lfo1.rate),  3, 0.05f, 20 },
        { QE_CTRL_WORD (lfo2.rate),  3, 0.05f, 20 },
        { QE_CTRL_WORD (lfo1.depth), 2, 0, 0.5f },
        { QE_CTRL_WORD (lfo2.depth), 2, 0, 0.5f },
        { QE_CTRL_WORD (lfo1.duty),  2, 0.01f, 0.99f },
        { QE_CTRL_WORD (lfo2.duty),  2, 0.01f, 0.99f },
    };
// clang-format on
#undef QE_CTRL_WORD

std::minstd_rand randomSource { 1u };
// Stays below gBLOCKSIZE between calls, since controllersForSamples drains it in whole steps.
int pendingSamples = 0; // samples of the processing blocks not yet stepped

// The generator yields 1 to 2147483646, so the quotient lies above 0 and, after float rounding,
// can reach 1.
float nextRandom() noexcept
{
    return static_cast<float> (randomSource()) / 2147483647.0f;
}

// The rate at which the one-pole filters here are run, which is the step rate and not the sample
// rate: 48000 Hz in steps of 256 gives 187.5 per second.
float stepsPerSecond() noexcept
{
    return gFS / static_cast<float> (gBLOCKSIZE);
}

// Rises from 0 to 1 at the turning point m, then falls back to 0 at 2pi. With m at pi, both pi/2
// and 3pi/2 give 0.5. The duty limits of 0.01 and 0.99 keep both divisors away from zero.
float tri (float phi, float m) noexcept
{
    constexpr auto twoPi = static_cast<float> (kTWOPI);
    return phi <= m ? phi / m : (twoPi - phi) / (twoPi - m);
}

// Gives a bipolar value between -depth and depth for a phase of 0 to 2pi. RANDOM needs memory
// between steps, so genLFO handles it before coming here, and an unknown shape gives silence.
float shapeAt (const LFO& lfo, float phi) noexcept
{
    constexpr auto pi = static_cast<float> (kPI);
    const float d = lfo.depth;
    const float m = static_cast<float> (kTWOPI) * lfo.duty;
    switch (lfo.shape)
    {
        case 0:
            return sinf (phi) * d;
        case 1:
            return (2.0f * tri (phi, m) - 1.0f) * d;
        case 2:
            return (phi > m ? 1.0f : -1.0f) * d;
        case 3:
            return (phi - pi) / pi * d;
        case 4:
            return -(phi - pi) / pi * d;
        case 6:
            return (fabsf (sinf (phi)) - 0.5f) * 2.0f * d;
        case 7:
            return (fabsf (sinf (phi)) - 0.5f) * -2.0f * d;
        case 8:
        {
            // The triangle is stretched to -2 .. 2 and clipped to -1 .. 1, which flattens its
            // ends: a triangle value of 0.5 gives 0, while 0.75 and above give 1.
            float t = 4.0f * tri (phi, m) - 2.0f;
            t = t < -1.0f ? -1.0f : (t > 1.0f ? 1.0f : t);
            return t * d;
        }
        default:
            return 0.0f;
    }
}

LFO& lfoOf (int id) noexcept
{
    return id < 6 ? ctrlinfo.lfo1 : ctrlinfo.lfo2;
}

ADSR& adsrOf (int id) noexcept
{
    return id < 20 ? ctrlinfo.adsr1 : ctrlinfo.adsr2;
}

// While a tempo division is chosen, the incoming value is ignored and the present rate is passed
// in again as a real value, so the raw word keeps in step with the tempo-led rate.
void setLfoRate (int id, int action, float value) noexcept
{
    LFO& lfo = lfoOf (id);
    if (lfo.tempo != 0)
        setParamLog (ctrlinfo.params + id, &lfo.rate, actionSetReal, lfo.rate, 0.05f, 20.0f);
    else
        setParamLog (ctrlinfo.params + id, &lfo.rate, action, value, 0.05f, 20.0f);
}

void setSequencerRate (int action, float value) noexcept
{
    auto& seq = ctrlinfo.seq;
    if (seq.tempo != 0)
        setParamLog (ctrlinfo.params + 32, &seq.rate, actionSetReal, seq.rate, 1.0f, 25.0f);
    else
        setParamLog (ctrlinfo.params + 32, &seq.rate, action, value, 1.0f, 25.0f);
}

// Recomputes the rates that have a tempo division; division 0 leaves a rate alone. No raw word is
// handed over here, so the division cases of controllers_set follow up with the rate setters.
void followTempo() noexcept
{
    for (LFO* lfo : { &ctrlinfo.lfo1, &ctrlinfo.lfo2 })
        if (lfo->tempo != 0)
            setMemberLog (&lfo->rate, actionSetReal, calcRate (lfo->tempo), 0.05f, 20.0f);
    if (ctrlinfo.seq.tempo != 0)
        setMemberLog (&ctrlinfo.seq.rate, actionSetReal, calcRate (ctrlinfo.seq.tempo), 1.0f, 25.0f);
}

void updateModelTempo() noexcept
{
    if (modelHooks.updateTempo != nullptr)
        modelHooks.updateTempo();
}

int clampTempo (int bpm) noexcept
{
    return bpm < 30 ? 30 : (bpm > 250 ? 250 : bpm);
}

// Turns two calibration readings of 0 to 255 into an offset and a scale. Readings of 51 and 204
// give an offset of 0.2, a span of 0.6 and a scale of about 1.667, so (reading - offset) * scale
// runs from 0 to 1.
void pedalScale (PEDAL& pedal, int32_t minimum, int32_t maximum) noexcept
{
    constexpr double oneOver255 = 0.00392156862745098;
    pedal.offset = static_cast<float> (minimum * oneOver255);
    const auto span = static_cast<float> (maximum * oneOver255) - pedal.offset;
    // equal readings give no span: keep the pedal's reading unscaled rather than dividing by zero
    pedal.scale = span != 0.0f ? 1.0f / span : 1.0f;
}
} // namespace

// The standard generator replaces a seed of 0 by 1, so those two seeds give the same sequence.
void seedControllersRandom (uint32_t seed) noexcept
{
    randomSource.seed (seed);
}

// Advances the phase by one controllers step, then reads the shape at the phase for output A and
// at phase plus offset for output B. RANDOM and LOG give both outputs the same value, so the
// offset has no effect on them.
void genLFO (LFO* lfo, float* outA, float* outB) noexcept
{
    // Radians per step: at 1 Hz with 256 samples at 48000 Hz this is about 0.0335.
    double increment = lfo->rate * kTWOPI * gTS * gBLOCKSIZE;
    // LOG and EXP use the absolute sine, which repeats after pi, so half the speed gives one dip
    // per cycle of the set rate. TRAPEZOID is stepped at half speed too.
    if (lfo->shape >= 6 && lfo->shape <= 8)
        increment *= 0.5;
    double phase = static_cast<double> (lfo->phase) + static_cast<float> (increment);
    bool wrapped = false;
    if (phase > kTWOPI)
    {
        phase -= kTWOPI;
        wrapped = true;
    }
    lfo->phase = static_cast<float> (phase);
    // Holding the phase at 0 also prevents a wrap, so a stopped RANDOM oscillator keeps its last
    // value.
    if ((lfo->flags & lfoStopped) != 0)
        lfo->phase = 0.0f;

    // A new value is drawn only when the phase wraps. A change of depth therefore shows at the
    // next wrap, not at once.
    if (lfo->shape == 5)
    {
        if (wrapped)
            lfo->held = (nextRandom() - 0.5f) * 2.0f * lfo->depth;
        *outA = *outB = lfo->held;
        return;
    }

    const float theta = lfo->phase;
    double shifted = static_cast<double> (theta) + lfo->offset;
    if (shifted > kTWOPI)
        shifted -= kTWOPI;
    *outA = shapeAt (*lfo, theta);
    *outB = lfo->shape == 6 ? *outA : shapeAt (*lfo, static_cast<float> (shifted));
}

// One step of an envelope. *out is input as well as output: it carries the one-pole state from
// step to step, so the caller must pass the same storage each time.
void genADSR (ADSR* adsr, float* out, float input) noexcept
{
    const float dt = DELTA_T_CONTROLLERS;
    const int32_t before = adsr->gate;
    bool trigger = false;
    // The gate has 3 dB of hysteresis: at a threshold of -20 it opens above -20 and closes below
    // -23, and in between it keeps its state, so a level hovering at the threshold does not
    // retrigger.
    if (input > adsr->threshold)
        adsr->gate = 1;
    if (input < adsr->threshold - 3.0f)
        adsr->gate = 0;
    else
        trigger = before == 0 && adsr->gate == 1 && adsr->done == 1;

    adsr->time += dt;
    // Four times of at most 10 s end by 40 s, so a time capped at 100 still counts as ended.
    if (fabsf (adsr->time) >= 100.0f)
        adsr->time = adsr->time < 0.0f ? -100.0f : 100.0f;

    if (trigger)
    {
        adsr->time = 0.0f;
        adsr->done = 0;
        *out = 0.0f;
    }
    // Keeping done at 1 lets the next opening of the gate restart an envelope that is still
    // running; without retrigger it must first reach stage 4.
    if (adsr->retrig != 0)
        adsr->done = 1;

    const float a = adsr->attackTime;
    const float ad = a + adsr->decayTime;
    const float ads = ad + adsr->sustainTime;
    const float adsrEnd = ads + adsr->releaseTime;
    const float t = adsr->time;
    // Stages come from running totals of the times. With the defaults they end at 0.05, 0.1, 0.15
    // and 0.2 s, so t = 0.12 is stage 2.
    adsr->stage = t > adsrEnd ? 4 : t > ads ? 3 : t > ad ? 2 : t > a ? 1 : 0;

    // SUST takes this step's advance back, so time stands still in the sustain stage until the
    // gate closes; what is left of the sustain time then runs before the release.
    if (adsr->mode == 2 && adsr->stage == 2 && adsr->gate != 0)
        adsr->time -= dt;

    const ONEPOLECOEFFS* coeffs = &adsr->attack;
    float target = 1.0f;
    if (adsr->stage == 1 || adsr->stage == 2)
    {
        coeffs = &adsr->decay;
        target = adsr->sustainLevel;
    }
    else if (adsr->stage >= 3)
    {
        coeffs = &adsr->release;
        target = 0.0f;
    }
    *out = *out * coeffs->a + target * coeffs->b;

    if (adsr->stage == 4)
    {
        adsr->done = 1;
        // LOOP starts over while the gate is open. *out is not reset here, so the new attack
        // continues from the present level.
        if (adsr->mode == 1 && adsr->gate != 0)
        {
            adsr->time = 0.0f;
            adsr->done = 0;
        }
    }
}

// One step for all sources. The sources are written first, the pedals may then replace words, and
// the hook comes last so that it sees this step's outputs.
void controllers (void* filter) noexcept
{
    float a = 0, b = 0;
    genLFO (&ctrlinfo.lfo1, &a, &b);
    // With a depth of at most 0.5, adding 0.5 moves the bipolar output into 0 .. 1.
    control[4] = a + 0.5f;
    control[5] = b + 0.5f;
    genLFO (&ctrlinfo.lfo2, &a, &b);
    control[6] = a + 0.5f;
    control[7] = b + 0.5f;

    // Smooths the level that gates the envelopes: a jump from -80 to -20 dB gives -74 after one
    // step. The follower below reads the unsmoothed level.
    ctrlinfo.inputLevel = static_cast<float> (0.9 * ctrlinfo.inputLevel + 0.1 * main_power_dB);
    genADSR (&ctrlinfo.adsr1, &control[8], ctrlinfo.inputLevel);
    genADSR (&ctrlinfo.adsr2, &control[9], ctrlinfo.inputLevel);

    auto& seq = ctrlinfo.seq;
    if (seq.run != 0)
    {
        seq.phase += seq.rate * gTS * static_cast<float> (gBLOCKSIZE);
        if (seq.phase > 1.0f)
        {
            // Subtracting 1 instead of clearing keeps the remainder, so the average rate stays
            // exact.
            seq.phase -= 1.0f;
            seq.step = seq.stages > 0 ? (seq.step + 1) % seq.stages : 0;
        }
    }
    else
    {
        seq.phase = 0.0f;
        seq.step = 0;
    }
    control[10] = seq.step >= 0 && seq.step < 16 ? seq.values[seq.step] : 0.0f;

    auto& env = ctrlinfo.env;
    const float x = main_power_dB;
    float e = 0.0f;
    if (x > env.threshold)
    {
        // Maps -80 .. 0 dB to 0 .. 1, so -40 dB gives 0.5. At or below the threshold the target is
        // 0 and the follower releases.
        e = static_cast<float> ((x + 80.0f) * 0.0125);
        e = e < 0.0f ? 0.0f : (e > 1.0f ? 1.0f : e);
    }
    if (e > env.state)
        env.state = env.state * env.attack.a + e * env.attack.b;
    else
        env.state = env.state * env.release.a + e * env.release.b;
    const float follower = env.state * env.gain;
    control[11] = follower < 1.0f ? follower : 1.0f;

    // Pairs a control word with the config word that assigns it. 129 copies pedal 1 and 130 copies
    // pedal 2; another value leaves the control word as it was.
    static constexpr struct
    {
        int word, configWord;
    } routes[] = { { 0, 707 },  { 1, 150 },  { 2, 151 },  { 13, 157 }, { 14, 158 }, { 15, 159 },
                   { 16, 160 }, { 17, 161 }, { 18, 162 }, { 19, 163 }, { 20, 164 } };
    for (const auto& route : routes)
    {
        if (config[route.configWord] == 129)
            control[route.word] = ctrlinfo.pedal1.value;
        else if (config[route.configWord] == 130)
            control[route.word] = ctrlinfo.pedal2.value;
    }

    if (modelHooks.controlEffect != nullptr)
        modelHooks.controlEffect (filter);
}

// With steps of 256, a block of 300 samples runs one step and leaves 44, and the next 300 run one
// more and leave 88.
int controllersForSamples (void* filter, int numSamples) noexcept
{
    if (numSamples > 0)
        pendingSamples += numSamples;
    int steps = 0;
    while (pendingSamples >= gBLOCKSIZE)
    {
        pendingSamples -= gBLOCKSIZE;
        controllers (filter);
        ++steps;
    }
    return steps;
}

// Works in stages: a default becomes a plain set, the tables store ids 0-29 and 200-205, the
// switch handles the other ids and the follow-up work, and the last part renews coefficients. The
// table step comes first because the switch reads the converted fields, for instance to pick a
// shape's name.
void controllers_set (void*, int id, int action, float value) noexcept
{
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (id >= 0 && id < 55)
            value = controllersInitvals[id];
    }

    const bool rawBased = id >= 0 && id < 55;
    if (rawBased && ctrlinfo.params == nullptr)
        return; // not bound yet: nothing to convert

    if (id >= 0 && id < 30)
        setParam (&ctrlinfo, id, paramInfo, action, value);
    else if (id >= 200 && id < 206)
        setMember (&ctrlinfo, id, memberInfo, action, value);

    int32_t* raw = ctrlinfo.params;
    const auto v = truncToInt (value);
    switch (id)
    {
        case 0:
        case 6:
            setValueText (id, lfoTypeStr[lfoOf (id).shape]);
            break;
        case 1:
        case 7:
            setLfoRate (id, action, value);
            break;
        // The rate lies four ids below its division: 5 leads to 1 and 11 to 7. followTempo must
        // come first, so that the rate setter stores the new rate.
        case 5:
        case 11:
            setValueText (id, tempos[lfoOf (id).tempo]);
            followTempo();
            setLfoRate (id - 4, actionReapply, 0.0f);
            break;
        case 30:
            setParamIntXL (raw + 30, &ctrlinfo.tempo, action, v, 30, 250);
            // Re-applying a stored preset leaves the global tempo alone; a set or a change also
            // becomes the global tempo.
            if (action != actionReapply)
                config[155] = ctrlinfo.tempo;
            updateModelTempo();
            break;
        case 31:
            setParamBool (raw + 31, &ctrlinfo.tempoSource, action, v);
            setValueText (id, tempoUseStr[ctrlinfo.tempoSource]);
            if (ctrlinfo.tempoSource == 1)
                ctrlinfo.tempo = clampTempo (config[155]); // a global tempo never set must not stop the clock
            updateModelTempo();
            break;
        case 32:
            setSequencerRate (action, value);
            break;
        case 33:
            setParamInt (raw + 33, &ctrlinfo.seq.tempo, action, v, 0, 29);
            setValueText (id, tempos[ctrlinfo.seq.tempo]);
            followTempo();
            setSequencerRate (actionReapply, 0.0f);
            break;
        case 34:
            setParamInt (raw + 34, &ctrlinfo.seq.stages, action, v, 2, 16);
            break;
        case 51:
            setParamBool (raw + 51, &ctrlinfo.autoDelay, action, v);
            setValueText (id, onoffStr[ctrlinfo.autoDelay]);
            break;
        case 52:
            setParamFloat (raw + 52, &ctrlinfo.env.threshold, action, value, -80.0f, 0.0f);
            break;
        case 53:
            setParamFloat (raw + 53, &ctrlinfo.env.gain, action, value, 1.0f, 4.0f);
            break;
        case 54:
            setParamBool (raw + 54, &ctrlinfo.seq.run, action, v);
            setValueText (id, onoffStr[ctrlinfo.seq.run]);
            break;
        // Values from 0.45 to 0.55 change nothing, so a modifier resting near the middle does not
        // flip the oscillator between running and stopped.
        case 206:
        case 207:
        {
            LFO& lfo = id == 206 ? ctrlinfo.lfo1 : ctrlinfo.lfo2;
            if (value > 0.55f)
                lfo.flags &= ~lfoStopped;
            else if (value < 0.45f)
                lfo.flags |= lfoStopped;
            break;
        }
        case 208:
            ctrlinfo.seq.run = truncToInt (value * 2.0f);
            break;
        case paramTempo:
            followTempo();
            break;
        default:
            // Stage values sit in order, so id 40 sets values[5].
            if (id >= 35 && id <= 50)
                setParamFloat (raw + id, &ctrlinfo.seq.values[id - 35], action, value, 0.0f, 1.0f);
            break;
    }

    // Subtracting 12 and taking the remainder by 8 folds both envelopes onto one set of cases: 14
    // and 22 are both attack time. The thresholds, 19 and 27, are left out because neither a curve
    // nor a coefficient depends on them.
    if ((id >= 12 && id <= 18) || (id >= 20 && id <= 26))
    {
        ADSR& adsr = adsrOf (id);
        switch ((id - 12) % 8)
        {
            case 0:
                setValueText (id, mode[adsr.mode]);
                break;
            case 1:
                setValueText (id, onoffStr[adsr.retrig]);
                break;
            case 2:
                setOnePoleFilter (&adsr.attack, 0.3f * adsr.attackTime, stepsPerSecond());
                break;
            case 3:
                setOnePoleFilter (&adsr.decay, 0.3f * adsr.decayTime, stepsPerSecond());
                break;
            case 6:
                setOnePoleFilter (&adsr.release, 0.3f * adsr.releaseTime, stepsPerSecond());
                break;
            default:
                break;
        }
        // graphData is shared by both envelopes and shows whichever was set last.
        calcGraph (&adsr);
    }
    else if (id == 28)
        setOnePoleFilter (&ctrlinfo.env.attack, ctrlinfo.env.attackTime, stepsPerSecond());
    else if (id == 29)
        setOnePoleFilter (&ctrlinfo.env.release, ctrlinfo.env.releaseTime, stepsPerSecond());
}

// Binding the raw words has to precede the loop, since controllers_set returns early without them.
void controllers_init() noexcept
{
    pendingSamples = 0;
    ctrlinfo.params = patch.params;
    ctrlblock.params = patch.params;
    ctrlblock.inUse = 1;
    ctrlblock.numParams = 55;
    ctrlblock.tempo = 1;
    ctrlblock.set = controllers_set;
    ctrlblock.page = controllers_gui;
    for (int id = 0; id < 55; ++id)
        controllers_set (nullptr, id, actionSetReal, controllersInitvals[id]);
    // A time past the end puts the envelopes in stage 4, so nothing plays at start-up and the next
    // step sets done, which a trigger needs.
    ctrlinfo.adsr1.time = 100.0f;
    ctrlinfo.adsr2.time = 100.0f;
}

// The step length is renewed first, then the stored raw words are run through the setter again,
// which also rebuilds the coefficients for the present sample rate.
void controllers_update() noexcept
{
    DELTA_T_CONTROLLERS = static_cast<float> (gBLOCKSIZE) * gTS;
    for (int id = 0; id < 55; ++id)
        controllers_set (nullptr, id, actionReapply, 0.0f);
    ctrlinfo.lfo1.flags &= ~lfoStopped;
    ctrlinfo.lfo2.flags &= ~lfoStopped;
}

// Samples the envelope at the middle of 100 equal slices, so its total length always fills the
// graph. The defaults last 0.2 s and are read at 0.001, 0.003 and so on up to 0.199.
void calcGraph (const ADSR* adsr) noexcept
{
    const float a = adsr->attackTime;
    const float ad = a + adsr->decayTime;
    const float ads = ad + adsr->sustainTime;
    const float end = ads + adsr->releaseTime;
    const float level = adsr->sustainLevel;
    const float s = end * 0.01f;
    // Slopes of decay and release. A level of 0.5 reached in 0.05 s gives -10 per second. The
    // minimum time of 0.001 s keeps these divisors from being zero.
    const float l = (level - 1.0f) / adsr->decayTime;
    const float h = -level / adsr->releaseTime;

    float e = s * 0.5f;
    for (float& point : graphData)
    {
        if (e > end)
            point = 0.0f;
        else if (e > ads)
            point = h * e + (level - ads * h);
        else if (e > ad)
            point = level;
        else if (e > a)
            point = l * e + (1.0f - l * a);
        else
            point = e / a;
        e += s;
    }
}

// Has to be called again after the calibration words change, as the scales are not derived
// anywhere else here.
void updatePedalCal() noexcept
{
    pedalScale (ctrlinfo.pedal1, config[265], config[266]);
    pedalScale (ctrlinfo.pedal2, config[267], config[268]);
}
} // namespace PROTOCOL1
