/*
 * Sends hand-made presets through the receive path and checks what arrives in the blocks, what a
 * save and dump give back, and what older format codes turn into. The tables at the top pair a
 * block ID with the highest raw value and the fixed words of its parameters; the image helpers
 * fill in the remaining words by formula, so the expected values can be computed again at any
 * time. A test builds an image, wraps it as a message, receives it into a slot and then inspects
 * the blocks. Only after a save does it compare the dump with the message. The lists are split by
 * block family, because an image has a fixed number of words.
 */
#include "core/EngineConstants.h"
#include "core/SettingsKeys.h"
#include "unitmodel1/core/PatchStore.h"
#include "unitmodel1/core/PatchSysex.h"
#include "unitmodel1/effects/crossover.h"
#include "unitmodel1/effects/distortion.h"
#include "unitmodel1/effects/fuzz.h"
#include "unitmodel1/effects/reverb.h"
#include "unitmodel1/effects/rotary.h"
#include "unitmodel1/effects/phaser.h"
#include "unitmodel1/effects/resonator.h"
#include "unitmodel1/effects/tremolo.h"
#include "unitmodel1/effects/multitap.h"
#include "unitmodel1/effects/pitch.h"

#include "BuiltBlocksFixture.h"
#include "BuiltPresetImage.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

using namespace PROTOCOL1;

