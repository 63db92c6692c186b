/*
 * Supplies the offscreen panel, the fixture and the protocol link that the grid view tests run on.
 * The panel finds the view among its child components and forwards grid operations to it. SetUp
 * fills the shared graph with a pool of effects, an empty 4 by 12 grid and a skin, after which a
 * test calls buildView before using cells, jacks, cables or mouse events. Model edits reach the
 * view through deliver. TearDown detaches the graph from the fixture's objects, because the graph
 * is a singleton that outlives them.
 */
#include "GridViewTestSupport.h"

#include "core/SettingsKeys.h"
#include "support/MessageLoop.h"

// The folder name stands for a place without skins; the skin document comes from setSkin instead.
// The size matches the bounds buildView gives the view.
TestPanel::TestPanel()
  : skins (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qe-grid-view-no-skins"))
{
    setSize (1000, 240);
}

// Searches the children on every call, so no pointer goes stale when the view is destroyed. It
// gives null until buildView has added the view, and the forwarding methods below use the result
// unchecked.
BlockComponentGrid* TestPanel::view() const
{
    for (auto* child : getChildren())
        if (auto* grid = dynamic_cast<BlockComponentGrid*> (child))
            return grid;
    return nullptr;
}

void TestPanel::setCurrentlySelectedBlockFromToolOfType (int tool, int argument)
{
    view()->setCurrentlySelectedBlockFromToolOfType (tool, argument);
}
void TestPanel::updateGridItemPositions (bool animate)
{
    view()->updateAllItemPositions (animate);
}
void TestPanel::populateGrid()
{
    view()->populateComponent();
}
bool TestPanel::isCellToggledOn() const
{
    return view()->getCurrentlySelectedBlock() != nullptr;
}
void TestPanel::startMoveDragConnector (juce::uint32 blockId, int x, int y)
{
    view()->startMoveDragConnector ((int) blockId, x, y);
}
// Returns an empty optional for null and for components that are not cells.
std::optional<juce::uint32> TestPanel::getBlockIdOfCell (juce::Component* component) const
{
    if (auto* cell = dynamic_cast<BlockComponent*> (component))
        return cell->getBlockId();
    return {};
}
void TestPanel::moveRow (int row, int x, int y)
{
    view()->moveRow (row, x, y);
}
void TestPanel::moveColumn (int column, int x, int y)
{
    view()->moveColumn (column, x, y);
}
void TestPanel::shiftRow (int row, bool up)
{
    view()->shiftRow (row, up);
}
void TestPanel::shiftColumn (int column, bool left)
{
    view()->shiftColumn (column, left);
}
// The view's reset takes no argument, so the edited flag is dropped here.
void TestPanel::resetOffset (bool)
{
    view()->resetOffset();
}
GridLayoutMetrics TestPanel::getGridLayoutMetrics() const
{
    const auto* v = view();
    return { v->getBlockWidth(),    v->getBlockHeight(),  v->getBlockSpacingX(),
             v->getBlockSpacingY(), v->getBlockOffsetX(), v->getBlockOffsetY() };
}

// Given attributes replace the whole default set and are not merged with it, so a caller changing
// one metric must pass the others it needs too. The three block icons share the same colours and
// border.
juce::String GridViewTest::skinXml (const juce::String& gridAttributes)
{
    const auto grid =
        gridAttributes.isNotEmpty()
            ? gridAttributes
            : juce::String ("blockWidth=\"60\" blockHeight=\"40\" blockSpacingX=\"20\" blockSpacingY=\"10\" "
                            "blockOffsetX=\"30\" blockOffsetY=\"5\" cableColor=\"FF00FF00\" "
                            "cableThickness=\"3\" pinColor=\"FF0000FF\" pinColorEmpty=\"FF808080\" "
                            "pinColorOver=\"FFFFFF00\" pinLineColorOver=\"FFFF00FF\"");
    const juce::String icon = "fontColor=\"FFFFFFFF\" bgFill=\"FF102030\" bgFillOver=\"FF203040\" "
                              "bgFillDown=\"FF304050\" bgFillBypassed=\"FF405060\" bypassCableColor=\"FFAA0000\" "
                              "bypassCableColorOver=\"FFBB0000\" bypassCableColorDown=\"FFCC0000\" borderWidth=\"1\" "
                              "borderColor=\"FF00AAAA\"";
    return "<SKIN><GridUnitSkin><Grid " + grid + "/><BlockIcons>" + "<BlockIcon name=\"shunt\" " + icon
           + "/><BlockIcon name=\"block\" " + icon + "/><BlockIcon name=\"Delay\" " + icon
           + "/></BlockIcons></GridUnitSkin></SKIN>";
}

// parseXML yields null for malformed text, so a mistake in the XML appears as a missing skin
// document, not as an error here.
void GridViewTest::setSkin (const juce::String& xml)
{
    panel.skins.skinXML = juce::parseXML (xml);
}

void GridViewTest::SetUp()
{
    AssetDBFixtures::Workspace::SetUp();
    gQOR_FX_MODEL_NUM = 3;
    // Saved here and put back in TearDown, so a test may change this global rate.
    savedGuiRate = gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS;
    graph.clear();
    graph.setCurrentlySelectedBlockID (0, false);
    // The lambda holds this fixture's address, which is why TearDown has to clear the source.
    graph.setProtocolSource ([this] { return &protocol; });
    graph.setModelLink (&unitModel);

    // Four delays, the hidden kinds once each, a type of its own for every other effect, and the looper (170).
    juce::XmlElement config ("CONFIG");
    auto* pool = config.createNewChildElement ("EffectPool");
    // Ids 100 to 147 give 48 effects, one for each cell of the 4 by 12 grid. Block ids start at 1:
    // effect 100 gets 1 and effect 147 gets 48. Effect 107 has the type "Type107".
    for (int effect = 100; effect < 148; ++effect)
    {
        auto* instance = pool->createNewChildElement ("EffectPoolInstance");
        const auto type = effect < 104    ? juce::String ("Delay")
                          : effect == 104 ? juce::String ("NoiseGate")
                          : effect == 105 ? juce::String ("Output")
                          : effect == 106 ? juce::String ("controllers")
                                          : "Type" + juce::String (effect);
        instance->setAttribute ("name", (effect < 104 ? "Delay " : "Effect ") + juce::String (effect));
        instance->setAttribute ("blockid", effect - 99);
        instance->setAttribute ("id", effect);
        instance->setAttribute ("type", type);
        instance->setAttribute ("bypass", "false");
    }
    auto* looper = pool->createNewChildElement ("EffectPoolInstance");
    looper->setAttribute ("name", "Looper");
    looper->setAttribute ("blockid", 71);
    looper->setAttribute ("id", 170);
    looper->setAttribute ("type", "Looper");
    looper->setAttribute ("bypass", "false");
    graph.populateFilterList (config);
    graph.setSize (4, 12);
    graph.createEmptyGrid();
    // Delivers the broadcasts of the setup now, so that they do not turn up in the middle of a
    // test. The snapshot after it records the empty grid.
    graph.dispatchPendingMessages();
    graph.saveCurrentState();

    setSkin (skinXml());
}

// The view goes first, since it was built with pointers to the graph and the panel's skins. The
// graph is then cleared and its messages delivered while protocol and model link are still
// attached, and only then are both detached.
void GridViewTest::TearDown()
{
    view.reset();
    graph.clear();
    graph.setCurrentlySelectedBlockID (0, false);
    graph.dispatchPendingMessages();
    graph.setProtocolSource (nullptr);
    graph.setModelLink (nullptr);
    gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS = savedGuiRate;
    AssetDBFixtures::Workspace::TearDown();
}

// The view joins the panel first, so that panel.view() can find it, and gets its bounds before
// anything is laid out. Cells are positioned without animation and the cables are updated after
// them, so coordinates can be read as soon as this returns.
void GridViewTest::buildView()
{
    view = std::make_unique<BlockComponentGrid> (4, 12, &graph, &panel.skins, nullptr);
    panel.addAndMakeVisible (*view);
    view->setBounds (0, 0, 1000, 240);
    view->populateComponent();
    view->updateAllItemPositions (false);
    view->updateCablePositions (true);
}

// The effect must be in the pool made by SetUp. A failed assertion leaves only this helper, and
// the calling test goes on.
void GridViewTest::place (int row, int column, int effectId)
{
    const auto* offered = graph.getFilterListFilterByUID (effectId);
    ASSERT_NE (offered, nullptr) << effectId;
    graph.setFilterBlock (id (row, column), *offered, false, false);
}

void GridViewTest::connect (int fromRow, int fromColumn, int toRow, int toColumn)
{
    ASSERT_TRUE (graph.addConnection ((int) id (fromRow, fromColumn), (int) id (toRow, toColumn), 0, 0, true));
}

// Works before buildView too, when only the model's messages are delivered. With a view, the new
// layout follows without animation.
void GridViewTest::deliver()
{
    graph.dispatchPendingMessages();
    if (view != nullptr)
        view->updateAllItemPositions (false);
}

// Jack bounds are relative to their cell, so the cell's position is added. A jack centred at 4, 20
// in a cell at 30, 5 gives 34, 25.
juce::Point<int> GridViewTest::jackCentre (int row, int column, bool input) const
{
    const auto* c = cell (row, column);
    const auto* jack = c->getJack (0, input);
    return c->getPosition() + jack->getBounds().getCentre();
}

juce::Point<int> GridViewTest::bodyCentre (int row, int column) const
{
    return cell (row, column)->getBounds().getCentre();
}

// Mouse events carry positions relative to their component, so both points are converted from the
// view's coordinates. The press time is set pressMs before the event, 80 milliseconds by default,
// which lets a test imitate a longer hold without waiting.
juce::MouseEvent GridViewTest::at (juce::Component& component, juce::Point<int> viewPoint, bool dragged,
                                   juce::ModifierKeys mods, std::optional<juce::Point<int>> down, int pressMs,
                                   int clicks) const
{
    const auto position = component.getLocalPoint (view.get(), viewPoint).toFloat();
    const auto downAt = component.getLocalPoint (view.get(), down.value_or (viewPoint)).toFloat();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component,
                             now, downAt, now - juce::RelativeTime::milliseconds (pressMs), clicks, dragged);
}

