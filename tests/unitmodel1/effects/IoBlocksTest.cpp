/*
 * Checks the noise gate, the output and the effects loop on blocks that the fixture sets up from
 * scratch, first by single settings and then through presets. A preset test saves the patch, dumps
 * it to a message, and receives that message again; a second dump must equal the first. The
 * registry, the hooks, the patch and the grid are global, so each test has to start by resetting
 * them. The last test does this by hand, as it runs the model's own start-up instead of the
 * fixture.
 */
#include "core/EngineConstants.h"
#include "unitmodel1/core/BlockUpdate.h"
#include "unitmodel1/core/PatchStore.h"
#include "unitmodel1/core/PatchSysex.h"
#include "unitmodel1/core/RoutingGrid.h"
#include "unitmodel1/core/ValueConversions.h"
#include "unitmodel1/effects/BlockTable.h"
#include "unitmodel1/effects/noisegate.h"
#include "unitmodel1/effects/output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <tuple>

using namespace PROTOCOL1;

namespace
{
class IoBlocks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Old state is cleared first, the block types are registered before initEffects, and the
        // routes are refreshed only once the grid is empty.
        resetBlockRegistry();
        modelHooks = {};
        patch = {};
        registerBuiltBlockTypes();
        initEffects();
        clearGrid();
        refreshRoutes();
    }

    // The preset test also calls this in mid-test, so SetUp must be able to run again afterwards.
    void TearDown() override
    {
        deleteEffects();
        resetBlockRegistry();
    }
};
} // namespace

TEST_F (IoBlocks, NoiseGateDefaultsAndCoefficients)
{
    EXPECT_EQ (noisegate1.header.inUse, 1);
    EXPECT_EQ (noisegate1.header.numParams, 4);
    EXPECT_NEAR (noisegate1.threshold, -80.0f, 0.3f);
    const int32_t ratioRaw = noisegate1.header.params[NOISEGATE_RATIO];
    noisegate_set (&noisegate1, NOISEGATE_THRESH, actionSetReal, -100.0f);
    EXPECT_EQ (noisegate1.header.params[NOISEGATE_THRESH], 0);
    EXPECT_EQ (noisegate1.header.params[NOISEGATE_RATIO], ratioRaw);

    // The coefficient is exp(-1 / (release * gFS)): at 48 kHz, 1 s gives about 0.99998 and 0.01 s
    // about 0.99792.
    noisegate_set (&noisegate1, NOISEGATE_RELEASE, actionSetReal, 1.0f);
    EXPECT_NEAR (noisegate1.releaseCoef, std::exp (-1.0 / gFS), 1e-6);
    noisegate_set (&noisegate1, NOISEGATE_RELEASE, actionSetReal, 0.01f);
    EXPECT_NEAR (noisegate1.releaseCoef, std::exp (-100.0 / gFS), 1e-5);

    // The gate has parameters 0 to 3, so 4 is the first number past the end; neither it nor 1001
    // may touch a word.
    const PATCH before = patch;
    noisegate_set (&noisegate1, 4, actionSetReal, 1.0f);
    noisegate_set (&noisegate1, 1001, actionSetReal, 1.0f);
    EXPECT_EQ (std::memcmp (&before, &patch, sizeof (PATCH)), 0);
}

TEST_F (IoBlocks, OutputRowGainsFollowLevelAndPan)
{
    EXPECT_EQ (output1.header.inUse, 1);
    output_set (&output1, OUTPUT_LEVEL2, actionSetReal, 6.0f);
    // Taken from the stored level, not from 6 dB, so that rounding to a raw step does not count as
    // an error.
    const float g = std::pow (10.0f, output1.rowLevels[1] / 20.0f);
    // Pan works as a balance: it lowers the far side and leaves the near one at full gain. At -0.5
    // the left stays at g and the right falls to 0.5 g.
    const std::tuple<float, float, float> cases[] = { { 1.0f, 0.0f, g }, { -0.5f, g, 0.5f * g }, { 0.0f, g, g } };
    for (const auto& [pan, left, right] : cases)
    {
        SCOPED_TRACE (pan);
        output_set (&output1, OUTPUT_PAN2, actionSetReal, pan);
        EXPECT_NEAR (output1.leftGains[1], left, 0.02f * g);
        EXPECT_NEAR (output1.rightGains[1], right, 0.02f * g);
    }
}

