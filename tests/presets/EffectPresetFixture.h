#pragma once

// The preset manager's fixture with the singleton grid offering a few effects, and effect assets made on disk.

#include "PresetTestSupport.h"

#include "grid/GridFilterGraph.h"
#include "unitmodel2/Protocol2Effects.h"

namespace EffectPresetFixtures
{
/** The singleton grid with a small offer of effects (two amps, a delay, the tone match, the output, and the
    first generation's delay 112 as "Echo") and an empty 4 x 12 grid; emptied again afterwards. */
struct EffectPresetFixture : PresetFixture
{
    GridFilterGraph& graph = *GridFilterGraph::getInstance();

    void SetUp() override
    {
        PresetFixture::SetUp();
        gQOR_FX_MODEL_NUM = 3;
        PROTOCOL2::initEffects();
        manager->setFilter (nullptr); // takes the model number and the SysEx id in use

        juce::XmlElement config ("CONFIG");
        auto* pool = config.createNewChildElement ("EffectPool");
        const std::pair<int, const char*> offered[] = { { 106, "Amp" },    { 107, "Amp" },       { 110, "Delay" },
                                                        { 140, "Output" }, { 170, "ToneMatch" }, { 112, "Echo" } };
        for (const auto& [effect, type] : offered)
        {
            auto* instance = pool->createNewChildElement ("EffectPoolInstance");
            instance->setAttribute ("name", juce::String (type) + " " + juce::String (effect));
            instance->setAttribute ("id", effect);
            instance->setAttribute ("type", type);
            instance->setAttribute ("bypass", "false");
        }
        graph.clear();
        graph.populateFilterList (config);
        graph.setSize (4, 12);
        graph.createEmptyGrid();
    }

    void TearDown() override
    {
        graph.setCurrentlySelectedBlockID (0, false);
        graph.clear();
        graph.createEmptyGrid();
        graph.dispatchPendingMessages();
        PresetFixture::TearDown();
    }

    juce::uint32 cellId (int row, int column) { return graph.getFilterBlockByIndex (row * 12 + column)->blockId; }

    void place (int row, int column, int effect)
    {
        graph.setFilterBlock (cellId (row, column), *graph.getFilterListFilterByUID (effect), false, false);
    }

    void select (int row, int column) { graph.setCurrentlySelectedBlockID ((int) cellId (row, column), false); }

    /** Word i of the effect data of an image: three 7-bit groups from byte 9 on. */
    static int word (const uint8_t* image, int i)
    {
        const auto* group = image + 9 + 3 * i;
        return group[0] | (group[1] << 7) | (group[2] << 14);
    }

    /** An effect asset of the given id with word i = i + 1 from word 40 on, in a folder database of its own. */
    AssetDB::Ptr effectAsset (int effect)
    {
        std::vector<int> words ((size_t) AssetUtilities::getEffectDataSize (effect), 0);
        for (size_t i = 40; i < words.size(); ++i)
            words[i] = (int) i + 1;
        words[33] = effect;
        const auto image = AssetUtilities::getInstance()->createSysexFromEffectData (words);
        const auto folder = workspace.place (5).getChildFile ("E" + juce::String (effect));
        folder.createDirectory();
        EXPECT_TRUE (SafeFileWriter::write (folder.getChildFile ("fx.syx"), image.data(), image.size()).wasOk());
        auto db = openFolder (folder);
        EXPECT_EQ (db->getNumItems(), 1);
        return db;
    }
};
} // namespace EffectPresetFixtures
