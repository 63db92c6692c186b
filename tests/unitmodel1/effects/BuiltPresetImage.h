#pragma once

// Hand-made first-generation preset messages for the block tests: raw words chosen per block, laid out as the patch
// image and the patch message are, without the model's own encoder.

#include "core/SettingsKeys.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/PatchStore.h"
#include "unitmodel1/core/PatchSysex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace builtpreset
{
using namespace PROTOCOL1;

/** One block of a hand-made preset: its ID, the highest raw value of each parameter (254 unless listed) and the
    words the test fixes. */
struct PresetBlock
{
    int id;
    std::map<int, int> maxima;
    std::map<int, int> fixed;
};

inline std::vector<int> rawWordsOf (const PresetBlock& b)
{
    std::vector<int> words (static_cast<size_t> (pool[poolIndexOfId (b.id)].rawWords));
    for (size_t p = 0; p < words.size(); ++p)
    {
        const auto key = static_cast<int> (p);
        const int max = b.maxima.count (key) != 0 ? b.maxima.at (key) : 254;
        words[p] = b.fixed.count (key) != 0 ? b.fixed.at (key) : (b.id * 7 + key * 13) % (max + 1);
    }
    return words;
}

/** The image words of a preset holding the blocks, laid out as the patch image is: format code, 0, 32 name
    characters, 48 grid cells of block ID and routing word, then one entry (ID, count, raw words) per placed block
    in the pool's order, then the always-placed blocks' entries, then zeros. */
inline std::vector<int32_t> presetImage (int32_t formatCode, const std::vector<PresetBlock>& blocks)
{
    std::vector<int32_t> image (patchImageWords, 0);
    image[0] = formatCode;
    const char name[] = "ALL THE TONE";
    for (size_t i = 0; i + 1 < sizeof (name); ++i)
        image[2 + i] = name[i];
    std::map<int, const PresetBlock*> byId;
    for (size_t cell = 0; cell < blocks.size(); ++cell)
    {
        image[34 + 2 * cell] = blocks[cell].id;
        image[35 + 2 * cell] = 1 << (cell % 4); // each row fed from the same row of the column before
        byId[blocks[cell].id] = &blocks[cell];
    }
    size_t w = patchImageEntriesFirstWord;
    for (int i = 0; i < poolSize; ++i)
    {
        const int id = pool[i].id;
        std::vector<int> words;
        if (byId.count (id) != 0)
            words = rawWordsOf (*byId.at (id));
        else if (id == 139 || id == 140 || id == 141)
        {
            const auto* block = findEffect (id); // the fixed blocks at their start-up values
            words.assign (block->params, block->params + block->numParams);
        }
        else
            continue;
        image[w++] = id;
        image[w++] = static_cast<int32_t> (words.size());
        for (int word : words)
            image[w++] = word;
    }
    return image;
}

inline std::vector<uint8_t> presetMessage (const std::vector<int32_t>& image, int number)
{
    const auto id = static_cast<uint32_t> (gQOR_FX_SYSEX_ID);
    std::vector<uint8_t> message { 0xF0,
                                   static_cast<uint8_t> ((id >> 16) & 0xFF),
                                   static_cast<uint8_t> ((id >> 8) & 0xFF),
                                   static_cast<uint8_t> (id & 0xFF),
                                   static_cast<uint8_t> (gQOR_FX_MODEL_NUM),
                                   4,
                                   1,
                                   static_cast<uint8_t> (number & 15),
                                   static_cast<uint8_t> ((number >> 4) & 15) };
    int checksum = 0;
    for (int32_t word : image)
    {
        message.push_back (static_cast<uint8_t> (word & 15));
        message.push_back (static_cast<uint8_t> ((word >> 4) & 15));
        checksum ^= word;
    }
    message.push_back (static_cast<uint8_t> (checksum & 15));
    message.push_back (static_cast<uint8_t> ((checksum >> 4) & 15));
    message.push_back (0xF7);
    return message;
}

/** Receives a preset holding the blocks (built by hand) into a slot, checks every raw word reached its block, then
    saves and dumps the slot and expects the very bytes received. */
inline void expectRoundTrip (const std::vector<PresetBlock>& blocks, int slot = 5)
{
    const auto message = presetMessage (presetImage (currentFormatCode(), blocks), slot);
    ASSERT_EQ (message.size(), static_cast<size_t> (patchMessageBytes));
    ASSERT_EQ (midiRcvPatch (1, slot, message.data(), message.size()), PatchReceive::ok);
    for (const auto& b : blocks)
    {
        const auto* block = findEffect (b.id);
        ASSERT_NE (block, nullptr);
        EXPECT_EQ (block->inUse, 1) << b.id;
        const auto words = rawWordsOf (b);
        for (size_t p = 0; p < words.size(); ++p)
            EXPECT_EQ (block->params[p], words[p]) << "block " << b.id << " parameter " << p;
    }
    savePatch (slot);
    const auto dump = midiDumpPatch (1, slot);
    ASSERT_EQ (dump.size(), message.size());
    for (size_t i = 0; i < dump.size(); ++i)
        if (dump[i] != message[i])
        {
            ADD_FAILURE() << "first difference at byte " << i << " (image word " << (static_cast<int> (i) - 9) / 2
                          << "): " << int (dump[i]) << " instead of " << int (message[i]);
            break;
        }
}
} // namespace builtpreset
