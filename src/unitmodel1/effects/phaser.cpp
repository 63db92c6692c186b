/*
 * Keeps the settings, derived stage ratios and front-panel pages of two phaser blocks; the process
 * callback is empty. A change enters through phaser_set, which stores the value by table, runs the
 * extra work some parameters need and then recomputes the stage multipliers. Order and tempo
 * changes call phaser_set again for the LFO type and the rate that depend on them. The pages turn
 * knob and list steps into the same calls. Page, knob position and list selection are shared by
 * both blocks, and phaser_init has to run before the other calls find a usable record.
 */
#include "unitmodel1/effects/phaser.h"

#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockKit.h"
#include "unitmodel1/effects/BlockPages.h"
#include "unitmodel1/effects/ModulationKit.h"

#include <cmath>
#include <cstddef>

namespace PROTOCOL1
{
PHASER phaser1 = makeRecord<PHASER> (makeBlockHeader ("PHR", 13, 122));
PHASER phaser2 = makeRecord<PHASER> (makeBlockHeader ("PHR", 13, 123));
int32_t phaserPage = 0;
int32_t phaserPosition = 0;

namespace
{
constexpr int phaserType = 13;
constexpr int vibeOrder = 7;
constexpr float minRate = 0.098f;
constexpr float maxRate = 10.0f;
constexpr float pi = 3.1415927f;
// Indexed by parameter number, so the entries must stay in enum order. Order 2 gives four stages,
// and the last entry, 0.8, is the bias.
const float initvals[PHASER_NUMPARAMS] = { 2, 1, 1, 0, 1.8f, 0, 300, 1, 0, 0.5f, 0, 0, 0, 0, 0, 0.8f };
const char* const orderStr[6] = { "1", "2", "3", "4", "5", "6" };

// Describes a member by its place in PHASER instead of by address, so one table serves both
// blocks. Rows whose member is 0 have no field of their own here.
#define PHASERWORD(field) wordOf (offsetof (PHASER, field))
// clang-format off
const PARAMINFO paramInfo[PHASER_NUMPARAMS] = {
    { 0, 0x0000, 2, 6, 2 },
    { 0, 0x0000, minRate, maxRate, 1 },
    { PHASERWORD (lfo.shape), 0x0010, 0, 8, 1 },
    { PHASERWORD (tempoDivision), 0x0010, 0, 29, 1 },
    { PHASERWORD (depth), 0x0042, 1, 3.16f, 10 },
    { PHASERWORD (feedback), 0x0521, -0.9f, 0.9f, 111.1f },
    { PHASERWORD (startFreq), 0x0231, 100, 1000, 1 },
    { PHASERWORD (span), 0x0022, 1, 10, 1 },
    { PHASERWORD (lfo.offset), 0x0621, 0, pi, 57.29578f },
    { 0, 0x0050, 0, 1, 100 },
    { 0, 0x0060, -50, 13.5f, 1 },
    { 0, 0x0070, -1, 1, 1 },
    { 0, 0x0080, 0, 2, 1 },
    { 0, 0x00b0, 0, 1, 1 },
    { 0, 0x0000, 0, 1, 1 },
    { PHASERWORD (bias), 0x0022, 0.1f, 2, 5 },
};
// Rows follow the controller indexes from PHASER_MIXCTRL (200) to PHASER_FSTARTCTRL (206), so row
// 3 is the rate. A new controller needs its row at the same place.
const MEMBERINFO memberInfo[7] = {
    { 0, 5, 0, 1 },
    { 0, 6, -50, 13.5f },
    { 0, 7, -1, 1 },
    { PHASERWORD (lfo.rate), 3, 0.1f, 10 },
    { PHASERWORD (depth), 3, 1, 10 },
    { PHASERWORD (feedback), 2, -0.9f, 0.9f },
    { PHASERWORD (startFreq), 3, 100, 1000 },
};
// clang-format on
#undef PHASERWORD

PHASER* asPhaser (void* block) noexcept
{
    return static_cast<PHASER*> (block);
}

// Turns the raw order, 1 to 7, into stage count, vibe flag, LFO duty and text: order 3 gives 6
// stages at duty 0.5, order 7 gives 4 stages at duty 0.33. Only a step also switches the LFO type;
// a value that is set or reapplied leaves it alone, so a stored LFO choice survives.
void setOrder (PHASER* ph, int action, float value) noexcept
{
    int32_t order = 0;
    setParamInt (ph->header.params + PHASER_ORDER, &order, action, truncToInt (value), 1, vibeOrder);
    const bool stepped = action == actionStepUp || action == actionStepDown;
    if (order == vibeOrder)
    {
        ph->stageCount = 4;
        ph->vibe = 1;
        ph->lfo.duty = 0.33f;
        setValueText (PHASER_ORDER, "VIBE (4)");
        if (action == actionStepUp)
            phaser_set (ph, PHASER_LFOTYPE, actionSetReal, 0); // SINE
        return;
    }
    ph->vibe = 0;
    ph->stageCount = 2 * order;
    ph->lfo.duty = 0.5f;
    // Without a text of its own, a step down from the vibe order would go on showing "VIBE (4)".
    setNamedText (PHASER_ORDER, orderStr, 6, order - 1);
    if (stepped)
        phaser_set (ph, PHASER_LFOTYPE, actionSetReal, 1); // TRIANGLE
}

// Spreads the stages evenly on a logarithmic scale so that the last one in use sits at span. Four
// stages and span 8 give the exponent 1/3, ratio 2 and multipliers 1, 2, 4, 8. A stage count of 1
// or less would divide by zero or turn the series round, so the exponent is then 0 and the ratio
// 1.
void computeStages (PHASER* ph) noexcept
{
    const float exponent = ph->stageCount > 1 ? 1.0f / static_cast<float> (ph->stageCount - 1) : 0.0f;
    ph->ratio = powf (ph->span, exponent);
    ph->multipliers[0] = 1.0f;
    for (int k = 1; k < 12; ++k)
        ph->multipliers[k] = ph->multipliers[k - 1] * ph->ratio;
    // The fixed ratios replace entries 1 to 3 after the series is built; entry 0 stays 1. Later
    // entries keep their geometric values, but the vibe order has only four stages.
    if (ph->vibe != 0)
    {
        ph->multipliers[1] = 14.0f;
        ph->multipliers[2] = 47.0f;
        ph->multipliers[3] = 470.0f;
    }
}
} // namespace

void phaser (void*) noexcept {}

void phaser_set (void* block, int index, int action, float value) noexcept
{
    auto* ph = asPhaser (block);
    if (ph == nullptr || ph->header.params == nullptr)
        return;
    // A default becomes an ordinary set with the value from initvals. An index outside that table,
    // such as a controller, keeps the value the caller passed.
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index >= 0 && index < PHASER_NUMPARAMS)
            value = initvals[index];
    }
    if (index >= 0 && index < PHASER_NUMPARAMS)
        setParam (ph, index, paramInfo, action, value);
    else if (index >= PHASER_MIXCTRL && index <= PHASER_FSTARTCTRL)
        setMember (ph, index, memberInfo, action, value);

    switch (index)
    {
        case PHASER_ORDER:
            setOrder (ph, action, value);
            break;
        // The stored tempo division goes in with the request because a set division takes
        // precedence over the knob.
        case PHASER_RATE:
            setLfoRate (ph->header.params + PHASER_RATE, &ph->lfo, storedDivision (ph->header.params + PHASER_TEMPO),
                        action, value, minRate, maxRate, PHASER_RATE);
            break;
        case PHASER_LFOTYPE:
            setNamedText (index, lfoTypeStr, 9, ph->lfo.shape);
            break;
        // The table step has already stored the new division. The rate member must follow it
        // first; reapplying the rate afterwards brings its raw value and text into line.
        case PHASER_TEMPO:
            phaser_set (ph, paramTempo, action, 0.0f);
            phaser_set (ph, PHASER_RATE, actionReapply, 0.0f);
            setNamedText (index, tempos, 30, ph->tempoDivision);
            break;
        case paramTempo:
            followTempo (&ph->lfo.rate, ph->tempoDivision, minRate, maxRate);
            break;
        case paramEngage:
            setParamBool (ph->header.params + PHASER_BYPASS, &ph->header.bypassed, action, truncToInt (value));
            break;
        default:
            break;
    }
    // Runs after each change because both order and span feed the multipliers; nested calls have
    // done it too, which only repeats the same result.
    computeStages (ph);
}

