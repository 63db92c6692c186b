#include "../../../tests/AssetManager/database/PresetFixtures.h"
#include "AssetManager/database/QMDBObject.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
AssetUtilities& utilities()
{
    auto* instance = AssetUtilities::getInstance();
    // No app shuts JUCE down here: delete the singleton before the leak detectors check at exit.
    static const bool deletedAtExit = std::atexit ([] { AssetUtilities::deleteInstance(); }) == 0;
    juce::ignoreUnused (deletedAtExit);
    return *instance;
}

std::vector<int> compressedPresetWords()
{
    std::mt19937 random (1);
    return PresetFixtures::presetWords2 (random, 520, PresetFixtures::longEffectList(), true);
}

std::vector<int> plainPresetWords()
{
    std::mt19937 random (2);
    return PresetFixtures::presetWords2 (random, 258, PresetFixtures::longEffectList(), false);
}

std::vector<uint8_t> bankImage()
{
    const auto image = utilities().createSysex2FromPresetData (compressedPresetWords(), 0, false);
    std::vector<uint8_t> bank;
    for (int i = 0; i < 128; ++i)
        bank.insert (bank.end(), image.begin(), image.end());
    return bank;
}
} // namespace

static void BM_RecogniseAndDecodePreset (benchmark::State& state)
{
    const auto image = utilities().createSysex2FromPresetData (compressedPresetWords(), 5, false);
    std::vector<int> words (4096);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize (utilities().getSysexType (image));
        benchmark::DoNotOptimize (utilities().getPresetDataFromSysex2 (image, words));
    }
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * 6487);
}
BENCHMARK (BM_RecogniseAndDecodePreset);

static void BM_DecodeBank (benchmark::State& state)
{
    const auto bank = bankImage();
    for (auto _ : state)
    {
        QMDBObject record;
        record.setSysexData (bank.data(), static_cast<int> (bank.size()), false, false);
        benchmark::DoNotOptimize (record.getAssetDataSize());
    }
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * 830336);
}
BENCHMARK (BM_DecodeBank)->Unit (benchmark::kMillisecond);

static void BM_EncodePreset (benchmark::State& state)
{
    const auto words = state.range (0) != 0 ? compressedPresetWords() : plainPresetWords();
    std::vector<uint8_t> image (6487);
    for (auto _ : state)
        benchmark::DoNotOptimize (utilities().createSysex2FromPresetData (words, 5, false, image));
}
BENCHMARK (BM_EncodePreset)->ArgName ("compressed")->Arg (0)->Arg (1);
