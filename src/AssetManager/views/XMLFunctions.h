#pragma once

// XMLFunctions: the asset manager's command vocabulary. Every named action (a skin menu entry, a toolbar widget, a key
// of an asset list) is one of these ids, named in the asset-manager skin document by its define ("COPY_ASSETS").
// Id 64 has no define; "LOAD_SELECTED_FAVORITE" and "LOAD_SELECTED_FAVORITE_AND_SET_SOURCE" both give 65. The menu
// kinds name the attribute from which a popup menu's name is read. Any thread.

#include <juce_core/juce_core.h>

#include <vector>

namespace XMLFunctions
{
enum XMLFunctions : int
{
    UNKNOWN_FUNCTION = -1, // a text that is no define
    NO_FUNCTION = 0,       // nothing chosen
    NEW_ASSET = 1,
    SAVE = 2,
    SAVE_BANK_AS = 3,
    SAVE_BANK_AS_BANK_FILE = 4,
    SAVE_BANK_AS_PRESETS = 5,
    SAVE_BANK_TO_BACKUPS = 6,
    SAVE_SELECTED_AS = 7,
    LAUNCH_SYNC_AND_BACKUP = 8,
    LAUNCH_SYNC_AND_BACKUP_SILENT = 9,
    IMPORT_ASSET = 10,
    IMPORT_BANK_FILE = 11,
    IMPORT_PRESET_FROM_CSV = 12,
    EXPORT_PRESET = 13,
    EXPORT_CAB2 = 14,
    EXPORT_PRESET_AS_CSV = 15,
    EXPORT_SELECTED_PRESETS = 16,
    EXPORT_SELECTED_PRESETS_AS_CSV = 17,
    OPEN_CONTAINER = 18,
    SHOW_ASSET_IN_OS = 19,
    DOWNLOAD_BANK = 20,
    DOWNLOAD_ALL_BANKS = 21,
    DOWNLOAD_THIS_BANK = 22,
    DOWNLOAD_SELECTED_BANKS = 23,
    DOWNLOAD_SELECTED_ASSETS = 24,
    DOWNLOAD_UNKNOWN_ASSETS = 25,
    DOWNLOAD_CHANGED_ASSETS = 26,
    UPLOAD_BANK = 27,
    UPLOAD_ALL_BANKS = 28,
    UPLOAD_THIS_BANK = 29,
    UPLOAD_SELECTED_BANKS = 30,
    UPLOAD_CABS = 31,
    UPLOAD_SELECTED_ASSETS = 32,
    UPLOAD_CHANGED_ASSETS = 33,
    RENAME_ASSET = 34,
    RENAME_FILE = 35,
    RENAME_UNIFIED = 36,
    CUT_ASSETS = 37,
    COPY_ASSETS = 38,
    CLEAR_ASSETS = 39,
    DELETE_ASSETS = 40,
    PASTE_ASSETS = 41,
    PASTE_ASSETS_VIA_INSERT = 42,
    PASTE_ASSETS_OVER = 43,
    PASTE_ASSETS_BY_NUMBERS = 44,
    UNDO_DB_OPERATION = 45,
    REDO_DB_OPERATION = 46,
    REVERT_BANK_HERE = 47,
    REVERT_BANK_TO_ZERO = 48,
    REVERT_BANK_DISCARDING = 49,
    SELECT_ALL_ASSETS = 50,
    SELECT_INVERSE = 51,
    DESELECT_ALL_ASSETS = 52,
    SHOW_MENU = 53,
    SHOW_VIEWPORT_MENU = 54,
    SHOW_NODE_MENU = 55,
    DETAIL_VIEW = 56,
    LIST_VIEW = 57,
    VIEW_MODE_TOGGLE = 58,
    TREE_PANEL_TOGGLE = 59,
    INFO_PANEL_TOGGLE = 60,
    SORT_ASSETS_BY = 61,
    REFRESH_VIEW = 62,
    ADD_VIEW_TO_FAVORITES = 63,
    LOAD_SELECTED_FAVORITE = 65,
    SHOW_HIDDEN_FILES_TOGGLE = 66,
    HIDE_SYSTEM_FILES_TOGGLE = 67,
    GO_UP_DIRECTORY = 68,
    GO_BACK_HISTORY = 69,
    GO_FORWARD_HISTORY = 70,
    SHOW_COLOR_PICKER = 71,
    CANCEL_TRANSFERS = 72,
    NEW_VIEW_HERE = 73,
    PROPERTIES = 74,
    OPEN_NODE = 75,
    NEW_FOLDER = 76,
    NEW_BANK_FILE = 77,
    NEW_PRESET_FILE = 78,
    EDIT_ASSET_AT_SOURCE = 79,
    EDIT_ASSET_AT_IMPORT = 80,
    AUDITION_ASSET = 81,
    SHARE_ASSETS_VIA_QORCHANGE = 82,
    KEEPER_LIST_TOGGLE = 83,
    CLEAR_SEARCH_WIDGET = 84,
    PERFORM_SEARCH = 85,
    SET_SEARCH_FIELDS = 86,
    TOGGLE_SEARCH_VISIBLE_FIELDS_ONLY = 87,
    TOGGLE_SEARCH_IS_CASE_SENSITIVE = 88,
    TOGGLE_USE_WILDCARDS = 89,
    TOGGLE_EFFECTS_USED_FRIENDLY_NAMES = 90,
    TOGGLE_EFFECTS_USED_ICONS_HIDDEN = 91,
    TOGGLE_EFFECTS_GRID_SNAPSHOT = 92,
    SET_SORT_FIELD = 93,
    SHOW_VISIBLE_FIELDS_MENU = 94,
    SHOW_ALL_FIELDS_MENU = 95,
    SHOW_SEND_TO_CAB_MENU = 96,
    SEND_CAB_TO_SLOT = 97,
    FIRST_FUNCTION = NEW_ASSET,
    LAST_FUNCTION = SEND_CAB_TO_SLOT
};

/** The popup menus the views ask for, by the attribute that names them. */
enum MenuTypes : int
{
    FILE_MENU = 0,             // "fileMenu"
    EDIT_MENU = 1,             // "editMenu"
    VIEW_MENU = 2,             // "viewMenu"
    VIEW_MODE_MENU = 3,        // "viewModeMenu"
    SEARCH_FILTER_MENU = 4,    // "searchFilterMenu"
    NODE_CONTEXT_MENU = 5,     // "nodeContextMenu" of an xmlNode, else "assetContextMenu"
    VIEWPORT_CONTEXT_MENU = 6, // "viewportContextMenu"
    ASSET_CONTEXT_MENU = 7     // as NODE_CONTEXT_MENU
};

/** The id of a define: exact and case-sensitive; UNKNOWN_FUNCTION for any other text, the empty text included. */
XMLFunctions getFunctionIDFromXMLDefine (const juce::String& define);

/** The define of an id (for 65 the shorter one); empty for 64 and every value outside 1 .. 97. */
juce::String getXMLDefineFromFunctionID (int id);

/** Every define with its id, in id order (97 pairs: 65 twice, 64 never). */
struct Define
{
    const char* define;
    XMLFunctions id;
};
const std::vector<Define>& getAllDefines();

/** The attribute that names a menu of that kind ("fileMenu" ...); for 5 and 7 the node context attribute. Empty for
    a kind above 7 or below 0. */
juce::String getMenuAttributeForType (int kind);
} // namespace XMLFunctions
