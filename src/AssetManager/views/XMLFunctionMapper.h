#pragma once

// XMLFunctionMapper: the asset manager's command layer. It turns the command defines of the asset-manager skin
// document (XMLFunctions) into commands and runs them on a database host (executeFunction); builds the popup menus
// the document's MENUS describe, showing, greying and ticking entries by the named CONDITIONS, and runs the chosen
// entry; and holds the routines of the asset commands (selection and clipboard, transfers to and from the unit,
// backups, edits, saves, imports and exports, renames and new files, opening an asset in the editor). The menus live
// in XMLFunctionMapperMenus.cpp, the conditions in ...Conditions.cpp, the dispatcher in ...Dispatch.cpp, the routines
// in ...Clipboard.cpp, ...Transfers.cpp, ...Edits.cpp, ...Renames.cpp and ...Commands.cpp. Skin documents are outside input: a
// submenu that names a menu already being built is left out, menus nest at most maxMenuDepth deep, a condition that
// refers back to itself stops resolving and an evaluation reads at most maxConditionTerms terms. Message thread,
// except logMessage (any thread).

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/iDBHost.h"
#include "AssetManager/views/XMLFunctions.h"
#include "core/ManagerSingleton.h"
#include "core/iResourceManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class iAssetListOwner;
class AssetManagerComponent;

class XMLFunctionMapper final : public iResourceManager
{
public:
    QE_DECLARE_SINGLETON (XMLFunctionMapper)

    XMLFunctionMapper();
    ~XMLFunctionMapper() override;

    juce::String getName() const override { return "XMLFunctionMapper"; }

    /** Passes step + " : " + detail to the GUI log while that log is open, and keeps it as the last log line. Any
        thread. */
    static void logMessage (const juce::String& step, const juce::String& detail);
    /** The line logMessage passed last. */
    static juce::String getLastLogLine();

    //==============================================================================
    // Dispatch

    /** The id of a command define (exact, case-sensitive), UNKNOWN_FUNCTION (-1) for any other text. */
    static XMLFunctions::XMLFunctions getFunctionIDFromXMLDefine (const juce::String& define);

    /** Runs a command on host (the database host it acts on; null: the commands that read a database do nothing)
        for view (null for the commands that need none), then logs "func = <id> args = <arguments> result = <OK,
        UKNOWN FUNCTION or NOT YET IMPL.>". source is the component a menu the command opens is attached to (null:
        at the mouse). */
    void executeFunction (int command, const juce::String& arguments, iDBHost* host, iAssetListOwner* view,
                          juce::Component* source);

    /** The order of a paste command's arguments ("NUMBERS", "NAMES", trimmed, exact; anything else: the command's
        default). */
    static AssetDB::PasteMethod getPasteMethodFromArguments (int command, const juce::String& arguments);

    /** Empties the view's search widgets of that name. */
    void clearSearchWidget (iAssetListOwner* view, const juce::String& name);

    //==============================================================================
    // Menus from the skin document's MENUS

    /** One plain entry of the last menu built: the item id it was shown with, its command and its arguments. */
    struct MenuEntryRecord
    {
        int menuItemId = 0;
        XMLFunctions::XMLFunctions command = XMLFunctions::UNKNOWN_FUNCTION;
        juce::String arguments;
    };

    /** Builds the menu of that kind named by element's attribute (kinds 5 and 7: "nodeContextMenu" of an xmlNode,
        else "assetContextMenu"), shows it through the dialog seam at anchor (null: at the mouse) and runs the chosen
        entry on host and view. The command id that ran; 0 when dismissed, nothing matched or kind is above 7. */
    XMLFunctions::XMLFunctions showMenu (int kind, juce::XmlElement* element, iDBHost* host, iAssetListOwner* view,
                                         juce::Component* anchor);
    /** The same for the MENU of that name; callers pass the empty text as the second argument. */
    XMLFunctions::XMLFunctions showMenuAndExecuteFunction (const juce::String& name, const juce::String& ignored,
                                                           iDBHost* host, iAssetListOwner* view,
                                                           juce::Component* anchor);

    /** The built menu of the first MENU of that name, or an empty menu. */
    juce::PopupMenu getMenuFromXMLByName (const juce::String& name, iDBHost* host, iAssetListOwner* view);
    /** The built menu named by element's attribute; an empty menu for a null element or a name no MENU carries. */
    juce::PopupMenu getMenuFromXML (const juce::String& attribute, juce::XmlElement* element, iDBHost* host,
                                    iAssetListOwner* view);
    juce::PopupMenu getNodeContextMenuFromXML (juce::XmlElement* node, iDBHost* host, iAssetListOwner* view);
    juce::PopupMenu getAssetContextMenuFromXML (juce::XmlElement* node, iDBHost* host, iAssetListOwner* view);

