// The command layer over a folder of 5,000 presets with 2,500 of them selected, with the shipped asset-manager
// document: building the folder's asset menu (every entry's conditions evaluated afresh, as a right-click does), and
// evaluating every shipped condition once. Each runs on the message thread in one go.

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/views/Nyo_ListViewComponent.h"
#include "AssetManager/views/XMLFunctionMapper.h"
#include "core/ProfileManager.h"
#include "skins/SkinManager.h"
#include "skins/SkinableComponentList.h"
#include "support/AssetBenchSupport.h"
#include "support/ExitCleanup.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int assetCount = 5000;
constexpr int selectedCount = 2500;

/** The shipped asset-manager document's DEFAULT view, with that document as the view's own. */
std::unique_ptr<AssetBench::ListOwner> shippedView()
{
    auto document = juce::parseXML (juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins/QM.sqory"));
    auto* shipped =
        document != nullptr ? QMXMLParserHelper::getViewXMLByNameFromQMSKIN (document.get(), "DEFAULT") : nullptr;
    auto view = shipped != nullptr ? std::make_unique<juce::XmlElement> (*shipped) : nullptr;
    return std::make_unique<AssetBench::ListOwner> (std::move (view), std::move (document));
}

/** 5,000 presets in a folder, opened, shown, every other one selected. */
struct Selection
{
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qe-bench-menu");

    Selection()
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        QMXMLParserHelper::getInstance();
        ProfileManager::getInstance();
        SkinManager::getInstance();
        if (! folder.isDirectory())
            AssetBench::writePresets (folder, assetCount, [] (int i) { return "Preset " + juce::String (i); });
        static const bool cleanupRegistered =
            (ExitCleanup::beforeTheManagersAtExit ([made = folder] { made.deleteRecursively(); }), true);
        juce::ignoreUnused (cleanupRegistered);

        db = AssetBench::openDatabase (folder);
        view = shippedView();
        view->list.setListModeAndLoadData (db.get(), nullptr, Nyo_ListViewComponent::TABLE);
        for (int i = 0; i < db->getNumItems(); ++i)
            db->setSelected (i, i % 2 == 0);
    }

    ~Selection()
    {
        view.reset();
        db = nullptr;
        SkinableComponentList::deleteInstance();
    }

    AssetDB::Ptr db;
    std::unique_ptr<AssetBench::ListOwner> view;
};
} // namespace

// A right-click on a selected preset: the asset menu built with every entry's conditions.
static void BM_AssetMenuShippedAssetMenu (benchmark::State& state)
{
    Selection selection;
    auto& mapper = *XMLFunctionMapper::getInstance();
    int entries = 0;
    for (auto _ : state)
    {
        const auto menu = mapper.getMenuFromXMLByName ("assetContextMenu", &selection.view->list, selection.view.get());
        entries = menu.getNumItems();
    }
    if (entries == 0 || selection.view->list.getCurrentlySelectedIndexes()->size() != selectedCount)
        state.SkipWithError ("the shipped asset menu or the selection is missing");
    state.counters["entries"] = entries;
    state.counters["selected"] = selectedCount;
}
BENCHMARK (BM_AssetMenuShippedAssetMenu)->Unit (benchmark::kMillisecond);

// Every shipped condition evaluated once for the same selection.
static void BM_AssetMenuAllShippedConditions (benchmark::State& state)
{
    Selection selection;
    auto& mapper = *XMLFunctionMapper::getInstance();
    juce::Array<juce::XmlElement*> conditions;
    if (auto* all =
            selection.view->document != nullptr ? selection.view->document->getChildByName ("CONDITIONS") : nullptr)
        for (auto* c : all->getChildWithTagNameIterator ("CONDITION"))
            conditions.add (c);
    if (conditions.isEmpty())
        state.SkipWithError ("the shipped document has no conditions");
    for (auto _ : state)
        for (auto* c : conditions)
            benchmark::DoNotOptimize (mapper.evaluateXMLExpression (c, &selection.view->list, selection.view.get()));
    state.counters["conditions"] = conditions.size();
}
BENCHMARK (BM_AssetMenuAllShippedConditions)->Unit (benchmark::kMillisecond);

// A chain of conditions as a shared skin may hold one: each refers to the next before a term of its own, the last back
// to the first. The chain's first condition evaluated once (the whole chain resolved) per iteration; its cost grows
// with the chain's length, not with its square.
static void BM_AssetMenuConditionChain (benchmark::State& state)
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    const auto links = static_cast<int> (state.range (0));
    juce::String text = "<QMSKIN><CONDITIONS>";
    for (int i = 0; i < links; ++i)
        text << "<CONDITION name=\"c" << i << "\"><T condition=\"c" << (i + 1) % links
             << "\"/><T operation=\"EDIT_MODE_FILTER\"/></CONDITION>";
    text << "</CONDITIONS></QMSKIN>";
    auto view = std::make_unique<AssetBench::ListOwner> (nullptr, juce::parseXML (text));
    auto* first = view->document->getChildByName ("CONDITIONS")->getFirstChildElement();
    auto& mapper = *XMLFunctionMapper::getInstance();
    for (auto _ : state)
        benchmark::DoNotOptimize (mapper.evaluateXMLExpression (first, nullptr, view.get()));
    state.counters["links"] = links;
}
BENCHMARK (BM_AssetMenuConditionChain)->Arg (100)->Arg (300)->Arg (900)->Unit (benchmark::kMicrosecond);
