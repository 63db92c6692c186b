/*
 * Runs the same checks over the rotary, phaser and tremolo blocks, whose rate can follow the
 * tempo, and then tests two shared helpers for value names and stored divisions. The blocks are
 * driven through the function pointers in their headers, so one loop serves all three. The
 * recurring question is which wins, the stored rate or the one derived from a division.
 */
#include "unitmodel1/effects/ModulationKit.h"
#include "unitmodel1/core/BlockUpdate.h"
#include "unitmodel1/effects/phaser.h"
#include "unitmodel1/effects/rotary.h"
#include "unitmodel1/effects/tremolo.h"

#include "TempoFixture.h"

#include <vector>

using namespace PROTOCOL1;

namespace
{
using ModulationKit = BuiltBlocksAt120;

/** A tempo-synced block with its RATE and TEMPO parameter numbers. */
struct SyncedBlock
{
    const char* name;
    BLOCK* block;
    int rate, tempo;
};

// The entries point at the global blocks, so a change through one lasts beyond the loop.
std::vector<SyncedBlock> syncedBlocks()
{
    return { { "rotary", &leslie1.header, ROTARY_RATE, ROTARY_TEMPO },
             { "phaser", &phaser1.header, PHASER_RATE, PHASER_TEMPO },
             { "pan/tremolo", &tremolo1.header, TREMOLO_RATE, TREMOLO_TEMPO } };
}
} // namespace

TEST_F (ModulationKit, ARecalledPresetWithoutADivisionKeepsItsRate)
{
    for (const auto& b : syncedBlocks())
    {
        SCOPED_TRACE (b.name);
        b.block->set (b.block, b.tempo, actionSetReal, 6); // the preset before follows the tempo
        b.block->params[b.tempo] = 0;                      // the recalled one does not,
        b.block->params[b.rate] = 200;                     // and has a rate of its own
        // Were the earlier division 6 still in force here, it would replace the stored 200 with a
        // rate derived from the tempo.
        updateEffect (b.block, actionReapply);
        EXPECT_EQ (b.block->params[b.rate], 200);
        EXPECT_EQ (b.block->params[b.tempo], 0);
    }
}

TEST_F (ModulationKit, ResettingToTheDefaultsAlsoResetsTheRate)
{
    for (const auto& b : syncedBlocks())
    {
        SCOPED_TRACE (b.name);
        const int32_t defaultRate = b.block->params[b.rate];
        b.block->set (b.block, b.tempo, actionSetReal, 29);
        // If the division had not moved the rate, the check after the reset would prove nothing.
        ASSERT_NE (b.block->params[b.rate], defaultRate);
        updateEffect (b.block, actionSetReal);
        EXPECT_EQ (b.block->params[b.rate], defaultRate) << "update";

        b.block->set (b.block, b.tempo, actionSetReal, 29);
        gui_page = blockPage;
        b.block->page (b.block, pageReset);
        EXPECT_EQ (b.block->params[b.rate], defaultRate) << "the page's reset key";
    }
}

TEST_F (ModulationKit, MixerNamesFollowTheBypassModeCount)
{
    // The third argument is the bypass mode's parameter number, the fourth its count of modes and
    // the fifth the global mix's number. Raw 3 with three modes is past the end and has no name.
    EXPECT_STREQ (mixerValueName (3, 1, 3, 2, 4), "MUTE");
    EXPECT_STREQ (mixerValueName (3, 2, 3, 3, 4), "MUTE OUT");
    EXPECT_EQ (mixerValueName (3, 3, 3, 3, 4), nullptr);
    EXPECT_STREQ (mixerValueName (3, 4, 3, 5, 4), "MUTE IN");
    EXPECT_STREQ (mixerValueName (4, 1, 3, 5, 4), "ON");
    EXPECT_EQ (mixerValueName (5, 0, 3, 5, 4), nullptr);
    EXPECT_EQ (storedDivision (nullptr), 0);
    // Divisions are held between 0 and 29, and a null pointer counts as none.
    const int32_t words[3] = { -4, 12, 300 };
    EXPECT_EQ (storedDivision (words), 0);
    EXPECT_EQ (storedDivision (words + 1), 12);
    EXPECT_EQ (storedDivision (words + 2), 29);
}
