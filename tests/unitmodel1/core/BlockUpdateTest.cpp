/*
 * Runs updateEffect on placeholder blocks, on an ordinary effect and on two ids that share a type,
 * then judges it by the calls FakeBlocks recorded and by the block's own values.
 */
#include "PatchModelFixture.h"

using namespace PROTOCOL1;

TEST_F (PatchModel, UpdateEffectSkipsPlaceholdersShuntsAndTheFeedbackSend)
{
    for (auto* block : { &nulleff, findEffect (200), findEffect (142) })
    {
        FakeBlocks::calls.clear();
        updateEffect (block, 0);
        EXPECT_TRUE (FakeBlocks::calls.empty()) << block->id;
    }
    updateEffect (nullptr, 0);
}

TEST_F (PatchModel, UpdateEffectDefaultsOrReappliesAndThenBypass)
{
    auto* chorus = findEffect (116);
    chorus->params[3] = 200;
    chorus->bypassed = 1;
    updateEffect (chorus, 0);
    EXPECT_EQ (chorus->params[3], 200) << "action 0 keeps every raw value";
    ASSERT_FALSE (FakeBlocks::calls.empty());
    EXPECT_EQ (FakeBlocks::calls.back().parameter, 1001);

    updateEffect (chorus, 23);
    EXPECT_EQ (chorus->params[3], FakeBlocks::defaultOf (3));
    EXPECT_EQ (chorus->bypassed, 0);
}

TEST_F (PatchModel, EffectsLoopAndOutputShareTheirUpdate)
{
    // Static, because the captureless lambda below could not reach a local vector; the clear keeps
    // a repeated run from seeing old ids.
    static std::vector<int> updated;
    updated.clear();
    BLOCKTYPE output;
    output.update = [] (BLOCK* block, int) { updated.push_back (block->id); };
    registerBlockType (36, output);
    // Type 21 is left empty, so 140 can be recorded only through the type under 36.
    registerBlockType (21, BLOCKTYPE {});
    updateEffect (findEffect (136), 0);
    updateEffect (findEffect (140), 0);
    EXPECT_EQ (updated, (std::vector<int> { 136, 140 }));
}
