#include "QorFxComponent.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/views/AssetManagerWindow.h"
#include "ConfigManager.h"
#include "CustomSplash.h"
#include "EditorSeams.h"
#include "NyoAudioFilterStreamingDeviceManager.h"
#include "ProfileManager.h"
#include "QorFxFilter.h"
#include "SettingsKeys.h"
#include "SettingsManager.h"
#include "SettingsStorage.h"
#include "StandaloneFilterWindow.h"
#include "TimerThread.h"
#include "controlunit/ControlComponent.h"
#include "controlunit/ControlLayoutManager.h"
#include "controlunit/TunerComponent.h"
#include "effects/EffectsComponent.h"
#include "framework/DialogService.h"
#include "framework/PlatformPaths.h"
#include "framework/StartTimeline.h"
#include "grid/GridComponent.h"
#include "grid/GridFilterGraph.h"
#include "midi/MidiManager.h"
#include "midi/MidiMergeThreadHost.h"
#include "preferences/WorkspaceTabComponent.h"
#include "presets/PresetManager.h"
#include "skins/SkinableComponentList.h"
#include "windows/MDICursorManager.h"
#include "windows/Nyo_LookAndFeel.h"

QorFxComponent::QorFxComponent (QorFxFilter* filterToEdit)
  : juce::AudioProcessorEditor (filterToEdit),
    filter (filterToEdit)
{
    setName ("QorFxComponent");
    setOpaque (true);
    setWantsKeyboardFocus (true);
    initialize();
}

QorFxComponent::~QorFxComponent()
{
    destroy();
    delete splash.getComponent();

    if (auto* skins = SkinManager::getInstanceWithoutCreating())
        skins->removeQMDocumentListener (this);
    if (filterBound)
        EditorSeams::releaseFilter (*filter);
}

void QorFxComponent::initialize()
{
    width = designWidth;
    height = designHeight;
    step ("size");
    bindSettingsStorage();
    loadSettings();
    prepareWorkspace();
    loadSkin();
    createLookAndFeel();
    showSplash();
    startMidi();
    startFootControllerMerge();
    startInternalClock();
    loadConfiguration();
    createPresetManager();
    createAssetSingletons();
    checkForUsbUnit();
    createPanels();
    setInitialSize();
    handPresetManagerToFilter();
    startGridRepositioning();
    reportSkinDamage();
    takeTooltipSetting();
}

void QorFxComponent::step (const char* name)
{
    startUpSteps.add (name);
    StartTimeline::mark (name);
}

void QorFxComponent::takeTooltipSetting()
{
    if (gQOR_FX_SHOW_ALL_TOOLTIPS == 0)
        tooltipWindow.reset();
    else if (tooltipWindow == nullptr)
        tooltipWindow = std::make_unique<juce::TooltipWindow> (nullptr, tooltipDelayMs);
}

void QorFxComponent::bindSettingsStorage()
{
    step ("settings storage");
    // The application binds the storage before anything else; binding it again with the same parameters would only
    // close and reopen the file the settings were just read from, so an existing binding is kept.
    auto* storage = SettingsStorage::getInstance();
    if (storage != nullptr && ! storage->isBound())
    {
        const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
        storage->bind (PlatformPaths::getUserConfigFolder(), SettingsStorage::getBundleNameForExecutable (executable));
    }
}

void QorFxComponent::loadSettings()
{
    step ("settings");
    settingsManager = SettingsManager::getInstance();
    if (settingsManager != nullptr)
        settingsManager->loadSettings();
    // The unit settings of the restored central state win over the settings file's, before anything reads them: the
    // configuration below is the restored model's.
    filter->getStateRecord().reapplyRestoredUnitSettings();
    // The model and firmware are known now: the configuration and the profile the configuration step loads are read
    // meanwhile, on workers. The application started both reads already when it guessed this unit; they are kept
    // then, and only a wrong guess is replaced.
    if (auto* config = ConfigManager::getInstance())
        config->prepareConfig();
    if (auto* profiles = ProfileManager::getInstance())
        profiles->prepareProfile();
}

