// The command layer's popup menus, built from the skin document's MENUS (and the generated sort and send-to-cab
// menus), shown through the dialog seam, with the chosen entry run by executeFunction. Skin documents are outside
// input: a submenu that names a menu already being built is left out, and menus nest at most maxMenuDepth deep.
// Message thread.

#include "XMLFunctionMapper.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/views/Nyo_ListViewComponent.h"
#include "AssetManager/views/QM_XML.h"
#include "AssetManager/views/XMLFunctionMapperXml.h"
#include "AssetManager/views/iAssetListOwner.h"
#include "core/EngineConstants.h"
#include "core/ProfileManager.h"
#include "core/SettingsKeys.h"
#include "framework/DialogService.h"
#include "skins/SkinManager.h"

using namespace XMLFunctionMapperXml;

namespace
{
namespace ATT = QM_XML::ATTRIBUTES;
namespace FNS = QM_XML::FUNCTIONS;

// Log label for the whole recursive build: buildMenu logs under the name of the entry point that
// callers use, so nested menus appear as one run in the log.
constexpr const char* buildSource = "XMLFunctionMapper::createMenuFromXML";

// repeatedString is static, so the text of the string it is called on adds nothing: depth 2 gives
// "->->" and depth 0 gives an empty string. A negative depth is treated as 0.
juce::String arrows (int depth)
{
    return juce::String ("->").repeatedString ("->", juce::jmax (0, depth));
}

// Looks only at the menu's own entries, not inside its submenus. That is enough because buildMenu
// adds a submenu as enabled only when this function found something active in it, so the answer
// travels up from the innermost menu.
bool hasActiveEntry (const juce::PopupMenu& menu)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (! item.isSeparator && item.isEnabled)
            return true;
    }
    return false;
}
} // namespace

// The view's own document wins over the skin document. With neither, the result is null and is
// handed to findMenu as it is.
juce::XmlElement* XMLFunctionMapper::documentOf (iAssetListOwner* view)
{
    if (view != nullptr)
        if (auto* document = view->getViewDocument())
            return document;
    auto* helper = QMXMLParserHelper::getInstance();
    return helper != nullptr ? helper->getSkinDocument() : nullptr;
}

// Searches the records of the latest build. They are cleared when numbering restarts at 1, so an
// id from an earlier menu may now stand for another command, or for none, which gives null.
const XMLFunctionMapper::MenuEntryRecord* XMLFunctionMapper::findMenuEntryRecord (int menuItemId) const
{
    for (auto* record : menuEntryRecords)
        if (record->menuItemId == menuItemId)
            return record;
    return nullptr;
}

//==============================================================================
juce::PopupMenu XMLFunctionMapper::createMenuFromXML (juce::XmlElement* description, iDBHost* host,
                                                      iAssetListOwner* view, int firstItemId, int depth)
{
    // Only this outer call empties the list. The recursion goes through buildMenu instead, because
    // clearing at each level would forget the enclosing menus and let a menu contain itself
    // without end.
    menusBeingBuilt.clearQuick();
    return buildMenu (description, host, view, firstItemId, depth);
}

