// Cost of one step of a row drag on a full grid: the strip moves the dragged handle past its neighbour, the grid
// exchanges the two rows (cells and cables) and the handles are laid out again.

#include "grid/GridFilterGraph.h"
#include "grid/GridSelectors.h"
#include "grid/iGridPanel.h"
#include "skins/SkinableComponentList.h"

#include <benchmark/benchmark.h>

namespace
{
/** A panel whose grid view passes row exchanges straight to the model. */
struct Panel : juce::Component, iGridPanel
{
    explicit Panel (GridFilterGraph& g)
      : graph (g)
    {
    }
    void setCurrentlySelectedBlockFromToolOfType (int, int) override {}
    void updateGridItemPositions (bool) override {}
    void populateGrid() override {}
    bool isCellToggledOn() const override { return false; }
    void startMoveDragConnector (juce::uint32, int, int) override {}
    std::optional<juce::uint32> getBlockIdOfCell (juce::Component*) const override { return std::nullopt; }
    void moveRow (int, int, int) override {}
    void moveColumn (int, int, int) override {}
    void shiftRow (int row, bool up) override { graph.shiftRow (row, up); }
    void shiftColumn (int column, bool left) override { graph.shiftColumn (column, left); }
    void resetOffset (bool) override {}
    GridLayoutMetrics getGridLayoutMetrics() const override { return { 40, 30, 8, 6, 20, 16 }; }
    int getShownEffectID() const override { return 0; }
    void setShownEffectID (int) override {}
    int getLastEffectID() const override { return 0; }
    void setLastEffectID (int) override {}
    bool isCollapsed() const override { return false; }
    void initializeBlock (int) override {}
    void initializeGrid (int) override {}
    void sendPanelActionMessage (const juce::String&) override {}
    juce::XmlElement* getSkinDocument() const override { return nullptr; }
    juce::Component* getMainEditorComponent() const override { return nullptr; }
    bool hasPresetChanged() const override { return false; }

    GridFilterGraph& graph;
};

void stepRowsBackAndForth (benchmark::State& state)
{
    GridFilterGraph graph;
    graph.setSize (4, 12);
    graph.createEmptyGrid();
    for (int i = 0; i < graph.getNumFilters(); ++i)
        graph.getFilterBlockByIndex (i)->blockType = FilterBlock::effectBlock;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c + 1 < 12; ++c)
            graph.addConnection ((int) graph.getFilterBlockIDByIndex (r * 12 + c),
                                 (int) graph.getFilterBlockIDByIndex (r * 12 + c + 1), 0, 0, true);
    graph.suppressBroadcast = true;

    Panel panel (graph);
    GridSelectors rows (true, 4, &panel);
    panel.addAndMakeVisible (rows);
    rows.setBounds (0, 0, 20, 200);
    rows.populateComponent();
    auto* handle = rows.getItemComponent (1);
    handle->setDragOffset (10, 10);

    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                              &rows, &rows, now, {}, now, 1, true);

    // Rows 1 and 2 lie at y 52 and 88: the handle goes back and forth across their border, one exchange a step.
    bool down = true;
    for (auto _ : state)
    {
        rows.itemDragMove ("_SelectorItem_", handle, 10, down ? 88 + 10 : 52 + 10, e);
        rows.itemDragMove ("_SelectorItem_", handle, 10, down ? 88 + 10 : 52 + 10, e);
        down = ! down;
    }
    rows.onMouseUp (e);
    state.counters["cables"] = graph.getNumConnections();
}

void rowDragStep (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    stepRowsBackAndForth (state);
    SkinableComponentList::deleteInstance(); // the handles' skin-change registry
}
BENCHMARK (rowDragStep);
} // namespace
