/*
 * Keeps the match curve and everything computed from it in arrays shared by the whole program, so
 * there is one working set for this block. eqmatch_init binds a record to toneData and loads the
 * defaults; later changes arrive through eqmatch_set. A new match is computed from refPSD and
 * userPSD and written to the preset buffer; refresh then reads it back, lets eqmatch_createIR
 * derive matchProcessed and fft_out, and redraws the graph. The preset buffer is therefore the
 * master copy: a change made to match[0 .. 511] alone is lost at the next refresh.
 */
#include "unitmodel2/Protocol2ToneMatch.h"

#include "core/EngineConstants.h"
#include "unitmodel2/Protocol2Controllers.h"
#include "unitmodel2/Protocol2Display.h"
#include "unitmodel2/Protocol2Params.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace PROTOCOL2
{
float match[toneMatchBins] = {};
float refPSD[toneMatchBins] = {};
float userPSD[toneMatchBins] = {};
float matchProcessed[toneMatchBins] = {};
float psd_window[511] = {};
float matchGraph[toneGraphPoints] = {};
float window[toneMatchBins] = {};
float w[toneMatchBins] = {};
float fft_out[toneMatchBins][2] = {};

namespace
{
constexpr int dataFirstWord = blockHeaderWords;
constexpr int dataLastWord = 569;
// The response fills words 41 .. 552, so a longer one would run into the amount at word 553.
constexpr int irWords = 512;
constexpr int amountWord = 553;
constexpr int smoothingWord = 554;
constexpr int timeWord = 563;
constexpr int coefficientWord = 565;
constexpr int irAddressWord = 568;
constexpr int irLengthWord = 569;
constexpr int paramCount = 15;
constexpr int storedBypassParam = 9;

WORD32 toneData[dataLastWord - dataFirstWord + 1] = {};

// Parameters 10, 12 and 13 take more values than they have names: the tables are padded so that every value has one.
const char* const runStr[] = { "RUN", "MATCH" };
const char* const onOffStr[] = { "OFF", "ON" };
const char* const sourceStr[32] = { "ROW 1", "ROW 2", "ROW 3", "ROW 4", "INPUT 1", "INPUT 2", "BLOCK IN", "USB",
                                    "",      "",      "",      "",      "",        "",        "",         "",
                                    "",      "",      "",      "",      "",        "",        "",         "",
                                    "",      "",      "",      "",      "",        "",        "",         "" };
const char* const channelStr[12] = { "SUM L+R", "LEFT", "RIGHT", "", "", "", "", "", "", "", "", "" };

// The first value of a row is a record word. Rows 1, 2 and 11 must name the same words as
// amountWord, smoothingWord and timeWord, because this code also reads those words directly.
const PARAMINFO paramInfo[paramCount] = {
    { 562, 1 << 4, 0, 1, 1, 1, runStr },
    { 553, 2 << 4, 0, 1, 100, 0.001f, nullptr },
    { 554, 2 << 4, 0, 1, 100, 0.001f, nullptr },
    { 561, 1 << 4, 0, 1, 1, 1, onOffStr },
    { 560, 1 << 4, 0, 1, 1, 1, onOffStr },
    { 559, 0, 0, 1, 1, 1, runStr },
    { 0, 6 << 4, -50, 13.5f, 1, 0.1f, nullptr },
    { 0, 7 << 4, -1, 1, 100, 0.002f, nullptr },
    { 0, 8 << 4, 0, 2, 1, 1, nullptr },
    { 0, 0, 0, 1, 1, 1, nullptr },
    { 564, 1 << 4, 0, 31, 1, 1, sourceStr },
    { 563, 3 << 4, 0.1f, 10, 1, 0.01f, nullptr },
    { 558, 1 << 4, 0, 11, 1, 1, channelStr },
    { 557, 1 << 4, 0, 11, 1, 1, channelStr },
    { 0, 0, 0, 1, 1, 1, nullptr },
};
const float toneInitvals[paramCount] = { 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2.5f, 0, 0, 0 };

GRAPH matchEQGraph = { 0, 0, 170, 120, matchGraph, -30.0f, 30.0f, toneGraphPoints, 0, 2, 0, 0, 0, 0.0f, nullptr, 0 };

// n is a record word, not an array index, and is not checked: it must lie in 41 .. 569. Word 553
// is toneData[512].
float& word (int n) noexcept
{
    return toneData[n - dataFirstWord].f;
}

float* irArea() noexcept
{
    return &toneData[0].f;
}

void readMatchFromPatchBuff() noexcept
{
    const int32_t* buffer = getPatchBuff();
    for (int k = 0; k < 512; ++k)
        match[k] = readStoredCurve (buffer, k);
}

void refresh (void* block) noexcept
{
    readMatchFromPatchBuff();
    eqmatch_createIR (block);
    for (int i = 0; i < toneGraphPoints; ++i)
    {
        // Spaces the points evenly in pitch, from 100 Hz at i = 0 to 15000 Hz at i = 69; the 69 is
        // toneGraphPoints - 1 and must follow it.
        const float f = 100.0f * std::pow (150.0f, static_cast<float> (i) / 69.0f);
        const float x = 2.0f * f * gTS;
        // The curve can go down to -60 dB, so it is held at the graph's lower limit.
        matchGraph[i] = std::max (linearInterp (matchProcessed, x, 512), -30.0f);
    }
    drawGraph (&matchEQGraph);
}
} // namespace

float readStoredCurve (const int32_t* buffer, int k) noexcept
{
    if (buffer == nullptr || k < 0 || k >= 512)
        return 0.0f;
    // The mask drops upper bits, such as a sign extension, that would spoil the joined value. 1.0f
    // is 0x3F800000 and is stored as 0x0000, then 0x3F80.
    const auto low = static_cast<uint32_t> (buffer[toneCurveFirstWord + 2 * k]) & 0xFFFFu;
    const auto high = static_cast<uint32_t> (buffer[toneCurveFirstWord + 2 * k + 1]) & 0xFFFFu;
    const uint32_t bits = (high << 16) | low;
    float value = 0.0f;
    std::memcpy (&value, &bits, sizeof (value));
    return value;
}

void writeStoredCurve (int32_t* buffer, int k, float value) noexcept
{
    if (buffer == nullptr || k < 0 || k >= 512)
        return;
    uint32_t bits = 0;
    std::memcpy (&bits, &value, sizeof (bits));
    buffer[toneCurveFirstWord + 2 * k] = static_cast<int32_t> (bits & 0xFFFFu);
    buffer[toneCurveFirstWord + 2 * k + 1] = static_cast<int32_t> (bits >> 16);
}

BLOCK* getToneMatchBlock() noexcept
{
    return findEffect (idToneMatch);
}

void eqmatch (void*) noexcept {}

int eqmatch_gui (void*, int) noexcept
{
    return 0;
}

GRAPH* getMatchEQGraph() noexcept
{
    return &matchEQGraph;
}

void han (float* x, int n) noexcept
{
    if (x == nullptr || n <= 0)
        return;
    for (int i = 0; i < n; ++i)
    {
        // A single sample gets weight 0, which avoids dividing by n - 1 = 0.
        const double weight = n > 1 ? 0.5 - 0.5 * std::cos (2.0 * 3.141592653589793 * i / (n - 1)) : 0.0;
        x[i] = static_cast<float> (x[i] * weight);
    }
}

void eqmatch_createIR (void*) noexcept
{
    const float amount = word (amountWord);
    const float smoothing = word (smoothingWord);
    for (int k = 0; k <= 512; ++k)
        matchProcessed[k] = match[k];
    // Zero has to skip the loop: L would be 1, and the top bin would still be smoothed with t =
    // 0.37.
    if (smoothing > 0.0f)
    {
        const float L = std::pow (10.0f, 3.0f * smoothing);
        float y = matchProcessed[0];
        for (int k = 0; k <= 512; ++k)
        {
            // The smoothing widens with frequency, because t grows with k. At smoothing 1, L is
            // 1000 and t runs from 0.60 at bin 0 to 0.999 at bin 512.
            const float t = std::pow (2.7182817f, -513.0f / ((k + 1) * L));
            y = t * y + (1.0f - t) * matchProcessed[k];
            matchProcessed[k] = y;
        }
    }
    // Mirrors bins 1 .. 511 onto 1023 .. 513, the even symmetry a real impulse response needs.
    // Bins 0 and 512 have no partner.
    for (int k = 1; k <= 511; ++k)
        matchProcessed[toneMatchBins - k] = matchProcessed[k];
    // The clamp keeps log10 away from zero and limits the curve to -60 .. 60 dB before the amount
    // scales it.
    for (auto& value : matchProcessed)
        value = 10.0f * std::log10 (std::clamp (value, 1e-6f, 1e6f)) * amount;
    // Scales bins 257 .. 767 by a dip centred on bin 512: the gain is 1 at both ends and 0 in the
    // middle. It is symmetric, so the mirror image made above survives.
    for (int j = 0; j <= 510; ++j)
        if (257 + j < toneMatchBins)
            matchProcessed[257 + j] *= psd_window[j];
    for (int k = 0; k < toneMatchBins; ++k)
    {
        // The factor is ln(10) / 20, from dB to the natural logarithm of the amplitude: 20 dB
        // becomes 2.3026.
        fft_out[k][0] = matchProcessed[k] * 0.11512779184895233f;
        fft_out[k][1] = 0.0f;
    }
}

void eqmatch_set (void* blockPtr, int parameter, int action, float value) noexcept
{
    auto* block = static_cast<BLOCK*> (blockPtr);
    if (block == nullptr)
        return;
    // A reset becomes an ordinary set to the default value, so the follow-up work below runs for
    // it too.
    if (action == actionReset && parameter >= 0 && parameter < paramCount)
    {
        action = actionSetValue;
        value = toneInitvals[parameter];
    }
    const int v = static_cast<int> (value);
    if (parameter >= 0 && parameter < paramCount)
        setParam (block, parameter, paramInfo, action, value);

    if (parameter == 1 || parameter == 2)
        refresh (block);
    else if (parameter == 5 && (action == actionSetValue || action == 32) && v == 1)
    {
        eqmatch_set (block, 3, actionSetValue, 0.0f);
        eqmatch_set (block, 4, actionSetValue, 0.0f);
        // The floors prevent a division by zero and make a bin that is empty in both spectra come
        // out as ratio 1.
        for (int k = 0; k < toneMatchBins; ++k)
            match[k] = std::max (refPSD[k], 1e-15f) / std::max (userPSD[k], 1e-15f);
        float s = 0.0f;
        for (int k = 0; k < 128; ++k)
            s += match[k];
        // Divides by the mean of the first 128 bins, so a plain level difference cancels out. If
        // each ratio is 4, s is 512, the scale is 0.25 and the curve becomes 1.
        const float scale = 1.0f / (s * 0.0078125f);
        for (auto& m : match)
            m *= scale;
        // Must come before refresh, which reloads these 512 entries from the buffer.
        for (int k = 0; k < 512; ++k)
            writeStoredCurve (getPatchBuff(), k, match[k]);
        refresh (block);
    }
    else if (parameter == 11)
        word (coefficientWord) = calcOnePoleFilter (word (timeWord), gFS * 2.0f / 1024.0f);
    else if (parameter == 1001)
    {
        // 1001 lies outside the parameter table, so setParam was not called for it; the bypass is
        // stored under parameter 9 instead.
        if (int* raw = getParamWord (block, 0, storedBypassParam))
            setParamBool (raw, &block->bypassed, action, v);
    }
}

void eqmatch_init (BLOCK* block) noexcept
{
    if (block == nullptr)
        return;
    block->ext = toneData;
    block->extWords = static_cast<int> (std::size (toneData));
    block->set = eqmatch_set;
    block->process = eqmatch;
    block->gui = eqmatch_gui;
    setNumParams (*block, paramCount);
    block->cpuLoad = 6.0f;
    block->paramTable = paramInfo;
    block->mix = 1.0f;
    toneData[irLengthWord - dataFirstWord].i = irWords;
    toneData[irAddressWord - dataFirstWord].i = 0; // the area itself starts at word 41 of the record

    // han multiplies in place, so the window has to start as ones.
    std::fill (std::begin (window), std::end (window), 1.0f);
    han (window, toneMatchBins);
    // One-sided weights: bins 1 .. 511 count twice for their mirror images, bins 0 and 512 once,
    // and the upper half not at all. They add up to 1024.
    std::fill (std::begin (w), std::end (w), 0.0f);
    w[0] = 1.0f;
    for (int k = 1; k <= 511; ++k)
        w[k] = 2.0f;
    w[512] = 1.0f;
    for (int j = 0; j <= 510; ++j)
        psd_window[j] = 0.5f + 0.5f * std::cos (6.2831855f * static_cast<float> (j) * 0.0019607844f);

    irArea()[0] = 1.0f;
    // Needs the data, the table and the parameter count bound above. Parameter 5 gets 0 here, so
    // no match starts and the stored curve is not overwritten.
    for (int p = 0; p < paramCount; ++p)
        eqmatch_set (block, p, actionSetValue, toneInitvals[p]);

    if (block->inUse != 0)
    {
        readMatchFromPatchBuff();
        eqmatch_createIR (block);
    }
    else
    {
        // A ratio of 1 is 0 dB, and a response of 1 followed by zeros passes a signal unchanged.
        std::fill (std::begin (match), std::end (match), 1.0f);
        std::fill (irArea(), irArea() + irWords, 0.0f);
        irArea()[0] = 1.0f;
    }
}
} // namespace PROTOCOL2
