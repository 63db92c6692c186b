/*
 * Models a two-oscillator synthesizer block: synth_set stores a value through the tables, then
 * oscillatorChanged or memberChanged refreshes what depends on it, such as texts, shape graph,
 * pitch ratio, attack coefficients and filter taps. The block's process function is empty; samples
 * come from oscillator, which callers run on one SYNTHOSC at a time. The oscillators have
 * identical runs of parameters, so a parameter index splits into oscillator and offset by
 * division. The random source, the selected page and the selected knobs are shared by both
 * instances. synth_init must have created the filter states before values are set, as each set
 * reloads them.
 */
#include "unitmodel1/effects/synth.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/FilterDesign.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"

#include <cmath>
#include <cstddef>
#include <random>

namespace PROTOCOL1
{
SYNTH synth1 = makeRecord<SYNTH> (makeBlockHeader ("SYN", 25, 144));
SYNTH synth2 = makeRecord<SYNTH> (makeBlockHeader ("SYN", 25, 145));
int32_t synthPage = 0;

namespace
{
constexpr int synthType = 25;
// Index 15, for example, is 15 / 11 = 1 and 15 % 11 = 4: the second oscillator's detune.
constexpr int oscParams = 11; // parameters of one oscillator; oscillator 2's follow oscillator 1's
// Brings a draw of nextRand to about 0 .. 2; taking 1 away centres it on zero.
constexpr float randomScale = 9.313228556407664e-10f;

// clang-format off
const float initvals[SYNTH_NUMPARAMS] = {
    1, 500, 2, 127, 0, 0.5f, 1, 0, 0.01f, 10000, 1,
    1, 500, 2, 127, 0, 0.5f, 1, 0, 0.01f, 10000, 1,
    1, 1, 0, 0, 0, 0, 0,
};
// clang-format on
const char* const lfoTypeNames[7] = { "SINE", "TRIANGLE", "SQUARE", "SAWTOOTH", "RANDOM", "WHT NOISE", "PINK NOISE" };
const char* const trackStr[4] = { "OFF", "ENV ONLY", "PITCH+ENV", "QUANTIZE" };

// A single generator for both blocks and all their oscillators, so the values one of them gets
// depend on how many draws the others made before it.
std::minstd_rand randomSource { 1u };

float nextRand() noexcept
{
    return static_cast<float> (randomSource()); // 1 .. 2^31 - 2, as the platform's rand ranges
}

// The result counts in units of one array element, which is why the rows can add k to reach the
// second oscillator's entry of a per-oscillator array.
#define SYNTHWORD(field) wordOf (offsetof (SYNTH, field))
// Adds an LFO offset straight to the start of a SYNTHOSC, so the LFO has to remain the first
// member of that struct.
#define OSCWORD(k, field) wordOf (offsetof (SYNTH, osc) + (k) * sizeof (SYNTHOSC) + offsetof (LFO, field))
// clang-format off
#define OSCROWS(k, hicutFlags) \
    { OSCWORD (k, shape), 0x10, 0, 6, 1 }, \
    { SYNTHWORD (freq) + (k), 0x232, 20, 2000, 1 }, \
    { SYNTHWORD (track) + (k), 0x10, 0, 3, 1 }, \
    { SYNTHWORD (shiftRaw) + (k), 0x10, 103, 151, 1 }, \
    { SYNTHWORD (detune) + (k), 0x722, -50, 50, 1 }, \
    { OSCWORD (k, duty), 0x521, 0.01f, 0.99f, 100 }, \
    { OSCWORD (k, depth), 0x521, 0, 1, 100 }, \
    { SYNTHWORD (pan) + (k), 0x21, -1, 1, 50 }, \
    { SYNTHWORD (attack) + (k), 0x432, 0.005f, 1, 1000 }, \
    { SYNTHWORD (hicutFreq) + (k), hicutFlags, 200, 20000, 1 }, \
    { SYNTHWORD (Q) + (k), 0x32, 0.5f, 10, 1 }
// Row order is parameter order. The eleven rows of OSCROWS must also keep the order of the cases
// in oscillatorChanged, which receives the row's place within the run.
const PARAMINFO paramInfo[SYNTH_NUMPARAMS] = {
    OSCROWS (0, 0x230),
    OSCROWS (1, 0x232),
    { 0, 0x0000, 0, 1, 1 },
    QE_MIXER_GROUP_PARAMINFO,
    { 0, 0x0000, 0, 0, 0 },
};
#define OSCMEMBERS(k) \
    { SYNTHWORD (freq) + (k), 3, 20, 2000 }, \
    { OSCWORD (k, duty), 2, 0.01f, 0.99f }, \
    { OSCWORD (k, depth), 2, 0, 1 }, \
    { SYNTHWORD (pan) + (k), 2, -1, 1 }, \
    { SYNTHWORD (hicutFreq) + (k), 3, 200, 20000 }
// The mixer rows come first, then five rows per oscillator, then both shifts and both detunes.
// memberChanged relies on this layout. The shift rows write the float shift in semitones and not
// shiftRaw.
const MEMBERINFO memberInfo[17] = {
    QE_MIXER_GROUP_MEMBERINFO,
    OSCMEMBERS (0),
    OSCMEMBERS (1),
    { SYNTHWORD (shift) + 0, 2, -24, 24 },
    { SYNTHWORD (shift) + 1, 2, -24, 24 },
    { SYNTHWORD (detune) + 0, 2, -50, 50 },
    { SYNTHWORD (detune) + 1, 2, -50, 50 },
};
// clang-format on
#undef OSCMEMBERS
#undef OSCROWS
#undef OSCWORD
#undef SYNTHWORD

SYNTH* asSynth (void* block) noexcept
{
    return static_cast<SYNTH*> (block);
}

/** The value of a periodic shape (0 .. 3) at phase 0 .. 2pi; 0 for the random and noise shapes. */
float periodicShape (int shape, double phase, float duty, float amplitude) noexcept
{
    switch (shape)
    {
        case 0:
            return static_cast<float> (std::sin (phase)) * amplitude;
        case 1:
        {
            // Duty is the rising share of the cycle: the value climbs from -1 to 1 up to this
            // phase, then falls back. With duty 0.25 the peak is at pi / 2. The parameter range
            // 0.01 .. 0.99 keeps both divisors above zero.
            const double top = kTWOPI * duty;
            const double v = phase <= top ? phase / top : (kTWOPI - phase) / (kTWOPI * (1.0 - duty));
            return static_cast<float> (2.0 * v - 1.0) * amplitude;
        }
        case 2:
            // Duty is the low share here: at 0.25 the first quarter of the cycle is negative and
            // the rest positive.
            return phase > kTWOPI * duty ? amplitude : -amplitude;
        case 3:
            // The factor is 1 / pi, so the ramp starts at -1, crosses zero at pi and ends at 1.
            return static_cast<float> ((phase - kPI) * 0.3183098861730297) * amplitude;
        default:
            return 0.0f;
    }
}

void shapeGraph (SYNTH* s, int k) noexcept
{
    const auto& lfo = s->osc[k].lfo;
    // Points lie at the end of each step, so the first is one step into the cycle and the last
    // exactly at 2pi. Random and noise shapes leave a flat line of zeros.
    for (int j = 0; j < synthGraphPoints; ++j)
        s->shapeGraph[k][j] = periodicShape (lfo.shape, kTWOPI * (j + 1) / synthGraphPoints, lfo.duty, lfo.depth);
}

void pitchRatio (SYNTH* s, int k) noexcept
{
    // Twelfths of an octave for the shift and 1/1200 for the detune: shift 12 gives ratio 2, shift
    // 0 with detune 50 gives 2^(1/24), about 1.029.
    s->ratio[k] =
        powf (2.0f, static_cast<float> (s->shift[k] * 0.08333333333333333 + s->detune[k] * 0.0008333333333333334));
}

// Both oscillators' low-passes live in one stereo biquad, with k choosing the channel. The new
// taps reach the running states only through the reload at the end of synth_set.
void hicutFilter (SYNTH* s, int k) noexcept
{
    FILTERCOEFFS coeffs {};
    lowpassEQ (&coeffs, s->Q[k], s->hicutFreq[k]);
    setBiquadMono (&s->hicut, &coeffs, k);
}

/** What follows a change of oscillator k's parameter (0 .. 10 of its run). */
void oscillatorChanged (SYNTH* s, int k, int own) noexcept
{
    // Back to the full parameter index, which selects the text slot: the second oscillator's track
    // mode is 11 + 2 = 13.
    const int row = k * oscParams + own;
    switch (own)
    {
        case 0:
            setNamedText (row, lfoTypeNames, 7, s->osc[k].lfo.shape);
            shapeGraph (s, k);
            break;
        case 1:
            s->runningFreq[k] = s->freq[k];
            break;
        case 2:
            setNamedText (row, trackStr, 4, s->track[k]);
            break;
        case 3:
            // The raw range 103 .. 151 is centred on 127, giving -24 .. 24 semitones.
            s->shift[k] = static_cast<float> (s->shiftRaw[k] - 127);
            pitchRatio (s, k);
            break;
        case 4:
            pitchRatio (s, k);
            break;
        case 5:
        case 6:
            shapeGraph (s, k);
            break;
        case 8:
            // Refreshes both coefficients whichever attack changed. During synth_update the second
            // one is settled only at index 19, when its own attack has been stored.
            for (int o = 0; o < 2; ++o)
                s->attackCoef[o] = calcOnePoleFilter (s->attack[o], gFS);
            break;
        case 9:
        case 10:
            hicutFilter (s, k);
            break;
        default:
            break;
    }
}

void memberChanged (SYNTH* s, int index) noexcept
{
    if (index >= SYNTH_FREQ1CTRL && index <= SYNTH_HICUT2CTRL)
    {
        const int k = (index - SYNTH_FREQ1CTRL) / 5;
        // Turns a control's place in its run of five into the parameter offset oscillatorChanged
        // expects. The eighth control (7) gives k = 7 / 5 = 1 and own[2] = 6, the second
        // oscillator's level, which redraws its graph.
        const int own[5] = { 1, 5, 6, 7, 9 };
        oscillatorChanged (s, k, own[(index - SYNTH_FREQ1CTRL) % 5]);
    }
    else if (index >= SYNTH_SHIFT1CTRL && index <= SYNTH_DETUNE2CTRL)
        pitchRatio (s, (index - SYNTH_SHIFT1CTRL) % 2);
}
} // namespace

// Restarts the shared sequence, so equal seeds and equal calls give equal noise. By the standard's
// rule for this generator, seed 0 acts like seed 1.
void seedSynthRandom (uint32_t seed) noexcept
{
    randomSource.seed (seed);
}

// Renders one block at factor times the sample rate, so out needs room for factor * gBLOCKSIZE
// values. Frequency and amplitude are read from the LFO once per call. A null pointer, a factor
// below 1 or an unknown shape leaves both out and the oscillator's state untouched.
SYNTHOSC* oscillator (SYNTHOSC* osc, float* out, int factor) noexcept
{
    if (osc == nullptr || out == nullptr || factor < 1)
        return osc;
    auto& lfo = osc->lfo;
    const int n = factor * gBLOCKSIZE;
    // Dividing by factor keeps the pitch: twice the samples per block, each advancing half as far.
    const double increment = kTWOPI * lfo.rate * gTS / factor;
    const float a = lfo.depth;
    double phase = lfo.phase;
    if (lfo.shape < 0 || lfo.shape > 6)
        return osc;
    for (int i = 0; i < n; ++i)
    {
        // The two noise shapes leave the phase where it is, so a later change to a periodic shape
        // resumes from there.
        if (lfo.shape <= 4)
        {
            phase += increment;
            if (phase > kTWOPI)
            {
                // One subtraction is enough while the increment is no more than a full turn; a
                // larger one would let the phase grow from sample to sample.
                phase -= kTWOPI;
                // Sample and hold: a new value is drawn once per cycle. The amplitude is applied
                // at the draw, so a changed level is heard only from the next cycle on.
                if (lfo.shape == 4)
                    lfo.held = (nextRand() * randomScale - 1.0f) * a;
            }
        }
        switch (lfo.shape)
        {
            case 4:
                out[i] = lfo.held;
                break;
            case 5:
                out[i] = nextRand() * randomScale * a;
                break;
            case 6:
            {
                const float w = nextRand() * randomScale - 1.0f;
                // Three one-pole low-passes with different corner frequencies, summed with a
                // little of the raw noise, approximate a pink spectrum. Their memories stay in the
                // oscillator, so the noise runs on smoothly from block to block.
                osc->pink[0] = 0.99765f * osc->pink[0] + 0.0099046f * w;
                osc->pink[1] = 0.963f * osc->pink[1] + 0.02965164f * w;
                osc->pink[2] = 0.57f * osc->pink[2] + 0.10526913f * w;
                out[i] = (osc->pink[0] + osc->pink[1] + osc->pink[2] + 0.01848f * w) * a;
                break;
            }
            default:
                out[i] = periodicShape (lfo.shape, phase, lfo.duty, a);
                break;
        }
    }
    // The phase runs in double precision within the block and is rounded to float just once here.
    lfo.phase = static_cast<float> (phase);
    return osc;
}

void synth (void*) noexcept {}

void synth_set (void* block, int index, int action, float value) noexcept
{
    auto* s = asSynth (block);
    if (s == nullptr || s->header.params == nullptr)
        return;
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index >= 0 && index < SYNTH_NUMPARAMS)
            value = initvals[index];
    }
    // The bypass index is left out of this range, so setting it stores nothing; the bypass flag
    // changes through paramEngage below.
    if (index >= 0 && index < SYNTH_BYPASS)
    {
        setParam (s, index, paramInfo, action, value);
        // Parameters from 22 upwards belong to neither oscillator and need no further work here.
        if (index < 2 * oscParams)
            oscillatorChanged (s, index / oscParams, index % oscParams);
    }
    else if (index >= SYNTH_MIXCTRL && index <= SYNTH_DETUNE2CTRL)
    {
        setMember (s, index, memberInfo, action, value);
        memberChanged (s, index);
    }
    else if (index == paramEngage)
        setParamBool (s->header.params + SYNTH_BYPASS, &s->header.bypassed, action, truncToInt (value));
    reloadState (s->filter[0], s->hicut.tapsL);
    reloadState (s->filter[1], s->hicut.tapsR);
}

