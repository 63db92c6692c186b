// Opening asset databases: folders of 500 to 20,000 preset files of both generations beside the floor of reading
// the same files whole, and a whole bank file. The folder is
// read and decoded on the database's own thread; the counter "longestStallMs" is the longest time the message
// thread spent in one turn of its loop meanwhile, which shows whether the scan blocks it.

#include "../../../tests/AssetManager/database/PresetFixtures.h"
#include "../../../tests/AssetManager/database/TestWorkspace.h"
#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "core/EngineConstants.h"
#include "core/ProfileManager.h"
#include "framework/SafeFileWriter.h"
#include "support/ExitCleanup.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <random>
#include <unistd.h>
#include <juce_events/juce_events.h>

namespace
{
/** A folder of count preset files, half of each generation, the second-generation ones with a long effect list
    and compressed (as the unit stores them), written once per size and kept for the process. */
struct Fixture
{
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qe-bench-assets");
    juce::File bankFile = folder.getChildFile ("bank.syx");

    Fixture()
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        auto* utilities = AssetUtilities::getInstance();
        folder.createDirectory();

        const auto bank = utilities->createEmptyAsset (SysexTypes::BANK2, 0, {});
        SafeFileWriter::write (bankFile, bank.data(), bank.size());

        // Everything process-wide is made now (an empty database starts the timer thread), so that the clean-up
        // below is registered after it and runs first at exit.
        QMXMLParserHelper::getInstance();
        ProfileManager::getInstance(); // the scans decode with it
        {
            AssetDB::Ptr warm = new AssetDB (folder.getChildFile ("empty").getFullPathName() + "/");
        }

        // The singletons and the timer thread go at exit, before the leak checks of their classes run; the files
        // go with them.
        ExitCleanup::beforeTheManagersAtExit ([made = folder] { made.deleteRecursively(); });
    }

