// Opening asset databases: a folder of 5,000 preset files of both generations, and a whole bank file. The folder is
// read and decoded on the database's own thread; the counter "longestStallMs" is the longest time the message
// thread spent in one turn of its loop meanwhile, which shows whether the scan blocks it.

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "core/ProfileManager.h"
#include "framework/SafeFileWriter.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <juce_events/juce_events.h>

namespace
{
struct Fixture
{
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qe-bench-assets");
    juce::File bankFile = folder.getChildFile ("bank.syx");
    juce::File presets = folder.getChildFile ("presets");

    Fixture()
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        auto* utilities = AssetUtilities::getInstance();
        folder.deleteRecursively();
        presets.createDirectory();

        for (int i = 0; i < 5000; ++i)
        {
            const auto second = i % 2 == 0;
            const auto image = utilities->createEmptyAsset (second ? SysexTypes::PRESET2 : SysexTypes::PRESET, i % 384,
                                                            "Preset " + juce::String (i));
            SafeFileWriter::write (presets.getChildFile (juce::String (i).paddedLeft ('0', 5) + ".syx"), image.data(),
                                   image.size());
        }

        const auto bank = utilities->createEmptyAsset (SysexTypes::BANK2, 0, {});
        SafeFileWriter::write (bankFile, bank.data(), bank.size());

        // Everything process-wide is made now (an empty database starts the timer thread), so that the clean-up
        // below is registered after it and runs first at exit.
        QMXMLParserHelper::getInstance();
        ProfileManager::getInstance(); // the scans decode with it
        {
            AssetDB::Ptr warm = new AssetDB (folder.getChildFile ("empty").getFullPathName() + "/");
        }

        // The singletons and the timer thread go at exit, before the leak checks of their classes run.
        static const bool cleanupRegistered = std::atexit (
                                                  []
                                                  {
                                                      juce::DeletedAtShutdown::deleteAll();
                                                      juce::MessageManager::deleteInstance();
                                                  })
                                              == 0;
        juce::ignoreUnused (cleanupRegistered);
    }

    ~Fixture() { folder.deleteRecursively(); }
};

/** Runs the message loop until db has loaded; returns the longest time one turn of the loop took beyond its 1 ms. */
double loadWhileTimingTheMessageThread (AssetDB& db)
{
    auto* messages = juce::MessageManager::getInstance();
    double longestStallMs = 0;
    while (! db.isLoaded)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        messages->runDispatchLoopUntil (1);
        longestStallMs = juce::jmax (longestStallMs, juce::Time::getMillisecondCounterHiRes() - start - 1.0);
    }
    return longestStallMs;
}
} // namespace

static void BM_OpenFolderOf5000Presets (benchmark::State& state)
{
    Fixture f;
    double longestStallMs = 0;

    for (auto _ : state)
    {
        AssetDB::Ptr db = new AssetDB (f.presets.getFullPathName() + "/");
        longestStallMs = juce::jmax (longestStallMs, loadWhileTimingTheMessageThread (*db));
        if (db->getNumItems() != 5000)
            state.SkipWithError ("the folder did not load whole");
    }
    state.counters["longestStallMs"] = longestStallMs;
    state.counters["files"] = 5000;
}
BENCHMARK (BM_OpenFolderOf5000Presets)->Unit (benchmark::kMillisecond)->Iterations (3);

// A refresh of a loaded folder of 5,000 presets: the old records are replaced by the rescanned ones. The counter
// "longestStallMs" shows whether freeing the old records holds the message thread up.
static void BM_RefreshFolderOf5000Presets (benchmark::State& state)
{
    Fixture f;
    AssetDB::Ptr db = new AssetDB (f.presets.getFullPathName() + "/");
    loadWhileTimingTheMessageThread (*db);
    double longestStallMs = 0;

    for (auto _ : state)
    {
        db->refresh (false);
        longestStallMs = juce::jmax (longestStallMs, loadWhileTimingTheMessageThread (*db));
        if (db->getNumItems() != 5000)
            state.SkipWithError ("the folder did not load whole");
    }
    state.counters["longestStallMs"] = longestStallMs;
    state.counters["files"] = 5000;
}
BENCHMARK (BM_RefreshFolderOf5000Presets)->Unit (benchmark::kMillisecond)->Iterations (3);

static void BM_OpenSecondGenerationBankFile (benchmark::State& state)
{
    Fixture f;
    for (auto _ : state)
    {
        AssetDB::Ptr db = new AssetDB (f.bankFile.getFullPathName());
        if (db->getNumItems() != 128)
            state.SkipWithError ("the bank did not load");
    }
}
BENCHMARK (BM_OpenSecondGenerationBankFile)->Unit (benchmark::kMillisecond);
