// runAssetCommand: the asset commands by their number, each running its routine or its one database or transfer
// call. A command whose host, database, list or view is missing writes why to the log and does nothing else.

#include "XMLFunctionMapper.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/tree/SourceTreeView.h"
#include "AssetManager/views/AssetManagerWindow.h"
#include "AssetManager/views/SelectedAsset.h"
#include "AssetManager/views/XMLFunctions.h"
#include "core/SettingsKeys.h"
#include "midi/MidiManager.h"
#include "midi/iQorFxMidiProtocolHost.h"

#include <algorithm>
#include <iterator>

namespace
{
// Finds the transfer host of the device that is set at this moment, anew for each command, so that
// no pointer is kept between commands. The MIDI manager is asked for without creating it, so a
// menu command cannot bring it into being. The result is null when there is no manager or when the
// manager gives no host for the device; callers go through the unit lambda below, which logs that
// case.
iQorFxMidiProtocolHost* transferHost()
{
    auto* midi = MidiManager::getInstanceWithoutCreating();
    return midi != nullptr ? midi->getQorFxMIDIThreadHostForDevice (gQOR_FX_QOR_FX_DEVICE_UID, -1) : nullptr;
}

/** The commands runAssetCommand runs. */
bool isAssetCommand (int id)
{
    // Used only to decide which commands are stopped when there is no host; the switch in
    // runAssetCommand does the real dispatch. A command that has a case there but no entry here
    // reaches its case with a null host. The order of the entries has no meaning, as the search is
    // linear.
    static const int ids[] = { XMLFunctions::SAVE,
                               XMLFunctions::SAVE_BANK_AS,
                               XMLFunctions::SAVE_BANK_AS_BANK_FILE,
                               XMLFunctions::SAVE_BANK_AS_PRESETS,
                               XMLFunctions::SAVE_BANK_TO_BACKUPS,
                               XMLFunctions::SAVE_SELECTED_AS,
                               XMLFunctions::LAUNCH_SYNC_AND_BACKUP,
                               XMLFunctions::LAUNCH_SYNC_AND_BACKUP_SILENT,
                               XMLFunctions::IMPORT_ASSET,
                               XMLFunctions::IMPORT_PRESET_FROM_CSV,
                               XMLFunctions::IMPORT_BANK_FILE,
                               XMLFunctions::EXPORT_PRESET,
                               XMLFunctions::EXPORT_CAB2,
                               XMLFunctions::EXPORT_PRESET_AS_CSV,
                               XMLFunctions::EXPORT_SELECTED_PRESETS,
                               XMLFunctions::EXPORT_SELECTED_PRESETS_AS_CSV,
                               XMLFunctions::OPEN_CONTAINER,
                               XMLFunctions::SHOW_ASSET_IN_OS,
                               XMLFunctions::DOWNLOAD_BANK,
                               XMLFunctions::UPLOAD_BANK,
                               XMLFunctions::DOWNLOAD_SELECTED_BANKS,
                               XMLFunctions::UPLOAD_SELECTED_BANKS,
                               XMLFunctions::DOWNLOAD_ALL_BANKS,
                               XMLFunctions::DOWNLOAD_THIS_BANK,
                               XMLFunctions::DOWNLOAD_UNKNOWN_ASSETS,
                               XMLFunctions::DOWNLOAD_CHANGED_ASSETS,
                               XMLFunctions::DOWNLOAD_SELECTED_ASSETS,
                               XMLFunctions::UPLOAD_ALL_BANKS,
                               XMLFunctions::UPLOAD_THIS_BANK,
                               XMLFunctions::UPLOAD_CABS,
                               XMLFunctions::UPLOAD_SELECTED_ASSETS,
                               XMLFunctions::UPLOAD_CHANGED_ASSETS,
                               XMLFunctions::RENAME_ASSET,
                               XMLFunctions::RENAME_FILE,
                               XMLFunctions::RENAME_UNIFIED,
                               XMLFunctions::CUT_ASSETS,
                               XMLFunctions::COPY_ASSETS,
                               XMLFunctions::CLEAR_ASSETS,
                               XMLFunctions::DELETE_ASSETS,
                               XMLFunctions::PASTE_ASSETS,
                               XMLFunctions::PASTE_ASSETS_VIA_INSERT,
                               XMLFunctions::PASTE_ASSETS_OVER,
                               XMLFunctions::PASTE_ASSETS_BY_NUMBERS,
                               XMLFunctions::SELECT_ALL_ASSETS,
                               XMLFunctions::SELECT_INVERSE,
                               XMLFunctions::DESELECT_ALL_ASSETS,
                               XMLFunctions::LOAD_SELECTED_FAVORITE,
                               XMLFunctions::OPEN_NODE,
                               XMLFunctions::CANCEL_TRANSFERS,
                               XMLFunctions::NEW_FOLDER,
                               XMLFunctions::NEW_BANK_FILE,
                               XMLFunctions::NEW_PRESET_FILE,
                               XMLFunctions::EDIT_ASSET_AT_SOURCE,
                               XMLFunctions::EDIT_ASSET_AT_IMPORT,
                               XMLFunctions::AUDITION_ASSET,
                               XMLFunctions::SEND_CAB_TO_SLOT };
    return std::find (std::begin (ids), std::end (ids), id) != std::end (ids);
}

// Narrower than holdsSlots in the clipboard commands: the unit's cabinet cache is left out, so
// saving as a bank file or as presets and importing a bank do nothing on it. Takes a reference, so
// callers test the pointer for null first.
bool isBankEdit (const AssetDB& db)
{
    return db.editMode == AssetDB::BANK_FILE || db.editMode == AssetDB::UNIT_BANK_CACHE;
}
} // namespace

