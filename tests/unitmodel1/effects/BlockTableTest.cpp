/*
 * Checks three lookups that the block tables provide: reading a live meter through a block's
 * header, calling a block's page handler with keys, and finding the name of a raw parameter value.
 * The meter and page tests run on the fixture, whose set-up registers the built types and
 * initialises the effects before the test body touches a block. The name test is a plain one
 * without a fixture, driven by a table of cases.
 */
#include "core/EngineConstants.h"
#include "unitmodel1/effects/compressor.h"
#include "unitmodel1/effects/gate.h"
#include "unitmodel1/effects/multicomp.h"

#include "BuiltBlocksFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <tuple>
#include <vector>

using namespace PROTOCOL1;

using BlockTable = BuiltBlocks;

TEST_F (BlockTable, MetersReadTheLiveGains)
{
    // No check below expects -1, so the first 0 proves that the call wrote through the pointer.
    float value = -1.0f;
    EXPECT_TRUE (readBlockMeter (&compressor1.header, COMP_GAIN, &value));
    EXPECT_FLOAT_EQ (value, 0.0f);
    compressor2.currentGain = 0.5f;
    EXPECT_TRUE (readBlockMeter (&compressor2.header, COMP_GAIN, &value));
    EXPECT_FLOAT_EQ (value, 0.5f);
    // Meter names count from 1 and the array from 0, so MULTICOMP_GAIN3 reads meters[2]; GAIN1
    // must still read 0 afterwards.
    multicomp1.meters[2] = 0.25f;
    EXPECT_TRUE (readBlockMeter (&multicomp1.header, MULTICOMP_GAIN3, &value));
    EXPECT_FLOAT_EQ (value, 0.25f);
    EXPECT_TRUE (readBlockMeter (&multicomp1.header, MULTICOMP_GAIN1, &value));
    EXPECT_FLOAT_EQ (value, 0.0f);
    EXPECT_TRUE (readBlockMeter (&gate2.header, GATE_GAIN, &value));
    EXPECT_FLOAT_EQ (value, 0.0f);
    // A refused read, for another type's meter or a null header, must leave the caller's value
    // alone; 7 would expose a stray write.
    value = 7.0f;
    EXPECT_FALSE (readBlockMeter (&gate2.header, COMP_GAIN, &value));
    EXPECT_FALSE (readBlockMeter (&compressor1.header, GATE_GAIN, &value));
    EXPECT_FALSE (readBlockMeter (nullptr, COMP_GAIN, &value));
    EXPECT_FLOAT_EQ (value, 7.0f);
}

TEST_F (BlockTable, EveryBuiltPageHandlesTheCommonKeys)
{
    for (const auto& entry : pool)
    {
        auto* block = findEffect (entry.id);
        // Pool types outside this list are skipped before their page pointer is checked, so a
        // further type is covered only once its number is added.
        const int builtHere[] = { 2, 3, 4, 5, 6, 10, 11, 19, 20, 22, 24, 25, 26, 29, 30, 31, 34 };
        if (std::find (std::begin (builtHere), std::end (builtHere), entry.type) == std::end (builtHere))
            continue;
        SCOPED_TRACE (entry.record);
        ASSERT_NE (block->page, nullptr);

        // A copy is needed because the handler works on the live words it is compared with.
        std::vector<int32_t> before (block->params, block->params + block->numParams);
        block->page (block, pageReapply);
        EXPECT_EQ (std::vector<int32_t> (block->params, block->params + block->numParams), before) << "re-apply";

        // every page drawn, every control selected and stepped up and down again
        for (int page = 0; page < 7; ++page)
        {
            for (int key :
                 std::initializer_list<int> { pageRight, pageStepUp, pageStepDown, pageDown, pageLeft, pageUp, 0 })
                EXPECT_EQ (block->page (block, key), 0) << "page " << page << " key " << key;
            block->page (block, pageNext);
        }
        for (int page = 0; page < 7; ++page)
            block->page (block, pagePrevious);

        block->page (block, pageReset);
        const std::vector<int32_t> reset (block->params, block->params + block->numParams);
        // Applying the type's update to the freshly reset block must not move a raw word.
        findBlockType (entry.type)->update (block, actionSetReal);
        EXPECT_EQ (std::vector<int32_t> (block->params, block->params + block->numParams), reset) << "reset";

        // Set beforehand so that the change to gridPage can only come from pageBack, which returns
        // 1 where the keys above returned 0.
        gui_page = blockPage;
        EXPECT_EQ (block->page (block, pageBack), 1);
        EXPECT_EQ (gui_page, gridPage);
    }
}

TEST (BlockValueNames, NamedParametersOfTheMixingAndModulationBlocks)
{
    // Rows hold type, parameter, raw value and expected name; nullptr means that the lookup must
    // offer no name.
    const std::tuple<int, int, int, const char*> cases[] = {
        { 22, 9, 1, "MONO" },     { 22, 8, 1, nullptr },       { 24, 3, 2, "MUTE OUT" },   { 24, 4, 1, "ON" },
        { 24, 5, 1, nullptr },    { 34, 2, 3, "LOG 10A" },     { 34, 6, 1, "MUTE" },       { 20, 1, 2, "RIGHT" },
        { 20, 2, 1, nullptr },    { 25, 11, 6, "PINK NOISE" }, { 25, 13, 1, "ENV ONLY" },  { 25, 26, 1, "MUTE FX OUT" },
        { 25, 27, 2, nullptr },   { 26, 0, 1, "RIGHT" },       { 26, 16, 0, "OFF" },       { 30, 2, 1, "ON" },
        { 30, 7, 0, "MIX = 0%" }, { 10, 2, 6, "1/4" },         { 10, 11, 2, "HIGH" },      { 10, 17, 1, nullptr },
        { 10, 18, 1, "ON" },      { 11, 20, 1, "RIGHT" },      { 11, 11, 8, "TRAPEZOID" }, { 11, 18, 1, "ON" },
    };
    for (const auto& [type, parameter, raw, name] : cases)
    {
        const char* shown = PROTOCOL1::blockValueName (type, parameter, raw);
        if (name == nullptr)
            EXPECT_EQ (shown, nullptr) << type << " " << parameter;
        else
            EXPECT_STREQ (shown, name) << type << " " << parameter;
    }
}
