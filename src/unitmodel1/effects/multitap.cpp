/*
 * Keeps the settings of two multi-tap delays with nine types, the tables derived from them and
 * their front-panel pages; the process function is empty. multitap_set is the way in: it stores
 * the value, lets ownStep apply the parameter's own rule and collect derivation bits, runs those
 * in a fixed order and reloads the filter states. For the ten-tap types, intervals become absolute
 * times in setTimes, which then feed sample positions, decay gains, pans and texts. Tap learning
 * records time stamps that the rhythm page later turns into intervals. Learning state and scratch
 * buffers are shared by both instances.
 */
#include "unitmodel1/effects/multitap.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/FilterDesign.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"
#include "unitmodel1/effects/ListPage.h"
#include "unitmodel1/effects/megatap.h"

#include <chrono>
#include <cmath>
#include <cstddef>

namespace PROTOCOL1
{
MULTITAP multitap1 = makeRecord<MULTITAP> (makeBlockHeader ("MTD", 9, 114));
MULTITAP multitap2 = makeRecord<MULTITAP> (makeBlockHeader ("MTD", 9, 115));
int32_t multitapPage = 0;
// Learning state common to both instances: learn opens the recording, numTaps counts the stamps
// taken, and updateTimes tells the rhythm page that new intervals are waiting.
int32_t learn = 0;
int32_t numTaps = 0;
int32_t updateTimes = 0;
// Eleven stamps enclose ten intervals, one for each tap.
uint64_t ccnts[11] = {};

namespace
{
constexpr int multitapTypeCode = 9;
constexpr int typeCount = 9;
constexpr int tableRows = 93; // parameters 0 .. 92 have a paramInfo row
// One tick of a 600 MHz counter, the unit that steadyTicks produces.
constexpr double secondsPerTick = 1.6666666666666667e-9;

const char* const typeStr[typeCount] = { "QUAD-TAP",    "PLEX DELAY",  "PLEX DETUNE", "PLEX SHIFT", "BAND DELAY",
                                         "QUAD-SERIES", "TEN-TAP DLY", "RHYTHM TAP",  "DIFFUSOR" };
// Indexed by type, in the order of typeStr.
const float cpuLoads[typeCount] = { 5, 5, 8, 8, 5, 5, 5, 5, 5 };
const char* const dirStr[2] = { "FORWARD", "REVERSE" };
const char* const monoStr[2] = { "MONO", "STEREO" };
const char* const learnStr[2] = { "<DONE>", "<TAP ENTER>" };

// clang-format off
const float initvals[MULTITAP_END + 1] = {
    0.3f, 0.5f, 0.7f, 0.9f, 3, 6, 9, 8, 1, 1, 1, 1, 0.1f, 0.1f, 0.1f, 0.1f, -0.5f, 0.5f, -1, 1,  // 0 .. 19
    0.5f, 0.5f, 0.5f, 0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, 0, 5, 1, -80, 0.5f,             // 20 .. 39
    1, 1, 1, 1, 0.1f, 1, 1, 1, 4, 2, -2, -4, 127, 127, 127, 127, 500, 500, 500, 500,              // 40 .. 59
    0.1f, 0.1f, 0.1f, 0.1f, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 3, 0, 0, 0.5f, 0, 0,                    // 60 .. 79
    0, 0.5f, 0, 6, 0, 0, 1, 0, 0, 20, 20000, 1, 0, 0.4f, 0, 0.5f, 0, 0.5f, 0, 0.5f,               // 80 .. 99
    0, 0.5f, 0, 0.5f, 0, 0.5f, 0, 0.5f, 0, 0.5f, 0, 0.5f, 0, 0, 0, 0, 0, 0, 0, 0,                  // 100 .. 119
    0, 0, 0, 120, 0, 0, 0, 0,                                                                     // 120 .. 127
};

#define MTWORD(field) wordOf (offsetof (MULTITAP, field))
#define LIN(field, min, max, display) { MTWORD (field), 0x0521, min, max, display }
#define INT(field, min, max) { MTWORD (field), 0x0010, min, max, 1 }
// Times, LFO rates, feedback send and return, and base time name no member here: ownStep stores
// them itself, because what they take depends on other members such as the tempo division.
const PARAMINFO paramInfo[tableRows] = {
    { 0, 0, 0.001f, 2, 1000 }, { 0, 0, 0.001f, 2, 1000 }, { 0, 0, 0.001f, 2, 1000 }, { 0, 0, 0.001f, 2, 1000 },
    INT (tempo[0], 0, 29), INT (tempo[1], 0, 29), INT (tempo[2], 0, 29), INT (tempo[3], 0, 29),
    LIN (level[0], 0, 1, 100), LIN (level[1], 0, 1, 100), LIN (level[2], 0, 1, 100), LIN (level[3], 0, 1, 100),
    LIN (feedback[0], 0, 1, 100), LIN (feedback[1], 0, 1, 100), LIN (feedback[2], 0, 1, 100), LIN (feedback[3], 0, 1, 100),
    { MTWORD (pan[0]), 0x0021, -1, 1, 50 }, { MTWORD (pan[1]), 0x0021, -1, 1, 50 },
    { MTWORD (pan[2]), 0x0021, -1, 1, 50 }, { MTWORD (pan[3]), 0x0021, -1, 1, 50 },
    { 0, 0, 0.098f, 10, 1 }, { 0, 0, 0.098f, 10, 1 }, { 0, 0, 0.098f, 10, 1 }, { 0, 0, 0.098f, 10, 1 },
    INT (lfo[0].tempo, 0, 29), INT (lfo[1].tempo, 0, 29), INT (lfo[2].tempo, 0, 29), INT (lfo[3].tempo, 0, 29),
    { 0, 0x0050, 0, 1, 100 }, { 0, 0x0060, -50, 13.5f, 1 }, { 0, 0x0070, -1, 1, 1 }, { 0, 0x00A0, 0, 4, 1 },
    { 0, 0x00B0, 0, 1, 1 },
    LIN (inGain, 0, 1, 100),                             // 33
    { 0, 0, 0, 1, 1 },                                   // 34 BYPASS
    INT (type, 0, 8),                                    // 35
    { MTWORD (decay), 0x0322, 0.01f, 60, 1 },            // 36
    LIN (diffusion, 0, 1, 100),                          // 37
    { MTWORD (thresh), 0x0121, -80, 0, 1 },              // 38
    LIN (crossfade, 0, 1, 100),                          // 39
    LIN (masterTime, 0, 1, 100), LIN (masterLevel, 0, 1, 100), LIN (masterPan, -1, 1, 100),
    { MTWORD (masterFreq), 0x0033, 0.3162f, 3.162f, 1 }, { MTWORD (masterQ), 0x0032, 0.1f, 10, 1 },
    LIN (masterFeedback, 0, 1, 100), LIN (masterPitch, -1.27f, 1.27f, 100), LIN (masterDetune, -1.27f, 1.27f, 100),
    { MTWORD (detune[0]), 0x0721, -50, 50, 1 }, { MTWORD (detune[1]), 0x0721, -50, 50, 1 },
    { MTWORD (detune[2]), 0x0721, -50, 50, 1 }, { MTWORD (detune[3]), 0x0721, -50, 50, 1 },
    INT (shift[0], 103, 151), INT (shift[1], 103, 151), INT (shift[2], 103, 151), INT (shift[3], 103, 151),
    { MTWORD (freq[0]), 0x0230, 100, 10000, 1 }, { MTWORD (freq[1]), 0x0230, 100, 10000, 1 },
    { MTWORD (freq[2]), 0x0230, 100, 10000, 1 }, { MTWORD (freq[3]), 0x0230, 100, 10000, 1 },
    { MTWORD (Q[0]), 0x0033, 0.1f, 10, 1 }, { MTWORD (Q[1]), 0x0033, 0.1f, 10, 1 },
    { MTWORD (Q[2]), 0x0033, 0.1f, 10, 1 }, { MTWORD (Q[3]), 0x0033, 0.1f, 10, 1 },
    LIN (masterRate, 0, 1, 100),                         // 64
    { MTWORD (atten), 0x0121, 0, 80, 1 },                // 65
    LIN (masterDepth, 0, 1, 100),                        // 66
    INT (direction, 0, 1), INT (speed, 0, 1),            // 67, 68
    LIN (depth[0], 0, 1, 100), LIN (depth[1], 0, 1, 100), LIN (depth[2], 0, 1, 100), LIN (depth[3], 0, 1, 100),
    INT (lfoLock, 0, 1),                                 // 73
    { 0, 0, 0, 3, 1 }, { 0, 0, 0, 3, 1 },                // 74, 75
    INT (stereo, 0, 1),                                  // 76
    { 0, 0, 0.001f, 2, 1000 }, { 0, 0, 0.001f, 2, 1000 }, // 77, 78
    INT (subdiv, 0, 29), INT (quantize, 0, 29),          // 79, 80
    LIN (rdecay, 0, 1, 100), INT (decayStyle, 0, 1), INT (numTaps, 1, 10), LIN (shuffle, 0, 0.5f, 100),
    INT (rtempo, 0, 29), LIN (spread, 0, 1, 100), INT (panShape, 0, 5), LIN (panAlpha, 0, 1, 100),
    { MTWORD (lowCut), 0x0231, 20, 2000, 1 }, { MTWORD (highCut), 0x0230, 200, 20000, 1 },
    LIN (offset, 0, 1, 100), LIN (tenFeedback, 0, 1, 100), // 91, 92
};
// Row r serves the r-th controller from MULTITAP_MIXCTRL on, up to the master depth. The band
// frequency controllers have no row and are handled in ownStep.
const MEMBERINFO memberInfo[14] = {
    { 0, 5, 0, 1 }, { 0, 6, -50, 13.5f }, { 0, 7, -1, 1 },
    { MTWORD (inGain), 2, 0, 1 }, { MTWORD (masterTime), 2, 0, 1 }, { MTWORD (masterLevel), 2, 0, 1 },
    { MTWORD (masterPan), 2, -1, 1 }, { MTWORD (masterFreq), 3, 0.3162f, 3.162f }, { MTWORD (masterQ), 3, 0.1f, 10 },
    { MTWORD (masterFeedback), 2, 0, 1 }, { MTWORD (masterPitch), 2, -1.27f, 1.27f },
    { MTWORD (masterDetune), 2, -1.27f, 1.27f }, { MTWORD (masterRate), 2, 0, 1 }, { MTWORD (masterDepth), 2, 0, 1 },
};
#undef INT
#undef LIN
#undef MTWORD
// clang-format on

/** Derivation steps, run after a parameter's own step, each at most once and in this order. */
enum DERIVE : unsigned
{
    // The tap timing goes first because the pan shape spreads over the taps that the timing has
    // marked active, and the texts show the intervals it has written.
    deriveTenTap = 1u << 0,
    derivePanShape = 1u << 1,
    deriveTapTexts = 1u << 2,
    deriveDirections = 1u << 3,
    deriveBandFilters = 1u << 4, // includes the gains
    deriveGains = 1u << 5,
    deriveTapDelays = 1u << 6,
    derivePitch = 1u << 7,
    deriveLfoRates = 1u << 8,
};

// The scratch buffers both instances share; allocated by the first set-up and freed with the last instance.
float* sharedData[4] = {};
// Counts the instances that hold the shared buffers: the step from 0 to 1 allocates them, the step
// back to 0 frees them.
int setUpInstances = 0;

// One second is 10^9 ns and gives 600,000,000 ticks. Multiplying before dividing keeps the
// fraction, and the product fits 64 bits for more than a century of clock time.
uint64_t steadyTicks() noexcept
{
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<uint64_t> (ns.count()) * 3u / 5u; // 600 MHz
}
uint64_t (*stampSource)() = steadyTicks;

MULTITAP* asMultitap (void* block) noexcept
{
    return static_cast<MULTITAP*> (block);
}

float clampf (float v, float lo, float hi) noexcept
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Frees before it allocates, so it can be called again after a change of block size. The buffers
// move and lose their contents; read the pointers anew afterwards.
void allocateShared() noexcept
{
    for (auto& buffer : sharedData)
    {
        kitFree (buffer);
        buffer = kitMallocFloat (gBLOCKSIZE);
    }
}

void freeShared() noexcept
{
    for (auto& buffer : sharedData)
    {
        kitFree (buffer);
        buffer = nullptr;
    }
}

void setDelayLines (MULTITAP* m) noexcept
{
    // The lines are laid out on the delay memory; this model has none, so they keep their lengths and owner only.
    const int n = truncToInt (gFS * (m->stereo != 0 ? 5.01f : 10.01f));
    m->lineA = { m->memory, m->memory, n, &m->header };
    m->lineB = { nullptr, nullptr, m->stereo != 0 ? n : 2 * gBLOCKSIZE, &m->header };
}

void tapFilters (MULTITAP* m) noexcept
{
    // The low cut comes from its raw word each time, so a limit set while the high cut was lower does not stay.
    setParamLog (m->header.params + MULTITAP_LOWCUT, &m->lowCut, actionReapply, 0.0f, 20.0f, 2000.0f);
    // Keeps the band at least 100 Hz wide: a low cut of 2000 under a high cut of 1000 becomes 900,
    // and returns to 2000 once the high cut is raised far enough.
    if (m->lowCut > m->highCut - 100.0f)
        m->lowCut = m->highCut - 100.0f; // the member only; the raw word keeps what was sent
    if (m->highCut <= 0.0f || m->lowCut <= 0.0f)
        return; // the first set-up, before either cut has a value: nothing to design yet
    for (auto& filter : m->tapFilters)
        initBandpass (&filter, m->lowCut, m->highCut);
}

// Index of the highest active tap, or -1 without one. Inactive taps below it do not matter.
int lastActiveTap (const MULTITAP* m) noexcept
{
    for (int k = multitapTenTaps - 1; k >= 0; --k)
        if (m->active[k] != 0)
            return k;
    return -1;
}

// Length of one grid step in seconds at the reference tempo, which counts as at least 30. A table
// entry of 1 at tempo 120 gives 0.5 s. The division must be 1 .. 29, so callers check isQuantised
// first.
double quantum (const MULTITAP* m) noexcept
{
    const float perBeat = m->refTempo < 30 ? 0.033333335f : 1.0f / static_cast<float> (m->refTempo);
    return tempoTable[m->quantize - 1] * 60.0f * perBeat;
}

// A division of 0 means no grid, and types other than the rhythm tap ignore the setting.
bool isQuantised (const MULTITAP* m) noexcept
{
    return m->type == multitapRhythmTap && m->quantize >= 1 && m->quantize <= 29;
}

// Turns absolute seconds into whole samples, cut off rather than rounded. For the ten-tap type the
// right side is scaled by offset: 0.5 s at 48000 gives 24000 on the left and, with offset 0.5,
// 12000 on the right. Needs the times from setTimes.
void sampleConversion (MULTITAP* m) noexcept
{
    const float f = m->type == multitapTenTap ? m->offset : 1.0f;
    for (int k = 0; k < multitapTenTaps; ++k)
    {
        m->samplesL[k] = static_cast<float> (truncToInt (m->absolute[k] * gFS));
        m->samplesR[k] = static_cast<float> (truncToInt (m->absolute[k] * gFS * f));
    }
}

// Each gain falls with the tap's share of the last active tap's time. With rdecay 1 the last tap
// lies 60 dB down, with 0.5 it lies 30 dB down; the tap's own level is multiplied in.
void decayGains (MULTITAP* m) noexcept
{
    // Without an active tap there is no last tap to measure the decay by: the gains are the levels alone.
    const int last = lastActiveTap (m);
    const float T = last >= 0 ? m->absolute[last] : 0.0f;
    // A last tap earlier than 10 ms counts as 10 ms, which avoids a division by zero.
    const float r = T >= 0.01f ? 1.0f / T : 100.0f;
    for (int k = 0; k < multitapTenTaps; ++k)
        m->decayGains[k] =
            static_cast<float> (std::pow (10.0, -3.0 * m->absolute[k] * m->rdecay * r)) * m->levelGains[k];
}

// Spreads the shape over the taps up to the last active one, counting inactive ones between them.
// Later taps keep their old pans.
void panShape (MULTITAP* m) noexcept
{
    const int n = lastActiveTap (m) + 1; // no active tap: no pan changes
    if (n <= 0)
        return;
    float w[multitapTenTaps] = {};
    calcWaveform (m->panShape, m->panAlpha, n, w);
    // Shape 0 is scaled by alpha as well. A product of 0.5 lands in the centre, since 2 * 0.5 - 1
    // = 0.
    const double a = m->panShape == 0 ? m->panAlpha : 1.0;
    for (int k = 0; k < n; ++k)
        m->tenPans[k] = static_cast<float> (2.0 * w[k] * a - 1.0);
}

// Writes the display text of each interval: grid steps when quantised, otherwise milliseconds, and
// OFF for zero. The interval numbers lie two apart, hence the 2 * k.
void tapTexts (MULTITAP* m) noexcept
{
    for (int k = 0; k < multitapTenTaps; ++k)
    {
        char* row = valueStr + valueStrWidth * (MULTITAP_TIME1M + 2 * k);
        if (isQuantised (m))
        {
            const double q = quantum (m);
            // Rounds to the nearest grid step just as setTimes does, so text and timing agree:
            // 0.26 s on a grid of 0.125 s gives 2.
            const double n = std::floor ((m->intervals[k] + q / 2) / q);
            if (n == 0)
                setValueText (MULTITAP_TIME1M + 2 * k, "OFF");
            else
                valprintf (row, valueStrWidth, "div", 0, static_cast<float> (n));
        }
        else if (m->intervals[k] == 0.0f)
            setValueText (MULTITAP_TIME1M + 2 * k, "OFF");
        else
            valprintf (row, valueStrWidth, "ms", 0, m->intervals[k] * 1000.0f);
    }
}

// Filters 0 and 1 go into the two channels of bandA, 2 and 3 into those of bandB. The cap matters
// because 10000 Hz times a master of 3.162 would exceed 20000.
void bandFilters (MULTITAP* m) noexcept
{
    for (int k = 0; k < 4; ++k)
    {
        FILTERCOEFFS c {};
        const float f = m->freq[k] * m->masterFreq;
        bandpassEQ (&c, m->Q[k] * m->masterQ, f < 20000.0f ? f : 20000.0f);
        setBiquadMono (k < 2 ? &m->bandA : &m->bandB, &c, k % 2);
    }
}

// For quad tap and band delay a combined Q above 1 raises the level by its square root, so Q 4
// doubles it.
void gains (MULTITAP* m) noexcept
{
    const bool boosted = m->type == multitapQuadTap || m->type == multitapBandDelay;
    for (int k = 0; k < 4; ++k)
    {
        const float root = std::sqrt (m->Q[k] * m->masterQ);
        const float c = boosted && root > 1.0f ? root : 1.0f;
        const float g = m->level[k] * m->masterLevel * c;
        const float p = m->pan[k] * m->masterPan;
        // Panning only lowers the far side: p = 0.5 leaves the right at g and halves the left, and
        // the centre keeps both at g.
        m->gainL[k] = p >= 0.0f ? g * (1.0f - p) : g;
        m->gainR[k] = p <= 0.0f ? g * (1.0f + p) : g;
    }
}

// Sets each tap's window and the feedback gain that gives a 60 dB fall over the decay time. The
// detune type uses a short window around the tap time; the other types use the whole time,
// starting one block in.
void tapDelays (MULTITAP* m) noexcept
{
    for (int k = 0; k < 4; ++k)
    {
        auto& tap = m->taps[k];
        const float T = m->time[k];
        if (m->type == multitapPlexDetune)
        {
            // The window is 5 to 50 ms long and centred on T: crossfade 0.5 and T = 0.3 give 25 ms
            // starting at 0.2875 s. A start before zero is held at zero.
            const float length = m->crossfade * 0.05f;
            tap.length = length > 0.005f ? length : 0.005f;
            const float start = T - tap.length / 2.0f;
            tap.start = start > 0.0f ? start : 0.0f;
            tap.crossfade = 0.0f;
            // 0.3 s with a decay of 5 s gives 10^-0.18, about 0.66. The other branch works with
            // half the time.
            m->feedbackGain[k] = static_cast<float> (std::pow (10.0, -3.0 * T / m->decay));
        }
        else
        {
            tap.crossfade = m->crossfade;
            tap.length = T;
            tap.start = static_cast<float> (gBLOCKSIZE) * gTS;
            m->feedbackGain[k] = static_cast<float> (std::pow (10.0, -3.0 * (T / 2.0) / m->decay));
        }
    }
}

// Computes the speed ratio minus one, so 0 means no change of pitch. Types other than shift and
// detune keep their old ratio.
void pitch (MULTITAP* m, int action) noexcept
{
    for (int k = 0; k < 4; ++k)
    {
        // Cents to octaves, a factor of 1/1200.
        const float detune = m->detune[k] * m->masterDetune * 0.00083333335f;
        if (m->type == multitapPlexShift)
        {
            // Despite the name this is in octaves: 127 is no shift, 139 is one octave up and gives
            // a ratio of 1, 103 is two octaves down.
            const float semis = static_cast<float> (m->shift[k] - 127) * 0.083333336f;
            m->taps[k].ratio = powf (2.0f, (semis + detune) * m->masterPitch) - 1.0f;
            // A controller movement keeps the phase running; other actions start the tap again
            // from zero.
            if (action != actionSetControl)
                m->taps[k].phase = 0.0f;
        }
        else if (m->type == multitapPlexDetune)
            m->taps[k].ratio = powf (2.0f, detune) - 1.0f;
    }
}

// The detune type ignores the direction setting and runs its taps with 0, forward.
void directions (MULTITAP* m) noexcept
{
    for (auto& tap : m->taps)
        tap.direction = m->type == multitapPlexDetune ? 0 : m->direction;
}

void lfoRates (MULTITAP* m) noexcept
{
    for (int k = 0; k < 4; ++k)
        m->lfo[k].rate = m->rate[k] * m->masterRate;
}

// State layout: 0 .. 9 are the left tap filters, 10 .. 19 the right ones, 20 .. 23 the left sides
// of bandA, bandB, voicingC and voicingD, 24 .. 27 their right sides. multitap_init must create
// them in the same order.
void reloadStates (MULTITAP* m) noexcept
{
    for (int k = 0; k < multitapTenTaps; ++k)
    {
        reloadState (m->states[k], m->tapFilters[k].tapsL);
        reloadState (m->states[multitapTenTaps + k], m->tapFilters[k].tapsR);
    }
    const BIQUAD* sections[4] = { &m->bandA, &m->bandB, &m->voicingC, &m->voicingD };
    for (int s = 0; s < 4; ++s)
    {
        reloadState (m->states[20 + s], sections[s]->tapsL);
        reloadState (m->states[24 + s], sections[s]->tapsR);
    }
}

// Stores one interval, then updates what follows from it in order: times, sample positions, decay
// gains. The pans and texts are left to the bits that ownStep returns.
void setInterval (MULTITAP* m, int param, int action, float value) noexcept
{
    const int k = (param - MULTITAP_TIME1M) / 2;
    // On a grid, a step moves by one whole division instead of the parameter's usual step; it is
    // then sent as an ordinary value and held to 0 .. 10 s.
    if (isQuantised (m) && (action == actionStepUp || action == actionStepDown))
    {
        const float division = calcTempo (m->quantize);
        value = m->intervals[k] + (action == actionStepUp ? division : -division);
        action = actionSetReal;
    }
    setParamDouble (m->header.params + param, &m->intervals[k], action, value, 0.0f, 10.0f, 0.001f);
    setTimes (m);
    sampleConversion (m);
    decayGains (m);
}

// The ten-tap type writes its intervals from the base time; the rhythm tap keeps its own and is
// only recalculated. Other types have nothing to do here.
void tenTapTiming (MULTITAP* m) noexcept
{
    if (m->type == multitapTenTap)
    {
        for (int k = 0; k < multitapTenTaps; ++k)
        {
            // Shuffle lengthens the 1st, 3rd, 5th interval and so on: base 0.2 s and shuffle 0.25
            // give 0.25, 0.2, 0.25, 0.2.
            const float base = k % 2 == 0 ? m->baseTime * (1.0f + m->shuffle) : m->baseTime;
            // The nested call cannot loop back, as an interval triggers the pans and texts but not
            // this step. Zero beyond numTaps makes setTimes mark those taps inactive.
            multitap_set (m, MULTITAP_TIME1M + 2 * k, actionSetReal, k < m->numTaps ? base : 0.0f);
        }
    }
    else if (m->type != multitapRhythmTap)
        return;
    setTimes (m);
    sampleConversion (m);
    decayGains (m);
}

// With a tempo division the incoming value is ignored and the raw word is rewritten from the
// member that tempoPath has set. Otherwise the time is limited so that the unshuffled taps fit the
// delay line.
void baseTimeStep (MULTITAP* m, int action, float value, unsigned& derive) noexcept
{
    int32_t* raw = m->header.params + MULTITAP_TIMEM;
    if (m->rtempo != 0)
    {
        setParamDouble (raw, &m->baseTime, actionSetReal, m->baseTime, 0.01f, 10.0f, 0.001f);
        return;
    }
    float t = 0.0f;
    setParamDouble (raw, &t, action, value, 0.01f, 10.0f, 0.001f);
    const int taps = m->numTaps > 0 ? m->numTaps : 1;
    // Ten seconds shared among the taps, halved in stereo: 4 taps in mono allow 2.5 s, 10 taps in
    // stereo 0.5 s.
    const float limit = 10.0f / static_cast<float> ((m->stereo + 1) * taps);
    t = t < limit ? t : limit;
    // Second pass: the first one decoded the request into t, this one writes the limited time back
    // so that raw word and member agree.
    setParamDouble (raw, &t, actionSetReal, t, 0.01f, 10.0f, 0.001f);
    m->baseTime = t;
    derive |= deriveTenTap;
}

// Follows a change of tempo or division. It writes the members only; ownStep reapplies the single
// parameter afterwards to bring its raw word into line.
void tempoPath (MULTITAP* m, unsigned& derive) noexcept
{
    // Before the controllers have a tempo (the first set-up) calcTempo gives 0: the members then stay as they are.
    for (int k = 0; k < 4; ++k)
    {
        if (m->tempo[k] != 0 && calcTempo (m->tempo[k]) > 0.0f)
            setMemberFloat (&m->time[k], actionSetReal, calcTempo (m->tempo[k]), 0.01f, 2.4f);
        if (m->lfo[k].tempo != 0 && calcTempo (m->lfo[k].tempo) > 0.0f)
            setMemberLog (&m->rate[k], actionSetReal, calcRate (m->lfo[k].tempo), 0.098f, 10.0f);
    }
    if (m->rtempo != 0 && calcTempo (m->rtempo) > 0.0f)
    {
        setMemberFloat (&m->baseTime, actionSetReal, calcTempo (m->rtempo), 0.01f, 10.0f);
        derive |= deriveTenTap;
    }
    // Needed even without a synced delay time, because quantised intervals are scaled by the
    // present tempo.
    setTimes (m);
    sampleConversion (m);
    derive |= deriveTapDelays | deriveLfoRates;
}

// A rate with a tempo division ignores the incoming value and rewrites the raw word from the
// synced rate. Otherwise raw word 0 is a special setting, marked by bit 0 of the flags and shown
// as LFO1 SYNC.
void rateRule (MULTITAP* m, int k, int action, float value) noexcept
{
    int32_t* raw = m->header.params + MULTITAP_RATE1 + k;
    if (m->lfo[k].tempo != 0)
    {
        setParamLog (raw, &m->rate[k], actionSetReal, m->rate[k], 0.098f, 10.0f);
        return;
    }
    setParamLog (raw, &m->rate[k], action, value, 0.098f, 10.0f);
    if (*raw == 0)
    {
        m->lfo[k].flags |= 1;
        m->lfo[k].rate = ctrlinfo.lfo1.rate;
        setValueText (MULTITAP_RATE1 + k, "LFO1 SYNC");
    }
    else
        m->lfo[k].flags &= ~1;
}

void feedbackLimit (MULTITAP* m, int k) noexcept
{
    if (m->type != multitapQuadTap)
        return;
    const float sum = m->feedback[0] + m->feedback[1] + m->feedback[2] + m->feedback[3];
    if (sum > 1.0f)
        setParamFloat (m->header.params + MULTITAP_FEEDBACK1 + k, &m->feedback[k], actionSetReal,
                       m->feedback[k] - (sum - 1.0f), 0.0f, 1.0f);
}

void typeStep (MULTITAP* m, int action, unsigned& derive) noexcept
{
    setNamedText (MULTITAP_TYPE, typeStr, typeCount, m->type);
    // Choosing the quad tap resets the feedbacks to 0.1; a reapply is left out so that the stored
    // feedbacks survive it.
    if (m->type == multitapQuadTap && action != actionReapply)
    {
        // All four at once: one at a time, the feedback limit would cut the first against the others' old values.
        for (int k = 0; k < 4; ++k)
            setParamFloat (m->header.params + MULTITAP_FEEDBACK1 + k, &m->feedback[k], actionSetReal, 0.1f, 0.0f, 1.0f);
        derive |= deriveGains;
    }
    // The range check keeps the index inside cpuLoads.
    m->header.cpu = cpuLoads[m->type >= 0 && m->type < typeCount ? m->type : 0];
    if (action == actionReapply || m->type < multitapTenTap)
        derive |= deriveDirections | deriveBandFilters | deriveTapDelays | derivePitch;
    else
        derive |= deriveTenTap;
}

/** The parameter's own step; returns the derivation steps it triggers. */
unsigned ownStep (MULTITAP* m, int p, int action, float value) noexcept
{
    // Here raw is the start of the parameter array, not one word. Cases that call multitap_set
    // again mostly return 0, because the nested call runs its own derivations.
    int32_t* raw = m->header.params;
    unsigned derive = 0;
    if (p >= MULTITAP_TIME1 && p < MULTITAP_TIME1 + 4)
    {
        // p is 0 .. 3 here, so adding it to MULTITAP_TEMPO1 finds the same tap's division. A
        // synced time is written back from the member instead of taking the new value.
        if (raw[MULTITAP_TEMPO1 + p] != 0)
            setParamFloat (raw + p, &m->time[p], actionSetReal, m->time[p], 0.01f, 2.0f);
        else
            setParamFloat (raw + p, &m->time[p], action, value, 0.01f, 2.0f);
        m->time[p] = m->time[p] < 2.0f ? m->time[p] : 2.0f;
        return deriveTapDelays;
    }
    if (p >= MULTITAP_TEMPO1 && p < MULTITAP_TEMPO1 + 4)
    {
        setNamedText (p, tempos, 30, m->tempo[p - MULTITAP_TEMPO1]);
        // The order counts: the tempo path first computes the synced time, then the reapply copies
        // it to the raw word. For TEMPO 2 the second call goes to TIME 2. The LFO and base time
        // divisions below work the same way.
        multitap_set (m, paramTempo, actionReapply, 0.0f);
        multitap_set (m, p - MULTITAP_TEMPO1, actionReapply, 0.0f);
        return 0;
    }
    if (p >= MULTITAP_LEVEL1 && p < MULTITAP_LEVEL1 + 4)
        return deriveGains;
    if (p >= MULTITAP_FEEDBACK1 && p < MULTITAP_FEEDBACK1 + 4)
    {
        feedbackLimit (m, p - MULTITAP_FEEDBACK1);
        return deriveGains;
    }
    if (p >= MULTITAP_PAN1 && p < MULTITAP_PAN1 + 4)
        return deriveGains;
    if (p >= MULTITAP_RATE1 && p < MULTITAP_RATE1 + 4)
    {
        rateRule (m, p - MULTITAP_RATE1, action, value);
        return deriveLfoRates;
    }
    if (p >= MULTITAP_LFOTEMPO1 && p < MULTITAP_LFOTEMPO1 + 4)
    {
        setNamedText (p, tempos, 30, m->lfo[p - MULTITAP_LFOTEMPO1].tempo);
        multitap_set (m, paramTempo, actionReapply, 0.0f);
        multitap_set (m, MULTITAP_RATE1 + p - MULTITAP_LFOTEMPO1, actionReapply, 0.0f);
        return 0;
    }
    // One range covers both groups, detune 1 .. 4 and shift 1 .. 4, which lie next to each other;
    // the next test does the same for frequency and Q.
    if ((p >= MULTITAP_DETUNE1 && p < MULTITAP_SHIFT1 + 4) || p == MULTITAP_MSTRPITCH || p == MULTITAP_MSTRDTN)
        return derivePitch;
    if ((p >= MULTITAP_FREQ1 && p < MULTITAP_Q1 + 4) || p == MULTITAP_MSTRFREQ || p == MULTITAP_MSTRQ)
        return deriveBandFilters;
    if (p >= MULTITAP_TIME1M && p < MULTITAP_RLEVEL1)
    {
        // Intervals sit at even distances from MULTITAP_TIME1M; the odd numbers between them
        // change nothing here.
        if ((p - MULTITAP_TIME1M) % 2 == 0)
        {
            setInterval (m, p, action, value);
            return derivePanShape | deriveTapTexts;
        }
        return 0;
    }
    if (p >= MULTITAP_RLEVEL1 && p < MULTITAP_RLEVEL1 + multitapTenTaps)
    {
        float dB = 0.0f;
        setParamFloat (raw + p, &dB, action, value, -50.0f, 13.5f);
        // Only the linear gain is kept as a member: -6 dB gives about 0.5, and the lowest setting
        // of -50 dB still gives 0.003.
        m->levelGains[p - MULTITAP_RLEVEL1] = powf (10.0f, dB * 0.05f);
        decayGains (m);
        return 0;
    }
    switch (p)
    {
        case MULTITAP_TYPE:
            typeStep (m, action, derive);
            return derive;
        case MULTITAP_DECAY:
        case MULTITAP_SPLICE:
            return deriveTapDelays;
        case MULTITAP_DIFFUSION:
            m->diffuserAmount = m->diffusion;
            return 0;
        case MULTITAP_MSTRLVL:
        case MULTITAP_MSTRPAN:
            return deriveGains;
        case MULTITAP_DIRECTION:
            setNamedText (p, dirStr, 2, m->direction);
            return deriveDirections;
        case MULTITAP_LFOLOCK:
            setNamedText (p, onoffStr, 2, m->lfoLock);
            return 0;
        case MULTITAP_FBKSEND:
            // Send and return bound each other so that the return stays at or below the send: with
            // the send at 2, a return of 3 becomes 2. The initial values set the send first, which
            // leaves room for the return.
            setParamInt (raw + p, &m->feedbackSend, action, truncToInt (value), m->feedbackReturn, 3);
            return 0;
        case MULTITAP_FBKRET:
            setParamInt (raw + p, &m->feedbackReturn, action, truncToInt (value), 0, m->feedbackSend);
            return 0;
        case MULTITAP_STEREO:
            setDelayLines (m);
            setNamedText (p, monoStr, 2, m->stereo);
            // The base time is applied again because stereo halves its limit: 10 taps at 1 s in
            // mono drop to 0.5 s.
            multitap_set (m, MULTITAP_TIMEM, actionReapply, 0.0f);
            return 0;
        case MULTITAP_TIMEM:
            baseTimeStep (m, action, value, derive);
            return derive;
        case MULTITAP_QUANTIZE:
            setNamedText (p, tempos, 30, m->quantize);
            return deriveTenTap | deriveTapTexts;
        case MULTITAP_RDECAY:
            decayGains (m);
            return 0;
        case MULTITAP_NUMTAPS:
            // The limit on the base time depends on the number of taps, so it is checked again:
            // 2.5 s with 4 taps becomes 1 s with 10.
            multitap_set (m, MULTITAP_TIMEM, actionReapply, 0.0f);
            return derivePanShape | deriveTenTap;
        case MULTITAP_SHUFFLE:
            return deriveTenTap;
        case MULTITAP_RTEMPO:
            setNamedText (p, tempos, 30, m->rtempo);
            multitap_set (m, paramTempo, actionReapply, 0.0f);
            multitap_set (m, MULTITAP_TIMEM, actionReapply, 0.0f);
            return 0;
        case MULTITAP_PANSHAPE:
            setNamedText (p, shapeStr, 6, m->panShape);
            return derivePanShape;
        case MULTITAP_SPREAD:
        case MULTITAP_PANALPHA:
            return derivePanShape;
        case MULTITAP_LOWCUT:
        case MULTITAP_HICUT:
            tapFilters (m);
            return 0;
        case MULTITAP_OFFSET:
            return derivePanShape | deriveTenTap;
        case MULTITAP_REFTEMPO:
        {
            // Action 23 takes the present tempo; before the controllers' set-up there is none, and the value serves.
            const bool present = action == actionSetReal && ctrlinfo.tempo >= 30;
            setParamInt (raw + p, &m->refTempo, action, present ? ctrlinfo.tempo : truncToInt (value), 30, 250);
        }
            return 0;
        case MULTITAP_RELEASE:
            setParamFloat (raw + p, &m->release, action, value, 0.001f, 1.0f);
            // Decay per sample for a release time in seconds: 0.1 s at 48000 gives e^(-1/4800),
            // about 0.9998. The lower limit of 1 ms keeps the divisor above zero.
            m->releaseCoef = powf (2.7182817f, -1.0f / (m->release * gFS));
            return 0;
        case MULTITAP_DIFFUSE:
            setParamFloat (raw + p, &m->diffuseTime, action, value, 0.0f, 1.0f);
            return 0;
        case MULTITAP_END:
            // Learning is a shared variable rather than a member of m, so it is set directly.
            // Turning it off clears the stamp count, and the next recording starts afresh.
            setMemberInt (&learn, action, truncToInt (value), 0, 1);
            setNamedText (p, learnStr, 2, learn);
            if (learn == 0)
                numTaps = 0;
            return 0;
        // setMember has already stored the master values, so these cases just name what must be
        // derived again.
        case MULTITAP_MSTRLVLCTRL:
        case MULTITAP_MSTRPANCTRL:
            return deriveGains;
        case MULTITAP_MSTRFREQCTRL:
        case MULTITAP_MSTRQCTRL:
            return deriveBandFilters;
        case MULTITAP_MSTRPITCHCTRL:
        case MULTITAP_MSTRDTNCTRL:
        case MULTITAP_MSTRRATECTRL:
            return derivePitch;
        case paramEngage:
            setParamBool (raw + MULTITAP_BYPASS, &m->header.bypassed, action, truncToInt (value));
            return 0;
        default:
            break;
    }
    if (p >= MULTITAP_FREQ1CTRL && p < MULTITAP_FREQ1CTRL + 4)
    {
        setMemberLog (&m->freq[p - MULTITAP_FREQ1CTRL], action, value, 100.0f, 10000.0f);
        return deriveBandFilters;
    }
    return 0;
}

// Runs the requested steps in the order of the DERIVE bits, whatever order they were collected in.
// The action matters to pitch alone, which keeps the tap phase for a controller movement.
void derive (MULTITAP* m, unsigned steps, int action) noexcept
{
    if ((steps & deriveTenTap) != 0)
        tenTapTiming (m);
    if ((steps & derivePanShape) != 0)
        panShape (m);
    if ((steps & deriveTapTexts) != 0)
        tapTexts (m);
    if ((steps & deriveDirections) != 0)
        directions (m);
    if ((steps & deriveBandFilters) != 0)
        bandFilters (m);
    // Either bit runs the gains, since they depend on the same Q values as the band filters.
    if ((steps & (deriveBandFilters | deriveGains)) != 0)
        gains (m);
    if ((steps & deriveTapDelays) != 0)
        tapDelays (m);
    if ((steps & derivePitch) != 0)
        pitch (m, action);
    if ((steps & deriveLfoRates) != 0)
        lfoRates (m);
}
} // namespace

void multitap (void*) noexcept {}

// Does nothing without a record or parameter array. It is entered again from ownStep and
// tenTapTiming; the inner call completes its own derivations before the outer one goes on.
void multitap_set (void* block, int index, int action, float value) noexcept
{
    auto* m = asMultitap (block);
    if (m == nullptr || m->header.params == nullptr)
        return;
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index >= 0 && index <= MULTITAP_END)
            value = initvals[index];
    }
    unsigned steps = 0;
    // The tempo signal carries no value of its own; the path reads the present tempo instead.
    if (index == paramTempo)
        tempoPath (m, steps);
    else
    {
        if (index >= 0 && index < tableRows)
            setParam (m, index, paramInfo, action, value);
        else if (index >= MULTITAP_MIXCTRL && index <= MULTITAP_MSTRDEPTHCTRL)
            setMember (m, index, memberInfo, action, value);
        // Gets the action and value too, because several parameters have no member in the table
        // and are stored there.
        steps = ownStep (m, index, action, value);
    }
    derive (m, steps, action);
    // After the derivations, so that the states get the final coefficients.
    reloadStates (m);
}

