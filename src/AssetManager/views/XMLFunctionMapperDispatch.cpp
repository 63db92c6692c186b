// The command layer's dispatcher: a command id (from a menu entry, a toolbar widget or a key) runs its routine on the
// database host and view it came with, and leaves one log line. A command whose host, database, list or view is
// missing does nothing but log. Message thread.

#include "XMLFunctionMapper.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/tree/SourceTreeView.h"
#include "AssetManager/views/Nyo_ListViewComponent.h"
#include "AssetManager/views/XMLFunctionMapperXml.h"
#include "AssetManager/views/iAssetListOwner.h"
#include "framework/DialogService.h"

using namespace XMLFunctionMapperXml;

namespace
{
// Both log lines of executeFunction carry this source tag, so a search for it finds everything the
// dispatcher records.
constexpr const char* dispatchSource = "XMLFunctionMapper::executeFunction";
constexpr const char* resultOk = "OK";
constexpr const char* resultUnknown = "UKNOWN FUNCTION";
constexpr const char* resultNotBuilt = "NOT YET IMPL.";

// Folds "no view" and "view without a list" into one null, so callers have a single pointer to
// test.
Nyo_ListViewComponent* listOf (iAssetListOwner* view)
{
    return view != nullptr ? view->getAssetList() : nullptr;
}
} // namespace

XMLFunctions::XMLFunctions XMLFunctionMapper::getFunctionIDFromXMLDefine (const juce::String& define)
{
    return XMLFunctions::getFunctionIDFromXMLDefine (define);
}

// The word is trimmed and then compared with case. NUMBERS wins for any command. Otherwise the
// command decides what NAMES means: PASTE_ASSETS_VIA_INSERT with NAMES gives BY_MODIFICATION_TIME
// and with any other word, or none, SELECTION_ORDER; for other commands the two results are
// swapped. So " NUMBERS " gives BY_PRESET_NUMBER, and an empty argument with a command other than
// the insert gives BY_MODIFICATION_TIME.
AssetDB::PasteMethod XMLFunctionMapper::getPasteMethodFromArguments (int command, const juce::String& arguments)
{
    const auto word = arguments.trim();
    if (word == "NUMBERS")
        return AssetDB::BY_PRESET_NUMBER;
    if (command == XMLFunctions::PASTE_ASSETS_VIA_INSERT)
        return word == "NAMES" ? AssetDB::BY_MODIFICATION_TIME : AssetDB::SELECTION_ORDER;
    return word == "NAMES" ? AssetDB::SELECTION_ORDER : AssetDB::BY_MODIFICATION_TIME;
}

void XMLFunctionMapper::clearSearchWidget (iAssetListOwner* view, const juce::String& name)
{
    if (view != nullptr)
        view->clearSearchWidget (name);
}

// Menus are handled in the switch itself. Everything in its default branch is offered to
// runAssetCommand first and to runCommand only if that declines, so an id both knew would run in
// the first.
void XMLFunctionMapper::executeFunction (int command, const juce::String& arguments, iDBHost* host,
                                         iAssetListOwner* view, juce::Component* source)
{
    // Stays as it is unless a branch replaces it. It tells that the command was routed, not that
    // something changed: runCommand without a database or list still ends here as OK.
    juce::String result (resultOk);

    switch (command)
    {
        case XMLFunctions::SHOW_MENU:
            showMenuAndExecuteFunction (arguments, {}, host, view, source);
            break;

        case XMLFunctions::SHOW_VIEWPORT_MENU:
        case XMLFunctions::SHOW_NODE_MENU:
        {
            // "attribute[,fallback menu]": a viewport or node can name its own menu, the skin gives the fallback.
            const auto tokens = juce::StringArray::fromTokens (arguments, ",", {});
            auto* list = listOf (view);
            // Without a list there is no element to ask, and the name can then come only from the
            // fallback.
            auto* element = list == nullptr                               ? nullptr
                            : command == XMLFunctions::SHOW_VIEWPORT_MENU ? list->currentViewport
                                                                          : list->viewNodeXml;
            auto name = element != nullptr && tokens.size() > 0 ? attr (*element, tokens[0].trim()) : juce::String();
            // The fallback counts only with exactly two tokens. For "a, b" the element's attribute
            // a is used if it has text, else the menu b; for "a" alone or "a,b,c" the name stays
            // empty and is passed on so.
            if (name.isEmpty() && tokens.size() == 2)
                name = tokens[1].trim();
            showMenuAndExecuteFunction (name, {}, host, view, source);
            break;
        }

        case XMLFunctions::SHOW_VISIBLE_FIELDS_MENU:
        case XMLFunctions::SHOW_ALL_FIELDS_MENU:
        case XMLFunctions::SHOW_SEND_TO_CAB_MENU:
            showGeneratedMenu (command, host, view, source);
            break;

        // Listed ahead of the default branch, so these ids reach neither runner; the same holds
        // for the group below, which differs only in the result logged.
        case XMLFunctions::NEW_ASSET:
        case XMLFunctions::INFO_PANEL_TOGGLE:
        case XMLFunctions::SORT_ASSETS_BY:
            result = resultUnknown;
            break;

        case XMLFunctions::SHOW_COLOR_PICKER:
        case XMLFunctions::PROPERTIES:
        case XMLFunctions::SHARE_ASSETS_VIA_QORCHANGE:
        case XMLFunctions::KEEPER_LIST_TOGGLE:
        case XMLFunctions::PERFORM_SEARCH:
            result = resultNotBuilt;
            break;

        default:
            // The range is tested first, so a name is looked up only for an id inside it. The name
            // test then catches ids within the range that have no define.
            if (command < XMLFunctions::FIRST_FUNCTION || command > XMLFunctions::LAST_FUNCTION
                || XMLFunctions::getXMLDefineFromFunctionID (command).isEmpty())
            {
                result = resultUnknown;
            }
            else if (bool silent = false; runAssetCommand (command, arguments, host, view, result, silent))
            {
                if (silent)
                    return; // SEND_CAB_TO_SLOT with slot 0 auditions and leaves no line
            }
            else if (! runCommand (command, arguments, host, view))
            {
                // Reached when runAssetCommand declined the id and runCommand has no case for it.
                // This line comes in addition to the closing one, so such a command leaves two.
                logMessage (dispatchSource, "func = " + juce::String (command) + " not available");
                result = resultNotBuilt;
            }
            break;
    }

    logMessage (dispatchSource, "func = " + juce::String (command) + " args = " + arguments + " result = " + result);
}

