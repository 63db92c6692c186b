#pragma once

// The block grid view on a 4 × 12 grid model, offscreen inside a small grid panel with a skin document built in
// code, a recording protocol, a fake unit model, scripted dialogs and a scratch workspace; helpers that name cells by
// row and column and make mouse events at points of the view.

#include "AssetManager/database/AssetDBFixtures.h"
#include "GridTestSupport.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "framework/MidiDeviceManager.h"
#include "grid/BlockComponent.h"
#include "grid/BlockComponentGrid.h"
#include "grid/CableComponent.h"
#include "grid/GridToolComponent.h"
#include "grid/JackComponent.h"
#include "grid/iGridPanel.h"
#include "midi/QorFxMIDIProtocol2.h"
#include "skins/SkinManager.h"
#include "support/ScriptedDialogs.h"
#include "support/VirtualUnit.h"

#include <gtest/gtest.h>

/** A grid panel that records what the view asks of it and passes the view's own operations to it. */
struct TestPanel final : juce::Component, iGridPanel
{
    TestPanel();
    BlockComponentGrid* view() const;

    void setCurrentlySelectedBlockFromToolOfType (int tool, int argument) override;
    void updateGridItemPositions (bool animate) override;
    void populateGrid() override;
    bool isCellToggledOn() const override;
    void startMoveDragConnector (juce::uint32 blockId, int x, int y) override;
    std::optional<juce::uint32> getBlockIdOfCell (juce::Component* component) const override;
    void moveRow (int row, int x, int y) override;
    void moveColumn (int column, int x, int y) override;
    void shiftRow (int row, bool up) override;
    void shiftColumn (int column, bool left) override;
    void resetOffset (bool edited) override;
    GridLayoutMetrics getGridLayoutMetrics() const override;

    int getShownEffectID() const override { return shownEffect; }
    void setShownEffectID (int effectId) override { shownEffect = effectId; }
    int getLastEffectID() const override { return lastEffect; }
    void setLastEffectID (int effectId) override { lastEffect = effectId; }
    bool isCollapsed() const override { return false; }
    void initializeBlock (int blockId) override { initialised.add (blockId); }
    void initializeGrid (int) override {}
    void sendPanelActionMessage (const juce::String& text) override { messages.add (text); }
    juce::XmlElement* getSkinDocument() const override { return skins.getSkinXML(); }
    juce::Component* getMainEditorComponent() const override { return nullptr; }
    bool hasPresetChanged() const override { return false; }

    SkinManager skins;
    juce::StringArray messages;
    juce::Array<int> initialised;
    int shownEffect = 0, lastEffect = 0;
};

/** The second-generation protocol on loopback ports with the virtual unit at the far end, as the grid's protocol. */
struct GridUnitLink
{
    explicit GridUnitLink (GridFilterGraph& graph);
    ~GridUnitLink();

    /** Waits until the unit has taken a request of this function. */
    bool receives (int function);

    LoopbackMidiPortBackend backend;
    LoopbackMidiPortBackend::Device& device;
    VirtualUnit unit;
    MidiDeviceManager manager { backend };
    std::unique_ptr<QorFxMIDIProtocol2> protocol;
};

class GridViewTest : public AssetDBFixtures::Workspace
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** The skin's "GridUnitSkin": grid metrics 60 × 40 blocks, gaps 20 and 10, offsets 30 and 5, and colours. */
    static juce::String skinXml (const juce::String& gridAttributes = {});
    void setSkin (const juce::String& xml);

    /** Builds the view inside the panel and lays it out at once. */
    void buildView();

    BlockComponent* cell (int row, int column) const { return view->getBlocks()[row * 12 + column]; }
    juce::uint32 id (int row, int column) const { return graph.getFilterBlockByIndex (row * 12 + column)->blockId; }
    FilterBlock* model (int row, int column) const { return graph.getFilterBlockByIndex (row * 12 + column); }
    void place (int row, int column, int effectId);
    void connect (int fromRow, int fromColumn, int toRow, int toColumn);

    /** The centre of a cell's jack, or of its body, in the view's coordinates. */
    juce::Point<int> jackCentre (int row, int column, bool input) const;
    juce::Point<int> bodyCentre (int row, int column) const;

    /** A mouse event for component at a point of the view. dragged marks it as moved since the press at down (a point
        of the view too, the same point when not given). */
    juce::MouseEvent at (juce::Component& component, juce::Point<int> viewPoint, bool dragged = false,
                         juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                         std::optional<juce::Point<int>> down = {}, int pressMs = 80, int clicks = 1) const;

    /** Delivers the model's broadcasts (the view then lays out again). */
    void deliver();

    /** The cables as text ("r0c1>r0c2", "in>r0c0", "r3c11>out"). */
    std::vector<std::string> cables() const;
    std::string where (int blockId) const;

    /** The cable component joining these ends, or null. */
    CableComponent* cableBetween (int fromId, int toId) const;

    /** Presses a key on the view. */
    bool press (int keyCode, juce::ModifierKeys mods = {});

    RecordingProtocol protocol;
    FakeModelLink unitModel;
    GridFilterGraph& graph = *GridFilterGraph::getInstance(); // the preset manager works on the singleton
    TestPanel panel;
    std::unique_ptr<BlockComponentGrid> view;
    ScriptedDialogsScope scope;
    ScriptedDialogs& dialogs = scope.dialogs;
    int savedGuiRate = 0;
};
