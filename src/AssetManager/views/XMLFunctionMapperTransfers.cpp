// The transfer commands of the command layer: which job of the unit's transfer host a download, upload, audition,
// send-to-slot, restore or sync command starts, with which bank and database. The host is fetched at each command and
// runs the job; here nothing waits for the unit. A bank item whose database cannot be opened, or an image of the other
// unit generation, is refused and said so: nothing is sent in its place.

#include "XMLFunctionMapper.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/views/SelectedAsset.h"
#include "core/SettingsKeys.h"
#include "midi/MidiManager.h"
#include "midi/iQorFxMidiProtocol.h"
#include "midi/iQorFxMidiProtocolHost.h"
#include "presets/QorFxSyncAndBackupThread.h"
#include "presets/SaveBankAsDialog.h"

namespace
{
// Looks the host up afresh at each call and logs when there is none, so callers only test for null
// and return. It never creates the MidiManager: without an existing instance the answer is null,
// just as when the manager knows no host for the device.
iQorFxMidiProtocolHost* unitHost()
{
    auto* midi = MidiManager::getInstanceWithoutCreating();
    auto* host = midi != nullptr ? midi->getQorFxMIDIThreadHostForDevice (gQOR_FX_QOR_FX_DEVICE_UID, -1) : nullptr;
    if (host == nullptr)
        XMLFunctionMapper::logMessage ("XMLFunctionMapper", "no transfer host: nothing is sent or received");
    return host;
}

// Product 3 is the second generation and every other number counts as the first, 0 included. The
// callers compare the result with gQOR_FX_MODEL_NUM == 3, so an image passes when both sides are
// true or both are false.
bool isSecondGenerationProduct (int product)
{
    return product == 3;
}

/** The database a bank command reads or fills: the host's own, or the bank file the last selected item is. Null, with
    the user told, when that bank file cannot be opened: a null source would mean the unit's own cache. */
AssetDB::Ptr bankSourceOf (const SelectedAsset& selected, bool& refused)
{
    refused = false;
    // Unless the selected item is itself a bank, the host's own database is the answer, whatever
    // its edit mode. The callers choose beforehand which modes they let through to here.
    if (selected.assetType() != AssetTypes::BANK)
        return selected.database;
    auto* manager = AssetManager::getInstance();
    AssetDB::Ptr db = manager != nullptr ? manager->getDatabaseForPath (selected.info()->path) : nullptr;
    // A path that opens as some other kind of database is refused too, since only a BANK_FILE
    // database can stand for the bank item.
    if (db == nullptr || db->editMode != AssetDB::BANK_FILE)
    {
        refused = true;
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, "Nothing was sent",
                                          "The bank file cannot be opened:\n" + selected.info()->path);
        return nullptr;
    }
    return db;
}

/** The bank nodes among the host's selected items, as flags for banks A, B and C. */
juce::Array<int> flagsOfSelectedNodes (iDBHost* host)
{
    juce::Array<int> flags { 0, 0, 0 };
    auto* db = host != nullptr ? host->getDataBase() : nullptr;
    // A null host also ends here, so the loop below can use host without another test.
    if (db == nullptr)
        return flags;
    for (auto index : *host->getCurrentlySelectedIndexes())
    {
        const auto function = db->getNodeFunction (index, AssetTypes::ANY);
        // The node function has to match exactly: "QORFX_BANKB" matches at bank 1 and sets the
        // second flag, giving { 0, 1, 0 }. Nodes with another function set nothing, and selecting
        // a bank twice sets the same flag again.
        for (int bank = 0; bank < 3; ++bank)
            if (function == "QORFX_BANK" + juce::String::charToString ((juce::juce_wchar) ('A' + bank)))
                flags.set (bank, 1);
    }
    return flags;
}
} // namespace

// Blank arguments take the banks from the selected nodes; any other text is read as a bit mask
// with bit 0 for A, bit 1 for B and bit 2 for C. "5" gives { 1, 0, 1 } and "-1" gives all three.
// Text that does not start with a number reads as 0 and gives no bank; higher bits are ignored.
juce::Array<int> XMLFunctionMapper::bankFlagsFromArguments (const juce::String& arguments, iDBHost* host)
{
    if (arguments.trim().isEmpty())
        return flagsOfSelectedNodes (host);
    const auto mask = arguments.trim().getIntValue();
    juce::Array<int> flags { 0, 0, 0 };
    for (int bank = 0; bank < 3; ++bank)
        flags.set (bank, mask == -1 || (mask & (1 << bank)) != 0 ? 1 : 0);
    return flags;
}

