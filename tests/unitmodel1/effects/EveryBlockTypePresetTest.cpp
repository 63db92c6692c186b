#include "core/SettingsKeys.h"
#include "unitmodel1/core/PatchStore.h"
#include "unitmodel1/core/PatchSysex.h"

#include "BuiltBlocksFixture.h"
#include "unitmodel1/core/UnitMidiModelFixture.h"

#include <algorithm>
#include <random>
#include <vector>

using namespace PROTOCOL1;

namespace
{
constexpr int imageHeaderWords = 130;

/** One placeable block of every registered block type (the first of its type in the pool). */
std::vector<const POOLENTRY*> oneOfEveryRegisteredType()
{
    std::vector<const POOLENTRY*> blocks;
    std::vector<bool> seen (40, false);
    for (const auto& entry : pool)
    {
        if (entry.type >= 35 || seen[(size_t) entry.type] || findBlockType (entry.type) == nullptr)
            continue;
        seen[(size_t) entry.type] = true;
        blocks.push_back (&entry);
    }
    return blocks;
}

/** The blocks shared out over as few presets as hold them whole beside the always-placed blocks' entries. */
std::vector<std::vector<const POOLENTRY*>> sharedOut (const std::vector<const POOLENTRY*>& blocks)
{
    int fixedWords = 0;
    for (const int id : { 139, 140, 141 })
        fixedWords += 2 + findEffect (id)->numParams;
    std::vector<std::vector<const POOLENTRY*>> presets (1);
    int words = imageHeaderWords + fixedWords;
    for (const auto* entry : blocks)
    {
        const int needed = 2 + findEffect (entry->id)->numParams;
        if (words + needed > patchImageWords - 1 || presets.back().size() == 48)
        {
            presets.emplace_back();
            words = imageHeaderWords + fixedWords;
        }
        presets.back().push_back (entry);
        words += needed;
    }
    return presets;
}

class EveryBlockType : public BuiltBlocks
{
protected:
    void SetUp() override
    {
        BuiltBlocks::SetUp();
        gQOR_FX_FIRMWARE_VERSION_MAJOR = 8;
        UnitModel::leaveNothingPlaced();
    }

    void TearDown() override
    {
        UnitModel::leaveNothingPlaced();
        BuiltBlocks::TearDown();
        gQOR_FX_FIRMWARE_VERSION_MAJOR = savedMajor;
    }

    /** Places the blocks in cells 0, 1, ... (each fed from its own row of the column before) with seeded raw values,
        and returns the patch message of that preset. */
    static std::vector<uint8_t> presetOf (const std::vector<const POOLENTRY*>& blocks, unsigned seed)
    {
        std::mt19937 random (seed);
        for (int cell = 0; cell < gridCells; ++cell)
            returnEffect (effects_grid[cell]);
        clearGrid();
        for (size_t cell = 0; cell < blocks.size(); ++cell)
        {
            auto* block = findEffect (blocks[cell]->id);
            effects_grid[cell] = getEffect (block);
            patch.grid[cell][0] = block->id;
            patch.grid[cell][1] = 1 << (cell % 4);
            for (int p = 0; p < block->numParams; ++p)
                block->params[p] = (int32_t) (random() % 255);
        }
        refreshRoutes();
        EXPECT_TRUE (savePatch (0)) << "every entry fits";
        return midiDumpPatch (1, 0);
    }

    int savedMajor = gQOR_FX_FIRMWARE_VERSION_MAJOR;
};
} // namespace

TEST_F (EveryBlockType, PresetsHoldingOneOfEveryRegisteredTypeRoundTripByteForByte)
{
    const auto blocks = oneOfEveryRegisteredType();
    ASSERT_FALSE (blocks.empty());
    unsigned seed = 1;
    for (const auto& preset : sharedOut (blocks))
    {
        SCOPED_TRACE (testing::Message() << "preset from block " << preset.front()->id);
        // The first recall takes the values into the model, which may limit them; from then on nothing changes.
        auto message = presetOf (preset, seed++);
        ASSERT_EQ (midiRcvPatch (1, 0, message.data(), message.size()), PatchReceive::ok);
        savePatch (0);
        const auto taken = midiDumpPatch (1, 0);

        TearDown();
        SetUp();
        ASSERT_EQ (midiRcvPatch (1, 0, taken.data(), taken.size()), PatchReceive::ok);
        savePatch (0);
        const auto again = midiDumpPatch (1, 0);
        ASSERT_EQ (again.size(), taken.size());
        for (size_t i = 0; i < again.size(); ++i)
            if (again[i] != taken[i])
            {
                ADD_FAILURE() << "first difference at byte " << i << " (image word " << ((int) i - 9) / 2 << ")";
                break;
            }

        // The image as the patch layout has it: the grid, then one entry per placed block in pool order.
        std::vector<int> words;
        for (size_t i = 9; i + 2 < again.size(); i += 2)
            words.push_back (again[i] + 16 * again[i + 1]);
        for (size_t cell = 0; cell < preset.size(); ++cell)
            EXPECT_EQ (words[34 + 2 * cell], preset[cell]->id);
        size_t w = imageHeaderWords;
        for (const auto& entry : pool)
        {
            const bool placed = entry.id == 139 || entry.id == 140 || entry.id == 141
                                || std::find (preset.begin(), preset.end(), &entry) != preset.end();
            if (! placed)
                continue;
            ASSERT_EQ (words[w], entry.id);
            ASSERT_EQ (words[w + 1], findEffect (entry.id)->numParams);
            w += 2 + (size_t) words[w + 1];
        }
        EXPECT_EQ (words[w], 0) << "nothing follows the entries";
    }
}
