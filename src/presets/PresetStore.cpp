/*
 * Stores the edited preset in the destination its caller picks, and sends a whole bank to the unit
 * behind a progress window. storePreset settles the number and hands over to one storeTo method,
 * which calls manager.storePatch and reads the shared image buffer after that has succeeded. The
 * same bytes then go to an asset, a file or the unit. A send whose answer matters leaves one
 * record in awaited, which ends in unitAnswered or, once the time has run out, in replyWaitPassed.
 * What depends on the unit's consent sits in that record's callback, so a true result for such a
 * store means sent, not confirmed.
 */
#include "PresetStore.h"

#include "AssetManager/database/AssetFileOps.h"
#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "core/SettingsKeys.h"
#include "framework/DialogService.h"
#include "framework/ProgressValue.h"
#include "framework/SafeFileWriter.h"
#include "midi/MidiManager.h"
#include "midi/Protocol2Frame.h"
#include "midi/QorFxMIDIProtocol2.h"
#include "presets/CSVManager.h"
#include "presets/PresetDocuments.h"
#include "presets/PresetManager.h"
#include "unitmodel2/Protocol2Records.h"
#include "unitmodel2/ProtocolProxy.h"

namespace
{
// Fills a fixed char array. The array is zeroed first, so no tail of a longer old text stays
// behind a shorter new one, and a text that does not fit is cut. size has to be at least 1,
// because size - 1 is unsigned.
void copyToSetting (const juce::String& text, char* setting, size_t size)
{
    std::fill (setting, setting + size, '\0');
    text.copyToUTF8 (setting, size - 1);
}
} // namespace

// The buffer belongs to ProtocolProxy and is asked for at each use. Every store shares it, so a
// change made through this pointer is part of whatever is sent or written next, and bytes needed
// later have to be copied.
uint8_t* PresetStore::image()
{
    return ProtocolProxy::getInstance()->getPatchTempBuffFromModel();
}

// Goes with image(): both come from the proxy's current model, so read the two together and do not
// keep one across a change of model.
int PresetStore::imageSize()
{
    return ProtocolProxy::getInstance()->getPatchBufferSizeFromModel();
}

void PresetStore::reportNotStored (const juce::String& why)
{
    DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, notStoredTitle, why);
}

// Decodes the image, unlinks the decoded data and encodes it again, all beside the caller's bytes;
// they are overwritten in the last step alone, which is why a false result leaves them as they
// were. slot counts from 0: the callers pass the preset number less one.
bool PresetStore::unlinkGlobalBlocks (uint8_t* bytes, int size, int slot)
{
    if (bytes == nullptr || size != AssetUtilities::presetImageSize2)
        return false;

    auto* utilities = AssetUtilities::getInstance();
    auto data = utilities->getPresetDataFromSysex2 (std::span<const uint8_t> (bytes, (size_t) size));
    if (data.empty())
        return false;

    // Working space for the unlinking, made on the heap and dropped afterwards: the new image is
    // encoded from data, not from this patch.
    auto scratch = std::make_unique<PROTOCOL2::PATCH>();
    utilities->unlinkGlobalsFromAssetData (data, *scratch);
    const auto rebuilt = utilities->createSysex2FromPresetData (data, slot, false);
    // The copy below writes as many bytes as were rebuilt. A longer result would run past the
    // caller's buffer and a shorter one would leave the end of the old image behind it.
    if ((int) rebuilt.size() != size)
        return false;
    std::copy (rebuilt.begin(), rebuilt.end(), bytes);
    return true;
}

// A missing asset gives false without a message, so telling the user is up to the caller; a failed
// write has already been reported here.
bool PresetStore::writeSourceAsset (int n, bool refreshInfo, bool writeFile)
{
    auto* asset = manager.getAssetFromSourceMode (n);
    if (asset == nullptr)
        return false;

    const auto written = asset->setSysexData (image(), imageSize(), refreshInfo, writeFile);
    if (written.failed())
    {
        PresetDocuments::reportWriteFailure (written.getErrorMessage());
        return false;
    }
    return true;
}

