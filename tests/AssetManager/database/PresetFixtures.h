#pragma once

// Builders of preset words and images for the asset-utility tests, the round-trip property and the benchmarks.

#include "AssetManager/database/AssetUtilities.h"
#include "unitmodel2/Protocol2Records.h"

#include <random>
#include <vector>

namespace PresetFixtures
{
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
