/*
 * Builds a preset image from the model being edited and hands it to a slot, a database asset or a
 * snapshot file; also loads and saves single preset files. storePatch must succeed before
 * storeBufferToDatabase or saveToSnapshots goes on, because both then take their bytes from the
 * proxy's temporary buffer, which it fills. Those two report a failed write to the user, while the
 * document functions return a juce::Result to their caller. The last opened file is kept in the
 * user settings as a recent-files list.
 */
#include "PresetDocuments.h"

#include "AssetManager/database/AssetManager.h"
#include "core/SettingsStorage.h"
#include "core/UnitModelLock.h"
#include "framework/DialogService.h"
#include "framework/SafeFileWriter.h"
#include "presets/PresetManager.h"
#include "presets/SavePresetDialog.h"
#include "unitmodel2/ProtocolProxy.h"

namespace
{
// Null until the settings storage exists and is bound. Asking does not create it, so both callers
// must cope with null.
SettingsFile* boundUserSettings()
{
    auto* storage = SettingsStorage::getInstanceWithoutCreating();
    return storage != nullptr && storage->isBound() ? storage->getUserSettings() : nullptr;
}
} // namespace

void PresetDocuments::reportWriteFailure (const juce::String& detail)
{
    DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, writeErrorTitle,
                                      detail.isEmpty() ? juce::String (writeErrorText)
                                                       : juce::String (writeErrorText) + "\n\n" + detail);
}

bool PresetDocuments::storePatch (int n, const juce::String& name, bool toSlot)
{
    // Must come first: the slot index below is n - 1, so number 0 would address slot -1.
    if (! PresetManager::isPresetNumber (n))
        return false;

    auto& names = manager.getPresetNames();
    if (n - 1 < names.size())
        names.set (n - 1, name);
    else
        names.add (name);

    // The store reads and writes the model that the clock thread steps: all of it under the models' lock.
    const UnitModelLock::Scope modelLocked;
    auto* proxy = ProtocolProxy::getInstance();
    // Name and grid go into the model before the save, and the dump is read after it, so the image
    // carries both.
    proxy->updateNameForModel (name);
    proxy->updateGridForModel();
    proxy->savePatchForModel (n - 1);
    const auto image = proxy->dumpPatchForModel (1, n - 1);
    const auto size = (size_t) proxy->getPatchBufferSizeFromModel();
    // copy_n reads size bytes whatever the image holds, so a short one is refused here. The
    // temporary image and the slot then keep their old bytes.
    if (image.size() < size)
        return false;

    std::copy_n (image.begin(), size, proxy->getPatchTempBuffFromModel());
    if (toSlot)
        std::copy_n (image.begin(), size, proxy->getPatchBufferFromModel()[n - 1]);
    return true;
}

void PresetDocuments::storeBufferToDatabase()
{
    if (manager.getCurrentlyLoadedDatabase() == nullptr)
        return;

    const int n = manager.getCurrentPresetIndex();
    if (! storePatch (n, manager.getPresetName(), true))
        return;

    // Without an asset for this preset only the slot and the temporary image are updated, and
    // nothing is reported.
    if (auto* asset = manager.getAssetFromSourceMode (n))
    {
        auto* proxy = ProtocolProxy::getInstance();
        const auto written = asset->setSysexData (proxy->getPatchTempBuffFromModel(),
                                                  proxy->getPatchBufferSizeFromModel(), true,
                                                  manager.getSourceMode() == PresetManager::noSource);
        // The slot already holds the new image at this point; a failed write does not take it
        // back.
        if (written.failed())
            reportWriteFailure (written.getErrorMessage());
    }
}

bool PresetDocuments::saveToSnapshots()
{
    if (! storePatch (manager.getCurrentPresetIndex(), manager.getPresetName(), true))
        return false;

    auto snapshots = AssetManager::getInstance()->getSnapshotSource();
    if (snapshots == nullptr)
        return false;

    auto* proxy = ProtocolProxy::getInstance();
    const auto written = snapshots->addFile (proxy->getPatchTempBuffFromModel(), proxy->getPatchBufferSizeFromModel(),
                                             manager.getPresetName().trimEnd(), true);
    // An empty File is the sign of failure, and the message then shows the database path as its
    // detail.
    if (written == juce::File())
    {
        reportWriteFailure (snapshots->dbPath);
        return false;
    }
    return true;
}

bool PresetDocuments::showNewLocationDialog (int n)
{
    // Set before the dialog opens, since it works on the manager. Target and name are read back
    // from there afterwards, so the target need not be n any more.
    manager.targetPresetNumber = n;
    manager.presetSaveName = "NONAME";
    manager.presetSavePath = {};

    SavePresetDialog dialog (manager, manager.getSourceMode());
    auto* underMouse = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    const int result = DialogService::get().showModalComponent ("Save Preset...", dialog, underMouse,
                                                                juce::Colours::lightgrey, true, false);
    if (result != 0)
    {
        // Stays set until PresetEvents::statusReceived hears from the unit that the preset was
        // stored.
        manager.newLocationConfirmed = true;
        // The shown name follows only if the store goes to the preset being shown; for another
        // target it stays.
        if (manager.targetPresetNumber == manager.getCurrentPresetIndex())
            manager.setPresetNameOnly (manager.presetSaveName);
        return true;
    }

    manager.newLocationCancelled = true;
    return false;
}

juce::String PresetDocuments::getDocumentTitle()
{
    const auto file = manager.getFile();
    return file.existsAsFile() ? file.getFileNameWithoutExtension() : juce::String ("preset1");
}

juce::Result PresetDocuments::loadDocument (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // The size must match exactly: a longer file is refused just as a cut-off one is, before any
    // byte reaches the model.
    if (! file.loadFileAsData (bytes) || bytes.getSize() != (size_t) PresetManager::presetImageSize)
        return juce::Result::fail ("Not a valid preset file!");

    const auto* data = static_cast<const uint8_t*> (bytes.getData());
    ProtocolProxy::getInstance()->receivePatchFromModel (1, manager.getCurrentPresetIndex(),
                                                         std::span<const uint8_t> (data, bytes.getSize()));
    return juce::Result::ok();
}

juce::Result PresetDocuments::saveDocument (const juce::File& file)
{
    // Targets count from 1: target 1 is slot 0, and target 0 gives -1, which the range check
    // refuses.
    const int slot = manager.targetPresetNumber - 1;
    if (! juce::isPositiveAndBelow (slot, PresetManager::numSlots))
        return juce::Result::fail ("Could not write preset!");

    // Writes the slot's image as it stands, so edits not yet stored in the slot are not in the
    // file.
    const auto written =
        SafeFileWriter::write (file, manager.getPresetImages()[slot], (size_t) PresetManager::presetImageSize);
    return written.wasOk() ? juce::Result::ok() : juce::Result::fail ("Could not write preset!");
}

juce::File PresetDocuments::getLastDocumentOpened()
{
    juce::RecentlyOpenedFilesList recent;
    if (auto* settings = boundUserSettings())
        recent.restoreFromString (settings->getValue (recentFilesKey));
    // With no settings or an empty list this is an empty File.
    return recent.getFile (0);
}

void PresetDocuments::setLastDocumentOpened (const juce::File& file)
{
    auto* settings = boundUserSettings();
    if (settings == nullptr)
        return;

    juce::RecentlyOpenedFilesList recent;
    // The stored list is read back first so that older entries survive; addFile puts the new file
    // at the front, where getLastDocumentOpened looks.
    recent.restoreFromString (settings->getValue (recentFilesKey));
    recent.addFile (file);
    settings->setValue (recentFilesKey, recent.toString());
}