    /** Builds a menu from a MENU description: visible plain entries take the ids firstItemId, firstItemId + 1 ...
        depth first and each leaves a record; a build that starts at id 1 or less forgets the earlier records. */
    juce::PopupMenu createMenuFromXML (juce::XmlElement* description, iDBHost* host, iAssetListOwner* view,
                                       int firstItemId, int depth);

    /** The generated "SORT_BY_MENU" of the view's list columns (all, or the visible ones); owned here, replaced by
        the next call. */
    juce::XmlElement* getSortByMenuXML (iAssetListOwner* view, bool visibleOnly);
    /** The generated "SEND_TO_CAB_MENU" of the unit's user cab slots the cab cache holds; owned here, replaced by the
        next call. */
    juce::XmlElement* getSendToCabMenu (iAssetListOwner* view);

    /** Whether an entry or toggle button of that command shows ticked for the view (false without a view). */
    bool isFunctionToggled (iAssetListOwner* view, const juce::String& define, const juce::String& arguments);
    bool getItemToggledFromXML (juce::XmlElement* item, iAssetListOwner* view);

    /** The records of the last menu built, in the order their entries were added. */
    const juce::OwnedArray<MenuEntryRecord>& getMenuEntryRecords() const noexcept { return menuEntryRecords; }
    /** The first record of that item id, or null. */
    const MenuEntryRecord* findMenuEntryRecord (int menuItemId) const;

    //==============================================================================
    // Conditions from the skin document's CONDITIONS

    /** Whether an element's gate attribute (e.g. "visible") holds: absent, empty or a true value holds;
        "CONDITION" holds when the CONDITION its companion attribute (gate + "Condition") names holds for the host
        and the view (a name the document lacks does not); anything else does not hold. */
    bool getItemMatchesConditionFromXML (juce::XmlElement* item, const juce::String& attribute, iDBHost* host,
                                         iAssetListOwner* view);

    /** Evaluates a CONDITION for the host and the view: its terms (its children, or itself) joined by AND and OR. */
    bool evaluateXMLExpression (juce::XmlElement* condition, iDBHost* host, iAssetListOwner* view);

    /** Menus nest at most this deep; deeper submenus are left out. */
    static constexpr int maxMenuDepth = 16;
    /** An evaluation reads at most this many terms, then counts as false. */
    static constexpr int maxConditionTerms = 1000;

    //==============================================================================
    // Command routines

    /** Writes the bank database of host as one bank file into the backups folder and refreshes that folder's
        database. The file is named "SYNC_AND_BACKUP_" (sync) or "BACKUP_BANK_" and the bank letter for a unit bank
        cache, else after the database's own file; then "_", the local time as "%y-%m-%d_%H-%M-%S" and ".syx", with
        a number in brackets when the name is taken. A failed write leaves nothing behind and is returned. */
    juce::Result saveBankToBackups (iDBHost* host, bool sync);

    /** The backup file name of a bank database at a given time, without the number a taken name adds. */
    static juce::String backupBaseName (const AssetDB& db, bool sync, juce::Time when);

    /** Opens the host's last selected asset where it lives: the node of one of the unit's banks makes the unit the
        librarian's source at that bank's first preset, another folder or a bank file becomes the source, a preset
        makes its database the source with that preset current, an effect goes into the grid's selected block.
        Nothing without a selected asset. option is not used. */
    void editAssetAtSource (iDBHost* host, bool option);

    /** Opens the host's last selected asset as a copy: a preset is loaded into the editor without changing the
        source, keeping its own number when option (the Alt key) is held; an effect goes into the grid's selected
        block; folders and banks are ignored. */
    void editAssetAtImport (iDBHost* host, bool option);

    /** The unit bank (0 A, 1 B, 2 C) whose source-tree node the item stands for ("QORFX_BANKA" .. "QORFX_BANKC"),
        or -1 for any other item. */
    static int unitBankOfNode (const QMDBObject::AssetInfo& info);

    /** Lets the unit play the host's last selected preset or cabinet without storing it, through the librarian's
        transfer host; anything else, an image of the wrong size, or no unit does nothing. option is not used. */
    void auditionAsset (iDBHost* host, bool option);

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

