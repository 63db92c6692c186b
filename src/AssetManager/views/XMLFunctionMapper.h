#pragma once

// XMLFunctionMapper: the asset manager's command layer: the command log line, the routines of the asset commands
// (selection and clipboard, transfers to and from the unit, backups, edits, saves, imports and exports, renames and
// new files) and opening an asset in the editor (at its source, as an imported copy, or as an audition on the unit).
// The routines live in XMLFunctionMapperClipboard.cpp, ...Transfers.cpp, ...Edits.cpp and ...Renames.cpp. Message
// thread, except logMessage (any thread).

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/iDBHost.h"
#include "core/ManagerSingleton.h"
#include "core/iResourceManager.h"

#include <juce_core/juce_core.h>

class iAssetListOwner;

class XMLFunctionMapper final : public iResourceManager
{
public:
    QE_DECLARE_SINGLETON (XMLFunctionMapper)

    XMLFunctionMapper();
    ~XMLFunctionMapper() override;

    juce::String getName() const override { return "XMLFunctionMapper"; }

    /** Passes step + " : " + detail to the GUI log while that log is open. Any thread. */
    static void logMessage (const juce::String& step, const juce::String& detail);

    /** Writes the bank database of host as one bank file into the backups folder and refreshes that folder's
        database. The file is named "SYNC_AND_BACKUP_" (sync) or "BACKUP_BANK_" and the bank letter for a unit bank
        cache, else after the database's own file; then "_", the local time as "%y-%m-%d_%H-%M-%S" and ".syx", with
        a number in brackets when the name is taken. A failed write leaves nothing behind and is returned. */
    juce::Result saveBankToBackups (iDBHost* host, bool sync);

    /** The backup file name of a bank database at a given time, without the number a taken name adds. */
    static juce::String backupBaseName (const AssetDB& db, bool sync, juce::Time when);

    /** Opens the host's last selected asset where it lives: a folder or bank file becomes the librarian's source, a
        preset makes its database the source with that preset current, an effect goes into the grid's selected
        block. Nothing without a selected asset. option is not used. */
    void editAssetAtSource (iDBHost* host, bool option);

    /** Opens the host's last selected asset as a copy: a preset is loaded into the editor without changing the
        source, an effect goes into the grid's selected block; folders and banks are ignored. option is not used. */
    void editAssetAtImport (iDBHost* host, bool option);

    /** Lets the unit play the host's last selected preset or cabinet without storing it, through the librarian's
        transfer host; anything else, an image of the wrong size, or no unit does nothing. option is not used. */
    void auditionAsset (iDBHost* host, bool option);

    /** Whether an element's gate attribute (e.g. "visible") holds: absent, empty or "true" holds; "CONDITION" holds
        only when the skin document carries the CONDITION its companion attribute (gate + "Condition") names and that
        condition holds for the host and the view; anything else does not hold. */
    bool getItemMatchesConditionFromXML (juce::XmlElement* item, const juce::String& attribute, iDBHost* host,
                                         iAssetListOwner* view);

    /** Sets every asset's selected flag in the host's database; selecting for a view with a list also anchors the
        list's first row. The database then tells its listeners. */
    void selectAll (iDBHost* host, bool select, iAssetListOwner* view);

    //==============================================================================
    // Asset command routines: selection and clipboard, unit transfers, edits, saves, exports, renames and new files.
    // Each takes the host it acts on (a list, a tree, a database) and the view it came from (may be null); a command
    // whose host, database, list or view is missing only logs. Message thread. The dispatcher reaches them all
    // through runAssetCommand.

    /** Runs asset command id (the command table's number) with its arguments on host for view. Returns false when
        the id is not one of these routines (the dispatcher handles it), else true with result set to the log
        text ("OK", or why nothing ran). SEND_CAB_TO_SLOT with slot 0 sets silent: the command writes no log line. */
    bool runAssetCommand (int id, const juce::String& arguments, iDBHost* host, iAssetListOwner* view,
                          juce::String& result, bool& silent);

