// Copying a workspace of 5,000 preset files (6,487 bytes each, in 27 places and 40 folders) into a new one, as the
// workspace chooser does when the user moves the workspace and keeps the assets.

#include "preferences/WorkspaceBuilder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{
constexpr int numFiles = 5000, numFolders = 40, presetBytes = 6487;

juce::File scratchFolder (const char* prefix)
{
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile (juce::String (prefix) + "-XXXXXX")
                       .getFullPathName()
                       .toStdString();
    return mkdtemp (pattern.data()) != nullptr ? juce::File (pattern) : juce::File();
}

/** A workspace whose presets folder holds numFiles files spread over numFolders sub-folders. */
void fillWorkspace (const juce::File& root)
{
    WorkspaceBuilder::Report report;
    WorkspaceBuilder().makeWorkspace (root, report);
    std::vector<char> image ((size_t) presetBytes, 0x11);
    for (int i = 0; i < numFiles; ++i)
    {
        const auto folder = root.getChildFile ("QorEdit/Presets/Set " + juce::String (i % numFolders));
        folder.createDirectory();
        folder.getChildFile ("Preset " + juce::String (i) + ".syx").replaceWithData (image.data(), image.size());
    }
}
} // namespace

static void BM_WorkspaceCopy5000Files (benchmark::State& state)
{
    const auto scratch = scratchFolder ("qe-bench-workspace");
    const auto source = scratch.getChildFile ("Current");
    fillWorkspace (source);

    int copied = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        const auto target = scratch.getChildFile ("New");
        target.deleteRecursively();
        state.ResumeTiming();

        WorkspaceBuilder::Report report;
        const WorkspaceBuilder builder;
        builder.makeWorkspace (target, report);
        builder.copyTree (source, target, report);
        copied = report.filesCopied;
        if (report.failed())
            state.SkipWithError ("the copy failed");
    }
    state.counters["files"] = copied;
    state.SetItemsProcessed (state.iterations() * copied);
    state.SetBytesProcessed (state.iterations() * (int64_t) copied * presetBytes);
    scratch.deleteRecursively();
}
BENCHMARK (BM_WorkspaceCopy5000Files)->Unit (benchmark::kMillisecond)->Iterations (3);