// A setting of 0 or less counts as not set. With 3000 in it, for example, the unit gets 3000 ms
// from the moment the wait starts.
int PresetStore::confirmationWaitMs() noexcept
{
    return gQOR_FX_MIDI_RESPONSE_TIMEOUT > 0 ? gQOR_FX_MIDI_RESPONSE_TIMEOUT : QorFxMIDIProtocol2::replyTimeoutMs;
}

// Call it after the send, since it looks at whether the protocol is uploading at that moment.
// There is room for one record: a newer store replaces the older one together with its callback,
// which then does not run.
void PresetStore::awaitConfirmation (int presetNumber, int command, bool clearsEdit,
                                     std::function<void()> whenConfirmed)
{
    // A store sent while another waits takes its place: the unit answers them in order, and the later one carries
    // the preset as it is now.
    auto* protocol = manager.getProtocol();
    // The load and edit counts are snapshots, compared again when the answer comes. The last field
    // starts as true when nothing is uploading; the wait then runs from now and protocolChanged
    // leaves it alone.
    awaited = Awaited { presetNumber,
                        command,
                        clearsEdit,
                        manager.getPresetLoadCount(),
                        manager.getEditCount(),
                        std::move (whenConfirmed),
                        protocol == nullptr || ! protocol->isUploading() };
    // Started now also while the image goes out: a wait for an upload whose end is never heard still ends.
    replyWait.start (confirmationWaitMs(), [this] { replyWaitPassed(); });
}

// Acts on the first change message that finds the upload over and ignores the later ones.
void PresetStore::protocolChanged()
{
    // The protocol tells its listeners when an upload has gone out: the unit's time to answer starts then, as a paced
    // image takes a while.
    if (! awaited.has_value() || awaited->imageOut)
        return;
    auto* protocol = manager.getProtocol();
    if (protocol != nullptr && protocol->isUploading())
        return;
    // Set before the wait restarts, so that further change messages return early above. Without
    // the flag each of them would push the deadline back and a lost answer might not be noticed.
    awaited->imageOut = true;
    replyWait.start (confirmationWaitMs(), [this] { replyWaitPassed(); });
}

// Ends the waiting store on a status that answers it. The second generation is matched by the very
// command that was sent, the first by any command from 3 to 5. The result then decides: on the
// second generation 0 confirms and 1 refuses, on the first it is the other way round.
void PresetStore::unitAnswered (const iQorFxMidiProtocol::STATUSINFO& status)
{
    if (! awaited.has_value())
        return;

    // The second generation answers the end of a preset image (or the save of its edit buffer) with 0; the first
    // answers a patch with 1.
    const bool secondGeneration = gQOR_FX_MODEL_NUM == 3;
    const bool answersStore =
        secondGeneration ? status.command == awaited->command : (status.command >= 3 && status.command <= 5);
    if (! answersStore)
        return;

    // The record is taken out and cleared before any message box or callback runs, because either
    // may lead to another store, whose own record must not be wiped here. Cancelling the wait
    // keeps the same store from being reported as unconfirmed later.
    auto done = std::move (*awaited);
    awaited.reset();
    replyWait.cancel();
    // An equal load count means the stored preset is still the one in the editor.
    const bool stillThere = done.loads == manager.getPresetLoadCount();
    if (secondGeneration ? status.result != 0 : status.result != 1)
    {
        // After another load the manager's flags may belong to that preset, so they are left
        // alone.
        if (stillThere)
            forgetUnitAnswer();
        reportNotStored (juce::String (refusedText) + (done.clearsEdit ? juce::String (" ") + stillEditedText : ""));
        return;
    }

    // Runs even when another preset has been loaded meanwhile: it is bookkeeping for the slot the
    // unit has filled, not for the editor. It is empty for a store with nothing to follow up.
    if (done.whenConfirmed)
        done.whenConfirmed();
    // Another preset loaded meanwhile keeps its own state; an edit made while the unit took the store keeps the
    // preset marked edited.
    if (done.clearsEdit && stillThere)
    {
        // Sent at edit count 7 and confirmed at 7, the preset becomes unchanged; confirmed at 8,
        // it keeps its edited mark, as the unit holds the older state.
        if (done.edits == manager.getEditCount())
            manager.markUnchanged();
        // Preset numbers count from 1 here and the state list from 0, so preset 5 is entry 4.
        manager.setPresetState (done.presetNumber - 1, 2);
    }
}

