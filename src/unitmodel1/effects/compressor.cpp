/*
 * Keeps the settings of two compressor records and turns them into the coefficients of a gain
 * computer: attack and release decay factors, makeup gain, knee curvature and a sidechain contour
 * filter. compressor_set is the single entry for parameter changes; after storing a value it
 * recomputes the ratio, makeup and knee figures whatever the index was. compressor_init creates
 * the contour state first, since the setter reloads it on each call, and then replays the
 * defaults. The pages depend on the compressor type, with three for STUDIO and two for PEDAL, and
 * a gain bar is drawn below each.
 */
#include "unitmodel1/effects/compressor.h"

#include "core/EngineConstants.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"

#include <cmath>
#include <cstddef>

namespace PROTOCOL1
{
COMPRESSOR compressor1 = makeRecord<COMPRESSOR> (makeBlockHeader ("CPR", 2, 100));
COMPRESSOR compressor2 = makeRecord<COMPRESSOR> (makeBlockHeader ("CPR", 2, 101));
const char* const scStr[7] = { "NONE", "ROW1", "ROW2", "ROW3", "ROW4", "INPUT1", "INPUT2" };
int32_t compressorPage = 0;

namespace
{
constexpr int compressorType = 2;
constexpr float eValue = 2.7182817f;
const float initvals[COMP_NUMPARAMS] = { -40, 2, 100, 10, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0.0005f, 1 };

#define COMPWORD(field) wordOf (offsetof (COMPRESSOR, field))
// clang-format off
const PARAMINFO paramInfo[COMP_NUMPARAMS] = {
    { COMPWORD (threshold), 0x0020, -80, 0, 1 },
    { COMPWORD (ratio), 0x0030, 1, 20, 1 },
    { COMPWORD (attack), 0x0030, 10, 1000, 1 },
    { COMPWORD (release), 0x0030, 1, 100, 1 },
    { COMPWORD (header.level), 0x0020, -20, 20, 1 },
    { COMPWORD (knee), 0x0010, 0, 3, 1 },
    { COMPWORD (autoMakeup), 0x0010, 0, 1, 1 },
    { COMPWORD (detector), 0x0010, 0, 2, 1 },
    { COMPWORD (contour.cutoff), 0x0030, 10, 1000, 1 },
    { 0, 0x0000, 0, 0, 0 },
    { COMPWORD (sidechain), 0x0010, 0, 6, 1 },
    { COMPWORD (header.mix), 0x0020, 0, 1, 100 },
    { COMPWORD (compType), 0x0010, 0, 1, 1 },
    { 0, 0x0080, 0, 2, 1 },
    { COMPWORD (delay), 0x0020, 0, 0.002f, 1000 },
    { COMPWORD (autoMode), 0x0010, 0, 1, 1 },
};
// clang-format on
#undef COMPWORD

const char* const typeStr[2] = { "STUDIO", "PEDAL" };
const char* const kneeStr[4] = { "HARD", "SOFT", "SOFTER", "SOFTEST" };
// Knee widths in dB, indexed by knee. HARD shares the 5 of SOFT; the entry may not be 0, because
// compressor_set divides by the square of the width.
const float knee_width[4] = { 5, 5, 10, 20 };
const char* const peakStr[3] = { "RMS", "PEAK", "RMS + PEAK" };

COMPRESSOR* asCompressor (void* block) noexcept
{
    return static_cast<COMPRESSOR*> (block);
}

// Per-sample decay factor of a one-pole follower, e^(-rate / gFS), with the rate in 1/s: at a gFS
// of 48000 a rate of 100 gives about 0.99792. A higher rate gives a smaller factor and a faster
// response. gFS is read at the call, so the factor holds for the sample rate of that moment.
float rateCoefficient (float rate) noexcept
{
    return powf (eValue, -rate / gFS);
}

// Restarts both running values from fixed nonzero levels. This happens after a full update and
// when the page re-applies or resets, not on a single parameter change.
void resetRunning (COMPRESSOR* comp) noexcept
{
    comp->running1 = 1.0f;
    comp->running2 = 0.001f;
}
} // namespace

void compress (void*) noexcept {}

float gainBarFill (float gain, float rangeDb) noexcept
{
    const float g = 20.0f * log10f (gain);
    // Written as a negated comparison so that a NaN, which the logarithm gives for a negative
    // gain, also ends as an empty bar. Within the range, a gain of 0.5 is about -6 dB and fills
    // (30 - 6) / 30 = 0.8 of a 30 dB bar. A gain above 1 returns more than 1.
    if (! (g >= -rangeDb))
        return 0.0f; // also a gain of 0 (minus infinity dB)
    return (g + rangeDb) / rangeDb;
}

void compressor_set (void* block, int index, int action, float value) noexcept
{
    auto* comp = asCompressor (block);
    if (comp == nullptr || comp->header.params == nullptr)
        return;
    if (index >= 0 && index < COMP_NUMPARAMS)
    {
        // The default comes from the table only for table parameters. Engage has no entry there,
        // so a default action on it sets the caller's value.
        if (action == actionDefault)
        {
            action = actionSetReal;
            value = initvals[index];
        }
        setParam (comp, index, paramInfo, action, value);
    }
    else if (index == paramEngage)
        setParamBool (comp->header.params + COMP_BYPASS, &comp->header.bypassed,
                      action == actionDefault ? actionSetReal : action, truncToInt (value));

    switch (index)
    {
        case COMP_ATTACK:
            comp->attackCoef = rateCoefficient (comp->attack);
            // A second, much slower attack derived from the same setting: an attack of 100 gives a
            // rate of 4.5. The added 2 keeps the rate from falling below 2 at small attack values.
            comp->slowAttackCoef = rateCoefficient (0.025f * comp->attack + 2.0f);
            break;
        case COMP_RELEASE:
            comp->releaseCoef = rateCoefficient (comp->release);
            break;
        case COMP_LEVEL:
            calcGain (&comp->header);
            break;
        case COMP_KNEE:
            setNamedText (index, kneeStr, 4, comp->knee);
            break;
        case COMP_AUTO:
            setNamedText (index, onoffStr, 2, comp->autoMakeup);
            break;
        case COMP_PEAKRMS:
            setNamedText (index, peakStr, 3, comp->detector);
            break;
        case COMP_CONTOUR:
            // The filter kind is written before the design that uses it; the new taps reach the
            // state in the reload at the end of the function.
            comp->contour.kind = 1;
            initIIRStereo (&comp->contour);
            break;
        case COMP_SIDECHAIN:
            setNamedText (index, scStr, 7, comp->sidechain);
            break;
        case COMP_TYPE:
            setNamedText (index, typeStr, 2, comp->compType);
            break;
        default:
            break;
    }

    comp->invRatio = 1.0f / comp->ratio;
    // Makeup is the gain reduction that a -30 dB signal would get, limited to 0 .. 30 dB. A
    // threshold of -40 and a ratio of 2 give 10 * 0.5 = 5 dB, a factor of about 1.78; a threshold
    // above -30 gives 0 dB. It is computed whether or not autoMakeup is on.
    float m = (-30.0f - comp->threshold) * (1.0f - comp->invRatio);
    m = m < 0.0f ? 0.0f : (m > 30.0f ? 30.0f : m);
    comp->makeupGain = powf (10.0f, m / 20.0f);
    // The index is clamped before the table access, so an out-of-range knee cannot read past the
    // four widths.
    const float w = knee_width[comp->knee < 0 ? 0 : (comp->knee > 3 ? 3 : comp->knee)];
    // Reduces to (1 / ratio - 1) / (2 w), the quadratic coefficient of a soft knee. Ratio 2 with
    // width 5 gives -0.05; ratio 1 gives 0, a straight line.
    comp->kneeCoef = (w / 2.0f * comp->invRatio - w / 2.0f) / (w * w);
    reloadState (comp->state, comp->contour.tapsL);
}

void compressor_update (COMPRESSOR* comp, int action) noexcept
{
    // The derived figures are recomputed after each parameter, so they mix new and earlier
    // settings until the loop has ended.
    for (int p = 0; p < COMP_NUMPARAMS; ++p)
        compressor_set (comp, p, action, initvals[p]);
    resetRunning (comp);
}

void compressor_init (COMPRESSOR* comp) noexcept
{
    auto* header = &comp->header;
    allocateBlockBuffers (header);
    // A gain of 0 shows as an empty bar in compressor_gui.
    comp->currentGain = 0.0f;
    header->set = compressor_set;
    header->process = compress;
    header->page = compressor_gui;
    header->numParams = COMP_NUMPARAMS;
    header->cpu = 4.0f;
    designFirstOrder (&comp->contour, 100.0f, 1);
    // The state has to exist before compressor_update, because compressor_set reloads it on every
    // call.
    createFirstOrderState (comp->state, comp->contour.tapsL);
    compressor_update (comp, actionSetReal);
}

void compressor_resize (COMPRESSOR* comp) noexcept
{
    allocateBlockBuffers (&comp->header);
}

void compressor_destroy (COMPRESSOR* comp) noexcept
{
    freeBlockBuffers (&comp->header);
    kitFilterFree (comp->state);
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
// Internal to this source, separate from the tabLabels that the modulation blocks share.
const char* const tabLabels[3] = { "PG1", "PG2", "PG3" };
const int32_t firstPageMap[2] = { COMP_TYPE, COMP_AUTOMODE };
const int32_t studioMap[5] = { COMP_THRESH, COMP_RATIO, COMP_ATTACK, COMP_RELEASE, COMP_LEVEL };
// The pedal page has no threshold knob and shows the ratio under the label SUST. Map, labels and
// centres run in parallel, so a knob has to be added to all three.
const int32_t pedalMap[4] = { COMP_RATIO, COMP_ATTACK, COMP_RELEASE, COMP_LEVEL };
const int32_t detailMap[5] = { COMP_KNEE, COMP_AUTO, COMP_PEAKRMS, COMP_CONTOUR, COMP_SIDECHAIN };
const char* const studioLabels[5][2] = {
    { "THRSH", "" }, { "RATIO", "" }, { "ATT", "" }, { "REL", "" }, { "LEVEL", "" }
};
const char* const pedalLabels[4][2] = { { "SUST", "" }, { "ATT", "" }, { "REL", "" }, { "LEVEL", "" } };
const char* const detailLabels[5][2] = {
    { "KNEE", "" }, { "MAKEUP", "" }, { "DETECT", "" }, { "FILTER", "" }, { "SCSEL", "" }
};
const POINT_ pedalCentres[4] = { { 19, 33 }, { 48, 33 }, { 77, 33 }, { 106, 33 } };
const POINT_ detailCentres[5] = { { 12, 33 }, { 38, 33 }, { 64, 33 }, { 90, 33 }, { 116, 33 } };
int32_t firstPosition = 0;
int32_t dynamicsPosition = 0;
int32_t detailPosition = 0;

float detailKnob (const BLOCK* block, int ctrl) noexcept
{
    const auto* comp = reinterpret_cast<const COMPRESSOR*> (block);
    switch (ctrl)
    {
        case 0:
            return static_cast<float> (comp->knee) / 3.0f;
        case 1:
            return static_cast<float> (comp->autoMakeup);
        case 2:
            return static_cast<float> (comp->detector);
        case 3:
            // Takes the raw word, not the cutoff in Hz, so the knob moves evenly with the raw
            // steps: 127 of 254 is the middle.
            return static_cast<float> (block->params[COMP_CONTOUR]) / 254.0f;
        default:
            return static_cast<float> (comp->sidechain) / 4.0f;
    }
}

int firstPage (COMPRESSOR* comp, int message) noexcept
{
    guiMessHandler2 (message, &firstPosition, 1);
    // The message is itself the setter action. The step comes before valueBox, so the box shows
    // the updated text.
    if (message == pageStepUp || message == pageStepDown)
        compressor_set (comp, firstPageMap[firstPosition], message, 0.0f);
    valueBox (valueStr + valueStrWidth * firstPageMap[firstPosition]);
    return 0;
}
} // namespace

int compressor_gui (void* block, int message) noexcept
{
    auto* comp = asCompressor (block);
    if (comp == nullptr || comp->header.params == nullptr)
        return 0;
    // Read before the page runs, so a type changed during this call affects the page count and
    // knob set only from the next message on.
    const bool studio = comp->compType == 0;
    const PAGEFRAME frame { studio ? 3 : 2, tabLabels, nullptr, initvals, COMP_NUMPARAMS, nullptr, 0 };
    if (! blockPageFrame (&comp->header, message, &compressorPage, frame))
        return 1;
    // Reached only if the frame lets the page run; the running values then restart along with the
    // parameters.
    if (message == pageReapply || message == pageReset)
        resetRunning (comp);
    lcdFlag[0] = 1;

    int result = 0;
    if (compressorPage == 0)
        result = firstPage (comp, message);
    else if (compressorPage == 1 && studio)
        result = knobPage (&comp->header, message, &dynamicsPosition,
                           { 5, studioMap, studioLabels, nullptr, nullptr, 9, nullptr, true });
    else if (compressorPage == 1)
        result = knobPage (&comp->header, message, &dynamicsPosition,
                           { 4, pedalMap, pedalLabels, nullptr, pedalCentres, 9, nullptr, true });
    else
        result = knobPage (&comp->header, message, &detailPosition,
                           { 5, detailMap, detailLabels, nullptr, detailCentres, 9, detailKnob, true });
    // Drawn after the page contents, over a range of 30 dB: full at unity gain, empty at -30 dB
    // and below.
    drawBarGraphH ({ 36, 53 }, 54, 7, gainBarFill (comp->currentGain, 30.0f), "GAIN");
    return result;
}

void compressor_register() noexcept
{
    registerRecordType<COMPRESSOR, compressor_init, compressor_resize, compressor_destroy, compressor_update> (compressorType, { &compressor1, &compressor2 });
}
// Uses the same name tables as the value texts in compressor_set, so both give one name for a raw
// value. Numeric parameters have no names and return nullptr.
const char* compressor_valueName (int parameter, int raw) noexcept
{
    switch (parameter)
    {
        case COMP_KNEE:
            return nameOf (kneeStr, 4, raw);
        case COMP_AUTO:
            return nameOf (onoffStr, 2, raw);
        case COMP_PEAKRMS:
            return nameOf (peakStr, 3, raw);
        case COMP_SIDECHAIN:
            return nameOf (scStr, 7, raw);
        case COMP_TYPE:
            return nameOf (typeStr, 2, raw);
        case COMP_BYPASSMODE:
            return nameOf (bypassModeStr, 3, raw);
        default:
            return nullptr;
    }
}

} // namespace PROTOCOL1
