/*
 * Keeps a gate's settings and turns them into what a detector needs: a linear threshold, attack
 * and release coefficients and a side-chain band-pass. Value changes go through gate_set, which
 * stores the value, recomputes what depends on it and reloads the filter state; gate_update runs
 * the whole default table through it. gate_init must design the filter and create its state before
 * that first update, since each gate_set call reloads the state from the filter's taps. The pages
 * read the same record, while the page number and knob positions are shared by both records.
 */
#include "unitmodel1/effects/gate.h"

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
GATE gate1 = makeRecord<GATE> (makeBlockHeader ("GTE", 29, 150));
GATE gate2 = makeRecord<GATE> (makeBlockHeader ("GTE", 29, 151));
int32_t gatePage = 0;

namespace
{
constexpr int gateType = 29;
// Defaults in parameter order. gate_set takes them for actionDefault, gate_update passes them
// along with its action, and the page frame receives the same table.
const float initvals[GATE_NUMPARAMS] = { -40, 0.01f, 0.1f, 0.1f, 2, 0, 10, 20000, 1, 0, 0, 0, 0 };

#define GATEWORD(field) wordOf (offsetof (GATE, field))
// clang-format off
const PARAMINFO paramInfo[GATE_NUMPARAMS] = {
    { GATEWORD (threshold), 0x0020, -100, 0, 1 },
    { GATEWORD (attack), 0x0030, 0.001f, 0.1f, 1000 },
    { GATEWORD (hold), 0x0030, 0.01f, 1, 1000 },
    { GATEWORD (release), 0x0030, 0.01f, 1, 1000 },
    { GATEWORD (ratio), 0x0030, 1, 20, 1 },
    { GATEWORD (key), 0x0010, 0, 6, 1 },
    { GATEWORD (lowCut), 0x0030, 10, 1000, 1 },
    { GATEWORD (highCut), 0x0030, 200, 20000, 1 },
    { 0, 0x0000, 0, 1, 100 },
    { 0, 0x0060, -50, 13.5f, 1 },
    { 0, 0x0070, -1, 1, 1 },
    { 0, 0x0090, 0, 1, 1 },
    { 0, 0x0000, 0, 0, 0 },
};
// clang-format on
#undef GATEWORD

GATE* asGate (void* block) noexcept
{
    return static_cast<GATE*> (block);
}

void sidechainBand (GATE* g) noexcept
{
    // The low cut comes from its raw word every time, so a limit applied while the high cut was low does not stay
    // once the high cut rises; before the high cut has a value (the first steps of the set-up) nothing is designed.
    setParamLog (g->header.params + GATE_LOWCUT, &g->lowCut, actionReapply, 0.0f, 10.0f, 1000.0f);
    if (g->highCut <= 0.0f)
        return;
    // Keeps the band at least 100 Hz wide. With a low cut of 800 and a high cut of 500 the filter
    // gets 400 to 500; raising the high cut to 2000 brings 800 back from the raw word. The high
    // cut's minimum of 200 keeps the limited value at 100 or more.
    if (g->lowCut > g->highCut - 100.0f)
        g->lowCut = g->highCut - 100.0f; // the stored value only; the raw word keeps the user's setting
    initBandpass (&g->sidechain, g->lowCut, g->highCut);
}
} // namespace

void gate (void*) noexcept {}

void gate_set (void* block, int index, int action, float value) noexcept
{
    auto* g = asGate (block);
    if (g == nullptr || g->header.params == nullptr)
        return;
    // A reset becomes an ordinary set with the table value, so the derived values below are
    // recomputed as for a user's change. An index outside the table keeps the caller's value.
    if (action == actionDefault)
    {
        action = actionSetReal;
        if (index >= 0 && index < GATE_NUMPARAMS)
            value = initvals[index];
    }
    // The bypass word is left out here and written under paramEngage instead. Hold, ratio, level,
    // pan and bypass mode need nothing beyond this call, so they have no case below.
    if (index >= 0 && index < GATE_BYPASS)
        setParam (g, index, paramInfo, action, value);
    switch (index)
    {
        case GATE_THRESH:
            // Amplitude decibels to a linear factor: the default of -40 dB gives 10^-2 = 0.01.
            g->linThreshold = powf (10.0f, g->threshold / 20.0f);
            break;
        case GATE_ATTACK:
            g->attackCoef = calcOnePoleFilter (g->attack, gFS);
            break;
        case GATE_RELEASE:
            g->releaseCoef = calcOnePoleFilter (g->release, gFS);
            break;
        case GATE_KEY:
            setNamedText (index, scStr, 7, g->key);
            break;
        case GATE_MIX:
            setShareWord (g->header.params + index, action, value);
            break;
        case GATE_LOWCUT:
        case GATE_HICUT:
            sidechainBand (g);
            break;
        case GATE_LEVELCTRL:
            setLevelCtrl (&g->header, value);
            break;
        case GATE_PANCTRL:
            setPanCtrl (&g->header, value);
            break;
        case paramEngage:
            setParamBool (g->header.params + GATE_BYPASS, &g->header.bypassed, action, truncToInt (value));
            break;
        default:
            break;
    }
    // Runs for every index, even one no case handles, so the state must already exist when
    // gate_set is called.
    reloadState (g->state, g->sidechain.tapsL);
}

