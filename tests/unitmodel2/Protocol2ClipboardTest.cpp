/*
 * Checks how a block's parameter words and modifiers travel through the global buffer
 * effectParamBuff2 into another block, and how a block's own two sets are copied and swapped. The
 * fixture clears the patch and picks three placed blocks, two of one type and one of another. The
 * tests then call the clipboard functions and read the result from the patch, the buffer and the
 * modifier records. All of these are shared, so a paste sees whatever the last copy left in the
 * buffer.
 */
#include "unitmodel2/Protocol2Clipboard.h"

#include "core/SettingsKeys.h"
#include "unitmodel2/Protocol2Effects.h"
#include "unitmodel2/Protocol2Modifiers.h"
#include "unitmodel2/Protocol2Params.h"
#include "unitmodel2/Protocol2PatchExchange.h"
#include "unitmodel2/Protocol2Records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using namespace PROTOCOL2;

namespace
{
struct Clipboard2 : ::testing::Test
{
    void SetUp() override
    {
        initEffects();
        auto& record = getPatchStruct();
        std::fill (std::begin (record.words), std::end (record.words), 0);
        record.words[0] = 258;
        for (int id = firstEffectId; id <= lastEffectId; ++id)
            if (auto* block = findEffect (id))
            {
                setNumParams (*block, getBlockLayout (id)->wordsPerSet);
                // Just these three count as placed at first; the blocks under test are placed at
                // the end of the set-up.
                block->inUse = id == idNoiseGate || id == idOutput || id == idControllers ? 1 : 0;
            }
        modifier_init();
        // two placed two-set blocks of one type and a placed block of another type
        for (int id = firstEffectId; id < idNoiseGate && twin < 0; ++id)
        {
            auto* a = findEffect (id);
            // The tests use both sets and read word 3, so a candidate needs a second set and at
            // least four words.
            if (a == nullptr || a->hasXY == 0 || a->numParams < 4)
                continue;
            for (int other = id + 1; other < idNoiseGate; ++other)
                if (auto* b = findEffect (other); b != nullptr && b->type == a->type)
                {
                    first = id;
                    twin = other;
                    // Leaves only the inner loop; the outer one stops because twin is no longer
                    // negative.
                    break;
                }
        }
        // The check on first keeps findEffect from being dereferenced for id -1 when no pair was
        // found; the assertions below then report it.
        for (int id = firstEffectId; id < idNoiseGate; ++id)
            if (auto* c = findEffect (id); c != nullptr && first > 0 && c->type != findEffect (first)->type)
            {
                stranger = id;
                break;
            }
        ASSERT_GT (twin, 0);
        ASSERT_GT (stranger, 0);
        for (int id : { first, twin, stranger })
            findEffect (id)->inUse = 1;
    }

    // Points into the patch itself, so writing here bypasses the block's setter.
    static int32_t* set (int id, int s) { return getEffectParamPointer2 (&getPatchStruct(), id, s); }

    static int modifiersOn (int id)
    {
        int n = 0;
        // A modifier that has a target but no source is not counted.
        for (int k = 0; k < numModifiers; ++k)
            n += getModifiers()[k].source != 0 && getModifiers()[k].effect == id;
        return n;
    }

    int first = -1, twin = -1, stranger = -1;
};
} // namespace

TEST_F (Clipboard2, CopyAndPasteIntoTheTwinRetargetsModifiers)
{
    const int n = findEffect (first)->numParams;
    for (int i = 0; i < n; ++i)
    {
        set (first, 0)[i] = 1000 + i;
        set (first, 1)[i] = 2000 + i;
    }
    updateEffect (findEffect (first), 0); // the values as the block's own setter keeps them
    const int m = connectModifier (first, 1);
    ASSERT_GT (m, 0);
    // Gives the modifier a source; without one modifiersOn would skip it.
    modifier_set (m, 0, 23, 3.0f);

    copyEffectParamsToBuff (first, 1);
    EXPECT_EQ (effectParamBuff2[33], first);
    // The count covers both sets, hence twice n.
    EXPECT_EQ (effectParamBuff2[34], 2 * n);
    pasteEffectParamsToBuff (twin, 1, -1, 2);
    EXPECT_TRUE (std::equal (set (first, 0), set (first, 0) + n, set (twin, 0)));
    EXPECT_TRUE (std::equal (set (first, 1), set (first, 1) + n, set (twin, 1)));
    EXPECT_EQ (modifiersOn (twin), 1);
    // The paste adds a modifier for the twin and leaves the original on its own block.
    EXPECT_EQ (modifiersOn (first), 1);

    pasteEffectParamsToBuff (stranger, 1, -1, 2);
    EXPECT_EQ (modifiersOn (stranger), 0) << "reading stops at a record of another type";
}

TEST_F (Clipboard2, CopyOfAnUnplacedBlockLeavesACountOfZero)
{
    findEffect (first)->inUse = 0;
    // Filled with 9 so that a 0 found afterwards must have been written by the copy.
    std::fill (std::begin (effectParamBuff2), std::end (effectParamBuff2), 9);
    copyEffectParamsToBuff (first, 1);
    EXPECT_EQ (effectParamBuff2[34], 0);
    EXPECT_EQ (effectParamBuff2[1200], 0) << "nothing stale is left for a tone-match paste to read";
}

TEST_F (Clipboard2, XYCopyPasteAndSwap)
{
    const int n = findEffect (first)->numParams;
    for (int i = 0; i < n; ++i)
    {
        // The sets differ by 500, so a value tells which set it came from: 501 is word 1 of set 1.
        set (first, 0)[i] = i;
        set (first, 1)[i] = 500 + i;
    }
    pasteXYParamsFromBuff (first, 0, 1, 3);
    EXPECT_EQ (set (first, 0)[1], 501);
    EXPECT_EQ (set (first, 1)[1], 1);
    pasteXYParamsFromBuff (first, 0, 1, 3);
    EXPECT_EQ (set (first, 0)[1], 1) << "two swaps restore the sets";

    copyXYParamsToBuff (first);
    pasteXYParamsFromBuff (first, 0, 1, 1);
    EXPECT_EQ (set (first, 0)[3], 503);
    pasteXYParamsFromBuff (first, 1, 0, 2);
    EXPECT_EQ (set (first, 1)[3], 503);

    pasteXYParamsFromBuff (first, 2, 0, 2); // no third set: nothing
    pasteXYParamsFromBuff (first, 0, -1, 1);
    EXPECT_EQ (set (first, 0)[3], 503);
}
