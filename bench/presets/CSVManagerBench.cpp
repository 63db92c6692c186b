// CSV preset files: writing and reading one full second-generation preset (every effect in use, each with its full
// parameter area, as much as the record area takes) as text, without the file system.

#include "presets/CSVManager.h"
#include "unitmodel2/Protocol2Effects.h"
#include "unitmodel2/Protocol2Records.h"

#include <benchmark/benchmark.h>

namespace
{
/** Preset words with as many blocks in use as the record area holds, every value distinct. */
std::vector<int> fullPreset()
{
    using namespace PROTOCOL2;
    initEffects();
    std::vector<int> words (patchBuffWords, 0);
    words[0] = 258;
    for (int c = 0; c < 31; ++c)
        words[(size_t) (2 + c)] = 'A' + c % 26;
    int at = 130, placed = 0;
    for (int m = 1; m <= numModifiers; ++m)
    {
        words[(size_t) at++] = m;
        words[(size_t) at++] = modifierSlotWords;
        for (int w = 0; w < modifierSlotWords; ++w)
            words[(size_t) at++] = m * 100 + w + 1;
    }
    for (int id = firstEffectId; id <= lastEffectId; ++id)
    {
        auto* block = findEffect (id);
        setNumParams (*block, getBlockLayout (id)->wordsPerSet);
        const auto count = block->numParams * (block->hasXY + 1);
        const auto fixed = id == idNoiseGate || id == idOutput || id == idControllers;
        if (at + 2 + count >= CSVManager::recordAreaWords - 200 && ! fixed)
            continue; // room is kept for the fixed blocks, which are always in use
        // Every block that has a record stands in the grid while there are cells left, as in a real preset.
        if (placed < numGridCells && id != idNoiseGate && id != idOutput && id != idControllers)
            words[(size_t) (34 + 2 * placed++)] = id;
        words[(size_t) at++] = id;
        words[(size_t) at++] = count;
        for (int v = 0; v < count; ++v)
            words[(size_t) at++] = (id * 37 + v) % 65535;
    }
    return words;
}
} // namespace

static void BM_CSVWriteFullPreset (benchmark::State& state)
{
    const auto words = fullPreset();
    auto& csv = *CSVManager::getInstance();
    for (auto _ : state)
        benchmark::DoNotOptimize (csv.writeCSV2 (words));
    state.counters["bytes"] = (double) csv.writeCSV2 (words).getNumBytesAsUTF8();
}
BENCHMARK (BM_CSVWriteFullPreset)->Unit (benchmark::kMicrosecond);

static void BM_CSVReadFullPreset (benchmark::State& state)
{
    auto& csv = *CSVManager::getInstance();
    const auto text = csv.writeCSV2 (fullPreset());
    std::vector<int> words (PROTOCOL2::patchBuffWords, 0);
    for (auto _ : state)
        if (csv.readCSV2 (text, words).failed())
            state.SkipWithError ("the preset did not read back");
}
BENCHMARK (BM_CSVReadFullPreset)->Unit (benchmark::kMicrosecond);
