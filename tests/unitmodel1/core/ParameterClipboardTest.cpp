/*
 * Tests that copy a block's parameters and modifiers into effectParamBuff and paste them into the
 * source itself or another block. Modifiers are written straight into patch.modifiers and counted
 * afterwards by block ID. The copy has to come before the paste, since the buffer carries the data
 * between the two calls.
 */
#include "unitmodel1/core/ParameterClipboard.h"
#include "PatchModelFixture.h"

using namespace PROTOCOL1;

namespace
{
// Word 0 nonzero marks the slot as taken, word 6 names the block and word 7 the parameter. The
// loop runs first, so these three overwrite its filler, and the other words keep 10 + k.
void attachModifier (int slot, int blockId, int parameter)
{
    for (int k = 0; k < modifierSettings; ++k)
        patch.modifiers[slot][k] = 10 + k;
    patch.modifiers[slot][0] = 1 + slot;
    patch.modifiers[slot][6] = blockId;
    patch.modifiers[slot][7] = parameter;
}

int slotsDriving (int blockId)
{
    int n = 0;
    for (auto& record : patch.modifiers)
        n += record[0] != 0 && record[6] == blockId;
    return n;
}
} // namespace

TEST_F (PatchModel, CopyAndPasteRetargetsModifiersToABlockOfTheSameType)
{
    place (0, 116, 1); // chorus 1
    place (4, 117, 1); // chorus 2
    refreshRoutes();
    for (int p = 0; p < 23; ++p)
        findEffect (116)->params[p] = 100 + p;
    attachModifier (0, 116, 201);
    attachModifier (3, 116, 202);
    // A modifier of another block, which neither the copy nor the paste may touch; its count stays
    // 1.
    attachModifier (1, 112, 200);

    copyEffectParamsToBuff (116, 0);
    EXPECT_EQ (effectParamBuff[clipboardIdWord], 116);
    EXPECT_EQ (effectParamBuff[clipboardCountWord], 23);
    pasteEffectParamsToBuff (117, 0);

    for (int p = 0; p < 23; ++p)
        EXPECT_EQ (findEffect (117)->params[p], 100 + p) << p;
    EXPECT_EQ (slotsDriving (117), 2);
    EXPECT_EQ (slotsDriving (116), 2);
    EXPECT_EQ (slotsDriving (112), 1);
}

TEST_F (PatchModel, PasteIntoTheSourceRecreatesItsModifiers)
{
    place (0, 116, 1);
    attachModifier (5, 116, 201);
    copyEffectParamsToBuff (116, 1);
    pasteEffectParamsToBuff (116, 1);
    EXPECT_EQ (slotsDriving (116), 1);
    EXPECT_EQ (patch.modifiers[0][6], 116) << "the first free slot";
    EXPECT_EQ (patch.modifiers[5][0], 0);
}

TEST_F (PatchModel, ModifiersOfAnotherTypeAreNotPasted)
{
    place (0, 116, 1);
    attachModifier (0, 116, 201);
    copyEffectParamsToBuff (116, 0);
    pasteEffectParamsToBuff (112, 0);
    EXPECT_EQ (slotsDriving (112), 0);
}

TEST_F (PatchModel, PasteWritesNoMoreValuesThanTheTargetHas)
{
    place (0, 114, 1); // a multi-delay: 127 values
    for (int p = 0; p < 127; ++p)
        findEffect (114)->params[p] = p;
    copyEffectParamsToBuff (114, 0);
    EXPECT_EQ (effectParamBuff[clipboardCountWord], 127);
    // Rotary 1 holds 12 values from word 862 on, so word 874 is the first that a paste of 127
    // values would spoil.
    const int32_t after = patch.params[862 + 12 - patchParamsFirstWord]; // the word after rotary 1's array
    pasteEffectParamsToBuff (120, 0);                                    // 12 parameters
    EXPECT_EQ (findEffect (120)->params[11], 11);
    EXPECT_EQ (patch.params[862 + 12 - patchParamsFirstWord], after);
}

TEST_F (PatchModel, CopyOfAnUnplacedBlockLeavesAClearedBuffer)
{
    std::fill (std::begin (effectParamBuff), std::end (effectParamBuff), 55);
    copyEffectParamsToBuff (116, 0);
    EXPECT_EQ (effectParamBuff[clipboardCountWord], 0);
    EXPECT_EQ (effectParamBuff[clipboardIdWord], 0);
    // With four-byte words on a little-endian machine, 3011 bytes reach the three low bytes of
    // word 752, enough to turn 55 into 0.
    EXPECT_EQ (effectParamBuff[752], 0) << "the 3011 bytes are cleared";
    EXPECT_EQ (effectParamBuff[753], 55) << "nothing past them";
    pasteEffectParamsToBuff (999, 0); // unknown: nothing happens
}
