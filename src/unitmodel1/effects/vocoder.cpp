/*
 * Keeps the settings of one vocoder block, designs its two filter sets and draws its seven
 * front-panel pages; the process function is empty. vocoder_set stores a value, and a change of
 * band count, start, stop, shift or resonance sends it through bandLayout, which recomputes the
 * coefficients of the bands in use. Each call that gets past the null checks ends by handing the
 * current taps to the filter states, so the states must exist before the first set. vocoder_init
 * therefore creates them ahead of loading the defaults. The pages change values through the shared
 * page helpers or through vocoder_set.
 */
#include "unitmodel1/effects/vocoder.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/FilterDesign.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"

#include <cmath>
#include <cstddef>
#include <initializer_list>

namespace PROTOCOL1
{
VOCODER vocoder1 = makeRecord<VOCODER> (makeBlockHeader ("VOC", 26, 146));
int32_t vocoderPage = 0;

namespace
{
constexpr int vocoderType = 26;
// At its corner frequency a second-order low-pass or high-pass has a gain equal to its Q. The
// product 1.3065 * 0.54118 is about 0.707, so the cascaded pair is 3 dB down there.
constexpr float qLow = 1.3065f; // the two sections of a fourth-order Butterworth response
constexpr float qHigh = 0.54118f;
// Upper limit for shifted frequencies: a stop of 20000 Hz with a shift of 2 would ask for 40000 Hz
// and is designed at 22000 Hz instead.
constexpr float shiftedLimit = 22000.0f;
constexpr double maxBandQ = 200.0; // bands closer than this leave a start at (or above) the stop frequency designable

// clang-format off
const float initvals[VOCODER_NUMPARAMS] = {
    0, 16, 200, 5000, 1, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0,
};
// clang-format on
const char* const sourceStr[2] = { "LEFT", "RIGHT" };

// Gives a field's place in the record for the tables below. The parameter table ends at
// VOCODER_GLOBALMIX; the band levels, band pans and bypass that follow in the enum are stored by
// the switch in vocoder_set.
#define VOCWORD(field) wordOf (offsetof (VOCODER, field))
// clang-format off
const PARAMINFO paramInfo[VOCODER_GLOBALMIX + 1] = {
    { VOCWORD (inputSource), 0x10, 0, 1, 1 },
    { VOCWORD (bandCountIndex), 0x10, 0, 3, 1 },
    { VOCWORD (start), 0x231, 20, 2000, 1 },
    { VOCWORD (stop), 0x230, 2000, 20000, 1 },
    { VOCWORD (shift), 0x32, 0.5f, 2, 1 },
    { VOCWORD (freeze), 0x10, 0, 1, 1 },
    { VOCWORD (masterLevel), 0x521, 0, 1, 100 },
    { VOCWORD (masterPan), 0x521, -1, 1, 100 },
    { VOCWORD (resonance), 0x32, 0.2f, 5, 1 },
    { VOCWORD (attack), 0x432, 0.005f, 1, 1000 },
    { VOCWORD (release), 0x432, 0.005f, 1, 1000 },
    { VOCWORD (hpMix), 0x521, 0, 1, 100 },
    QE_MIXER_GROUP_PARAMINFO,
};
// Rows for VOCODER_MIXCTRL to VOCODER_MASTERPANCTRL. VOCODER_FREEZECTRL comes after them in the
// enum and has its own case in vocoder_set, because it needs a threshold.
const MEMBERINFO memberInfo[5] = {
    QE_MIXER_GROUP_MEMBERINFO,
    { VOCWORD (masterLevel), 2, 0, 1 },
    { VOCWORD (masterPan), 2, -1, 1 },
};
// clang-format on
#undef VOCWORD

VOCODER* asVocoder (void* block) noexcept
{
    return static_cast<VOCODER*> (block);
}

/** One band's two sections as a pair designed by design (section Q, frequency), into channel (0 left, 1 right). */
template <typename Design>
void designPair (VOCODER* v, int band, int channel, Design design) noexcept
{
    // One buffer serves both sections, so the first result has to be stored before the second
    // design overwrites it.
    FILTERCOEFFS coeffs {};
    design (&coeffs, 0);
    setBiquadMono (&v->first[band], &coeffs, channel);
    design (&coeffs, 1);
    setBiquadMono (&v->second[band], &coeffs, channel);
}

float limited (double frequency) noexcept
{
    return static_cast<float> (frequency > shiftedLimit ? shiftedLimit : frequency);
}

// Places n + 1 bands at start * k^i, with equal ratios between neighbours. Band 0 is a low-pass at
// the start frequency, band n a high-pass at the stop frequency, and those between are
// band-passes. Bands above n keep whatever coefficients they had. With 200 Hz, 5000 Hz and 16
// bands, n is 15 and k is 25^(1/15), about 1.239.
void bandLayout (VOCODER* v) noexcept
{
    // Written as negated comparisons so that a NaN is turned away as well as zero and negative
    // values. Both frequencies take part in the ratio below.
    if (! (v->start > 0.0f) || ! (v->stop > 0.0f))
        return; // the first steps of the set-up: nothing to design yet
    const int n = 4 * (v->bandCountIndex + 1) - 1;
    const double k = std::pow (static_cast<double> (v->stop) / v->start, 1.0 / n);
    const double start = v->start;
    const double shift = v->shift;

    // Channel 1, the right set, uses the plain frequencies, and channel 0, the left set, the
    // shifted ones.
    for (int channel = 1; channel >= 0; --channel)
    {
        const double factor = channel == 1 ? 1.0 : shift;
        const float low = static_cast<float> (start * factor);
        designPair (v, 0, channel, [low] (FILTERCOEFFS* c, int s) { lowpassEQ (c, s == 0 ? qLow : qHigh, low); });
        const float high = limited (start * std::pow (k, n) * factor);
        designPair (v, n, channel, [high] (FILTERCOEFFS* c, int s) { highpassEQ (c, s == 0 ? qLow : qHigh, high); });
    }

    // A start at or above the stop frequency gives k <= 1 and no spread between the bands: the band Q is then
    // limited instead of dividing by zero (or going negative).
    const double spread = std::sqrt (k) - std::sqrt (1.0 / k);
    // The spread is the relative width of a band whose edges lie halfway, in ratio, to its
    // neighbours, so 1 / spread is the Q that just fills it. For k = 1.239 the spread is about
    // 0.215, and a resonance of 1 gives a Q near 14. More resonance narrows the bands.
    const double bandQ = spread > 3.0 * v->resonance / maxBandQ ? 3.0 * v->resonance / spread : maxBandQ;
    // The two sections are staggered onto the 3 dB edges of a band-pass with this Q centred on c.
    // Their geometric mean is c and their distance is c / bandQ. With a Q of 13.95 and c = 1000 Hz
    // they land near 965 and 1036 Hz.
    const double s = std::sqrt (4.0 * bandQ * bandQ + 1.0) - 1.0;
    for (int i = 1; i < n; ++i)
        for (int channel = 1; channel >= 0; --channel)
        {
            const double c = channel == 1 ? start * std::pow (k, i) : limited (start * std::pow (k, i) * shift);
            const double f1 = c * s / (2.0 * bandQ);
            const float q = static_cast<float> (bandQ);
            const float lower = static_cast<float> (f1);
            const float upper = static_cast<float> (c * c / f1);
            designPair (v, i, channel,
                        [q, lower, upper] (FILTERCOEFFS* co, int sec)
                        { bandpassEQ (co, q, sec == 0 ? lower : upper); });
            // Both channels write these fields and channel 0 comes last, so freq ends up with the
            // shifted frequencies. Reversing the channel loop would change what is kept here.
            v->first[i].freq = lower;
            v->second[i].freq = upper;
        }
}

// Pairs the states with the taps in the same order as the creation loop in vocoder_init: left
// first, left second, right first, right second. The two must stay in step. Bands outside the
// current count are included.
void reloadStates (VOCODER* v) noexcept
{
    for (int b = 0; b < vocoderBands; ++b)
    {
        reloadState (v->states[0][b], v->first[b].tapsL);
        reloadState (v->states[1][b], v->second[b].tapsL);
        reloadState (v->states[2][b], v->first[b].tapsR);
        reloadState (v->states[3][b], v->second[b].tapsR);
    }
}
} // namespace

void vocoder (void*) noexcept {}

// Resolves a default, stores the value through the table that covers the index, then lets the
// switch rebuild what depends on it. bandLayout and the coefficient calculations read the record's
// fields, not value, so storing has to come first.
void vocoder_set (void* block, int index, int action, float value) noexcept
{
    auto* v = asVocoder (block);
    if (v == nullptr || v->header.params == nullptr)
        return;
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index >= 0 && index < VOCODER_NUMPARAMS)
            value = initvals[index];
    }
    int32_t* raw = v->header.params;
    if (index >= 0 && index <= VOCODER_GLOBALMIX)
        setParam (v, index, paramInfo, action, value);
    else if (index >= VOCODER_MIXCTRL && index <= VOCODER_MASTERPANCTRL)
        setMember (v, index, memberInfo, action, value);

    switch (index)
    {
        case VOCODER_INSOURCE:
            setNamedText (index, sourceStr, 2, v->inputSource);
            // Runs for whichever action arrives, so reapplying the input source also clears the
            // running values.
            for (auto& states : v->bandStates)
                for (float& state : states)
                    state = 0.0f;
            break;
        case VOCODER_NUMBANDS:
        case VOCODER_FREQSTART:
        case VOCODER_FREQSTOP:
        case VOCODER_CSHIFT:
        case VOCODER_RES:
            bandLayout (v);
            break;
        case VOCODER_ATTACK:
            // The time is kept in seconds and its coefficient is derived here, so code that writes
            // attack directly would leave attackCoef stale. Release works the same way.
            v->attackCoef = calcOnePoleFilter (v->attack, gFS);
            break;
        case VOCODER_RELEASE:
            v->releaseCoef = calcOnePoleFilter (v->release, gFS);
            break;
        case VOCODER_FREEZECTRL:
            // Turns a controller position into a switch with its threshold at 0.5: 0.49 gives 0
            // and 0.5 gives 1. Full travel gives 2, which is why the limits 0 and 1 are passed
            // along. The caller's action is not used.
            setMemberInt (&v->freeze, actionSetReal, truncToInt (value * 2.0f), 0, 1);
            break;
        case paramEngage:
            setParamBool (raw + VOCODER_BYPASS, &v->header.bypassed, action, truncToInt (value));
            break;
        default:
            // Levels take parameters 17 .. 32 and pans 33 .. 48. Subtracting the first number of
            // the range gives the band, so parameter 35 is the pan of band index 2.
            if (index >= VOCODER_LEVEL1 && index < VOCODER_PAN1)
                setParamLog (raw + index, &v->bandLevels[index - VOCODER_LEVEL1], action, value, 0.1f, 10.0f);
            else if (index >= VOCODER_PAN1 && index < VOCODER_BYPASS)
                setParamFloat (raw + index, &v->bandPans[index - VOCODER_PAN1], action, value, -1.0f, 1.0f);
            break;
    }
    // Done after the switch so that the states receive taps from a layout that has just been
    // recomputed.
    reloadStates (v);
}

