// The grid panel offscreen on the grid model singleton with a fake unit model, a recording protocol and scripted
// dialogs: the selection messages the effect editor reads, the buttons of both modes, the collapsed display's
// stepping, preset loads, the input and output buttons' drags and menu, and painting with the shipped skin.

#include "grid/GridComponent.h"
#include "GridTestSupport.h"
#include "core/QorFxComponent.h"
#include "core/QorFxMessage.h"
#include "core/SettingsKeys.h"
#include "core/StandaloneFilterWindow.h"
#include "core/fixtures/ModelFixtures.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "grid/BlockComponentGrid.h"
#include "grid/GridFilterGraph.h"
#include "grid/IOBlockMenu.h"
#include "midi/MidiManager.h"
#include "presets/PresetManager.h"
#include "skins/SkinManager.h"
#include "support/MessageLoop.h"
#include "support/ScriptedDialogs.h"
#include "support/SettingsOncePerProcess.h"
#include "support/VirtualUnit.h"

#include <gtest/gtest.h>

namespace juce
{
// Failures show the messages as text.
inline void PrintTo (const StringArray& texts, std::ostream* out)
{
    *out << "{ " << texts.joinIntoString (" | ") << " }";
}
} // namespace juce

namespace
{
// Collects action messages in the order they arrive. A juce::ActionBroadcaster delivers them
// through the message loop, so a message sent is not in the list until the loop has run.
struct Messages final : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { got.add (message); }
    juce::StringArray got;
};

// Builds the expected announcement of a selection in the model. The part carries its own
// underscores: selected ("_NEW__", 130) ends in "_NEW__130", selected ("_", 0) in "_0".
juce::String selected (const char* part, int effect)
{
    return juce::String (QorFxMessage::kMessage_GridFilterSelected) + part + juce::String (effect);
}

// Builds the expected announcement of a choice made with a button, which ends in the effect id
// after one underscore, such as "_139". Messages carry effect ids, not block ids.
juce::String chosen (int effect)
{
    return juce::String (QorFxMessage::kMessage_GridFilterSelected_Effect) + "_" + juce::String (effect);
}

