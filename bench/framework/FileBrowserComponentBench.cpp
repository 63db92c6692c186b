// Cost of opening the editor's file browser on a folder of 5,000 preset files: reading the folder on the scanning
// thread until the list is complete, and painting the list once it is.

#include "framework/FileBrowserComponent.h"

#include "support/RepaintBench.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int numFiles = 5000;

struct FolderOfPresets
{
    FolderOfPresets()
    {
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getNonexistentChildFile ("qe-bench-browser", {}, false);
        root.createDirectory();
        for (int i = 0; i < numFiles; ++i)
            root.getChildFile ("preset " + juce::String (i).paddedLeft ('0', 4) + ".syx").replaceWithText ("x");
    }
    ~FolderOfPresets() { root.deleteRecursively(); }
    juce::File root;
};

// The deadline is a safety net only: the folder is read in batches, each merged once into the sorted list.
bool waitUntilRead (const nyo::FileBrowserComponent& browser)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 600000u;
    while (browser.getContentsList().isStillLoading() && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (2);
    return ! browser.getContentsList().isStillLoading();
}

constexpr int openFiles = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

void openBrowserOnFolder (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    FolderOfPresets folder;
    juce::WildcardFileFilter filter ("*.syx", "*", {});
    for (auto _ : state)
    {
        nyo::FileBrowserComponent browser (openFiles, folder.root, &filter, nullptr, folder.root.getFullPathName(),
                                           nullptr);
        if (! waitUntilRead (browser) || browser.getContentsList().getNumFiles() != numFiles)
            state.SkipWithError ("the folder was not read completely");
    }
    state.SetItemsProcessed (state.iterations() * numFiles);
}
BENCHMARK (openBrowserOnFolder)->Unit (benchmark::kMillisecond)->Iterations (1);

void paintBrowserOverFolder (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    FolderOfPresets folder;
    juce::WildcardFileFilter filter ("*.syx", "*", {});
    nyo::FileBrowserComponent browser (openFiles, folder.root, &filter, nullptr, folder.root.getFullPathName(),
                                       nullptr);
    browser.setSize (600, 420);
    if (! waitUntilRead (browser))
        state.SkipWithError ("the folder was not read completely");
    browser.getDisplayComponent()->updateContent();
    RepaintBench::paintEveryIteration (state, browser);
}
BENCHMARK (paintBrowserOverFolder)->Unit (benchmark::kMillisecond);
} // namespace