void vocoder_update (VOCODER* v, int action) noexcept
{
    for (int p = 0; p < VOCODER_NUMPARAMS; ++p)
        vocoder_set (v, p, action, initvals[p]);
}

void vocoder_init (VOCODER* v) noexcept
{
    auto* header = &v->header;
    allocateBlockBuffers (header);
    header->set = vocoder_set;
    header->process = vocoder;
    header->page = vocoder_gui;
    header->numParams = VOCODER_NUMPARAMS;
    header->mixParam = VOCODER_MIX;
    header->cpu = 13.0f;
    // Loading the defaults runs bandLayout from the band count onwards, before start, stop, shift
    // and resonance have had their turn. These values keep those early designs finite: a shift or
    // resonance of 0 would lead to 0 / 0 in the band edges.
    v->start = 50.0f;
    v->stop = 5000.0f;
    v->shift = 1.0f;
    v->resonance = 1.0f;
    for (auto* bank : { v->first, v->second })
        for (int b = 0; b < vocoderBands; ++b)
        {
            bank[b].type = b == 0 ? 1 : (b == vocoderBands - 1 ? 3 : 2);
            bank[b].gain = 0.0f;
            bank[b].Q = 0.707f; // a designable start for the set-up's first design; the defaults replace it
            bank[b].freq = 1000.0f;
        }
    // Band 0 gets a real low-pass for both channels, while the loop below initialises the others
    // from index 1.
    for (int channel = 0; channel < 2; ++channel)
        designPair (v, 0, channel, [] (FILTERCOEFFS* c, int s) { lowpassEQ (c, s == 0 ? qLow : qHigh, 50.0f); });
    for (int b = 1; b < vocoderBands; ++b)
    {
        initBiquadStereo (&v->first[b]);
        initBiquadStereo (&v->second[b]);
    }
    // Must precede vocoder_update, because each vocoder_set in it ends in reloadStates, which
    // works on these states.
    for (int b = 0; b < vocoderBands; ++b)
    {
        createBiquadState (v->states[0][b], v->first[b].tapsL);
        createBiquadState (v->states[1][b], v->second[b].tapsL);
        createBiquadState (v->states[2][b], v->first[b].tapsR);
        createBiquadState (v->states[3][b], v->second[b].tapsR);
    }
    vocoder_update (v, actionSetReal);
}