std::string GridViewTest::where (int blockId) const
{
    return cellText (graph, blockId);
}

std::vector<std::string> GridViewTest::cables() const
{
    return cableTexts (graph, false);
}

// A cable's input block is the one it starts from, so fromId is compared with the input id and
// toId with the output id. Swapped ends do not match.
CableComponent* GridViewTest::cableBetween (int fromId, int toId) const
{
    for (auto* child : view->getChildren())
        if (auto* cable = dynamic_cast<CableComponent*> (child))
            if (cable->getInputBlockId() == fromId && cable->getOutputBlockId() == toId)
                return cable;
    return nullptr;
}

// Calls the handler directly, so the view needs no keyboard focus. The result tells whether the
// view used the key.
bool GridViewTest::press (int keyCode, juce::ModifierKeys mods)
{
    return view->keyPressed (juce::KeyPress (keyCode, mods, 0));
}

namespace
{
// The device is added and both ports are enabled under this one name, so the three uses must
// agree.
const juce::String unitPort = "QOR-FX TAVO MIDI 1";
}

// The device is added to the backend before its ports are enabled, and the protocol is created
// last, on a manager that already has them. The graph then uses this protocol in place of the
// fixture's recording one.
GridUnitLink::GridUnitLink (GridFilterGraph& graph)
  : device (backend.addDevice (unitPort)),
    unit (device)
{
    gQOR_FX_MIDI_POLLING_ENABLED_CPU = 0;
    gQOR_FX_QOR_FX_DEVICE_UID = 1;
    manager.setMidiInputEnabled (unitPort, true, 1);
    manager.setMidiOutputEnabled (unitPort, true, 1);
    protocol = std::make_unique<QorFxMIDIProtocol2> (manager, nullptr);
    protocol->setOwner (nullptr);
    graph.setProtocolSource ([this] { return protocol.get(); });
}

// The protocol is shut down and destroyed first, then messages already posted are run while the
// manager, unit and backend still exist. Those members are destroyed only after this body ends.
GridUnitLink::~GridUnitLink()
{
    protocol->shutDown();
    protocol.reset();
    MessageLoop::runPosted();
}

// Looks through every request the unit has recorded, so one that arrived before the call counts as
// well. The function is the byte at index 5, and shorter requests are skipped.
bool GridUnitLink::receives (int function)
{
    return MessageLoop::runUntil (
        [this, function]
        {
            for (const auto& request : unit.getRequests())
                if (request.size() > 5 && request[5] == function)
                    return true;
            return false;
        },
        3000);
}
