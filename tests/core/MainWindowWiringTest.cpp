// The real main window, built as the application builds it (loopback MIDI ports, a scratch settings folder and home),
// must leave every hook, source and setter installed that the rest of the editor calls through. Each seam the running
// app installs has a row in the table of EverySeamIsInstalled; a seam added later joins it there.

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/database/TestWorkspace.h"
#include "AssetManager/tree/Nyo_TreePanelComponent.h"
#include "AssetManager/views/AssetManagerComponent.h"
#include "AssetManager/views/AssetManagerWindow.h"
#include "AssetManager/views/Nyo_ViewportComponent.h"
#include "AssetManager/views/Nyo_ViewportFooter.h"
#include "AssetManager/views/Nyo_ViewportToolbarManager.h"
#include "AssetManager/views/PanelResizer.h"
#include "controlunit/ControlComponent.h"
#include "controlunit/ControlLayoutManager.h"
#include "controlunit/ControlStripMenus.h"
#include "controlunit/PresetDisplayComponent.h"
#include "controlunit/TunerComponent.h"
#include "core/ConfigManager.h"
#include "core/EngineConstants.h"
#include "core/IdleNews.h"
#include "core/NyoAudioFilterStreamingDeviceManager.h"
#include "core/ProfileManager.h"
#include "core/QorFxComponent.h"
#include "core/QorFxFilter.h"
#include "core/QorFxMessage.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStorage.h"
#include "core/StandaloneFilterWindow.h"
#include "core/TimerThread.h"
#include "effects/EffectsComponent.h"
#include "fixtures/ModelFixtures.h"
#include "framework/DialogService.h"
#include "framework/DrawableButton.h"
#include "framework/ExternalFileDrag.h"
#include "framework/FramePacer.h"
#include "framework/LinkLauncher.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "framework/SafeFileWriter.h"
#include "grid/GridComponent.h"
#include "grid/GridFilterGraph.h"
#include "grid/UnitModelGridLink.h"
#include "midi/MidiManager.h"
#include "midi/MidiMergeThreadHost.h"
#include "midi/QorFxMIDIProtocol2.h"
#include "midi/QorFxMidiProtocolHost.h"
#include "preferences/ApplicationSettings.h"
#include "preferences/AudioMIDISettingsDialog.h"
#include "preferences/MIDITabComponent.h"
#include "preferences/WorkspaceTabComponent.h"
#include "presets/PresetManager.h"
#include "skins/SkinManager.h"
#include "support/FakeKeys.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/ScriptedDialogs.h"
#include "support/SettingsOncePerProcess.h"
#include "support/VirtualUnit1.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel1/core/Tempo.h"
#include "unitmodel1/effects/BlockTable.h"
#include "unitmodel1/effects/pitch.h"
#include "unitmodel2/Protocol2Effects.h"
#include "unitmodel2/Protocol2FilterBlocks.h"
#include "unitmodel2/Protocol2Params.h"
#include "unitmodel2/ProtocolProxy.h"
#include "widgets/QorFxDisplayMenu.h"
#include "widgets/QorFxToggleButton.h"
#include "widgets/iQorFxWidget.h"
#include "windows/MDICursorManager.h"
#include "windows/Nyo_LookAndFeel.h"
#include "windows/Nyo_MagnifierComponent.h"
#include "windows/Nyo_PeerHolderComp.h"
#include "windows/WindowedMagnifierComponentPeer.h"

#include <gtest/gtest.h>

