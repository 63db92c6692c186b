/*
 * Connects the editor's parts through callbacks, so that the unit models, profiles, configuration
 * and grid can reach MIDI, presets and caches without calling them directly. installProcessWide
 * sets all the hooks, and releaseFilter later removes what still points at one filter. Except for
 * the model switch, the hooks that need a singleton look it up when they run and never create it,
 * so a hook that fires early or late finds null and gives a neutral answer.
 */
#include "EditorSeams.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "ConfigManager.h"
#include "ProfileManager.h"
#include "QorFxFilter.h"
#include "SettingsKeys.h"
#include "UnitModelLock.h"
#include "framework/FileChooser.h"
#include "framework/LinkLauncher.h"
#include "grid/GridFilterGraph.h"
#include "midi/MidiManager.h"
#include "midi/QorFxMIDIProtocol2.h"
#include "presets/PresetManager.h"
#include "unitmodel1/core/Modifiers.h"
#include "unitmodel2/Protocol2Params.h"

namespace
{
// Looked up anew on each call, so a hook never holds on to a host that has been replaced.
iQorFxMidiProtocolHost* currentHost()
{
    auto* midi = MidiManager::getInstanceWithoutCreating();
    return midi != nullptr ? midi->getCurrentHost() : nullptr;
}

// Both unit models send through this function with their own record types, hence the untyped
// pointers. The cast from void* checks nothing, so filter must have been stored as a QorFxFilter
// pointer.
void relayModifiers (void* filter, void* modifiers)
{
    if (filter != nullptr)
        static_cast<QorFxFilter*> (filter)->sendModifierMessage (modifiers);
}

void installUnitModelHooks()
{
    PROTOCOL1::sendModifierMessage = relayModifiers;

    PROTOCOL2::HostHooks hooks;
    hooks.sendModifierMessage = [] (void* filter, PROTOCOL2::MODIFIER* records) { relayModifiers (filter, records); };
    hooks.setBypassBlock = [] (int effectId, bool bypass, bool notify)
    {
        auto* graph = GridFilterGraph::getInstanceWithoutCreating();
        // -1 also stands for a missing graph. The sign is tested before the cast, because -1 as an
        // unsigned 32-bit value would be 4294967295.
        const auto blockId = graph != nullptr ? graph->getFilterBlockIDByFilterID (effectId) : -1;
        if (blockId >= 0)
            graph->setBypassBlock ((juce::uint32) blockId, bypass, notify);
    };
    hooks.getLooperState = [] (PROTOCOL2::LOOPERSTATE& state)
    {
        auto* host = currentHost();
        // dynamic_cast turns null into null, so the single test below covers no host, no protocol
        // and a protocol of another type. state is untouched when false is returned.
        auto* protocol = dynamic_cast<QorFxMIDIProtocol2*> (host != nullptr ? host->getMidi() : nullptr);
        if (protocol == nullptr)
            return false;

        QorFxMIDIProtocol2::LOOPERSTATE reported {};
        protocol->getLooperState (reported);
        // Packs seven separate flags into one number, flags[n] becoming bit n. With only flags[0]
        // and flags[3] non-zero the result is 1 + 8 = 9.
        state.flags = 0;
        for (int bit = 0; bit < 7; ++bit)
            state.flags |= (reported.flags[bit] != 0 ? 1 : 0) << bit;
        state.secondState = reported.byte2;
        return true;
    };
    PROTOCOL2::setHostHooks (hooks);
}

void installProfileHooks()
{
    auto* profiles = ProfileManager::getInstance();
    if (profiles == nullptr)
        return;

    profiles->getCachedCabName = [] (int index, juce::String& name)
    {
        auto* host = currentHost();
        if (host == nullptr)
            return false;
        name = host->getCachedCabName (index);
        return true;
    };
    // Only a unit that answered is asked: the configuration loaded at start-up comes before any reply, and the first
    // reply loads it again.
    profiles->requestCabNamesFromUnit = []
    {
        auto* midi = MidiManager::getInstanceWithoutCreating();
        if (midi == nullptr || ! midi->isConnected())
            return;
        if (auto* host = midi->getQorFxMIDIThreadHostForDevice (gQOR_FX_QOR_FX_DEVICE_UID, -1))
            host->getCabNamesFromHardware (-1);
    };
}

void installConfigHooks()
{
    auto* configs = ConfigManager::getInstance();
    if (configs == nullptr)
        return;

    // Without an asset manager there is nothing to wait for. Answering false in that case would
    // keep ConfigManager's timer polling.
    configs->areCacheDatabasesLoaded = []
    {
        auto* assets = AssetManager::getInstanceWithoutCreating();
        return assets == nullptr || assets->areCacheDBsLoaded();
    };
    // A bank file of the other generation cannot stay the source: it becomes no source.
    configs->reselectPresetSource = []
    {
        if (auto* presets = PresetManager::getInstanceWithoutCreating())
        {
            const auto mode = presets->getSourceMode();
            presets->setSourceMode (mode == PresetManager::bankFileSource ? (int) PresetManager::noSource : mode);
        }
    };
}

void installModelSwitch()
{
    AssetUtilities::ModelSwitch modelSwitch;
    modelSwitch.isUnitConnected = []
    {
        auto* midi = MidiManager::getInstanceWithoutCreating();
        return midi != nullptr && midi->isConnected();
    };
    modelSwitch.switchToModel = [] (int model)
    {
        // The model number must change first, since loadConfig picks its file by it. Passing false
        // keeps that load from starting the delayed re-selection of the preset source.
        UnitModelLock::setModelNumber (model);
        if (auto* configs = ConfigManager::getInstance())
            configs->loadConfig (false);

        auto* presets = PresetManager::getInstance();
        presets->setFilter (presets->getFilter());
        auto* midi = MidiManager::getInstance();
        auto* protocol = midi != nullptr ? midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID) : nullptr;
        presets->changeMidiCallback();
        // Asked last, when the new model, its configuration and the MIDI callback are in place for
        // the reply.
        if (protocol != nullptr)
            protocol->getVersion (-1, -1);
    };
    AssetUtilities::getInstance()->setModelSwitch (std::move (modelSwitch));
}
} // namespace

