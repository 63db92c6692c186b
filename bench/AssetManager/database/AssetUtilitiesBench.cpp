/*
 * Times turning preset words into sysex images and back, for one preset and for a bank of 128,
 * beside plain zlib inflation of the same words as a floor. Seeded word lists are encoded into an
 * image; the decode benchmarks read that image directly or through a record holding the whole
 * bank. Inputs are built before each timing loop, so their cost stays out of the results. The
 * codec is reached through one accessor, which also arranges the singleton's deletion at exit.
 */
#include "../../../tests/AssetManager/database/PresetFixtures.h"
#include "AssetManager/database/QMDBObject.h"
#include "support/ExitCleanup.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <zlib.h>

namespace
{
// The static's initialiser runs on the first call only, after the instance exists, so repeated
// calls register the clean-up once.
AssetUtilities& utilities()
{
    auto* instance = AssetUtilities::getInstance();
    // No app shuts JUCE down here: delete the singleton before the leak detectors check at exit.
    static const bool deletedAtExit = (ExitCleanup::deleteManagersAtExit(), true);
    juce::ignoreUnused (deletedAtExit);
    return *instance;
}

// The generator is seeded afresh on each call, so the decode, encode and floor benchmarks start
// from the same random state and stay comparable.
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

// Encodes one preset and appends the same image 128 times, so the slots differ in position only.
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
    // Counts the image's 6487 bytes once per iteration, though two calls are given it.
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * 6487);
}
BENCHMARK (BM_RecogniseAndDecodePreset);

// A whole bank decoded from its bytes into a reused buffer, as an audition or export of a bank does.
static void BM_DecodeBank (benchmark::State& state)
{
    const auto bank = bankImage();
    QMDBObject record;
    // Loaded once outside the loop, so the timing covers the decode alone.
    record.setSysexData (bank.data(), static_cast<int> (bank.size()), false, false);
    std::vector<int> words;
    for (auto _ : state)
    {
        if (! record.getAssetData (words))
            state.SkipWithError ("the bank did not decode");
        benchmark::DoNotOptimize (words.data());
    }
    // 128 images of 6487 bytes make 830336; the figures here and in the single-preset benchmarks
    // must change together if the image size does.
    state.SetBytesProcessed (static_cast<int64_t> (state.iterations()) * 830336);
}
BENCHMARK (BM_DecodeBank)->Unit (benchmark::kMillisecond);

namespace
{
/** The floor of a decode: zlib inflating the same number of 16-bit words (the words of count copies of the
    preset, deflated at the default level). */
void inflateWordsFloor (benchmark::State& state, int presets)
{
    const auto preset = compressedPresetWords();
    std::vector<uint16_t> plain;
    for (int i = 0; i < presets; ++i)
        for (const auto w : preset)
            plain.push_back (static_cast<uint16_t> (w));
    const auto plainBytes = static_cast<uLong> (plain.size() * sizeof (uint16_t));
    // compressBound gives the worst-case size, so compress2 cannot run out of room; it then
    // replaces deflatedSize, the capacity going in, with the length actually written.
    std::vector<Bytef> deflated (compressBound (plainBytes));
    auto deflatedSize = static_cast<uLongf> (deflated.size());
    compress2 (deflated.data(), &deflatedSize, reinterpret_cast<const Bytef*> (plain.data()), plainBytes, Z_DEFAULT_COMPRESSION);

    std::vector<uint16_t> out (plain.size());
    for (auto _ : state)
    {
        // Set again each iteration because uncompress reads it as the capacity and overwrites it
        // with the size produced.
        auto outSize = static_cast<uLongf> (plainBytes);
        if (uncompress (reinterpret_cast<Bytef*> (out.data()), &outSize, deflated.data(), deflatedSize) != Z_OK)
            state.SkipWithError ("inflate failed");
        benchmark::DoNotOptimize (out.data());
    }
    state.counters["words"] = static_cast<double> (plain.size());
}
} // namespace

static void BM_InflateBankWordsFloor (benchmark::State& state)
{
    inflateWordsFloor (state, 128);
}
BENCHMARK (BM_InflateBankWordsFloor)->Unit (benchmark::kMillisecond);

static void BM_InflatePresetWordsFloor (benchmark::State& state)
{
    inflateWordsFloor (state, 1);
}
BENCHMARK (BM_InflatePresetWordsFloor);

// One preset record made from a file's bytes, as a folder scan makes each: classified and summarised.
static void BM_SummarisePresetRecord (benchmark::State& state)
{
    const auto image = utilities().createSysex2FromPresetData (compressedPresetWords(), 5, false);
    for (auto _ : state)
    {
        // A new record each time, so its construction and destruction are part of the measurement.
        QMDBObject record;
        record.setSysexData (image.data(), static_cast<int> (image.size()), true, false);
        benchmark::DoNotOptimize (record.getAssetInfo()->ampsUsed.data());
    }
}
BENCHMARK (BM_SummarisePresetRecord);

static void BM_EncodePreset (benchmark::State& state)
{
    // Argument 0 encodes the plain words, any other value the compressed ones.
    const auto words = state.range (0) != 0 ? compressedPresetWords() : plainPresetWords();
    std::vector<uint8_t> image (6487);
    for (auto _ : state)
        benchmark::DoNotOptimize (utilities().createSysex2FromPresetData (words, 5, false, image));
}
BENCHMARK (BM_EncodePreset)->ArgName ("compressed")->Arg (0)->Arg (1);
