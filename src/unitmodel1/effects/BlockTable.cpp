/*
 * Connects the separate block types to code that knows a block only by its type code. Start-up
 * registers the types and installs the patch hooks; afterwards the functions here take a code or a
 * generic BLOCK, pick the matching record or name function and answer from it. The casts from
 * BLOCK to a record rely on the header standing at the start of the record and on block->type
 * being tested first. Registration has to precede initEffects, and setUpFirstGenerationModel keeps
 * that order.
 */
#include "unitmodel1/effects/BlockTable.h"

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/RoutingGrid.h"
#include "unitmodel1/core/SystemSettings.h"
#include "unitmodel1/core/Tempo.h"
#include "unitmodel1/core/UnitMidi.h"
#include "unitmodel1/effects/cabinet.h"
#include "unitmodel1/effects/chorus.h"
#include "unitmodel1/effects/compressor.h"
#include "unitmodel1/effects/crossover.h"
#include "unitmodel1/effects/delay.h"
#include "unitmodel1/effects/distortion.h"
#include "unitmodel1/effects/enhancer.h"
#include "unitmodel1/effects/feedback.h"
#include "unitmodel1/effects/filter.h"
#include "unitmodel1/effects/flanger.h"
#include "unitmodel1/effects/formant.h"
#include "unitmodel1/effects/fuzz.h"
#include "unitmodel1/effects/gate.h"
#include "unitmodel1/effects/graphicEQ.h"
#include "unitmodel1/effects/megatap.h"
#include "unitmodel1/effects/mixer.h"
#include "unitmodel1/effects/multicomp.h"
#include "unitmodel1/effects/multitap.h"
#include "unitmodel1/effects/noisegate.h"
#include "unitmodel1/effects/output.h"
#include "unitmodel1/effects/paraEQ.h"
#include "unitmodel1/effects/phaser.h"
#include "unitmodel1/effects/pitch.h"
#include "unitmodel1/effects/quadchorus.h"
#include "unitmodel1/effects/resonator.h"
#include "unitmodel1/effects/reverb.h"
#include "unitmodel1/effects/ringmod.h"
#include "unitmodel1/effects/rotary.h"
#include "unitmodel1/effects/synth.h"
#include "unitmodel1/effects/tremolo.h"
#include "unitmodel1/effects/vocoder.h"
#include "unitmodel1/effects/volume.h"
#include "unitmodel1/effects/wah.h"

#include <optional>