// The type goes first because other rules ask for it: the feedback limit, the gain boost and the
// interval grid. The loop stops before MULTITAP_END and so leaves the learning state alone.
void multitap_update (MULTITAP* m, int action) noexcept
{
    multitap_set (m, MULTITAP_TYPE, action, 0.0f);
    for (int p = 0; p < MULTITAP_END; ++p)
        multitap_set (m, p, action, initvals[p]);
}

// The order matters: buffers and fixed filter settings first, then the filter states built from
// the designed taps, and the parameters last, because multitap_set reloads the states on each
// call.
void multitap_init (MULTITAP* m) noexcept
{
    auto* header = &m->header;
    allocateBlockBuffers (header);
    if (m->holdsShared == 0)
    {
        m->holdsShared = 1; // a second set-up of the same instance does not count twice
        if (setUpInstances++ == 0)
            allocateShared();
    }
    header->set = multitap_set;
    header->process = multitap;
    header->page = multitap_gui;
    header->numParams = MULTITAP_END;
    header->mixParam = MULTITAP_MIX;
    header->cpu = 8.0f;
    header->tempo = 1;

    m->bandA.type = m->bandB.type = 2;
    m->bandA.Q = m->bandB.Q = 0.1f;
    for (BIQUAD* voicing : { &m->voicingC, &m->voicingD })
    {
        voicing->type = 2;
        voicing->freq = 750.0f;
        voicing->Q = 0.05f;
        initBiquadStereo (voicing);
    }
    // Quarter turns, pi/2 to 2 pi, so the four LFOs run 90 degrees apart.
    const float offsets[4] = { 1.5707964f, 3.1415927f, 4.712389f, 6.2831855f };
    for (int k = 0; k < 4; ++k)
    {
        auto& lfo = m->lfo[k];
        lfo.shape = 0;
        lfo.offset = offsets[k];
        lfo.duty = 0.5f;
        lfo.smoother.cutoff = 50.0f;
        lfo.smoother.kind = 0;
        initIIRStereo (&lfo.smoother);
    }
    m->releaseCoef = powf (2.7182817f, -1.0f / (gFS * 0.001f));
    m->diffuserConst[0] = 0.01f;
    m->diffuserConst[1] = 1.618f;
    // Has to precede setDelayLines, which copies the pointer into line A.
    m->memory = nullptr;
    setDelayLines (m);
    tapFilters (m);

    // A repeated set-up of the same instance would otherwise leave the earlier states allocated.
    for (auto& state : m->states)
        kitFilterFree (state);
    // A and B are designed by the first band-filter step; their states start from C's and D's taps.
    createBiquadState (m->states[20], m->voicingC.tapsL);
    createBiquadState (m->states[24], m->voicingC.tapsR);
    createBiquadState (m->states[21], m->voicingD.tapsL);
    createBiquadState (m->states[25], m->voicingD.tapsR);
    createBiquadState (m->states[22], m->voicingC.tapsL);
    createBiquadState (m->states[26], m->voicingC.tapsR);
    createBiquadState (m->states[23], m->voicingD.tapsL);
    createBiquadState (m->states[27], m->voicingD.tapsR);
    for (int k = 0; k < multitapTenTaps; ++k)
    {
        initBiquadStereo (&m->tapFilters[k]);
        createBiquadState (m->states[k], m->tapFilters[k].tapsL);
        createBiquadState (m->states[multitapTenTaps + k], m->tapFilters[k].tapsR);
    }

    multitap_set (m, MULTITAP_TYPE, actionSetReal, 0.0f);
    for (int p = 0; p < MULTITAP_END; ++p)
        multitap_set (m, p, actionSetReal, initvals[p]);
    header->bypassed = 0;
}