    // Selection and clipboard
    void selectInverse (iDBHost* host);
    /** Copies the host's selected assets into the emptied clipboard folder; bank slots become files whose dates
        follow their slots, folder items are copied whole. A failed copy is shown. The files are written on a thread
        of their own; more than copyWithoutProgressWindow of them beside a progress window that can stop the copy. */
    void copySelected (iDBHost* host);
    static constexpr int copyWithoutProgressWindow = 64;
    /** Marks the host's selection as cut: the next paste moves it. */
    void cutSelected (iDBHost* host);
    /** Pastes at the host's last selected item: a pending cut moves, else the clipboard is copied; over = overwrite
        from there on, else insert. A clipboard whose listing cannot be had within the databases' bound pastes
        nothing, and says so (pasteRefusedTitle). */
    void pasteAtIndex (iDBHost* host, bool over, AssetDB::PasteMethod method);
    static constexpr const char* pasteRefusedTitle = "Nothing was pasted";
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
    /** Asks before a unit bank's cache goes to the unit over its bank, saying how many of its slots were never read
        from the unit (they are left out); a cache with none read is refused and said so. */
    static bool confirmUnitBankUpload (AssetDB& db, juce::Component* over);
    static constexpr const char* uploadBankTitle = "Upload Bank to the Qor-Fx...";
    /** SEND_CAB_TO_SLOT: slot 0 auditions the last selected cab; any other slot n copies the selection into user
        cab n and sends it. */
    void sendCabToSlot (iDBHost* host, int slot);
    /** LAUNCH_SYNC_AND_BACKUP (silent false) or LAUNCH_SYNC_AND_BACKUP_SILENT: records the request, then runs the
        sync thread modally (asking for the banks unless silent) and returns when it has ended. */
    void launchSyncAndBackup (iDBHost* host, const juce::String& arguments, bool silent, iAssetListOwner* view);

    /** The last sync-and-backup request, written when a sync command starts and kept until the next one. */
    struct SyncRequest
    {
        juce::String arguments;
        int command = 0;           // LAUNCH_SYNC_AND_BACKUP or LAUNCH_SYNC_AND_BACKUP_SILENT; 0: none yet
        juce::String databasePath; // the path of the host's database (kept by path: it may go)
        int editMode = -1;         // that database's kind (AssetDB::EditModes), -1 without one
        int bankIndex = -1;        // its bank (0 A, 1 B, 2 C) when it is a unit bank cache, else -1
        juce::Component::SafePointer<juce::Component> view; // the view it came from; null once that view is gone
        int mask = 0;                                       // the banks (and backups) it preselected or ran with
    };
    const SyncRequest& getLastSyncRequest() const noexcept { return syncRequest; }
    /** The mask a sync and backup starts with: the argument OR 8 (-1 stays), else from the database's bank. */
    static int syncMaskFor (const juce::String& arguments, const AssetDB* db);

    // Edits, saves, imports and exports
    void saveSelectedAssetAs (iDBHost* host);
    void browseForContainer (iAssetListOwner* view);
    /** OPEN_NODE: the tree's selected node is selected again and opened. Then a selected folder or bank file opens
        in this view in the list's present mode (written into its node as "defaultViewportMode"), a favourite loads
        its view, any other asset leaves the view on the tree's node; with nothing selected in the host the tree's
        node opens in this view. */
    void openNode (iDBHost* host, iAssetListOwner* view);
    /** NEW_VIEW_HERE: a new view of the asset manager window on the host's last selected asset (a favourite loads its
        view there), or on the host's own source without one, starting from the workspace node at or above the tree's
        selection. Returns the view made. */
    AssetManagerComponent* newViewHere (iDBHost* host, iAssetListOwner* view);
    /** Opens the folder of the host's last selected asset (or that folder itself) in the system's file manager; with
        nothing selected there, the folder of the tree's selected node. */
    void showAssetInOS (iDBHost* host, iAssetListOwner* view);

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
    /** The skin document the view's menus and conditions come from. */
    static juce::XmlElement* documentOf (iAssetListOwner* view);
    juce::PopupMenu buildMenu (juce::XmlElement* description, iDBHost* host, iAssetListOwner* view, int firstItemId,
                               int depth);
    XMLFunctions::XMLFunctions showBuilt (const juce::PopupMenu& menu, iDBHost* host, iAssetListOwner* view,
                                          juce::Component* anchor);
    XMLFunctions::XMLFunctions runChosen (int result, iDBHost* host, iAssetListOwner* view);
    void showGeneratedMenu (int command, iDBHost* host, iAssetListOwner* view, juce::Component* source);
    /** Whether one of the tokens of an APP_ENABLED_FILTER operand holds. */
    bool appEnabled (AssetDB* viewDb, iAssetListOwner* view, const juce::String& operand);
    /** GO_UP_DIRECTORY: the parent of the tree's selected node is selected and shown. */
    void goUpDirectory (iAssetListOwner* view);
    /** Runs a single call on the database, the list or the view; false when the id is none of those. */
    bool runCommand (int command, const juce::String& arguments, iDBHost* host, iAssetListOwner* view);

    juce::OwnedArray<MenuEntryRecord> menuEntryRecords;
    int nextMenuItemId = 1;
    int menuDepth = 0;
    juce::Array<const juce::XmlElement*> menusBeingBuilt; // the MENU elements on the path of the build under way
    std::unique_ptr<juce::XmlElement> sortByMenu, sendToCabMenu;
    SyncRequest syncRequest;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XMLFunctionMapper)
};