// Explicit arguments win over the database. Bit 8 is added to each mask except -1, which already
// has every bit set: "2" becomes 10, and "0" becomes 8.
int XMLFunctionMapper::syncMaskFor (const juce::String& arguments, const AssetDB* db)
{
    if (arguments.trim().isNotEmpty())
    {
        const auto mask = arguments.trim().getIntValue();
        return mask == -1 ? -1 : mask | 8;
    }
    const auto bank = db != nullptr && db->editMode == AssetDB::UNIT_BANK_CACHE ? db->bankNumber : 0;
    // 2 * bank equals the bank's own bit only for banks 1 and 2, giving 10 and 12. Bank 0 would
    // lose its bit that way, so it has its own result, 9 (1 | 8), which also serves a null
    // database and one that is no unit bank cache.
    return bank <= 0 ? 9 : (2 * bank) | 8;
}

// The database's edit mode picks the job: the cabinet cache sends cabinets, a bank file or a
// selected bank item sends from that file, and everything else sends the selected presets under
// the database's own bank number.
void XMLFunctionMapper::uploadSelected (iDBHost* host)
{
    const SelectedAsset selected (host);
    // The host is looked up only when there is a database, so a command without one ends without
    // the log line about a missing host.
    auto* unit = selected.database != nullptr ? unitHost() : nullptr;
    if (unit == nullptr)
        return;
    auto& db = *selected.database;
    if (db.editMode == AssetDB::UNIT_CAB_CACHE)
    {
        unit->uploadSelectedCabsToHardware();
        return;
    }
    if (db.editMode != AssetDB::BANK_FILE && selected.assetType() != AssetTypes::BANK)
    {
        // The null source stands for the unit's own cache, so the bank number has to say which
        // bank is meant. With a bank file it is the other way round: the source is given and the
        // number is -1.
        unit->uploadSelectedPresetsToHardware (db.bankNumber, nullptr);
        return;
    }
    bool refused = false;
    if (auto source = bankSourceOf (selected, refused))
        unit->uploadSelectedPresetsToHardware (-1, source.get());
}

// Mirrors uploadSelected, but with a closed list of targets: a database that fits none of the
// branches starts no download. Cabinets are fetched only from a second generation unit.
void XMLFunctionMapper::downloadSelected (iDBHost* host)
{
    const SelectedAsset selected (host);
    auto* unit = selected.database != nullptr ? unitHost() : nullptr;
    if (unit == nullptr)
        return;
    auto& db = *selected.database;
    if (db.editMode == AssetDB::UNIT_BANK_CACHE)
        unit->downloadSelectedPresetsFromHardware (db.bankNumber, nullptr);
    else if (gQOR_FX_MODEL_NUM == 3 && db.editMode == AssetDB::UNIT_CAB_CACHE)
        unit->downloadSelectedCabsFromHardware (nullptr);
    else if (db.editMode == AssetDB::BANK_FILE || selected.assetType() == AssetTypes::BANK)
    {
        bool refused = false;
        // The bank file is the target here, so one that cannot be opened must stop the command:
        // passing null on would direct the download at the unit's cache instead.
        if (auto target = bankSourceOf (selected, refused))
            unit->downloadSelectedPresetsFromHardware (-1, target.get());
    }
}

