/*
 * Computes the modulation sources once per audio block, writes them to the control array and then
 * calls controlEffect. The sources are two LFOs, two envelopes, a step sequencer, a level follower
 * and smoothed manual values. Their settings live in the controllers block: controllers_set stores
 * a parameter, then recomputes the rates or filter coefficients that depend on it.
 * controllers_init installs that setter and applies the defaults, so it has to run before the
 * first call of controllers. Phases, envelope times and several control entries carry over between
 * calls, so timing is right only at one call per gBLOCKSIZE samples.
 */
#include "unitmodel2/Protocol2Controllers.h"

#include "core/EngineConstants.h"
#include "unitmodel2/Protocol2Display.h"
#include "unitmodel2/Protocol2Effects.h"
#include "unitmodel2/Protocol2Modifiers.h"
#include "unitmodel2/Protocol2Params.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace PROTOCOL2
{
namespace
{
// Exactly twice unitPi, so the phase wrap and the ramp shapes agree on the length of a period.
static constexpr double unitTwoPi = 6.283185307392;
static constexpr double unitPi = 3.141592653696;
static constexpr int kInt = 1 << 4, kLin = 2 << 4, kLog = 3 << 4;
// Bits of an LFO's flags: stopped pins the phase to zero, follow makes LFO 2 take phase and rate
// from LFO 1.
static constexpr int stoppedFlag = 32;
static constexpr int followFlag = 1;

float control[numControlValues];
float graphData[controllersGraphPoints];
GRAPH ControllersGraph_2 = { 0, 0, 170, 120, graphData, 0.0f, 1.0f,    controllersGraphPoints,
                             0, 2, 0,   0,   0,         0.0f, nullptr, 0 };
// Smoothed level in dB, kept between calls and fed to both envelopes.
double smoothedLevel = 0.0;
// One generator serves both LFOs, so random draws for one shift the sequence the other sees.
std::minstd_rand randomSource;

CTRLDATA& data() noexcept
{
    return getControllersBlock()->d;
}

int* storedWord (int parameter) noexcept
{
    return getParamWord (getControllersBlock(), 0, parameter);
}

// Control steps per second, the rate for the filter coefficients: 48000 Hz with 32-sample blocks
// would give 1500.
float controlRate() noexcept
{
    return gFS / (float) gBLOCKSIZE;
}

double tri (double x, double duty) noexcept
{
    const double edge = duty * unitTwoPi;
    if (x <= edge)
        return edge > 0.0 ? x / edge : 1.0;
    const double fall = (1.0 - duty) * unitTwoPi;
    return fall > 0.0 ? (unitTwoPi - x) / fall : 0.0;
}

// Expects x within one period and returns a value between -depth and depth. Shape 5, the random
// one, is handled in advanceLFO and would give 0 here.
double shapeValue (int shape, double x, double duty, double depth) noexcept
{
    switch (shape)
    {
        case 0:
            return std::sin (x) * depth;
        case 1:
            return (2.0 * tri (x, duty) - 1.0) * depth;
        case 2:
            return x > duty * unitTwoPi ? depth : -depth;
        case 3:
            return (x - unitPi) / unitPi * depth;
        case 4:
            return -(x - unitPi) / unitPi * depth;
        case 6:
            return (std::abs (std::sin (x)) - 0.5) * 2.0 * depth;
        case 7:
            return (std::abs (std::sin (x)) - 0.5) * -2.0 * depth;
        case 8:
            // A trapezoid: doubling the triangle's swing and clamping it holds -1 while tri is
            // below 0.25 and +1 while it is above 0.75.
            return std::clamp (4.0 * tri (x, duty) - 2.0, -1.0, 1.0) * depth;
        default:
            return 0.0;
    }
}

// Maps a time to attack 0, decay 1, sustain 2, release 3 or finished 4. A time exactly on a
// boundary belongs to the earlier stage. With lengths 0.1, 0.2, 0.3 and 0.4 s, t = 0.5 lies
// between 0.3 and 0.6 and gives 2.
int stageAt (const ADSR& e, float t) noexcept
{
    const float a = e.attack, ad = a + e.decay, ads = ad + e.sustain, adsr = ads + e.release;
    if (t > adsr)
        return 4;
    if (t > ads)
        return 3;
    if (t > ad)
        return 2;
    if (t > a)
        return 1;
    return 0;
}

// Advances one envelope by one control step. out is the filter's memory as well as its result, so
// the caller must hand back the previous value. Returns 0 in attack, 1 in decay and sustain, 2 in
// release or when finished.
int stepEnvelope (ADSR& e, float& out, double level) noexcept
{
    const int gateBefore = e.gate;
    // The 3 dB gap stops the gate from chattering: at a threshold of -20 it opens above -20,
    // closes below -23 and keeps its state in between.
    if (level > e.threshold)
        e.gate = 1;
    else if (e.threshold - 3.0 > level)
        e.gate = 0;
    const bool trigger = gateBefore == 0 && e.gate == 1 && e.ready == 1;

    e.elapsed += DELTA_T_CONTROLLERS;
    // The limit stops an idle envelope's time from growing. 100 s is beyond the 40 s that four
    // stages of at most 10 s can take, so it still counts as finished.
    e.elapsed = std::clamp (e.elapsed, -100.0f, 100.0f);

    if (trigger)
    {
        e.elapsed = 0.0f;
        e.ready = 0;
        out = 0.0f;
    }
    // Retrigger rearms at once, so the next rising gate restarts a running envelope. Without it,
    // ready returns only when stage 4 is reached.
    if (e.retrigger == 1)
        e.ready = 1;

    e.stage = stageAt (e, e.elapsed);
    if (e.stage == 4)
    {
        out = out * e.releaseCoeffs.a;
        e.ready = 1;
        // Mode 1 loops: while the gate stays open, the finished envelope starts over without a new
        // trigger. out is not zeroed here, so the attack continues from its current value.
        if (e.mode == 1 && e.gate == 1)
        {
            e.elapsed = 0.0f;
            e.ready = 0;
        }
        return 2;
    }

    // Mode 2 holds the sustain stage by taking back this step's time for as long as the gate is
    // open.
    if (e.mode == 2 && e.gate == 1 && e.stage == 2)
        e.elapsed -= DELTA_T_CONTROLLERS;

    switch (e.stage)
    {
        case 0:
            // Because b is 1 - a, this approaches 1; decay and sustain approach the level and
            // release approaches 0.
            out = out * e.attackCoeffs.a + e.attackCoeffs.b;
            return 0;
        case 1:
        case 2:
            out = out * e.decayCoeffs.a + e.level * e.decayCoeffs.b;
            return 1;
        default:
            out = out * e.releaseCoeffs.a;
            return 2;
    }
}

// A nonzero tempo division overrides the rate set by hand; division 0 leaves that rate alone.
void deriveTempoRates() noexcept
{
    for (auto* lfo : { &data().lfo1, &data().lfo2 })
        if (lfo->tempoDivision != 0)
            setMemberLog (&lfo->rate, actionSetValue, calcRate (lfo->tempoDivision), 0.05f, 20.0f);
    if (data().seqTempoDivision != 0)
        data().seqRate = std::clamp (calcRate (data().seqTempoDivision), 1.0f, 25.0f);
}

// Tells tempo-synced blocks in use that the tempo changed, through the pseudo parameter 1000.
// controllers_set answers 1000 with deriveTempoRates and returns, so calling it from here cannot
// start another round.
void refreshTempoBlocks()
{
    auto** pool = getEffectsPool();
    for (int i = 0; i < 75; ++i)
    {
        auto* block = pool[i];
        if (block == nullptr || block->inUse == 0 || block->tempoSync == 0)
            continue;
        if (block->set != nullptr)
            block->set (block, 1000, 0, 0.0f);
        setParamVal (block->id, 1000, 0.0f);
        if (block->type >= 2 && block->type <= 34)
            updateEffect (block, 0);
    }
}

// Returns null outside 12 .. 27, and calcGraph does not check for it; controllers_set asks only
// for parameters within that range.
ADSR* adsrOfParameter (int p) noexcept
{
    if (p >= 12 && p <= 19)
        return &data().adsr1;
    if (p >= 20 && p <= 27)
        return &data().adsr2;
    return nullptr;
}
} // namespace

// clang-format off
const PARAMINFO controllersParamInfo[37] = {
    { 55, kInt, 0, 8, 1, 1, nullptr },                   // LFO 1 type
    { 56, kLog, 0.05f, 20, 1, 0, nullptr },              // LFO 1 rate, Hz
    { 57, kLin, 0, 0.5f, 200, 0.0005f, nullptr },        // LFO 1 depth
    { 58, kLin, 0.01f, 0.99f, 100, 0.001f, nullptr },    // LFO 1 duty
    { 59, kLin, 0, (float) unitPi, 57.29578f, (float) (unitPi / 1000), nullptr }, // LFO 1 phase, radians
    { 60, kInt, 0, 29, 1, 1, nullptr },                  // LFO 1 tempo division
    { 79, kInt, 0, 8, 1, 1, nullptr },                   // LFO 2 ...
    { 80, kLog, 0.05f, 20, 1, 0, nullptr },
    { 81, kLin, 0, 0.5f, 200, 0.0005f, nullptr },
    { 82, kLin, 0.01f, 0.99f, 100, 0.001f, nullptr },
    { 83, kLin, 0, (float) unitPi, 57.29578f, (float) (unitPi / 1000), nullptr },
    { 84, kInt, 0, 29, 1, 1, nullptr },
    { 95, kInt, 0, 2, 1, 1, nullptr },                   // ADSR 1 mode
    { 98, kInt, 0, 1, 1, 1, nullptr },                   // ADSR 1 retrigger
    { 99, kLog, 0.001f, 10, 1000, 0, nullptr },          // ADSR 1 attack, s
    { 100, kLog, 0.001f, 10, 1000, 0, nullptr },         // decay
    { 101, kLog, 0.001f, 10, 1000, 0, nullptr },         // sustain time
    { 102, kLin, 0, 1, 100, 0.001f, nullptr },           // sustain level
    { 103, kLog, 0.001f, 10, 1000, 0, nullptr },         // release
    { 104, kLin, -80, 0, 1, 0.1f, nullptr },             // threshold, dB
    { 113, kInt, 0, 2, 1, 1, nullptr },                  // ADSR 2 ...
    { 116, kInt, 0, 1, 1, 1, nullptr },
    { 117, kLog, 0.001f, 10, 1000, 0, nullptr },
    { 118, kLog, 0.001f, 10, 1000, 0, nullptr },
    { 119, kLog, 0.001f, 10, 1000, 0, nullptr },
    { 120, kLin, 0, 1, 100, 0.001f, nullptr },
    { 121, kLog, 0.001f, 10, 1000, 0, nullptr },
    { 122, kLin, -80, 0, 1, 0.1f, nullptr },
    { 151, kLog, 0.001f, 10, 1000, 0, nullptr },         // envelope attack, s
    { 152, kLog, 0.001f, 10, 1000, 0, nullptr },         // envelope release, s
    { 153, kLin, -80, 0, 1, 0.1f, nullptr },             // envelope threshold, dB
    { 154, kLin, 1, 4, 1, 0.01f, nullptr },              // envelope gain
    { 170, 0, 30, 250, 1, 1, nullptr },                  // tempo: handled by controllers_set
    { 171, kInt, 0, 1, 1, 1, nullptr },                  // tempo to use
    { 129, kLog, 1, 30, 1, 0, nullptr },                 // sequencer rate, Hz
    { 127, kInt, 0, 29, 1, 1, nullptr },                 // sequencer tempo division
    { 125, kInt, 2, 16, 1, 1, nullptr },                 // sequencer stages
};

// Indexed by parameter number, so the order must match the cases in controllers_set. Used both by
// controllers_init and by the reset action.
const float controllersInitvals[numControllerParams] = {
    0, 1, 1, 0.5f, (float) unitPi, 0,                    // LFO 1
    0, 1, 1, 0.5f, (float) unitPi, 0,                    // LFO 2
    0, 0, 0.05f, 0.05f, 0.05f, 0.5f, 0.05f, -20,         // ADSR 1
    0, 0, 0.05f, 0.05f, 0.05f, 0.5f, 0.05f, -20,         // ADSR 2
    0, 0, -60, 1,                                        // envelope follower
    120, 0, 5, 0, 8,                                     // tempo, tempo to use, sequencer rate, tempo, stages
    0.1f, 0.8f, 0.3f, 0.6f, 0.2f, 0.9f, 0, 0.4f, 0, 0.4f, 0.2f, 0.9f, 0.6f, 0.1f, 0.5f, 0.7f, // stages 1 .. 16
    0, 0, 0, 0, 0, 0,                                    // auto delay, sequencer run, manual A .. D
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,      // 59 .. 74
    0, 0, 0,                                             // LFO 1 run, LFO 2 run, sequencer run by value
};
// clang-format on

float* getControl() noexcept
{
    return control;
}
CONTROLLERS* getControlInfo() noexcept
{
    return getControllersBlock();
}
GRAPH* getControllersGraph() noexcept
{
    return &ControllersGraph_2;
}
void setLFORandomSeed (uint32_t seed) noexcept
{
    randomSource.seed (seed);
}
void resetControllersLevel() noexcept
{
    smoothedLevel = 0.0;
}

// a + b = 1 gives the filter unity gain, so a constant input is reached without an offset.
void setOnePoleFilter (ONEPOLECOEFFS* c, float time, float rate) noexcept
{
    c->a = calcOnePoleFilter (time, rate);
    c->b = 1.0f - c->a;
}

// After time seconds 1/e of the distance to the target remains. A time of 0.015 s at 1000 steps
// per second gives e^(-1/15), about 0.936. Zero or negative time gives 0, an immediate jump.
float calcOnePoleFilter (float time, float rate) noexcept
{
    const float tr = time * rate;
    return tr > 0.0f ? std::pow (2.7182817f, -1.0f / tr) : 0.0f;
}

namespace
{
// Moves the phase on by the given number of samples and evaluates the shape twice: a at the phase
// itself, b shifted by phaseOffset.
void advanceLFO (LFO* lfo, float* a, float* b, int samples) noexcept
{
    auto& lfo1 = data().lfo1;
    double phase = lfo->phase;
    // controllers runs LFO 1 first, so a following LFO 2 picks up the phase of the current block.
    if ((lfo->flags & followFlag) != 0 && lfo != &lfo1)
    {
        phase = lfo1.phase;
        lfo->rate = lfo1.rate;
    }

    double increment = (double) lfo->rate * unitTwoPi * (double) gTS * (double) samples;
    // The rectified sines of shapes 6 and 7 repeat twice per period, so half speed gives one hump
    // per nominal cycle; shape 8 is slowed likewise.
    if (lfo->shape >= 6 && lfo->shape <= 8)
        increment *= 0.5;

    double p = phase + increment;
    bool wrapped = false;
    // One subtraction is enough as long as a step is shorter than a period. The wrap also marks
    // the moment for a new random value.
    if (p > unitTwoPi)
    {
        p -= unitTwoPi;
        wrapped = true;
    }
    if ((lfo->flags & stoppedFlag) != 0)
        p = 0.0;

    // The offset goes into a separate variable; p alone is stored as the phase, or the offset
    // would accumulate.
    double q = p + lfo->phaseOffset;
    if (q > unitTwoPi)
        q -= unitTwoPi;

    if (lfo->shape == 5)
    {
        // The value is held for a whole period and scaled when drawn, so a depth change shows only
        // after the next wrap. Both outputs are equal here, whatever the phase offset.
        if (wrapped)
            lfo->held = (float) (((double) randomSource() * 4.656614278203832e-10 - 0.5) * 2.0 * lfo->depth);
        *a = *b = lfo->held;
    }
    else
    {
        *a = (float) shapeValue (lfo->shape, p, lfo->duty, lfo->depth);
        *b = (float) shapeValue (lfo->shape, q, lfo->duty, lfo->depth);
    }
    lfo->phase = (float) p;
}
} // namespace

void genLFO (LFO* lfo, float* a, float* b) noexcept
{
    advanceLFO (lfo, a, b, gBLOCKSIZE);
}

// Steps one sample at a time and fills n values of each output, whereas genLFO makes a single step
// for the whole block.
void genLFOblock (LFO* lfo, float* a, float* b, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        advanceLFO (lfo, a + i, b + i, 1);
}

// out must hold the previous result on entry, as stepEnvelope filters it in place.
int genADSR (ADSR* adsr, float* out, float level) noexcept
{
    return stepEnvelope (*adsr, *out, level);
}

// Draws the envelope as straight lines, not as the exponential curves stepEnvelope produces. The
// total time is cut into equal slices, each sampled at its middle. adsr->stage serves as scratch
// here and is set anew by the next stepEnvelope.
void calcGraph (ADSR* adsr) noexcept
{
    const float total = adsr->attack + adsr->decay + adsr->sustain + adsr->release;
    const float step = total / (float) controllersGraphPoints;
    float x = step / 2.0f;
    const float ads = adsr->attack + adsr->decay + adsr->sustain;

    for (int i = 0; i < controllersGraphPoints; ++i)
    {
        adsr->stage = stageAt (*adsr, x);
        float y = 0.0f;
        switch (adsr->stage)
        {
            case 0:
                y = adsr->attack > 0.0f ? x / adsr->attack : 1.0f;
                break;
            case 1:
                // With attack 0.1, decay 0.2 and level 0.5, x = 0.2 gives 1 - 0.5 * 0.1 / 0.2 =
                // 0.75.
                y = adsr->decay > 0.0f ? 1.0f + (adsr->level - 1.0f) * (x - adsr->attack) / adsr->decay : adsr->level;
                break;
            case 2:
                y = adsr->level;
                break;
            case 3:
                y = adsr->release > 0.0f ? adsr->level - adsr->level * (x - ads) / adsr->release : 0.0f;
                break;
            default:
                y = 0.0f;
                break;
        }
        graphData[i] = y;
        x += step;
    }
}

// Both envelopes share graphData, so the curve is computed again before drawing.
int controllers_gui_adsr1 (int)
{
    calcGraph (&data().adsr1);
    drawGraph (&ControllersGraph_2);
    return 0;
}

int controllers_gui_adsr2 (int)
{
    calcGraph (&data().adsr2);
    drawGraph (&ControllersGraph_2);
    return 0;
}

// Stores one parameter, then refreshes what is derived from it. Reset is first turned into setting
// the default, so the later steps see an ordinary set.
void controllers_set (void*, int parameter, int action, float value)
{
    if (action == actionReset)
    {
        value = parameter >= 0 && parameter < numControllerParams ? controllersInitvals[parameter] : 0.0f;
        action = actionSetValue;
    }

    // Has to come before the range check, which would reject 1000.
    if (parameter == 1000)
    {
        deriveTempoRates();
        return;
    }
    if (parameter < 0 || parameter >= numControllerParams)
        return;

    auto* ctrl = getControllersBlock();
    auto& d = data();
    // Parameters 0 to 36 have table rows. The store must precede the switch, whose cases read the
    // updated fields.
    if (parameter <= 36)
        setParam (ctrl, parameter, controllersParamInfo, action, value);

    // The rate parameters 1, 7 and 34 are here too, so that an active tempo division replaces a
    // rate just written.
    switch (parameter)
    {
        case 1:
        case 5:
        case 7:
        case 11:
        case 34:
        case 35:
            deriveTempoRates();
            break;
        case 14:
            // With 0.3 of the stage time as time constant, the filter covers about 96 % of the way
            // by the end of the stage, as e^(-1/0.3) is 0.036.
            setOnePoleFilter (&d.adsr1.attackCoeffs, 0.3f * d.adsr1.attack, controlRate());
            break;
        case 15:
            setOnePoleFilter (&d.adsr1.decayCoeffs, 0.3f * d.adsr1.decay, controlRate());
            break;
        case 18:
            setOnePoleFilter (&d.adsr1.releaseCoeffs, 0.3f * d.adsr1.release, controlRate());
            break;
        case 22:
            setOnePoleFilter (&d.adsr2.attackCoeffs, 0.3f * d.adsr2.attack, controlRate());
            break;
        case 23:
            setOnePoleFilter (&d.adsr2.decayCoeffs, 0.3f * d.adsr2.decay, controlRate());
            break;
        case 26:
            setOnePoleFilter (&d.adsr2.releaseCoeffs, 0.3f * d.adsr2.release, controlRate());
            break;
        case 28:
            setOnePoleFilter (&d.envAttackCoeffs, d.envAttack, controlRate());
            break;
        case 29:
            setOnePoleFilter (&d.envReleaseCoeffs, d.envRelease, controlRate());
            break;
        case 32:
            if (auto* word = storedWord (32))
                setParamIntXL (word, &d.tempo, action, (int) value, 30, 250);
            // Action 0, which controllers_update uses, leaves the configured tempo untouched.
            if (action != 0)
                getConfig()[215] = d.tempo;
            refreshTempoBlocks();
            break;
        case 33:
            // Choosing tempo use 1 takes over the configured tempo, limited to the range of
            // parameter 32.
            if (d.tempoUse == 1)
                d.tempo = std::clamp ((int) getConfig()[215], 30, 250);
            refreshTempoBlocks();
            break;
        case 36:
            break; // the table row already applied the stage count; applying it again doubled each step
        case 53:
            if (auto* word = storedWord (53))
                setParamBool (word, &d.autoDelay, action, (int) value);
            break;
        case 54:
            if (auto* word = storedWord (54))
                setParamBool (word, &d.seqRun, action, (int) value);
            break;
        case 75:
        case 76:
        {
            auto& lfo = parameter == 75 ? d.lfo1 : d.lfo2;
            // Values from 0.45 to 0.55 change nothing, so a controller resting near the middle
            // does not toggle the LFO.
            if (value > 0.55f)
                lfo.flags &= ~stoppedFlag;
            else if (value < 0.45f)
                lfo.flags |= stoppedFlag;
            break;
        }
        case 77:
            // Truncation makes 0.4 stop the sequencer and 0.5 start it; 1.0 gives 2, which
            // controllers treats as running too.
            d.seqRun = (int) (2.0f * value);
            break;
        default:
            // Parameters 37 to 52 map to stages 0 to 15 and 55 to 58 to manual 0 to 3. Without a
            // stored word the field stays unchanged.
            if (parameter >= 37 && parameter <= 52)
            {
                if (auto* word = storedWord (parameter))
                    setParamFloat (word, &d.stages[parameter - 37], action, value, 0, 1, 0.001f);
            }
            else if (parameter >= 55 && parameter <= 58)
            {
                if (auto* word = storedWord (parameter))
                    setParamFloat (word, &d.manual[parameter - 55], action, value, 0, 1, 0.001f);
            }
            break;
    }

    // Keeps the plotted curve current for the envelope just edited. Mode and threshold are left
    // out, since the curve does not depend on them.
    if ((parameter >= 13 && parameter <= 18) || (parameter >= 21 && parameter <= 26))
        calcGraph (adsrOfParameter (parameter));
}

void controllers_update()
{
    for (int p = 0; p < numControllerParams; ++p)
        controllers_set (nullptr, p, 0, 0.0f);
    // The loop passes value 0 to parameters 75 and 76, which stops both LFOs, so they are released
    // again afterwards.
    data().lfo1.flags &= ~stoppedFlag;
    data().lfo2.flags &= ~stoppedFlag;
}

void controllers_init()
{
    auto* ctrl = getControllersBlock();
    // The block is wired up before the loop below starts storing values in it.
    ctrl->inUse = 1;
    setNumParams (*ctrl, numControllerParams);
    ctrl->set = controllers_set;
    ctrl->tempoSync = 1;
    ctrl->paramTable = controllersParamInfo;
    ctrl->params = getPatch() + getBlockLayout (idControllers)->firstWord;

    for (int p = 0; p < numControllerParams; ++p)
        controllers_set (nullptr, p, actionSetValue, controllersInitvals[p]);

    // Places both envelopes past their last stage, so they start finished instead of running an
    // attack.
    data().adsr1.elapsed = 100.0f;
    data().adsr2.elapsed = 100.0f;
}

// Advances every source by one audio block; filter is passed through to controlEffect.
void controllers (void* filter)
{
    auto& d = data();
    float a = 0.0f, b = 0.0f;

    genLFO (&d.lfo1, &a, &b);
    // The shapes swing around zero, so adding 0.5 centres them: at depth 0.5 the output spans 0 to
    // 1.
    control[4] = a + 0.5f;
    control[5] = b + 0.5f;
    genLFO (&d.lfo2, &a, &b);
    control[6] = a + 0.5f;
    control[7] = b + 0.5f;

    const double level = main_power_dB;
    // A tenth of the new level enters per call: a jump from -60 to -20 dB gives -56 first.
    smoothedLevel = smoothedLevel * 0.9 + level * 0.1;
    // control[8] and control[9] double as the envelopes' filter memory, so writing them elsewhere
    // would disturb the curves.
    stepEnvelope (d.adsr1, control[8], smoothedLevel);
    stepEnvelope (d.adsr2, control[9], smoothedLevel);

    // The lower limit of 1 also protects the modulo below from a zero divisor.
    const int stageCount = std::clamp (d.stageCount, 1, 16);
    if (d.seqRun != 0)
    {
        // The phase counts fractions of a stage: at a rate of 5 Hz each stage lasts 0.2 s.
        d.seqPhase += d.seqRate * gTS * (float) gBLOCKSIZE;
        if (d.seqPhase > 1.0f)
        {
            d.seqPhase -= 1.0f;
            d.currentStage = (d.currentStage + 1) % stageCount;
        }
    }
    else
    {
        d.seqPhase = 0.0f;
        d.currentStage = 0;
    }
    // After the stage count is lowered, the current stage may lie beyond it until the next
    // advance: from 12 with 8 stages it goes to 13 % 8 = 5.
    control[10] = d.stages[std::clamp (d.currentStage, 0, 15)];

    // Uses the unsmoothed level, since the follower has its own attack and release. The range -80
    // .. 0 dB maps to 0 .. 1, so -40 gives 0.5; at or below the threshold the target is 0.
    const float target = level > d.envThreshold ? std::clamp ((float) (level + 80.0) * 0.0125f, 0.0f, 1.0f) : 0.0f;
    if (target > d.envValue)
        d.envValue = d.envValue * d.envAttackCoeffs.a + target * d.envAttackCoeffs.b;
    else
        d.envValue = d.envValue * d.envReleaseCoeffs.a + target * d.envReleaseCoeffs.b;
    control[11] = std::min (d.envValue * d.envGain, 1.0f);

    // Any code other than 129 and 130 leaves the control entry at its previous value.
    const auto assign = [&d] (int configWord, float& targetValue)
    {
        const int code = getConfig()[configWord];
        if (code == 129)
            targetValue = d.assign129;
        else if (code == 130)
            targetValue = d.assign130;
    };
    assign (769, control[0]);
    assign (210, control[1]);
    assign (211, control[2]);
    for (int i = 0; i < 12; ++i)
        assign (217 + i, control[13 + i]);

    // Moves 1 % of the remaining way per call to soften jumps; 100 calls cover about 63 %.
    for (int i = 0; i < 4; ++i)
        control[25 + i] = (float) ((double) d.manual[i] * 0.01 + (double) control[25 + i] * 0.99);

    // Comes last, so the control entries already hold this block's values.
    controlEffect (filter);
}
} // namespace PROTOCOL2