// Also renews the scratch buffers that the other instance uses, so pointers taken from them before
// a resize are stale.
void multitap_resize (MULTITAP* m) noexcept
{
    allocateBlockBuffers (&m->header);
    allocateShared();
}

// Clearing holdsShared keeps a second call from lowering the count twice, which could free the
// buffers while the other instance still needs them.
void multitap_destroy (MULTITAP* m) noexcept
{
    if (m == nullptr)
        return;
    freeBlockBuffers (&m->header);
    if (m->holdsShared != 0)
    {
        m->holdsShared = 0;
        if (--setUpInstances == 0)
            freeShared();
    }
    for (auto& state : m->states)
        kitFilterFree (state);
}

// Adds up the intervals into absolute times and marks which taps sound. A zero interval makes a
// tap inactive, and so does a time beyond 10 s, which is held at 10. sampleConversion and
// decayGains use the result and have to run afterwards.
void setTimes (MULTITAP* m) noexcept
{
    if (isQuantised (m))
    {
        const double q = quantum (m);
        const float present = static_cast<float> (ctrlinfo.tempo > 0 ? ctrlinfo.tempo : 120);
        // Intervals are measured at the reference tempo and stretched to the present one:
        // reference 120 at a present 60 doubles the times.
        const float s = static_cast<float> (m->refTempo > 30 ? m->refTempo : 30) / present;
        double v = 0.0;
        for (int k = 0; k < multitapTenTaps; ++k)
        {
            // Rounds to the nearest grid step: 0.26 s on 0.125 s becomes 0.25. An interval under
            // half a step becomes 0 and turns the tap off.
            const double d = std::floor ((m->intervals[k] + q / 2) / q) * q;
            v += d;
            auto t = static_cast<float> (v * s);
            m->active[k] = d == 0.0 ? 0 : 1;
            if (t > 10.0f)
            {
                m->active[k] = 0;
                t = 10.0f;
            }
            m->absolute[k] = t;
        }
        return;
    }
    // Without a grid, intervals 0.3, 0.2, 0, 0.4 give times 0.3, 0.5, 0.5, 0.9 with the third tap
    // inactive.
    float v = 0.0f;
    for (int k = 0; k < multitapTenTaps; ++k)
    {
        m->active[k] = m->intervals[k] == 0.0f ? 0 : 1;
        v += m->intervals[k];
        if (v > 10.0f)
        {
            m->active[k] = 0;
            v = 10.0f;
        }
        m->absolute[k] = v;
    }
}