void QorFxComponent::prepareWorkspace()
{
    step ("workspace");
    // The first start's workspace window may ask for a folder: with the editor's own chooser.
    EditorSeams::installFileDialog();
    // The first start (no workspace chosen yet), and a start whose workspace cannot be used, ask for one before
    // anything else is loaded; the chooser makes the folders it saves. A window closed without a choice leaves the
    // setting empty, so the next start asks again, and meanwhile the default workspace is repaired, so that the
    // librarian has its folders.
    WorkspaceTabComponent::prepareAtStart();
}

void QorFxComponent::loadSkin()
{
    step ("skin");
    skinManager = SkinManager::getInstance();
    // With no skin installed the editor still starts, unskinned; the reason is kept by the skin manager.
    if (skinManager != nullptr)
    {
        skinManager->loadSkin();
        skinManager->addQMDocumentListener (this);
    }
    // The asset manager reads its views and icons from the current skin, whichever is current when it asks.
    if (auto* workspace = QMXMLParserHelper::getInstance())
        workspace->setSkinSource ({ []() -> juce::XmlElement*
                                    {
                                        auto* skins = SkinManager::getInstanceWithoutCreating();
                                        return skins != nullptr ? skins->getQMXML() : nullptr;
                                    },
                                    [] (juce::int64 hash)
                                    { return SkinManager::getImageFromHashcodeAndTest (hash); } });
}

void QorFxComponent::createLookAndFeel()
{
    step ("look and feel");
    // Every window and menu is drawn from the skin just loaded; the application deletes it at shutdown.
    Nyo_LookAndFeel::installDefault();
}

void QorFxComponent::showSplash()
{
    step ("splash");
    // A splash screen is a window of its own: without a display there is nothing to show it on.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return;

    const auto image = SkinManager::getImageFromHashcodeAndTest (juce::String (splashImageName).hashCode64());
    auto* shown = new CustomSplash ("Loading " + juce::String ("Qor-Edit") + "...", image, splashWidth, splashHeight);
    shown->deleteAfterDelay (juce::RelativeTime::milliseconds (splashMinimumMs), true);
    splash = shown;
    StartTimeline::mark ("splash shown");
}

CustomSplash* QorFxComponent::getSplash() const noexcept
{
    return dynamic_cast<CustomSplash*> (splash.getComponent());
}

void QorFxComponent::startMidi()
{
    step ("MIDI");
    midiManager = MidiManager::getInstance();
    if (midiManager != nullptr)
        midiManager->setFilter (filter);
}

void QorFxComponent::startFootControllerMerge()
{
    step ("foot-controller merge");
    mergeHost = MidiMergeThreadHost::getInstance();
    if (auto* devices = filter->getDeviceManager())
        startFootControllerMerge (devices->getMidiDevices());
}

void QorFxComponent::startInternalClock()
{
    step ("internal clock");
    // The hooks go in before the clock starts stepping the models that call them, and before the first
    // configuration loads.
    EditorSeams::installProcessWide();
    auto* devices = filter->getDeviceManager();
    if (devices != nullptr && gQOR_FX_USE_FAKE_AUDIO_IO_DEVICE != 0)
        if (auto* clock = TimerThread::getInstance())
            clock->startExt (devices);
}

void QorFxComponent::loadConfiguration()
{
    step ("configuration");
    configManager = ConfigManager::getInstance();
    filterBound = true;
    if (configManager == nullptr)
        return;
    configManager->setModelLock (&filter->getModelLock());
    // A missing or damaged configuration is said in the document layer's alert and the editor starts without one; the
    // main window holds the alert back until it is on the screen, so it never stops the start on an empty screen.
    if (! configManager->loadConfig (false))
        startUpConfigurationProblem = configManager->getLastProblem();
}

void QorFxComponent::createPresetManager()
{
    step ("preset manager");
    presetManager = PresetManager::getInstance();
    if (presetManager != nullptr)
        presetManager->setFilter (filter);
    // The drop targets' pointers, made from the skin.
    MDICursorManager::getInstance();
}

void QorFxComponent::createAssetSingletons()
{
    step ("asset singletons");
    skinRegistry = SkinableComponentList::getInstance();
    assetUtilities = AssetUtilities::getInstance();
    assetManager = AssetManager::getInstance();
}

void QorFxComponent::checkForUsbUnit()
{
    step ("USB unit");
    if (midiManager != nullptr)
        midiManager->checkForQorFxTavoUSB();
}