namespace
{
/** Runs check on the asset manager window's first view while it shows the given asset-manager document (the
    fixture installation has none), then puts the document back; false without a view. */
bool withAssetSkin (std::unique_ptr<juce::XmlElement> document,
                    const std::function<bool (AssetManagerComponent&)>& check)
{
    // The window is looked up without being created, so a check cannot bring into being the very
    // thing it is meant to find. With no window or no view the result is false, and the seam
    // counts as not installed.
    auto* assets = AssetManagerWindow::getInstanceWithoutCreating();
    auto* view = assets != nullptr ? assets->getViews().getFirst() : nullptr;
    if (view == nullptr)
        return false;
    auto* skins = SkinManager::getInstance();
    // The present document is moved out and kept here while the other one stands in the skin
    // manager. It has to go back before the second pair of callbacks, since those make the tree
    // panel and the view take up whatever document is in place at that moment.
    auto saved = std::move (skins->qmXML);
    skins->qmXML = std::move (document);
    view->getTreePanel().changeSkinCallback();
    view->changeSkinCallback();
    // The check runs while the given document is in place and its answer is kept as a plain bool.
    // Anything it looked at in the tree or the list may be replaced by the callbacks that follow,
    // so no pointer may be carried out of it.
    const bool result = check (*view);
    skins->qmXML = std::move (saved);
    view->getTreePanel().changeSkinCallback();
    view->changeSkinCallback();
    return result;
}

/** The same with the shipped asset-manager document. */
bool withShippedAssetSkin (const std::function<bool (AssetManagerComponent&)>& check)
{
    // parseXML gives null when the file cannot be read or parsed, and the check then runs with no
    // document at all. The checks that use this helper look for a tree with entries, so they would
    // fail in that case.
    return withAssetSkin (juce::parseXML (juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins/QM.sqory")), check);
}

struct ChangeCounter : juce::ChangeListener
{
    // Counts deliveries, not sends: a ChangeBroadcaster merges several sendChangeMessage calls
    // made before the message loop runs into one callback. A test that wants separate loads
    // counted must let the loop run between them.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

/** Takes every process-wide seam away first, so that only the window can have installed what the tests find, and
    takes them away again afterwards (the state of a process without an editor). */
struct MainWindowWiring : testing::Test
{
    // Runs once before the first test of the suite, ahead of any window, because the windows read
    // their stored settings while they are being built.
    static void SetUpTestSuite()
    {
        bindSettingsOncePerProcess();
    }

    void SetUp() override
    {
        // Clearing before the test matters as much as clearing after it: a hook left by an earlier
        // suite would make a check pass although the window under test never installed it.
        removeSeams();
        savedModel = gQOR_FX_MODEL_NUM;
        savedMatches = gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES;
    }

    void TearDown() override
    {
        // The test's window is a local of the test body and is already destroyed here. What is
        // cleared now are pointers and callbacks in process-wide objects that could still lead to
        // it. The model number and the matches flag go back afterwards, so the next test sees the
        // values from before this one.
        removeSeams();
        gQOR_FX_MODEL_NUM = savedModel;
        gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES = savedMatches;
        // Without its buffers in the model proxy the process-wide librarian of later tests could load no preset.
        ProtocolProxy::getInstance()->setPresetSide (PresetManager::getInstance()->makePresetSide());
    }

    // Works only on process-wide objects, so it needs no fixture instance and can run with or
    // without a window having existed. A new seam that lives in such an object should be cleared
    // here as well, or its check could pass on what an earlier test left.
    static void removeSeams()
    {
        PROTOCOL2::setHostHooks ({});
        PROTOCOL1::sendModifierMessage = nullptr;
        auto* profiles = ProfileManager::getInstance();
        profiles->getCachedCabName = nullptr;
        profiles->requestCabNamesFromUnit = nullptr;
        auto* configs = ConfigManager::getInstance();
        // The lock belongs to the window's filter and ends with it, while the configuration
        // manager lives on. Left in place, the pointer would refer to a lock that no longer exists
        // when a later test loads a configuration.
        configs->setModelLock (nullptr);
        configs->areCacheDatabasesLoaded = nullptr;
        configs->reselectPresetSource = nullptr;
        ProtocolProxy::getInstance()->setPresetSide ({});
        // The filter also ends with its window, so the preset manager, which outlives it, must let
        // go of it.
        PresetManager::getInstance()->setFilter (nullptr);
        AssetUtilities::getInstance()->setModelSwitch ({});
        GridFilterGraph::getInstance()->setProtocolSource (nullptr);
        juce::Logger::setCurrentLogger (nullptr);
        Nyo_LookAndFeel::deleteDefault();
        NativeDialogService::setFileDialog (nullptr);
        LinkLauncher::install (nullptr);
    }

    // Handed to the window by address. As a fixture member it outlives the window, which is a
    // local of the test body.
    juce::PropertySet settings;
    TestWorkspace workspace;
    // Starting values only; SetUp overwrites both before a test body runs.
    int savedModel = 3, savedMatches = 0;
};
// The tests that give a window on the display the keyboard focus run alone: another test's window taking the
// display's focus would take their keys.
using MainWindowWiringOnTheDisplay = MainWindowWiring;
} // namespace

TEST_F (MainWindowWiring, EverySeamIsInstalled)
{
    // The scratch installation gets a configuration and a default profile for "Tavo", the name
    // that goes with model number 3. Folder, files and model number must all be in place before
    // the window is built, because its start-up loads the configuration for the current model.
    ModelFixtures::Folder models;
    models.writeConfig ("Tavo", ModelFixtures::makeSecondGenConfig()->toString());
    models.writeProfile ("Tavo", "default.profile", ModelFixtures::makeSecondGenProfile()->toString());
    gQOR_FX_MODEL_NUM = 3;

    // Declared before the window and therefore destroyed after it, since the window keeps using
    // the ports it was given by address.
    LoopbackMidiPortBackend ports;
    StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings, &ports);
    auto* filter = window.getFilter();
    auto* midi = MidiManager::getInstance();
    ASSERT_NE (filter, nullptr);

    // The rows are only stored here; the loop at the end runs them from top to bottom against one
    // window. Order counts: several rows show, resize or reselect something that later rows rely
    // on. A new row should leave the window as it found it, or stand behind the rows that it would
    // disturb.
    const std::pair<const char*, std::function<bool()>> seams[] = {
        { "second-generation modifier relay", [] { return PROTOCOL2::getHostHooks().sendModifierMessage != nullptr; } },
        { "second-generation bypass to the grid model",
          [] { return PROTOCOL2::getHostHooks().setBypassBlock != nullptr; } },
        { "second-generation looper state from the protocol",
          [] { return PROTOCOL2::getHostHooks().getLooperState != nullptr; } },
        { "second-generation looper front-panel page",
          [] { return PROTOCOL2::getLooperBlock()->gui == &PROTOCOL2::looper_gui_looper; } },
        { "first-generation modifier relay", [] { return PROTOCOL1::sendModifierMessage != nullptr; } },
        { "first-generation block upgrades of older patch layouts",
          [] { return PROTOCOL1::modelHooks.upgradeBlocks == &PROTOCOL1::upgradeBuiltBlocks; } },
        { "first-generation patch save of the type a reverb runs",
          [] { return PROTOCOL1::modelHooks.savedFirstWord == &PROTOCOL1::savedFirstWord; } },
        { "first-generation unit-side parser reset after a patch",
          [] { return PROTOCOL1::modelHooks.clearUnitParser != nullptr; } },
        { "first-generation pitch detector set up", [] { return PROTOCOL1::pdIsReady(); } },
        { "first-generation tempo-synced blocks following a tempo change",
          [] { return PROTOCOL1::modelHooks.updateTempo == &PROTOCOL1::updateTempo; } },
        { "first grid cell effect of the protocol in use",
          [midi]
          {
              // The cast is itself part of the check. It gives null when the device has no
              // protocol or one of another class, and either way the row fails without a null
              // pointer being used.
              auto* protocol =
                  dynamic_cast<QorFxMIDIProtocol2*> (midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID));
              return protocol != nullptr && protocol->hasFirstGridCellEffectSource();
          } },
        { "profile read ahead of the configuration step",
          [] { return ProfileManager::getInstance()->wasLastLoadPrepared(); } },
        { "configuration parsed ahead of the configuration step",
          [] { return ConfigManager::getInstance()->wasLastLoadPrepared(); } },
        { "cabinet names of the transfer host",
          [] { return ProfileManager::getInstance()->areCabinetNameHooksInstalled(); } },
        { "preset side of the model proxy", [] { return ProtocolProxy::getInstance()->hasPresetSide(); } },
        { "central state of the preset manager",
          [filter] { return PresetManager::getInstance()->getFilter() == filter; } },
        { "preset manager of the central state",
          [filter] { return filter->getPresetManager() == PresetManager::getInstance(); } },
        { "model-switch offer", [] { return AssetUtilities::getInstance()->hasModelSwitch(); } },
        { "asset manager made at start-up", [] { return AssetManager::getInstanceWithoutCreating() != nullptr; } },
        { "MIDI log as the framework's logger",
          [midi] { return juce::Logger::getCurrentLogger() == midi->getMidiLogger(); } },
        { "model lock of the configuration",
          [filter] { return ConfigManager::getInstance()->getModelLock() == &filter->getModelLock(); } },
        { "model lock of the asset decoders",
          [filter] { return AssetUtilities::getModelLock() == &filter->getModelLock(); } },
        { "cache hooks of the configuration",
          []
          {
              auto* configs = ConfigManager::getInstance();
              return configs->areCacheDatabasesLoaded != nullptr && configs->reselectPresetSource != nullptr;
          } },
        { "unit services of the asset databases", [] { return AssetDB::getUnitServices().transferHost != nullptr; } },
        { "bank transfers that stop part of the way told over the window",
          [] { return QorFxMidiProtocolHost::hasBankTransferReporter(); } },
        { "central state of the connection manager", [midi, filter] { return midi->getFilter() == filter; } },
        { "protocol source of the grid model", [] { return GridFilterGraph::getInstance()->hasProtocolSource(); } },
        { "preset store of the grid model",
          []
          {
              // The link is held through its general interface, so the cast asks first whether the
              // unit-model link is the one installed, and only then whether it has its preset
              // store.
              auto* link = dynamic_cast<UnitModelGridLink*> (GridFilterGraph::getInstance()->getModelLink());
              return link != nullptr && link->hasPresetStore();
          } },
        { "grid editor panel built, its layout timer started",
          [&window]
          {
              // A panel without its running layout timer would look built but never be laid out by
              // it, so the row asks for both.
              auto* grid = dynamic_cast<GridComponent*> (window.getEditor()->getGridEditor());
              return grid != nullptr && grid->isTimerRunning (GridComponent::layoutTimer);
          } },
        { "grid model mirrored by the central state",
          [filter]
          {
              auto* graph = GridFilterGraph::getInstance();
              return filter->getGraph() == graph && graph->getModelLink() != nullptr;
          } },
        { "foot-controller merge on the window's ports",
          [] { return MidiMergeThreadHost::getInstance()->getNumMergeThreads() == 2; } },
        { "internal clock driving the central state", [] { return TimerThread::getInstance()->isPlaying(); } },
        { "frame pacer painting the window's repaints, the displays' own frame timers resting",
          [&window] { return FramePacer::isInUse() && FramePacer::isWatching (window); } },
        { "the editor's chooser behind every file dialog", [] { return NativeDialogService::hasFileDialog(); } },
        { "system browser behind the manual and the maker's links",
          [] { return dynamic_cast<SystemLinkLauncher*> (LinkLauncher::getInstalled()) != nullptr; } },
        { "model configuration loaded at start-up",
          [&window] { return window.getEditor()->getStartUpConfigurationProblem().isEmpty(); } },
        { "skinned look-and-feel as the default one",
          []
          {
              return LnF != nullptr && &juce::LookAndFeel::getDefaultLookAndFeel() == LnF
                     && dynamic_cast<Nyo_LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()) != nullptr;
          } },
        { "modifier dialogs behind the page widgets' popup click",
          [] { return iQorFxWidget::hasModifierDialogFactory(); } },
        { "drag cursor manager made at start-up",
          [] { return MDICursorManager::getInstanceWithoutCreating() != nullptr; } },
        { "editor is the filter's AudioProcessorEditor",
          [&window] { return window.getFilter()->getActiveEditor() == window.getEditor(); } },
        { "splash screen shown at start-up", [&window] { return window.getEditor()->getSplash() != nullptr; } },
        { "central state that parameter widgets open their modifier dialogs for",
          [&window, filter] { return window.getEditor()->getFilter() == filter; } },
        { "skin damage told at start once the panels have asked for their pictures",
          [&window]
          {
              // indexOf gives -1 for an absent step. With "skin damage" alone in the list the
              // comparison would be 0 > -1 and hold, which is why "panels" is also asked for by
              // name. An absent "skin damage" fails by itself, as -1 is not greater than a valid
              // index.
              const auto& steps = window.getEditor()->getStartUpSteps();
              return steps.indexOf ("skin damage") > steps.indexOf ("panels") && steps.contains ("panels");
          } },
        { "start-up messages held back until the window shows",
          []
          {
              // Has to run before the next row, which shows the window and so ends the hold. Put
              // after it, this check would find the native dialog service and fail.
              auto* hold = dynamic_cast<DialogService::MessageHold*> (&DialogService::get());
              return hold != nullptr && hold->isHolding();
          } },
        { "modal component dialog and text entry of the dialog seam, once the window shows",
          [&window]
          {
              // This is the step that puts the window on the screen for the rest of the table. The
              // dialog service changes over in the message loop and not inside setVisible, so the
              // row waits for it with a generous limit.
              window.setVisible (true);
              return MessageLoop::runUntil (
                  [] { return dynamic_cast<NativeDialogService*> (&DialogService::get()) != nullptr; }, 10000);
          } },
        { "main window dockable as the main document",
          [&window]
          {
              // The detour through a Component pointer leaves the question to run time. Casting
              // the window's own type to one of its bases would be settled by the compiler and
              // would test nothing.
              juce::Component* asComponent = &window;
              return dynamic_cast<MDIPanelWindow*> (asComponent) != nullptr && window.isMainWindow();
          } },
        { "editor shown through the magnifier",
          [&window]
          {
              juce::Component* magnifier = window.getMagnifier();
              return magnifier != nullptr && window.getContentComponent() == magnifier;
          } },
        { "magnified editor's holder behind every window at a zoom of 150 %, its drags handed on by the magnifier",
          [&window]
          {
              auto* view = window.getMagnifier();
              if (view == nullptr)
                  return false;
              // Multiplying before dividing keeps the half: in whole numbers 3 / 2 alone is 1,
              // while a width of 1024 times 3 / 2 gives 1536.
              window.setContentComponentSize (view->getDefaultWidth() * 3 / 2, view->getDefaultHeight() * 3 / 2);
              auto* magnifier = view->getMagnifierComponent();
              auto* holder = magnifier->getHolder();
              // Index 0 of the desktop's list is the component furthest back. The scale factor is
              // compared with 1.0 first, so that the row does not go on to judge a holder that was
              // never put to use.
              const auto atTheBack = magnifier->getScaleFactor() > 1.0 && holder->isOnDesktop()
                                     && juce::Desktop::getInstance().getComponent (0) == holder
                                     && magnifier->getMagnifiedSurface() == holder;
              const auto handsOnDrags = dynamic_cast<juce::DragAndDropTarget*> (magnifier) != nullptr;
              // Takes the zoom back before the row returns, because later rows go on with the same
              // window. The findings from the zoomed state were stored above; the final test then
              // also demands that the factor is exactly 1.0 again.
              window.resetSize (false);
              return atTheBack && handsOnDrags && magnifier->getScaleFactor() == 1.0;
          } },
        { "asset manager window made, its panel remembered by the main window",
          [&window]
          {
              auto* assets = AssetManagerWindow::getInstanceWithoutCreating();
              // Compares identities: the panel that the main window remembers must be the one of
              // the existing asset manager window, not just some panel.
              return assets != nullptr && window.ownerPanel.getComponent() == assets->getMDIPanel();
          } },
        { "effect editor panel made last, its layout manager inside",
          [&window]
          {
              auto* editor = window.getEditor();
              auto* effects = dynamic_cast<EffectsComponent*> (editor->getEffectEditor());
              // The last child is the one added last, which also puts it in front of its siblings.
              // The layout manager's parent is compared too, since one that was made but never
              // added to the panel would not be drawn.
              return effects != nullptr && editor->getChildren().getLast() == effects
                     && effects->getLayoutManager() != nullptr
                     && effects->getLayoutManager()->getParentComponent() == effects;
          } },
        { "effect editor following the grid editor's selection messages",
          [&window]
          {
              auto* editor = window.getEditor();
              auto* grid = dynamic_cast<juce::ActionBroadcaster*> (editor->getGridEditor());
              auto* effects = dynamic_cast<EffectsComponent*> (editor->getEffectEditor());
              if (grid == nullptr || effects == nullptr)
                  return false;
              // The grid's own start-up selection can still be on its way and come after this one: the selection is
              // sent again until the editor shows it (an editor that does not follow never does).
              const auto selected = juce::String (QorFxMessage::kMessage_GridFilterSelected) + "_141";
              // The condition does the sending. Each round first looks whether effect 141 is shown
              // and sends the selection again only if not, so no further message follows once the
              // editor has taken it.
              return MessageLoop::runUntil (
                  [grid, effects, &selected]
                  {
                      if (effects->getCurrentEffectId() == 141)
                          return true;
                      grid->sendActionMessage (selected);
                      return false;
                  });
          } },
        { "effect header: X/Y menu on the popup click, block-library menu and its actions, global-block button",
          [&window]
          {
              auto* effects = dynamic_cast<EffectsComponent*> (window.getEditor()->getEffectEditor());
              if (effects == nullptr)
                  return false;
              // The fixture installation has no skin: give the header of the shown effect its four widgets.
              auto* skins = SkinManager::getInstance();
              // The skin document is set aside and put back below, in the same way as for the
              // asset manager's document. The made-up one names its layout after the type of the
              // effect shown at this moment, the one the row before selected; under any other name
              // the header would get no widgets.
              auto saved = std::move (skins->skinXML);
              skins->skinXML =
                  juce::parseXML ("<SKIN><EffectLayouts><EffectLayout name=\"" + effects->getCurrentTypeName()
                                  + "\" widgetStyle=\"s\"/></EffectLayouts><WidgetStyles><WidgetStyle name=\"s\">"
                                    "<Widget name=\"menu\"/><Widget name=\"library\"/><Widget name=\"global\"/>"
                                    "<Widget name=\"XY\"/></WidgetStyle></WidgetStyles></SKIN>");
              effects->changeSkinCallback();
              auto* xy = effects->getXYButton();
              auto* library = effects->getLibraryMenu();
              auto* global = effects->getGlobalButton();
              // Settled into a bool while the made-up skin is still in place. The second
              // changeSkinCallback rebuilds the header from the kept document, and the three
              // widget pointers must not be used after it.
              const bool live = xy != nullptr && xy->reportsPopupClick() && library != nullptr
                                && ! library->isDisabled() && library->onLibraryMenu != nullptr && global != nullptr
                                && global->isEnabled();
              skins->skinXML = std::move (saved);
              effects->changeSkinCallback();
              return live;
          } },
        { "Ctrl+M in the editor opens the asset manager window",
          [&window]
          {
              // Calls the key handler directly, so the row needs no keyboard focus. What counts is
              // the window's visibility afterwards, not the handler's return value.
              window.getEditor()->keyPressed (juce::KeyPress ('m', juce::ModifierKeys::commandModifier, 0));
              auto* assets = AssetManagerWindow::getInstanceWithoutCreating();
              return assets != nullptr && assets->isVisible();
          } },
        { "asset-manager view of the editor's source in the asset manager window, its list with the command "
          "layer's audition and edits",
          []
          {
              auto* assets = AssetManagerWindow::getInstanceWithoutCreating();
              auto* view = assets != nullptr ? assets->getViews().getFirst() : nullptr;
              if (view == nullptr)
                  return false;
              auto& list = view->getListView();
              const auto path = AssetManagerWindow::currentSourcePath();
              // With no source path yet there is no view to look up, so an empty path is accepted.
              // With a path, the lookup must lead to this very view.
              return list.audition != nullptr && list.editAtImport != nullptr && list.editAtSource != nullptr
                     && (path.isEmpty() || assets->findViewWithPathOf (path) == view)
                     && list.getParentComponent() == &view->getViewport();
          } },
        { "asset list handing the files of a drag that leaves the editor to the window system's file drag",
          []
          {
              auto* assets = AssetManagerWindow::getInstanceWithoutCreating();
              auto* view = assets != nullptr ? assets->getViews().getFirst() : nullptr;
              using HandOut = bool (*) (const juce::StringArray&, bool, juce::Component*);
              // target gives a pointer only when the std::function holds exactly this type, a
              // plain function pointer. A lambda that calls the same function would give null
              // here, so the hook has to be assigned the function itself.
              const auto* target = view != nullptr ? view->getListView().handOutFiles.target<HandOut>() : nullptr;
              return target != nullptr && *target == &ExternalFileDrag::handToDesktop;
          } },
        { "asset list taking the keys its view's other parts leave, and the mouse over the asset manager window",
          []
          {
              auto* assets = AssetManagerWindow::getInstanceWithoutCreating();
              auto* view = assets != nullptr ? assets->getViews().getFirst() : nullptr;
              if (view == nullptr)
                  return false;
              auto& list = view->getListView();
              // Key view and mouse window are two separate links. The first lets the list take
              // keys that the view's other parts leave, the second lets it follow the mouse over
              // the whole window, so one being set says nothing about the other.
              return list.getKeyView() == view && list.getMouseWindow() == assets;
          } },
        { "view toolbar strip of the skin's toolbar group in the pane above the list",
          []
          {
              // The fixture installation has no asset-manager skin, so the strip holds no toolbars here.
              auto* assets = AssetManagerWindow::getInstanceWithoutCreating();
              auto* view = assets != nullptr ? assets->getViews().getFirst() : nullptr;
              auto* toolbars = view != nullptr ? view->getViewport().getToolbarManager() : nullptr;
              return toolbars != nullptr && toolbars->getParentComponent() == &view->getViewport()
                     && toolbars->isVisible();
          } },
        { "view footer's progress bar reading the MIDI layer's transfer progress and the job's preset count",
          []
          {
              auto* assets = AssetManagerWindow::getInstanceWithoutCreating();
              auto* view = assets != nullptr ? assets->getViews().getFirst() : nullptr;
              // Compares the installed functions themselves, since a bar reading some other source
              // would look the same while no transfer runs. The footer's height is included
              // because a footer with its bar wired but squeezed flat would show nothing.
              return view != nullptr
                     && view->getFooter().getProgressWidget().getProgressBar().getProgressFunction()
                            == &Nyo_ProgressWidgetComponent::currentProgress
                     && view->getFooter().getProgressWidget().getProgressBar().getTextFunction()
                            == &Nyo_ProgressWidgetComponent::currentText
                     && view->getFooter().getHeight() == AssetManagerComponent::defaultFooterHeight;
          } },
        { "view dividers that lay the view out again when dragged",
          []
          {
              auto* assets = AssetManagerWindow::getInstanceWithoutCreating();
              auto* view = assets != nullptr ? assets->getViews().getFirst() : nullptr;
              return view != nullptr && view->getTreeResizer().getParentComponent() == view
                     && view->getInfoResizer().getParentComponent() == view;
          } },
        { "view toolbars above the list in the view's viewport pane, and the footer and info panel beside them",
          []
          {
              auto* assets = AssetManagerWindow::getInstanceWithoutCreating();
              auto* view = assets != nullptr ? assets->getViews().getFirst() : nullptr;
              if (view == nullptr)
                  return false;
              auto* toolbars = view->getViewport().getToolbarManager();
              return toolbars != nullptr && toolbars->getParentComponent() == &view->getViewport()
                     && view->getFooter().getParentComponent() == view
                     && view->getInfoPanel().getParentComponent() == view && view->getAssetList() != nullptr;
          } },
        { "View, Window, Settings and Qor-Edit buttons in the asset manager window's title bar, left to right",
          []
          {
              auto* assets = AssetManagerWindow::getInstanceWithoutCreating();
              if (assets == nullptr)
                  return false;
              // Listed in the order wanted on the screen. The loop compares each button with the
              // one before it, so changing the order in the title bar means changing this array.
              const juce::Button* order[] = { &assets->getViewButton(), &assets->getWindowButton(),
                                              &assets->getSettingsButton(), &assets->getEditorButton() };
              // getRight is the first column after the button, so the comparison asks for a gap. A
              // button at x 10 that is 20 wide has its right edge at 30, and the next one must
              // start at 31 or later; i > 0 keeps the first button from looking at a neighbour it
              // does not have.
              for (size_t i = 0; i < std::size (order); ++i)
                  if (! order[i]->isVisible() || order[i]->getParentComponent() != assets
                      || (i > 0 && order[i - 1]->getRight() >= order[i]->getX()))
                      return false;
              return true;
          } },
        { "asset manager window's Settings opening the application settings on the auditions tab",
          []
          {
              auto* assets = AssetManagerWindow::getInstanceWithoutCreating();
              if (assets == nullptr)
                  return false;
              ScriptedDialogsScope dialogs;
              // Stays -1 when no dialog opens or the content is of another class, and no tab index
              // matches that.
              int shownTab = -1;
              // Its Mouse tab holds "Show Tooltips": the editor takes the setting when the window closes.
              auto* editor = dynamic_cast<QorFxComponent*> (assets->getEditorComponent());
              const auto keptTooltips = gQOR_FX_SHOW_ALL_TOOLTIPS;
              // The opposite of what the editor shows now, so that the setting has to change for
              // the row to pass. A fixed value could already be in force and prove nothing.
              const auto tooltipsWanted = editor != nullptr && ! editor->showsTooltips();
              // The scripted dialogs call this instead of waiting for a user, so it plays the part
              // of the open window: it notes the tab and changes the setting the way the Mouse tab
              // would, before the window closes.
              dialogs.dialogs.answerModal (
                  [&] (juce::Component& content)
                  {
                      if (auto* shown = dynamic_cast<ApplicationSettings*> (&content))
                          shownTab = shown->getTabs().getCurrentTabIndex();
                      gQOR_FX_SHOW_ALL_TOOLTIPS = tooltipsWanted ? 1 : 0;
                      return 0;
                  });
              assets->buttonClicked (&assets->getSettingsButton());
              // Read before the setting is put back. After that the editor is told to take the old
              // value again, so that later rows find the tooltips as they were.
              const auto tooltipsTaken = editor != nullptr && editor->showsTooltips() == tooltipsWanted;
              gQOR_FX_SHOW_ALL_TOOLTIPS = keptTooltips;
              if (editor != nullptr)
                  editor->takeTooltipSetting();
              // The auditionsTab number counts from 1 while the tab component counts from 0, hence
              // the subtraction. Exactly one window may have been shown, so a second one opened by
              // the same click would fail the row.
              return shownTab == AssetManagerWindow::auditionsTab - 1 && dialogs.dialogs.getShown().size() == 1
                     && dialogs.dialogs.getShown()[0].title == ApplicationSettings::windowTitle && tooltipsTaken;
          } },
        { "right-click on the asset list of the asset manager window shows the command layer's viewport menu",
          []
          {
              // The fixture installation has no asset-manager document: give the list a viewport and its menu.
              return withAssetSkin (
                  juce::parseXML ("<QMSKIN><VIEWS><VIEW name=\"DEFAULT\"><TREEPANEL/><VIEWPORTS><VIEWPORT "
                                  "name=\"DEFAULT\" fileFilter=\"ANY\" viewportContextMenu=\"vp\"/></VIEWPORTS>"
                                  "</VIEW></VIEWS><MENUS><MENU name=\"vp\"><ITEM text=\"Paste\" "
                                  "function=\"PASTE_ASSETS\"/></MENU></MENUS></QMSKIN>"),
                  [] (AssetManagerComponent& view)
                  {
                      ScriptedDialogsScope scripted;
                      // An answer of 0 dismisses the menu with nothing chosen, so no paste is
                      // carried out. The items offered are still recorded in lastMenu, and those
                      // are what the row reads.
                      scripted.dialogs.answer (0);
                      auto& list = view.getListView();
                      list.backgroundClicked (mouseEventOn (
                          list, { 1.0f, 1.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
                      return scripted.dialogs.lastMenu.size() == 1 && scripted.dialogs.lastMenu.front().text == "Paste";
                  });
          } },
        { "source tree of the skin's places left of the asset list, its presets node selected and its clicks "
          "shown in the list",
          []
          {
              return withShippedAssetSkin (
                  [] (AssetManagerComponent& view)
                  {
                      auto& panel = view.getTreePanel();
                      auto* tree = panel.getSourceTree();
                      // The panel hands back its owner as an iSourceTreeOwner, so the view is cast
                      // to that base before the two are compared. Size and position are checked as
                      // well, since a tree that exists but has no width, or lies over the list,
                      // would not serve the user. The selection arrives only through the message
                      // loop and is waited for last.
                      return panel.findOwner() == static_cast<iSourceTreeOwner*> (&view) && tree != nullptr
                             && tree->getRootItem() != nullptr && tree->getRootItem()->getNumSubItems() > 0
                             && panel.getWidth() > 0 && panel.getRight() <= view.getViewport().getX()
                             && MessageLoop::runUntil (
                                 [tree]
                                 {
                                     auto* selected = tree->getSelectedItem (0);
                                     return selected != nullptr && selected->getItemFunction() == "QOREDIT_PRESETS";
                                 });
                  });
          } },
        { "source tree of the asset view, which the command layer's node conditions and tree commands read",
          []
          {
              return withShippedAssetSkin (
                  [] (AssetManagerComponent& view)
                  {
                      // The command layer reads the view through this interface, so the row asks
                      // through it too. Both ways must lead to the same tree, or commands would
                      // act on a selection the user does not see.
                      iAssetListOwner& commandsSee = view;
                      return commandsSee.getSourceTree() != nullptr
                             && commandsSee.getSourceTree() == view.getTreePanel().getSourceTree();
                  });
          } },
        { "control strip panel made third at the top, its strip inside",
          [&window]
          {
              auto* editor = window.getEditor();
              auto* panel = dynamic_cast<ControlComponent*> (editor->getControlUnit());
              // The place among the siblings is measured against the grid editor and not as a
              // fixed number: the strip must come directly after it. skinReady shows that the
              // strip inside went through its skin step, which its mere existence would not tell.
              return panel != nullptr && panel->getBounds() == juce::Rectangle<int> (0, 0, 1024, 128)
                     && editor->getIndexOfChildComponent (panel)
                            == editor->getIndexOfChildComponent (editor->getGridEditor()) + 1
                     && panel->getLayoutManager() != nullptr && panel->getLayoutManager()->skinReady;
          } },
        { "effect editor following the control strip's tempo message",
          [&window]
          {
              auto* editor = window.getEditor();
              auto* effects = dynamic_cast<EffectsComponent*> (editor->getEffectEditor());
              auto* panel = dynamic_cast<ControlComponent*> (editor->getControlUnit());
              return effects != nullptr && panel != nullptr
                     && effects->getControlMessages() == &panel->getActionBroadcaster();
          } },
        { "control strip listening to the unit's protocol",
          [midi, &window]
          {
              auto* panel = dynamic_cast<ControlComponent*> (window.getEditor()->getControlUnit());
              auto* protocol = midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID);
              // The protocol is compared with the one the connection manager now has for the
              // unit's device. A strip that kept the protocol of an earlier choice would hold a
              // pointer that is not null and still be wrong.
              return panel != nullptr && protocol != nullptr && panel->getLayoutManager()->protocol == protocol;
          } },
        { "main window of the editor, which the strip's \"MIDI Settings...\" shows the MIDI settings over",
          [&window] { return window.getEditor()->getMainWindow() == &window; } },
        { "tuner panel made first, hidden",
          [&window]
          {
              auto* editor = window.getEditor();
              auto* tuner = dynamic_cast<TunerComponent*> (editor->getTuner());
              // Index 0 makes it the child furthest back. It starts hidden, so the row that opens
              // it next is the first to show it.
              return tuner != nullptr && editor->getIndexOfChildComponent (tuner) == 0 && ! tuner->isVisible();
          } },
        { "tuner panel opening below the strip and closing again, the editor growing by it",
          [&window]
          {
              auto* editor = window.getEditor();
              if (editor->getTuner() == nullptr)
                  return false;
              editor->setTunerCollapsed (false);
              // The strip ends at y 128, so a tuner at y 128 lies directly below it. The editor
              // grows from 642 to 706, which are the 64 pixels the open tuner adds.
              const bool opened = editor->getHeight() == 706 && editor->getTuner()->isVisible()
                                  && editor->getTuner()->getY() == 128;
              // Closed again before the row returns, whatever the first half found. The height
              // must come back to exactly 642, so opening and closing may not add up to a drift.
              editor->setTunerCollapsed (true);
              return opened && editor->getHeight() == 642 && ! editor->getTuner()->isVisible();
          } },
        { "look-and-feel that draws coloured popup items",
          [&window] { return dynamic_cast<Nyo_LookAndFeel*> (&window.getEditor()->getLookAndFeel()) != nullptr; } },
        { "strip's resting LED tick and snapshot woken by an edit and by the connection manager",
          [&window]
          {
              auto* panel = dynamic_cast<ControlComponent*> (window.getEditor()->getControlUnit());
              if (panel == nullptr || panel->getLayoutManager() == nullptr)
                  return false;
              auto* strip = panel->getLayoutManager();
              // The snapshot moves onto its resting tick after its first tick.
              if (! MessageLoop::runUntil ([strip] { return ! strip->isTimerRunning (ControlLayoutManager::indicatorTimer); }))
                  return false;
              const auto wokenBy = [panel, strip] (juce::ChangeBroadcaster& news)
              {
                  // The counts are taken before the message is sent, so only wakes that follow
                  // this message count. Both the LED tick and the snapshot have to move on; the
                  // inner lambda copies the two numbers.
                  const auto led = panel->getTickWakes(), snapshot = strip->getIndicatorWakes();
                  news.sendChangeMessage();
                  return MessageLoop::runUntil (
                      [=] { return panel->getTickWakes() > led && strip->getIndicatorWakes() > snapshot; });
              };
              // The two broadcasters are tried one after the other, so each has to wake the strip
              // by itself. Sent together, one working connection could hide that the other was
              // never made.
              return wokenBy (IdleNews::editState()) && wokenBy (IdleNews::connectionState());
          } },
        { "main window's resting status tick woken by the connection manager",
          [&window]
          {
              const auto before = window.getStatusTickWakes();
              IdleNews::connectionState().sendChangeMessage();
              return MessageLoop::runUntil ([&window, before] { return window.getStatusTickWakes() > before; });
          } },
        { "no text field while nothing is edited (each keeps the desktop's mouse poll going)",
          [&window]
          {
              // Declared as a std::function and not with auto, because the lambda calls itself by
              // this name. It counts the component given and then goes down through its children
              // at any depth, so a field nested inside a panel is found too.
              const std::function<int (juce::Component&)> countFields = [&] (juce::Component& c)
              {
                  auto n = dynamic_cast<juce::TextEditor*> (&c) != nullptr ? 1 : 0;
                  for (auto* child : c.getChildren())
                      n += countFields (*child);
                  return n;
              };
              // As the last row it runs after menus, dialogs, the tuner and the skins have been
              // opened and closed. A text field left behind in one of the two windows by any of
              // those steps is counted here.
              auto fields = countFields (window);
              if (auto* assets = AssetManagerWindow::getInstanceWithoutCreating())
                  fields += countFields (*assets);
              return fields == 0;
          } },
    };

    // EXPECT and not ASSERT, so one failing row does not hide the others, and the name printed
    // says which seam is absent.
    for (const auto& [name, installed] : seams)
        EXPECT_TRUE (installed()) << name;
}

// With no unit the strip's tick rests; an amplifier that an undo takes off the grid still leaves the preset display's
// amplifier line.
TEST_F (MainWindowWiring, AnAmplifierUndoneOffTheGridLeavesThePresetDisplayWithNoUnit)
{
    ModelFixtures::Folder models;
    models.writeConfig ("Tavo", ModelFixtures::makeSecondGenConfig()->toString());
    models.writeProfile ("Tavo", "default.profile", ModelFixtures::makeSecondGenProfile()->toString());
    gQOR_FX_MODEL_NUM = 3;
    // The strip builds its preset display from the skin: the shipped one, for this test only.
    auto* skins = SkinManager::getInstance();
    ASSERT_TRUE (skins->loadDocument (juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins/QE.sqory")).wasOk());
    // Made only once the document has loaded, and before the window. Locals go in reverse order,
    // so the skin is cleared after the window that draws with it is gone.
    const juce::ScopeGuard unskinned { [skins]
                                       {
                                           skins->clearXML();
                                           skins->clearCaches();
                                       } };

    LoopbackMidiPortBackend ports;
    StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings, &ports);
    auto* panel = dynamic_cast<ControlComponent*> (window.getEditor()->getControlUnit());
    ASSERT_TRUE (panel != nullptr && panel->getLayoutManager() != nullptr);
    // The preset display is made by the message loop after the window is built, so the reference
    // below may only be taken once this wait has succeeded.
    ASSERT_TRUE (MessageLoop::runUntil ([panel] { return panel->getLayoutManager()->presetDisplay != nullptr; }));
    auto& display = *panel->getLayoutManager()->presetDisplay;
    const auto ampLine = [&display] { return display.getAmpLines()[0]; };
    auto* graph = GridFilterGraph::getInstance();
    const auto* offered = graph->getFilterListFilterByUID (106);
    ASSERT_NE (offered, nullptr);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ampLine() == "AMP 1 : (NOT USED)"; })) << ampLine();
    // The unused line must be there before the tick is expected to rest. Without this wait a tick
    // still running from the start could refresh the line later, and the test would pass without
    // anything waking the strip.
    ASSERT_TRUE (MessageLoop::runUntil ([panel] { return ! panel->isTicking(); })) << "the tick rests";