namespace
{
using namespace builtpreset;

// The amps' CLIPTYPE2, OFFSET, WSHPF and WSLPF always take their type's values on a recall, so a preset that
// round-trips holds exactly those (TUBE PRE: 0, -0.025, 10 Hz, 20000 Hz; BROWNFACE: 5, 0.1, 2 Hz, 15000 Hz).
const std::map<int, int> ampMaxima = { { 0, 70 },  { 14, 2 }, { 15, 2 },  { 18, 9 }, { 23, 1 },
                                       { 31, 10 }, { 33, 1 }, { 34, 28 }, { 37, 3 } };
// The delays' tempo divisions stay 0: a synced time or rate takes its raw words from the tempo on a recall.
const std::map<int, int> delayMaxima = { { 0, 23 }, { 20, 4 }, { 21, 1 }, { 22, 1 }, { 24, 8 }, { 25, 8 }, { 39, 1 },
                                         { 40, 1 }, { 41, 2 }, { 45, 1 }, { 48, 1 }, { 49, 2 }, { 50, 2 } };
// Maps a parameter to its highest raw value, and rawWordsOf takes its formula modulo that plus
// one. Block 110, parameter 16: (110 * 7 + 16 * 13) % 5 = 978 % 5 = 3. Unlisted parameters run up
// to 254.
const std::map<int, int> reverbMaxima = { { 0, 17 }, { 16, 4 }, { 17, 1 }, { 22, 1 } };
// Multi-delay words that a recall derives again (tempo-synced times and rates, the base time, the feedback send and
// return, the reference tempo) hold values that the recall keeps.
const std::map<int, int> multitapMaxima = { { 31, 4 },  { 32, 1 },  { 34, 1 },  { 67, 1 }, { 68, 1 },
                                            { 73, 1 },  { 76, 1 },  { 79, 29 }, { 80, 29 }, { 82, 1 }, { 87, 5 } };
// Fixed words win over both the maxima and the formula, so everything listed here reaches the
// image unchanged; the type goes into word 35.
std::map<int, int> multitapFixed (int type)
{
    std::map<int, int> fixed { { 35, type }, { 52, 127 }, { 53, 139 }, { 54, 110 }, { 55, 151 }, { 74, 3 },
                               { 75, 0 },    { 77, 0 },    { 83, 5 },    { 85, 0 },    { 123, 120 } };
    // Zeroes words 4 to 7 and 24 to 27. Without this the formula would fill them: word 4 of block
    // 114 would be (798 + 52) % 255 = 85.
    for (int k = 0; k < 4; ++k)
        fixed[4 + k] = fixed[24 + k] = 0;
    return fixed;
}
// Pitch words within their codecs' ranges; the tempo-synced delays and splices unsynced, the custom notes one
// ascending scale of eight notes.
const std::map<int, int> pitchMaxima = { { 1, 5 },  { 5, 11 },  { 6, 17 },  { 7, 1 },  { 20, 1 }, { 25, 4 },
                                         { 26, 1 }, { 28, 3 },  { 36, 2 },  { 52, 31 }, { 53, 31 }, { 56, 1 },
                                         { 74, 5 }, { 76, 5 },  { 80, 2 } };
// Builds the fixed words of a pitch block, with the type in word 0. Words 45 to 51 and 58 to 73
// follow from the loops.
std::map<int, int> pitchFixed (int type)
{
    std::map<int, int> fixed { { 0, type }, { 3, 120 }, { 4, 141 }, { 10, 103 }, { 11, 151 }, { 32, 0 },
                               { 33, 0 },   { 34, 0 },  { 35, 0 },  { 44, 8 },   { 54, 11 },  { 55, 17 }, { 57, 9 } };
    // Seven rising notes for words 45 to 51; the order matters, since the scale has to ascend to
    // survive the recall.
    const int notes[7] = { 2, 4, 5, 7, 9, 10, 11 };
    for (int k = 0; k < 7; ++k)
        fixed[45 + k] = notes[k];
    // Gives sixteen neighbouring words distinct values, from 103 in word 58 to 148 in word 73, so
    // that a swapped or shifted word shows up. The run ends just before word 74, which has a
    // maximum of 5.
    for (int s = 0; s < 16; ++s)
        fixed[58 + s] = 103 + 3 * s;
    return fixed;
}
// The position in this list is also the grid cell and selects the routing bit, 1 << (cell % 4),
// while the entries in the image follow the pool's order. The older-layout test picks its amp and
// drive by index, [1] and [6], so inserting or reordering rows means adjusting those indices. The
// list must stay within the 48 grid cells.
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
    { 110, reverbMaxima, { { 0, 15 }, { 19, 5 }, { 23, 3 } } },
    { 111, reverbMaxima, { { 0, 1 }, { 19, 8 }, { 22, 1 }, { 23, 4 } } },
    { 131, { { 0, 7 }, { 6, 1 }, { 8, 1 } }, {} },
    { 164, { { 0, 7 }, { 6, 1 }, { 8, 1 } }, { { 8, 1 } } },
    { 124, { { 0, 2 }, { 8, 1 }, { 12, 1 } }, {} },
    { 125, { { 0, 2 }, { 8, 1 }, { 12, 1 } }, { { 9, 200 }, { 12, 1 } } },
    { 112, delayMaxima, { { 0, 23 }, { 9, 0 }, { 29, 0 }, { 51, 0 }, { 52, 0 } } },
    { 113, delayMaxima, { { 0, 5 }, { 1, 254 }, { 2, 254 }, { 9, 0 }, { 22, 1 }, { 29, 0 }, { 51, 0 }, { 52, 0 } } },
};

