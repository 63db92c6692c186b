/*
 * Supplies the model tests with a fresh model and block types whose behaviour is easy to predict.
 * SetUp resets the shared globals, registers the fake types and builds the effects; TearDown
 * deletes the effects and clears the types again. A test then fills cells with place, calls
 * refreshRoutes when it needs block inputs, and can read FakeBlocks::calls to see which parameters
 * the model set. Some tests call TearDown and SetUp by hand to start again from an empty model.
 */
#pragma once

#include "ModelFixture.h"
#include "core/SettingsKeys.h"
#include "unitmodel1/core/BlockUpdate.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/PatchStore.h"
#include "unitmodel1/core/PatchSysex.h"
#include "unitmodel1/core/RoutingGrid.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

/** Stand-in block types for every code 2-36: the setter keeps raw values in the block's array (default of
    parameter p: 3 + p), records every call, and parameter 1001 applies the raw bypass word (the last one). */
struct FakeBlocks
{
    struct Call
    {
        int id, parameter, action;
        float value;
    };
    static inline std::vector<Call> calls;

    static int defaultOf (int parameter) { return 3 + parameter; }

    static void set (void* b, int parameter, int action, float value)
    {
        auto* block = static_cast<PROTOCOL1::BLOCK*> (b);
        /* Recorded before the checks below, so calls for the bypass parameter or an out-of-range
           number show up as well. */
        calls.push_back ({ block->id, parameter, action, value });
        if (parameter == 1001)
        {
            block->bypassed = action == 23 ? 0 : (block->numParams > 0 && block->params[block->numParams - 1] != 0);
            return;
        }
        if (parameter < 0 || parameter >= block->numParams)
            return;
        /* Action 23 with value 0 restores the default; 23 with another value, or 28, stores ten
           times the value cut to a byte, so 0.5 becomes 5. Other actions leave the array alone. */
        if (action == 23 && value == 0.0f)
            block->params[parameter] = defaultOf (parameter);
        else if (action == 23 || action == 28)
            block->params[parameter] = static_cast<int32_t> (value * 10.0f) & 0xFF;
    }

    static void init (PROTOCOL1::BLOCK* block)
    {
        const int index = PROTOCOL1::poolIndexOfId (block->id);
        block->numParams = PROTOCOL1::pool[index].rawWords;
        block->set = set;
        for (int p = 0; p < block->numParams; ++p)
            block->params[p] = defaultOf (p);
    }

    static void update (PROTOCOL1::BLOCK* block, int action)
    {
        for (int p = 0; p < block->numParams; ++p)
            if (action == 23)
                block->params[p] = defaultOf (p);
            else
                set (block, p, action, 0.0f);
    }

    static void registerAll()
    {
        PROTOCOL1::BLOCKTYPE type;
        type.init = init;
        type.update = update;
        /* Code 23 is left without a type. */
        for (int code = 2; code <= 36; ++code)
            if (code != 23)
                PROTOCOL1::registerBlockType (code, type);
    }
};

/** The model with stand-in block types, an empty grid and a clean store. */
class PatchModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gQOR_FX_FIRMWARE_VERSION_MAJOR = 8;
        PROTOCOL1::resetBlockRegistry();
        PROTOCOL1::modelHooks = {};
        PROTOCOL1::patch = {};
        PROTOCOL1::ctrlinfo = {};
        for (auto& word : PROTOCOL1::config)
            word = 0;
        std::fill (std::begin (PROTOCOL1::patchBuff), std::end (PROTOCOL1::patchBuff), 0);
        PROTOCOL1::patchEdited = 0;
        /* The types have to be registered before initEffects sets up the blocks, and the calls
           recorded on the way are cleared at the end. */
        FakeBlocks::registerAll();
        PROTOCOL1::initEffects();
        PROTOCOL1::clearGrid();
        PROTOCOL1::refreshRoutes();
        FakeBlocks::calls.clear();
    }

    void TearDown() override
    {
        PROTOCOL1::deleteEffects();
        PROTOCOL1::resetBlockRegistry();
        PROTOCOL1::modelHooks = {};
        gQOR_FX_FIRMWARE_VERSION_MAJOR = 7;
    }

public:
    /** Puts a block into a cell with the given routing word, as the editor's grid mirror does. */
    static void place (int cell, int id, int routing)
    {
        auto* block = PROTOCOL1::findEffect (id);
        /* The block that held the cell is released first, so its inUse flag does not stay set. */
        PROTOCOL1::returnEffect (PROTOCOL1::effects_grid[cell]);
        PROTOCOL1::effects_grid[cell] = PROTOCOL1::getEffect (block);
        PROTOCOL1::patch.grid[cell][0] = id;
        PROTOCOL1::patch.grid[cell][1] = routing;
    }

    static void setName (const char* text)
    {
        std::memset (PROTOCOL1::patch.name, 0, sizeof (PROTOCOL1::patch.name));
        /* A 32-character name fills the field without a closing zero; a shorter one keeps zeros
           behind it. */
        std::memcpy (PROTOCOL1::patch.name, text, std::min<size_t> (std::strlen (text), 32));
    }

    static std::vector<uint8_t> dumpCurrent (int slot = 0)
    {
        /* midiDumpPatch sends what patchBuff holds, so the current patch is saved there first. */
        PROTOCOL1::savePatch (slot);
        return PROTOCOL1::midiDumpPatch (1, slot);
    }
};
