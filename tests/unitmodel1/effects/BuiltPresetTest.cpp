#include "core/EngineConstants.h"
#include "core/SettingsKeys.h"
#include "unitmodel1/core/PatchStore.h"
#include "unitmodel1/core/PatchSysex.h"
#include "unitmodel1/effects/distortion.h"
#include "unitmodel1/effects/fuzz.h"

#include "BuiltBlocksFixture.h"
#include "BuiltPresetImage.h"

#include <map>
#include <vector>

using namespace PROTOCOL1;

namespace
{
using namespace builtpreset;

// The amps' CLIPTYPE2, OFFSET, WSHPF and WSLPF always take their type's values on a recall, so a preset that
// round-trips holds exactly those (TUBE PRE: 0, -0.025, 10 Hz, 20000 Hz; BROWNFACE: 5, 0.1, 2 Hz, 15000 Hz).
const std::map<int, int> ampMaxima = { { 0, 70 },  { 14, 2 }, { 15, 2 },  { 18, 9 }, { 23, 1 },
                                       { 31, 10 }, { 33, 1 }, { 34, 28 }, { 37, 3 } };
const std::vector<PresetBlock> presetBlocks = {
    { 106, ampMaxima, { { 0, 0 }, { 11, 216 }, { 17, 124 }, { 18, 0 }, { 32, 89 }, { 28, 10 }, { 31, 0 } } },
    { 107, ampMaxima, { { 0, 2 }, { 11, 200 }, { 17, 140 }, { 18, 5 }, { 32, 0 }, { 28, 11 }, { 31, 0 } } },
    { 108, { { 0, 48 }, { 1, 10 }, { 2, 48 }, { 3, 10 }, { 4, 1 }, { 11, 1 }, { 12, 2 }, { 13, 1 } }, {} },
    { 109, { { 0, 48 }, { 1, 10 }, { 2, 48 }, { 3, 10 }, { 4, 1 }, { 11, 1 }, { 12, 2 }, { 13, 1 } }, { { 13, 1 } } },
    { 100, { { 5, 3 }, { 6, 1 }, { 7, 2 }, { 9, 1 }, { 10, 6 }, { 12, 1 }, { 13, 2 }, { 15, 1 } }, {} },
    { 101, { { 5, 3 }, { 6, 1 }, { 7, 2 }, { 9, 1 }, { 10, 6 }, { 12, 1 }, { 13, 2 }, { 15, 1 } }, { { 12, 0 } } },
    { 133, { { 0, 21 }, { 5, 2 }, { 7, 1 }, { 10, 7 } }, { { 0, 9 } } },
    { 134, { { 0, 21 }, { 5, 2 }, { 7, 1 }, { 10, 7 } }, { { 0, 17 }, { 7, 1 } } },
    { 150, { { 5, 6 }, { 11, 1 }, { 12, 1 } }, { { 6, 254 }, { 7, 0 } } },
    { 151, { { 5, 6 }, { 11, 1 }, { 12, 1 } }, {} },
    { 102, { { 11, 1 }, { 16, 1 } }, {} },
    { 103, { { 11, 1 }, { 16, 1 } }, {} },
    { 160, { { 11, 1 }, { 16, 1 } }, {} },
    { 161, { { 11, 1 }, { 16, 1 } }, { { 16, 1 } } },
    { 154, { { 7, 1 }, { 8, 1 }, { 14, 1 }, { 15, 1 }, { 21, 1 }, { 22, 1 }, { 26, 1 }, { 27, 1 } }, {} },
    { 155, { { 7, 1 }, { 8, 1 }, { 14, 1 }, { 15, 1 }, { 21, 1 }, { 22, 1 }, { 26, 1 }, { 27, 1 } }, {} },
    { 104, { { 18, 1 }, { 19, 1 }, { 20, 2 }, { 21, 2 }, { 23, 1 } }, {} },
    { 105, { { 18, 1 }, { 19, 1 }, { 20, 2 }, { 21, 2 }, { 23, 1 } }, {} },
    { 162, { { 18, 1 }, { 19, 1 }, { 20, 2 }, { 21, 2 }, { 23, 1 } }, {} },
    { 163, { { 18, 1 }, { 19, 1 }, { 20, 2 }, { 21, 2 }, { 23, 1 } }, { { 23, 1 } } },
};

using BuiltPreset = BuiltBlocks;
} // namespace