// Ends a store whose answer has not come in time. It is called by the alarm, which may ring while
// the protocol is still busy sending; that case extends the wait instead of ending it.
void PresetStore::replyWaitPassed()
{
    if (! awaited.has_value())
        return;

    // Still going out (or something sent after it is): the wait starts again at the notice of the upload's end.
    auto* protocol = manager.getProtocol();
    if (protocol != nullptr && protocol->isUploading())
    {
        // Clearing the flag lets protocolChanged start a full reply time at the end of the upload.
        // The alarm started next covers the case that no such notice arrives.
        awaited->imageOut = false;
        replyWait.start (confirmationWaitMs(), [this] { replyWaitPassed(); });
        return;
    }

    // Taken out before the message box for the same reason as in unitAnswered: a store begun from
    // there needs the place free.
    const auto done = std::move (*awaited);
    awaited.reset();
    if (done.loads == manager.getPresetLoadCount())
        forgetUnitAnswer();
    reportNotStored (juce::String (unconfirmedText) + (done.clearsEdit ? juce::String (" ") + stillEditedText : ""));
}

// Resets the manager's side alone. Both callers have emptied awaited by then, and call this when
// no other preset has been loaded since the send.
void PresetStore::forgetUnitAnswer()
{
    // Nothing the store asked of the unit's answer follows now (selecting the stored preset, opening it).
    manager.awaitingUnit = false;
    manager.newLocationConfirmed = false;
    manager.openAfterSave = false;
}

// A number of -1 stands for the current preset. For a store that goes to the unit, true says that
// it was sent; a refusal or a missing answer is reported later, through the awaited record.
bool PresetStore::storePreset (int n, int type, int remote)
{
    if (n == -1)
        n = manager.getCurrentPresetIndex();
    // Checked after -1 has been replaced, so a current index outside the valid range is caught
    // here too.
    if (! PresetManager::isPresetNumber (n))
    {
        reportNotStored ("There is no preset " + juce::String (n) + " to store.");
        return false;
    }

    // Both are set before the choice below because some stores take no number: storeToUnit and
    // storeToCsv read the current index back, and storeToNewLocation reads the target after its
    // dialog.
    manager.targetPresetNumber = n;
    manager.setCurrentPresetIndex (n);

    switch (type)
    {
        case PresetManager::currentSource:
            return storeToSource (n, remote);
        case PresetManager::databaseOnly:
            // Storing to the database alone applies to a bank file or the unit. With a preset
            // folder, or no source, the request ends in closeWithoutStoring.
            if (manager.getSourceMode() == PresetManager::bankFileSource
                || manager.getSourceMode() == PresetManager::unitSource)
                return storeToDatabaseOnly (n);
            return closeWithoutStoring();
        case PresetManager::newLocation:
            return storeToNewLocation (n);
        case PresetManager::presetFile:
            return storeToPresetFile (n);
        case PresetManager::unit:
        case PresetManager::unit2:
        case PresetManager::globalsUnlinked:
            // These three share one path; type decides there whether the globals are unlinked and
            // which flag goes along with the image.
            return storeToUnit (type);
        case PresetManager::csvFile:
            return storeToCsv();
        default:
            return closeWithoutStoring();
    }
}

