/*
 * Translates between the command names written in the skin document and the numeric ids the
 * program works with, and gives the attribute name for each kind of menu. One constant table is
 * the source for both directions: a hash map built from it answers name to id, and a scan of the
 * table itself answers id to name. Both are created at first use and not changed afterwards, so no
 * call order is needed and the returned references stay valid while the program runs. A new
 * command needs its enum value and a row here; without the row its name reads as unknown.
 */
#include "XMLFunctions.h"

#include <unordered_map>
#include <vector>

namespace XMLFunctions
{
namespace
{
const std::vector<Define>& defines()
{
    // Row order matters where two names share an id, because the scan from id to name stops at the
    // first hit. LOAD_SELECTED_FAVORITE therefore stands before the longer name in the last row,
    // which is understood when read but never given back.
    static const std::vector<Define> all {
        { "NEW_ASSET", NEW_ASSET },
        { "SAVE", SAVE },
        { "SAVE_BANK_AS", SAVE_BANK_AS },
        { "SAVE_BANK_AS_BANK_FILE", SAVE_BANK_AS_BANK_FILE },
        { "SAVE_BANK_AS_PRESETS", SAVE_BANK_AS_PRESETS },
        { "SAVE_BANK_TO_BACKUPS", SAVE_BANK_TO_BACKUPS },
        { "SAVE_SELECTED_AS", SAVE_SELECTED_AS },
        { "LAUNCH_SYNC_AND_BACKUP", LAUNCH_SYNC_AND_BACKUP },
        { "LAUNCH_SYNC_AND_BACKUP_SILENT", LAUNCH_SYNC_AND_BACKUP_SILENT },
        { "IMPORT_ASSET", IMPORT_ASSET },
        { "IMPORT_BANK_FILE", IMPORT_BANK_FILE },
        { "IMPORT_PRESET_FROM_CSV", IMPORT_PRESET_FROM_CSV },
        { "EXPORT_PRESET", EXPORT_PRESET },
        { "EXPORT_CAB2", EXPORT_CAB2 },
        { "EXPORT_PRESET_AS_CSV", EXPORT_PRESET_AS_CSV },
        { "EXPORT_SELECTED_PRESETS", EXPORT_SELECTED_PRESETS },
        { "EXPORT_SELECTED_PRESETS_AS_CSV", EXPORT_SELECTED_PRESETS_AS_CSV },
        { "OPEN_CONTAINER", OPEN_CONTAINER },
        { "SHOW_ASSET_IN_OS", SHOW_ASSET_IN_OS },
        { "DOWNLOAD_BANK", DOWNLOAD_BANK },
        { "DOWNLOAD_ALL_BANKS", DOWNLOAD_ALL_BANKS },
        { "DOWNLOAD_THIS_BANK", DOWNLOAD_THIS_BANK },
        { "DOWNLOAD_SELECTED_BANKS", DOWNLOAD_SELECTED_BANKS },
        { "DOWNLOAD_SELECTED_ASSETS", DOWNLOAD_SELECTED_ASSETS },
        { "DOWNLOAD_UNKNOWN_ASSETS", DOWNLOAD_UNKNOWN_ASSETS },
        { "DOWNLOAD_CHANGED_ASSETS", DOWNLOAD_CHANGED_ASSETS },
        { "UPLOAD_BANK", UPLOAD_BANK },
        { "UPLOAD_ALL_BANKS", UPLOAD_ALL_BANKS },
        { "UPLOAD_THIS_BANK", UPLOAD_THIS_BANK },
        { "UPLOAD_SELECTED_BANKS", UPLOAD_SELECTED_BANKS },
        { "UPLOAD_CABS", UPLOAD_CABS },
        { "UPLOAD_SELECTED_ASSETS", UPLOAD_SELECTED_ASSETS },
        { "UPLOAD_CHANGED_ASSETS", UPLOAD_CHANGED_ASSETS },
        { "RENAME_ASSET", RENAME_ASSET },
        { "RENAME_FILE", RENAME_FILE },
        { "RENAME_UNIFIED", RENAME_UNIFIED },
        { "CUT_ASSETS", CUT_ASSETS },
        { "COPY_ASSETS", COPY_ASSETS },
        { "CLEAR_ASSETS", CLEAR_ASSETS },
        { "DELETE_ASSETS", DELETE_ASSETS },
        { "PASTE_ASSETS", PASTE_ASSETS },
        { "PASTE_ASSETS_VIA_INSERT", PASTE_ASSETS_VIA_INSERT },
        { "PASTE_ASSETS_OVER", PASTE_ASSETS_OVER },
        { "PASTE_ASSETS_BY_NUMBERS", PASTE_ASSETS_BY_NUMBERS },
        { "UNDO_DB_OPERATION", UNDO_DB_OPERATION },
        { "REDO_DB_OPERATION", REDO_DB_OPERATION },
        { "REVERT_BANK_HERE", REVERT_BANK_HERE },
        { "REVERT_BANK_TO_ZERO", REVERT_BANK_TO_ZERO },
        { "REVERT_BANK_DISCARDING", REVERT_BANK_DISCARDING },
        { "SELECT_ALL_ASSETS", SELECT_ALL_ASSETS },
        { "SELECT_INVERSE", SELECT_INVERSE },
        { "DESELECT_ALL_ASSETS", DESELECT_ALL_ASSETS },
        { "SHOW_MENU", SHOW_MENU },
        { "SHOW_VIEWPORT_MENU", SHOW_VIEWPORT_MENU },
        { "SHOW_NODE_MENU", SHOW_NODE_MENU },
        { "DETAIL_VIEW", DETAIL_VIEW },
        { "LIST_VIEW", LIST_VIEW },
        { "VIEW_MODE_TOGGLE", VIEW_MODE_TOGGLE },
        { "TREE_PANEL_TOGGLE", TREE_PANEL_TOGGLE },
        { "INFO_PANEL_TOGGLE", INFO_PANEL_TOGGLE },
        { "SORT_ASSETS_BY", SORT_ASSETS_BY },
        { "REFRESH_VIEW", REFRESH_VIEW },
        { "ADD_VIEW_TO_FAVORITES", ADD_VIEW_TO_FAVORITES },
        { "LOAD_SELECTED_FAVORITE", LOAD_SELECTED_FAVORITE },
        { "SHOW_HIDDEN_FILES_TOGGLE", SHOW_HIDDEN_FILES_TOGGLE },
        { "HIDE_SYSTEM_FILES_TOGGLE", HIDE_SYSTEM_FILES_TOGGLE },
        { "GO_UP_DIRECTORY", GO_UP_DIRECTORY },
        { "GO_BACK_HISTORY", GO_BACK_HISTORY },
        { "GO_FORWARD_HISTORY", GO_FORWARD_HISTORY },
        { "SHOW_COLOR_PICKER", SHOW_COLOR_PICKER },
        { "CANCEL_TRANSFERS", CANCEL_TRANSFERS },
        { "NEW_VIEW_HERE", NEW_VIEW_HERE },
        { "PROPERTIES", PROPERTIES },
        { "OPEN_NODE", OPEN_NODE },
        { "NEW_FOLDER", NEW_FOLDER },
        { "NEW_BANK_FILE", NEW_BANK_FILE },
        { "NEW_PRESET_FILE", NEW_PRESET_FILE },
        { "EDIT_ASSET_AT_SOURCE", EDIT_ASSET_AT_SOURCE },
        { "EDIT_ASSET_AT_IMPORT", EDIT_ASSET_AT_IMPORT },
        { "AUDITION_ASSET", AUDITION_ASSET },
        { "SHARE_ASSETS_VIA_QORCHANGE", SHARE_ASSETS_VIA_QORCHANGE },
        { "KEEPER_LIST_TOGGLE", KEEPER_LIST_TOGGLE },
        { "CLEAR_SEARCH_WIDGET", CLEAR_SEARCH_WIDGET },
        { "PERFORM_SEARCH", PERFORM_SEARCH },
        { "SET_SEARCH_FIELDS", SET_SEARCH_FIELDS },
        { "TOGGLE_SEARCH_VISIBLE_FIELDS_ONLY", TOGGLE_SEARCH_VISIBLE_FIELDS_ONLY },
        { "TOGGLE_SEARCH_IS_CASE_SENSITIVE", TOGGLE_SEARCH_IS_CASE_SENSITIVE },
        { "TOGGLE_USE_WILDCARDS", TOGGLE_USE_WILDCARDS },
        { "TOGGLE_EFFECTS_USED_FRIENDLY_NAMES", TOGGLE_EFFECTS_USED_FRIENDLY_NAMES },
        { "TOGGLE_EFFECTS_USED_ICONS_HIDDEN", TOGGLE_EFFECTS_USED_ICONS_HIDDEN },
        { "TOGGLE_EFFECTS_GRID_SNAPSHOT", TOGGLE_EFFECTS_GRID_SNAPSHOT },
        { "SET_SORT_FIELD", SET_SORT_FIELD },
        { "SHOW_VISIBLE_FIELDS_MENU", SHOW_VISIBLE_FIELDS_MENU },
        { "SHOW_ALL_FIELDS_MENU", SHOW_ALL_FIELDS_MENU },
        { "SHOW_SEND_TO_CAB_MENU", SHOW_SEND_TO_CAB_MENU },
        { "SEND_CAB_TO_SLOT", SEND_CAB_TO_SLOT },
        { "LOAD_SELECTED_FAVORITE_AND_SET_SOURCE", LOAD_SELECTED_FAVORITE },
    };
    return all;
}

/** define -> id, built once; the command layer looks a define up for every menu entry it builds. */
const std::unordered_map<juce::String, XMLFunctions>& lookup()
{
    // The lambda runs once, at the first call, and the language makes other threads wait until the
    // map is complete. After that it is only read, so no lock is needed.
    static const auto map = []
    {
        std::unordered_map<juce::String, XMLFunctions> m;
        // emplace would keep the first of two rows with the same name and drop the second
        // silently. Two names for one id are no conflict, as the name is the key.
        for (const auto& d : defines())
            m.emplace (juce::String (d.define), d.id);
        return m;
    }();
    return map;
}
} // namespace

// Looks the text up as it stands, without trimming or changing case: "save" or "SAVE " gives
// UNKNOWN_FUNCTION, not SAVE.
XMLFunctions getFunctionIDFromXMLDefine (const juce::String& define)
{
    const auto& map = lookup();
    // find leaves the shared map untouched when the text is unknown; operator[] would add an entry
    // for it and is not available on a const map.
    const auto found = map.find (define);
    return found != map.end() ? found->second : UNKNOWN_FUNCTION;
}

// Takes a plain int so that any number may be asked for. The scan returns the first row with that
// id and ends with an empty string for ids without a row, such as 0, -1 and 64. It walks the table
// at each call, unlike the lookup by name.
juce::String getXMLDefineFromFunctionID (int id)
{
    for (const auto& d : defines())
        if (d.id == id)
            return d.define;
    return {};
}

// Hands out the table itself, not a copy, so callers may keep the reference and see the rows in
// the order that decides which name an id gets.
const std::vector<Define>& getAllDefines()
{
    return defines();
}

juce::String getMenuAttributeForType (int kind)
{
    switch (kind)
    {
        case FILE_MENU:
            return "fileMenu";
        case EDIT_MENU:
            return "editMenu";
        case VIEW_MENU:
            return "viewMenu";
        case VIEW_MODE_MENU:
            return "viewModeMenu";
        case SEARCH_FILTER_MENU:
            return "searchFilterMenu";
        case NODE_CONTEXT_MENU:
        // Both context kinds share one attribute here. The fallback to another attribute for nodes
        // that lack it is not part of this function, so a caller that wants it has to apply it to
        // the result.
        case ASSET_CONTEXT_MENU:
            return "nodeContextMenu";
        case VIEWPORT_CONTEXT_MENU:
            return "viewportContextMenu";
        // Takes in negative numbers and those above 7; callers have to treat the empty name as no
        // menu.
        default:
            return {};
    }
}
} // namespace XMLFunctions