TEST_F (IoBlocks, OutputBypassGoesThroughParameter1001Only)
{
    output_set (&output1, OUTPUT_BYPASS, actionSetReal, 1.0f);
    EXPECT_EQ (output1.header.bypassed, 0);
    output_set (&output1, paramEngage, actionSetReal, 1.0f);
    EXPECT_EQ (output1.header.params[OUTPUT_BYPASS], 1);
    EXPECT_EQ (output1.header.bypassed, 1);
}

TEST_F (IoBlocks, EffectsLoopKeepsTheBuffersOfItsFirstInit)
{
    float* left = fxloop1.header.bufferL;
    ASSERT_NE (left, nullptr);
    fxloop1.header.inUse = 0; // as an earlier placement may have left it
    fxloop_init (&fxloop1);
    EXPECT_EQ (fxloop1.header.bufferL, left);
    EXPECT_EQ (fxloop1.header.inUse, 0) << "the effects loop is placed only through the grid";
}

TEST_F (IoBlocks, OutputSettingsTravelWithThePreset)
{
    output_set (&output1, OUTPUT_MAIN, actionSetRaw, 200.0f);
    noisegate_set (&noisegate1, NOISEGATE_THRESH, actionSetRaw, 17.0f);
    // The live grid and the patch's grid number must both name the loop before the save.
    effects_grid[0] = getEffect (&fxloop1.header);
    patch.grid[0][0] = 136;
    output_set (&fxloop1, OUTPUT_LEVEL3, actionSetRaw, 99.0f);
    refreshRoutes();
    savePatch (0);
    const auto message = midiDumpPatch (1, 0);

    // A fresh set-up, so the values checked below can only come from the message.
    TearDown();
    SetUp();
    ASSERT_EQ (midiRcvPatch (1, 0, message.data(), message.size()), PatchReceive::ok);
    EXPECT_EQ (output1.header.params[OUTPUT_MAIN], 200);
    // Raw 0 to 254 spans -20 to +20 dB, so 200 is about 11.5 dB.
    EXPECT_NEAR (output1.mainLevel, -20.0f + 40.0f * 200.0f / 254.0f, 1e-3f);
    EXPECT_EQ (noisegate1.header.params[NOISEGATE_THRESH], 17);
    EXPECT_EQ (fxloop1.header.params[OUTPUT_LEVEL3], 99);
    EXPECT_EQ (effects_grid[0], &fxloop1.header);
    savePatch (0);
    EXPECT_EQ (midiDumpPatch (1, 0), message);
}

TEST_F (IoBlocks, RecallOfAnEmptyImageReinitialisesTheOutput)
{
    output_set (&output1, OUTPUT_MAIN, actionSetRaw, 200.0f);
    std::fill (std::begin (patchBuff), std::end (patchBuff), 0);
    recallPatch (-1);
    // Raw 127 is -20 + 40 * 127 / 254 = 0 dB, hence the gain of 1 below.
    EXPECT_EQ (output1.header.params[OUTPUT_MAIN], 127);
    EXPECT_FLOAT_EQ (output1.mainGain, 1.0f);
}

TEST (FirstGenerationStartUp, LeavesAnEmptyGridAndAWorkingPresetRoundTrip)
{
    resetBlockRegistry();
    modelHooks = {};
    patch = {};
    setUpFirstGenerationModel();
    // An empty cell holds the null effect's address.
    for (int cell = 0; cell < gridCells; ++cell)
        EXPECT_EQ (getEffectsGrid()[cell], getNullEffect());
    EXPECT_NE (modelHooks.modifier_init, nullptr);
    EXPECT_EQ (output1.header.inUse, 1);
    savePatch (0);
    const auto message = midiDumpPatch (1, 0);
    EXPECT_EQ (midiRcvPatch (1, 0, message.data(), message.size()), PatchReceive::ok);
    savePatch (0);
    EXPECT_EQ (midiDumpPatch (1, 0), message);
    // No fixture cleans up here, and leftover hooks would reach later tests.
    deleteEffects();
    resetBlockRegistry();
    modelHooks = {};
}
