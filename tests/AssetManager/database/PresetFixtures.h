#pragma once

// Builders of preset words and images for the asset-utility tests, the round-trip property and the benchmarks.

#include "AssetManager/database/AssetUtilities.h"
#include "core/SettingsKeys.h"
#include "unitmodel2/Huffman.h"
#include "unitmodel2/Protocol2Records.h"

#include <random>
#include <utility>
#include <vector>

namespace PresetFixtures
{
/** Every second-generation block at its full room: its parameter count is its layout's words per set, as in a model
    that no loaded profile has narrowed. The records are static, so a test that loaded a profile and built the model
    leaves narrower counts behind, and the preset decoders read the sets at those counts; the counts found are put
    back when this goes. */
struct FullRoomBlocks
{
    FullRoomBlocks()
    {
        for (int id = PROTOCOL2::firstEffectId; id <= PROTOCOL2::lastEffectId; ++id)
            if (auto* block = PROTOCOL2::findEffect (id))
            {
                saved.emplace_back (block, block->numParams);
                PROTOCOL2::setNumParams (*block, PROTOCOL2::getBlockLayout (id)->wordsPerSet);
            }
    }

    ~FullRoomBlocks()
    {
        for (const auto& [block, count] : saved)
            PROTOCOL2::setNumParams (*block, count);
    }