TEST_F (BuiltPreset, EveryBlockRoundTripsByteForByte)
{
    const auto message = presetMessage (presetImage (currentFormatCode(), presetBlocks), 7);
    ASSERT_EQ (message.size(), static_cast<size_t> (patchMessageBytes));
    ASSERT_EQ (midiRcvPatch (1, 7, message.data(), message.size()), PatchReceive::ok);

    for (const auto& b : presetBlocks)
    {
        const auto* block = findEffect (b.id);
        ASSERT_NE (block, nullptr);
        EXPECT_EQ (block->inUse, 1) << b.id;
        const auto words = rawWordsOf (b);
        for (size_t p = 0; p < words.size(); ++p)
            EXPECT_EQ (block->params[p], words[p]) << "block " << b.id << " parameter " << p;
    }
    EXPECT_EQ (distortion2.type, 2);
    EXPECT_EQ (distortion2.header.bypassed, 1);
    EXPECT_EQ (fuzz1.type, 9);

    savePatch (7);
    const auto dump = midiDumpPatch (1, 7);
    ASSERT_EQ (dump.size(), message.size());
    for (size_t i = 0; i < dump.size(); ++i)
        if (dump[i] != message[i])
        {
            ADD_FAILURE() << "first difference at byte " << i << " (image word " << (static_cast<int> (i) - 9) / 2
                          << "): " << int (dump[i]) << " instead of " << int (message[i]);
            break;
        }
}

TEST_F (BuiltPreset, OlderLayoutsGetTheAmpAndDriveUpgrades)
{
    auto amp = presetBlocks[1]; // BROWNFACE
    amp.fixed[28] = 4;          // FLAGS bit 2: the old deep switch
    amp.fixed[35] = 254;
    amp.fixed[36] = 254;
    auto drive = presetBlocks[6]; // OCTV DIST with its own clip type
    drive.fixed[10] = 2;
    const auto message = presetMessage (presetImage (49, { amp, drive }), 3);
    ASSERT_EQ (midiRcvPatch (1, 3, message.data(), message.size()), PatchReceive::ok);

    EXPECT_NEAR (distortion2.timeConstant, 0.03f, 0.002f);
    EXPECT_NEAR (distortion2.brightCap, 0.00012f, 0.00001f);
    EXPECT_NEAR (distortion2.depth, 0.5f, 0.004f);
    EXPECT_NEAR (distortion2.tubeBias, 0.35f, 0.004f);
    EXPECT_EQ (fuzz1.clipType, 4) << "the drive type was applied again with its defaults";
    EXPECT_EQ (patch.format, currentFormatCode());
}

TEST_F (BuiltPreset, ANewSampleRateKeepsEveryBlocksSettings)
{
    const auto message = presetMessage (presetImage (currentFormatCode(), presetBlocks), 9);
    ASSERT_EQ (midiRcvPatch (1, 9, message.data(), message.size()), PatchReceive::ok);
    const PATCH before = patch;
    setEngineSampleRate (96000.0);
    resizeEffects();
    setEngineSampleRate (48000.0);
    resizeEffects();
    for (const auto& b : presetBlocks)
    {
        const auto* block = findEffect (b.id);
        const int first = pool[poolIndexOfId (b.id)].rawFirst - patchParamsFirstWord;
        for (int p = 0; p < block->numParams; ++p)
            EXPECT_EQ (block->params[p], before.params[first + p]) << "block " << b.id << " parameter " << p;
    }
}
