// The asset list over a folder of 5,000 presets in a 1036 x 680 view: the load with the first paint, sorting by name
// and by size, and one search keystroke. Each runs on the message thread in one go, so its time is the message
// thread's stall; the counter "longestStallMs" reports the longest one seen.

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/views/Nyo_ListViewComponent.h"
#include "core/ProfileManager.h"
#include "skins/SkinManager.h"
#include "skins/SkinableComponentList.h"
#include "support/AssetBenchSupport.h"
#include "support/ExitCleanup.h"
#include "support/StallTimer.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int assetCount = 5000;

/** The DEFAULT viewport of the columns a user sees first. */
std::unique_ptr<juce::XmlElement> defaultView()
{
    return juce::parseXML (
        "<VIEW name=\"DEFAULT\"><VIEWPORTS headerHeight=\"20\"><VIEWPORT name=\"DEFAULT\" fileFilter=\"ANY\" "
        "defaultSort=\"ASSET_NAME\" sortForward=\"true\">"
        "<COLUMN id=\"DB_ICON\" text=\"\" defaultWidth=\"24\" visible=\"true\"/>"
        "<COLUMN id=\"ASSET_LOCATION\" text=\"Slot\" defaultWidth=\"48\" visible=\"true\"/>"
        "<COLUMN id=\"ASSET_NAME\" text=\"Name\" defaultWidth=\"200\" visible=\"true\"/>"
        "<COLUMN id=\"DB_FILE_NAME\" text=\"File\" defaultWidth=\"180\" visible=\"true\"/>"
        "<COLUMN id=\"ASSET_TYPE\" text=\"Kind\" defaultWidth=\"70\" visible=\"true\"/>"
        "<COLUMN id=\"DB_FILE_SIZE\" text=\"Size\" defaultWidth=\"72\" visible=\"true\"/>"
        "<COLUMN id=\"DB_DATE_MODIFIED\" text=\"Modified\" defaultWidth=\"130\" visible=\"true\"/>"
        "<COLUMN id=\"ASSET_EFFECTS_USED\" text=\"Effects\" defaultWidth=\"220\" visible=\"true\"/>"
        "</VIEWPORT></VIEWPORTS></VIEW>");
}

/** The folder of 5,000 first-generation presets with names and sizes in no order, written once. */
struct Fixture
{
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qe-bench-list");

    Fixture()
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        QMXMLParserHelper::getInstance();
        ProfileManager::getInstance();
        auto* skins = SkinManager::getInstance();
        if (skins->qmXML == nullptr)
            skins->qmXML = juce::parseXML ("<QMSKIN><VIEWPORTS fontSize=\"12\" cellHeight=\"20\" headerHeight=\"20\" "
                                           "cellColor=\"FF1E2024\" fontColor=\"FFD8DCE2\" cellAlign=\"33\"/></QMSKIN>");
        if (! folder.isDirectory())
            AssetBench::writePresets (
                folder, assetCount, [] (int i) { return AssetBench::scrambledName (i, assetCount); },
                [] (int i) { return (size_t) ((i * 31) % 97); }); // sizes in no order

        ExitCleanup::beforeTheManagersAtExit ([made = folder] { made.deleteRecursively(); });
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

/** The folder opened as a database for one benchmark; the lists and their skin registry go with it. */
struct Library
{
    Library()
      : db (AssetBench::openDatabase (fixture().folder))
    {
    }

    ~Library()
    {
        view.reset();
        db = nullptr;
        SkinableComponentList::deleteInstance(); // the lists' registry; later benchmarks make their own
    }

    /** A view showing the folder. */
    AssetBench::ListOwner& show()
    {
        view = std::make_unique<AssetBench::ListOwner> (defaultView());
        view->list.setListModeAndLoadData (db.get(), nullptr, Nyo_ListViewComponent::TABLE);
        return *view;
    }

    AssetDB::Ptr db;
    std::unique_ptr<AssetBench::ListOwner> view;
};

} // namespace

// Showing the folder in a fresh list and painting the first screen.
static void BM_AssetListLoadAndFirstPaint (benchmark::State& state)
{
    Library library;
    double longestStallMs = 0;
    for (auto _ : state)
    {
        AssetBench::ListOwner view (defaultView());
        longestStallMs = juce::jmax (
            longestStallMs,
            StallTimer::timedMs (
                [&]
                {
                    view.list.setListModeAndLoadData (library.db.get(), nullptr, Nyo_ListViewComponent::TABLE);
                    benchmark::DoNotOptimize (view.createComponentSnapshot (view.getLocalBounds(), true, 1.0f));
                }));
        if (view.list.getNumListRows() != assetCount)
            state.SkipWithError ("the list did not show every preset");
    }
    state.counters["longestStallMs"] = longestStallMs;
    state.counters["rows"] = assetCount;
}
BENCHMARK (BM_AssetListLoadAndFirstPaint)->Unit (benchmark::kMillisecond)->Iterations (5);

namespace
{
/** Runs step on a list showing the folder once an iteration, with a flag that flips each time, and reports the
    longest stall it caused. */
template <typename Step>
void alternating (benchmark::State& state, Step&& step)
{
    Library library;
    auto& view = library.show();
    double longestStallMs = 0;
    bool flag = false;
    for (auto _ : state)
    {
        flag = ! flag;
        longestStallMs = juce::jmax (longestStallMs, StallTimer::timedMs ([&] { step (view.list, flag); }));
    }
    state.counters["longestStallMs"] = longestStallMs;
}

void sortBy (benchmark::State& state, int columnId)
{
    alternating (state, [columnId] (Nyo_ListViewComponent& list, bool forwards)
                 { list.sortOrderChanged (columnId, forwards); });
}
} // namespace

static void BM_AssetListSortByName (benchmark::State& state)
{
    sortBy (state, ColumnIDs::ASSET_NAME);
}
BENCHMARK (BM_AssetListSortByName)->Unit (benchmark::kMillisecond);

static void BM_AssetListSortBySize (benchmark::State& state)
{
    sortBy (state, ColumnIDs::DB_FILE_SIZE);
}
BENCHMARK (BM_AssetListSortBySize)->Unit (benchmark::kMillisecond);

// One more letter typed into the search field: the list is rebuilt with the new search.
static void BM_AssetListSearchKeystroke (benchmark::State& state)
{
    alternating (state, [] (Nyo_ListViewComponent& list, bool longer)
                 { list.setSearchTerms (longer ? "Preset 12" : "Preset 1"); });
}
BENCHMARK (BM_AssetListSearchKeystroke)->Unit (benchmark::kMillisecond);
