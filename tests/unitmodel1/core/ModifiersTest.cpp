#include "unitmodel1/core/Modifiers.h"
#include "PatchModelFixture.h"
#include "unitmodel1/core/Controllers.h"

#include <cmath>

using namespace PROTOCOL1;

namespace
{
class ModifierModel : public PatchModel
{
protected:
    void SetUp() override
    {
        PatchModel::SetUp();
        for (auto& m : modifiers)
            m = {};
        installModifierHooks();
        modifier_init();
        for (auto& c : control)
            c = 0.0f;
    }

    /** Connects a slot to the block and parameter with the given source; returns the slot. */
    static int driven (int blockId, int param, int source)
    {
        const int slot = connectModifier (blockId, param);
        modifier_set (slot, modSource, 23, static_cast<float> (source));
        return slot;
    }
};
} // namespace

TEST (ModifierSolver, FitsTheQuarticThroughFivePoints)
{
    const double a[5][5] = { { 1, 0, 0, 0, 0 },
                             { 1, 0.25, 0.0625, 0.015625, 0.00390625 },
                             { 1, 0.5, 0.25, 0.125, 0.0625 },
                             { 1, 0.75, 0.5625, 0.421875, 0.31640625 },
                             { 1, 1, 1, 1, 1 } };
    const double y[5] = { -0.5, 0, 0, 0, 0.5 };
    double c[5] = {};
    ASSERT_TRUE (solve5x5 (a, y, c));
    const double expected[5] = { -0.5, 3.6667, -8, 5.3333, 0 };
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR (c[k], expected[k], 1e-3) << k;

    const double singular[5][5] = {};
    EXPECT_FALSE (solve5x5 (singular, y, c));
}

TEST_F (ModifierModel, DefaultsGiveTheStraightLine)
{
    const int slot = driven (116, 201, 1);
    EXPECT_EQ (slot, 0);
    for (float x : { 0.0f, 0.3f, 1.0f })
    {
        modifiers[slot].input = x;
        modifiers[slot].smooth = 0.0f;
        modifiers[slot].smoothRest = 1.0f;
        control[1 + 3] = x;
        modifiers[slot].engaged = 1;
        controlEffect (nullptr);
        EXPECT_NEAR (modifiers[slot].output, x, 0.01f) << x;
    }
}

TEST_F (ModifierModel, DampingSetsTheSmoothingCoefficient)
{
    const int slot = driven (116, 201, 1);
    EXPECT_FLOAT_EQ (modifiers[slot].smooth, 0.0f);
    modifier_set (slot, modDamping, 28, 25.0f); // about 0.1 s
    const float d = modifiers[slot].damping;
    EXPECT_NEAR (modifiers[slot].smooth, std::exp (-1.0f / (d * 48000.0f / 256.0f)), 1e-5f);
}

TEST_F (ModifierModel, OutputIsLimitedAndBypassFollowsParameter255)
{
    const int slot = driven (116, 255, 2);
    findEffect (116)->bypassed = 0;
    modifier_set (slot, modOffset, 23, 1.0f); // pushes the curve above 1
    modifiers[slot].engaged = 1;
    control[2 + 3] = 1.0f;
    controlEffect (nullptr);
    EXPECT_FLOAT_EQ (modifiers[slot].output, 1.0f);
    EXPECT_EQ (findEffect (116)->bypassed, 0);
    modifier_set (slot, modOffset, 23, 0.0f);
    control[2 + 3] = 0.0f;
    controlEffect (nullptr);
    EXPECT_LE (modifiers[slot].output, 0.5f);
    EXPECT_EQ (findEffect (116)->bypassed, 1);
}

TEST_F (ModifierModel, SlotsRunOutAndLookupsAnswer)
{
    for (int k = 0; k < modifierSlots; ++k)
        EXPECT_EQ (driven (116, 200 + k, 1), k);
    EXPECT_EQ (connectModifier (116, 240), -1);
    EXPECT_EQ (findModifier (116, 203), 3);
    EXPECT_EQ (findModifier (117, 203), -1);
    EXPECT_EQ (findModifier (116, -1), -2);
    disconnectModifier (3);
    EXPECT_EQ (findModifier (116, 203), -1);
    EXPECT_EQ (getFreeModifier(), 3);
}

TEST_F (ModifierModel, AllSeventeenModifiersRoundTripThroughAMessage)
{
    place (0, 116, 1);
    for (int k = 0; k < modifierSlots; ++k)
    {
        const int slot = driven (116, 200 + k, 1 + k);
        modifier_set (slot, modSlope, 28, static_cast<float> (10 * k));
        modifier_set (slot, modOffValue, 28, static_cast<float> (200 - k));
    }
    const auto sent = dumpCurrent (0);
    const PATCH before = patch;

    TearDown();
    SetUp();
    ASSERT_EQ (midiRcvPatch (1, 0, sent.data(), sent.size()), PatchReceive::ok);
    EXPECT_EQ (std::memcmp (patch.modifiers, before.modifiers, sizeof (patch.modifiers)), 0);
    for (int k = 0; k < modifierSlots; ++k)
        EXPECT_EQ (findModifier (116, 200 + k), k);
    EXPECT_EQ (dumpCurrent (0), sent);
}

TEST_F (ModifierModel, TakingABlockOutFreesOnlyItsSlots)
{
    place (0, 116, 1);
    place (4, 117, 1);
    driven (116, 201, 1);
    driven (117, 201, 1);
    driven (116, 202, 1);
    returnEffect (findEffect (116));
    EXPECT_EQ (findModifier (116, 201), -1);
    EXPECT_EQ (findModifier (116, 202), -1);
    EXPECT_EQ (findModifier (117, 201), 1);
}
