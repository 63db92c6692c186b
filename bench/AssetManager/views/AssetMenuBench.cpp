// The command layer over a folder of 5,000 presets with 2,500 of them selected, with the shipped asset-manager
// document: building the folder's asset menu (every entry's conditions evaluated afresh, as a right-click does), and
// evaluating every shipped condition once. Each runs on the message thread in one go.

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/views/Nyo_ListViewComponent.h"
#include "AssetManager/views/XMLFunctionMapper.h"
#include "AssetManager/views/iAssetListOwner.h"
#include "core/ProfileManager.h"
#include "framework/SafeFileWriter.h"
#include "skins/SkinManager.h"
#include "skins/SkinableComponentList.h"
#include "support/ExitCleanup.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int assetCount = 5000;
constexpr int selectedCount = 2500;

struct MenuBenchView : juce::Component, iAssetListOwner
{
    MenuBenchView()
    {
        const juce::File source (QE_SOURCE_DIR);
        document = juce::parseXML (source.getChildFile ("resources/Skins/QM.sqory"));
        if (auto* shipped = document != nullptr
                                ? QMXMLParserHelper::getViewXMLByNameFromQMSKIN (document.get(), "DEFAULT")
                                : nullptr)
            view = std::make_unique<juce::XmlElement> (*shipped);
        addAndMakeVisible (list);
        setSize (1036, 680);
    }

    juce::XmlElement* getViewXml() override { return view.get(); }
    juce::XmlElement* getCurrentTreeNodeXML() override { return nullptr; }
    void storeCurrentViewState (juce::XmlElement*, int, bool) override {}
    void setSources (const juce::String&, void*, juce::XmlElement*) override {}
    void loadViewXMLFromFavorites (const juce::File&, bool) override {}
    void clearSearchWidget (const juce::String&) override {}
    juce::XmlElement* getViewDocument() override { return document.get(); }
    Nyo_ListViewComponent* getAssetList() override { return &list; }
    void resized() override { list.setBounds (getLocalBounds()); }

    std::unique_ptr<juce::XmlElement> document, view;
    Nyo_ListViewComponent list;
};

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
        {
            folder.createDirectory();
            auto* utilities = AssetUtilities::getInstance();
            for (int i = 0; i < assetCount; ++i)
            {
                const auto image =
                    utilities->createEmptyAsset (SysexTypes::PRESET, i % 384, "Preset " + juce::String (i));
                SafeFileWriter::write (folder.getChildFile (juce::String (i).paddedLeft ('0', 5) + ".syx"),
                                       image.data(), image.size());
            }
        }
        static const bool cleanupRegistered = std::atexit (
                                                  []
                                                  {
                                                      juce::File::getSpecialLocation (juce::File::tempDirectory)
                                                          .getChildFile ("qe-bench-menu")
                                                          .deleteRecursively();
                                                      ExitCleanup::deleteEverything();
                                                  })
                                              == 0;
        juce::ignoreUnused (cleanupRegistered);

        db = new AssetDB (folder.getFullPathName() + "/");
        while (! db->isLoaded)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        view = std::make_unique<MenuBenchView>();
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
    std::unique_ptr<MenuBenchView> view;
};
} // namespace

// A right-click on a selected preset: the folder's asset menu built with every entry's conditions.
static void BM_AssetMenuShippedAssetMenu (benchmark::State& state)
{
    Selection selection;
    auto& mapper = *XMLFunctionMapper::getInstance();
    int entries = 0;
    for (auto _ : state)
    {
        const auto menu = mapper.getMenuFromXMLByName ("folderAssetMenu", &selection.view->list, selection.view.get());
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