namespace PROTOCOL1
{
// A type added here also needs a case in blockValueName if it has named values, and one in
// modulationRateOf if a tempo division can drive its rate. Nothing ties these places together: a
// forgotten case compiles and shows only as nullptr or as a sync reading of 0.
void registerBuiltBlockTypes() noexcept
{
    noisegate_register();
    output_register();
    distortion_register();
    cabinet_register();
    fuzz_register();
    compressor_register();
    multicomp_register();
    gate_register();
    graphicEQ_register();
    paraEQ_register();
    delay_register();
    reverb_register();
    filter_register();
    wah_register();
    rotary_register();
    phaser_register();
    quadchorus_register();
    tremolo_register();
    resonator_register();
    formant_register();
    crossover_register();
    mix_register();
    feedback_register();
    volume_register();
    enhancer_register();
    synth_register();
    vocoder_register();
    ringmod_register();
    chorus_register();
    flanger_register();
    megatap_register();
    multitap_register();
    pitch_register();
    // These two pointers give the patch store its type-specific steps, so they have to be set
    // before a patch is saved or recalled.
    modelHooks.upgradeBlocks = upgradeBuiltBlocks;
    modelHooks.savedFirstWord = savedFirstWord;
}

// Two different fields are called type here: block->type is the block's type code, 7 for a reverb,
// while the one read from REVERB is the reverb type it runs. Neither block nor params is tested
// for null, so the caller must pass a block that has parameters.
int32_t savedFirstWord (const BLOCK* block) noexcept
{
    // A reverb stores the type it runs: its raw word may hold a value that was never applied or was out of range.
    if (block->type == 7)
        return reinterpret_cast<const REVERB*> (block)->type;
    return block->params[0];
}

// The step letter goes unchanged to all three families, and each decides for itself what that
// letter means for its blocks.
void upgradeBuiltBlocks (char step) noexcept
{
    distortion_upgrade (step);
    fuzz_upgrade (step);
    reverb_upgrade (step);
}

namespace
{
/** The tempo division that can take over a modulation rate, and the rate in Hz the block runs. */
struct ModulationRate
{
    // 0 means that no division is set.
    int32_t division;
    // Filled in with or without a division, so a caller must look at division to learn where the
    // rate comes from.
    float rate;
};

/** The chorus's and flanger's LFO 1, the phaser's and the pan/tremolo's only LFO; none for any other type. */
std::optional<ModulationRate> modulationRateOf (const BLOCK* block) noexcept
{
    // The type code selects the record to cast to; with the wrong record the LFO fields would be
    // read from unrelated memory.
    switch (block->type)
    {
        case 10:
        {
            const auto& lfo = reinterpret_cast<const CHORUS*> (block)->lfo1;
            return ModulationRate { lfo.tempo, lfo.rate };
        }
        case 11:
        {
            const auto& lfo = reinterpret_cast<const FLANGER*> (block)->lfo1;
            return ModulationRate { lfo.tempo, lfo.rate };
        }
        case 13:
        {
            // The phaser keeps its division beside the LFO, while the other three types keep it
            // inside.
            const auto* phaser = reinterpret_cast<const PHASER*> (block);
            return ModulationRate { phaser->tempoDivision, phaser->lfo.rate };
        }
        case 16:
        {
            const auto& lfo = reinterpret_cast<const TREMOLO*> (block)->lfo;
            return ModulationRate { lfo.tempo, lfo.rate };
        }
        default:
            // An empty result means that the type has no such rate, which a rate of 0 could not
            // express; readBlockMeter turns it into a successful reading of 0.
            return std::nullopt;
    }
}
} // namespace

// After the sync queries, a reading is matched on block type and id together, because a small id
// such as 0 can belong to a different parameter in another type. The multiband gains use the id as
// an offset: 10001 reads meters[1]. gTonic is a global, so all pitch blocks report the same
// PITCH_END value at a given moment.
bool readBlockMeter (const BLOCK* block, int id, float* value) noexcept
{
    if (block == nullptr || value == nullptr)
        return false;
    if (id == tempoSyncQuery || id == syncedRateQuery)
    {
        // Any other type (the multi-tap delay included) has no rate that a division takes over: it reads 0.
        const auto modulation = modulationRateOf (block);
        // A chorus with lfo1.tempo 4 and lfo1.rate 2.5 answers 1 to tempoSyncQuery and 2.5 to
        // syncedRateQuery; with tempo 0 and the same rate the answers are 0 and 2.5.
        if (! modulation)
            *value = 0.0f;
        else if (id == tempoSyncQuery)
            *value = modulation->division != 0 ? 1.0f : 0.0f;
        else
            *value = modulation->rate;
    }
    else if (block->type == 7 && id == REVERB_TYPE) // the type it runs, which a patch save also stores
        *value = static_cast<float> (reinterpret_cast<const REVERB*> (block)->type);
    else if (block->type == 2 && id == COMP_GAIN)
        *value = reinterpret_cast<const COMPRESSOR*> (block)->currentGain;
    else if (block->type == 31 && id >= MULTICOMP_GAIN1 && id <= MULTICOMP_GAIN3)
        *value = reinterpret_cast<const MULTICOMP*> (block)->meters[id - MULTICOMP_GAIN1];
    else if (block->type == 8 && id >= DELAY_RECORD && id <= DELAY_REVERSE)
        *value = static_cast<float> (delay_looperFlag (reinterpret_cast<const DELAY*> (block), id));
    else if (block->type == 29 && id == GATE_GAIN)
        *value = reinterpret_cast<const GATE*> (block)->currentGain;
    else if (block->type == 17 && id == PITCH_END)
        *value = static_cast<float> (gTonic);
    else if (block->type == 17 && id == PITCH_DIRECTION) // bit 1 of the flags word; word 37 stays unwritten
        *value = static_cast<float> (reinterpret_cast<const PITCH*> (block)->direction);
    else
        return false;
    // Reached only after one of the branches has written value, so true always comes with a fresh
    // reading.
    return true;
}

// Works from the type code alone, so no block has to exist. The raw value is passed on unchecked,
// which leaves the range test to the type's own function. Codes without a case, such as 21 and 23,
// give nullptr just as a numeric parameter does, so a caller can't tell the two apart.
const char* blockValueName (int typeCode, int parameter, int raw) noexcept
{
    switch (typeCode)
    {
        case 2:
            return compressor_valueName (parameter, raw);
        case 3:
            return graphicEQ_valueName (parameter, raw);
        case 4:
            return paraEQ_valueName (parameter, raw);
        case 5:
            return distortion_valueName (parameter, raw);
        case 6:
            return cabinet_valueName (parameter, raw);
        case 7:
            return reverb_valueName (parameter, raw);
        case 8:
            return delay_valueName (parameter, raw);
        case 12:
            return rotary_valueName (parameter, raw);
        case 13:
            return phaser_valueName (parameter, raw);
        case 14:
            return wah_valueName (parameter, raw);
        case 15:
            return formant_valueName (parameter, raw);
        case 16:
            return tremolo_valueName (parameter, raw);
        case 18:
            return filter_valueName (parameter, raw);
        case 28:
            return crossover_valueName (parameter, raw);
        case 32:
            return quadchorus_valueName (parameter, raw);
        case 33:
            return resonator_valueName (parameter, raw);
        case 9:
            return multitap_valueName (parameter, raw);
        case 17:
            return pitch_valueName (parameter, raw);
        case 19:
            return fuzz_valueName (parameter, raw);
        case 27:
            return megatap_valueName (parameter, raw);
        case 29:
            return gate_valueName (parameter, raw);
        case 31:
            return multicomp_valueName (parameter, raw);
        case 22:
            return mix_valueName (parameter, raw);
        case 24:
            return fbreturn_valueName (parameter, raw);
        case 34:
            return volume_valueName (parameter, raw);
        case 20:
            return enhancer_valueName (parameter, raw);
        case 25:
            return synth_valueName (parameter, raw);
        case 26:
            return vocoder_valueName (parameter, raw);
        case 30:
            return ringmod_valueName (parameter, raw);
        case 10:
            return chorus_valueName (parameter, raw);
        case 11:
            return flanger_valueName (parameter, raw);
        default:
            return nullptr;
    }
}

void setUpFirstGenerationModel() noexcept
{
    // Has to come first: initEffects further down sets up the types and records that are
    // registered by then.
    registerBuiltBlockTypes();
    installModifierHooks();
    installTempoHook();
    installUnitMidiHooks();
    io_init();
    initEffects();
    clearGrid();
    // Runs after clearGrid so that the routes are worked out from the empty grid.
    refreshRoutes();
    pdinit();
}
} // namespace PROTOCOL1