// Records a stamp and nothing more; the intervals are worked out when the rhythm page next runs.
// Ignored when learning is off or eleven stamps are held. The second stamp completes the first
// interval.
void multitap_learnTap() noexcept
{
    if (learn == 0 || numTaps >= 11)
        return;
    ccnts[numTaps++] = stampSource();
    if (numTaps >= 2)
        updateTimes = 1;
}

// A replacement must count at 600 MHz, because the conversion to seconds assumes that rate. A null
// pointer restores the steady clock.
void setMultitapStampSource (uint64_t (*ticks)()) noexcept
{
    stampSource = ticks != nullptr ? ticks : steadyTicks;
}

float* const* multitap_sharedData() noexcept
{
    return sharedData;
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
// The front-panel label of every parameter number 0 .. 127.
// clang-format off
const char* const strings[MULTITAP_END + 1] = {
    "TIME 1", "TIME 2", "TIME 3", "TIME 4", "TEMPO 1", "TEMPO 2", "TEMPO 3", "TEMPO 4",
    "LEVEL 1", "LEVEL 2", "LEVEL 3", "LEVEL 4", "FEEDBACK 1", "FEEDBACK 2", "FEEDBACK 3", "FEEDBACK 4",
    "PAN 1", "PAN 2", "PAN 3", "PAN 4", "LFO 1 RATE", "LFO 2 RATE", "LFO 3 RATE", "LFO 4 RATE",
    "LFO 1 TEMPO", "LFO 2 TEMPO", "LFO 3 TEMPO", "LFO 4 TEMPO", "MIX", "LVL", "PAN", "BYP MODE",
    "GLOB MIX", "INGAIN", "BYPASS", "TYPE", "DECAY TIME", "DIFFUSION", "DUCKER THRESH", "CROSSFADE",
    "MASTER TIME", "MASTER LEVEL", "MASTER PAN", "MASTER FREQ", "MASTER Q", "MASTER FEEDBK", "MASTER PITCH",
    "MASTER DETUNE", "DETUNE 1", "DETUNE 2", "DETUNE 3", "DETUNE 4", "SHIFT 1", "SHIFT 2", "SHIFT 3", "SHIFT 4",
    "FREQ 1", "FREQ 2", "FREQ 3", "FREQ 4", "Q 1", "Q 2", "Q 3", "Q 4",
    "MASTER RATE", "DUCKER ATTEN", "MASTER DEPTH", "DIRECTION", "", "LFO 1 DEPTH", "LFO 2 DEPTH", "LFO 3 DEPTH",
    "LFO 4 DEPTH", "LFO 1 AS MSTR", "FDBK SEND", "FDBK RET", "MONO | STEREO", "DELAY TIME", "", "",
    "QUANTIZE", "DECAY", "", "NUMBER OF TAPS", "SHUFFLE", "DELAY TEMPO", "SPREAD", "PAN SHAPE",
    "PAN ALPHA", "LOW CUT", "HIGH CUT", "RATIO", "FEEDBACK", "TAP1 TIME", "", "TAP2 TIME",
    "", "TAP3 TIME", "", "TAP4 TIME", "", "TAP5 TIME", "", "TAP6 TIME",
    "", "TAP7 TIME", "", "TAP8 TIME", "", "TAP9 TIME", "", "TAP10 TIME",
    "", "TAP1 LEVEL", "TAP2 LEVEL", "TAP3 LEVEL", "TAP4 LEVEL", "TAP5 LEVEL", "TAP6 LEVEL", "TAP7 LEVEL",
    "TAP8 LEVEL", "TAP9 LEVEL", "TAP10 LEVEL", "", "", "DUCKER REL TIME", "DIFF TIME", "LEARN",
};

// These maps give the parameter number of each list row. The band map begins with the same 32 rows
// as this one, so the two types share quadModMap.
constexpr int32_t quadMap[] = { 40, 41, 42, 45, 43, 44, 64, 66, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19,
                                12, 13, 14, 15, 56, 57, 58, 59, 60, 61, 62, 63, 37, 126, 65, 38, 125, 73,
                                20, 21, 22, 23, 24, 25, 26, 27, 69, 70, 71, 72 };
constexpr int32_t plexMap[] = { 41, 42, 36, 37, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19,
                                65, 38, 125, 20, 24, 69 };
constexpr int32_t detuneMap[] = { 41, 42, 47, 36, 37, 39, 48, 49, 50, 51, 0, 1, 2, 3, 4, 5, 6, 7,
                                  8, 9, 10, 11, 16, 17, 18, 19, 65, 38, 125 };
constexpr int32_t shiftMap[] = { 41, 42, 46, 47, 36, 37, 67, 39, 52, 53, 54, 55, 48, 49, 50, 51, 0, 1, 2, 3,
                                 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19, 65, 38, 125 };
constexpr int32_t bandMap[] = { 40, 41, 42, 45, 43, 44, 64, 66, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19,
                                12, 13, 14, 15, 56, 57, 58, 59, 60, 61, 62, 63, 65, 38, 125, 73,
                                20, 21, 22, 23, 24, 25, 26, 27, 69, 70, 71, 72 };
constexpr int32_t seriesMap[] = { 40, 41, 42, 45, 43, 44, 64, 66, 0, 1, 2, 3, 4, 5, 6, 7, 74, 75, 92,
                                  8, 9, 10, 11, 16, 17, 18, 19, 56, 57, 58, 59, 60, 61, 62, 63, 65, 38, 125, 73,
                                  20, 21, 22, 23, 24, 25, 26, 27, 69, 70, 71, 72 };
constexpr int32_t tentapMap[] = { 76, 77, 85, 83, 81, 84, 86, 91, 87, 88, 89, 90,
                                  113, 114, 115, 116, 117, 118, 119, 120, 121, 122 };
constexpr int32_t rhythmMap[] = { 76, 81, 92, 86, 87, 88, 89, 90, 80, 127, 93, 95, 97, 99, 101, 103, 105, 107, 109,
                                  111, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122 };
constexpr int32_t diffusorMap[] = { 40, 45, 0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15 };

// Parallel to the list rows, with -1 for a row without a controller. Rows 28 .. 31 are the band
// frequencies, so a row inserted before them in quadMap or bandMap has to be inserted here as
// well.
constexpr int32_t quadModMap[32] = { 204, 205, 206, 209, 207, 208, 212, 213, -1, -1, -1, -1, -1, -1, -1, -1,
                                     -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1, -1, -1, -1, 214, 215, 216, 217 };
// The series list has its band frequencies one row earlier, at 27 .. 30, and therefore needs its
// own table.
constexpr int32_t seriesModMap[31] = { 204, 205, 206, 209, 207, 208, 212, 213, -1, -1, -1, -1, -1, -1, -1, -1,
                                       -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1,  -1, -1, -1, 214, 215, 216, 217 };
constexpr int32_t plexModMap[2] = { 205, 206 };
constexpr int32_t detuneModMap[3] = { 205, 206, 211 };
constexpr int32_t shiftModMap[4] = { 205, 206, 210, 211 };
constexpr int32_t diffusorModMap[2] = { 204, 209 };
// clang-format on

/** A list page of PG2: its rows labelled from strings by parameter number. */
template <size_t rows>
struct TypeList
{
    const char* names[rows] {};
    LISTBOXINFO box {};

    // The box keeps a pointer to names inside the same object, so a copied TypeList would still
    // point into the original.
    explicit TypeList (const int32_t (&map)[rows]) noexcept
    {
        for (size_t r = 0; r < rows; ++r)
            names[r] = strings[map[r]];
        box = { static_cast<int32_t> (rows), 0, 0, 6, 80, 0, names, valueStr, valueStrWidth, map };
    }
};

TypeList<std::size (quadMap)> quadList { quadMap };
TypeList<std::size (plexMap)> plexList { plexMap };
TypeList<std::size (detuneMap)> detuneList { detuneMap };
TypeList<std::size (shiftMap)> shiftList { shiftMap };
TypeList<std::size (bandMap)> bandList { bandMap };
TypeList<std::size (seriesMap)> seriesList { seriesMap };
TypeList<std::size (tentapMap)> tentapList { tentapMap };
TypeList<std::size (rhythmMap)> rhythmList { rhythmMap };
TypeList<std::size (diffusorMap)> diffusorList { diffusorMap };

// Indexed by type, so the order must match typeStr. The number is the length of the modifier map,
// 0 where there is none.
const LISTPAGE typePages[typeCount] = {
    { &quadList.box, quadModMap, 32 },  { &plexList.box, plexModMap, 2 },  { &detuneList.box, detuneModMap, 3 },
    { &shiftList.box, shiftModMap, 4 }, { &bandList.box, quadModMap, 32 }, { &seriesList.box, seriesModMap, 31 },
    { &tentapList.box, nullptr, 0 },    { &rhythmList.box, nullptr, 0 },   { &diffusorList.box, diffusorModMap, 2 },
};

const char* const tabLabels[3] = { "PG1", "PG2", "MIX" };
const int32_t knobmap0[2] = { MULTITAP_TYPE, MULTITAP_INGAIN };
const int32_t modifierMap0[2] = { -1, MULTITAP_GAINCTRL };
const char* const knobLabel0[2][2] = { { "TYPE", "" }, { "INGAIN", "" } };
const POINT_ centres0[2] = { { 42, 33 }, { 84, 33 } };
int32_t position0 = 0;

// Spreads the nine types over the knob: 0 gives 0, type 4 gives 0.5, type 8 gives 1.
float pg1Knob (const BLOCK* block, int ctrl) noexcept
{
    const auto* m = reinterpret_cast<const MULTITAP*> (block);
    return ctrl == 0 ? static_cast<float> (m->type) * 0.125f : m->inGain;
}

// Turns n stamps into n - 1 intervals and clears the rest: stamps at 0, 0.5 and 0.75 s set taps 1
// and 2 to 0.5 and 0.25 s and taps 3 .. 10 to zero.
void takeLearnedIntervals (MULTITAP* m) noexcept
{
    updateTimes = 0;
    const int stamps = numTaps < 11 ? numTaps : 11;
    for (int i = 1; i < stamps; ++i)
    {
        // The difference is unsigned, so stamps must not run backwards. 300,000,000 ticks give 0.5
        // s; pauses longer than 10 s count as 10.
        const uint64_t ticks = ccnts[i] - ccnts[i - 1];
        const float seconds = clampf (static_cast<float> (static_cast<double> (ticks) * secondsPerTick), 0.0f, 10.0f);
        multitap_set (m, MULTITAP_TIME1M + 2 * (i - 1), actionSetReal, seconds);
    }
    // Starts at 1 at the least, so that with no stamp or a single one all ten intervals are
    // cleared.
    for (int i = stamps > 1 ? stamps : 1; i <= multitapTenTaps; ++i)
        multitap_set (m, MULTITAP_TIME1M + 2 * (i - 1), actionSetReal, 0.0f);
    // With this action the parameter takes the present tempo when it is at least 30, not the 0
    // passed here. It becomes the reference by which setTimes scales the intervals.
    multitap_set (m, MULTITAP_REFTEMPO, actionSetReal, 0.0f);
}
} // namespace

