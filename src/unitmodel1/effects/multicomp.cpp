/*
 * Keeps the settings of two three-band compressors, the constants derived from them and their
 * front-panel pages; the process function is empty. multicomp_set stores a value, then redesigns
 * the split filters for a crossover change or recomputes one band constant, and finally reloads
 * the filter states. multicomp_init must build the filters and their states before it sends the
 * initial values, since that path touches them. The pages read the same record, and both instances
 * share the page number and cursors.
 */
#include "unitmodel1/effects/multicomp.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"
#include "unitmodel1/effects/compressor.h"

#include <cmath>
#include <cstddef>

namespace PROTOCOL1
{
MULTICOMP multicomp1 = makeRecord<MULTICOMP> (makeBlockHeader ("MBC", 31, 154));
MULTICOMP multicomp2 = makeRecord<MULTICOMP> (makeBlockHeader ("MBC", 31, 155));
int32_t multicompPage = 0;

namespace
{
constexpr int multicompType = 31;
// A band's parameters run threshold, ratio, attack, release, level, detector, mute. The initial
// values, MCBAND, bandParameter and bandLabels rely on this order, so a change has to be made in
// all of them.
constexpr int bandParams = 7;
constexpr float eValue = 2.7182817f;

// clang-format off
const float initvals[MULTICOMP_NUMPARAMS] = {
    120, 5000,
    -30, 2, 100, 10, 6, 0, 0,
    -30, 2, 100, 10, 6, 0, 0,
    -30, 2, 100, 10, 6, 0, 0,
    1, 0, 0, 0, 0,
};
// clang-format on

#define MCWORD(field) wordOf (offsetof (MULTICOMP, field))
// Expands to the seven rows of band b. The three uses fill parameters 2 .. 22, which is why the
// mix starts at 23.
#define MCBAND(b)                                                                                                      \
    { MCWORD (thresholds[b]), 0x0020, -80, 0, 1 }, { MCWORD (ratios[b]), 0x0030, 1, 20, 1 },                           \
        { MCWORD (attacks[b]), 0x0030, 10, 1000, 1 }, { MCWORD (releases[b]), 0x0030, 1, 100, 1 },                     \
        { MCWORD (levels[b]), 0x0020, -20, 20, 1 }, { MCWORD (detect[b]), 0x0010, 0, 1, 1 },                           \
    {                                                                                                                  \
        MCWORD (mutes[b]), 0x0010, 0, 1, 1                                                                             \
    }
const PARAMINFO paramInfo[MULTICOMP_NUMPARAMS] = {
    { MCWORD (freq1), 0x0030, 50, 500, 1 },
    { MCWORD (freq2), 0x0030, 1000, 10000, 1 },
    MCBAND (0),
    MCBAND (1),
    MCBAND (2),
    { 0, 0x0050, 0, 1, 100 },
    { 0, 0x0060, -50, 13.5f, 1 },
    { 0, 0x0070, -1, 1, 1 },
    { 0, 0x0090, 0, 1, 1 },
    { 0, 0x0000, 0, 0, 0 },
};
#undef MCBAND
#undef MCWORD
const MEMBERINFO memberInfo[3] = { { 0, 0, 0, 0 }, { 0, 6, -50, 13.5f }, { 0, 7, -1, 1 } };
const char* const muteStr[2] = { "OFF", "MUTE" };

MULTICOMP* asMulticomp (void* block) noexcept
{
    return static_cast<MULTICOMP*> (block);
}

// Works from the type, Q and frequency already in each section, so multicomp_init has to set those
// first.
void designSplit (MULTICOMP* mc) noexcept
{
    for (BIQUAD& f : mc->split)
        initBiquadStereo (&f);
}

void resetRunning (MULTICOMP* mc) noexcept
{
    for (float& r : mc->running)
        r = 1.0f;
}

// Derives one constant from the member that setParam has just stored. Index 18 gives 16 past the
// first threshold: 16 / 7 is band 2 and 16 % 7 is slot 2, the third band's attack. Slot 1, the
// ratio, is inverted in multicomp_set.
void bandParameter (MULTICOMP* mc, int index) noexcept
{
    const int band = (index - MULTICOMP_THRESH1) / bandParams;
    switch ((index - MULTICOMP_THRESH1) % bandParams)
    {
        case 0:
            // dB to linear: -30 dB gives about 0.032.
            mc->linThresholds[band] = powf (10.0f, mc->thresholds[band] / 20.0f);
            break;
        case 2:
            // Attack and release are rates in 1/s, so a larger value gives a smaller coefficient
            // and a faster response. At 48000 samples per second a rate of 100 gives about 0.9979,
            // a fall to 1/e in 480 samples.
            mc->attackCoefs[band] = powf (eValue, -mc->attacks[band] / gFS);
            break;
        case 3:
            mc->releaseCoefs[band] = powf (eValue, -mc->releases[band] / gFS);
            break;
        case 4:
            mc->levelGains[band] = powf (10.0f, mc->levels[band] / 20.0f);
            break;
        case 6:
            setNamedText (index, muteStr, 2, mc->mutes[band]);
            break;
        default:
            break;
    }
}
} // namespace

void multicomp (void*) noexcept {}

// Stores first and derives afterwards, as the later steps read the members. The mix, level and pan
// controllers go through memberInfo; the bypass state changes by way of paramEngage.
void multicomp_set (void* block, int index, int action, float value) noexcept
{
    auto* mc = asMulticomp (block);
    if (mc == nullptr || mc->header.params == nullptr)
        return;
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index >= 0 && index < MULTICOMP_NUMPARAMS)
            value = initvals[index];
    }
    // Stops short of MULTICOMP_BYPASS, so the loop in multicomp_update leaves the engaged state as
    // it is.
    const bool tabled = index >= 0 && index < MULTICOMP_BYPASS;
    if (tabled)
        setParam (mc, index, paramInfo, action, value);
    else if (index >= MULTICOMP_MIXCTRL && index <= MULTICOMP_PANCTRL)
        setMember (mc, index, memberInfo, action, value);
    else if (index == paramEngage)
        setParamBool (mc->header.params + MULTICOMP_BYPASS, &mc->header.bypassed, action, truncToInt (value));

    if (index == MULTICOMP_FREQ1 || index == MULTICOMP_FREQ2)
    {
        // Sections 0 .. 3 belong to crossover 1 and 4 .. 7 to crossover 2. Both groups are written
        // whichever frequency changed, then all eight are designed anew.
        for (int k = 0; k < 4; ++k)
        {
            mc->split[k].freq = mc->freq1;
            mc->split[4 + k].freq = mc->freq2;
        }
        designSplit (mc);
    }
    else if (index >= MULTICOMP_THRESH1 && index < MULTICOMP_MIX)
        bandParameter (mc, index);

    // Once the ratios are set, their range of 1 .. 20 keeps the inverse between 0.05 and 1; a
    // ratio of 2 gives 0.5.
    if (tabled)
        for (int b = 0; b < 3; ++b)
            mc->invRatios[b] = 1.0f / mc->ratios[b];
    // Comes last so that the states are handed the coefficients as they stand after a redesign
    // above.
    for (int k = 0; k < 8; ++k)
    {
        reloadState (mc->left[k], mc->split[k].tapsL);
        reloadState (mc->right[k], mc->split[k].tapsR);
    }
}