void phaser_update (PHASER* ph, int action) noexcept
{
    if (action == actionSetReal) // a division still set would hold the rate away from its default
        phaser_set (ph, PHASER_TEMPO, actionSetReal, initvals[PHASER_TEMPO]);
    for (int p = 0; p < PHASER_NUMPARAMS; ++p)
        phaser_set (ph, p, action, initvals[p]);
}

void phaser_init (PHASER* ph) noexcept
{
    auto* header = &ph->header;
    *ph = makeRecord<PHASER> (*header); // a second start-up must not see the tempo division of the first
    allocateBlockBuffers (header);
    header->process = phaser;
    header->set = phaser_set;
    header->page = phaser_gui;
    header->numParams = PHASER_NUMPARAMS;
    header->mixParam = PHASER_MIX;
    header->cpu = 6.0f;
    header->tempo = 1;
    for (auto& stage : ph->stages)
        stage.left = stage.right = 0.95f;
    ph->lfo.duty = 0.5f;
    ph->lfo.depth = 1.0f;
    phaser_update (ph, actionSetReal);
}

// Parameters and stage values do not depend on the block size, so just the buffers are renewed.
void phaser_resize (PHASER* ph) noexcept
{
    allocateBlockBuffers (&ph->header);
}

void phaser_destroy (PHASER* ph) noexcept
{
    freeBlockBuffers (&ph->header);
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
// Knob positions tie this map to knobLabel, modifierMap and the cases of basicKnob; reorder all
// four together. A -1 in modifierMap means the knob has no controller.
const int32_t knobmap[6] = { PHASER_ORDER, PHASER_RATE, PHASER_DEPTH, PHASER_FEEDBACK, PHASER_FSTART, PHASER_TEMPO };
const char* const knobLabel[6][2] = { { "ORDER", "" }, { "RATE", "" }, { "DEPTH", "" },
                                      { "RES", "" },   { "FREQ", "" }, { "TEMPO", "" } };
const int32_t modifierMap[6] = { -1, PHASER_RATECTRL, PHASER_DEPTHCTRL, PHASER_FEEDBACKCTRL, PHASER_FSTARTCTRL, -1 };
const char* const advNames[9] = { "ORDER",    "RATE",       "LFO TYPE",  "TEMPO",    "DEPTH",
                                  "FEEDBACK", "START FREQ", "FREQ SPAN", "LFO PHASE" };
// The last member, the row map, is null: row n edits parameter n, so advNames has to keep the enum
// order from PHASER_ORDER to PHASER_LFOPHASE.
LISTBOXINFO advList = { 9, 0, 0, 4, 80, 0, advNames, valueStr, valueStrWidth, nullptr };

// Gives the knob position from 0 to 1. Rate, depth and frequency are logarithmic: 0.1 Hz is 0, 1
// Hz is 0.5 and 10 Hz is 1. Feedback from -0.9 to 0.9 covers only 0.05 to 0.95.
float basicKnob (const BLOCK* block, int ctrl) noexcept
{
    const auto* ph = reinterpret_cast<const PHASER*> (block);
    switch (ctrl)
    {
        case 0:
            return static_cast<float> (block->params[PHASER_ORDER] - 1) / 6.0f;
        case 1:
            return log10f (10.0f * ph->lfo.rate) / 2.0f;
        case 2:
            return 2.0f * log10f (ph->depth);
        case 3:
            return 0.5f * ph->feedback + 0.5f;
        case 4:
            return log10f (0.01f * ph->startFreq);
        default:
            return static_cast<float> (ph->tempoDivision) / 29.0f;
    }
}
} // namespace