int multitap_gui_pg1 (MULTITAP* m, int message) noexcept
{
    const int result = knobPage (&m->header, message, &position0,
                                 { 2, knobmap0, knobLabel0, modifierMap0, centres0, 9, pg1Knob, true });
    putTypeStr (valueStr + valueStrWidth * MULTITAP_TYPE);
    return result;
}

// Learned stamps go to the instance whose rhythm page runs next, since the recording itself
// belongs to neither.
int multitap_gui_rhythm (MULTITAP* m, int message) noexcept
{
    if (updateTimes != 0)
        takeLearnedIntervals (m);
    return listPage (&m->header, message, typePages[multitapRhythmTap]);
}

int multitap_gui (void* block, int message) noexcept
{
    auto* m = asMultitap (block);
    if (m == nullptr || m->header.params == nullptr)
        return 0;
    // A reapply works from the stored settings; a reset sends the initial values.
    if (message == pageReapply || message == pageReset)
        multitap_update (m, message == pageReapply ? actionReapply : actionSetReal);
    const PAGEFRAME frame { 3, tabLabels, nullptr, nullptr, 0, nullptr, 0 };
    // The frame gets 0 for these two messages because they have just been carried out; the page
    // below still receives the original one.
    const int frameMessage = message == pageReapply || message == pageReset ? 0 : message;
    if (! blockPageFrame (&m->header, frameMessage, &multitapPage, frame))
        return 1;
    if (multitapPage == 0)
        return multitap_gui_pg1 (m, message);
    // The second page depends on the type. A type outside the table falls through to the mixer
    // page instead of reading past typePages.
    if (multitapPage == 1 && m->type >= 0 && m->type < typeCount)
        return m->type == multitapRhythmTap ? multitap_gui_rhythm (m, message)
                                            : listPage (&m->header, message, typePages[m->type]);
    return guiMixer (&m->header, message, valueStr + valueStrWidth * MULTITAP_MIX, 2);
}