// The unit's branch returns on its own, with the edited mark still set until the answer comes. The
// bank file and folder branches know their result at once and share the last lines, which clear
// the mark.
bool PresetStore::storeToSource (int n, int remote)
{
    const int mode = manager.getSourceMode();
    if (mode != PresetManager::unitSource && mode != PresetManager::bankFileSource
        && mode != PresetManager::presetFolderSource)
    {
        reportNotStored ("Choose a source before you store the preset.");
        return false;
    }

    auto* db = manager.getCurrentlyLoadedDatabase();
    if (db == nullptr)
    {
        reportNotStored ("The source is not open yet.");
        return false;
    }

    if (mode == PresetManager::unitSource)
    {
        auto* protocol = manager.getProtocol();
        // Refused before the flags below are set; otherwise the manager would be waiting for an
        // answer to something that was not sent.
        if (protocol == nullptr || manager.isUnitBusy (false))
        {
            reportNotStored (protocol == nullptr ? juce::String ("No unit is connected.") : juce::String (busyText));
            return false;
        }

        manager.awaitingUnit = true;
        manager.newLocationConfirmed = true;
        if (! manager.storePatch (n, manager.getPresetName(), true))
            return false;

        auto* protocol2 = dynamic_cast<QorFxMIDIProtocol2*> (protocol);
        // With remote at 0 or above, a second-generation unit is asked to save the edit buffer it
        // already holds and no image goes out. In all other cases the whole image is sent.
        const bool savedByUnit = gQOR_FX_MODEL_NUM == 3 && remote >= 0 && protocol2 != nullptr;
        if (savedByUnit)
            protocol2->savePatchRemote (n - 1);
        else
            protocol->storePreset (n, image(), imageSize(), true);

        // The unit's cache and the slot follow once the unit confirms that it holds the preset: a refused or lost
        // store leaves the preset marked as edited.
        std::vector<uint8_t> stored (image(), image() + imageSize());
        // The command has to match the way the store was sent, or a second-generation answer would
        // not be recognised. The callback owns a copy of the bytes, since the shared buffer may
        // hold another preset by the time the unit answers.
        awaitConfirmation (
            n, savedByUnit ? Protocol2Frame::savePatch : Protocol2Frame::patchEnd, true,
            [this, n, stored = std::move (stored)]
            {
                // The answer can come late, even while the program is closing, so the manager is
                // not created anew just for this bookkeeping.
                auto* assets = AssetManager::getInstanceWithoutCreating();
                auto* asset = assets != nullptr ? assets->getQorFxPreset (n - 1) : nullptr;
                if (asset != nullptr)
                {
                    const auto written = asset->setSysexData (stored.data(), (int) stored.size(), true, false);
                    if (written.failed())
                        PresetDocuments::reportWriteFailure (written.getErrorMessage());
                }
                if (auto bank = assets != nullptr ? assets->getQorFxBankDBFromPresetNumber (n - 1) : AssetDB::Ptr())
                {
                    bank->savePresetToCahceByPresetNumber (n - 1, n - 1);
                    // The remainder turns the preset's index into a slot within its bank. With 128
                    // presets to a bank, preset 130 has index 129 and is slot 1 of the second
                    // bank.
                    bank->setAssetIsSyncd ((n - 1) % PresetManager::presetsPerBank, true, true);
                }
            });
        return true;
    }
    else if (mode == PresetManager::bankFileSource)
    {
        if (! manager.storePatch (n, manager.getPresetName(), true))
            return false;
        // The asset takes the image without writing a file of its own; the bank file is then
        // written as a whole from the database. The order matters, as the file would otherwise get
        // the preset's old bytes.
        if (! writeSourceAsset (n, true, false))
        {
            reportNotStored ("The bank file holds no preset " + juce::String (n) + ".");
            return false;
        }
        const auto written = db->saveDBToBankFile (true);
        if (written.failed())
        {
            PresetDocuments::reportWriteFailure (written.getErrorMessage());
            return false;
        }
    }
    else
    {
        if (! manager.storePatch (n, manager.getPresetName(), true))
            return false;
        // Looked up here as well as in writeSourceAsset, so that a missing preset gets its own
        // message. A false from the write below then means a failed write, which has been
        // reported.
        auto* asset = manager.getAssetFromSourceMode (n);
        if (asset == nullptr)
        {
            reportNotStored ("The folder holds no preset " + juce::String (n) + ".");
            return false;
        }
        if (! writeSourceAsset (n, true, true))
            return false;
        asset->getAssetInfo()->isSyncd = true;
    }

    // Reached by the two file sources after their write has succeeded.
    manager.markUnchanged();
    manager.setPresetState (n - 1, 2);
    return true;
}