    // One state is saved before the amplifier is placed and one after it, so that stepping back
    // has the grid without it to return to.
    graph->saveCurrentState();
    graph->setFilterBlock (graph->getFilterBlockIDByIndex (13), *offered, false, false);
    graph->saveCurrentState();
    // Reads the unit model, not the grid model. The grid changes at once, while the unit model
    // follows through the message loop, so this is used as a condition to wait for, both on
    // placing and on undoing.
    const auto placed = [] { return PROTOCOL2::findEffect (106)->inUse != 0; };
    ASSERT_TRUE (MessageLoop::runUntil (placed)) << "the amplifier reaches the unit model";
    // The fixture's profile names no amplifier: the line is given the name a shipped profile shows.
    display.setAmpName ("TUBE PRE", 0);
    // Waiting for the tick to rest again is the point of the test: from here on only the undo
    // itself can bring the line up to date. The name set above makes the line differ from the
    // unused text, so the last check cannot pass on a line that never changed.
    ASSERT_TRUE (MessageLoop::runUntil ([panel] { return ! panel->isTicking(); }));

    graph->restorePreviousState();
    // -1 means that the grid no longer holds the effect. This is asserted without waiting, because
    // the undo changes the grid model directly and only what follows from it needs the loop.
    ASSERT_EQ (graph->getFilterBlockIDByFilterID (106), -1);
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return ! placed(); }));
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return ampLine() == "AMP 1 : (NOT USED)"; })) << ampLine();
}