void synth_update (SYNTH* s, int action) noexcept
{
    for (int p = 0; p < SYNTH_NUMPARAMS; ++p)
        synth_set (s, p, action, initvals[p]);
}

void synth_init (SYNTH* s) noexcept
{
    auto* header = &s->header;
    // Comes before synth_update, which has no effect as long as the header lacks params.
    allocateBlockBuffers (header);
    header->set = synth_set;
    header->process = synth;
    header->page = synth_gui;
    header->numParams = SYNTH_NUMPARAMS;
    header->mixParam = SYNTH_MIX;
    header->cpu = 8.0f;
    s->hicut.type = 1;
    for (auto& osc : s->osc)
    {
        osc.lfo.duty = 0.5f;
        osc.lfo.depth = 1.0f;
        osc.lfo.offset = 1.5707964f;
        osc.lfo.smoother.cutoff = 15000.0f;
        osc.lfo.smoother.kind = 0;
        initIIRStereo (&osc.lfo.smoother);
    }
    float* work[2] = { s->workA, s->workB };
    for (int k = 0; k < 2; ++k)
    {
        // Both channel pointers lead to the oscillator's own work buffer, workA for the first and
        // workB for the second.
        s->decimators[k] = { { work[k], work[k] }, downsampleCoeffs, gDNSAMPTAPS };
        kitFIRInit (s->resampler[k], downsampleCoeffs, gDNSAMPTAPS);
    }
    header->mix = 1.0f;
    header->globalMix = 0;
    FILTERCOEFFS coeffs {};
    // A provisional design that gives the states taps to be created from; synth_update then
    // replaces it with the defaults, 10000 Hz at Q 1.
    lowpassEQ (&coeffs, 1.0f, 200.0f);
    setBiquadMono (&s->hicut, &coeffs, 0);
    setBiquadMono (&s->hicut, &coeffs, 1);
    createBiquadState (s->filter[0], s->hicut.tapsL);
    createBiquadState (s->filter[1], s->hicut.tapsR);
    synth_update (s, actionSetReal);
}