// The database copy is what counts here: the preset is marked unchanged as soon as it is there,
// whatever the unit says later to the optional send at the end.
bool PresetStore::storeToDatabaseOnly (int n)
{
    auto* db = manager.getCurrentlyLoadedDatabase();
    if (db == nullptr)
    {
        reportNotStored ("The source is not open yet.");
        return false;
    }

    const bool unitSource = manager.getSourceMode() == PresetManager::unitSource;
    if (unitSource)
    {
        manager.awaitingUnit = true;
        manager.newLocationConfirmed = true;
    }
    if (! manager.storePatch (n, manager.getPresetName(), true))
        return false;
    writeSourceAsset (n, true, false);

    // The cache keeps the unit's presets, so a bank file source skips this step.
    if (unitSource)
        db->savePresetToCahceByPresetNumber (n - 1, n - 1);
    db->updateBankStates (true, true);

    manager.markUnchanged(); // the database holds the preset
    if (unitSource && gQOR_FX_AUTO_SAVE_TO_QFX_ON_PRESET_CHANGE != 0)
    {
        if (auto* protocol = manager.getProtocol())
        {
            // Sent as an extra when the auto-save setting is on. The wait is started with
            // clearsEdit false because the edited mark is already gone, so a refusal does not
            // claim that the preset is still marked.
            protocol->storePreset (n, image(), imageSize(), true);
            // The cache's item counts as the unit's once the unit confirms it.
            awaitConfirmation (n, Protocol2Frame::patchEnd, false,
                               [n]
                               {
                                   auto* assets = AssetManager::getInstanceWithoutCreating();
                                   if (auto bank = assets != nullptr ? assets->getQorFxBankDBFromPresetNumber (n - 1)
                                                                     : AssetDB::Ptr())
                                       bank->setAssetIsSyncd ((n - 1) % PresetManager::presetsPerBank, true, true);
                               });
        }
    }
    return true;
}