TEST_F (MainWindowWiring, TheStripsMidiSettingsShowTheWindowsPortsInAModalDialog)
{
    ModelFixtures::Folder models;
    models.writeConfig ("Tavo", ModelFixtures::makeSecondGenConfig()->toString());
    models.writeProfile ("Tavo", "default.profile", ModelFixtures::makeSecondGenProfile()->toString());
    gQOR_FX_MODEL_NUM = 3;
    ScriptedDialogsScope dialogs;

    LoopbackMidiPortBackend ports;
    // The port must exist before the window is built, and its name is what the test later looks
    // for in the dialog's input list.
    ports.addDevice ("Interface");
    StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings, &ports);
    auto* panel = dynamic_cast<ControlComponent*> (window.getEditor()->getControlUnit());
    ASSERT_NE (panel, nullptr);

    juce::StringArray shownInputs;
    // Chooses the menu item in advance. Both answers have to be set before showSettingsMenu is
    // called, as the menu and the dialog it opens run one after the other inside that call.
    dialogs.dialogs.answer (ControlStripMenus::settingsMidi);
    dialogs.dialogs.answerModal (
        [&] (juce::Component& content)
        {
            auto* dialog = dynamic_cast<AudioMIDISettingsDialog*> (&content);
            // A window of another class is simply closed. The list of inputs then stays empty and
            // the checks below report it, along with the class that was really shown.
            if (dialog == nullptr)
                return 0;
            if (auto* tab = dynamic_cast<MIDITabComponent*> (dialog->getTab ("MIDI")))
                for (int i = 0; i < tab->inputList.getNumItems(); ++i)
                    shownInputs.add (tab->inputList.getItemText (i));
            return 0;
        });
    panel->getLayoutManager()->showSettingsMenu();

    ASSERT_FALSE (dialogs.dialogs.lastMenu.empty());
    EXPECT_EQ (dialogs.dialogs.lastMenu.front().text, "MIDI Settings...");
    // The menu is recorded first and the window it opened second, so the dialog is entry 1. ASSERT
    // guards the indexing that follows.
    ASSERT_EQ (dialogs.dialogs.getShown().size(), 2u);
    EXPECT_EQ (dialogs.dialogs.getShown()[1].kind, "modal");
    EXPECT_EQ (dialogs.dialogs.getShown()[1].title, "MIDI Settings");
    EXPECT_EQ (dialogs.dialogs.getShown()[1].message, "AudioMIDISettingsDialog");
    EXPECT_TRUE (shownInputs.contains ("Interface")) << shownInputs.joinIntoString (", ");
}