// The modulation, filter and utility blocks. A tempo division would re-derive the rate word on a recall, so the
// presets hold none (the tempo-sync tests cover it); the phaser's order is 1 .. 7.
const std::vector<PresetBlock> modulationBlocks = {
    { 120, { { 4, 0 }, { 8, 2 }, { 9, 1 }, { 11, 1 } }, {} },
    { 121, { { 4, 0 }, { 8, 2 }, { 9, 1 }, { 11, 1 } }, { { 11, 1 } } },
    { 122, { { 2, 8 }, { 3, 0 }, { 12, 2 }, { 13, 1 }, { 14, 1 } }, { { 0, 7 }, { 1, 0 } } },
    { 123, { { 2, 8 }, { 3, 0 }, { 12, 2 }, { 13, 1 }, { 14, 1 } }, { { 0, 3 } } },
    { 156,
      { { 26, 8 }, { 27, 8 }, { 28, 8 }, { 29, 8 }, { 35, 1 }, { 36, 1 }, { 37, 1 }, { 42, 4 }, { 43, 1 }, { 44, 1 } },
      {} },
    { 157,
      { { 26, 8 }, { 27, 8 }, { 28, 8 }, { 29, 8 }, { 35, 1 }, { 36, 1 }, { 37, 1 }, { 42, 4 }, { 43, 1 }, { 44, 1 } },
      { { 44, 1 } } },
    { 128, { { 0, 1 }, { 1, 8 }, { 5, 0 }, { 9, 1 }, { 10, 1 }, { 14, 1 } }, { { 0, 1 } } },
    { 129, { { 0, 1 }, { 1, 8 }, { 5, 0 }, { 9, 1 }, { 10, 1 }, { 14, 1 } }, { { 2, 0 } } },
    { 158,
      { { 0, 1 }, { 1, 8 }, { 17, 1 }, { 18, 1 }, { 19, 1 }, { 20, 1 }, { 36, 4 }, { 37, 1 }, { 38, 1 }, { 39, 1 } },
      { { 0, 1 } } },
    { 159,
      { { 0, 1 }, { 1, 8 }, { 17, 1 }, { 18, 1 }, { 19, 1 }, { 20, 1 }, { 36, 4 }, { 37, 1 }, { 38, 1 }, { 39, 1 } },
      {} },
    { 126, { { 0, 9 }, { 1, 9 }, { 2, 9 }, { 8, 2 }, { 9, 1 }, { 11, 1 } }, { { 10, 77 } } },
    { 148, { { 1, 1 }, { 13, 1 }, { 14, 1 } }, { { 1, 1 } } },
    { 149, { { 1, 1 }, { 13, 1 }, { 14, 1 } }, {} },
};

// The time-based blocks fill an image of their own: with the blocks above they would not fit its 1024 words.
const std::vector<PresetBlock> timeBlocks = {
    { 147, { { 5, 5 }, { 7, 5 }, { 9, 5 }, { 15, 4 }, { 16, 1 }, { 17, 1 } }, { { 4, 23 }, { 17, 1 } } },
    { 114, multitapMaxima, multitapFixed (3) },
    { 115, multitapMaxima, multitapFixed (7) },
    { 130, pitchMaxima, pitchFixed (7) },
    { 153, pitchMaxima, pitchFixed (25) },
};

using BuiltPreset = BuiltBlocks;
} // namespace

TEST_F (BuiltPreset, EveryBlockRoundTripsByteForByte)
{
    expectRoundTrip (presetBlocks, 7);
    // The byte comparison covers the stored words; these members show that the recall also decoded
    // them. The types 2 and 9 are the fixed words 0 of blocks 107 and 133.
    EXPECT_EQ (distortion2.type, 2);
    EXPECT_EQ (distortion2.header.bypassed, 1);
    EXPECT_EQ (fuzz1.type, 9);
}

TEST_F (BuiltPreset, TimeBlocksRoundTripByteForByte)
{
    // Counts the entries as presetImage lays them out: two words for ID and count, then the raw
    // words.
    size_t words = 0;
    for (const auto& b : timeBlocks)
        words += 2 + static_cast<size_t> (pool[poolIndexOfId (b.id)].rawWords);
    // Allows 60 words for each of the three always-placed blocks. This has to hold before the
    // image is built, because presetImage appends entries to a vector of fixed size.
    ASSERT_LT (words + 3 * 60, static_cast<size_t> (patchImageWords - patchImageEntriesFirstWord)) << "fits the image";

    const auto message = presetMessage (presetImage (currentFormatCode(), timeBlocks), 11);
    ASSERT_EQ (midiRcvPatch (1, 11, message.data(), message.size()), PatchReceive::ok);
    for (const auto& b : timeBlocks)
    {
        const auto* block = findEffect (b.id);
        const auto expected = rawWordsOf (b);
        // Comparing whole vectors also checks the length, so numParams must agree with the pool's
        // rawWords.
        EXPECT_EQ (std::vector<int> (block->params, block->params + block->numParams), expected) << b.id;
    }
    EXPECT_EQ (multitap2.type, 7);
    EXPECT_EQ (pitch2.type, 25) << "a pitch type without a name keeps its raw value";

    savePatch (11);
    const auto dump = midiDumpPatch (1, 11);
    ASSERT_EQ (dump.size(), message.size());
    // The size check above keeps mismatch within the message. The streamed text is evaluated only
    // on failure, so the end iterator is not dereferenced when the dumps agree. Nine header bytes
    // and two bytes per word give the image word: byte 77 is (77 - 9) / 2 = 34, the first grid
    // cell's block ID.
    const auto diff = std::mismatch (dump.begin(), dump.end(), message.begin());
    EXPECT_TRUE (diff.first == dump.end()) << "first difference at image word " << (diff.first - dump.begin() - 9) / 2
                                           << ": " << int (*diff.first) << " instead of " << int (*diff.second);
}