void synth_resize (SYNTH* s) noexcept
{
    allocateBlockBuffers (&s->header);
}

void synth_destroy (SYNTH* s) noexcept
{
    freeBlockBuffers (&s->header);
    for (int k = 0; k < 2; ++k)
    {
        kitFilterFree (s->resampler[k]);
        kitFilterFree (s->filter[k]);
    }
}

float synth_freqPosition (const SYNTH* s, int osc) noexcept
{
    if (s == nullptr || osc < 0 || osc > 1 || ! (s->runningFreq[osc] > 0.0f))
        return 0.0f;
    // Logarithmic over two decades: 20 Hz gives 0, 200 Hz gives 0.5 and 2000 Hz gives 1. The test
    // above also turns away zero and NaN, which have no usable logarithm, and the clamp below
    // holds running frequencies outside that span at the ends.
    const float knob = log10f (s->runningFreq[osc] * 0.05f) * 0.5f;
    return knob < 0.0f ? 0.0f : (knob > 1.0f ? 1.0f : knob);
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
const char* const tabNames[5] = { "V1 PG1", "V1 PG2", "V2 PG1", "V2 PG2", "MIX" };
TABBARINFO tabs = { 5, 0, 0, 4, 68, tabNames };
const char* const labels1[6][2] = { { "TYPE", "" },  { "TRACK", "" }, { "FREQ", "" },
                                    { "SHIFT", "" }, { "TUNE", "" },  { "DUTY", "" } };
const char* const labels2[5][2] = { { "LEVEL", "" }, { "PAN", "" }, { "FILTER", "" }, { "Q", "" }, { "ATTACK", "" } };
// First index is the oscillator, second the knob; the columns must line up with labels1 and
// modifierMap1, where -1 means no modifier.
const int32_t knobmap1[2][6] = { { SYNTH_TYPE1, SYNTH_TRACK1, SYNTH_FREQ1, SYNTH_SHIFT1, SYNTH_DETUNE1, SYNTH_DUTY1 },
                                 { SYNTH_TYPE2, SYNTH_TRACK2, SYNTH_FREQ2, SYNTH_SHIFT2, SYNTH_DETUNE2, SYNTH_DUTY2 } };
const int32_t modifierMap1[2][6] = { { -1, -1, SYNTH_FREQ1CTRL, SYNTH_SHIFT1CTRL, SYNTH_DETUNE1CTRL, SYNTH_DUTY1CTRL },
                                     { -1, -1, SYNTH_FREQ2CTRL, SYNTH_SHIFT2CTRL, SYNTH_DETUNE2CTRL,
                                       SYNTH_DUTY2CTRL } };
const int32_t knobmap2[2][5] = { { SYNTH_LEVEL1, SYNTH_PAN1, SYNTH_HICUT1, SYNTH_Q1, SYNTH_ATTACK1 },
                                 { SYNTH_LEVEL2, SYNTH_PAN2, SYNTH_HICUT2, SYNTH_Q2, SYNTH_ATTACK2 } };
const int32_t modifierMap2[2][5] = { { SYNTH_LEVEL1CTRL, SYNTH_PAN1CTRL, SYNTH_HICUT1CTRL, -1, -1 },
                                     { SYNTH_LEVEL2CTRL, SYNTH_PAN2CTRL, SYNTH_HICUT2CTRL, -1, -1 } };
// Selected knobs, one for the shape pages and one for the output pages. They are kept per kind of
// page, so moving from one oscillator to the other stays on the same knob.
int32_t position1 = 0;
int32_t position2 = 0;

// The page callback receives just the block and the knob number, so the oscillator is fixed as a
// template argument.
template <int osc>
float shapeKnob (const BLOCK* block, int ctrl) noexcept
{
    const auto* s = reinterpret_cast<const SYNTH*> (block);
    switch (ctrl)
    {
        case 0:
            return static_cast<float> (s->osc[osc].lfo.shape) / 6.0f;
        case 1:
            return static_cast<float> (s->track[osc]) / 3.0f;
        case 2:
            return synth_freqPosition (s, osc);
        case 3:
            // Taken from the float shift and not the raw value, so the knob also follows changes
            // made through the shift control; no shift gives 0.5.
            return (s->shift[osc] + 24.0f) / 48.0f;
        case 4:
            return (s->detune[osc] + 50.0f) * 0.01f;
        default:
            return s->osc[osc].lfo.duty;
    }
}

template <int osc>
float outputKnob (const BLOCK* block, int ctrl) noexcept
{
    const auto* s = reinterpret_cast<const SYNTH*> (block);
    switch (ctrl)
    {
        case 0:
            return s->osc[osc].lfo.depth;
        case 1:
            return (s->pan[osc] + 1.0f) * 0.5f;
        case 2:
            // Two decades again: 200 Hz gives 0, 2000 Hz gives 0.5 and 20000 Hz gives 1. The guard
            // keeps a cutoff of zero out of the logarithm.
            return s->hicutFreq[osc] > 0.0f ? log10f (s->hicutFreq[osc] * 0.005f) * 0.5f : 0.0f;
        default:
            // Filter Q and attack are drawn from their raw values, where 254 is the full turn.
            return static_cast<float> (block->params[knobmap2[osc][ctrl]]) / 254.0f;
    }
}

int shapePage (SYNTH* s, int message, int osc) noexcept
{
    const KNOBPAGE page {
        6, knobmap1[osc], labels1, modifierMap1[osc], nullptr, 9, osc == 0 ? shapeKnob<0> : shapeKnob<1>, true
    };
    return knobPage (&s->header, message, &position1, page);
}

int outputPage (SYNTH* s, int message, int osc) noexcept
{
    const KNOBPAGE page {
        5, knobmap2[osc], labels2, modifierMap2[osc], nullptr, 9, osc == 0 ? outputKnob<0> : outputKnob<1>, true
    };
    return knobPage (&s->header, message, &position2, page);
}
} // namespace