namespace
{
/** Starts the main window with the stored workspace setting named (none when empty) and the workspace window answered
    by answer, which is handed the form; the stored setting is put back afterwards. Returns what was shown. */
std::vector<ScriptedDialogs::Shown> startWithWorkspaceSetting (const juce::String& named,
                                                               std::function<void (WorkspaceTabComponent&)> answer)
{
    ModelFixtures::Folder models;
    models.writeConfig ("Tavo", ModelFixtures::makeSecondGenConfig()->toString());
    models.writeProfile ("Tavo", "default.profile", ModelFixtures::makeSecondGenProfile()->toString());
    gQOR_FX_MODEL_NUM = 3;

    auto* stored = SettingsStorage::getInstance()->getUserSettings();
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded with
    // EXPECT and the function leaves by hand before the pointer is used.
    EXPECT_NE (stored, nullptr);
    if (stored == nullptr)
        return {};
    const auto keptWorkspace = stored->getValue ("defaultWorkspaceFolder");
    // Removing the key and not storing an empty value is what makes this a first start.
    if (named.isEmpty())
        stored->removeValue ("defaultWorkspaceFolder");
    else
        stored->setValue ("defaultWorkspaceFolder", named);

    ScriptedDialogsScope dialogs;
    dialogs.dialogs.answerModal (
        [&] (juce::Component& content)
        {
            // A cast to a reference throws when the window is of another class, so a wrong window
            // stops the test here and is not answered as if it were the workspace form.
            auto& chooser = dynamic_cast<WorkspaceTabComponent&> (content);
            answer (chooser);
            // triggerClick only posts the click, so the loop has to run until the form has closed
            // itself. Its result is below 0 while it is open, and that result is passed on as the
            // answer of the modal window.
            chooser.saveButton.triggerClick();
            MessageLoop::runUntil ([&chooser] { return chooser.getCloseResult() >= 0; });
            return chooser.getCloseResult();
        });

    LoopbackMidiPortBackend ports;
    juce::PropertySet settings;
    {
        StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings, &ports);
        EXPECT_NE (window.getEditor(), nullptr);
    }
    stored->setValue ("defaultWorkspaceFolder", keptWorkspace);
    return dialogs.dialogs.getShown();
}
} // namespace

