#include "QorFxComponent.h"

#include "NyoAudioFilterStreamingDeviceManager.h"
#include "QorFxFilter.h"
#include "SettingsKeys.h"
#include "SettingsManager.h"
#include "StandaloneFilterWindow.h"
#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "midi/MidiManager.h"
#include "midi/MidiMergeThreadHost.h"
#include "presets/PresetManager.h"
#include "skins/SkinableComponentList.h"

QorFxComponent::QorFxComponent()
{
    setName ("QorFxComponent");
    setOpaque (true);
    setSize (designWidth, designHeight);
}

QorFxComponent::~QorFxComponent()
{
    if (auto* skins = SkinManager::getInstanceWithoutCreating())
        skins->removeQMDocumentListener (this);
}

void QorFxComponent::initialize()
{
    if (auto* settings = SettingsManager::getInstance())
        settings->loadSettings();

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

    // The filter recalls the preset of its restored state now, and writes the edited one back when the window closes.
    if (auto* window = getMainWindow(); window != nullptr && window->getFilter() != nullptr)
        window->getFilter()->setPreset (PresetManager::getInstance());

    if (auto* window = getMainWindow(); window != nullptr && window->getDeviceManager() != nullptr)
        startFootControllerMerge (window->getDeviceManager()->getMidiDevices());

    SkinableComponentList::getInstance();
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
