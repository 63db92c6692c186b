#pragma once

// QM_XML: the words of the asset-manager skin document that its menus, conditions and toolbars are written in, as
// named texts: each constant is its own text with a leading underscore (QM_XML::TAGS::_MENUS is "MENUS"). Any thread.

namespace QM_XML
{
/** Element names. */
namespace TAGS
{
inline constexpr char _MENUS[] = "MENUS";
inline constexpr char _MENU[] = "MENU";
inline constexpr char _ITEM[] = "ITEM";
inline constexpr char _SEPARATOR[] = "SEPARATOR";
inline constexpr char _CONDITIONS[] = "CONDITIONS";
inline constexpr char _CONDITION[] = "CONDITION";
inline constexpr char _NODE[] = "NODE";
inline constexpr char _VIEWPORT[] = "VIEWPORT";
inline constexpr char _COLUMN[] = "COLUMN";
inline constexpr char _WIDGETS[] = "WIDGETS";
inline constexpr char _WIDGET[] = "WIDGET";
inline constexpr char _TOOLBARS[] = "TOOLBARS";
inline constexpr char _TOOLBAR[] = "TOOLBAR";
} // namespace TAGS

/** Attribute names, and the node types a menu kind tells apart. */
namespace ATTRIBUTES
{
inline constexpr char _name[] = "name";
inline constexpr char _function[] = "function";
inline constexpr char _arguments[] = "arguments";
inline constexpr char _text[] = "text";
inline constexpr char _icon[] = "icon";
inline constexpr char _visible[] = "visible";
inline constexpr char _enabled[] = "enabled";
inline constexpr char _visibleCondition[] = "visibleCondition";
inline constexpr char _enabledCondition[] = "enabledCondition";
inline constexpr char _condition[] = "condition";
inline constexpr char _operation[] = "operation";
inline constexpr char _operator[] = "operator";
inline constexpr char _operand[] = "operand";
inline constexpr char _type[] = "type";
inline constexpr char _fileMenu[] = "fileMenu";
inline constexpr char _editMenu[] = "editMenu";
inline constexpr char _viewMenu[] = "viewMenu";
inline constexpr char _viewModeMenu[] = "viewModeMenu";
inline constexpr char _searchFilterMenu[] = "searchFilterMenu";
inline constexpr char _nodeContextMenu[] = "nodeContextMenu";
inline constexpr char _assetContextMenu[] = "assetContextMenu";
inline constexpr char _viewportContextMenu[] = "viewportContextMenu";
inline constexpr char _xmlNode[] = "xmlNode";
inline constexpr char _fileNode[] = "fileNode";
} // namespace ATTRIBUTES

/** What a condition term tests. */
namespace OPERATIONS
{
inline constexpr char _SELECTION_FILTER[] = "SELECTION_FILTER";
inline constexpr char _FILE_TYPE_FILTER[] = "FILE_TYPE_FILTER";
inline constexpr char _SYSEX_TYPE_FILTER[] = "SYSEX_TYPE_FILTER";
inline constexpr char _NODE_CONTEXT_FILTER[] = "NODE_CONTEXT_FILTER";
inline constexpr char _VIEW_MODE_FILTER[] = "VIEW_MODE_FILTER";
inline constexpr char _EDIT_MODE_FILTER[] = "EDIT_MODE_FILTER";
inline constexpr char _APP_ENABLED_FILTER[] = "APP_ENABLED_FILTER";
} // namespace OPERATIONS

/** How terms are joined and tests qualified. */
namespace OPERATORS
{
inline constexpr char _EQ[] = "EQ";
inline constexpr char _NE[] = "NE";
inline constexpr char _OR[] = "OR";
inline constexpr char _GT[] = "GT";
inline constexpr char _LT[] = "LT";
inline constexpr char _GE[] = "GE";
inline constexpr char _LE[] = "LE";
inline constexpr char _AND[] = "AND";
} // namespace OPERATORS

/** What a test compares with (the tag text "NODE" is an operand token too). */
namespace OPERANDS
{
inline constexpr char _FOLDER[] = "FOLDER";
inline constexpr char _BANK[] = "BANK";
inline constexpr char _ANY[] = "ANY";
inline constexpr char _ALL[] = "ALL";
inline constexpr char _SOME[] = "SOME";
inline constexpr char _ONE[] = "ONE";
inline constexpr char _NONE[] = "NONE";
inline constexpr char _MORE_THAN_ONE[] = "MORE_THAN_ONE";
inline constexpr char _LISTVIEW[] = "LISTVIEW";
inline constexpr char _TABLEVIEW[] = "TABLEVIEW";
inline constexpr char _FILE_SYSTEM_EDIT[] = "FILE_SYSTEM_EDIT";
inline constexpr char _QOR_CHANGE_EDIT[] = "QOR_CHANGE_EDIT";
inline constexpr char _BANK_FILE_EDIT[] = "BANK_FILE_EDIT";
inline constexpr char _QOR_FX_CAB_EDIT[] = "QOR_FX_CAB_EDIT";
inline constexpr char _QOR_FX_BANK_EDIT[] = "QOR_FX_BANK_EDIT";
inline constexpr char _USE_VIEWPORT_FOR_FILE_FILTER[] = "USE_VIEWPORT_FOR_FILE_FILTER";
inline constexpr char _WILDCARD[] = "*.*"; // no operation here reads it
} // namespace OPERANDS

/** Function texts the menu builder and the application-state test know by name. */
namespace FUNCTIONS
{
inline constexpr char _SUB_MENU[] = "SUB_MENU";
inline constexpr char _SHOW_VISIBLE_FIELDS_MENU[] = "SHOW_VISIBLE_FIELDS_MENU";
inline constexpr char _SHOW_ALL_FIELDS_MENU[] = "SHOW_ALL_FIELDS_MENU";
inline constexpr char _SHOW_SEND_TO_CAB_MENU[] = "SHOW_SEND_TO_CAB_MENU";
inline constexpr char _QOR_FX_MODEL_TAVO[] = "QOR_FX_MODEL_TAVO";
inline constexpr char _QOR_FX_BANK_SYNCD[] = "QOR_FX_BANK_SYNCD";
inline constexpr char _OS_IS_WINDOWS[] = "OS_IS_WINDOWS";
inline constexpr char _REDO_DB_OPERATION[] = "REDO_DB_OPERATION";
inline constexpr char _UNDO_DB_OPERATION[] = "UNDO_DB_OPERATION";
inline constexpr char _PASTE_ASSETS[] = "PASTE_ASSETS";
inline constexpr char _PASTE_ASSETS_OVER[] = "PASTE_ASSETS_OVER";
inline constexpr char _PASTE_ASSETS_BY_NUMBERS[] = "PASTE_ASSETS_BY_NUMBERS";
inline constexpr char _PASTE_ASSETS_VIA_INSERT[] = "PASTE_ASSETS_VIA_INSERT";
inline constexpr char _DOWNLOAD_UNKNOWN_ASSETS[] = "DOWNLOAD_UNKNOWN_ASSETS";
inline constexpr char _DOWNLOAD_CHANGED_ASSETS[] = "DOWNLOAD_CHANGED_ASSETS";
inline constexpr char _UPLOAD_CHANGED_ASSETS[] = "UPLOAD_CHANGED_ASSETS";
} // namespace FUNCTIONS
} // namespace QM_XML