TEST_F (BuiltPreset, OlderLayoutsGetTheAmpAndDriveUpgrades)
{
    // A copy, so the changes below leave the shared list as the other tests expect it.
    auto amp = presetBlocks[1]; // BROWNFACE
    // Replaces the list's value 11, in which bit 2 is clear.
    amp.fixed[28] = 4;          // FLAGS bit 2: the old deep switch
    amp.fixed[35] = 254;
    amp.fixed[36] = 254;
    auto drive = presetBlocks[6]; // OCTV DIST with its own clip type
    drive.fixed[10] = 2;
    // Format code 49 is what makes the recall upgrade these blocks; with the current code the
    // words would be kept as sent.
    const auto message = presetMessage (presetImage (49, { amp, drive }), 3);
    ASSERT_EQ (midiRcvPatch (1, 3, message.data(), message.size()), PatchReceive::ok);

    EXPECT_NEAR (distortion2.timeConstant, 0.03f, 0.002f);
    EXPECT_NEAR (distortion2.brightCap, 0.00012f, 0.00001f);
    EXPECT_NEAR (distortion2.depth, 0.5f, 0.004f);
    EXPECT_NEAR (distortion2.tubeBias, 0.35f, 0.004f);
    EXPECT_EQ (fuzz1.clipType, 4) << "the drive type was applied again with its defaults";
    // The recalled patch no longer carries 49: the upgrade also brings its format code up to date.
    EXPECT_EQ (patch.format, currentFormatCode());
}

TEST_F (BuiltPreset, ANewSampleRateKeepsEveryBlocksSettings)
{
    const auto message = presetMessage (presetImage (currentFormatCode(), presetBlocks), 9);
    ASSERT_EQ (midiRcvPatch (1, 9, message.data(), message.size()), PatchReceive::ok);
    // A full copy taken after the recall, so the comparison is with what the patch really held
    // before the rate changed.
    const PATCH before = patch;
    // Each resize follows its rate change, so the blocks are rebuilt for the new rate. Going back
    // to 48000 exposes words lost on either trip and leaves the usual rate for later tests.
    setEngineSampleRate (96000.0);
    resizeEffects();
    setEngineSampleRate (48000.0);
    resizeEffects();
    for (const auto& b : presetBlocks)
    {
        const auto* block = findEffect (b.id);
        // rawFirst counts from the start of the patch's words and params starts at
        // patchParamsFirstWord, hence the subtraction.
        const int first = pool[poolIndexOfId (b.id)].rawFirst - patchParamsFirstWord;
        for (int p = 0; p < block->numParams; ++p)
            EXPECT_EQ (block->params[p], before.params[first + p]) << "block " << b.id << " parameter " << p;
    }
}