TEST_F (MainWindowWiring, AFirstStartAsksForTheWorkspaceAndSavingMakesIt)
{
    // Lies inside the scratch workspace, so the folders made by saving go away with it.
    const auto chosen = workspace.root.getChildFile ("Chosen At First Start");
    const auto shown = startWithWorkspaceSetting ({},
                                                  [&] (WorkspaceTabComponent& chooser)
                                                  {
                                                      EXPECT_EQ (chooser.currentPathField.getText(), "(NOT SET)");
                                                      EXPECT_TRUE (chooser.warningLabel.isVisible())
                                                          << "the first-run form";
                                                      EXPECT_TRUE (NativeDialogService::hasFileDialog())
                                                          << "its \"Browse...\" shows the editor's own chooser";
                                                      chooser.newPathField.setText (chosen.getFullPathName());
                                                  });

    ASSERT_FALSE (shown.empty());
    EXPECT_EQ (shown.front().title, "Workspace Settings...");
    // The path is read from the global, which holds UTF-8, because that is what the rest of the
    // editor works from. The two folders below show that saving also laid out the workspace and
    // did not merely store its name.
    EXPECT_EQ (juce::String::fromUTF8 (gQOR_FX_DEFAULT_WORKSPACE_FOLDER), chosen.getFullPathName());
    EXPECT_TRUE (chosen.getChildFile ("QorFx/BankA").isDirectory());
    EXPECT_TRUE (chosen.getChildFile ("CnP").isDirectory());
}

