#pragma once

#include "unitmodel1/core/BlockFramework.h"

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