void QorFxComponent::createPanels()
{
    step ("panels");
    // The routing model is the edited preset's grid whether or not a grid panel shows it: the filter mirrors its
    // edits into the unit model and sends them to the unit.
    filter->setGraph (GridFilterGraph::getInstance());

    // Added in stacking order, bottom to top.
    tuner = createTunerPanel();
    if (tuner != nullptr)
        addChildComponent (tuner.get());
    gridEditor = createGridEditorPanel();
    if (gridEditor != nullptr)
        addAndMakeVisible (gridEditor.get());
    controlUnit = createControlUnitPanel();
    if (controlUnit != nullptr)
        addAndMakeVisible (controlUnit.get());
    effectEditor = createEffectEditorPanel();
    if (effectEditor != nullptr)
        addAndMakeVisible (effectEditor.get());
}

std::unique_ptr<juce::Component> QorFxComponent::createTunerPanel()
{
    return std::make_unique<TunerComponent> (filter, presetManager, configManager, skinManager);
}

std::unique_ptr<juce::Component> QorFxComponent::createGridEditorPanel()
{
    return std::make_unique<GridComponent> (filter, presetManager, configManager, skinManager);
}

std::unique_ptr<juce::Component> QorFxComponent::createControlUnitPanel()
{
    return std::make_unique<ControlComponent> (filter, presetManager, configManager, skinManager);
}

juce::ActionBroadcaster* QorFxComponent::getPanelMessages (juce::Component* panel)
{
    return dynamic_cast<juce::ActionBroadcaster*> (panel);
}

std::unique_ptr<juce::Component> QorFxComponent::createEffectEditorPanel()
{
    // The effect editor follows the grid's selection messages and the control strip's tempo message.
    return std::make_unique<EffectsComponent> (filter, presetManager, configManager, skinManager,
                                               getPanelMessages (gridEditor.get()),
                                               getPanelMessages (controlUnit.get()));
}

void QorFxComponent::setInitialSize()
{
    step ("size set");
    setSize (width, height);
}

void QorFxComponent::handPresetManagerToFilter()
{
    step ("preset manager to filter");
    if (presetManager != nullptr)
        filter->setPreset (presetManager);
}

void QorFxComponent::startGridRepositioning()
{
    step ("grid repositioning");
    if (auto* grid = dynamic_cast<GridComponent*> (gridEditor.get()))
        grid->startTimer (GridComponent::layoutTimer, gridRepositionDelayMs);
}

void QorFxComponent::reportSkinDamage()
{
    step ("skin damage");
    // The panels have asked for their pictures by now: one alert names the damaged archives and the pictures that
    // failed (held until the window shows). The controls without their pictures are drawn plainly meanwhile.
    if (skinManager != nullptr)
        skinManager->reportDamage();
}

void QorFxComponent::setMainWindow (StandaloneFilterWindow* window)
{
    mainWindow = window;
}

StandaloneFilterWindow* QorFxComponent::getMainWindow() const noexcept
{
    return dynamic_cast<StandaloneFilterWindow*> (mainWindow.getComponent());
}

void QorFxComponent::resetWindowSize (bool zoom)
{
    if (auto* window = getMainWindow())
        window->resetSize (zoom);
}

int QorFxComponent::getEditorHeight (bool collapsed) noexcept
{
    return designHeight + (collapsed ? 0 : tunerHeight);
}

QorFxComponent::PanelBounds QorFxComponent::getPanelBounds (bool collapsed, int w) noexcept
{
    // Each panel reaches below the next one's top; the stacking order and the editor's bounds clip them.
    PanelBounds bounds;
    bounds.controlUnit = { 0, 0, w, 128 };
    bounds.tunerVisible = ! collapsed;
    if (collapsed)
    {
        bounds.gridEditor = { 0, 129, w, 385 };
        bounds.effectEditor = { 0, 386, w, 642 };
    }
    else
    {
        bounds.tuner = { 0, 128, w, 200 };
        bounds.gridEditor = { 0, 193, w, 449 };
        bounds.effectEditor = { 0, 450, w, 706 };
    }
    return bounds;
}

