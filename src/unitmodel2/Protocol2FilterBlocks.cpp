/*
 * Keeps the filter, parametric-EQ and looper blocks consistent with their stored parameters. A
 * filter or EQ setter updates the parameter word and the matching member, redesigns the affected
 * biquad section and then recalculates the response curve in decibels. The init routines install
 * the setters as the blocks' callbacks, give the sections usable values and then send the defaults
 * through those same setters. The looper has no curve: its setter flips transport flags, and its
 * page draws them as buttons. The audio routines are empty, so only the parameter state and the
 * curves matter here.
 */
#include "unitmodel2/Protocol2FilterBlocks.h"

#include "core/EngineConstants.h"
#include "unitmodel2/Protocol2Display.h"
#include "unitmodel2/Protocol2Effects.h"
#include "unitmodel2/Protocol2FilterDesign.h"
#include "unitmodel2/Protocol2Params.h"

#include <cmath>

namespace PROTOCOL2
{
namespace
{
static constexpr int kInt = 1 << 4, kLin = 2 << 4, kLog = 3 << 4, kBalance = 7 << 4, kBypassMode = 9 << 4;

const char* const graphLabels[4] = { "20", "200", "2K", "20K" };
float graphdata1[responsePoints], graphdata2[responsePoints], graphdata3[responsePoints], graphdata4[responsePoints],
    peqGraphData[responsePoints];

GRAPH makeGraph (float* data, int width) noexcept
{
    return { 0, 0, width, 120, data, -15.0f, 15.0f, responsePoints, 4, 2, 0, 0, 0, 0.0f, graphLabels, 0 };
}

GRAPH FilterGraph1 = makeGraph (graphdata1, 180);
GRAPH FilterGraph2 = makeGraph (graphdata2, 180);
GRAPH FilterGraph3 = makeGraph (graphdata3, 180);
GRAPH FilterGraph4 = makeGraph (graphdata4, 180);
GRAPH PEQGraph = makeGraph (peqGraphData, 170);

// Lowest and highest frequency of each EQ band in Hz, indexed by band.
const float limits[5][2] = { { 20, 2000 }, { 100, 10000 }, { 100, 10000 }, { 100, 10000 }, { 200, 20000 } };
// Entries 0 to 2 belong to band 1 and 3 to 5 to band 5, so a band 5 setting of 2 reads entry 5 and
// gives section type 1.
const int typeMap[6] = { 4, 6, 3, 5, 6, 1 }; // band 1: SHELVING, PEAKING, BLOCKING; then band 5

// Blocks with another id have no graph; filter_set then skips the curve.
GRAPH* filterGraphOf (const BLOCK* block) noexcept
{
    switch (block->id)
    {
        case 131:
            return &FilterGraph1;
        case 132:
            return &FilterGraph2;
        case 164:
            return &FilterGraph3;
        case 165:
            return &FilterGraph4;
        default:
            return nullptr;
    }
}

// Designs index 0 at the set frequency and index 1 at that frequency times the multiplier, for
// example 1000 Hz and 2000 Hz with a multiplier of 2. The section's frequency is put back at the
// end; otherwise each redesign would multiply it once more.
void redesignFilter (FILTER* f) noexcept
{
    auto& s = f->d.section;
    const float frequency = s.freq;
    initBiquadMono (&s, 0);
    s.freq = frequency * f->d.multiplier;
    initBiquadMono (&s, 1);
    s.freq = frequency;
}

int* stored (BLOCK* block, int p) noexcept
{
    return getParamWord (block, 0, p);
}
} // namespace

// clang-format off
const PARAMINFO filterParamInfo[12] = {
    { 61, kInt, 0, 7, 1, 1, nullptr },            // section type
    { 64, kLog, 20, 20000, 1, 0, nullptr },       // frequency, Hz
    { 63, kLog, 0.1f, 10, 1, 0, nullptr },        // Q
    { 62, kLin, -12, 12, 1, 0.1f, nullptr },      // gain, dB
    { 17, kLin, -20, 20, 1, 0.1f, nullptr },      // output level, dB
    { 0, kBalance, -1, 1, 1, 0.002f, nullptr },   // balance
    { 0, kBypassMode, 0, 1, 1, 1, nullptr },      // bypass mode
    { 67, kInt, 0, 1, 1, 1, nullptr },            // order
    { 0, 0, 0, 1, 1, 1, nullptr },                // the stored bypass word
    { 32, kLin, -1, 1, 50, 0.02f, nullptr },      // block member 32
    { 33, kLin, -1, 1, 50, 0.02f, nullptr },      // block member 33
    { 0, 0, 0, 1, 1, 1, nullptr },
};
// Indexed by parameter number like filterParamInfo, so the two tables must keep the same order and
// length.
const float filterInitvals[12] = { 0, 1000, 0.707f, 0, 0, 0, 0, 0, 0, -1, 1, 0 };
// Rows 0 to 4 are the band frequencies, 5 to 9 the Q values, 10 to 14 the gains, and 15 and 16 the
// types of bands 1 and 5. Rows 19 to 22 are level, balance, bypass mode and global mix.
const float paraEQInitvals[24] = { 200, 400, 800, 1600, 3200, 0.707f, 0.707f, 0.707f, 0.707f, 0.707f,
                                   0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0 };
// clang-format on

//==============================================================================
void filter (void*) {}
int filter_gui (void*, int)
{
    return 0;
}
void paraEQ (void*) {}
int paraEQ_gui (void*, int)
{
    return 0;
}

GRAPH* getFilterGraph (int n) noexcept
{
    GRAPH* const graphs[] = { &FilterGraph1, &FilterGraph2, &FilterGraph3, &FilterGraph4 };
    return n >= 1 && n <= 4 ? graphs[n - 1] : nullptr;
}

GRAPH* getParaEQGraph() noexcept
{
    return &PEQGraph;
}

void filter_set (void* blockPtr, int p, int action, float value)
{
    auto* f = static_cast<FILTER*> (blockPtr);
    if (f == nullptr)
        return;

    // A reset becomes an ordinary set with the table's default; numbers outside the table, such as
    // 1001, reset to 0.
    if (action == actionReset)
    {
        value = p >= 0 && p < 12 ? filterInitvals[p] : 0.0f;
        action = actionSetValue;
    }

    if (p >= 0 && p < 12)
        setParam (f, p, filterParamInfo, action, value);

    if (p == 7)
    {
        // The table row has set the order already; only the multiplier and the design follow it.
        f->d.multiplier = 2.0f * (float) (f->d.order + 1);
        redesignFilter (f);
    }
    else if (p == 1001)
    {
        if (auto* word = stored (f, 8))
            setParamBool (word, &f->bypassed, action, (int) value);
    }
    else if (p == 4)
        calcGain (f);
    else if (p >= 0 && p <= 3)
        redesignFilter (f);

    if (auto* graph = filterGraphOf (f))
    {
        const float orders = (float) (f->d.order + 1);
        // The curve of one section is scaled by the number of sections: with order 1, a point at
        // -3 dB is drawn at -6 dB.
        for (int i = 0; i < responsePoints; ++i)
            graph->data[i] = orders * 10.0f * std::log10 (calcResponse (&f->d.section, responseOmega (i)));
        graph->freqMarkerX = 0;
    }
}

void filter_init (FILTER* f)
{
    f->set = filter_set;
    f->process = filter;
    f->gui = filter_gui;
    setNumParams (*f, 12);
    f->mix = 1.0f;
    f->cpuLoad = 1.0f;
    // The setter calls below redesign the section from the first parameter on, so type, frequency,
    // Q, gain and multiplier need usable values beforehand. The multiplier of 1 lasts only until
    // parameter 7 is set.
    f->d.section.type = 1;
    f->d.section.freq = 1000.0f;
    f->d.section.q = 1.0f;
    f->d.section.gain = 0.0f;
    f->d.multiplier = 1.0f;
    initBiquadStereo (&f->d.section);
    for (int p = 0; p < 12; ++p)
        filter_set (f, p, actionSetValue, filterInitvals[p]);
}

//==============================================================================
void paraEQ_set (void* blockPtr, int r, int action, float value)
{
    auto* eq = static_cast<PARAEQ*> (blockPtr);
    if (eq == nullptr)
        return;

    if (action == actionReset)
    {
        value = r >= 0 && r < 24 ? paraEQInitvals[r] : 0.0f;
        action = actionSetValue;
    }

    auto* bands = eq->d.bands;
    // The bypass switch 1001 shares the stored word of row 23. Row 23 itself has no case below, so
    // only 1001 changes the flag.
    const int wordRow = r == 1001 ? 23 : r;
    int* word = stored (eq, wordRow);
    if (word == nullptr)
        return;

    // The rows that shape a band set this index and go on to the redesign and the curve. The
    // remaining rows return from the else branch, since they do not alter the response.
    int band = -1;
    if (r >= 0 && r <= 4)
    {
        band = r;
        setParamLog (word, &bands[band].freq, action, value, limits[band][0], limits[band][1]);
    }
    else if (r >= 5 && r <= 9)
    {
        band = r - 5;
        setParamLog (word, &bands[band].q, action, value, 0.1f, 5.0f);
    }
    else if (r >= 10 && r <= 14)
    {
        band = r - 10;
        setParamFloat (word, &bands[band].gain, action, value, -12.0f, 12.0f, 2.0f);
    }
    else if (r == 15)
    {
        band = 0;
        // The range 0 to 2 matches the three typeMap entries of this band, so it must change
        // together with that table.
        setParamInt (word, &eq->d.band1Type, action, (int) value, 0, 2);
        bands[0].type = typeMap[eq->d.band1Type];
    }
    else if (r == 16)
    {
        band = 4;
        setParamInt (word, &eq->d.band5Type, action, (int) value, 0, 2);
        bands[4].type = typeMap[3 + eq->d.band5Type];
    }
    else
    {
        switch (r)
        {
            case 19:
                setLevel (eq, word, 0, action, value);
                break;
            case 20:
                setBal (eq, word, 0, action, value);
                break;
            case 21:
                setBypassMode2 (eq, word, 0, action, (int) value);
                break;
            case 22:
                setGlobalMix (eq, word, 0, action, (int) value);
                break;
            case 1001:
                setParamBool (word, &eq->bypassed, action, (int) value);
                break;
            default:
                break;
        }
        return;
    }

    // Only the changed band is designed again; the other four keep their coefficients.
    initBiquadStereo (&bands[band]);

    for (int i = 0; i < responsePoints; ++i)
    {
        const float w = responseOmega (i);
        float sum = 0.0f;
        // The bands work in series, so their decibel values add up: +6 dB and -2 dB at one
        // frequency give +4 dB.
        for (int b = 0; b < 5; ++b)
            sum += 10.0f * std::log10 (calcResponse (&bands[b], w));
        PEQGraph.data[i] = sum;
    }
    // The marker follows the band that was edited last.
    PEQGraph.freqMarkerX = frequencyMarkerX (bands[band].freq);
}

void paraEQ_init (PARAEQ* eq)
{
    eq->set = paraEQ_set;
    eq->process = paraEQ;
    eq->gui = paraEQ_gui;
    setNumParams (*eq, 24);
    eq->cpuLoad = 2.0f;
    eq->mix = 1.0f;
    eq->globalMix = 0;

    // The outer types equal what typeMap yields for the default setting 0. Bands 2 to 4 stay at
    // type 6, as no row changes them.
    const int types[5] = { 4, 6, 6, 6, 5 };
    // All five bands have to be designed before the setter runs, because its first call already
    // sums the response of each band.
    for (int b = 0; b < 5; ++b)
    {
        auto& band = eq->d.bands[b];
        band.type = types[b];
        band.freq = paraEQInitvals[b];
        band.q = paraEQInitvals[5 + b];
        band.gain = 0.0f;
        initBiquadStereo (&band);
    }
    for (int r = 0; r < 24; ++r)
        paraEQ_set (eq, r, actionSetValue, paraEQInitvals[r]);
}

//==============================================================================
void looper_set (void* blockPtr, int p, int, float)
{
    auto* looper = static_cast<LOOPER*> (blockPtr);
    if (looper == nullptr)
        return;
    // The position in this list is the index of the transport flag: parameter 16 flips flag 4 and
    // 17 flips flag 5. Other numbers change nothing.
    static constexpr int parameters[6] = { 11, 12, 13, 14, 16, 17 };
    for (int i = 0; i < 6; ++i)
        if (parameters[i] == p)
            looper->transport[i] ^= 1;
}

int looperPageSelection = 0;

// The message is handled before drawing, so the buttons show the new state at once. Without a
// looper the selection still moves and the buttons are drawn as off. Parameter 17 has no button on
// this page.
int looper_gui_looper (void* blockPtr, int message)
{
    auto* looper = static_cast<LOOPER*> (blockPtr);
    static constexpr int knobmap1[5] = { 11, 12, 13, 14, 16 };
    static constexpr int flagOf[5] = { 0, 1, 2, 3, 4 }; // the transport flags of those parameters
    static constexpr int columns[5] = { 15, 39, 63, 87, 111 };
    static constexpr const char* labels[5] = { "RECORD", "PLAY", "ONCE", "STACK", "REV" };
    constexpr int row = 35, radius = 9, toggleMessage = 9;

    guiMessHandler2 (message, &looperPageSelection, 4);
    if (message == toggleMessage && looper != nullptr)
        looper_set (looper, knobmap1[looperPageSelection], 0, 0.0f);

    for (int i = 0; i < 5; ++i)
    {
        const int state = looper != nullptr ? looper->transport[flagOf[i]] : 0;
        drawPushbutton ({ columns[i], row }, radius, state, i == looperPageSelection ? 1 : 0, labels[i]);
    }
    return 0;
}

void looper_init (LOOPER* looper)
{
    // This deletes whatever the two pointers hold, so they must be null or come from an earlier
    // looper_init.
    looper_destroy (looper); // a second set-up replaces the buffers instead of losing them
    looper->bufferL = new float[(size_t) gBLOCKSIZE]();
    looper->bufferR = new float[(size_t) gBLOCKSIZE]();
    looper->set = looper_set;
    looper->gui = looper_gui_looper;
    setNumParams (*looper, 10);
    looper->memory = nullptr; // no audio: the line keeps its doubled length without memory behind it
    // Doubles the length that createBuffers has just stored; calling looper_init again without
    // createBuffers would double it twice. The line is also registered again, after the five
    // entries made there.
    initDelayLine (looper, &looper->line, looper->memory, 2 * looper->line.length);
}

void looper_resize (LOOPER* looper)
{
    // A full set-up is needed because the buffers are one block long and gBLOCKSIZE may have
    // changed.
    looper_init (looper);
}

void looper_destroy (LOOPER* looper)
{
    delete[] looper->bufferL;
    delete[] looper->bufferR;
    // Clearing the pointers makes a repeated call harmless, as delete[] on null does nothing.
    looper->bufferL = nullptr;
    looper->bufferR = nullptr;
    looper->memory = nullptr;
}
} // namespace PROTOCOL2
