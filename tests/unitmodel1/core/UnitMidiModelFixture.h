#pragma once

#include "core/SettingsKeys.h"
#include "support/GlobalSettingsGuard.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/GlobalBlock.h"
#include "unitmodel1/core/GridPages.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/PatchStore.h"
#include "unitmodel1/core/RoutingGrid.h"
#include "unitmodel1/core/Tempo.h"
#include "unitmodel1/core/UnitMidi.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockTable.h"

#include <gtest/gtest.h>

#include <vector>

/** The whole first-generation model as the unit runs it (built block types, modifiers, tempo, system settings),
    with the unit side's replies collected. Restores the settings and the replaceable sources afterwards. */
class UnitModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gQOR_FX_SYSEX_ID = gQOR_FX_DEFAULT_SYSEX_ID;
        gQOR_FX_MODEL_NUM = 1;
        gQOR_FX_FIRMWARE_VERSION_MAJOR = 8;
        PROTOCOL1::resetBlockRegistry();
        PROTOCOL1::modelHooks = {};
        PROTOCOL1::patch = {};
        PROTOCOL1::ctrlinfo = {};
        PROTOCOL1::global = {};
        for (auto& word : PROTOCOL1::config)
            word = 0;
        PROTOCOL1::setUpFirstGenerationModel();
        leaveNothingPlaced();
        PROTOCOL1::resetUnitMidi();
        PROTOCOL1::resetGridPages();
        PROTOCOL1::gridposition = 1;
        PROTOCOL1::patchEdited = 0;
        PROTOCOL1::gui_page = 0;
        PROTOCOL1::keyAccel = 0;
        PROTOCOL1::setUnitReplySink ([this] (const std::vector<uint8_t>& reply) { replies.push_back (reply); });
    }

    void TearDown() override
    {
        PROTOCOL1::setUnitReplySink (nullptr);
        PROTOCOL1::setUnitKeyTimer (nullptr);
        PROTOCOL1::setTempoTickSource (nullptr);
        PROTOCOL1::keyAccel = 0;
        PROTOCOL1::resetGridPages();
        leaveNothingPlaced();
        PROTOCOL1::deleteEffects();
        PROTOCOL1::resetBlockRegistry();
        PROTOCOL1::modelHooks = {};
    }

public:
    /** The block records outlive a test: no block stays placed and the grid is empty. */
    static void leaveNothingPlaced()
    {
        for (auto* block : PROTOCOL1::effects_pool)
            if (block != nullptr && block->type < 35)
                block->inUse = 0;
        PROTOCOL1::clearGrid();
    }

protected:
    /** F0, the default identifier, model 1, the function, each value as a nibble pair (low first), the tail bytes,
        F7: the unit-side message layout. */
    static std::vector<uint8_t> message (int function, std::initializer_list<int> pairs,
                                         std::initializer_list<int> tail = {})
    {
        std::vector<uint8_t> bytes { 0xF0, 0x7D, 0x00, 0x00, 0x01, static_cast<uint8_t> (function) };
        for (const int value : pairs)
        {
            bytes.push_back (static_cast<uint8_t> (value & 15));
            bytes.push_back (static_cast<uint8_t> ((value >> 4) & 15));
        }
        for (const int value : tail)
            bytes.push_back (static_cast<uint8_t> (value));
        bytes.push_back (0xF7);
        return bytes;
    }

    void handle (const std::vector<uint8_t>& bytes) { PROTOCOL1::midiSysexProc (bytes.data(), bytes.size()); }

    /** Places a block as the unit-side placement does. */
    void place (int id, int cell) { handle (message (5, { id }, { cell })); }

    static void clearDisplay()
    {
        for (int plane : { 1, 0 })
        {
            PROTOCOL1::lcdSetPlane (plane);
            PROTOCOL1::lcdClear();
        }
    }

    static int darkPixels()
    {
        int count = 0;
        for (int plane = 0; plane < 2; ++plane)
            for (int x = 0; x < 128; ++x)
                for (int y = 0; y < 64; ++y)
                    count += PROTOCOL1::lcdGetPixel (plane, x, y) ? 1 : 0;
        return count;
    }

    std::vector<std::vector<uint8_t>> replies;

private:
    GlobalSettingsGuard settings;
};