TEST_F (MainWindowWiring, AMissingWorkspaceIsSaidAtTheStartAndMadeAgainOnlyWhenChosen)
{
    // The settings name a library on a disk that is not mounted now: the start says so before anything is made, and
    // "Save Changes" with the path shown makes it again there.
    const auto missing = workspace.root.getChildFile ("Second Disk/Library");
    juce::String note;
    // Starts as true, so the check below fails if the form was never shown. Starting from false
    // would let the test pass without the question having been asked.
    bool existedWhenAsked = true;
    const auto shown =
        startWithWorkspaceSetting (missing.getFullPathName(),
                                   [&] (WorkspaceTabComponent& chooser)
                                   {
                                       note = chooser.noteLabel.getText();
                                       existedWhenAsked = missing.exists();
                                       // The form already carries the stored path, and this
                                       // callback types nothing. The helper's click on the save
                                       // button alone must then be enough to make the folder again
                                       // at the same place.
                                       EXPECT_EQ (chooser.newPathField.getText(), missing.getFullPathName());
                                   });

    ASSERT_FALSE (shown.empty());
    EXPECT_EQ (shown.front().title, "Workspace Settings...");
    EXPECT_FALSE (existedWhenAsked) << "nothing made before the user chose";
    EXPECT_TRUE (note.contains ("missing")) << note;
    EXPECT_TRUE (note.contains (missing.getFullPathName())) << note;
    EXPECT_EQ (juce::String::fromUTF8 (gQOR_FX_DEFAULT_WORKSPACE_FOLDER), missing.getFullPathName());
    EXPECT_TRUE (missing.getChildFile ("QorFx/BankA").isDirectory());
}

TEST_F (MainWindowWiring, TheControlStripsSettingsMenuOpensEveryPreferenceWindow)
{
    ModelFixtures::Folder models;
    models.writeConfig ("Tavo", ModelFixtures::makeSecondGenConfig()->toString());
    models.writeProfile ("Tavo", "default.profile", ModelFixtures::makeSecondGenProfile()->toString());
    gQOR_FX_MODEL_NUM = 3;

    LoopbackMidiPortBackend ports;
    StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings, &ports);
    auto* panel = dynamic_cast<ControlComponent*> (window.getEditor()->getControlUnit());
    ASSERT_NE (panel, nullptr);
    auto* strip = panel->getLayoutManager();
    ASSERT_NE (strip, nullptr);

    ScriptedDialogsScope dialogs;
    // Menu item number, window title and content class. The numbers are the results that the popup
    // menu returns, so they must follow the menu and not the order of the rows.
    const std::tuple<int, const char*, const char*> items[] = {
        { 5, "Application Settings...", "ApplicationSettings" },
        { 2, "Editor Settings...", "EditorSettingsDialog" },
        { 3, "GUI Settings...", "AppSettingsDialog" },
        { 4, "Workspace Settings...", "WorkspaceTabComponent" },
    };
    for (const auto& [item, title, content] : items)
    {
        SCOPED_TRACE (title);
        dialogs.dialogs.answer (item);
        // Cleared for each window, so an opener noted for the first one cannot be taken for that
        // of a later one.
        juce::Component* openedBy = nullptr;
        // The windows that hold "Show Tooltips" hand it to the editor when they close: each turns it over.
        const auto tooltipsWanted = ! window.getEditor()->showsTooltips();
        dialogs.dialogs.answerModal (
            [&openedBy, tooltipsWanted] (juce::Component& shown)
            {
                if (auto* application = dynamic_cast<ApplicationSettings*> (&shown))
                    openedBy = application->getOpener();
                gQOR_FX_SHOW_ALL_TOOLTIPS = tooltipsWanted ? 1 : 0;
                return 0;
            });
        // Each pass adds two entries, the menu and the window it opens. Counting from the present
        // size keeps the check right for later passes: the first goes from 0 to 2, the second from
        // 2 to 4.
        const auto before = dialogs.dialogs.getShown().size();
        strip->showSettingsMenu();
        ASSERT_EQ (dialogs.dialogs.getShown().size(), before + 2);
        const auto& shown = dialogs.dialogs.getShown().back();
        EXPECT_EQ (shown.kind, "modal");
        EXPECT_EQ (shown.title, title);
        EXPECT_EQ (shown.message, content);
        // Only the application settings report their opener, so the pointer says nothing for the
        // other three.
        if (item == 5)
        {
            EXPECT_EQ (openedBy, strip);
        }
        // Items 5 and 3 are the windows that hand the tooltip setting to the editor on closing.
        // The wanted value is the opposite of what the editor showed before this pass, so a window
        // that handed nothing over would be noticed.
        if (item == 5 || item == 3)
        {
            EXPECT_EQ (window.getEditor()->showsTooltips(), tooltipsWanted);
        }
    }
}

TEST_F (MainWindowWiringOnTheDisplay, TheEditorShowsTooltipsOnlyWhenTheSettingSaysSoFromTheStart)
{
    ModelFixtures::Folder models;
    models.writeConfig ("Tavo", ModelFixtures::makeSecondGenConfig()->toString());
    models.writeProfile ("Tavo", "default.profile", ModelFixtures::makeSecondGenProfile()->toString());
    gQOR_FX_MODEL_NUM = 3;
    LoopbackMidiPortBackend ports;
    juce::TextButton tipped;
    tipped.setTooltip ("A tip");

    // The start-up reads the setting from the settings file.
    auto* stored = SettingsStorage::getInstance()->getUserSettings();
    ASSERT_NE (stored, nullptr);
    // Remembered apart from the value, since an absent key also reads as an empty string. At the
    // end the key is removed again if it was not there before, so that later starts meet the same
    // file.
    const auto hadSetting = stored->containsKey ("showTooltips");
    const auto kept = stored->getValue ("showTooltips");
    for (const auto setting : { 1, 0 })
    {
        SCOPED_TRACE (setting);
        stored->setValue ("showTooltips", setting);
        // The global gets the opposite of the stored value: with 1 in the file it holds 0. It can
        // match after the start only if the window really read the file.
        gQOR_FX_SHOW_ALL_TOOLTIPS = 1 - setting;
        // A new window for each value, because the setting is tested as it is read at the start.
        // It ends with the loop pass, before the next value is stored.
        StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings, &ports);
        auto* editor = window.getEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (gQOR_FX_SHOW_ALL_TOOLTIPS, setting);
        EXPECT_EQ (editor->showsTooltips(), setting != 0);
        // The framework gives a tip only while the program is in front.
        window.setVisible (true);
        ASSERT_TRUE (FakeKeys::focus (window));
        auto* tips = editor->getTooltipWindow();
        if (setting != 0)
        {
            // ASSERT and not EXPECT, as the next line uses the pointer.
            ASSERT_NE (tips, nullptr);
            EXPECT_EQ (tips->getTipFor (tipped), "A tip");
        }
        else
        {
            // No tooltip window at all: nothing polls the mouse for a tip that would not be shown.
            EXPECT_EQ (tips, nullptr);
        }
    }
    if (hadSetting)
        stored->setValue ("showTooltips", kept);
    else
        stored->removeValue ("showTooltips");
}

TEST_F (MainWindowWiring, AStartWithoutAConfigurationSaysWhyOverTheWindowAndGoesOn)
{
    // Nothing is written into this folder, so the configuration for model 3 cannot be found. The
    // folder must still stay alive during the test, since the expected message is compared with
    // its path.
    ModelFixtures::Folder emptyInstallation;
    gQOR_FX_MODEL_NUM = 3;
    ScriptedDialogsScope dialogs;

    LoopbackMidiPortBackend ports;
    StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings, &ports);
    const auto& problem = window.getEditor()->getStartUpConfigurationProblem();
    EXPECT_TRUE (problem.contains (emptyInstallation.getRoot().getChildFile ("Configs").getFullPathName())) << problem;
    EXPECT_TRUE (problem.contains ("Tavo")) << problem;
    EXPECT_TRUE (problem.contains ("The file doesn't exist")) << problem;
    EXPECT_TRUE (AssetManager::getInstanceWithoutCreating() != nullptr) << "the start went on";

    // Nothing is shown while the window is not on the screen; once it is, the alert comes over it.
    MessageLoop::runFor (300);
    EXPECT_TRUE (dialogs.dialogs.getShown().empty()) << "an alert before the main window shows on an empty screen";
    // The answer has to be ready before the window is shown, because the alert comes up from the
    // message loop soon after.
    dialogs.dialogs.answer (0);
    window.setVisible (true);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! dialogs.dialogs.getShown().empty(); }, 10000));
    const auto& shown = dialogs.dialogs.getShown().front();
    EXPECT_EQ (shown.title, "Failed to open file...");
    EXPECT_TRUE (shown.message.contains ("The file doesn't exist")) << shown.message;
    // The alert must belong to the main window, so that it opens over it and not somewhere on the
    // screen by itself.
    EXPECT_EQ (shown.over, &window);
}