void EditorSeams::installProcessWide()
{
    installUnitModelHooks();
    installProfileHooks();
    installConfigHooks();
    installModelSwitch();
    installFileDialog();

    // Links (manual, support page, the maker's site) open in the system's browser.
    static SystemLinkLauncher systemLinks;
    // Installed by address, which is why the launcher is static: it has to outlive this function.
    LinkLauncher::install (&systemLinks);

    // The grid sends bypasses and re-selections through the protocol in use at that moment.
    GridFilterGraph::getInstance()->setProtocolSource (
        []() -> iQorFxMidiProtocol*
        {
            auto* midi = MidiManager::getInstanceWithoutCreating();
            return midi != nullptr ? midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID) : nullptr;
        });
}

// Clears a registration only if it belongs to this filter. Another filter may have registered its
// own lock or itself in the meantime, and those entries must survive this one's release.
void EditorSeams::releaseFilter (QorFxFilter& filter)
{
    if (auto* configs = ConfigManager::getInstanceWithoutCreating();
        configs != nullptr && configs->getModelLock() == &filter.getModelLock())
        configs->setModelLock (nullptr);
    if (auto* presets = PresetManager::getInstanceWithoutCreating();
        presets != nullptr && presets->getFilter() == &filter)
        presets->setFilter (nullptr);
}

void EditorSeams::installFileDialog()
{
    // Every file dialog of the editor is its own chooser, with the workspace, volumes, file menu and toggles.
    // Dialogs asked without a workspace offer the workspace setting's.
    NativeDialogService::setFileDialog (
        [] (const DialogService::FileRequest& request)
        {
            // The request is const, so a copy is completed. The folder comes from the request,
            // then the setting, then the asset manager's root, each tried only while the folder is
            // still empty. If all three give nothing, the dialog runs with an empty folder.
            auto withWorkspace = request;
            if (withWorkspace.workspaceFolder.isEmpty())
                withWorkspace.workspaceFolder = juce::String::fromUTF8 (gQOR_FX_DEFAULT_WORKSPACE_FOLDER);
            // Without the setting, the workspace the asset manager uses (its root place).
            if (auto* helper = QMXMLParserHelper::getInstanceWithoutCreating();
                withWorkspace.workspaceFolder.isEmpty() && helper != nullptr)
                withWorkspace.workspaceFolder = helper->getWorkspaceFolderPath (WorkspaceFolders::WORKSPACE_ROOT);
            return nyo::FileChooser::runDialog (withWorkspace);
        });
}