// Passes the same action for each parameter, so the derived constants are refreshed too. The
// running values are no parameters and need their own reset.
void multicomp_update (MULTICOMP* mc, int action) noexcept
{
    for (int p = 0; p < MULTICOMP_NUMPARAMS; ++p)
        multicomp_set (mc, p, action, initvals[p]);
    resetRunning (mc);
}

void multicomp_init (MULTICOMP* mc) noexcept
{
    auto* header = &mc->header;
    for (float& meter : mc->meters)
        meter = 0.0f;
    allocateBlockBuffers (header);
    header->set = multicomp_set;
    header->process = multicomp;
    header->page = multicomp_gui;
    header->numParams = MULTICOMP_NUMPARAMS;
    header->mixParam = MULTICOMP_MIX;
    header->cpu = 8.0f;
    header->mix = 1.0f;
    for (int k = 0; k < 8; ++k)
    {
        BIQUAD& f = mc->split[k];
        // In each group of four the first two sections are low-pass (1) and the last two high-pass
        // (3): k = 5 is a low-pass at 5000 Hz, k = 6 a high-pass there.
        f.type = (k % 4) < 2 ? 1 : 3;
        f.gain = 0.0f;
        // Two equal second-order sections with Q 0.707 in series form one fourth-order
        // Linkwitz-Riley filter, 6 dB down at the crossover.
        f.Q = 0.707f;
        f.freq = k < 4 ? 120.0f : 5000.0f;
        // The design has to come before the states, which are created from its taps.
        initBiquadStereo (&f);
        createBiquadState (mc->left[k], f.tapsL);
        createBiquadState (mc->right[k], f.tapsR);
    }
    // Last, because multicomp_set reloads all sixteen states and so needs them to exist.
    multicomp_update (mc, actionSetReal);
}

void multicomp_resize (MULTICOMP* mc) noexcept
{
    allocateBlockBuffers (&mc->header);
}