// Runs in two stages: the source's own copy or file first, then the upload to the unit when the
// settings ask for one and the unit is free. A preset folder ends in the first stage once its file
// path is usable.
bool PresetStore::storeToNewLocation (int n)
{
    if (! manager.showNewLocationDialog (n))
        return false; // cancelled by the user

    // The target is read back after the dialog; from here on t is the place to store into and n is
    // no longer used.
    const int t = manager.targetPresetNumber;
    if (! manager.storePatch (t, manager.presetSaveName, false))
    {
        reportNotStored ("There is no preset " + juce::String (t) + " to store into.");
        return false;
    }

    // Only a second-generation image has global blocks to unlink.
    if (gQOR_FX_SAVE_PRESET_UNLINKED != 0)
        unlinkGlobalBlocks (image(), imageSize(), t - 1);

    // Remembers whether the first stage worked. It decides the result when no upload follows.
    bool stored = false;
    auto* db = manager.getCurrentlyLoadedDatabase();
    switch (manager.getSourceMode())
    {
        case PresetManager::unitSource:
            stored = writeSourceAsset (t, true, false);
            if (auto bank = AssetManager::getInstance()->getQorFxBankDBFromPresetNumber (t - 1))
                bank->savePresetToCahceByPresetNumber (t - 1, t - 1);
            break;

        case PresetManager::bankFileSource:
            stored = writeSourceAsset (t, true, false);
            // With the local setting off, the bank's asset in memory has the preset but the bank
            // file on disk is not rewritten.
            if (db != nullptr && gQOR_FX_SAVE_PRESET_LOCALLY != 0)
            {
                const auto written = db->saveDBToBankFile (true);
                if (written.failed())
                {
                    PresetDocuments::reportWriteFailure (written.getErrorMessage());
                    stored = false;
                }
            }
            if (db != nullptr)
                db->refresh (true);
            break;

        case PresetManager::presetFolderSource:
        {
            const juce::File file (manager.presetSavePath);
            if (manager.presetSavePath.isEmpty() || file.isDirectory())
                break; // a folder names no file: nothing is written here

            // The file carries number 0 instead of t. This changes the shared buffer, which does
            // no harm to a send because this branch returns before the upload stage.
            AssetUtilities::getInstance()->setAssetNumberInSysex (
                0, std::span<uint8_t> (image(), (size_t) imageSize()), true);
            const auto written = SafeFileWriter::write (file, image(), (size_t) imageSize());
            if (written.failed())
            {
                PresetDocuments::reportWriteFailure (file.getFullPathName() + "\n" + written.getErrorMessage());
                return false;
            }

            const auto folder = file.getParentDirectory().getFullPathName();
            auto folderDb = AssetManager::getInstance()->getDatabaseForPath (folder);
            // The source is changed when the file went to a folder other than the open one and the
            // setting asks for the new preset to be opened.
            if (folderDb != nullptr && folderDb.get() != manager.getCurrentlyLoadedDatabase()
                && gQOR_FX_OPEN_AFTER_SAVE_TO_NEW_LOCATION != 0)
                manager.setSourceFromPath (folder, PresetManager::presetFolderSource, t);
            if (folderDb != nullptr)
                folderDb->refresh (true);
            manager.startBoundedTimer (PresetManager::openSavedTimer, 500, PresetManager::databaseWaitBoundMs);
            return true;
        }

        default:
            break;
    }

    auto* protocol = manager.getProtocol();
    if (gQOR_FX_SAVE_PRESET_REMOTELY != 0 && protocol != nullptr && ! manager.isUnitBusy (false))
    {
        manager.awaitingUnit = true;
        // Set before the send, since the answer may use it; forgetUnitAnswer clears it again when
        // the unit refuses or stays silent.
        manager.openAfterSave = gQOR_FX_OPEN_AFTER_SAVE_TO_NEW_LOCATION != 0;
        protocol->storePreset (t, image(), imageSize(), true);
        // The slot counts as stored, and the preset as unchanged, once the unit confirms it.
        const bool unitSource = manager.getSourceMode() == PresetManager::unitSource;
        awaitConfirmation (t, Protocol2Frame::patchEnd, true,
                           [this, t, unitSource]
                           {
                               if (unitSource)
                                   if (auto bank = AssetManager::getInstance()->getQorFxBankDBFromPresetNumber (t - 1))
                                       bank->setAssetIsSyncd ((t - 1) % PresetManager::presetsPerBank, true, true);
                               manager.setPresetState (t - 1, 2);
                           });
        // The list follows the send at once, without waiting for the answer. With 128 names, a
        // target of 5 replaces entry 4, while 129 is appended.
        auto& names = manager.getPresetNames();
        if (t - 1 < names.size())
            names.set (t - 1, manager.presetSaveName);
        else
            names.add (manager.presetSaveName);
        // When the new preset is to be opened, the editor takes its name now. If not, the target
        // goes back to the preset still being edited.
        if (gQOR_FX_OPEN_AFTER_SAVE_TO_NEW_LOCATION != 0)
            manager.setPresetNameOnly (manager.presetSaveName);
        else
            manager.targetPresetNumber = manager.getCurrentPresetIndex();
        return true;
    }

    // A free unit has returned above, so a protocol at this point means a busy one. If the first
    // stage has stored the preset, the missed upload is passed over and the store counts as done.
    if (gQOR_FX_SAVE_PRESET_REMOTELY != 0 && protocol != nullptr && ! stored)
    {
        reportNotStored (busyText);
        return false;
    }

    if (gQOR_FX_OPEN_AFTER_SAVE_TO_NEW_LOCATION != 0
        && (manager.getSourceMode() == PresetManager::presetFolderSource
            || manager.getSourceMode() == PresetManager::bankFileSource))
    {
        manager.recallPreset (t, PresetManager::currentSource, -1);
        manager.sendChange (false, true);
    }

    if (! stored)
        reportNotStored ("The preset was not stored: the source has no place for preset " + juce::String (t) + ".");
    return stored;
}