// Builds one menu and, depth first, its submenus. Ids run on through the nesting because
// nextMenuItemId is a member that the inner calls advance: for A, a submenu with B and C, then D,
// starting from 1, the ids are A=1, B=2, C=3 and D=4. A null description gives an empty menu and
// leaves records and counters alone.
juce::PopupMenu XMLFunctionMapper::buildMenu (juce::XmlElement* description, iDBHost* host, iAssetListOwner* view,
                                              int firstItemId, int depth)
{
    juce::PopupMenu menu;
    if (description == nullptr)
        return menu;

    const auto tag = description->getTagName();
    const auto name = attr (*description, ATT::_name);
    // An id of 1 marks a fresh numbering, so the old records go. A submenu that comes before any
    // command is also called with 1 and clears again, which loses nothing since no record has been
    // added yet. A higher first id keeps the records already collected.
    if (firstItemId <= 1)
    {
        menuEntryRecords.clear();
        logMessage (buildSource, tag + "========================= " + name + " =========================");
    }
    nextMenuItemId = firstItemId;
    menuDepth = depth;
    logMessage (buildSource, arrows (depth) + name);

    // The list holds the chain of menus from the outermost to this one, not every menu seen, so
    // two entries side by side may both open the same menu. Each add is matched by the removal at
    // the end of this method; no path in the loop returns early.
    menusBeingBuilt.add (description);
    const auto menuName = name.isNotEmpty() ? name : attr (*description, ATT::_text); // an inline submenu has no name
    for (auto* entry : description->getChildIterator())
    {
        if (tagIs (*entry, QM_XML::TAGS::_SEPARATOR))
        {
            logMessage (buildSource, tag + arrows (depth) + "-------------------------");
            menu.addSeparator();
            continue;
        }
        // Other tags inside a menu are skipped without a log line.
        if (! tagIs (*entry, QM_XML::TAGS::_ITEM))
            continue;

        const auto text = attr (*entry, ATT::_text);
        const auto function = attr (*entry, ATT::_function);
        const auto arguments = attr (*entry, ATT::_arguments);

        // An entry with a function other than the submenu one is a command. An entry with no
        // function at all falls through and is treated as a submenu.
        if (function.isNotEmpty() && function != FNS::_SUB_MENU)
        {
            logMessage (buildSource, tag + arrows (depth) + name + " |_ " + text + " : function = " + function);
            // Visibility is tested before an id is taken, so a hidden entry leaves no gap in the
            // numbering and no record.
            if (! getItemMatchesConditionFromXML (entry, ATT::_visible, host, view))
                continue;

            juce::PopupMenu::Item item (text);
            item.itemID = nextMenuItemId;
            item.isTicked = getItemToggledFromXML (entry, view);
            item.isEnabled = getItemMatchesConditionFromXML (entry, ATT::_enabled, host, view);
            // Icons are looked up by the hash of their name. A name that yields no valid image
            // leaves the entry without an icon, but the entry still appears.
            if (const auto iconName = attr (*entry, ATT::_icon); iconName.isNotEmpty())
                if (const auto icon = SkinManager::getImageFromHashcode (iconName.hashCode64()); icon.isValid())
                {
                    auto drawable = std::make_unique<juce::DrawableImage>();
                    drawable->setImage (icon);
                    item.image = std::move (drawable);
                }
            menu.addItem (std::move (item));

            // The popup returns nothing but the id, so command and arguments are kept here under
            // the same number for runChosen to find. The counter moves on only after both the item
            // and the record have used it.
            auto* record = menuEntryRecords.add (new MenuEntryRecord());
            record->menuItemId = nextMenuItemId++;
            record->command = getFunctionIDFromXMLDefine (function);
            record->arguments = arguments;
            continue;
        }

        // A submenu entry: its source is generated, its own children, or a MENU named by its arguments.
        juce::XmlElement* source = nullptr;
        // The two generated menus are rebuilt for each such entry, before its visibility is
        // tested. A named menu that the document doesn't have drops the entry.
        if (arguments == FNS::_SHOW_VISIBLE_FIELDS_MENU || arguments == FNS::_SHOW_ALL_FIELDS_MENU)
            source = getSortByMenuXML (view, arguments == FNS::_SHOW_VISIBLE_FIELDS_MENU);
        else if (arguments == FNS::_SHOW_SEND_TO_CAB_MENU)
            source = getSendToCabMenu (view);
        else if (arguments.isEmpty())
            source = entry;
        else if ((source = findMenu (documentOf (view), arguments)) == nullptr)
            continue;

        // Stops cycles by comparing elements, not names. If menu A opens B and B has an entry for
        // A, the list holds A and B while B is built, so that entry is left out and B keeps its
        // others. The test must come before the recursive call.
        if (menusBeingBuilt.contains (source))
        {
            reportRefusedDefinition ("menu", arguments.isEmpty() ? text : arguments,
                                     "a submenu of menu \"" + menuName + "\" names a menu already being built");
            logMessage (buildSource, tag + arrows (depth) + name + "_ " + text + "-> : menu " + arguments
                                         + " is already being built: left out");
            continue;
        }
        // Catches what the cycle test cannot: a long chain of different menus, or inline submenus
        // nested in one another. Submenus are built with depth + 1, so the deepest menu that can
        // be built from here has a depth of exactly maxMenuDepth. Both refusals come before the
        // visibility test, so hidden entries are reported too.
        if (depth >= maxMenuDepth)
        {
            reportRefusedDefinition ("menu", arguments.isEmpty() ? text : arguments,
                                     "a submenu of menu \"" + menuName + "\" nests deeper than "
                                         + juce::String (maxMenuDepth) + " menus");
            logMessage (buildSource, tag + arrows (depth) + name + "_ " + text + "-> : nested deeper than "
                                         + juce::String (maxMenuDepth) + " menus: left out");
            continue;
        }

        logMessage (buildSource, tag + arrows (depth) + name + "_ " + text + "-> : function = " + function);
        if (! getItemMatchesConditionFromXML (entry, ATT::_visible, host, view))
            continue;

        // The inner call continues from the next free id and changes menuDepth, which is therefore
        // set back to this level right after it.
        auto submenu = buildMenu (source, host, view, nextMenuItemId, depth + 1);
        menuDepth = depth;
        // Can be decided only once the submenu is built. A submenu that is empty, or whose entries
        // are all disabled, stays in the menu but cannot be opened.
        const auto active =
            getItemMatchesConditionFromXML (entry, ATT::_enabled, host, view) && hasActiveEntry (submenu);
        menu.addSubMenu (text, std::move (submenu), active);
    }
    // From here on the menu may be used again elsewhere in the tree.
    menusBeingBuilt.removeFirstMatchingValue (description);
    return menu;
}