int phaser_gui_basic (PHASER* ph, int message) noexcept
{
    return knobPage (&ph->header, message, &phaserPosition,
                     { 6, knobmap, knobLabel, modifierMap, nullptr, 9, basicKnob, true });
}

int phaser_gui (void* block, int message) noexcept
{
    auto* ph = asPhaser (block);
    if (ph == nullptr || ph->header.params == nullptr)
        return 0;
    const PAGEFRAME frame { 3, modulationTabLabels, nullptr, initvals, PHASER_NUMPARAMS, modifierMap, 6 };
    if (message == pageReset)
        phaser_set (ph, PHASER_TEMPO, actionSetReal, initvals[PHASER_TEMPO]); // as in phaser_update
    if (! blockPageFrame (&ph->header, message, &phaserPage, frame))
        return 1;
    if (phaserPage == 1)
        return guiMixer (&ph->header, message, valueStr + valueStrWidth * PHASER_MIX, 0);
    if (phaserPage == 0)
        return phaser_gui_basic (ph, message);
    // The handler moves the selection first, then a step edits the selected row with the message
    // itself as the action, and drawing comes last so that the new text shows.
    listBoxHandler (&advList, message);
    if (message == pageStepUp || message == pageStepDown)
        phaser_set (ph, advList.selected, message, 0.0f); // the row is the parameter
    listBox (&advList);
    return 0;
}

const char* phaser_valueName (int parameter, int raw) noexcept
{
    switch (parameter)
    {
        // Orders count from 1 while orderStr counts from 0, hence raw - 1; the vibe order lies
        // past the six names and is tested first.
        case PHASER_ORDER:
            return raw == vibeOrder ? "VIBE (4)" : nameOf (orderStr, 6, raw - 1);
        case PHASER_LFOTYPE:
            return nameOf (lfoTypeStr, 9, raw);
        case PHASER_TEMPO:
            return nameOf (tempos, 30, raw);
        default:
            return mixerValueName (parameter, raw, PHASER_BYPASSMODE, 3, PHASER_GLOBALMIX);
    }
}

void phaser_register() noexcept
{
    registerRecordType<PHASER, phaser_init, phaser_resize, phaser_destroy, phaser_update> (phaserType, { &phaser1, &phaser2 });
}
} // namespace PROTOCOL1