void QorFxComponent::setTunerCollapsed (bool collapsed)
{
    tunerCollapsed = collapsed;
    // The control unit and the grid editor show their full form beside the tuner (and after it).
    if (auto* panel = dynamic_cast<ControlComponent*> (controlUnit.get()))
        panel->setCollapsed (false);
    if (auto* grid = dynamic_cast<GridComponent*> (gridEditor.get()))
        grid->setCollapsed (false);
    height = getEditorHeight (collapsed);
    setSize (width, height);
    resetWindowSize (true);
}

void QorFxComponent::resized()
{
    const auto bounds = getPanelBounds (tunerCollapsed, width);
    if (controlUnit != nullptr)
        controlUnit->setBounds (bounds.controlUnit);
    if (tuner != nullptr)
    {
        tuner->setVisible (bounds.tunerVisible);
        if (bounds.tunerVisible)
            tuner->setBounds (bounds.tuner);
    }
    if (gridEditor != nullptr)
        gridEditor->setBounds (bounds.gridEditor);
    if (effectEditor != nullptr)
    {
        effectEditor->setBounds (bounds.effectEditor);
        effectEditor->resized();
    }
}

void QorFxComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void QorFxComponent::destroy()
{
    // The effect editor listens to the other panels: it goes before them.
    effectEditor.reset();
    controlUnit.reset();
    gridEditor.reset();
    tuner.reset();
}

void QorFxComponent::startFootControllerMerge (MidiDeviceManager& devices)
{
    // The connection manager (whose MIDI log the merge writes to) first, so that it is deleted after the merge.
    auto* midi = MidiManager::getInstance();
    auto* merge = MidiMergeThreadHost::getInstance();
    if (merge == nullptr)
        return;

    MidiMergeThread::Followers followers;
    followers.recallPreset = [] (int preset)
    {
        if (auto* presets = PresetManager::getInstance())
            presets->recallPreset (preset, PresetManager::currentSource, -1);
    };
    followers.setControl = [] (int controller, float value) { QorFxFilter::setExternalController (controller, value); };

    merge->setLoggerAndFollowers (midi != nullptr ? midi->getMidiLogger() : nullptr, std::move (followers));
    merge->createMergeThreadForDeviceID (gQOR_FX_PEDAL_DEVICE_UID, gQOR_FX_QOR_FX_DEVICE_UID, devices);
    merge->createMergeThreadForDeviceID (gQOR_FX_QOR_FX_DEVICE_UID, gQOR_FX_PEDAL_DEVICE_UID, devices);
}

void QorFxComponent::qmDocumentReplaced (juce::XmlElement* oldDocument, juce::XmlElement* newDocument)
{
    // Databases of source-tree nodes point into the document: they move to the new one before the old one goes.
    if (auto* assets = AssetManager::getInstanceWithoutCreating())
        assets->skinDocumentReplaced (oldDocument, newDocument);
}

bool QorFxComponent::isAssetManagerKey (const juce::KeyPress& key)
{
    return key == juce::KeyPress ('m', juce::ModifierKeys::commandModifier, 0);
}

bool QorFxComponent::isStoreKey (const juce::KeyPress& key)
{
    return key == juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 0);
}

bool QorFxComponent::isSnapshotKey (const juce::KeyPress& key)
{
    return key == juce::KeyPress ('s', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);
}

bool QorFxComponent::keyPressed (const juce::KeyPress& key)
{
    if (isStoreKey (key) || isSnapshotKey (key))
    {
        // The control strip stores the edited preset into its source, or into a new snapshot file.
        if (auto* panel = dynamic_cast<ControlComponent*> (controlUnit.get()))
            if (auto* strip = panel->getLayoutManager())
                return strip->keyPressed (key, this);
        if (auto* presets = PresetManager::getInstance())
        {
            if (isStoreKey (key))
                presets->storePreset (presets->getCurrentPresetIndex(), PresetManager::currentSource, -1);
            else
                presets->saveToSnapshots (presets->getCurrentPresetIndex());
        }
        return true;
    }

    // The grid's keys reach its view through the grid panel.
    if (! isAssetManagerKey (key))
        return gridEditor != nullptr && gridEditor->keyPressed (key);
    AssetManagerWindow::showWindow (this);
    return true;
}