//==============================================================================
juce::PopupMenu XMLFunctionMapper::getMenuFromXMLByName (const juce::String& name, iDBHost* host, iAssetListOwner* view)
{
    // Starts a fresh build, with ids from 1 because 0 is the popup's answer for nothing chosen,
    // and with depth 1 for the outermost menu. An unknown name gives an empty menu, which
    // showBuilt doesn't show.
    if (auto* menu = findMenu (documentOf (view), name))
        return createMenuFromXML (menu, host, view, 1, 1);
    return {};
}

// The element is not the menu itself: the given attribute of it holds the name of a menu, which is
// then looked up in the view's document or the skin's.
juce::PopupMenu XMLFunctionMapper::getMenuFromXML (const juce::String& attribute, juce::XmlElement* element,
                                                   iDBHost* host, iAssetListOwner* view)
{
    if (element == nullptr)
        return {};
    return getMenuFromXMLByName (attr (*element, attribute), host, view);
}

// The node's type attribute decides which of its two context menu attributes is read: the node one
// for an xmlNode, the asset one for any other type.
juce::PopupMenu XMLFunctionMapper::getNodeContextMenuFromXML (juce::XmlElement* node, iDBHost* host,
                                                              iAssetListOwner* view)
{
    if (node == nullptr)
        return {};
    return getMenuFromXML (attr (*node, ATT::_type) == ATT::_xmlNode ? ATT::_nodeContextMenu : ATT::_assetContextMenu,
                           node, host, view);
}

// Takes the same route as the node version, so an xmlNode element gets its node menu here as well.
juce::PopupMenu XMLFunctionMapper::getAssetContextMenuFromXML (juce::XmlElement* node, iDBHost* host,
                                                               iAssetListOwner* view)
{
    return getNodeContextMenuFromXML (node, host, view);
}

//==============================================================================
XMLFunctions::XMLFunctions XMLFunctionMapper::showMenu (int kind, juce::XmlElement* element, iDBHost* host,
                                                        iAssetListOwner* view, juce::Component* anchor)
{
    juce::PopupMenu menu;
    // Each kind only chooses where the menu comes from; showing and running are shared in
    // showBuilt. A kind not listed here returns at once with no menu shown.
    switch (kind)
    {
        case XMLFunctions::NODE_CONTEXT_MENU:
            menu = getNodeContextMenuFromXML (element, host, view);
            break;
        case XMLFunctions::ASSET_CONTEXT_MENU:
            menu = getAssetContextMenuFromXML (element, host, view);
            break;
        case XMLFunctions::FILE_MENU:
        case XMLFunctions::EDIT_MENU:
        case XMLFunctions::VIEW_MENU:
        case XMLFunctions::VIEW_MODE_MENU:
        case XMLFunctions::SEARCH_FILTER_MENU:
        // For these kinds the kind itself is translated into the attribute that names the menu.
        case XMLFunctions::VIEWPORT_CONTEXT_MENU:
            menu = getMenuFromXML (XMLFunctions::getMenuAttributeForType (kind), element, host, view);
            break;
        default:
            return XMLFunctions::NO_FUNCTION;
    }
    return showBuilt (menu, host, view, anchor);
}