// Runs a real panel on the process-wide graph, preset manager and skin manager, with the unit
// model and the protocol replaced by members of the fixture. As the singletons outlive each test,
// TearDown() has to detach the members and empty what SetUp() filled.
struct GridComponentTest : testing::Test
{
    void SetUp() override
    {
        gQOR_FX_MODEL_NUM = 3;
        graph = GridFilterGraph::getInstance();
        graph->clear();
        graph->setModelLink (&model);
        graph->setProtocolSource ([this] { return &protocol; });
        presets = PresetManager::getInstance();
        skins = SkinManager::getInstance();
        // The skin has to be loaded before the panel is made, which is handed the skin manager in
        // its constructor.
        ASSERT_TRUE (
            skins->loadDocument (juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins/QE.sqory")).wasOk());
        panel = std::make_unique<GridComponent> (nullptr, presets, nullptr, skins);

        // A small effect list with one instance of each of six types, id and block id alike.
        // place() can use just these ids, and the type, not the upper-case name, is what the
        // collapsed display shows: "Pitch" for "PITCH 1".
        juce::XmlElement config ("CONFIG");
        auto* pool = config.createNewChildElement ("EffectPool");
        const std::pair<int, const char*> offered[] = {
            { 105, "Amp" },       { 118, "Flanger" }, { 130, "Pitch" },
            { 139, "InputGate" }, { 140, "Output" },  { 141, "Controllers" }
        };
        for (const auto& [id, type] : offered)
        {
            auto* instance = pool->createNewChildElement ("EffectPoolInstance");
            instance->setAttribute ("id", id);
            instance->setAttribute ("blockid", id);
            instance->setAttribute ("type", type);
            instance->setAttribute ("name", juce::String (type).toUpperCase() + " 1");
        }
        graph->populateFilterList (config);
        // Delivers what building the panel and the list left waiting before the listener is added,
        // so a test does not find the messages of its own set-up.
        settle();
        panel->addActionListener (&messages);
    }

    void TearDown() override
    {
        panel->removeActionListener (&messages);
        // The panel goes before the graph is cleared, so it does not react to the clean-up.
        panel.reset();
        graph->clear();
        graph->populateFilterList (juce::XmlElement ("CONFIG"));
        // The model and the protocol are members of the fixture and end with it. The graph must
        // not keep a link to either.
        graph->setModelLink (nullptr);
        graph->setProtocolSource (nullptr);
        presets->presetChanged (false, -1, -1);
        skins->clearXML();
        skins->clearCaches();
        juce::ImageCache::releaseUnusedImages(); // later tests register their own pictures under the same names
        gQOR_FX_MODEL_NUM = savedModel;
    }

    /** Delivers the broadcasts and action messages waiting now. */
    void settle() { MessageLoop::runPosted(); }

    // Cells are numbered row by row with 12 to a row: row 2, column 5 is index 2 * 12 + 5 = 29.
    // Rows 0 to 3 and columns 0 to 11 give the 48 cells; a place outside them is not checked for.
    juce::uint32 cellId (int row, int column) const
    {
        return graph->getFilterBlockByIndex (row * 12 + column)->blockId;
    }

    // Puts an effect into a cell. The effect must be in the list made by SetUp(), because the
    // entry found is dereferenced without a check. The panel hears of the edit once the message
    // loop runs, so tests call settle() after placing.
    void place (int row, int column, int effect)
    {
        graph->setFilterBlock (cellId (row, column), *graph->getFilterListFilterByUID (effect), false, false);
    }

    /** Messages sent by what the function does, once delivered. */
    juce::StringArray messagesOf (const std::function<void()>& action)
    {
        // Messages still waiting from earlier steps are delivered first and then dropped, so the
        // result holds just what the action caused.
        settle();
        messages.got.clear();
        action();
        settle();
        return messages.got;
    }

    // triggerClick() posts the click instead of running it, so the button's handler has not run
    // until settle() returns.
    void click (juce::Button& button) { button.triggerClick(), settle(); }

    // Read while the fixture is constructed, which is before SetUp() sets the model number to 3.
    int savedModel = gQOR_FX_MODEL_NUM;
    GridFilterGraph* graph = nullptr;
    PresetManager* presets = nullptr;
    SkinManager* skins = nullptr;
    FakeModelLink model;
    RecordingProtocol protocol;
    std::unique_ptr<GridComponent> panel;
    Messages messages;
    ScriptedDialogsScope scope;
};
} // namespace

TEST_F (GridComponentTest, IsTheEditorsGridPanel)
{
    EXPECT_EQ (panel->getName(), "GridEditor");
    EXPECT_EQ (panel->getWidth(), 1024);
    EXPECT_EQ (panel->getHeight(), 256);
    EXPECT_EQ (graph->getNumFilters(), 48);
    // The cast matters: the panel has several base classes, so its ActionBroadcaster part may lie
    // at another address than the panel itself.
    EXPECT_EQ (&panel->getActionBroadcaster(), static_cast<juce::ActionBroadcaster*> (panel.get()));

    // A second panel on the same model keeps the grid rather than adding cells to it.
    GridComponent second (nullptr, presets, nullptr, skins);
    EXPECT_EQ (graph->getNumFilters(), 48);
}

TEST_F (GridComponentTest, SelectionsAndEditsAreAnnouncedAsTheEffectEditorReadsThem)
{
    place (0, 1, 118);
    graph->setShuntBlock (cellId (0, 2), false);
    settle();

    struct Step
    {
        const char* what;
        std::function<void()> action;
        juce::StringArray expected;
    };
    // The steps build on one another, so their order counts: an edit is silent while the selected
    // cell keeps its effect, and that needs the selection made by the step before. An effect
    // selected in a cell is announced with "_SELECTED__", one newly put into the selected cell
    // with "_NEW__". The input and controllers blocks use a plain "_", as do an empty cell, a
    // shunt and no selection, which give effect 0.
    const Step steps[] = {
        { "select the cell holding 118",
          [&] { graph->setCurrentlySelectedBlockID ((int) cellId (0, 1), false); },
          { selected ("_SELECTED__", 118) } },
        { "select it again",
          [&] { graph->setCurrentlySelectedBlockID ((int) cellId (0, 1), false); },
          { selected ("_SELECTED__", 118) } },
        { "an edit that keeps 118 selected", [&] { graph->changed(); }, {} },
        { "select an empty cell",
          [&] { graph->setCurrentlySelectedBlockID ((int) cellId (1, 1), false); },
          { selected ("_", 0) } },
        { "an edit puts 130 into the selected cell", [&] { place (1, 1, 130); }, { selected ("_NEW__", 130) } },
        { "select a shunt",
          [&] { graph->setCurrentlySelectedBlockID ((int) cellId (0, 2), false); },
          { selected ("_", 0) } },
        { "select the input block", [&] { graph->setCurrentlySelectedBlockID (-1, false); }, { selected ("_", 139) } },
        { "an edit while the input stays selected", [&] { graph->changed(); }, {} },
        { "select the controllers block",
          [&] { graph->setCurrentlySelectedBlockID (-2, false); },
          { selected ("_", 141) } },
        { "select nothing", [&] { graph->setCurrentlySelectedBlockID (0, false); }, { selected ("_", 0) } },
    };
    for (const auto& step : steps)
        EXPECT_EQ (messagesOf (step.action), step.expected) << step.what;
}

TEST_F (GridComponentTest, ButtonsChooseTheShownBlockAndSetTheToggles)
{
    // The button announces its choice, and the selection of the block in the model is announced after it.
    EXPECT_EQ (messagesOf ([&] { click (*panel->gateButton); }), juce::StringArray (chosen (139), selected ("_", 139)));
    EXPECT_TRUE (panel->gateButton->getToggleState());
    EXPECT_FALSE (panel->outputButton->getToggleState());
    // The messages name the effect, the graph the block: the input is effect 139 but block -1, the
    // output effect 140 but block 1000.
    EXPECT_EQ (graph->getCurrentlySelectedBlockID(), -1);

    EXPECT_EQ (messagesOf ([&] { click (*panel->outputButton); }),
               juce::StringArray (chosen (140), selected ("_", 140)));
    EXPECT_FALSE (panel->gateButton->getToggleState());
    EXPECT_TRUE (panel->outputButton->getToggleState());
    EXPECT_EQ (graph->getCurrentlySelectedBlockID(), 1000);

    // The collapsed display's buttons change no toggle.
    EXPECT_EQ (messagesOf ([&] { click (*panel->gateButtonCollapsed); }),
               juce::StringArray (chosen (139), selected ("_", 139)));
    // The toggles still stand as the click on the output button left them, although the input is
    // now the selected block.
    EXPECT_FALSE (panel->gateButton->getToggleState());
    EXPECT_TRUE (panel->outputButton->getToggleState());
    EXPECT_EQ (graph->getCurrentlySelectedBlockID(), -1);
}

TEST_F (GridComponentTest, ArrowsStepThroughThePlacedEffectsAndWrap)
{
    place (0, 0, 105);
    place (2, 5, 130);
    settle();
    // Steps go by effect id within the range 100 to 170, not by place in the grid. With 105 and
    // 130 placed, going up from 130 finds nothing as far as 170 and starts again from the bottom,
    // at 105. Going down from 105 comes round to 130 in the same way.
    const std::tuple<const char*, int, bool, int> cases[] = {
        { "next from 130 wraps", 130, true, 105 },
        { "previous from 130", 130, false, 105 },
        { "previous from 105 wraps", 105, false, 130 },
        { "next from the controllers looks above 141 first, then wraps", 141, true, 105 },
        { "next from nothing starts above the first id", -1, true, 105 },
    };
    for (const auto& [name, from, forward, expected] : cases)
        EXPECT_EQ (GridComponent::stepPlacedEffect (*graph, from, forward, 100, 170), expected) << name;

    // clear() alone takes the cells away too, so an empty grid is made again. With no effect
    // placed the search ends with -1 instead of going round forever.
    graph->clear();
    graph->createEmptyGrid();
    EXPECT_EQ (GridComponent::stepPlacedEffect (*graph, 130, true, 100, 170), -1);
}

TEST_F (GridComponentTest, CollapsedArrowsAndControllersButtonAnnounceTheirChoice)
{
    // No effect placed: the arrows announce the current choice again.
    click (*panel->gateButtonCollapsed);
    panel->setCollapsed (true);
    EXPECT_EQ (messagesOf ([&] { click (*panel->effectsDisplayUpButtonCollapsed); }), juce::StringArray (chosen (139)));

    place (0, 0, 105);
    place (2, 5, 130);
    graph->setCurrentlySelectedBlockID ((int) cellId (2, 5), false);
    settle();
    // The panel was already collapsed when 130 was selected. Collapsing is what takes the shown
    // effect from the graph's selection, so it has to be expanded and collapsed again.
    panel->setCollapsed (false);
    panel->setCollapsed (true);
    ASSERT_EQ (panel->shownEffectID, 130);

    // With two effects placed, one step from 130 leads to 105 in either direction. The arrow also
    // moves the graph's selection to the cell that holds the new effect.
    EXPECT_EQ (messagesOf ([&] { click (*panel->effectsDisplayUpButtonCollapsed); }), juce::StringArray (chosen (105)));
    EXPECT_EQ (graph->getCurrentlySelectedBlockID(), (int) cellId (0, 0));
    EXPECT_EQ (messagesOf ([&] { click (*panel->effectsDisplayDownButtonCollapsed); }),
               juce::StringArray (chosen (130)));
    EXPECT_EQ (panel->getShownEffectName(), "Pitch");

    // The button is checked before use because the clicks below dereference it.
    ASSERT_NE (panel->controllersButtonCollapsed, nullptr);
    // The controllers button works as a switch: the first click shows 141 and keeps 130 in
    // lastEffectID, the second goes back to 130 and selects its cell again.
    EXPECT_EQ (messagesOf ([&] { click (*panel->controllersButtonCollapsed); }), juce::StringArray (chosen (141)));
    EXPECT_EQ (panel->lastEffectID, 130);
    EXPECT_EQ (graph->getCurrentlySelectedBlockID(), -2);
    EXPECT_EQ (messagesOf ([&] { click (*panel->controllersButtonCollapsed); }), juce::StringArray (chosen (130)));
    EXPECT_EQ (graph->getCurrentlySelectedBlockID(), (int) cellId (2, 5));
}

TEST_F (GridComponentTest, CollapsingShowsTheSelectedBlocksName)
{
    place (0, 3, 118);
    settle();
    graph->setCurrentlySelectedBlockID ((int) cellId (0, 3), false);
    settle();
    // The name is taken over at the moment of collapsing. That is why each further check expands
    // the panel, changes the selection, settles and collapses again.
    panel->setCollapsed (true);
    EXPECT_EQ (panel->getShownEffectName(), "Flanger");
    EXPECT_EQ (panel->shownEffectID, 118);
    EXPECT_TRUE (panel->gateButtonCollapsed->isVisible());
    EXPECT_FALSE (panel->gateButton->isVisible());

    panel->setCollapsed (false);
    graph->setCurrentlySelectedBlockID (1000, false);
    settle();
    panel->setCollapsed (true);
    EXPECT_EQ (panel->getShownEffectName(), "Output");
    EXPECT_EQ (panel->shownEffectID, 140);

    // An empty cell keeps what was shown.
    panel->setCollapsed (false);
    // Looked at before the message loop runs: a busy machine may run the timer within the settling below.
    EXPECT_TRUE (panel->isTimerRunning (GridComponent::layoutTimer)) << "expanding lays the grid out again";
    // Cell (3, 3) holds no effect, so collapsing finds no name to take over and "Output" from the
    // round before stays.
    graph->setCurrentlySelectedBlockID ((int) cellId (3, 3), false);
    settle();
    panel->setCollapsed (true);
    EXPECT_EQ (panel->getShownEffectName(), "Output");
}

TEST_F (GridComponentTest, EditsWhileCollapsedStillMarkThePresetChanged)
{
    // Starts from an unedited preset, so the mark found below can come from nothing but the edit.
    presets->presetChanged (false, -1, -1);
    panel->setCollapsed (true);
    const auto sent = messagesOf ([&] { place (1, 1, 118); });
    EXPECT_TRUE (presets->hasChanged());
    EXPECT_TRUE (sent.isEmpty()) << "the collapsed display chooses the shown effect itself";
}

TEST_F (GridComponentTest, APresetLoadRebuildsTheGridEvenRightAfterAReset)
{
    place (0, 0, 118);
    settle();
    // Resetting a block announces its effect with the plain "_", even though the cell holds a
    // placed effect.
    EXPECT_EQ (messagesOf ([&] { panel->initializeBlock ((int) cellId (0, 0)); }),
               juce::StringArray (selected ("_", 118)));
    EXPECT_EQ (model.stores, 1);

    // The unit model now holds another preset: 130 in the first place.
    model.at (0, 0).effectId = 130;
    // The load follows directly on the reset. If the panel still ignored preset changes on account
    // of the reset, the first cell would keep 118 instead of taking 130 from the unit model.
    presets->sendChange (false, true);
    settle();
    EXPECT_EQ (graph->getFilterBlockByIndex (0)->filterId, 130u) << "the load after the reset was swallowed";
    EXPECT_TRUE (panel->isTimerRunning (GridComponent::layoutTimer));
}

TEST_F (GridComponentTest, ResetsAnnounceTheBlockAndStoreThePreset)
{
    // The resets take block ids and the announcements give effect ids: -1 becomes 139, 1000
    // becomes 140 and -2 becomes 141. Block 0 means nothing is selected and is announced as effect
    // 0.
    const std::tuple<const char*, std::function<void()>, int> cases[] = {
        { "input block", [&] { panel->initializeBlock (-1); }, 139 },
        { "output block", [&] { panel->initializeBlock (1000); }, 140 },
        { "controllers block", [&] { panel->initializeBlock (-2); }, 141 },
        // Ids from the first to the last effect without an entry in the list are passed over, not dereferenced.
        { "whole grid from the output", [&] { panel->initializeGrid (1000); }, 140 },
        { "whole grid with nothing selected", [&] { panel->initializeGrid (0); }, 0 },
    };
    for (const auto& [name, reset, effect] : cases)
    {
        // The count runs on through the cases, so each one is measured by its difference: one
        // store for each reset, also for the whole grid.
        const auto storesBefore = model.stores;
        const auto sent = messagesOf (reset);
        SCOPED_TRACE (name);
        EXPECT_EQ (sent, juce::StringArray (selected ("_", effect)));
        EXPECT_EQ (model.stores, storesBefore + 1);
    }
}

TEST_F (GridComponentTest, AShownEffectNoLongerPlacedDoesNotSelectTheInputBlock)
{
    place (0, 0, 118);
    place (1, 0, 130);
    settle();
    graph->setCurrentlySelectedBlockID ((int) cellId (0, 0), false);
    settle();
    panel->setCollapsed (true);
    ASSERT_NE (panel->controllersButtonCollapsed, nullptr);
    // Shows the controllers and keeps 118 as the effect to go back to.
    click (*panel->controllersButtonCollapsed);
    EXPECT_EQ (panel->shownEffectID, 141);
    EXPECT_EQ (panel->lastEffectID, 118);

    // Takes 118 out of the grid while the controllers are shown, so the effect kept in
    // lastEffectID is no longer placed.
    graph->setEmptyBlock (cellId (0, 0), false);
    graph->resolveConnections();
    // The way back has no 118 to find and settles on 130, the one effect still placed. The input
    // block's id is -1, so a search that answers -1 for "not found" must not be passed on as a
    // selection.
    const auto sent = messagesOf ([&] { click (*panel->controllersButtonCollapsed); });
    EXPECT_EQ (sent, juce::StringArray (chosen (130)));
    EXPECT_EQ (graph->getCurrentlySelectedBlockID(), (int) cellId (1, 0));
    EXPECT_EQ (panel->getShownEffectName(), "Pitch");
}

TEST_F (GridComponentTest, DraggingFromTheOutputWaitsForTheLayout)
{
    auto& button = *panel->outputButton;
    // Calls the panel's handler directly with an event that comes from the output button, since
    // the panel tells its buttons apart by the event's component. The last argument marks the
    // mouse as dragged, which is needed because press and current position are the same.
    const auto drag = [&]
    {
        const auto at = button.getLocalBounds().getCentre().toFloat();
        const auto time = juce::Time::getCurrentTime();
        panel->mouseDrag (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                            juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                            &button, &button, time, at, time, 1, true));
    };
    // Started by hand and long enough at 500 ms to be still running when the drag follows at once.
    // The message loop does not run in between, so the timer cannot fire.
    panel->startTimer (GridComponent::layoutTimer, 500);
    drag();
    EXPECT_FALSE (panel->isTimerRunning (GridComponent::dragTimer));
    panel->stopTimer (GridComponent::layoutTimer);
    drag();
    // The drag itself begins from a timer, so the running timer is the sign that it was accepted.
    EXPECT_TRUE (panel->isTimerRunning (GridComponent::dragTimer));
}