// Exports to a file the user picks. The source, the edited mark and the unit are left as they are.
bool PresetStore::storeToPresetFile (int n)
{
    if (! manager.storePatch (n, manager.getPresetName(), false))
        return false;

    // The dialog proposes the preset's name, free in the folder of the last export, and offers the export's two
    // options, as an export from the asset manager does.
    const juce::File last (manager.presetFilePath.isNotEmpty() ? manager.presetFilePath
                                                               : juce::String::fromUTF8 (gQOR_FX_DEFAULT_PRESET_FILE));
    // The setting normally holds the last exported file, so its parent is proposed; a setting that
    // names a folder is used as it stands.
    const auto folder = last.isDirectory() ? last : last.getParentDirectory();
    auto name = manager.getPresetName().trim();
    if (name.isEmpty())
        name = "Preset";

    DialogService::FileRequest request;
    request.title = exportTitle;
    request.initialLocation = AssetFileOps::freeChildFile (folder, name, ".syx");
    request.patterns = "*.syx";
    request.browserFlags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                           | juce::FileBrowserComponent::warnAboutOverwriting;
    request.workspaceFolder = juce::String::fromUTF8 (gQOR_FX_DEFAULT_WORKSPACE_FOLDER);
    request.showStripPresetNumbers = true;
    request.showUnlinkGlobalBlocks = true;
    const auto chosen = DialogService::get().chooseFile (request);
    if (! chosen.wasChosen())
        return false; // cancelled: the preset-file setting keeps what it had

    // The extension is forced: a choice of Lead or Lead.txt is written as Lead.syx.
    const auto file = chosen.file.withFileExtension (".syx");
    // The two options are applied to the returned bytes, so the export writes those and not the
    // shared image.
    const auto bytes =
        AssetDB::preparedPresetCopy (image(), imageSize(), chosen.unlinkGlobalBlocks, chosen.stripPresetNumbers);
    const auto written = SafeFileWriter::write (file, bytes.data(), bytes.size());
    if (written.failed())
    {
        PresetDocuments::reportWriteFailure (file.getFullPathName() + "\n" + written.getErrorMessage());
        return false;
    }

    // Remembered once the file has been written, so a failed export does not move the folder
    // proposed next time.
    manager.presetFilePath = file.getFullPathName();
    copyToSetting (manager.presetFilePath, gQOR_FX_DEFAULT_PRESET_FILE, sizeof (gQOR_FX_DEFAULT_PRESET_FILE));
    return true;
}

// Sends the current preset to the edit buffer, or to its location for unit2. It serves both the
// user's store and the editor's own sends; storeAskedByUser decides whether the user hears of a
// busy unit and whether an answer is awaited.
bool PresetStore::storeToUnit (int type)
{
    auto* protocol = manager.getProtocol();
    if (protocol == nullptr)
        return false; // no unit: the editor works on its own

    if (manager.isUnitBusy (true))
    {
        manager.newLocationCancelled = false;
        if (manager.storeAskedByUser)
        {
            reportNotStored (busyText);
            return false;
        }
        // The editor's own send of the edited preset (an audition, the grid's store) is no store the user asked for:
        // no box interrupts them. The edit buffer is sent once the transfer has ended; a location is left alone.
        if (type != PresetManager::unit2)
        {
            // One type is kept, and a later send replaces it. That is enough, because the retry
            // can send the preset as it is by then.
            manager.pendingUnitStore = type;
            // A running timer is not restarted: edits made in quick succession would otherwise
            // keep moving the end of its bounded wait.
            if (! manager.isTimerOn (PresetManager::storeRetryTimer))
                manager.startBoundedTimer (PresetManager::storeRetryTimer, storeRetryMs,
                                           PresetManager::storeWaitBoundMs);
        }
        return false;
    }

    const int n = manager.getCurrentPresetIndex();
    manager.awaitingUnit = true;
    if (! manager.storePatch (n, manager.getPresetName(), type == PresetManager::unit2))
        return false;
    // Has to come after storePatch and before the send, as it rewrites the very bytes that go out.
    if (type == PresetManager::globalsUnlinked)
        unlinkGlobalBlocks (image(), imageSize(), n - 1);
    protocol->storePreset (n, image(), imageSize(), type == PresetManager::unit2);
    // The editor's own sends of the edited preset follow every edit: only a store the user asked for is followed up.
    if (manager.storeAskedByUser)
        awaitConfirmation (n, Protocol2Frame::patchEnd, false, nullptr);
    return true;
}

bool PresetStore::storeToCsv()
{
    const int n = manager.getCurrentPresetIndex();
    if (! manager.storePatch (n, manager.getPresetName(), false))
        return false;

    // The CSV writer asks for the file and reports a failed write itself.
    juce::File written;
    const auto result = CSVManager::getInstance()->exportPresetToCSV (
        std::span<const uint8_t> (image(), (size_t) imageSize()), manager.getPresetName(), gQOR_FX_MODEL_NUM, true,
        &written);
    // An ok result alone does not prove a file: written starts out empty, and if it still is, no
    // file was chosen and nothing was stored.
    return result.wasOk() && written != juce::File();
}