XMLFunctions::XMLFunctions XMLFunctionMapper::showMenuAndExecuteFunction (const juce::String& name, const juce::String&,
                                                                          iDBHost* host, iAssetListOwner* view,
                                                                          juce::Component* anchor)
{
    return showBuilt (getMenuFromXMLByName (name, host, view), host, view, anchor);
}

// Returns the command that was run, or NO_FUNCTION when the menu was empty, was dismissed or gave
// an id without a record. Without an anchor the popup keeps JUCE's default placement.
XMLFunctions::XMLFunctions XMLFunctionMapper::showBuilt (const juce::PopupMenu& menu, iDBHost* host,
                                                         iAssetListOwner* view, juce::Component* anchor)
{
    if (menu.getNumItems() == 0)
        return XMLFunctions::NO_FUNCTION;
    auto options = juce::PopupMenu::Options();
    if (anchor != nullptr)
        options = options.withTargetComponent (anchor);
    return runChosen (DialogService::get().showPopupMenu (menu, options), host, view);
}

// The returned command says what was chosen, not whether it succeeded, as the outcome of
// executeFunction isn't looked at.
XMLFunctions::XMLFunctions XMLFunctionMapper::runChosen (int result, iDBHost* host, iAssetListOwner* view)
{
    if (result == 0)
        return XMLFunctions::NO_FUNCTION;
    const auto* record = findMenuEntryRecord (result);
    if (record == nullptr)
        return XMLFunctions::NO_FUNCTION;
    // The command may build another menu, which replaces the records: take what the entry stands for first.
    const auto command = record->command;
    const auto arguments = record->arguments;
    executeFunction (command, arguments, host, view, nullptr);
    return command;
}

//==============================================================================
juce::XmlElement* XMLFunctionMapper::getSortByMenuXML (iAssetListOwner* view, bool visibleOnly)
{
    // Without a list the count is 0, which yields a menu with no items, and is also why the loop
    // can use the list without a check of its own.
    auto* list = view != nullptr ? view->getAssetList() : nullptr;
    const auto count = list != nullptr ? list->getNumColumns (visibleOnly) : 0;

    // The mapper owns the generated menu. The returned pointer is good only until the next call,
    // which replaces the element.
    sortByMenu = std::make_unique<juce::XmlElement> (QM_XML::TAGS::_MENU);
    sortByMenu->setAttribute (ATT::_name, "SORT_BY_MENU");
    for (int i = 0; i < count; ++i)
    {
        auto* item = sortByMenu->createNewChildElement (QM_XML::TAGS::_ITEM);
        // The index counts columns under visibleOnly, so the same flag must go to the count and to
        // both lookups, or the text and the column id could belong to different columns.
        item->setAttribute (ATT::_text, list->getColumnNameFromHeader (i, visibleOnly));
        // The command is written as its define text, since buildMenu reads this element like any
        // skin menu and turns the text back into an id.
        item->setAttribute (ATT::_function, XMLFunctions::getXMLDefineFromFunctionID (XMLFunctions::SET_SORT_FIELD));
        item->setAttribute (ATT::_arguments, list->getColumnIDDefineFromHeader (i, visibleOnly));
    }
    return sortByMenu.get();
}