    juce::File presets (int count)
    {
        const auto dir = folder.getChildFile ("presets-" + juce::String (count));
        if (dir.isDirectory())
            return dir;
        dir.createDirectory();
        auto* utilities = AssetUtilities::getInstance();
        std::mt19937 random (7);
        const auto words = PresetFixtures::presetWords2 (random, 520, PresetFixtures::longEffectList(), true);
        const auto second = utilities->createSysex2FromPresetData (words, 0, false);
        for (int i = 0; i < count; ++i)
        {
            auto image = i % 2 == 0 ? second
                                    : utilities->createEmptyAsset (SysexTypes::PRESET, i % 384, "Preset " + juce::String (i));
            if (i % 2 == 0)
                utilities->setAssetNameInSysex ("Preset " + juce::String (i), image);
            SafeFileWriter::write (dir.getChildFile (juce::String (i).paddedLeft ('0', 5) + ".syx"), image.data(),
                                   image.size());
        }
        return dir;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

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

/** Bytes the heap hands out right now. */
double heapInUse()
{
    return static_cast<double> (mallinfo2().uordblks);
}
} // namespace

// The floor: read every file of the folder whole, as `cat` does, with the same directory walk.
static void BM_ReadFolderFilesWhole (benchmark::State& state)
{
    const auto count = static_cast<int> (state.range (0));
    const auto dir = fixture().presets (count);
    std::vector<char> buffer (1 << 16);
    for (auto _ : state)
    {
        int64_t total = 0;
        for (const auto& entry : juce::RangedDirectoryIterator (dir, false, "*", juce::File::findFiles))
        {
            const int fd = ::open (entry.getFile().getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            for (ssize_t got; (got = ::read (fd, buffer.data(), buffer.size())) > 0;)
                total += got;
            ::close (fd);
        }
        benchmark::DoNotOptimize (total);
    }
    state.counters["files"] = count;
}
BENCHMARK (BM_ReadFolderFilesWhole)->Arg (500)->Arg (5000)->Arg (20000)->Unit (benchmark::kMillisecond);

namespace
{
/** Opens the folder of count presets as a database, as often as the benchmark asks, and reports the counters. With
    firstUndoState the database also records its first undo state, as a database of the unit's cache does when it
    loads: the state shares the items' bytes, so the bytes still count once. */
void openFolderOfPresets (benchmark::State& state, bool firstUndoState)
{
    const auto count = static_cast<int> (state.range (0));
    const auto dir = fixture().presets (count);
    double longestStallMs = 0;
    double heldPerItem = 0;

    for (auto _ : state)
    {
        const auto before = heapInUse();
        AssetDB::Ptr db = new AssetDB (dir.getFullPathName() + "/");
        longestStallMs = juce::jmax (longestStallMs, loadWhileTimingTheMessageThread (*db));
        if (db->getNumItems() != count)
            state.SkipWithError ("the folder did not load whole");
        if (firstUndoState)
            db->saveCurrentState();

        state.PauseTiming();
        int64_t sysexBytes = 0;
        for (int i = 0; i < db->getNumItems(); ++i)
            if (auto* item = db->getAsset (i, AssetTypes::ANY))
                sysexBytes += item->getSysexLength();
        heldPerItem = (heapInUse() - before - static_cast<double> (sysexBytes)) / count;
        db = nullptr; // closing the folder is no part of opening it
        state.ResumeTiming();
    }
    state.counters["longestStallMs"] = longestStallMs;
    state.counters["bytesPerItem"] = heldPerItem;
    state.counters["files"] = count;
}
} // namespace

// Opening the folder as a database: listed, read and summarised. "bytesPerItem" is the heap the open database holds
// per preset beyond the preset's own bytes; "longestStallMs" the longest turn of the message loop meanwhile.
static void BM_OpenFolderOfPresets (benchmark::State& state)
{
    openFolderOfPresets (state, false);
}
BENCHMARK (BM_OpenFolderOfPresets)->Arg (500)->Arg (5000)->Arg (20000)->Unit (benchmark::kMillisecond)->Iterations (3);

// The same with the first undo state recorded, which is what a loaded cache database holds. "bytesPerItem" grows
// by the copied record only: a copy of each preset's bytes would add about 4 KB per item (the presets average
// 4,274 bytes).
static void BM_OpenFolderOfPresetsWithFirstUndoState (benchmark::State& state)
{
    openFolderOfPresets (state, true);
}
BENCHMARK (BM_OpenFolderOfPresetsWithFirstUndoState)
    ->Arg (500)
    ->Arg (5000)
    ->Arg (20000)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3);

// A refresh of a loaded folder of 5,000 presets: the old records are replaced by the rescanned ones. The counter
// "longestStallMs" shows whether freeing the old records holds the message thread up.
static void BM_RefreshFolderOf5000Presets (benchmark::State& state)
{
    AssetDB::Ptr db = new AssetDB (fixture().presets (5000).getFullPathName() + "/");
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

// A bank of the unit's cache opened on a fresh workspace: the folder is empty, so each of the 128 slots gets a blank
// file (each flushed to disk) before the bank lists. The argument is the unit's model (1: first generation, 3:
// second). "longestStallMs" is the longest turn of the message loop meanwhile, "messageThreadMs" the time the message
// thread spent in those turns altogether: the blank files are written on the database's thread, not in either.
static void BM_FillFreshBankCache (benchmark::State& state)
{
    fixture();
    const auto savedModel = gQOR_FX_MODEL_NUM;
    gQOR_FX_MODEL_NUM = static_cast<int> (state.range (0));
    double longestStallMs = 0;
    double messageThreadMs = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        TestWorkspace workspace; // a fresh one each time: every blank is written anew
        const auto path = QMXMLParserHelper::getInstance()->getWorkspaceFolderPath (WorkspaceFolders::QORFX_BANKA);
        auto* messages = juce::MessageManager::getInstance();
        state.ResumeTiming();

        AssetDB::Ptr db = new AssetDB (path);
        double busyMs = 0;
        for (const auto end = juce::Time::getMillisecondCounterHiRes() + 60000;
             db->getNumItems() != 128 && juce::Time::getMillisecondCounterHiRes() < end;)
        {
            const auto start = juce::Time::getMillisecondCounterHiRes();
            messages->runDispatchLoopUntil (1);
            const auto turnMs = juce::jmax (0.0, juce::Time::getMillisecondCounterHiRes() - start - 1.0);
            longestStallMs = juce::jmax (longestStallMs, turnMs);
            busyMs += turnMs;
        }
        if (db->getNumItems() != 128)
            state.SkipWithError ("the bank did not fill");
        messageThreadMs = juce::jmax (messageThreadMs, busyMs);

        state.PauseTiming();
        db = nullptr;
        state.ResumeTiming();
    }
    gQOR_FX_MODEL_NUM = savedModel;
    state.counters["longestStallMs"] = longestStallMs;
    state.counters["messageThreadMs"] = messageThreadMs;
}
BENCHMARK (BM_FillFreshBankCache)->Arg (1)->Arg (3)->Unit (benchmark::kMillisecond)->Iterations (3);

static void BM_OpenSecondGenerationBankFile (benchmark::State& state)
{
    const auto bankFile = fixture().bankFile;
    for (auto _ : state)
    {
        AssetDB::Ptr db = new AssetDB (bankFile.getFullPathName());
        if (db->getNumItems() != 128)
            state.SkipWithError ("the bank did not load");
    }
}
BENCHMARK (BM_OpenSecondGenerationBankFile)->Unit (benchmark::kMillisecond);