// The result is false on every path. A cancelled new-location dialog has left a flag, which is
// used up here so that one change message is held back and the next request sends it again.
bool PresetStore::closeWithoutStoring()
{
    if (manager.newLocationCancelled)
    {
        manager.newLocationCancelled = false;
        return false;
    }
    manager.sendChange (false, false);
    return false;
}

// Replaces any earlier progress window, picks the progress value for the model, shows the window
// and starts the upload last. Without a host or protocol it stops after clearing the old window.
void PresetStore::sendBankToHardware (int bank)
{
    auto* db = manager.getCurrentlyLoadedDatabase();

    if (manager.progressWindow != nullptr)
        manager.progressWindow->removeFromDesktop();
    // The window goes before the button, because it shows the button without owning it.
    manager.progressWindow.reset();
    manager.cancelButton.reset();

    auto* midi = MidiManager::getInstanceWithoutCreating();
    auto* host = midi != nullptr ? midi->getQorFxMIDIThreadHostForDevice (gQOR_FX_QOR_FX_DEVICE_UID, -1) : nullptr;
    auto* protocol = midi != nullptr ? midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID) : nullptr;
    if (protocol != nullptr)
        manager.setProtocol (protocol);
    if (host == nullptr || protocol == nullptr)
        return;

    // The second generation's bank progress is kept by the host, the first generation's by the
    // protocol.
    manager.progressValue =
        gQOR_FX_MODEL_NUM == 3 ? host->getBankProgressVariable() : protocol->getProgressVariable();
    // The bar reads a copy that a timer takes on the message thread: the protocol's threads write the value itself.
    manager.shownBankProgress = manager.progressValue != nullptr ? ProgressValue::get (*manager.progressValue) : 0.0;

    // Any number other than 0 or 1 is taken as bank C; the upload call below maps it the same way,
    // so a bank of 5 is shown as C and sent as 2.
    const juce::String letter = bank == 0 ? "A" : (bank == 1 ? "B" : "C");
    manager.cancelButton = std::make_unique<juce::TextButton> ("Abort");
    manager.progressWindow =
        std::make_unique<juce::AlertWindow> ("MIDI I/O...", "", juce::MessageBoxIconType::NoIcon, nullptr);
    manager.progressWindow->setMessage ("Sending Bank to Hardware Bank " + letter + "...");
    manager.cancelButton->addListener (&manager);
    manager.cancelButton->setVisible (true);
    manager.cancelButton->setBounds (0, 10, 100, 24);
    // The bar keeps a reference to this double, which is why it is a field of the manager and not
    // a local variable.
    manager.progressWindow->addProgressBarComponent (manager.shownBankProgress);
    manager.progressWindow->addCustomComponent (manager.cancelButton.get());
    manager.progressWindow->setVisible (true);
    manager.progressWindow->addToDesktop (manager.progressWindow->getLookAndFeel().getAlertBoxWindowFlags());

    manager.awaitingUnit = true;
    // Started before the upload, so the bar's copy is refreshed every 50 ms from the first bytes
    // on.
    manager.startTimerWithId (PresetManager::bankProgressTimer, 50);
    host->uploadQorFxBankToHardware (bank == 0 || bank == 1 ? bank : 2, db);
}

// Clicks from other buttons, or with no window open, are ignored. The window is hidden rather than
// deleted, as the button whose click is being handled still belongs to it.
void PresetStore::buttonClicked (juce::Button* button)
{
    if (manager.progressWindow == nullptr || button != manager.cancelButton.get())
        return;

    manager.progressWindow->setVisible (false);
    manager.progressWindow->removeFromDesktop();
    if (auto* midi = MidiManager::getInstanceWithoutCreating())
        if (auto* host = midi->getQorFxMIDIThreadHostForDevice (gQOR_FX_QOR_FX_DEVICE_UID, -1))
            host->stopAllMidiTransfers();
}
