/*
 * Builds the grid model that the grid tests share, fills it on request and turns its state into
 * short texts that can be compared. The constructor connects the protocol and model fakes, loads a
 * pool of 48 effects, makes an empty 4 x 12 grid and starts listening. Broadcasts wait in the
 * graph until deliver() sends them, so a test delivers first and reads the listener's record
 * afterwards.
 */
#include "GridTestSupport.h"

#include "support/MessageLoop.h"

GridTest::GridTest()
  : savedDepth (gQOR_FX_GRID_LEVELS_OF_UNDO)
{
    // The undo depth is a global shared by all tests, so the destructor puts the saved value back.
    gQOR_FX_GRID_LEVELS_OF_UNDO = 10;
    graph.setProtocolSource ([this] { return &protocol; });
    graph.setModelLink (&model);

    juce::XmlElement config ("CONFIG");
    auto* pool = config.createNewChildElement ("EffectPool");
    // One effect for each of the 48 cells. Effects 100 to 103 share the type "Delay", the others
    // have a type of their own, and 101 alone starts bypassed.
    for (int effect = 100; effect < 148; ++effect)
    {
        auto* instance = pool->createNewChildElement ("EffectPoolInstance");
        instance->setAttribute ("name", "Effect " + juce::String (effect));
        instance->setAttribute ("blockid", effect - 99);
        instance->setAttribute ("id", effect);
        instance->setAttribute ("type", effect < 104 ? "Delay" : "Type" + juce::String (effect));
        instance->setAttribute ("bypass", effect == 101 ? "true" : "false");
    }
    graph.populateFilterList (config);
    graph.setSize (4, 12);
    graph.createEmptyGrid();

    listener.graph = &graph;
    graph.addChangeListener (&listener);
    deliver();
    listener.seen.clear();
}

GridTest::~GridTest()
{
    // The listener is declared after the graph and so is destroyed first; it has to be
    // unregistered while both exist.
    graph.removeChangeListener (&listener);
    gQOR_FX_GRID_LEVELS_OF_UNDO = savedDepth;
}

void GridTest::place (int row, int column, int effectId)
{
    const auto* offered = graph.getFilterListFilterByUID (effectId);
    // A failed assertion leaves this helper only; the calling test runs on.
    ASSERT_NE (offered, nullptr) << effectId;
    graph.setFilterBlock (id (row, column), *offered, false, false);
}

void GridTest::fillWithEffects()
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 12; ++c)
            place (r, c, 100 + r * 12 + c);
}

std::string cellText (const GridFilterGraph& graph, int blockId)
{
    // The two ends are handled before the lookup because they are no cells, and -1 would become a
    // huge number in the unsigned cast.
    if (blockId == -1)
        return "in";
    if (blockId == 1000)
        return "out";
    const auto index = graph.getFilterBlockIndexByID ((juce::uint32) blockId);
    if (index < 0)
        return "?";
    // Index 16 gives 16 / 12 = 1 and 16 % 12 = 4, so "r1c4".
    return "r" + std::to_string (index / 12) + "c" + std::to_string (index % 12);
}

std::vector<std::string> cableTexts (const GridFilterGraph& graph, bool withPins)
{
    std::vector<std::string> result;
    for (int i = 0; i < graph.getNumConnections(); ++i)
    {
        const auto* cable = graph.getFilterConnectionByIndex (i);
        auto text = cellText (graph, cable->fromBlockId) + ">" + cellText (graph, cable->toBlockId);
        if (withPins && (cable->fromPin != 0 || cable->toPin != 0))
            text += "/" + std::to_string (cable->fromPin) + std::to_string (cable->toPin);
        result.push_back (text);
    }
    return result;
}

std::string GridTest::where (int blockId) const
{
    return cellText (graph, blockId);
}

std::vector<std::string> GridTest::cables() const
{
    return cableTexts (graph, true);
}

void GridTest::deliver()
{
    graph.dispatchPendingMessages();
}

std::vector<bool> GridTest::broadcastsWhileDragging (const std::function<void()>& edit)
{
    deliver();
    listener.seen.clear();
    graph.suppressBroadcast = true;
    edit();
    // Delivered while the suppression is still on; after it is lifted, held-back broadcasts could
    // slip into the result.
    deliver();
    graph.suppressBroadcast = false;
    return listener.seen;
}

void GridTest::removeAllCables()
{
    // Takes the first cable until none is left, since removing shifts the list. The loop ends only
    // if each removal succeeds.
    while (graph.getNumConnections() > 0)
    {
        const auto* c = graph.getFilterConnectionByIndex (0);
        graph.removeConnection ((juce::uint32) c->fromBlockId, (juce::uint32) c->toBlockId, c->fromPin, c->toPin);
    }
}
