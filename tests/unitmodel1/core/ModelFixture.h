#pragma once

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/GlobalBlock.h"

#include <gtest/gtest.h>

/** Builds the first-generation model from a clean slate for one test and frees its buffers afterwards. */
class FirstGenModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PROTOCOL1::resetBlockRegistry();
        PROTOCOL1::modelHooks = {};
        PROTOCOL1::patch = {};
        PROTOCOL1::ctrlinfo = {};
        PROTOCOL1::global = {};
        for (auto& shift : PROTOCOL1::customShifts)
            shift = 0;
        for (auto& word : PROTOCOL1::config)
            word = 0;
        PROTOCOL1::initEffects();
    }

    void TearDown() override
    {
        PROTOCOL1::deleteEffects();
        PROTOCOL1::resetBlockRegistry();
    }
};
