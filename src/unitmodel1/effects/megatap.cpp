/*
 * Turns a few shape settings into per-tap delays, gains and pans for a multi-tap delay.
 * megatap_set stores a value and then recalculates the tap tables that depend on it; calcWaveform
 * supplies the curve for all three, read as gaps between taps for the delays and as direct values
 * for gains and pans. A table of random numbers, shared at file level and drawn in megatap_init,
 * varies the gaps. It must be filled before the defaults are applied, because applying them
 * already calculates the taps.
 */
#include "unitmodel1/effects/megatap.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/FilterDesign.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"
#include "unitmodel1/effects/ListPage.h"

#include <cmath>
#include <cstddef>
#include <random>

namespace PROTOCOL1
{
// The order is that of the shape numbers in calcWaveform, so the two must change together.
const char* const shapeStr[6] = { "CONSTANT", "INCREASING", "DECREASING", "UP / DOWN", "DOWN / UP", "SINE" };

MEGATAP megatap1 = makeRecord<MEGATAP> (makeBlockHeader ("MGT", 27, 147));
int32_t megatapPage = 0;

namespace
{
constexpr int megatapType = 27;
constexpr int shapeCount = 6;
constexpr float timeMin = 0.001f;
constexpr float timeMax = 2.5f;

// 40 values of 0 .. 2 varying the tap spacing; the unit draws them from the C library's generator, unseeded.
std::minstd_rand randomSource { 1u };
float random_[megatapMaxTaps] = {};

const float initvals[MEGATAP_NUMPARAMS] = { 1, 1, 2, 0, 16, 1, 0.25f, 0, 0, 5, 0.25f, 0, 0.25f, 0, 0, 0, 0, 0 };

#define MEGAWORD(field) wordOf (offsetof (MEGATAP, field))
// clang-format off
const PARAMINFO paramInfo[MEGATAP_NUMPARAMS] = {
    { MEGAWORD (inGain), 0x0020, 0, 1, 100 },
    { MEGAWORD (masterLevel), 0x0020, 0, 1, 100 },
    { MEGAWORD (time), 0x0000, 0.001f, 8, 1000 },
    { MEGAWORD (time), 0x0000, 0.001f, 0.1f, 1000 },
    { MEGAWORD (numTaps), 0x0010, 1, 40, 1 },
    { MEGAWORD (timeShape), 0x0010, 0, 5, 1 },
    { MEGAWORD (timeAlpha), 0x0020, 0, 1, 100 },
    { MEGAWORD (ampShape), 0x0010, 0, 5, 1 },
    { MEGAWORD (ampAlpha), 0x0020, 0, 1, 100 },
    { MEGAWORD (panShape), 0x0010, 0, 5, 1 },
    { MEGAWORD (panAlpha), 0x0020, 0, 1, 100 },
    { MEGAWORD (randomize), 0x0020, 0, 0.5f, 200 },
    { 0, 0x0050, 0, 1, 100 },
    { 0, 0x0060, -50, 13.5f, 1 },
    { 0, 0x0070, -1, 1, 1 },
    { 0, 0x00A0, 0, 4, 1 },
    { 0, 0x00B0, 0, 1, 1 },
    { 0, 0x0000, 0, 1, 1 },
};
// Ranges for the controller inputs, in the order megatap_set lists their cases: mix, level, pan,
// input gain, master level. The last two write the same fields as the parameters of that name.
const MEMBERINFO memberInfo[5] = {
    { 0, 5, 0, 1 },
    { 0, 6, -50, 13.5f },
    { 0, 7, -1, 1 },
    { MEGAWORD (inGain), 2, 0, 1 },
    { MEGAWORD (masterLevel), 2, 0, 1 },
};
// clang-format on
#undef MEGAWORD

MEGATAP* asMegatap (void* block) noexcept
{
    return static_cast<MEGATAP*> (block);
}

// Caps the count at the size of the tap arrays. Zero or less passes through, and the callers then
// write no taps.
int tapCount (const MEGATAP* m) noexcept
{
    return m->numTaps > megatapMaxTaps ? megatapMaxTaps : m->numTaps;
}

void calcTapDelays (MEGATAP* m) noexcept
{
    const int n = tapCount (m);
    if (n <= 0)
        return;
    float w[megatapMaxTaps] = {};
    calcWaveform (m->timeShape, m->timeAlpha, n, w);
    float sums[megatapMaxTaps] = {};
    float sum = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        // Each value is the gap before a tap, and the running sum is its position. The absolute
        // value keeps gaps from being negative, so delays never decrease from one tap to the next.
        sum += std::fabs (w[i] + m->randomize * random_[i]);
        sums[i] = sum;
    }
    // Written as a negated comparison so that NaN is caught as well as zero.
    if (! (sum > 0.0f) || ! std::isfinite (sum))
    {
        // Every gap is zero (one SINE tap with alpha 1, say): the taps are spaced evenly instead of dividing by zero.
        for (int i = 0; i < n; ++i)
            sums[i] = static_cast<float> (i + 1);
        sum = static_cast<float> (n);
    }
    // Scaling by the total puts the last tap at the set time whatever the shape. Four CONSTANT
    // taps over 1 s without randomness have sums 1, 2, 3, 4 and land at 0.25, 0.5, 0.75 and 1 s.
    const float scale = m->time / sum;
    for (int i = 0; i < n; ++i)
        m->tapDelays[i] = truncToInt (scale * sums[i] * gFS);
}

void calcTapGains (MEGATAP* m) noexcept
{
    // Written straight into the record; entries beyond the tap count keep their old values.
    calcWaveform (m->ampShape, m->ampAlpha, tapCount (m), m->tapGains);
}

void calcTapPans (MEGATAP* m) noexcept
{
    const int n = tapCount (m);
    float w[megatapMaxTaps] = {};
    calcWaveform (m->panShape, m->panAlpha, n, w);
    // The CONSTANT curve is 1 for any alpha, so alpha is applied here as the position itself: 0
    // gives -1, 0.5 the centre and 1 gives +1. Other shapes have already used alpha in the curve.
    const float s = m->panShape == 0 ? m->panAlpha : 1.0f;
    for (int i = 0; i < n; ++i)
        m->tapPans[i] = 2.0f * w[i] * s - 1.0f;
}

void calcTaps (MEGATAP* m) noexcept
{
    calcTapDelays (m);
    calcTapGains (m);
    calcTapPans (m);
}

int bufferLength() noexcept
{
    const int b = gBLOCKSIZE;
    // Rounds 131072 down to a whole number of blocks and adds two more, so the length is a
    // multiple of the block size and exceeds 131072 by more than one block. For 48 this gives
    // 131040 + 96 = 131136.
    return 131072 + 2 * b - ((131072 + b) % b);
}

void buildDelayLine (MEGATAP* m) noexcept
{
    m->bufferLength = bufferLength();
    initDelayLine (&m->header, &m->line, nullptr, m->bufferLength);
}
} // namespace

