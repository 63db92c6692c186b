// The source tree over a folder node of 5,000 presets in a 240 x 680 panel: opening the node until its sub-nodes
// exist (the scan runs on the tree's thread; the counter "longestStallMs" is the longest the message thread was held
// by one turn of its loop meanwhile, "longestStallCpuMs" the processor time of the message thread in its most costly
// turn, which other programs on a busy machine do not swell), rescanning it while open (as a drop on it does), repainting the tree with the node
// open, and End then Home over its rows.

#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/tree/Nyo_TreePanelComponent.h"
#include "AssetManager/tree/iSourceTreeOwner.h"
#include "core/ProfileManager.h"
#include "skins/SkinManager.h"
#include "skins/SkinableComponentList.h"
#include "support/AssetBenchSupport.h"
#include "support/ExitCleanup.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace
{
constexpr int assetCount = 5000;

juce::File benchFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qe-bench-tree");
}

/** A view holding only the panel. */
struct BenchOwner : juce::Component, iSourceTreeOwner
{
    BenchOwner()
    {
        view = juce::parseXML ("<VIEW name=\"DEFAULT\" defaultTreeNode=\"\" defaultViewPath=\"\"/>");
        addAndMakeVisible (panel);
        setSize (240, 680);
    }
    juce::XmlElement* getViewXml() override { return view.get(); }
    void setSources (const juce::String&, void*, juce::XmlElement*) override {}
    void loadViewXMLFromFavorites (const juce::File&, bool) override {}
    void setTreePanelWidth (int) override {}
    int showNodeMenu (juce::XmlElement*, iDBHost*) override { return 0; }
    void resized() override { panel.setBounds (getLocalBounds()); }

    std::unique_ptr<juce::XmlElement> view;
    Nyo_TreePanelComponent panel;
};

/** The folder of 5,000 first-generation presets, written once, and a skin whose tree has one node for it. */
struct Fixture
{
    Fixture()
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        QMXMLParserHelper::getInstance();
        ProfileManager::getInstance();
        auto* skins = SkinManager::getInstance();
        skins->qmXML = juce::parseXML (
            "<QMSKIN><TREEVIEWS fontSize=\"12\" fontColor=\"FFD8DCE2\" rowHeight=\"20\" indentChildren=\"16\" "
            "textOffsetX=\"22\" textOffsetY=\"3\" iconOffsetX=\"2\" iconOffsetY=\"2\" lineColorOffset=\"1\" "
            "targetSelectedColorOffset=\"1.2\"><TREEVIEW name=\"B\" type=\"xmlNode\">"
            "<NODE name=\"Big\" type=\"xmlNode\" function=\""
            + benchFolder().getFullPathName()
            + "\" fileFilter=\"PRESET, FOLDER\"/></TREEVIEW></TREEVIEWS></QMSKIN>");
        QMXMLParserHelper::getInstance()->setSkinSource (
            { [] { return SkinManager::getInstance()->getQMXML(); },
              [] (juce::int64 hash) { return SkinManager::getImageFromHashcodeAndTest (hash); } });

        if (! benchFolder().isDirectory())
            AssetBench::writePresets (benchFolder(), assetCount, [] (int i) { return "Preset " + juce::String (i); });
        static const bool cleanupRegistered = std::atexit (
                                                  []
                                                  {
                                                      if (auto* helper = QMXMLParserHelper::getInstanceWithoutCreating())
                                                          helper->setSkinSource ({});
                                                      benchFolder().deleteRecursively();
                                                      ExitCleanup::deleteEverything();
                                                  })
                                              == 0;
        juce::ignoreUnused (cleanupRegistered);
    }

    juce::XmlElement* treeXml() const
    {
        return QMXMLParserHelper::getTreeViewXMLByNameFromQMSKIN (SkinManager::getInstance()->getQMXML(), "B");
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

/** The message thread's own processor time in milliseconds. */
double threadCpuMs()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec * 1000.0 + (double) now.tv_nsec / 1.0e6;
}

/** The longest turn of the message loop: as the clock on the wall saw it, and as the processor time the message
    thread itself spent in it. On a busy machine the first also holds the time other programs had the processor; the
    second is the work of the turn alone. */
struct Stall
{
    double wallMs = 0, cpuMs = 0;
    void take (const Stall& other)
    {
        wallMs = juce::jmax (wallMs, other.wallMs);
        cpuMs = juce::jmax (cpuMs, other.cpuMs);
    }
};

