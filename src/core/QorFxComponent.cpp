#include "QorFxComponent.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "ConfigManager.h"
#include "EditorSeams.h"
#include "NyoAudioFilterStreamingDeviceManager.h"
#include "QorFxFilter.h"
#include "SettingsKeys.h"
#include "SettingsManager.h"
#include "StandaloneFilterWindow.h"
#include "TimerThread.h"
#include "midi/MidiManager.h"
#include "midi/MidiMergeThreadHost.h"
#include "grid/GridFilterGraph.h"
#include "presets/PresetManager.h"
#include "skins/SkinableComponentList.h"

QorFxComponent::QorFxComponent()
{
    setName ("QorFxComponent");
    setLookAndFeel (&lookAndFeel);
    setOpaque (true);
    setSize (designWidth, designHeight);
}

QorFxComponent::~QorFxComponent()
{
    setLookAndFeel (nullptr);
    if (auto* skins = SkinManager::getInstanceWithoutCreating())
        skins->removeQMDocumentListener (this);
    if (boundFilter != nullptr)
        EditorSeams::releaseFilter (*boundFilter);
}

QorFxFilter* QorFxComponent::getFilter() const noexcept
{
    if (boundFilter != nullptr)
        return boundFilter;
    return mainWindow != nullptr ? mainWindow->getFilter() : nullptr;
}

void QorFxComponent::initialize()
{
    auto* window = getMainWindow();
    auto* filter = window != nullptr ? window->getFilter() : nullptr;
    auto* devices = window != nullptr ? window->getDeviceManager() : nullptr;

    if (auto* settings = SettingsManager::getInstance())
        settings->loadSettings();
    // The unit settings of the restored central state win over the settings file's, before anything reads them: the
    // configuration below is the restored model's.
    if (filter != nullptr)
        filter->getStateRecord().reapplyRestoredUnitSettings();

    auto* workspace = QMXMLParserHelper::getInstance();
    if (workspace != nullptr)
        workspace->repairWorkspaceFolders();

    // With no skin installed the editor still starts, unskinned; the reason is kept by the skin manager.
    if (auto* skins = SkinManager::getInstance())
    {
        skins->loadSkin();
        skins->addQMDocumentListener (this);
    }

    // The asset manager reads its views and icons from the current skin, whichever is current when it asks.
    if (workspace != nullptr)
        workspace->setSkinSource ({ []() -> juce::XmlElement*
                                    {
                                        auto* skins = SkinManager::getInstanceWithoutCreating();
                                        return skins != nullptr ? skins->getQMXML() : nullptr;
                                    },
                                    [] (juce::int64 hash) { return SkinManager::getImageFromHashcodeAndTest (hash); } });

    auto* midi = MidiManager::getInstance();
    if (midi != nullptr && filter != nullptr)
        midi->setFilter (filter);
    if (devices != nullptr)
        startFootControllerMerge (devices->getMidiDevices());
    // The hooks go in before the clock starts stepping the models that call them, and before the first
    // configuration loads.
    EditorSeams::installProcessWide();
    if (devices != nullptr && gQOR_FX_USE_FAKE_AUDIO_IO_DEVICE != 0)
        if (auto* clock = TimerThread::getInstance())
            clock->startExt (devices);

    boundFilter = filter;
    auto* configs = ConfigManager::getInstance();
    if (configs != nullptr && filter != nullptr)
        configs->setModelLock (&filter->getModelLock());
    // A missing or damaged configuration must not stop the start behind a modal alert before the window exists: the
    // editor starts without one and says why on the log and the console.
    if (configs != nullptr && ! configs->loadConfigQuietly (false))
        startUpConfigurationProblem = configs->getLastProblem();

    auto* presets = PresetManager::getInstance();
    if (presets != nullptr && filter != nullptr)
        presets->setFilter (filter);

    SkinableComponentList::getInstance();
    AssetUtilities::getInstance();
    AssetManager::getInstance();

    if (midi != nullptr)
        midi->checkForQorFxTavoUSB();

    // The routing model is the edited preset's grid whether or not a grid panel shows it: the filter mirrors its
    // edits into the unit model and sends them to the unit.
    if (filter != nullptr)
        filter->setGraph (GridFilterGraph::getInstance());

    if (filter != nullptr && presets != nullptr)
        filter->setPreset (presets);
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

void QorFxComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}
