/*
 * Rebuilds a block's response curve from its stored parameter words. updateResponseGraph picks a
 * recipe by block type, Reader scales the raw words of the selected set, section and initBandpass
 * design up to four biquads on the stack, and drawCurve sums their responses into the static graph
 * for that type. The words must already hold the new value when it is called, since the changed
 * parameter's number is passed but not its value.
 */
#include "unitmodel2/Protocol2Graphs.h"

#include "unitmodel2/Protocol2FilterDesign.h"
#include "unitmodel2/Protocol2Params.h"

#include <cmath>
#include <initializer_list>

namespace PROTOCOL2
{
namespace
{
const char* const graphLabels[4] = { "20", "200", "2K", "20K" };
float graphdata[responsePoints];
float graphdata2[responsePoints];
float graphdata3[responsePoints];

GRAPH makeGraph (float* data) noexcept
{
    return { 0, 0, 170, 120, data, -15.0f, 15.0f, responsePoints, 4, 2, 0, 0, 0, 0.0f, graphLabels, 0 };
}

GRAPH ReverbGraph = makeGraph (graphdata);
GRAPH DelayGraph = makeGraph (graphdata2);
GRAPH SPKRGraph = makeGraph (graphdata3);

// Parameter p of the selected set, scaled from its raw word.
struct Reader
{
    BLOCK* block;
    int set;

    float log (int p, float min, float max) const noexcept
    {
        // The setter works on a local copy, so the patch word is not rewritten. A missing word
        // reads as 0 and therefore gives min.
        int raw = word (p);
        float out = min;
        setParamLog (&raw, &out, actionSetRaw, (float) raw, min, max);
        return out;
    }

    float lin (int p, float min, float max) const noexcept
    {
        int raw = word (p);
        float out = min;
        // The step of 2 has no effect on the result: setParamFloat uses the step for increments
        // and decrements, while actionSetRaw maps the word straight onto the range.
        setParamFloat (&raw, &out, actionSetRaw, (float) raw, min, max, 2.0f);
        return out;
    }

    int word (int p) const noexcept
    {
        auto* w = getParamWord (block, set, p);
        return w != nullptr ? *w : 0;
    }
};

void section (BIQUAD& s, int type, float freq, float q, float gain) noexcept
{
    s.type = type;
    s.freq = freq;
    s.q = q;
    s.gain = gain;
    initBiquadStereo (&s);
}

void drawCurve (GRAPH& graph, const BIQUAD* sections, int count, float markerFrequency) noexcept
{
    for (int i = 0; i < responsePoints; ++i)
    {
        const float w = responseOmega (i);
        float sum = 0.0f;
        // Sections in series multiply, so their decibels add. The factor is 10 rather than 20
        // because calcResponse returns power: a power of 4 gives about 6 dB.
        for (int k = 0; k < count; ++k)
            sum += 10.0f * std::log10 (calcResponse (&sections[k], w));
        graph.data[i] = sum;
    }
    graph.freqMarkerX = frequencyMarkerX (markerFrequency);
}

bool isOneOf (int p, std::initializer_list<int> list) noexcept
{
    for (int v : list)
        if (v == p)
            return true;
    return false;
}
} // namespace

GRAPH* getReverbGraph() noexcept
{
    return &ReverbGraph;
}
GRAPH* getDelayGraph() noexcept
{
    return &DelayGraph;
}
GRAPH* getSPKRGraph() noexcept
{
    return &SPKRGraph;
}

void updateResponseGraph (BLOCK* block, int p) noexcept
{
    if (block == nullptr)
        return;

    const Reader r { block, getSelectedSet (block) };
    // Zeroed so that the section given to initBandpass, which leaves gain untouched, still has a
    // defined one.
    BIQUAD s[4] {};

    if (block->type == 7)
    {
        // These are the parameters read below; a change to another one leaves the curve as it is.
        if (! (isOneOf (p, { 26, 27, 28, 29, 30, 31, 2, 10 })))
            return;
        section (s[0], 6, r.log (26, 20, 2000), r.log (28, 0.1f, 10), r.lin (30, -12, 12));
        section (s[1], 6, r.log (27, 100, 10000), r.log (29, 0.1f, 10), r.lin (31, -12, 12));
        float low = r.log (10, 20, 2000);
        const float high = r.log (2, 200, 20000);
        const float w = high / 20000.0f * 3000.0f;
        if (low - w > high)
            low = high - w;
        initBandpass (&s[2], low, high);
        // The marker follows the second peak when one of its own three parameters changed,
        // otherwise the first.
        drawCurve (ReverbGraph, s, 3, isOneOf (p, { 27, 29, 31 }) ? s[1].freq : s[0].freq);
    }
    else if (block->type == 8)
    {
        if (! isOneOf (p, { 10, 11, 41, 59, 61, 62, 63, 64, 65, 66 }))
            return;
        const float low = r.log (10, 20, 2000), high = r.log (11, 200, 20000);
        // The low and high shelves both cut by a fixed 12 dB and share the Q in parameter 59;
        // parameters 10 and 11 move their corners.
        section (s[0], 4, low, r.log (59, 0.1f, 10), -12);
        section (s[1], 6, r.log (61, 20, 2000), r.log (63, 0.1f, 10), r.lin (65, -12, 12));
        section (s[2], 6, r.log (62, 100, 10000), r.log (64, 0.1f, 10), r.lin (66, -12, 12));
        section (s[3], 5, high, r.log (59, 0.1f, 10), -12);
        drawCurve (DelayGraph, s, 4, isOneOf (p, { 62, 64, 66 }) ? s[1].freq : s[0].freq);
    }
    else if (block->type == 5)
    {
        // The amp has no parameter list, so a change to any of its parameters redraws the curve.
        // Doubling the 0 to 10 reading gives a boost of 0 to 20 dB.
        section (s[0], 6, r.log (26, 40, 400), r.log (41, 0.1f, 10), 2 * r.lin (27, 0, 10));
        section (s[1], 6, r.log (72, 100, 10000), r.log (73, 0.1f, 10), 1.5f * r.lin (74, -6, 6));
        section (s[2], 5, 2.24f * r.log (43, 400, 40000), 0.4f, 2 * r.lin (44, 0, 10));
        initBandpass (&s[3], r.log (12, 10, 1000), r.log (13, 4000, 40000));
        s[3].gain = 0.0f;
        // The marker sits at the band-pass centre, the geometric mean of its limits: 10 Hz and 4
        // kHz give 200 Hz.
        drawCurve (SPKRGraph, s, 4, s[3].freq);
    }
}
} // namespace PROTOCOL2