void calcWaveform (int shape, float alpha, int n, float* out) noexcept
{
    // An invalid request leaves out untouched, so callers that read it afterwards clear their
    // array first.
    if (n <= 0 || out == nullptr || shape < 0 || shape >= shapeCount)
        return;
    // Alpha 0 gives exponent 0 and thus a flat curve of ones for the power shapes; alpha 1 gives
    // the tenth power.
    const float e = 10.0f * alpha;
    // Dividing by n + 1 keeps t strictly between 0 and 1, so no base below is zero and neither
    // divisor can vanish. Four taps give 0.2, 0.4, 0.6 and 0.8.
    const double step = 1.0 / (n + 1);
    auto t = [step] (int k) { return static_cast<float> ((k + 1) * step); };
    const int h = n / 2;
    for (int k = 0; k < n; ++k)
    {
        switch (shape)
        {
            case 0:
                out[k] = 1.0f;
                break;
            case 1:
                out[k] = powf (t (k), e);
                break;
            case 2:
                out[k] = powf (1.0f - t (k), e);
                break;
            case 3:
                // Divides by the rising curve at the middle tap. An odd count peaks at exactly 1;
                // an even one stays lower when alpha is above 0: four taps at exponent 1 give
                // 0.33, 0.67, 0.67, 0.33.
                out[k] = (k < h ? powf (t (k), e) : powf (1.0f - t (k), e)) / powf (t (h), e);
                break;
            case 4:
                // Scaled by the first tap's value, so the ends reach 1: four taps at exponent 1
                // give 1, 0.75, 0.75, 1.
                out[k] = (k < h ? powf (1.0f - t (k), e) : powf (t (k), e)) / powf (1.0f - t (0), e);
                break;
            default:
            {
                // The tap count cancels out, leaving (k + 1) * alpha * pi, so a full cycle spans 2
                // / alpha taps. At alpha 0.25 the first four values are about 0.85, 0.5, 0.15 and
                // 0.
                const double argument = ((k + 1) * (1.0 / n)) * (static_cast<double> (alpha) * n * kPI);
                out[k] = (1.0f + cosf (static_cast<float> (argument))) / 2.0f;
                break;
            }
        }
    }
}