// Returns whether the number belongs to this switch, not whether the command succeeded: a known
// command returns true even when it found nothing to do or failed, and failures reach the user
// through dialogs or the log. No case changes result, so it stays "OK" throughout. silent becomes
// true in one case only, SEND_CAB_TO_SLOT with slot 0.
bool XMLFunctionMapper::runAssetCommand (int id, const juce::String& arguments, iDBHost* host, iAssetListOwner* view,
                                         juce::String& result, bool& silent)
{
    // Both outputs are set before the first return, so a caller can read them after an early exit
    // too.
    result = "OK";
    silent = false;
    // Built before the test for a null host, because the unit's own jobs go on without one;
    // SelectedAsset therefore has to accept a null host.
    const SelectedAsset selected (host);
    auto* db = selected.database;
    auto* component = dynamic_cast<juce::Component*> (view);
    // Reads the key as it is held now, not as it was when the menu or button event was made. Only
    // the edit and audition commands use it.
    const auto option = juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown();
    const auto missing = [] (const char* what)
    { logMessage ("XMLFunctionMapper::runAssetCommand", juce::String ("no ") + what + ": nothing to do"); };
    // Commands on the unit's banks read the view's list when they come from the source tree with nothing selected
    // there; any other host is read as it is.
    const auto hostWithSelection = [host, view]() -> iDBHost*
    {
        // A null host fails the cast and is returned unchanged, so the selection is not read
        // through a null pointer. A missing index list counts as nothing selected, the same as an
        // empty one.
        if (dynamic_cast<SourceTreeView*> (host) == nullptr
            || (host->getCurrentlySelectedIndexes() != nullptr && ! host->getCurrentlySelectedIndexes()->isEmpty()))
            return host;
        // Without a list in the view the tree itself is returned, so the result is null only when
        // host was null.
        auto* list = SelectedAsset::listOf (view);
        return list != nullptr ? list : host;
    };
    // Called inside the cases rather than once at the top, so that commands which never touch the
    // unit do not log a missing transfer host.
    const auto unit = [&missing]() -> iQorFxMidiProtocolHost*
    {
        auto* h = transferHost();
        if (h == nullptr)
            missing ("transfer host");
        return h;
    };

    // Only the unit's own jobs run without a host; every other command without one only logs.
    const auto unitOnly = id == XMLFunctions::DOWNLOAD_ALL_BANKS || id == XMLFunctions::UPLOAD_CABS
                          || id == XMLFunctions::CANCEL_TRANSFERS;
    // The test of the number keeps foreign commands out of this exit: without a host they still
    // run on to the default case and return false, where a plain null test would claim them as
    // handled.
    if (host == nullptr && ! unitOnly && isAssetCommand (id))
    {
        missing ("host");
        return true;
    }

    switch (id)
    {
        // The kind of database decides where a save goes: a bank file is written to disk, a cache
        // of the unit is sent to the unit. Any other kind, such as a folder, has nothing to save
        // and ends without a message.
        case XMLFunctions::SAVE:
            if (db == nullptr)
                missing ("database");
            else if (db->editMode == AssetDB::BANK_FILE)
            {
                // The braces around this if matter: without them the following else would bind to
                // the test for a failed save, and the upload branch would be tried after a
                // successful one.
                if (const auto saved = db->saveDBToBankFile (true); saved.failed())
                    SelectedAsset::showFailure ("Error whilst saving", "Couldn't write to the specified file!", saved);
            }
            else if (db->editMode == AssetDB::UNIT_BANK_CACHE || db->editMode == AssetDB::UNIT_CAB_CACHE)
                uploadThisBank (db, view);
            return true;
        case XMLFunctions::SAVE_BANK_AS:
        case XMLFunctions::SAVE_BANK_AS_BANK_FILE:
        {
            if (db == nullptr || ! isBankEdit (*db))
                return true;
            // Holds a reference through the save and the refresh after it, since db is a plain
            // pointer and would dangle if the host let go of its database in the meantime.
            AssetDB::Ptr keep (db);
            const auto path = db->saveBankAsBankFile (component, {});
            // SAVE_BANK_AS_BANK_FILE is finished once the file is written; only SAVE_BANK_AS goes
            // on to show it. An empty path means there is no file to show, so nothing is opened.
            if (id == XMLFunctions::SAVE_BANK_AS_BANK_FILE || path.isEmpty())
                return true;
            db->refresh (false);
            // Matches HERE anywhere in the arguments, unlike the commands for new files below,
            // which compare the whole text.
            if (arguments.contains ("HERE"))
            {
                if (view == nullptr)
                {
                    missing ("view");
                    return true;
                }
                // The tree is built again so that it holds the new file, and this view shows the file.
                view->showSourceTreeView();
                view->setSources (path, view, nullptr);
            }
            else if (auto* window = AssetManagerWindow::getInstanceWithoutCreating())
                window->createViewForPath (path, nullptr);
            else
                missing ("asset manager window");
            return true;
        }
        case XMLFunctions::SAVE_BANK_AS_PRESETS:
            if (db != nullptr && isBankEdit (*db))
                db->saveBankAsPresets (component);
            return true;
        case XMLFunctions::SAVE_BANK_TO_BACKUPS:
        {
            if (db == nullptr)
            {
                missing ("database");
                return true;
            }
            // Starts as the host's own database and is replaced when the selected row is itself a
            // bank. With a bank file selected in a folder listing, that file is backed up and not
            // the listing. The reference keeps a database opened just for this alive until the
            // backup is done.
            AssetDB::Ptr bank (db);
            if (selected.asset != nullptr
                && (selected.assetType() == AssetTypes::BANK
                    || db->getNodeFunction (selected.index, AssetTypes::ANY).startsWith ("QORFX_BANK")))
                if (auto* manager = AssetManager::getInstance())
                    bank = manager->getDatabaseForPath (selected.info()->path);
            // Can only be null after the lookup by path, because bank began as a database that is
            // not null. An asset is therefore selected here, and its path can be named in the
            // message.
            if (bank == nullptr)
            {
                SelectedAsset::showFailure ("Error whilst saving", "Nothing was backed up.",
                                            juce::Result::fail ("The bank cannot be opened: " + selected.info()->path));
                return true;
            }
            if (const auto saved = saveBankToBackups (bank.get(), false); saved.failed())
                SelectedAsset::showFailure ("Error whilst saving", "Couldn't write to the specified file!", saved);
            return true;
        }
        case XMLFunctions::SAVE_SELECTED_AS:
            saveSelectedAssetAs (host);
            return true;
        case XMLFunctions::LAUNCH_SYNC_AND_BACKUP:
        // The silent variant differs only in the flag handed to the routine; the silent output of
        // this method stays false for both.
        case XMLFunctions::LAUNCH_SYNC_AND_BACKUP_SILENT:
            launchSyncAndBackup (host, arguments, id == XMLFunctions::LAUNCH_SYNC_AND_BACKUP_SILENT, view);
            return true;
        case XMLFunctions::IMPORT_ASSET:
        case XMLFunctions::IMPORT_PRESET_FROM_CSV:
            // Rows of type FILE are passed over without a message. The two commands share one
            // import call, and the flag tells it whether to read CSV.
            if (selected.asset != nullptr && selected.assetType() != AssetTypes::FILE)
                db->importAsset (selected.index, id == XMLFunctions::IMPORT_PRESET_FROM_CSV);
            return true;
        case XMLFunctions::IMPORT_BANK_FILE:
            if (db != nullptr && isBankEdit (*db))
                db->importBank();
            return true;
        case XMLFunctions::EXPORT_PRESET:
        case XMLFunctions::EXPORT_CAB2:
        case XMLFunctions::EXPORT_PRESET_AS_CSV:
            if (selected.asset == nullptr)
                return true;
            if (id == XMLFunctions::EXPORT_CAB2)
                db->exportCab (selected.index, {}, false, true);
            else
                db->exportPreset (selected.index, {}, id == XMLFunctions::EXPORT_PRESET_AS_CSV, true, false);
            return true;
        case XMLFunctions::EXPORT_SELECTED_PRESETS:
        case XMLFunctions::EXPORT_SELECTED_PRESETS_AS_CSV:
            if (db != nullptr)
                db->exportSelectedPresets (id == XMLFunctions::EXPORT_SELECTED_PRESETS_AS_CSV);
            return true;
        case XMLFunctions::OPEN_CONTAINER:
            browseForContainer (view);
            return true;
        case XMLFunctions::SHOW_ASSET_IN_OS:
            showAssetInOS (host, view);
            return true;
        case XMLFunctions::DOWNLOAD_BANK:
        case XMLFunctions::UPLOAD_BANK:
        case XMLFunctions::DOWNLOAD_SELECTED_BANKS:
        case XMLFunctions::UPLOAD_SELECTED_BANKS:
        {
            // The two commands for a single bank choose by their arguments and the host as given.
            // The two for selected banks pass no arguments, so the choice rests on the selection,
            // which may be that of the view's list when the source tree has none.
            const auto masked = id == XMLFunctions::DOWNLOAD_BANK || id == XMLFunctions::UPLOAD_BANK;
            const auto flags =
                bankFlagsFromArguments (masked ? arguments : juce::String(), masked ? host : hostWithSelection());
            if (auto* u = unit())
            {
                if (id == XMLFunctions::DOWNLOAD_BANK || id == XMLFunctions::DOWNLOAD_SELECTED_BANKS)
                    u->downloadSelectedBanksFromHardware (flags);
                else
                    u->uploadSelectedBanksToHardware (flags);
            }
            return true;
        }
        case XMLFunctions::DOWNLOAD_ALL_BANKS:
            if (auto* u = unit())
                u->downloadAllBanks();
            return true;
        case XMLFunctions::DOWNLOAD_THIS_BANK:
        case XMLFunctions::DOWNLOAD_UNKNOWN_ASSETS:
        case XMLFunctions::DOWNLOAD_CHANGED_ASSETS:
        {
            if (db == nullptr)
            {
                missing ("database");
                return true;
            }
            auto* u = unit();
            if (u == nullptr)
                return true;
            // Only the cabinet cache is told apart. Its calls take no bank number, while the
            // preset calls are told the bank by the number the database carries.
            const auto cabs = db->editMode == AssetDB::UNIT_CAB_CACHE;
            if (id == XMLFunctions::DOWNLOAD_THIS_BANK)
                cabs ? u->downloadCabBankFromHardware (nullptr) : u->downloadBankFromHardware (db->bankNumber, nullptr);
            else if (id == XMLFunctions::DOWNLOAD_UNKNOWN_ASSETS)
                cabs ? u->downloadUknownCabsFromHardware (nullptr)
                     : u->downloadUknownPresetsFromHardware (db->bankNumber, nullptr);
            else
                cabs ? u->downloadChangedCabsFromHardware (nullptr)
                     : u->downloadChangedPresetsFromHardware (db->bankNumber, nullptr);
            return true;
        }
        case XMLFunctions::DOWNLOAD_SELECTED_ASSETS:
            downloadSelected (host);
            return true;
        case XMLFunctions::UPLOAD_ALL_BANKS:
        {
            // The database is taken from the host chosen here and not from db: with the source
            // tree as host and nothing selected in it, the view's list decides whether cabinets or
            // presets are sent.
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
        case XMLFunctions::UPLOAD_THIS_BANK:
            uploadThisBank (host, view);
            return true;
        case XMLFunctions::UPLOAD_CABS:
            if (auto* u = unit())
                u->uploadCabBankToHardware();
            return true;
        case XMLFunctions::UPLOAD_SELECTED_ASSETS:
            uploadSelected (host);
            return true;
        case XMLFunctions::UPLOAD_CHANGED_ASSETS:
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
                // A bank file opened in the list is its own source. When the selected row is a
                // bank, the file behind that row is opened instead, and source holds it until the
                // upload call has returned.
                AssetDB::Ptr source (db);
                if (selected.assetType() == AssetTypes::BANK)
                {
                    auto* manager = AssetManager::getInstance();
                    source = manager != nullptr ? manager->getDatabaseForPath (selected.info()->path) : nullptr;
                }
                // Only a selected bank whose file could not be opened ends here, so the path in
                // the message is that of the selected row.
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
        case XMLFunctions::RENAME_ASSET:
            renameAsset (host);
            return true;
        case XMLFunctions::RENAME_FILE:
            renameFile (host);
            return true;
        case XMLFunctions::RENAME_UNIFIED:
            comboRename (host, view);
            return true;
        // Moves nothing yet: the host is only remembered, and the next paste moves its assets. A
        // copy made before that paste drops the cut again.
        case XMLFunctions::CUT_ASSETS:
            cutSelected (host);
            return true;
        case XMLFunctions::COPY_ASSETS:
            copySelected (host);
            return true;
        case XMLFunctions::CLEAR_ASSETS:
            clearSelected (host);
            return true;
        // In a folder the files are deleted. In a bank the slots are cleared and then moved to the
        // end, so the number of slots stays the same: deleting slots 1 and 3 of 0 to 4 leaves the
        // order 0, 2, 4, 1, 3.
        case XMLFunctions::DELETE_ASSETS:
            deleteSelected (host);
            return true;
        // Whether this writes over the target depends on the database: pasteDefault inserts into a
        // folder and overwrites in any other kind. The two commands below settle it by their
        // number instead.
        case XMLFunctions::PASTE_ASSETS:
            pasteDefault (host, getPasteMethodFromArguments (id, arguments));
            return true;
        case XMLFunctions::PASTE_ASSETS_VIA_INSERT:
        case XMLFunctions::PASTE_ASSETS_OVER:
            pasteAtIndex (host, id == XMLFunctions::PASTE_ASSETS_OVER, getPasteMethodFromArguments (id, arguments));
            return true;
        // Uses the same choice between inserting and overwriting as PASTE_ASSETS, but fixes the
        // method to INTO_OWN_SLOTS, so arguments are not read.
        case XMLFunctions::PASTE_ASSETS_BY_NUMBERS:
            pasteByNumbers (host);
            return true;
        case XMLFunctions::SELECT_ALL_ASSETS:
            selectAll (host, true, view);
            return true;
        case XMLFunctions::SELECT_INVERSE:
            selectInverse (host);
            return true;
        case XMLFunctions::DESELECT_ALL_ASSETS:
            selectAll (host, false, nullptr);
            return true;
        case XMLFunctions::LOAD_SELECTED_FAVORITE:
            if (selected.assetType() == AssetTypes::FAVORITE)
            {
                if (view != nullptr)
                    view->loadViewXMLFromFavorites (juce::File (selected.info()->path), true);
                else
                    missing ("view");
            }
            return true;
        case XMLFunctions::OPEN_NODE:
            openNode (host, view);
            return true;
        case XMLFunctions::NEW_VIEW_HERE:
            newViewHere (host, view);
            return true;
        case XMLFunctions::CANCEL_TRANSFERS:
            if (auto* u = unit())
                u->stopAllMidiTransfers();
            return true;
        case XMLFunctions::NEW_FOLDER:
        case XMLFunctions::NEW_BANK_FILE:
        case XMLFunctions::NEW_PRESET_FILE:
        {
            const auto kind = id == XMLFunctions::NEW_FOLDER      ? AssetTypes::FOLDER
                              : id == XMLFunctions::NEW_BANK_FILE ? AssetTypes::BANK
                                                                  : AssetTypes::PRESET;
            // With a folder selected the new file goes into that folder; the argument HERE puts it
            // into the listed folder itself. The comparison is exact, so HERE with a trailing
            // space counts as no such argument.
            if (selected.assetType() == AssetTypes::FOLDER && arguments != "HERE")
            {
                auto* manager = AssetManager::getInstance();
                auto folder = manager != nullptr ? manager->getDatabaseForPath (selected.info()->path) : nullptr;
                // The database is passed where a host is expected, and the folder variable keeps
                // it alive during the call. If it could not be had, createNewFile receives null.
                createNewFile (folder.get(), kind);
            }
            else
                createNewFile (host, kind);
            return true;
        }
        case XMLFunctions::EDIT_ASSET_AT_SOURCE:
            editAssetAtSource (host, option);
            return true;
        case XMLFunctions::EDIT_ASSET_AT_IMPORT:
            editAssetAtImport (host, option);
            return true;
        case XMLFunctions::AUDITION_ASSET:
            auditionAsset (host, option);
            return true;
        case XMLFunctions::SEND_CAB_TO_SLOT:
        {
            // Text that does not start with a number gives 0, just as missing arguments do. So " 2
            // " sends to slot 2 with silent false, while empty arguments pass slot 0 and set
            // silent to true.
            const auto slot = arguments.trim().getIntValue();
            silent = slot == 0;
            sendCabToSlot (host, slot);
            return true;
        }
        default:
            // The only way to return false. result already reads "OK" by then, so a caller has to
            // go by the return value to see that the command was not one of these.
            return false;
    }
}
