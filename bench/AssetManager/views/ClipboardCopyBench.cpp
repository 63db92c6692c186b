// Copying a selection of 5,000 presets to the clipboard folder: the copy's own thread emptying the folder and writing
// every file, from a folder's files by path and from records' bytes by name. The message thread only starts it and
// polls its progress, so this time is no stall of the editor; "filesPerSecond" is the copy's pace.

#include "AssetManager/views/ClipboardCopyJob.h"
#include "support/AssetBenchSupport.h"
#include "support/ExitCleanup.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int assetCount = 5000;

struct CopyFixture
{
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qe-bench-clipboard");
    juce::File source = root.getChildFile ("Presets");
    juce::File clipboard = root.getChildFile ("Clipboard");

    CopyFixture()
    {
        if (! source.isDirectory())
            AssetBench::writePresets (source, assetCount, [] (int i) { return "Preset " + juce::String (i); });
        ExitCleanup::beforeTheManagersAtExit ([made = root] { made.deleteRecursively(); });
    }
};

CopyFixture& copyFixture()
{
    static CopyFixture f;
    return f;
}

void BM_ClipboardCopy (benchmark::State& state)
{
    auto& f = copyFixture();
    const auto byBytes = state.range (0) != 0;
    std::vector<ClipboardCopyJob::Entry> entries;
    for (const auto& file : f.source.findChildFiles (juce::File::findFiles, false, "*.syx"))
    {
        ClipboardCopyJob::Entry entry;
        if (byBytes)
        {
            juce::MemoryBlock block;
            file.loadFileAsData (block);
            const auto* data = static_cast<const uint8_t*> (block.getData());
            entry.bytes = std::make_shared<const std::vector<uint8_t>> (data, data + block.getSize());
            entry.name = file.getFileNameWithoutExtension();
        }
        else
        {
            entry.file = file;
        }
        entries.push_back (std::move (entry));
    }

    for (auto _ : state)
    {
        ClipboardCopyJob job (f.clipboard, f.root, entries);
        job.start();
        if (! job.waitForEnd (600000) || job.getNumHandled() != (int) entries.size())
            state.SkipWithError ("the copy did not end whole");
    }
    state.counters["filesPerSecond"] =
        benchmark::Counter ((double) entries.size() * (double) state.iterations(), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK (BM_ClipboardCopy)
    ->Arg (0)
    ->Arg (1)
    ->ArgName ("fromBytes")
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3)
    ->UseRealTime(); // the copy runs on its own thread: its time is the wall-clock time