TEST_F (BuiltPreset, OlderLayoutsGetTheReverbAndRotaryUpgradesByFormatAndFirmware)
{
    // The firmware number is a global that outlives the test, so it is kept here and put back at
    // the end.
    const auto savedFirmware = gQOR_FX_FIRMWARE_VERSION_MAJOR;
    // MD ROOM with a pre-delay of raw 200 (0.197 s) and an early level of raw 10; the row holds raw 30 and 132.
    const PresetBlock reverb { 110, reverbMaxima, { { 0, 1 }, { 9, 200 }, { 7, 10 }, { 19, 6 }, { 23, 3 } } };
    // A rotary whose horn length is raw 200; the upgrade sets it to 0.5 (raw 127).
    const PresetBlock rotary { 120, { { 4, 0 }, { 8, 2 }, { 9, 1 }, { 11, 1 } }, { { 10, 200 } } };
    // Columns are format code, firmware, then the expected pre-delay, early level and horn length.
    // C depends on the format alone and turns 200 into 200 * 0.2 = 40. D needs firmware 9 and a
    // format before 53; it runs after C, so for 51 with firmware 9 its 30 replaces the 40.
    const std::tuple<int, int, int32_t, int32_t, int32_t> cases[] = {
        { 51, 8, 40, 10, 200 },  // C: the pre-delay scaled by 0.2
        { 51, 9, 30, 132, 127 }, // C, then D: the row's values and the horn length
        { 52, 8, 200, 10, 200 }, // neither
        { 52, 9, 30, 132, 127 }, // D only
        { 53, 9, 200, 10, 200 }, // the current layout
    };
    for (const auto& [code, firmware, preDelay, earlyLevel, hornLength] : cases)
    {
        SCOPED_TRACE (testing::Message() << "format " << code << " firmware " << firmware);
        // Must be set before the message is received, as the upgrades are chosen during the
        // recall.
        gQOR_FX_FIRMWARE_VERSION_MAJOR = firmware;
        const auto message = presetMessage (presetImage (code, { reverb, rotary }), 2);
        ASSERT_EQ (midiRcvPatch (1, 2, message.data(), message.size()), PatchReceive::ok);
        EXPECT_EQ (reverb1.header.params[REVERB_PREDELAY], preDelay);
        EXPECT_EQ (reverb1.header.params[REVERB_EARLYLEVEL], earlyLevel);
        // Neither upgrade may touch this word, so it is compared with the formula's value in all
        // five cases.
        EXPECT_EQ (reverb1.header.params[REVERB_TIME], rawWordsOf (reverb)[REVERB_TIME]) << "the room shape stays";
        EXPECT_EQ (leslie1.header.params[ROTARY_HFLENGTH], hornLength);
    }
    gQOR_FX_FIRMWARE_VERSION_MAJOR = savedFirmware;
}

TEST_F (BuiltPreset, ModulationFilterAndUtilityBlocksRoundTripByteForByte)
{
    const auto message = presetMessage (presetImage (currentFormatCode(), modulationBlocks), 11);
    ASSERT_EQ (midiRcvPatch (1, 11, message.data(), message.size()), PatchReceive::ok);
    for (const auto& b : modulationBlocks)
    {
        const auto* block = findEffect (b.id);
        const auto words = rawWordsOf (b);
        for (size_t p = 0; p < words.size(); ++p)
            EXPECT_EQ (block->params[p], words[p]) << "block " << b.id << " parameter " << p;
    }
    // These members are checked next to the raw words, as a word could be stored correctly and
    // still not be applied to its block.
    EXPECT_EQ (phaser1.vibe, 1);
    EXPECT_EQ (tremolo1.type, 1);
    EXPECT_EQ (resonator1.mode, 1);
    EXPECT_EQ (crossover1.range, 1);
    EXPECT_EQ (phaser1.lfo.flags & 1, 1) << "rate word 0: the LFO follows the controllers' LFO 1";

    savePatch (11);
    const auto dump = midiDumpPatch (1, 11);
    ASSERT_EQ (dump.size(), message.size());
    // Stops at the first difference, since one misplaced word can shift all that follow and flood
    // the log.
    for (size_t i = 0; i < dump.size(); ++i)
        if (dump[i] != message[i])
        {
            // The cast to int keeps the subtraction signed for bytes inside the header: byte 3
            // gives -3, where an unsigned index would wrap to a huge number.
            ADD_FAILURE() << "first difference at byte " << i << " (image word " << (static_cast<int> (i) - 9) / 2
                          << "): " << int (dump[i]) << " instead of " << int (message[i]);
            break;
        }
}
