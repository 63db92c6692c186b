/*
 * Checks that one proxy object hands each call to the first or the second protocol generation
 * according to the global model number. The fixture rebuilds the global block registry, patches
 * and grid before a test, then puts back the model number and the preset side, because the proxy
 * is a singleton shared by the whole test program. A test therefore sets the model number first,
 * calls the proxy, and compares the answer with the global protocol state or with buffers it has
 * lent.
 */
#include "unitmodel2/ProtocolProxy.h"

#include "core/SettingsKeys.h"
#include "presets/PresetManager.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/PatchStore.h"
#include "unitmodel1/core/RoutingGrid.h"
#include "unitmodel2/Protocol2Effects.h"
#include "unitmodel2/Protocol2Records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct Proxy : ::testing::Test
{
    void SetUp() override
    {
        savedModel = gQOR_FX_MODEL_NUM;
        PROTOCOL1::resetBlockRegistry();
        PROTOCOL1::modelHooks = {};
        PROTOCOL1::patch = {};
        PROTOCOL1::initEffects();
        PROTOCOL1::clearGrid();
        PROTOCOL2::initEffects();
        // The lengths 6 and 7 include the closing zero. The differing names later show which
        // generation's patch a call has read.
        std::memcpy (PROTOCOL1::patch.name, "First", 6);
        std::memcpy (PROTOCOL2::getPatch() + PROTOCOL2::patchNameWord, "Second", 7);
    }

    void TearDown() override
    {
        gQOR_FX_MODEL_NUM = savedModel;
        // The tests lend the proxy buffers of their own: the process-wide librarian that later tests use lends its
        // own again.
        auto* librarian = PresetManager::getInstanceWithoutCreating();
        ProtocolProxy::getInstance()->setPresetSide (librarian != nullptr ? librarian->makePresetSide()
                                                                          : ProtocolProxy::PresetSide {});
        PROTOCOL1::deleteEffects();
        PROTOCOL1::resetBlockRegistry();
    }

    int savedModel = 0;
};

/** The proxy is a singleton that nothing deletes for these tests: it goes after the last test of the program. */
struct ProxyShutdown : ::testing::Environment
{
    void TearDown() override { ProtocolProxy::deleteInstance(); }
};
// GoogleTest takes ownership of the environment, so nothing deletes it here. The initialiser runs
// before main, which registers it before the tests start.
const auto* const proxyShutdown = ::testing::AddGlobalTestEnvironment (new ProxyShutdown());
} // namespace

TEST_F (Proxy, EveryModelNumberButThreeTakesTheFirstGeneration)
{
    auto* proxy = ProtocolProxy::getInstance();
    // Model number, patch size in bytes, last effect ID and preset name; the first effect is 100
    // in both generations.
    const std::tuple<int, int, int, const char*> cases[] = {
        { 0, 2060, 168, "First" },
        { 1, 2060, 168, "First" },
        { 2, 2060, 168, "First" },
        { 3, 6487, 170, "Second" },
    };
    for (const auto& [model, size, last, name] : cases)
    {
        SCOPED_TRACE (model);
        gQOR_FX_MODEL_NUM = model;
        EXPECT_EQ (proxy->getPatchBufferSizeFromModel(), size);
        EXPECT_EQ (proxy->getFirstEffectFromModel(), 100);
        EXPECT_EQ (proxy->getLastEffectFromModel(), last);
        EXPECT_EQ (proxy->getPresetNameFromModel(), juce::String (name));
        EXPECT_EQ (proxy->dumpPatchForModel (1, 0).size(), static_cast<size_t> (size));
    }
}

TEST_F (Proxy, BuffersComeFromThePresetSide)
{
    uint8_t edit1[4], edit2[4], disk[4];
    ProtocolProxy::PresetSide side;
    side.editBuff = edit1;
    side.editBuff2 = edit2;
    side.diskBuff2 = disk;
    int changes = 0;
    side.sendChange = [&changes] { ++changes; };
    auto* proxy = ProtocolProxy::getInstance();
    // The proxy now holds pointers to local arrays and a callback that refers to a local counter,
    // so this side must be replaced before they are used again; TearDown does that.
    proxy->setPresetSide (side);
    gQOR_FX_MODEL_NUM = 0;
    EXPECT_EQ (proxy->getEditBuffFromModel(), edit1);
    EXPECT_EQ (proxy->getDiskTempBuffFromModel(), disk);
    proxy->pasteXYParamsFromBuffForModel (106, 0, 1, 3);
    EXPECT_EQ (changes, 1) << "the first generation only broadcasts";
    gQOR_FX_MODEL_NUM = 3;
    EXPECT_EQ (proxy->getEditBuffFromModel(), edit2);
    EXPECT_EQ (proxy->getDiskTempBuffFromModel(), disk);
}

TEST_F (Proxy, UpdateGridWritesMasksFromTheBlocksInputs)
{
    gQOR_FX_MODEL_NUM = 0;
    using namespace PROTOCOL1;
    // The grid runs column by column with four rows, so a cell is column * 4 + row: column 2, row
    // 3 is 11.
    effects_grid[8] = getEffect (findEffect (106));  // column 2 row 0
    effects_grid[11] = getEffect (findEffect (107)); // column 2 row 3
    effects_grid[12] = getEffect (findEffect (112)); // column 3 row 0
    effects_grid[0] = getEffect (findEffect (116));  // column 0
    findEffect (112)->inputs[0] = findEffect (106);
    findEffect (112)->inputs[3] = findEffect (107);
    // Gives the column 0 block a real input, so that its zero mask below comes from its column and
    // not from a missing connection.
    findEffect (116)->inputs[0] = findEffect (139);
    ProtocolProxy::getInstance()->updateGridForModel();
    EXPECT_EQ (patch.grid[12][0], 112);
    // The sources sit in rows 0 and 3, which set bits 0 and 3: 1 + 8 = 9.
    EXPECT_EQ (patch.grid[12][1], 9);
    EXPECT_EQ (patch.grid[0][0], 116);
    EXPECT_EQ (patch.grid[0][1], 0) << "column 0 masks stay 0";
}

TEST_F (Proxy, NamesAreStoredInTheirLegalForm)
{
    gQOR_FX_MODEL_NUM = 1;
    // Forty characters go in; 31 are kept and the 32nd byte holds the closing zero.
    ProtocolProxy::getInstance()->updateNameForModel ("0123456789012345678901234567890123456789");
    EXPECT_EQ (std::string (PROTOCOL1::patch.name, 31), "0123456789012345678901234567890");
    EXPECT_EQ (PROTOCOL1::patch.name[31], 0);
}

TEST_F (Proxy, FirstGenerationPresetRoundTripsThroughTheProxy)
{
    gQOR_FX_MODEL_NUM = 0;
    auto* proxy = ProtocolProxy::getInstance();
    proxy->savePatchForModel (4);
    const auto image = proxy->dumpPatchForModel (1, 4);
    ASSERT_EQ (image.size(), 2060u);
    EXPECT_TRUE (proxy->receivePatchFromModel (1, 4, image));
    auto corrupt = image;
    // One flipped bit is the sole difference from the image accepted just before, so the refusal
    // must come from it.
    corrupt[100] ^= 1;
    EXPECT_FALSE (proxy->receivePatchFromModel (1, 4, corrupt));
    proxy->returnEffectForModel (48); // outside the grid: nothing
}
