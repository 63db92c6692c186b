#pragma once

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/GlobalBlock.h"
#include "unitmodel1/core/RoutingGrid.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockPages.h"
#include "unitmodel1/effects/BlockTable.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

/** The first-generation model with every built block type, from a clean slate, freed afterwards. */
class BuiltBlocks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PROTOCOL1::resetBlockRegistry();
        PROTOCOL1::modelHooks = {};
        for (auto* placed : PROTOCOL1::effects_grid)
            PROTOCOL1::returnEffect (placed); // blocks an earlier test placed are in use no longer
        PROTOCOL1::patch = {};
        PROTOCOL1::global = {};
        for (auto& word : PROTOCOL1::config)
            word = 0;
        PROTOCOL1::registerBuiltBlockTypes();
        PROTOCOL1::initEffects();
        for (int i = 0; i < PROTOCOL1::poolSize; ++i) // the records are static: other tests may have left some placed
            if (auto* block = PROTOCOL1::poolBlock (i); block->id != 139 && block->id != 140 && block->id != 141)
                block->inUse = 0;
        PROTOCOL1::clearGrid();
        PROTOCOL1::refreshRoutes();
    }

    void TearDown() override
    {
        for (auto* placed : PROTOCOL1::effects_grid) // the records are static: the next test starts with none placed
            PROTOCOL1::returnEffect (placed);
        PROTOCOL1::deleteEffects();
        PROTOCOL1::resetBlockRegistry();
        PROTOCOL1::modelHooks = {};
    }

    static std::string text (int row) { return PROTOCOL1::valueStr + PROTOCOL1::valueStrWidth * row; }

    /** One row of a value table: the setter call, the raw word it leaves and the value text (nullptr: none checked). */
    struct Case
    {
        int parameter, action;
        float value;
        int32_t raw;
        const char* text;
    };

    static void checkCases (PROTOCOL1::BLOCK* block, std::initializer_list<Case> cases)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "parameter " << c.parameter << " value " << c.value);
            block->set (block, c.parameter, c.action, c.value);
            EXPECT_EQ (block->params[c.parameter], c.raw);
            if (c.text != nullptr)
            {
                EXPECT_EQ (text (c.parameter), c.text);
            }
        }
    }
};

/** The built blocks with the controllers' tempo and LFO 1 rate restored after the test. */
class BuiltBlocksKeepingTheTempo : public BuiltBlocks
{
protected:
    void TearDown() override
    {
        PROTOCOL1::ctrlinfo.tempo = savedTempo;
        PROTOCOL1::ctrlinfo.lfo1.rate = savedRate;
        BuiltBlocks::TearDown();
    }

    int32_t savedTempo = PROTOCOL1::ctrlinfo.tempo;
    float savedRate = PROTOCOL1::ctrlinfo.lfo1.rate;
};

/** The built blocks at a tempo of 120 with a block's own page showing; the tempo is restored afterwards. */
class BuiltBlocksOnTheBlockPage : public BuiltBlocksKeepingTheTempo
{
protected:
    void SetUp() override
    {
        BuiltBlocksKeepingTheTempo::SetUp();
        PROTOCOL1::ctrlinfo.tempo = 120;
        PROTOCOL1::gui_page = PROTOCOL1::blockPage;
    }

    /** Shows page 1 of a block's list through its gui handler and selects a row: pageUps steps up reach the top
        row from anywhere, then row steps down. */
    static void selectListRow (int32_t& page, void* block, int (*gui) (void*, int) noexcept, int pageUps, int row)
    {
        page = 1;
        for (int k = 0; k < pageUps; ++k)
            gui (block, PROTOCOL1::pageUp);
        for (int k = 0; k < row; ++k)
            gui (block, PROTOCOL1::pageDown);
    }
};
