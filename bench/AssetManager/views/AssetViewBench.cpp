// One asset-manager view (1040 x 768) over a workspace whose presets folder holds 5,000 presets, with the shipped
// asset-manager document: painting the whole view, and a source change to that folder until the list shows every
// preset. Each runs on the message thread; the counter "longestStallMs" reports the longest single stall.

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/views/AssetManagerComponent.h"
#include "core/ProfileManager.h"
#include "core/SettingsKeys.h"
#include "skins/SkinManager.h"
#include "skins/SkinableComponentList.h"
#include "support/AssetBenchSupport.h"
#include "support/ExitCleanup.h"
#include "support/StallTimer.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
constexpr int presetCount = 5000;

/** A scratch workspace with 5,000 presets in its presets place and one small folder beside them, written once. */
struct ViewFixture
{
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qe-bench-view");

    ViewFixture()
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        std::memset (gQOR_FX_DEFAULT_WORKSPACE_FOLDER, 0, sizeof (gQOR_FX_DEFAULT_WORKSPACE_FOLDER));
        root.getFullPathName().copyToUTF8 (gQOR_FX_DEFAULT_WORKSPACE_FOLDER,
                                           sizeof (gQOR_FX_DEFAULT_WORKSPACE_FOLDER) - 1);
        auto* helper = QMXMLParserHelper::getInstance();
        ProfileManager::getInstance();
        helper->repairWorkspaceFolders();

        auto* skins = SkinManager::getInstance();
        skins->qmXML = juce::parseXML (juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins/QM.sqory"));

        const juce::File presets (helper->getWorkspaceFolderPath (WorkspaceFolders::QOREDIT_PRESETS));
        if (presets.getNumberOfChildFiles (juce::File::findFiles) < presetCount)
            AssetBench::writePresets (presets, presetCount,
                                      [] (int i) { return AssetBench::scrambledName (i, presetCount); });
        small = presets.getSiblingFile ("Small");
        small.createDirectory();

        static const bool cleanupRegistered =
            (ExitCleanup::beforeTheManagersAtExit ([made = root] { made.deleteRecursively(); }), true);
        juce::ignoreUnused (cleanupRegistered);
    }

    juce::String presetsPath() const
    {
        return QMXMLParserHelper::getInstance()->getWorkspaceFolderPath (WorkspaceFolders::QOREDIT_PRESETS);
    }

    juce::File small;
};

ViewFixture& fixture()
{
    static ViewFixture f;
    return f;
}

bool runUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    return true;
}

} // namespace

// The whole view painted once, its list showing the 5,000 presets.
static void BM_AssetViewPaint1040x768 (benchmark::State& state)
{
    auto& f = fixture();
    {
        AssetManagerComponent view ("View : 0");
        view.setSources (f.presetsPath(), &view, nullptr);
        if (! runUntil ([&] { return view.getListView().getNumListRows() == presetCount; }, 60000))
            state.SkipWithError ("the view did not list every preset");
        double longestStallMs = 0;
        for (auto _ : state)
            longestStallMs = juce::jmax (
                longestStallMs,
                StallTimer::timedMs (
                    [&]
                    { benchmark::DoNotOptimize (view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f)); }));
        state.counters["longestStallMs"] = longestStallMs;
    }
    SkinableComponentList::deleteInstance();
}
BENCHMARK (BM_AssetViewPaint1040x768)->Unit (benchmark::kMillisecond);

// From a small folder to the 5,000 presets: setSources, then the message loop until the list shows them all.
static void BM_AssetViewSetSourcesTill5000Listed (benchmark::State& state)
{
    auto& f = fixture();
    {
        AssetManagerComponent view ("View : 0");
        double longestStallMs = 0;
        for (auto _ : state)
        {
            state.PauseTiming();
            view.setSources (f.small.getFullPathName(), &view, nullptr);
            runUntil ([&] { return view.getListView().getNumListRows() == 0; }, 10000);
            state.ResumeTiming();

            longestStallMs =
                juce::jmax (longestStallMs, StallTimer::timedMs ([&] { view.setSources (f.presetsPath(), &view, nullptr); }));
            if (! runUntil ([&] { return view.getListView().getNumListRows() == presetCount; }, 60000))
                state.SkipWithError ("the view did not list every preset");
        }
        state.counters["longestStallMs"] = longestStallMs;
        state.counters["presets"] = presetCount;
    }
    SkinableComponentList::deleteInstance();
}
BENCHMARK (BM_AssetViewSetSourcesTill5000Listed)->Unit (benchmark::kMillisecond)->Iterations (3);