// The branches are tried in order and each one returns, so the first match decides: cabinet cache,
// unit bank cache, bank file or bank item, and last a system backup. The view serves only as the
// parent of the dialogs and may be null.
void XMLFunctionMapper::uploadThisBank (iDBHost* host, iAssetListOwner* view)
{
    const SelectedAsset selected (host);
    if (selected.database == nullptr)
    {
        logMessage ("XMLFunctionMapper::uploadThisBank", "no database");
        return;
    }
    auto& db = *selected.database;
    const auto secondGeneration = gQOR_FX_MODEL_NUM == 3;

    if (db.editMode == AssetDB::UNIT_CAB_CACHE)
    {
        if (auto* unit = unitHost())
            unit->uploadCabBankToHardware();
        return;
    }
    if (db.editMode == AssetDB::UNIT_BANK_CACHE)
    {
        // The question comes before the host lookup, so no host pointer is held while the modal
        // dialog runs.
        if (confirmUnitBankUpload (db, dynamic_cast<juce::Component*> (view)))
            if (auto* unit = unitHost())
                unit->uploadQorFxBankToHardware (db.bankNumber, nullptr);
        return;
    }

    if (db.editMode == AssetDB::BANK_FILE || selected.assetType() == AssetTypes::BANK)
    {
        bool refused = false;
        auto source = bankSourceOf (selected, refused);
        if (source == nullptr)
            return;
        // Checked before the dialog opens, so the user is not asked for a target bank when the
        // file would be refused anyway.
        if (isSecondGenerationProduct (source->bankProduct) != secondGeneration)
        {
            DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, "Nothing was sent",
                                              "This bank file is made for the other unit generation.");
            return;
        }
        SaveBankAsDialog dialog (SaveBankAsDialog::sendBankPrompt);
        const auto choice = DialogService::get().showModalComponent (SaveBankAsDialog::bankFileTitle, dialog,
                                                                     dynamic_cast<juce::Component*> (view),
                                                                     juce::Colours::lightgrey, true, false);
        // The dialog's choices count from 1 and the unit's banks from 0: choice 2 sends to bank 1,
        // which is B. A result of 0 or less sends nothing.
        if (choice > 0)
            if (auto* unit = unitHost())
                unit->uploadQorFxBankToHardware (choice - 1, source.get());
        return;
    }

    if (selected.assetType() != AssetTypes::SYSTEM)
        return;
    if (! DialogService::get().showOkCancel (
            juce::MessageBoxIconType::WarningIcon, "Restore System Backup...",
            "This will replace all system settings, including user cabs and global blocks, with the settings stored "
            "in the selected system backup.\nAre you sure you want to send this system backup to the Qor-Fx?\n"))
        return;

    // The item is read again: the question ran a modal loop, in which the list may have changed.
    const SelectedAsset backup (host);
    // The new selection has to pass the type test again, as the first one was made on the item
    // selected before the question. A backup without data ends here without a message.
    if (backup.assetType() != AssetTypes::SYSTEM || backup.asset->getSysexLength() == 0)
        return;
    if (isSecondGenerationProduct (backup.info()->product) != secondGeneration)
    {
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, "Nothing was sent",
                                          "This system backup is made for the other unit generation.");
        return;
    }
    auto* midi = MidiManager::getInstanceWithoutCreating();
    // The backup goes straight to the device's protocol object and not through a job of the
    // transfer host, hence the separate null test and log line.
    auto* protocol = midi != nullptr ? midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID) : nullptr;
    if (protocol == nullptr)
    {
        logMessage ("XMLFunctionMapper::uploadThisBank", "no unit: the system backup is not sent");
        return;
    }
    const auto& bytes = backup.asset->getSysexData();
    protocol->sendMultiPartSysEx (bytes.data(), (int) bytes.size(), 256);
}

// Refuses outright when the copy holds nothing to send, otherwise asks the user; true means go
// ahead. Only slots marked as unread count against the bank, so with 50 slots of which 3 are
// unread the question appears and mentions those 3.
bool XMLFunctionMapper::confirmUnitBankUpload (AssetDB& db, juce::Component* over)
{
    // Only the letter shown is limited to A to C: a bank number of -1 reads as A and 5 as C. The
    // number itself is left as it is.
    const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, 2, db.bankNumber)));
    const auto slots = db.getNumItems();
    int unread = 0;
    for (int i = 0; i < slots; ++i)
        if (db.isUnreadUnitSlot (i))
            ++unread;

    // An empty database has 0 unread slots of 0, so the second test would cover it as well; both
    // cases get the advice to download first.
    if (slots == 0 || unread == slots)
    {
        const auto never = "Bank " + letter + " was never read from the unit: the editor holds none of its presets "
                           + "to send.\nDownload the bank first.";
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, "Nothing was sent", never, {}, over);
        return false;
    }
    juce::String text ("This will overwrite bank " + letter + " in the Qor-Fx with the presets of its copy in the ");
    text << "editor.\n";
    if (unread > 0)
        text << unread << (unread == 1 ? " slot was" : " slots were") << " never read from the unit and "
             << (unread == 1 ? "is" : "are") << " left out: the unit keeps its own presets there.\n";
    text << "Are you sure you want to send bank " << letter << " to the Qor-Fx?";
    return DialogService::get().showOkCancel (juce::MessageBoxIconType::WarningIcon, uploadBankTitle, text, {}, {},
                                              over);
}