TEST_F (GridComponentTest, APopupClickOnTheInputOpensItsMenuAndPasteStoresThePresetLater)
{
    auto& button = *panel->gateButton;
    // The event comes from the input button and is not marked as dragged, so it counts as a click.
    // The modifiers decide whether it is a popup click.
    const auto release = [&] (juce::ModifierKeys mods)
    {
        const auto at = button.getLocalBounds().getCentre().toFloat();
        const auto time = juce::Time::getCurrentTime();
        panel->mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f,
                                          0.0f, 0.0f, &button, &button, time, at, time, 1, false));
    };

    // The answer has to be queued before the release, because the menu asks for it while the
    // release is handled.
    scope.dialogs.answer (IOBlockMenu::copyId);
    release (juce::ModifierKeys::rightButtonModifier);
    // The clipboard holds the effect id 139, not the block id -1 of the input.
    EXPECT_EQ (panel->getClipboardEffectId(), 139);
    EXPECT_EQ (graph->getNumUndos(), 0) << "a copy is no grid edit";

    scope.dialogs.answer (IOBlockMenu::pasteId);
    int storesAtOnce = -1; // looked at before the message loop runs: a busy machine may run the store's timer soon
    const auto sent = messagesOf (
        [&]
        {
            release (juce::ModifierKeys::rightButtonModifier);
            storesAtOnce = model.stores;
        });
    EXPECT_EQ (sent, juce::StringArray (selected ("_", 139)));
    EXPECT_EQ (storesAtOnce, 0);
    // The store comes from a timer, so the message loop has to run until it has fired; settling
    // once need not be enough.
    EXPECT_TRUE (MessageLoop::runUntil ([this] { return model.stores == 1; }));

    // A plain release opens no menu.
    release (juce::ModifierKeys::leftButtonModifier);
    // Two answers were queued, and the two popup clicks, one for the copy and one for the paste,
    // have used both.
    EXPECT_FALSE (scope.dialogs.hasUnusedAnswers());
}