void gate_update (GATE* g, int action) noexcept
{
    // Ascending order puts the low cut before the high cut; on a first set-up the band is
    // therefore designed once the high cut has arrived.
    for (int p = 0; p < GATE_NUMPARAMS; ++p)
        gate_set (g, p, action, initvals[p]);
    g->running = 1.0f;
}

void gate_init (GATE* g) noexcept
{
    auto* header = &g->header;
    g->currentGain = 0.0f;
    allocateBlockBuffers (header);
    header->set = gate_set;
    header->process = gate;
    header->page = gate_gui;
    header->numParams = GATE_NUMPARAMS;
    header->mixParam = GATE_MIX;
    header->cpu = 3.0f;
    header->mix = 1.0f; // GATE_MIX has no codec: without this the block's wet share would stay 0
    g->sidechain.type = 2;
    // Gives the filter valid taps for createBiquadState; the update below then designs the band
    // again from the defaults.
    initBandpass (&g->sidechain, 10.0f, 20000.0f);
    createBiquadState (g->state, g->sidechain.tapsL);
    gate_update (g, actionSetReal);
}

void gate_resize (GATE* g) noexcept
{
    allocateBlockBuffers (&g->header);
}

void gate_destroy (GATE* g) noexcept
{
    freeBlockBuffers (&g->header);
    kitFilterFree (g->state);
}

// Front-panel pages --------------------------------------------------------------------------------------------------
namespace
{
const char* const tabLabels[3] = { "PG1", "PG2", "MIX" };
const int32_t knobmap1[5] = { GATE_THRESH, GATE_ATTACK, GATE_HOLD, GATE_RELEASE, GATE_RATIO };
const int32_t knobmap2[3] = { GATE_KEY, GATE_LOWCUT, GATE_HICUT };
const char* const knobLabel1[5][2] = { { "THRSH", "" }, { "ATT", "" }, { "HOLD", "" }, { "REL", "" }, { "RATIO", "" } };
const char* const knobLabel2[3][2] = { { "SCSEL", "" }, { "LOWCUT", "" }, { "HICUT", "" } };
const POINT_ centres2[3] = { { 31, 33 }, { 63, 33 }, { 95, 33 } };
int32_t position1 = 0;
int32_t position2 = 0;

float page2Knob (const BLOCK* block, int ctrl) noexcept
{
    if (ctrl == 0)
        return static_cast<float> (reinterpret_cast<const GATE*> (block)->key) / 4.0f;
    // ctrl is the knob's place on the page, not a parameter number, hence the map. A raw word of
    // 127 puts the knob at 0.5.
    return static_cast<float> (block->params[knobmap2[ctrl]]) / 254.0f;
}
} // namespace

int gate_gui (void* block, int message) noexcept
{
    auto* g = asGate (block);
    if (g == nullptr || g->header.params == nullptr)
        return 0;
    const PAGEFRAME frame { 3, tabLabels, nullptr, initvals, GATE_NUMPARAMS, nullptr, 0 };
    // The frame gets the page number by address, so it has to run before gatePage is tested. A
    // false return ends the handling of this message.
    if (! blockPageFrame (&g->header, message, &gatePage, frame))
        return 1;
    if (message == pageReapply || message == pageReset)
        g->running = 1.0f;
    if (gatePage == 2)
        return guiMixer (&g->header, message, valueStr + valueStrWidth * GATE_MIX, 1);
    const int result = gatePage == 0 ? knobPage (&g->header, message, &position1,
                                                 { 5, knobmap1, knobLabel1, nullptr, nullptr, 9, nullptr, true })
                                     : knobPage (&g->header, message, &position2,
                                                 { 3, knobmap2, knobLabel2, nullptr, centres2, 9, page2Knob, true });
    // Drawn after the knobs on both knob pages; the mixer page has already returned.
    drawBarGraphH ({ 36, 53 }, 54, 7, gainBarFill (g->currentGain, 60.0f), "GAIN");
    lcdFlag[0] = 1;
    return result;
}

void gate_register() noexcept
{
    registerRecordType<GATE, gate_init, gate_resize, gate_destroy, gate_update> (gateType, { &gate1, &gate2 });
}
const char* gate_valueName (int parameter, int raw) noexcept
{
    if (parameter == GATE_KEY)
        return nameOf (scStr, 7, raw);
    return parameter == GATE_BYPASSMODE ? nameOf (thruMuteNames(), 2, raw) : nullptr;
}

} // namespace PROTOCOL1