TEST_F (MainWindowWiring, AConfigurationThatCannotBeReadIsAnAlertOverTheWindow)
{
    ModelFixtures::Folder models;
    // Well-formed XML with the wrong root element, so the file is found and parsed, and the load
    // fails only on what it contains. That separates this message from the one for an absent file.
    models.writeConfig ("Tavo", "<?xml version=\"1.0\"?>\n<PROFILE name=\"not a configuration\"/>\n");
    models.writeProfile ("Tavo", "default.profile", ModelFixtures::makeSecondGenProfile()->toString());
    gQOR_FX_MODEL_NUM = 3;
    ScriptedDialogsScope dialogs;

    LoopbackMidiPortBackend ports;
    StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings, &ports);
    EXPECT_TRUE (window.getEditor()->getStartUpConfigurationProblem().contains ("Not a valid Config file"));
    // The problem is already known to the editor at this point, yet nothing may be shown before
    // the window is visible.
    EXPECT_TRUE (dialogs.dialogs.getShown().empty());

    dialogs.dialogs.answer (0);
    window.setVisible (true);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! dialogs.dialogs.getShown().empty(); }, 10000))
        << "the start said nothing about the configuration";
    const auto& shown = dialogs.dialogs.getShown().front();
    EXPECT_EQ (shown.kind, "message");
    EXPECT_EQ (shown.title, "Failed to open file...");
    EXPECT_TRUE (shown.message.contains (ConfigManager::getConfigFileFor (3).getFullPathName())) << shown.message;
    EXPECT_TRUE (shown.message.contains ("Not a valid Config file")) << shown.message;
    EXPECT_EQ (shown.over, &window);
    // One failure gives one alert, even though the text was both kept by the editor and held back
    // during the start.
    EXPECT_EQ (dialogs.dialogs.getShown().size(), 1u);
}

TEST_F (MainWindowWiring, AReplyOfTheOtherGenerationLoadsItsConfigurationOnceAndRebuildsTheUnitCaches)
{
    ModelFixtures::Folder models;
    models.writeConfig ("Tavo", ModelFixtures::makeSecondGenConfig()->toString());
    models.writeProfile ("Tavo", "default.profile", ModelFixtures::makeSecondGenProfile()->toString());
    // Both generations are installed: the start loads "Tavo" for model 3, and the reply of a
    // "Brio" unit must lead to the other pair of files. Without the second pair the switch would
    // have nothing to load.
    models.writeConfig ("Brio", ModelFixtures::makeFirstGenConfig()->toString());
    models.writeProfile ("Brio", "default.profile", ModelFixtures::makeFirstGenProfile()->toString());
    gQOR_FX_MODEL_NUM = 3;

    LoopbackMidiPortBackend ports;
    // Answers on the port just added as a first-generation unit. The version 2.5 set here is the
    // one the configuration must later report itself loaded for.
    VirtualUnit1 unit (ports.addDevice ("Brio MIDI"));
    unit.setVersion (2, 5);

    StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings, &ports);
    auto* configs = ConfigManager::getInstance();
    ASSERT_TRUE (window.getEditor()->getStartUpConfigurationProblem().isEmpty());
    ASSERT_STREQ (gXMLConfigName, "Fixture Tavo");
    EXPECT_EQ (configs->getModelLock(), &window.getFilter()->getModelLock());

    // The second generation's cache holds an image of its own; the switch must not leave it to the first generation.
    auto* assets = AssetManager::getInstance();
    const auto cacheFolder = juce::File (assets->getQorFxBankDB (0)->dbPath);
    const auto stale = cacheFolder.getChildFile ("second generation.syx");
    // The temporary vector lives until the whole expression has been evaluated, so its data is
    // valid for the length of the write. The file stands for a preset image that the second
    // generation left in the cache folder.
    ASSERT_TRUE (SafeFileWriter::write (stale, std::vector<uint8_t> (6487, 0x10).data(), 6487).wasOk());

    // Delivers a notice still waiting from the start before the counter is attached; otherwise it
    // would be counted as a second load.
    configs->dispatchPendingMessages(); // the start-up load's own notice, if any
    ChangeCounter loads;
    configs->addChangeListener (&loads);
    // Off the process-wide manager however the test ends: a failed assertion returns early, and a later test's load
    // would call the counter that went with this test.
    struct StopCounting
    {
        // Runs even after the explicit removal further down, where taking off a listener that is
        // no longer registered has no effect. The counter is declared first and so outlives this
        // object.
        ~StopCounting() { ConfigManager::getInstance()->removeChangeListener (counter); }
        ChangeCounter* counter;
    } stopCounting { &loads };

    auto& devices = window.getDeviceManager()->getMidiDevices();
    // Input and output are both enabled for the unit's device id, as the unit can only be
    // recognised when the request goes out and its reply comes back.
    devices.setMidiInputEnabled ("Brio MIDI", true, gQOR_FX_QOR_FX_DEVICE_UID);
    devices.setMidiOutputEnabled ("Brio MIDI", true, gQOR_FX_QOR_FX_DEVICE_UID);

    auto* midi = MidiManager::getInstance();
    ASSERT_TRUE (MessageLoop::runUntil (
        [&]
        {
            // The fields start at -1 in each round, so a unit that has not answered yet cannot be
            // read as model 1.
            iQorFxMidiProtocol::QFXVERSIONINFO info { -1, -1, -1, -1 };
            midi->getVersionInfo (info);
            // All four must hold together. The model number alone could be known before the host
            // has changed over to the first-generation protocol, and the checks below need both.
            return midi->isConnected() && info.modelNum == 1 && midi->getCurrentHost() != nullptr
                   && midi->getCurrentHost()->getProtocolVersion() == 1;
        },
        60000));
    // Two more polls: the first-generation protocol answering again must load nothing more.
    MessageLoop::runFor (2 * MidiManager::pollIntervalMs);
    // Detached before the checks and, above all, before the load at the end that brings the second
    // generation back, which must not be counted.
    configs->removeChangeListener (&loads);

    EXPECT_EQ (gQOR_FX_MODEL_NUM, 1);
    EXPECT_STREQ (gXMLConfigName, "Fixture Brio");
    EXPECT_EQ (loads.count, 1);
    EXPECT_TRUE (configs->isLoadedFor (1, 2, 5));
    EXPECT_EQ (configs->getModelLock(), &window.getFilter()->getModelLock());

    EXPECT_FALSE (stale.exists()) << "the unit's caches were emptied for the first generation";
    // Asked for again after the switch, and not taken from before it, so that the loop below looks
    // at the database rebuilt for the first generation.
    const auto rebuilt = assets->getQorFxBankDB (0);
    // The caches are rebuilt on workers: a bound for a busy machine, not a timing.
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return assets->areCacheDBsLoaded(); }, 60000));
    // Without this an empty database would pass, since the loop would have no slot to look at.
    ASSERT_GT (rebuilt->getNumItems(), 0);
    for (int i = 0; i < rebuilt->getNumItems(); ++i)
        EXPECT_EQ (rebuilt->getAssetInfo (i, AssetTypes::ANY)->sysexType, SysexTypes::PRESET) << "slot " << i;

    // The configuration manager outlives the test: it goes back to the second generation the others start from.
    devices.setMidiInputEnabled ("Brio MIDI", false, 0);
    devices.setMidiOutputEnabled ("Brio MIDI", false, 0);
    // The model number goes first because the load picks its file by it; in the other order the
    // first generation's configuration would be read again. The scratch folder still exists here,
    // so "Tavo" can be found.
    window.getFilter()->setModelNum (3);
    EXPECT_TRUE (configs->loadConfigQuietly (false));
}