// Slot 0 auditions the selected cabinet without storing it in the cabinet cache. Any other slot
// first copies the selection into that cache and then uploads the slot from there, so the cache
// and the unit are given the same cabinet.
void XMLFunctionMapper::sendCabToSlot (iDBHost* host, int slot)
{
    const SelectedAsset selected (host);
    const auto secondGeneration = gQOR_FX_MODEL_NUM == 3;
    if (slot == 0)
    {
        // The host reads a whole cabinet image of the generation in use: nothing else reaches it.
        const auto size = secondGeneration ? AssetUtilities::cabImageSize2 : AssetUtilities::cabImageSize1;
        if (selected.asset == nullptr || selected.assetType() != AssetTypes::CAB
            || selected.asset->getSysexLength() != size)
            return;
        if (auto* unit = unitHost())
            unit->auditionCab (selected.asset->getSysexData().data(), -1, false, -1);
        return;
    }

    auto* manager = AssetManager::getInstance();
    auto cabs = manager != nullptr && selected.database != nullptr ? manager->getQorFxCabDB() : nullptr;
    if (cabs == nullptr)
    {
        logMessage ("XMLFunctionMapper::sendCabToSlot", "no cabinet to send or no cabinet cache");
        return;
    }
    // The menu's slots count from 1. The second generation numbers its cabinets from 0, so slot 1
    // becomes target 0, while for the first generation it stays 1.
    const auto target = secondGeneration ? slot - 1 : slot;
    cabs->copyAssets (host, cabs.get(), target, false, AssetDB::BY_MODIFICATION_TIME);

    // The slot the copy filled is the one sent, whichever way the generation numbers its cabinets.
    auto filled = cabs->getAssetIndexFromUID (target);
    // When no cabinet carries that number, the position in the list is used: slot 3 falls back to
    // index 2 in both generations.
    if (filled < 0)
        filled = slot - 1;
    // The upload job takes the selected cabinets, so an earlier selection has to be cleared or its
    // cabinets would be sent along with the new one.
    cabs->selectAll (false);
    cabs->setSelected (filled, true);
    if (auto* unit = unitHost())
        unit->uploadSelectedCabsToHardware();
}

// Notes the request in syncRequest before the run starts, then runs the sync with the mask from
// syncMaskFor. A null host or database is allowed: the path is then empty, and edit mode and bank
// index are -1.
void XMLFunctionMapper::launchSyncAndBackup (iDBHost* host, const juce::String& arguments, bool silent,
                                             iAssetListOwner* view)
{
    auto* db = host != nullptr ? host->getDataBase() : nullptr;
    const auto mask = syncMaskFor (arguments, db);
    syncRequest.arguments = arguments;
    syncRequest.command = silent ? XMLFunctions::LAUNCH_SYNC_AND_BACKUP_SILENT : XMLFunctions::LAUNCH_SYNC_AND_BACKUP;
    syncRequest.databasePath = db != nullptr ? db->dbPath : juce::String();
    syncRequest.editMode = db != nullptr ? db->editMode : -1;
    // Here -1 says that no unit bank was shown, whereas the mask treats the same case as bank 0.
    syncRequest.bankIndex = db != nullptr && db->editMode == AssetDB::UNIT_BANK_CACHE ? db->bankNumber : -1;
    syncRequest.view = dynamic_cast<juce::Component*> (view);
    syncRequest.mask = mask;
    logMessage ("XMLFunctionMapper::launchSyncAndBackup",
                "func = " + juce::String (syncRequest.command) + " args = " + arguments
                    + " mask = " + juce::String (mask) + (db != nullptr ? " from " + db->dbPath : juce::String()));
    QorFxSyncAndBackupThread sync;
    int result = 0;
    // The mask is passed last in both modes; the second argument carries it only for a silent run
    // and is -1 otherwise.
    sync.runThread (&result, silent ? mask : -1, dynamic_cast<juce::Component*> (view), 8, ! silent, mask);
}