    FullRoomBlocks (const FullRoomBlocks&) = delete;
    FullRoomBlocks& operator= (const FullRoomBlocks&) = delete;

private:
    std::vector<std::pair<PROTOCOL2::BLOCK*, int>> saved;
};

/** Second-generation preset words as the model saves them: version, name, grid, modifier records, effect records
    (two-set blocks with both sets), the end mark and zeros up to word 2047; the tone-match curve when asked. Values
    are drawn from a small alphabet, as real presets are, so the compressing format fits; noisy values are not. */
inline std::vector<int> presetWords2 (std::mt19937& random, int version, const std::vector<int>& effectIds,
                                      bool withToneMatchCurve, bool noisyValues = false)
{
    std::vector<int> words (AssetUtilities::presetWords2, 0);
    words[0] = version;
    for (int i = 2; i < 33; ++i)
        words[(size_t) i] = 'A' + static_cast<int> (random() % 26);

    for (size_t cell = 0; cell < effectIds.size() && cell < 48; ++cell)
    {
        words[34 + 2 * cell] = effectIds[cell];
        words[35 + 2 * cell] = static_cast<int> (random() % 16);
    }

    static constexpr int common[] = { 0, 0, 0, 1, 2, 100, 32767, 65534, 16384, 5 };
    auto value = [&random, noisyValues]
    { return noisyValues ? static_cast<int> (random() % 65535) : common[random() % 10]; };

    size_t at = 130;
    for (int modifier = 1; modifier <= 3; ++modifier)
    {
        words[at++] = modifier;
        words[at++] = 15;
        for (int v = 0; v < 15; ++v)
            words[at++] = value();
    }

    for (const auto id : effectIds)
    {
        const auto* layout = PROTOCOL2::getBlockLayout (id);
        const int count = layout->sets * layout->wordsPerSet;
        words[at++] = id + (layout->sets == 2 && random() % 2 == 0 ? 32768 : 0);
        words[at++] = count;
        for (int v = 0; v < count; ++v)
            words[at++] = value();
    }
    words[at] = 0; // end mark

    if (withToneMatchCurve)
        for (size_t w = 3072; w < 4096; ++w)
            words[w] = static_cast<int> (random() % 65535);
    return words;
}

/** Second-generation preset words in the compressing format whose effect list ends exactly at word end (the end
    mark's word): effect records of their real sizes (the tone-match block first when asked, with its curve), and one
    modifier record that takes up the words they leave. Values come from a small alphabet, as in real presets. */
inline std::vector<int> wordsWithListEnd (std::mt19937& random, int end, bool withToneMatch)
{
    std::vector<int> words (AssetUtilities::presetWords2, 0);
    words[0] = 520;
    for (int i = 2; i < 34; ++i)
        words[(size_t) i] = 'a' + static_cast<int> (random() % 26);

    const auto recordSize = [] (int id)
    {
        const auto* layout = PROTOCOL2::getBlockLayout (id);
        return 2 + layout->sets * layout->wordsPerSet;
    };
    static constexpr int pool[] = { 106, 107, 112, 113, 114, 130, 153, 108, 139 };
    std::vector<int> ids;
    int used = 0;
    if (withToneMatch)
    {
        ids.push_back (170);
        used += recordSize (170);
    }
    for (size_t k = 0; 130 + 2 + used + recordSize (pool[k % std::size (pool)]) <= end; ++k)
    {
        ids.push_back (pool[k % std::size (pool)]);
        used += recordSize (ids.back());
    }

    for (size_t cell = 0; cell < ids.size() && cell < 48; ++cell)
        words[34 + 2 * cell] = ids[cell];

    static constexpr int common[] = { 0, 0, 0, 1, 2, 100, 32767, 65534, 16384, 5 };
    size_t at = 130;
    const auto fill = [&] (int count)
    {
        for (int v = 0; v < count; ++v)
            words[at++] = common[random() % std::size (common)];
    };

    const int modifierCount = end - 130 - used - 2;
    words[at++] = 1;
    words[at++] = modifierCount;
    fill (modifierCount);
    for (const auto id : ids)
    {
        words[at++] = id;
        words[at++] = recordSize (id) - 2;
        fill (recordSize (id) - 2);
    }

    if (withToneMatch)
        for (size_t w = 3072; w < 4096; ++w)
            words[w] = static_cast<int> (random() % 65535);
    return words;
}

/** The transported words of a preset as the unit sends it: with the tone-match block, the low 16 bits of words 34 to
    end - 1 (two bytes each, low byte first) compressed into words 34 on (two stream bytes per word, low byte first,
    zeros up to word 1023) with the stream's length in word 1, and the tone-match curve in words 1024 to 2047;
    without it, words 0 to 2047 as they are. */
inline std::vector<int> transportedAsTheUnitSendsThem (const std::vector<int>& words, int end, bool withToneMatch)
{
    std::vector<int> t (words.begin(), words.begin() + AssetUtilities::transportedWords2);
    t[1] = 0;
    if (! withToneMatch)
        return t;

    std::vector<uint8_t> plain;
    for (int w = 34; w < end; ++w)
    {
        plain.push_back (static_cast<uint8_t> (words[(size_t) w] & 0xFF));
        plain.push_back (static_cast<uint8_t> ((words[(size_t) w] >> 8) & 0xFF));
    }
    std::vector<uint8_t> stream (plain.size() + huffmanMaxOverheadBytes + 2 * 1024, 0);
    t[1] = Huffman_Compress (plain.data(), stream.data(), static_cast<unsigned int> (plain.size()));
    for (size_t w = 34; w < 1024; ++w)
        t[w] = stream[2 * (w - 34)] | (stream[2 * (w - 34) + 1] << 8);
    std::copy (words.begin() + 3072, words.end(), t.begin() + 1024);
    return t;
}

/** A 6487-byte preset image framed by hand: the start message (bank and slot bytes, the word count 2048 as 0x00,
    0x10), 32 data messages of 64 words in three 7-bit groups each, and the end message with the exclusive OR of the
    2048 words; every message closed by the exclusive OR of its bytes, kept to 7 bits. */
inline std::vector<uint8_t> presetImageByHand (const std::vector<int>& transported, uint8_t bank, uint8_t slot)
{
    std::vector<uint8_t> image;
    const auto message = [&image] (uint8_t function, const std::vector<uint8_t>& payload)
    {
        const auto start = image.size();
        image.insert (image.end(), { 0xF0, (uint8_t) ((gQOR_FX_DEFAULT_SYSEX_ID >> 16) & 0x7F),
                                     (uint8_t) ((gQOR_FX_DEFAULT_SYSEX_ID >> 8) & 0x7F),
                                     (uint8_t) (gQOR_FX_DEFAULT_SYSEX_ID & 0x7F), 3, function });
        image.insert (image.end(), payload.begin(), payload.end());
        uint8_t sum = 0;
        for (auto i = start; i < image.size(); ++i)
            sum ^= image[i];
        image.push_back (sum & 0x7F);
        image.push_back (0xF7);
    };
    const auto groups = [] (std::vector<uint8_t>& out, int word)
    {
        for (int g = 0; g < 3; ++g)
            out.push_back (static_cast<uint8_t> ((word >> (7 * g)) & 0x7F));
    };

    message (0x77, { bank, slot, 0x00, 0x10 });
    int sum = 0;
    for (int m = 0; m < 32; ++m)
    {
        std::vector<uint8_t> payload { 0x40, 0x00 };
        for (int w = 0; w < 64; ++w)
        {
            groups (payload, transported[(size_t) (64 * m + w)]);
            sum ^= transported[(size_t) (64 * m + w)];
        }
        message (0x78, payload);
    }
    std::vector<uint8_t> payload;
    groups (payload, sum);
    message (0x79, payload);
    return image;
}

/** Effect ids whose records run past word 1024, with the tone-match block. */
inline std::vector<int> longEffectList()
{
    return { 106, 107, 130, 153, 112, 113, 114, 170 };
}

/** Effect ids whose records end well before word 1024, with the tone-match block. */
inline std::vector<int> shortEffectList()
{
    return { 106, 108, 139, 140, 141, 170 };
}

/** A framed image of a given length, function byte, model byte and number byte, zero inside. */
inline std::vector<uint8_t> framed (size_t length, uint8_t function, uint8_t model = 3, uint8_t number = 0)
{
    std::vector<uint8_t> bytes (length, 0);
    bytes.front() = 0xF0;
    if (length > 6)
    {
        bytes[4] = model;
        bytes[5] = function;
        bytes[6] = number;
    }
    bytes.back() = 0xF7;
    return bytes;
}
} // namespace PresetFixtures