/** Runs the message loop in short turns until done() holds; its longest turn. */
template <typename Done>
Stall runMeasuringStalls (Done&& done)
{
    Stall longest;
    const auto limit = juce::Time::getMillisecondCounterHiRes() + 120000.0;
    while (! done() && juce::Time::getMillisecondCounterHiRes() < limit)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto startCpu = threadCpuMs();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        longest.take ({ juce::Time::getMillisecondCounterHiRes() - start, threadCpuMs() - startCpu });
    }
    return longest;
}

/** A panel showing the tree with the big node open and its sub-nodes built. */
struct OpenTree
{
    OpenTree()
    {
        owner.panel.setSource (benchFolder().getFullPathName(), fixture().treeXml());
        node = owner.panel.getSourceTree()->getRootItem()->getSubItem (0);
        node->setOpen (true);
        runMeasuringStalls ([this] { return node->getNumSubItems() == assetCount; });
    }
    ~OpenTree() { SkinableComponentList::deleteInstance(); }

    BenchOwner owner;
    SourceTreeViewItem* node = nullptr;
};
} // namespace

static void BM_TreeOpenFolderNodeOf5000Presets (benchmark::State& state)
{
    fixture();
    Stall longest;
    for (auto _ : state)
    {
        BenchOwner owner;
        owner.panel.setSource (benchFolder().getFullPathName(), fixture().treeXml());
        auto* node = owner.panel.getSourceTree()->getRootItem()->getSubItem (0);
        node->setOpen (true);
        longest.take (runMeasuringStalls ([node] { return node->getNumSubItems() == assetCount; }));
        if (node->getNumSubItems() != assetCount)
            state.SkipWithError ("the node did not get every preset");
    }
    state.counters["longestStallMs"] = longest.wallMs;
    state.counters["longestStallCpuMs"] = longest.cpuMs;
    state.counters["subNodes"] = assetCount;
    SkinableComponentList::deleteInstance();
}
BENCHMARK (BM_TreeOpenFolderNodeOf5000Presets)->Unit (benchmark::kMillisecond)->Iterations (3);

static void BM_TreeRescanTheOpenNode (benchmark::State& state)
{
    fixture();
    OpenTree tree;
    auto* node = dynamic_cast<TreeViewCustomItem*> (tree.node);
    node->getSubItem (10)->setSelected (true, true);
    Stall longest;
    for (auto _ : state)
    {
        const auto before = node->getSubItem (0)->getUID();
        const auto rebuilt = [node, before] {
            return ! node->isScanning() && node->getNumSubItems() == assetCount
                   && node->getSubItem (0)->getUID() != before;
        };
        node->getScanner()->refresh();
        longest.take (runMeasuringStalls (rebuilt));
    }
    state.counters["longestStallMs"] = longest.wallMs;
    state.counters["longestStallCpuMs"] = longest.cpuMs;
    if (! node->getSubItem (10)->isSelected())
        state.SkipWithError ("the rescan lost the selection");
}
BENCHMARK (BM_TreeRescanTheOpenNode)->Unit (benchmark::kMillisecond)->Iterations (3);

static void BM_TreeRepaintWithTheNodeOpen (benchmark::State& state)
{
    fixture();
    OpenTree tree;
    auto* view = tree.owner.panel.getSourceTree();
    for (auto _ : state)
    {
        view->repaint();
        benchmark::DoNotOptimize (view->createComponentSnapshot (view->getLocalBounds(), true, 1.0f));
    }
}
BENCHMARK (BM_TreeRepaintWithTheNodeOpen)->Unit (benchmark::kMillisecond);

static void BM_TreeEndThenHome (benchmark::State& state)
{
    fixture();
    OpenTree tree;
    auto* view = tree.owner.panel.getSourceTree();
    tree.node->setSelected (true, true);
    for (auto _ : state)
    {
        view->keyPressed (juce::KeyPress (juce::KeyPress::endKey));
        view->keyPressed (juce::KeyPress (juce::KeyPress::homeKey));
    }
    if (view->getSelectedItem (0) != tree.node)
        state.SkipWithError ("Home did not go back to the first row");
}
BENCHMARK (BM_TreeEndThenHome)->Unit (benchmark::kMillisecond);