TEST_F (GridComponentTest, PaintsBothModesWithTheShippedSkin)
{
    EXPECT_GT (panel->getGridBounds().getWidth(), 0);
    // The button takes its size from the skin's picture, so a skin that did not load would show up
    // here.
    EXPECT_EQ (panel->gateButton->getWidth(), panel->gateButton->getNormalImage().getWidth());
    EXPECT_EQ (panel->gateButton->getPosition(), panel->getGridBounds().getPosition() + juce::Point<int> (-2, 16));

    // No pixels are compared: the painting just has to get through with the shipped pictures. The
    // inner block ends the Graphics object before the panel changes its mode.
    juce::Image expanded (juce::Image::ARGB, 1024, 256, true);
    {
        juce::Graphics g (expanded);
        panel->paintEntireComponent (g, true);
    }
    panel->setCollapsed (true);
    // The test sets the height of 64 itself to match the picture painted into.
    panel->setSize (1024, 64);
    juce::Image display (juce::Image::ARGB, 1024, 64, true);
    {
        juce::Graphics g (display);
        panel->paintEntireComponent (g, true);
    }
    EXPECT_TRUE (panel->effectsDisplayUpButtonCollapsed->isVisible());
    EXPECT_FALSE (panel->gateButton->isVisible());
    // The lower arrow sits below the upper one, overlapping it by 4 pixels.
    EXPECT_EQ (panel->effectsDisplayUpButtonCollapsed->getY(), panel->effectsDisplayDownButtonCollapsed->getY()
                                                                   + panel->effectsDisplayUpButtonCollapsed->getHeight()
                                                                   - 4);
}

