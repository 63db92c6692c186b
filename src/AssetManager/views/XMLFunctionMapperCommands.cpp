// runAssetCommand: the asset commands by their number, each running its routine or its one database or transfer
// call. A command whose host, database, list or view is missing writes why to the log and does nothing else.

#include "XMLFunctionMapper.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/views/SelectedAsset.h"
#include "core/SettingsKeys.h"
#include "midi/MidiManager.h"
#include "midi/iQorFxMidiProtocolHost.h"

namespace
{
iQorFxMidiProtocolHost* transferHost()
{
    auto* midi = MidiManager::getInstanceWithoutCreating();
    return midi != nullptr ? midi->getQorFxMIDIThreadHostForDevice (gQOR_FX_QOR_FX_DEVICE_UID, -1) : nullptr;
}

bool isBankEdit (const AssetDB& db)
{
    return db.editMode == AssetDB::BANK_FILE || db.editMode == AssetDB::UNIT_BANK_CACHE;
}
} // namespace

bool XMLFunctionMapper::runAssetCommand (int id, const juce::String& arguments, iDBHost* host, iAssetListOwner* view,
                                         juce::String& result, bool& silent)
{
    result = "OK";
    silent = false;
    const SelectedAsset selected (host);
    auto* db = selected.database;
    auto* component = dynamic_cast<juce::Component*> (view);
    const auto option = juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown();
    const auto missing = [] (const char* what)
    { logMessage ("XMLFunctionMapper::runAssetCommand", juce::String ("no ") + what + ": nothing to do"); };
    // Commands on the unit's banks read the view's list when they come from a host with nothing selected there.
    const auto hostWithSelection = [host, view]() -> iDBHost*
    {
        if (host != nullptr && host->getCurrentlySelectedIndexes() != nullptr
            && ! host->getCurrentlySelectedIndexes()->isEmpty())
            return host;
        auto* list = SelectedAsset::listOf (view);
        return list != nullptr ? list : host;
    };
    const auto unit = [&missing]() -> iQorFxMidiProtocolHost*
    {
        auto* h = transferHost();
        if (h == nullptr)
            missing ("transfer host");
        return h;
    };

    switch (id)
    {
        case 2: // SAVE
            if (db == nullptr)
                missing ("database");
            else if (db->editMode == AssetDB::BANK_FILE)
            {
                if (const auto saved = db->saveDBToBankFile (true); saved.failed())
                    SelectedAsset::showFailure ("Error whilst saving", "Couldn't write to the specified file!", saved);
            }
            else if (db->editMode == AssetDB::UNIT_BANK_CACHE || db->editMode == AssetDB::UNIT_CAB_CACHE)
                uploadThisBank (db, view);
            return true;
        case 3: // SAVE_BANK_AS
        case 4: // SAVE_BANK_AS_BANK_FILE
        {
            if (db == nullptr || ! isBankEdit (*db))
                return true;
            AssetDB::Ptr keep (db);
            const auto path = db->saveBankAsBankFile (component, {});
            if (id == 4 || path.isEmpty())
                return true;
            db->refresh (false);
            if (arguments.contains ("HERE") && view != nullptr)
                view->setSources (path, view, nullptr);
            else
                logMessage ("XMLFunctionMapper::runAssetCommand", "no window to open a new view of " + path);
            return true;
        }
        case 5: // SAVE_BANK_AS_PRESETS
            if (db != nullptr && isBankEdit (*db))
                db->saveBankAsPresets (component);
            return true;
        case 6: // SAVE_BANK_TO_BACKUPS
        {
            if (db == nullptr)
            {
                missing ("database");
                return true;
            }
            AssetDB::Ptr bank (db);
            if (selected.asset != nullptr
                && (selected.assetType() == AssetTypes::BANK
                    || db->getNodeFunction (selected.index, AssetTypes::ANY).startsWith ("QORFX_BANK")))
                if (auto* manager = AssetManager::getInstance())
                    bank = manager->getDatabaseForPath (selected.info()->path);
            if (bank == nullptr)
            {
                SelectedAsset::showFailure ("Error whilst saving", "Nothing was backed up.",
                                            juce::Result::fail ("The bank cannot be opened: " + selected.info()->path));
                return true;
            }
            saveBankToBackups (bank.get(), false); // a failed write is shown by the database
            return true;
        }
        case 7:
            saveSelectedAssetAs (host);
            return true;
        case 8: // LAUNCH_SYNC_AND_BACKUP
        case 9: // LAUNCH_SYNC_AND_BACKUP_SILENT
            launchSyncAndBackup (host, arguments, id == 9, view);
            return true;
        case 10: // IMPORT_ASSET
        case 12: // IMPORT_PRESET_FROM_CSV
            if (selected.asset != nullptr && selected.assetType() != AssetTypes::FILE)
                db->importAsset (selected.index, id == 12);
            return true;
        case 11: // IMPORT_BANK_FILE
            if (db != nullptr && isBankEdit (*db))
                db->importBank();
            return true;
        case 13:
        case 14:
        case 15:
            if (selected.asset == nullptr)
                return true;
            if (id == 14)
                db->exportCab (selected.index, {}, false, true);
            else
                db->exportPreset (selected.index, {}, id == 15, true, false);
            return true;
        case 16:
        case 17:
            if (db != nullptr)
                db->exportSelectedPresets (id == 17);
            return true;
        case 18:
            browseForContainer (view);
            return true;
        case 19:
            showAssetInOS (host);
            return true;
        case 20: // DOWNLOAD_BANK
        case 27: // UPLOAD_BANK
        case 23: // DOWNLOAD_SELECTED_BANKS
        case 30: // UPLOAD_SELECTED_BANKS
        {
            const auto flags = bankFlagsFromArguments (id == 20 || id == 27 ? arguments : juce::String(),
                                                       id == 20 || id == 27 ? host : hostWithSelection());
            if (auto* u = unit())
            {
                if (id == 20 || id == 23)
                    u->downloadSelectedBanksFromHardware (flags);
                else
                    u->uploadSelectedBanksToHardware (flags);
            }
            return true;
        }
        case 21:
            if (auto* u = unit())
                u->downloadAllBanks();
            return true;
        case 22: // DOWNLOAD_THIS_BANK
        case 25: // DOWNLOAD_UNKNOWN_ASSETS
        case 26: // DOWNLOAD_CHANGED_ASSETS
        {
            if (db == nullptr)
            {
                missing ("database");
                return true;
            }
            auto* u = unit();
            if (u == nullptr)
                return true;
            const auto cabs = db->editMode == AssetDB::UNIT_CAB_CACHE;
            if (id == 22)
                cabs ? u->downloadCabBankFromHardware (nullptr) : u->downloadBankFromHardware (db->bankNumber, nullptr);
            else if (id == 25)
                cabs ? u->downloadUknownCabsFromHardware (nullptr)
                     : u->downloadUknownPresetsFromHardware (db->bankNumber, nullptr);
            else
                cabs ? u->downloadChangedCabsFromHardware (nullptr)
                     : u->downloadChangedPresetsFromHardware (db->bankNumber, nullptr);
            return true;
        }
        case 24:
            downloadSelected (host);
            return true;
        case 28: // UPLOAD_ALL_BANKS
        {
            auto* target = hostWithSelection();
            auto* targetDb = target != nullptr ? target->getDataBase() : nullptr;
            if (targetDb == nullptr)
                missing ("database");
            else if (targetDb->editMode == AssetDB::UNIT_CAB_CACHE)
            {
                if (auto* u = unit())
                    u->uploadCabBankToHardware();
            }
            else if (targetDb->editMode == AssetDB::UNIT_BANK_CACHE || targetDb->editMode == AssetDB::NO_SOURCE)
                if (auto* u = unit())
                    u->uploadSelectedBanksToHardware ({ 1, 1, 1 });
            return true;
        }
        case 29:
            uploadThisBank (host, view);
            return true;
        case 31:
            if (auto* u = unit())
                u->uploadCabBankToHardware();
            return true;
        case 32:
            uploadSelected (host);
            return true;
        case 33: // UPLOAD_CHANGED_ASSETS
        {
            if (db == nullptr)
            {
                missing ("database");
                return true;
            }
            if (db->editMode == AssetDB::UNIT_CAB_CACHE)
            {
                if (auto* u = unit())
                    u->uploadChangedCabsToHardware();
            }
            else if (db->editMode == AssetDB::BANK_FILE || selected.assetType() == AssetTypes::BANK)
            {
                AssetDB::Ptr source (db);
                if (selected.assetType() == AssetTypes::BANK)
                {
                    auto* manager = AssetManager::getInstance();
                    source = manager != nullptr ? manager->getDatabaseForPath (selected.info()->path) : nullptr;
                }
                if (source == nullptr)
                    SelectedAsset::showFailure ("Nothing was sent", "The bank file cannot be opened.",
                                                juce::Result::fail (selected.info()->path));
                else if (auto* u = unit())
                    u->uploadChangedPresetsToHardware (-1, source.get());
            }
            else if (db->editMode == AssetDB::UNIT_BANK_CACHE)
                if (auto* u = unit())
                    u->uploadChangedPresetsToHardware (db->bankNumber, nullptr);
            return true;
        }
        case 34:
            renameAsset (host);
            return true;
        case 35:
            renameFile (host);
            return true;
        case 36:
            comboRename (host, view);
            return true;
        case 37:
            cutSelected (host);
            return true;
        case 38:
            copySelected (host);
            return true;
        case 39:
            clearSelected (host);
            return true;
        case 40:
            deleteSelected (host);
            return true;
        case 41:
            pasteDefault (host, pasteMethodFromArguments (id, arguments));
            return true;
        case 42:
        case 43:
            pasteAtIndex (host, id == 43, pasteMethodFromArguments (id, arguments));
            return true;
        case 44:
            pasteByNumbers (host);
            return true;
        case 50:
            selectAll (host, true, view);
            return true;
        case 51:
            selectInverse (host);
            return true;
        case 52:
            selectAll (host, false, nullptr);
            return true;
        case 65: // LOAD_SELECTED_FAVORITE(_AND_SET_SOURCE)
            if (selected.assetType() == AssetTypes::FAVORITE)
            {
                if (view != nullptr)
                    view->loadViewXMLFromFavorites (juce::File (selected.info()->path), true);
                else
                    missing ("view");
            }
            return true;
        case 72: // CANCEL_TRANSFERS
            if (auto* u = unit())
                u->stopAllMidiTransfers();
            return true;
        case 76: // NEW_FOLDER
        case 77: // NEW_BANK_FILE
        case 78: // NEW_PRESET_FILE
        {
            const auto kind = id == 76 ? AssetTypes::FOLDER : id == 77 ? AssetTypes::BANK : AssetTypes::PRESET;
            if (selected.assetType() == AssetTypes::FOLDER && arguments != "HERE")
            {
                auto* manager = AssetManager::getInstance();
                auto folder = manager != nullptr ? manager->getDatabaseForPath (selected.info()->path) : nullptr;
                createNewFile (folder.get(), kind);
            }
            else
                createNewFile (host, kind);
            return true;
        }
        case 79:
            editAssetAtSource (host, option);
            return true;
        case 80:
            editAssetAtImport (host, option);
            return true;
        case 81:
            auditionAsset (host, option);
            return true;
        case 97: // SEND_CAB_TO_SLOT
        {
            const auto slot = arguments.trim().getIntValue();
            silent = slot == 0;
            sendCabToSlot (host, slot);
            return true;
        }
        default:
            return false;
    }
}