juce::XmlElement* XMLFunctionMapper::getSendToCabMenu (iAssetListOwner*)
{
    const auto secondGeneration = gQOR_FX_MODEL_NUM == 3;
    const int count = secondGeneration ? gQOR_FX_TAVO_NUM_CABS_USER : 10;

    // Owned and replaced in the same way as the sort menu. With no cab database it stays without
    // items, and the submenu is then disabled.
    sendToCabMenu = std::make_unique<juce::XmlElement> (QM_XML::TAGS::_MENU);
    sendToCabMenu->setAttribute (ATT::_name, "SEND_TO_CAB_MENU");

    // The registry and the profiles exist while the editor runs; a menu is no reason to make them.
    auto* manager = AssetManager::getInstanceWithoutCreating();
    auto cabs = manager != nullptr ? manager->getQorFxCabDB() : nullptr;
    auto* helper = QMXMLParserHelper::getInstance();
    auto* profiles = secondGeneration ? ProfileManager::getInstanceWithoutCreating() : nullptr;
    for (int n = 1; n <= count && cabs != nullptr; ++n)
    {
        // Slots are numbered from 1 in the menu and from 0 in the database. A slot without info is
        // skipped but keeps its number, so with nothing at index 1 the menu reads 1), 3), 4).
        const auto* info = cabs->getAssetInfo (n - 1, AssetTypes::ANY);
        if (info == nullptr)
            continue;
        // The file name in brackets is the fallback, and a user's own cab name replaces it: slot 2
        // shows "2) (name)" by file and "2) name" by profile.
        auto label = "(" + info->fileName + ")";
        if (profiles != nullptr)
            if (const auto profileName = profiles->getUserCabName (n - 1, false); profileName.isNotEmpty())
                label = profileName;

        auto* item = sendToCabMenu->createNewChildElement (QM_XML::TAGS::_ITEM);
        item->setAttribute (ATT::_icon, helper != nullptr ? helper->getIconFilenameForFileType (
                                            AssetTypes::CAB, 0, info->isChanged, ! info->isSyncd)
                                                          : juce::String());
        item->setAttribute (ATT::_text, juce::String (n) + ") " + label);
        item->setAttribute (ATT::_function, XMLFunctions::getXMLDefineFromFunctionID (XMLFunctions::SEND_CAB_TO_SLOT));
        // The argument is the number shown, counted from 1, not the database index.
        item->setAttribute (ATT::_arguments, juce::String (n));
    }
    return sendToCabMenu.get();
}

//==============================================================================
bool XMLFunctionMapper::getItemToggledFromXML (juce::XmlElement* item, iAssetListOwner* view)
{
    if (item == nullptr || view == nullptr)
        return false;
    return isFunctionToggled (view, attr (*item, ATT::_function), attr (*item, ATT::_arguments));
}

bool XMLFunctionMapper::isFunctionToggled (iAssetListOwner* view, const juce::String& define,
                                           const juce::String& arguments)
{
    if (view == nullptr)
        return false;
    auto* list = view->getAssetList();
    const int command = getFunctionIDFromXMLDefine (define);
    // The panel states come from the view alone, so they are answered before the list is needed.
    // The remaining commands read the list and are unticked when there is none.
    switch (command)
    {
        // A tick means the panel is open, hence the negation.
        case XMLFunctions::TREE_PANEL_TOGGLE:
            return ! view->isTreePanelCollapsed();
        case XMLFunctions::INFO_PANEL_TOGGLE:
            return ! view->isInfoPanelCollapsed();
        default:
            break;
    }
    if (list == nullptr)
        return false;
    switch (command)
    {
        // The toggle shares its answer with the detail view: ticked in table mode, unticked in
        // grid mode.
        case XMLFunctions::DETAIL_VIEW:
        case XMLFunctions::VIEW_MODE_TOGGLE:
            return list->listMode == Nyo_ListViewComponent::TABLE;
        case XMLFunctions::LIST_VIEW:
            return list->listMode == Nyo_ListViewComponent::GRID;
        case XMLFunctions::SHOW_HIDDEN_FILES_TOGGLE:
            return list->showHiddenFiles;
        case XMLFunctions::HIDE_SYSTEM_FILES_TOGGLE:
            return list->getDataBase() != nullptr && list->getDataBase()->areHiddenFilesShown();
        case XMLFunctions::SET_SEARCH_FIELDS:
            // The arguments may name several fields separated by commas, and one match is enough:
            // "A,B" is ticked when only B is searched. Tokens aren't trimmed, so a blank after a
            // comma becomes part of the name.
            for (const auto& token : juce::StringArray::fromTokens (arguments, ",", {}))
                if (list->searchFields.contains (token))
                    return true;
            return false;
        case XMLFunctions::TOGGLE_SEARCH_VISIBLE_FIELDS_ONLY:
            return list->searchVisibleFieldsOnly;
        case XMLFunctions::TOGGLE_SEARCH_IS_CASE_SENSITIVE:
            return list->searchIsCaseSensitive;
        case XMLFunctions::TOGGLE_USE_WILDCARDS:
            return list->searchUsesWildcards;
        case XMLFunctions::TOGGLE_EFFECTS_USED_FRIENDLY_NAMES:
            return list->effectsUseFriendlyNames;
        case XMLFunctions::TOGGLE_EFFECTS_USED_ICONS_HIDDEN:
            return ! list->effectsIconsShown;
        case XMLFunctions::TOGGLE_EFFECTS_GRID_SNAPSHOT:
            return ! list->gridPreviewEnabled;
        default:
            return false;
    }
}