// Builds the menu's XML from the current view, turns it into a popup and hands the user's choice
// to runChosen with the same host and view.
void XMLFunctionMapper::showGeneratedMenu (int command, iDBHost* host, iAssetListOwner* view, juce::Component* source)
{
    auto* description = command == XMLFunctions::SHOW_SEND_TO_CAB_MENU
                            ? getSendToCabMenu (view)
                            : getSortByMenuXML (view, command == XMLFunctions::SHOW_VISIBLE_FIELDS_MENU);
    const auto menu = createMenuFromXML (description, host, view, 1, 1);
    // An empty menu is not shown, so there is no choice to run; executeFunction still logs its
    // line.
    if (menu.getNumItems() == 0)
        return;
    auto options = juce::PopupMenu::Options();
    if (source != nullptr)
        options = options.withTargetComponent (source);
    runChosen (DialogService::get().showPopupMenu (menu, options), host, view);
}

// Returns whether the id has a case here, not whether it did anything: a missing object is skipped
// inside the case, which still returns true. A new case that forgot to return true would be logged
// as not built.
bool XMLFunctionMapper::runCommand (int command, const juce::String& arguments, iDBHost* host, iAssetListOwner* view)
{
    // The database comes from the host but the list from the view, and either can be null without
    // the other, so each case tests the one it uses.
    auto* db = host != nullptr ? host->getDataBase() : nullptr;
    auto* list = listOf (view);

    switch (command)
    {
        // Single calls on the database
        case XMLFunctions::UNDO_DB_OPERATION:
            if (db != nullptr)
                db->undo();
            return true;
        case XMLFunctions::REDO_DB_OPERATION:
            if (db != nullptr)
                db->redo();
            return true;
        case XMLFunctions::REVERT_BANK_HERE:
        case XMLFunctions::REVERT_BANK_TO_ZERO:
        case XMLFunctions::REVERT_BANK_DISCARDING:
            // The mode is the id's distance from REVERT_BANK_HERE, which itself gives 0. Moving
            // these three ids in the enum changes what revertBank is asked to do.
            if (db != nullptr)
                db->revertBank (command - XMLFunctions::REVERT_BANK_HERE);
            return true;
        case XMLFunctions::REFRESH_VIEW:
            if (db != nullptr)
                db->refresh (true);
            return true;

        // Moving through the source tree
        case XMLFunctions::GO_UP_DIRECTORY:
            goUpDirectory (view);
            return true;

        // Single calls on the view and its list
        case XMLFunctions::DETAIL_VIEW:
        case XMLFunctions::LIST_VIEW:
        case XMLFunctions::VIEW_MODE_TOGGLE:
            if (list != nullptr)
            {
                // The toggle goes from GRID to TABLE, and from anything else to GRID. The two
                // direct commands do not look at the current mode, so the list is reloaded even if
                // it is already in it.
                auto mode = command == XMLFunctions::DETAIL_VIEW            ? Nyo_ListViewComponent::TABLE
                            : command == XMLFunctions::LIST_VIEW            ? Nyo_ListViewComponent::GRID
                            : list->listMode == Nyo_ListViewComponent::GRID ? Nyo_ListViewComponent::TABLE
                                                                            : Nyo_ListViewComponent::GRID;
                list->setListModeAndReloadData (mode);
            }
            return true;
        case XMLFunctions::TREE_PANEL_TOGGLE:
            if (view != nullptr)
                view->setTreePanelCollapsed (! view->isTreePanelCollapsed());
            return true;
        case XMLFunctions::ADD_VIEW_TO_FAVORITES:
            if (view != nullptr)
                view->saveViewXMLToFavorites (false);
            return true;
        case XMLFunctions::GO_BACK_HISTORY:
        case XMLFunctions::GO_FORWARD_HISTORY:
            if (view != nullptr)
                view->goHistory (command == XMLFunctions::GO_BACK_HISTORY ? -1 : 1);
            return true;
        case XMLFunctions::SHOW_HIDDEN_FILES_TOGGLE:
            if (list != nullptr)
                list->toggleShowHiddenFiles();
            return true;
        case XMLFunctions::HIDE_SYSTEM_FILES_TOGGLE:
            if (auto* shown = list != nullptr ? list->getDataBase() : nullptr)
                shown->setIgnoresHiddenFiles (! shown->areHiddenFilesShown());
            return true;
        case XMLFunctions::CLEAR_SEARCH_WIDGET:
            // No test of the view is needed here, as clearSearchWidget makes its own.
            clearSearchWidget (view, arguments);
            return true;
        case XMLFunctions::SET_SEARCH_FIELDS:
            if (list != nullptr)
                list->setSearchFields (arguments);
            return true;
        case XMLFunctions::SET_SORT_FIELD:
            if (list != nullptr)
                list->setSortByField (arguments);
            return true;
        case XMLFunctions::TOGGLE_SEARCH_VISIBLE_FIELDS_ONLY:
            if (list != nullptr)
                list->setSearchVisibleFieldsOnly (! list->searchVisibleFieldsOnly);
            return true;
        case XMLFunctions::TOGGLE_SEARCH_IS_CASE_SENSITIVE:
            if (list != nullptr)
                list->setSearchIsCaseSensitive (! list->searchIsCaseSensitive);
            return true;
        case XMLFunctions::TOGGLE_USE_WILDCARDS:
            if (list != nullptr)
                list->setSearchUsesWildcards (! list->searchUsesWildcards);
            return true;
        case XMLFunctions::TOGGLE_EFFECTS_USED_FRIENDLY_NAMES:
            if (list != nullptr)
                list->setEffectsUseFriendlyNames (! list->effectsUseFriendlyNames);
            return true;
        case XMLFunctions::TOGGLE_EFFECTS_USED_ICONS_HIDDEN:
            // Passed without a negation because the flag and the setter have opposite senses:
            // icons shown (true) asks for hidden = true, and the reverse.
            if (list != nullptr)
                list->setEffectsIconsHidden (list->effectsIconsShown);
            return true;
        case XMLFunctions::TOGGLE_EFFECTS_GRID_SNAPSHOT:
            // Written straight to the field, where the search and effects toggles above go through
            // setters.
            if (list != nullptr)
                list->gridPreviewEnabled = ! list->gridPreviewEnabled;
            return true;

        default:
            return false;
    }
}

// Moves the tree's selection to the parent of the selected item, then gives the view that item's
// source.
void XMLFunctionMapper::goUpDirectory (iAssetListOwner* view)
{
    auto* tree = view != nullptr ? view->getSourceTree() : nullptr;
    auto* item = tree != nullptr ? tree->getSelectedItem (0) : nullptr;
    auto* parent = item != nullptr ? item->getParentItem() : nullptr;
    // This one test covers the whole chain: a parent exists only if the tree and item did, so the
    // tree can be used from here on. A top-level item has the root as its parent and stays
    // selected.
    if (parent == nullptr || parent == tree->getRootItem())
        return;
    // The second argument deselects the other items first; otherwise the child could still be the
    // selected item read back below.
    parent->setSelected (true, true);
    // Selecting may have made the panel show the parent already; the view is told either way, as a click tells it.
    auto* shown = tree->getSelectedItem (0);
    // The selection is read back from the tree instead of relying on the parent pointer. If
    // nothing is selected any more, the view keeps its sources.
    if (shown == nullptr)
        return;
    const auto* file = shown->getFile();
    // An item without a file gives an empty path, which leaves its XML to describe the source.
    view->setSources (file != nullptr ? file->getFullPathName() : juce::String(), view, shown->getItemXML());
}