const char* multitap_valueName (int parameter, int raw) noexcept
{
    if ((parameter >= MULTITAP_TEMPO1 && parameter < MULTITAP_TEMPO1 + 4)
        || (parameter >= MULTITAP_LFOTEMPO1 && parameter < MULTITAP_LFOTEMPO1 + 4) || parameter == MULTITAP_QUANTIZE
        || parameter == MULTITAP_RTEMPO)
        return nameOf (tempos, 30, raw);
    switch (parameter)
    {
        case MULTITAP_BYPASSMODE:
            return nameOf (bypassModeStr, 5, raw);
        case MULTITAP_GLOBALMIX:
        case MULTITAP_LFOLOCK:
            return nameOf (onoffStr, 2, raw);
        case MULTITAP_TYPE:
            return nameOf (typeStr, typeCount, raw);
        case MULTITAP_DIRECTION:
            return nameOf (dirStr, 2, raw);
        case MULTITAP_STEREO:
            return nameOf (monoStr, 2, raw);
        case MULTITAP_PANSHAPE:
            return nameOf (shapeStr, 6, raw);
        default:
            return nullptr;
    }
}

void multitap_register() noexcept
{
    registerRecordType<MULTITAP, multitap_init, multitap_resize, multitap_destroy, multitap_update> (multitapTypeCode, { &multitap1, &multitap2 });
}
} // namespace PROTOCOL1