    /** The paste order that PASTE_ASSETS (41), PASTE_ASSETS_VIA_INSERT (42) or PASTE_ASSETS_OVER (43) takes from its
        trimmed argument "NUMBERS" or "NAMES". */
    static AssetDB::PasteMethod pasteMethodFromArguments (int id, const juce::String& arguments);

    // Selection and clipboard
    void selectInverse (iDBHost* host);
    /** Copies the host's selected assets into the emptied clipboard folder; bank slots become files whose dates
        follow their slots, folder items are copied whole. A failed copy is shown. */
    void copySelected (iDBHost* host);
    /** Marks the host's selection as cut: the next paste moves it. */
    void cutSelected (iDBHost* host);
    /** Pastes at the host's last selected item: a pending cut moves, else the clipboard is copied; over = overwrite
        from there on, else insert. */
    void pasteAtIndex (iDBHost* host, bool over, AssetDB::PasteMethod method);
    /** pasteAtIndex inserting into a folder and overwriting in a bank. */
    void pasteDefault (iDBHost* host, AssetDB::PasteMethod method);
    void pasteByNumbers (iDBHost* host);
    /** Replaces each selected preset or cabinet by an empty one of the generation in use (in a bank) named
        "(EMPTY)"; what it held goes to Limbo first. Other kinds stay as they are. Failures are shown. */
    void clearSelected (iDBHost* host);
    /** Deletes the selected assets: folder files go to the trash; bank slots are cleared and close up, the emptied
        slots collecting at the end. */
    void deleteSelected (iDBHost* host);

    // Unit transfers (the transfer host is fetched at each call)
    /** The bank flags (A, B, C) of DOWNLOAD_BANK and UPLOAD_BANK: from a mask argument (-1 all), else from the
        selected bank nodes of host. */
    static juce::Array<int> bankFlagsFromArguments (const juce::String& arguments, iDBHost* host);
    void uploadSelected (iDBHost* host);
    void downloadSelected (iDBHost* host);
    /** UPLOAD_THIS_BANK: the cab bank, a unit bank, a bank file into a chosen bank, or a system backup restored. */
    void uploadThisBank (iDBHost* host, iAssetListOwner* view);
    /** SEND_CAB_TO_SLOT: slot 0 auditions the last selected cab; any other slot n copies the selection into user
        cab n and sends it. */
    void sendCabToSlot (iDBHost* host, int slot);
    /** LAUNCH_SYNC_AND_BACKUP (silent false) or LAUNCH_SYNC_AND_BACKUP_SILENT. */
    void launchSyncAndBackup (iDBHost* host, const juce::String& arguments, bool silent, iAssetListOwner* view);
    /** The mask a sync and backup starts with: the argument OR 8 (-1 stays), else from the database's bank. */
    static int syncMaskFor (const juce::String& arguments, const AssetDB* db);

    // Edits, saves, imports and exports
    void saveSelectedAssetAs (iDBHost* host);
    void browseForContainer (iAssetListOwner* view);
    /** OPEN_NODE from the list: a selected folder or bank file opens in this view in the list's present mode (written
        into its node as "defaultViewportMode"), a favourite loads its view. */
    void openNode (iDBHost* host, iAssetListOwner* view);
    /** Opens the folder of the host's last selected asset (or that folder itself) in the system's file manager. */
    void showAssetInOS (iDBHost* host);

    // Renames and new files
    void renameAsset (iDBHost* host);
    void renameFile (iDBHost* host);
    void comboRename (iDBHost* host, iAssetListOwner* view);
    /** Asks for a name and creates a folder (kind FOLDER), an empty bank file (BANK) or preset file (PRESET) in
        host's folder database. */
    void createNewFile (iDBHost* host, int assetKind);

    /** The characters no new file or folder name may hold. */
    static constexpr const char* illegalNameCharacters = "*?\"|<>/\\:";

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XMLFunctionMapper)
};