void megatap (void*) noexcept {}

void megatap_set (void* block, int index, int action, float value) noexcept
{
    auto* m = asMegatap (block);
    if (m == nullptr || m->header.params == nullptr)
        return;
    int32_t* raw = m->header.params;
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index >= 0 && index < MEGATAP_NUMPARAMS)
            value = initvals[index];
    }
    if (index >= 0 && index < MEGATAP_NUMPARAMS)
        setParam (m, index, paramInfo, action, value);
    switch (index)
    {
        case MEGATAP_TIME:
            setParamDouble (raw + MEGATAP_TIME, &m->time, action, value, timeMin, timeMax, 0.001f);
            // The table row allows 8 s, but the stored time is held to 2.5 s. At 48 kHz that is
            // 120000 samples, which fits the delay line.
            if (m->time > timeMax)
                m->time = timeMax;
            calcTaps (m);
            break;
        case MEGATAP_NUMTAPS:
        case MEGATAP_TIMEALPHA:
        case MEGATAP_RANDOM:
            // The tap count affects all three tables, so everything is recalculated; the amplitude
            // and pan cases below redo just their own.
            calcTaps (m);
            break;
        case MEGATAP_TIMESHAPE:
            setNamedText (index, shapeStr, shapeCount, m->timeShape);
            calcTaps (m);
            break;
        case MEGATAP_AMPSHAPE:
            setNamedText (index, shapeStr, shapeCount, m->ampShape);
            calcTapGains (m);
            break;
        case MEGATAP_AMPALPHA:
            calcTapGains (m);
            break;
        case MEGATAP_PANSHAPE:
            setNamedText (index, shapeStr, shapeCount, m->panShape);
            calcTapPans (m);
            break;
        case MEGATAP_PANALPHA:
            calcTapPans (m);
            break;
        case MEGATAP_MIXCTRL:
        case MEGATAP_LEVELCTRL:
        case MEGATAP_PANCTRL:
        case MEGATAP_GAINCTRL:
        case MEGATAP_MASTERLVLCTRL:
            setMember (m, index, memberInfo, action, value);
            break;
        case paramEngage:
            setParamBool (raw + MEGATAP_BYPASS, &m->header.bypassed, action, truncToInt (value));
            break;
        default:
            break;
    }
}

void megatap_update (MEGATAP* m, int action) noexcept
{
    // The random depth, entry 11, follows the time, count and shapes, so its calcTaps call sees
    // all the defaults in place.
    for (int p = 0; p < MEGATAP_NUMPARAMS; ++p)
        megatap_set (m, p, action, initvals[p]);
}