void multicomp_destroy (MULTICOMP* mc) noexcept
{
    freeBlockBuffers (&mc->header);
    for (int k = 0; k < 8; ++k)
    {
        kitFilterFree (mc->left[k]);
        kitFilterFree (mc->right[k]);
    }
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
const char* const tabLabels[5] = { "PG1", "C1", "C2", "C3", "MIX" };
TABBARINFO tabs = { 5, 0, 0, 4, 100, tabLabels };
const char* const meterStr[3] = { "CH1", "CH2", "CH3" };
const int32_t freqMap[2] = { MULTICOMP_FREQ1, MULTICOMP_FREQ2 };
const char* const freqLabels[2][2] = { { "FREQ1", "" }, { "FREQ2", "" } };
const POINT_ freqCentres[2] = { { 24, 33 }, { 54, 33 } };
const char* const bandLabels[7][2] = { { "THRSH", "" }, { "RATIO", "" }, { "ATT", "" }, { "REL", "" },
                                       { "LVL", "" },   { "DET", "" },   { "MUTE", "" } };
const POINT_ bandCentres[7] = { { 17, 25 }, { 41, 25 }, { 65, 25 }, { 89, 25 }, { 29, 47 }, { 53, 47 }, { 77, 47 } };
int32_t freqPosition = 0;
int32_t bandPosition = 0;

// Takes the band from multicompPage, so it is valid on pages 1 .. 3 only. The five continuous
// parameters scale raw 127 to 0.5; detector and mute are already 0 or 1.
float bandKnob (const BLOCK* block, int ctrl) noexcept
{
    const int first = MULTICOMP_THRESH1 + bandParams * (multicompPage - 1);
    const auto rawValue = static_cast<float> (block->params[first + ctrl]);
    return ctrl < 5 ? rawValue / 254.0f : rawValue;
}

void meterBar (const MULTICOMP* mc, int band, int x) noexcept
{
    drawBarGraph ({ x, 20 }, 7, 32, gainBarFill (mc->meters[band], 30.0f), meterStr[band]);
}

// Moves the cursor itself because the seven knobs stand in rows of four and three, then lets
// knobPage do the rest. band counts from 0.
int bandPage (MULTICOMP* mc, int message, int band) noexcept
{
    if (message == pageUp || message == pageDown || message == pageLeft || message == pageRight)
    {
        // Down from DET (5) gives 9, held at 6; up from 5 gives 1.
        const int step = message == pageUp ? -4 : (message == pageDown ? 4 : (message == pageLeft ? -1 : 1));
        bandPosition += step;
        bandPosition = bandPosition < 0 ? 0 : (bandPosition > 6 ? 6 : bandPosition);
        // Clears the message so that knobPage does not move the cursor a second time.
        message = 0;
    }
    int32_t map[7];
    // For band 2 this gives parameters 16 .. 22.
    for (int k = 0; k < 7; ++k)
        map[k] = MULTICOMP_THRESH1 + bandParams * band + k;
    const int result = knobPage (&mc->header, message, &bandPosition,
                                 { 7, map, bandLabels, nullptr, bandCentres, 7, bandKnob, false });
    meterBar (mc, band, 110);
    return result;
}
} // namespace

int multicomp_gui (void* block, int message) noexcept
{
    auto* mc = asMulticomp (block);
    if (mc == nullptr || mc->header.params == nullptr)
        return 0;
    const PAGEFRAME frame { 5, nullptr, &tabs, initvals, MULTICOMP_NUMPARAMS, nullptr, 0 };
    if (! blockPageFrame (&mc->header, message, &multicompPage, frame))
        return 1;
    // The running values lie outside the parameter table, so sending the parameters again would
    // not restore them.
    if (message == pageReapply || message == pageReset)
        resetRunning (mc);
    if (multicompPage == 4)
        return guiMixer (&mc->header, message, valueStr + valueStrWidth * MULTICOMP_MIX, 1);
    lcdFlag[0] = 1;
    // Pages 1 .. 3 show bands 0 .. 2; page 4 was dealt with above.
    if (multicompPage > 0)
        return bandPage (mc, message, multicompPage - 1);
    const int result = knobPage (&mc->header, message, &freqPosition,
                                 { 2, freqMap, freqLabels, nullptr, freqCentres, 9, nullptr, false });
    meterBar (mc, 0, 74);
    meterBar (mc, 1, 93);
    meterBar (mc, 2, 112);
    return result;
}

void multicomp_register() noexcept
{
    registerRecordType<MULTICOMP, multicomp_init, multicomp_resize, multicomp_destroy, multicomp_update> (multicompType, { &multicomp1, &multicomp2 });
}
const char* multicomp_valueName (int parameter, int raw) noexcept
{
    if (parameter == MULTICOMP_BYPASSMODE)
        return nameOf (thruMuteNames(), 2, raw);
    // Picks the last slot of a band: parameters 8, 15 and 22. The detector has no names and yields
    // nullptr.
    const bool mute = parameter >= MULTICOMP_THRESH1 && parameter < MULTICOMP_MIX
                      && (parameter - MULTICOMP_THRESH1) % bandParams == bandParams - 1;
    return mute ? nameOf (muteStr, 2, raw) : nullptr;
}

} // namespace PROTOCOL1