// Follows a paste through the whole program: a real window, the graph, the store timers and the
// protocol, up to the messages a simulated unit receives. It does not use the fixture above, so it
// sets up and restores the shared state itself.
TEST (GridComponentOnTheUnit, APasteIntoACellSendsTheEditedPresetToTheUnitHalfASecondLater)
{
    bindSettingsOncePerProcess();
    ModelFixtures::Folder models; // the shipped configuration offers two instances of most types
    models.writeConfig (
        "Tavo", juce::File (QE_SOURCE_DIR).getChildFile ("resources/Configs/Tavo/default.qorml").loadFileAsString());
    models.writeProfile ("Tavo", "default.profile", ModelFixtures::makeSecondGenProfile()->toString());
    LoopbackMidiPortBackend ports;
    // The device has to exist before the window is made, which connects to the ports it finds.
    // Ports and unit are declared outside the window's block and so outlive it.
    VirtualUnit unit (ports.addDevice ("QOR-FX TAVO MIDI 1"));
    unit.setVersion (3, 4, 3);
    const auto savedModel = gQOR_FX_MODEL_NUM;
    gQOR_FX_MODEL_NUM = 3;
    auto* midi = MidiManager::getInstance();
    // Polling is off during the test, so the unit's list of requests is not filled by it; it is
    // turned on again at the end.
    midi->pollingEnabled = false;
    // The paste edits the process-wide preset manager's preset: later tests start from an unedited one.
    struct UneditedAfterwards
    {
        // A destructor does this also when an ASSERT below leaves the test early. Being declared
        // before the window's block, it runs after the window is gone.
        ~UneditedAfterwards() { PresetManager::getInstance()->presetChanged (false, -1, -1); }
    } uneditedAfterwards;
    {
        // The window is given a pointer to the settings, so they are declared first and destroyed
        // last.
        juce::PropertySet settings;
        StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings, &ports);
        auto* panel = dynamic_cast<GridComponent*> (window.getEditor()->getGridEditor());
        ASSERT_NE (panel, nullptr);
        MessageLoop::runPosted(); // the protocol follows the auto-connected ports on the message thread
        auto* graph = panel->graph;
        ASSERT_NE (graph->getFilterListFilterByUID (112), nullptr) << "the shipped configuration offers DELAY 1";

        const auto first = graph->getFilterBlockIDByIndex (0), second = graph->getFilterBlockIDByIndex (1);
        graph->setFilterBlock (first, *graph->getFilterListFilterByUID (112), false, false);
        graph->setCurrentlySelectedBlockID ((int) first, false);
        MessageLoop::runPosted();
        // Copies what is selected, so the selection of the first cell has to be made and delivered
        // before.
        panel->blockGrid->copySelectedEffect (false);
        graph->setCurrentlySelectedBlockID ((int) second, false);
        MessageLoop::runPosted();

        // The preset travels as 34 messages: a start, 32 data messages of 202 bytes and an end.
        const auto presetDataSent = [&unit]
        {
            const auto requests = unit.getRequests();
            // The size picks out the data messages: start, end and other traffic do not count, so
            // one complete preset gives 32.
            return std::count_if (requests.begin(), requests.end(), [] (const auto& r) { return r.size() == 202; });
        };
        // Each paste stores the preset once, when everything that would store it again is over.
        auto* protocol = midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID);
        ASSERT_NE (protocol, nullptr);
        const auto storedOnce = [&]
        {
            // Having 32 messages is not enough to stop waiting: either timer could still store the
            // preset again, or an upload could be under way. The test for at least 32 lets a
            // second upload end the wait too, so it is reported by the exact count below rather
            // than as a timeout.
            const auto settled = [&]
            {
                return presetDataSent() >= 32
                       && ! panel->blockGrid->isTimerRunning (BlockComponentGrid::storeAfterPasteTimer)
                       && ! graph->isTimerRunning (GridFilterGraph::storePresetTimer) && ! protocol->isUploading();
            };
            EXPECT_TRUE (MessageLoop::runUntil (settled)) << "the edited preset did not reach the unit";
            EXPECT_EQ (presetDataSent(), 32) << "the preset went more than once";
        };

        // Forgets the earlier traffic, so the count for this paste starts at 0.
        unit.clearRequests();
        panel->blockGrid->pasteToSelectedBlock();
        // The first cell already uses 112, so the copy goes into the other instance of the same
        // type, 113.
        EXPECT_EQ (graph->getFilterBlockByID (second)->filterId, 113u) << "the free DELAY 2 takes the settings";
        // The message loop has not run since the paste, so no timer can have fired and nothing may
        // have been sent yet.
        EXPECT_EQ (presetDataSent(), 0) << "stored at once";
        storedOnce();

        // Pasted onto the copied effect itself, which the undo history holds: the grid would store it too.
        graph->saveCurrentState();
        graph->setCurrentlySelectedBlockID ((int) first, false);
        MessageLoop::runPosted();
        unit.clearRequests();
        panel->blockGrid->pasteToSelectedBlock();
        // The target is the cell the copy came from, so the effect stays 112 instead of moving on
        // to another instance. The settled state checked next covers the graph's own store timer
        // as well as the paste's.
        EXPECT_EQ (graph->getFilterBlockByID (first)->filterId, 112u);
        storedOnce();
    }
    // Turned on again after the block above has closed the window.
    midi->pollingEnabled = true;
    gQOR_FX_MODEL_NUM = savedModel;
}