void vocoder_resize (VOCODER* v) noexcept
{
    allocateBlockBuffers (&v->header);
}

// Releases the 4 * 16 filter states as well as the block buffers. vocoder_resize, by contrast,
// leaves the states alone.
void vocoder_destroy (VOCODER* v) noexcept
{
    freeBlockBuffers (&v->header);
    for (auto& states : v->states)
        for (auto& state : states)
            kitFilterFree (state);
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
const char* const tabNames[7] = { "PAGE1", "PAGE2", "LVL1-8", "LVL9-16", "PAN1-8", "PAN9-16", "MIX" };
TABBARINFO tabs = { 7, 0, 0, 3, 68, tabNames };
const int32_t knobmap1[6] = { VOCODER_INSOURCE, VOCODER_NUMBANDS, VOCODER_FREQSTART,
                              VOCODER_FREQSTOP, VOCODER_RES,      VOCODER_CSHIFT };
const char* const labels1[6][2] = { { "INSEL", "" }, { "BANDS", "" }, { "FMIN", "" },
                                    { "FMAX", "" },  { "RES", "" },   { "SHIFT", "" } };
const int32_t knobmap2[6] = { VOCODER_HPMIX,  VOCODER_ATTACK,    VOCODER_RELEASE,
                              VOCODER_FREEZE, VOCODER_MASTERLVL, VOCODER_MASTERPAN };
// Lines up with knobmap2 by position; -1 marks the high-pass mix, attack and release, which have
// no controller.
const int32_t modifierMap2[6] = { -1, -1, -1, VOCODER_FREEZECTRL, VOCODER_MASTERLVLCTRL, VOCODER_MASTERPANCTRL };
const char* const labels2[6][2] = { { "HPMIX", "" },  { "ATT", "" },  { "REL", "" },
                                    { "FREEZE", "" }, { "MLVL", "" }, { "MPAN", "" } };
const char* const sliderLabels[vocoderBands] = { "1", "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                                 "9", "10", "11", "12", "13", "14", "15", "16" };
const char* const panLabel[vocoderBands][2] = {
    { "PAN1", "" },  { "PAN2", "" },  { "PAN3", "" },  { "PAN4", "" },  { "PAN5", "" },  { "PAN6", "" },
    { "PAN7", "" },  { "PAN8", "" },  { "PAN9", "" },  { "PAN10", "" }, { "PAN11", "" }, { "PAN12", "" },
    { "PAN13", "" }, { "PAN14", "" }, { "PAN15", "" }, { "PAN16", "" },
};
// Literal parameter numbers: VOCODER_PAN1 is 33 and the last band's pan is 48. Inserting a
// parameter ahead of the pans in the enum means changing these too.
const int32_t panMap[2][8] = { { 33, 34, 35, 36, 37, 38, 39, 40 }, { 41, 42, 43, 44, 45, 46, 47, 48 } };
const POINT_ panCentres[8] = { { 16, 22 }, { 44, 22 }, { 72, 22 }, { 100, 22 },
                               { 30, 46 }, { 58, 46 }, { 86, 46 }, { 114, 46 } };
int32_t position1 = 0;
int32_t position2 = 0;
int32_t sliderPosition = 0;
int32_t panPosition = 0;

float page1Knob (const BLOCK* block, int ctrl) noexcept
{
    const auto* v = reinterpret_cast<const VOCODER*> (block);
    if (ctrl == 0)
        return static_cast<float> (v->inputSource);
    if (ctrl == 1)
        return static_cast<float> (v->bandCountIndex) / 3.0f;
    // The frequency, resonance and shift knobs show the stored parameter word, where 254 is full
    // travel, so their position needs no inverse of the value's scaling.
    return static_cast<float> (block->params[knobmap1[ctrl]]) / 254.0f;
}

float page2Knob (const BLOCK* block, int ctrl) noexcept
{
    const auto* v = reinterpret_cast<const VOCODER*> (block);
    switch (ctrl)
    {
        case 0:
            return v->hpMix;
        case 3:
            return static_cast<float> (v->freeze);
        case 4:
            return v->masterLevel;
        case 5:
            // Moves -1 .. +1 onto the knob's 0 .. 1, so a centred pan shows at 0.5.
            return (v->masterPan + 1.0f) * 0.5f;
        default:
            return static_cast<float> (block->params[knobmap2[ctrl]]) / 254.0f;
    }
}

// A knob callback receives just the block and the knob number, so the half is a template argument.
// Knob 2 of half 1 reads bandPans[10], labelled PAN11.
template <int half>
float panKnob (const BLOCK* block, int ctrl) noexcept
{
    return (reinterpret_cast<const VOCODER*> (block)->bandPans[8 * half + ctrl] + 1.0f) * 0.5f;
}
} // namespace

int vocoder_gui_pg1 (VOCODER* v, int message) noexcept
{
    return knobPage (&v->header, message, &position1, { 6, knobmap1, labels1, nullptr, nullptr, 9, page1Knob, true });
}

int vocoder_gui_pg2 (VOCODER* v, int message) noexcept
{
    return knobPage (&v->header, message, &position2,
                     { 6, knobmap2, labels2, modifierMap2, nullptr, 9, page2Knob, true });
}

int vocoder_gui_pg3 (VOCODER* v, int message, int half) noexcept
{
    half = half != 0 ? 1 : 0;
    // The selected slider is shared by both level pages: leaving LVL1-8 on its third slider opens
    // LVL9-16 on band 11.
    guiMessHandler2 (message, &sliderPosition, 7);
    const int first = VOCODER_LEVEL1 + 8 * half;
    // The step messages double as actions, so message is passed straight on to vocoder_set.
    if (message == pageStepUp || message == pageStepDown)
        vocoder_set (v, first + sliderPosition, message, 0.0f);
    // Drawn at y = 35, which is 17 + 36 / 2, to mark the middle of the sliders.
    lcdDrawLine ({ 8, 35 }, { 120, 35 }, 1, 0);
    for (int k = 0; k < 8; ++k)
    {
        const int p = first + k;
        vertSlider ({ 14 + 14 * k, 17 }, 36, static_cast<float> (v->header.params[p]) / 254.0f,
                    k == sliderPosition ? 1 : 0, sliderLabels[8 * half + k], valueStr + valueStrWidth * p);
    }
    return 0;
}

int vocoder_gui_pg4 (VOCODER* v, int message, int half) noexcept
{
    half = half != 0 ? 1 : 0;
    // The pans are laid out in two rows of four, so a step of 4 moves to the same column of the
    // other row, for instance from index 5 to index 1.
    if (message == pageUp)
        panPosition -= 4;
    else if (message == pageDown)
        panPosition += 4;
    return knobPage (
        &v->header, message, &panPosition,
        { 8, panMap[half], panLabel + 8 * half, nullptr, panCentres, 7, half == 0 ? panKnob<0> : panKnob<1>, false });
}

int vocoder_gui (void* block, int message) noexcept
{
    auto* v = asVocoder (block);
    if (v == nullptr || v->header.params == nullptr)
        return 0;
    const PAGEFRAME frame { 7, nullptr, &tabs, initvals, VOCODER_NUMPARAMS, nullptr, 0 };
    if (! blockPageFrame (&v->header, message, &vocoderPage, frame))
        return 1;
    // The level pages 2 and 3 and the pan pages 4 and 5 share one function per pair; subtracting
    // the pair's first page gives the half to show.
    switch (vocoderPage)
    {
        case 0:
            return vocoder_gui_pg1 (v, message);
        case 1:
            return vocoder_gui_pg2 (v, message);
        case 2:
        case 3:
            return vocoder_gui_pg3 (v, message, vocoderPage - 2);
        case 4:
        case 5:
            return vocoder_gui_pg4 (v, message, vocoderPage - 4);
        default:
            return guiMixer (&v->header, message, valueStr + valueStrWidth * VOCODER_MIX, 0);
    }
}

const char* vocoder_valueName (int parameter, int raw) noexcept
{
    if (parameter == VOCODER_INSOURCE)
        return nameOf (sourceStr, 2, raw);
    // mixerGroupName expects a position within the mixer group, so VOCODER_MIX becomes 0 and
    // VOCODER_BYPASSMODE 3. Parameters ahead of the group arrive as negative numbers.
    return mixerGroupName (parameter - VOCODER_MIX, raw);
}

void vocoder_register() noexcept
{
    registerRecordType<VOCODER, vocoder_init, vocoder_resize, vocoder_destroy, vocoder_update> (vocoderType,
                                                                                                { &vocoder1 });
}
} // namespace PROTOCOL1