void megatap_init (MEGATAP* m) noexcept
{
    auto* header = &m->header;
    allocateBlockBuffers (header);
    header->set = megatap_set;
    header->process = megatap;
    header->page = megatap_gui;
    header->numParams = MEGATAP_NUMPARAMS;
    header->mixParam = MEGATAP_MIX;
    header->cpu = 5.0f;
    buildDelayLine (m);
    // Drawn again at each init, so the spacing can differ afterwards if the random depth is above
    // 0.
    for (auto& r : random_)
        r = static_cast<float> (randomSource()) * 9.313228556407664e-10f;
    megatap_update (m, actionSetReal);
}

void megatap_resize (MEGATAP* m) noexcept
{
    allocateBlockBuffers (&m->header);
    // The line's length depends on the block size, so it is rebuilt too; the tap tables stay as
    // they were.
    buildDelayLine (m);
}

void megatap_destroy (MEGATAP* m) noexcept
{
    if (m == nullptr)
        return;
    freeBlockBuffers (&m->header);
    m->line = {};
    m->bufferLength = 0;
}

void megatap_seedRandom (uint32_t seed) noexcept
{
    // Affects the next draw in megatap_init; the current table and tap delays do not change. The
    // standard generator treats a seed of 0 as 1.
    randomSource.seed (seed);
}

const float* megatap_randomTable() noexcept
{
    // Points at the live table of megatapMaxTaps values, so a later init changes what the caller
    // sees.
    return random_;
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
const char* const tabLabels1[2] = { "PAGE1", "MIX" };
const char* const paramStr[11] = { "INPUT GAIN",      "MASTER LEVEL",    "TIME",
                                   "NUMBER OF TAPS",  "TIME SHAPE",      "TIME ALPHA",
                                   "AMPLITUDE SHAPE", "AMPLITUDE ALPHA", "PAN SHAPE",
                                   "PAN ALPHA",       "TIME RANDOMIZE" };
// List row to parameter number, in step with paramStr. Parameter 3, which shares the time field
// with parameter 2, has no row, so from row 3 on the number is one higher than the row.
const int32_t paramMap[11] = { 0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11 };
const int32_t modifierMap[2] = { MEGATAP_GAINCTRL, MEGATAP_MASTERLVLCTRL };
LISTBOXINFO paramList = { 11, 0, 0, 6, 80, 0, paramStr, valueStr, valueStrWidth, paramMap };
} // namespace

int megatap_gui_pg1 (MEGATAP* m, int message) noexcept
{
    return listPage (&m->header, message, { &paramList, modifierMap, 2 });
}

int megatap_gui (void* block, int message) noexcept
{
    auto* m = asMegatap (block);
    if (m == nullptr || m->header.params == nullptr)
        return 0;
    const PAGEFRAME frame { 2, tabLabels1, nullptr, initvals, MEGATAP_NUMPARAMS, modifierMap, 2 };
    if (! blockPageFrame (&m->header, message, &megatapPage, frame))
        return 1;
    if (megatapPage == 1)
        return guiMixer (&m->header, message, valueStr + valueStrWidth * MEGATAP_MIX, 2);
    return megatap_gui_pg1 (m, message);
}

const char* megatap_valueName (int parameter, int raw) noexcept
{
    switch (parameter)
    {
        case MEGATAP_TIMESHAPE:
        case MEGATAP_AMPSHAPE:
        case MEGATAP_PANSHAPE:
            return nameOf (shapeStr, shapeCount, raw);
        case MEGATAP_BYPASSMODE:
            return nameOf (bypassModeStr, 5, raw);
        case MEGATAP_GLOBALMIX:
            return nameOf (onoffStr, 2, raw);
        default:
            return nullptr;
    }
}

void megatap_register() noexcept
{
    registerRecordType<MEGATAP, megatap_init, megatap_resize, megatap_destroy, megatap_update> (megatapType, { &megatap1 });
}
} // namespace PROTOCOL1