int synth_gui_pg1 (SYNTH* s, int message) noexcept
{
    return shapePage (s, message, 0);
}

int synth_gui_pg2 (SYNTH* s, int message) noexcept
{
    return outputPage (s, message, 0);
}

int synth_gui_pg3 (SYNTH* s, int message) noexcept
{
    return shapePage (s, message, 1);
}

int synth_gui_pg4 (SYNTH* s, int message) noexcept
{
    return outputPage (s, message, 1);
}

int synth_gui (void* block, int message) noexcept
{
    auto* s = asSynth (block);
    if (s == nullptr || s->header.params == nullptr)
        return 0;
    const PAGEFRAME frame { 5, nullptr, &tabs, initvals, SYNTH_NUMPARAMS, nullptr, 0 };
    // A false result ends the handling here, before a page function gets the message.
    if (! blockPageFrame (&s->header, message, &synthPage, frame))
        return 1;
    switch (synthPage)
    {
        case 0:
            return synth_gui_pg1 (s, message);
        case 1:
            return synth_gui_pg2 (s, message);
        case 2:
            return synth_gui_pg3 (s, message);
        case 3:
            return synth_gui_pg4 (s, message);
        default:
            return guiMixer (&s->header, message, valueStr + valueStrWidth * SYNTH_MIX, 0);
    }
}

const char* synth_valueName (int parameter, int raw) noexcept
{
    if (parameter == SYNTH_TYPE1 || parameter == SYNTH_TYPE2)
        return nameOf (lfoTypeNames, 7, raw);
    if (parameter == SYNTH_TRACK1 || parameter == SYNTH_TRACK2)
        return nameOf (trackStr, 4, raw);
    // Passes the place within the mixer group, which is negative for the remaining oscillator
    // parameters.
    return mixerGroupName (parameter - SYNTH_MIX, raw);
}

void synth_register() noexcept
{
    registerRecordType<SYNTH, synth_init, synth_resize, synth_destroy, synth_update> (synthType, { &synth1, &synth2 });
}
} // namespace PROTOCOL1
