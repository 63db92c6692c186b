#pragma once

// XMLFunctionMapper: the asset manager's command layer. It turns the command defines of the asset-manager skin
// document (XMLFunctions) into commands and runs them on a database host (executeFunction); builds the popup menus
// the document's MENUS describe, showing, greying and ticking entries by the named CONDITIONS, and runs the chosen
// entry; and holds the command routines (backups, opening an asset in the editor, clipboard ...). Skin documents are
// outside input: a submenu that names a menu already being built is left out, menus nest at most maxMenuDepth deep, a
// condition that refers back to itself stops resolving and an evaluation reads at most maxConditionTerms terms.
// Message thread, except logMessage (any thread).

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/iDBHost.h"
#include "AssetManager/views/XMLFunctions.h"
#include "core/ManagerSingleton.h"
#include "core/iResourceManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class iAssetListOwner;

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

    /** The order of a paste command's arguments ("NUMBERS", "NAMES", anything else: the command's default). */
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

    /** Opens the host's last selected asset where it lives: a folder or bank file becomes the librarian's source, a
        preset makes its database the source with that preset current, an effect goes into the grid's selected
        block. Nothing without a selected asset. option is not used. */
    void editAssetAtSource (iDBHost* host, bool option);

    /** Opens the host's last selected asset as a copy: a preset is loaded into the editor without changing the
        source, an effect goes into the grid's selected block; folders and banks are ignored. option is not used. */
    void editAssetAtImport (iDBHost* host, bool option);

    /** Lets the unit play the host's last selected preset without storing it, through the librarian's transfer host;
        anything else, an image of the wrong size, or no unit does nothing. option is not used. */
    void auditionAsset (iDBHost* host, bool option);

    /** Sets every asset's selected flag in the host's database; selecting for a view with a list also anchors the
        list's first row. The database then tells its listeners. */
    void selectAll (iDBHost* host, bool select, iAssetListOwner* view);

    /** Copies the host's selected assets into the clipboard database (emptied first); a pending cut is forgotten. */
    void copySelected (iDBHost* host);
    /** Marks the host's selection as cut: the next paste moves it. */
    void cutSelected (iDBHost* host);
    /** Deletes the host's selected assets (folder files go to the trash, bank slots to Limbo). */
    void deleteSelected (iDBHost* host);
    /** Pastes into the host's database at its last selected item: a pending cut moves, else the clipboard is copied;
        a bank target overwrites from there, a folder target takes the assets in. */
    void pasteDefault (iDBHost* host, AssetDB::PasteMethod method);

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
    /** Runs a command other than the menu commands; false when the id is none this layer runs. */
    bool runCommand (int command, const juce::String& arguments, iDBHost* host, iAssetListOwner* view, bool option,
                     juce::String& result);

    juce::OwnedArray<MenuEntryRecord> menuEntryRecords;
    int nextMenuItemId = 1;
    int menuDepth = 0;
    juce::Array<const juce::XmlElement*> menusBeingBuilt; // the MENU elements on the path of the build under way
    std::unique_ptr<juce::XmlElement> sortByMenu, sendToCabMenu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XMLFunctionMapper)
};
