// The view description of an asset-manager view: loading and applying it, the presentation and column layouts the
// list stores into it, favourites, and the skin's user and default copies.

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/views/AssetManagerComponent.h"
#include "AssetManager/views/Nyo_ViewportComponent.h"
#include "AssetManager/views/PanelResizer.h"
#include "framework/DialogService.h"
#include "framework/GuardedXml.h"
#include "framework/XmlAttributeReader.h"
#include "skins/SkinManager.h"

namespace
{
// Accepts a null element and answers with an empty string, so the callers below can chain a child
// lookup straight into it, as with the TREEPANEL read while loading, without a check of their own.
juce::String text (const juce::XmlElement* element, const char* name)
{
    return element != nullptr ? XmlAttributeReader::getString (*element, name) : juce::String();
}

// Without a parser helper the path comes back unexpanded.
juce::String expanded (const juce::String& path)
{
    auto* h = QMXMLParserHelper::getInstance();
    return h != nullptr ? h->expandWorkspaceDirectory (path) : path;
}

juce::String boolText (bool value)
{
    return value ? "true" : "false";
}

constexpr const char* userPrefix = "USER_CUSTOM_";

// Null viewports are allowed and give null. Where two VIEWPORT children share a name, the first in
// document order is the one found.
juce::XmlElement* viewportNamed (juce::XmlElement* viewports, const juce::String& name)
{
    if (viewports != nullptr)
        for (auto* viewport : viewports->getChildWithTagNameIterator ("VIEWPORT"))
            if (text (viewport, "name") == name)
                return viewport;
    return nullptr;
}

juce::XmlElement* childOrNew (juce::XmlElement& parent, const char* tag)
{
    if (auto* child = parent.getChildByName (tag))
        return child;
    return parent.createNewChildElement (tag);
}
} // namespace

juce::XmlElement* AssetManagerComponent::findViewports (juce::XmlElement* document)
{
    if (document == nullptr)
        return nullptr;
    // The view's own VIEWPORTS hides the root's entirely: a layout missing from it is not looked
    // up in the root. Storing and saving both come through here, so they search the same element
    // for a given document.
    if (auto* view = QMXMLParserHelper::getViewXMLByNameFromQMSKIN (document, "DEFAULT"))
        if (auto* own = view->getChildByName ("VIEWPORTS"))
            return own;
    return document->getChildByName ("VIEWPORTS");
}

void AssetManagerComponent::refuseDocument (const juce::String& what, const juce::String& reason)
{
    // The two parts are joined into one sentence, so what must read as a subject and reason as a
    // clause: "The view description cannot be shown: it has no VIEWS entry named "DEFAULT"".
    DialogService::get().showMessage (DialogService::Icon::WarningIcon, "Asset Manager View",
                                      what + " cannot be shown: " + reason + "\nThe view keeps what it showed.", {},
                                      this);
}

void AssetManagerComponent::replaceViewDocument (std::unique_ptr<juce::XmlElement> document)
{
    // The history goes first because historyNodes holds raw pointers into the tree of the
    // description being replaced; paths, nodes and index are reset together to stay in step.
    historyPaths.clear();
    historyNodes.clear();
    historyIndex = 0;

    // Nothing may keep pointing into the old description once it is gone.
    viewport->forgetViewDescription();
    viewXML = nullptr;
    treeRoot = nullptr;
    currentNode = nullptr;

    // The old description is moved aside, not overwritten, so that it is still alive when the
    // registry is handed both addresses. On the first load there is no old one and the registry is
    // not told.
    auto old = std::move (viewDocument);
    viewDocument = std::move (document);
    if (old != nullptr)
        if (auto* registry = AssetManager::getInstanceWithoutCreating())
            registry->skinDocumentReplaced (old.get(), viewDocument.get());
}

void AssetManagerComponent::clearXML()
{
    // A null replacement runs the same clean-up as a load: history, list pointers and node
    // pointers are dropped before the description goes.
    replaceViewDocument (nullptr);
}

bool AssetManagerComponent::loadViewFromXML (const juce::XmlElement* document, bool setSource)
{
    if (document == nullptr)
        return false; // no asset-manager skin loaded: the view stays empty until one is
    // Both checks run on this private copy before any member is touched, so a refused document
    // leaves the view as it was. The caller keeps its own document and may delete it after the
    // call.
    auto copy = std::make_unique<juce::XmlElement> (*document);
    auto* view = QMXMLParserHelper::getViewXMLByNameFromQMSKIN (copy.get(), "DEFAULT");
    if (view == nullptr)
    {
        refuseDocument ("The view description", "it has no VIEWS entry named \"DEFAULT\"");
        return false;
    }
    if (view->getChildByName ("TREEPANEL") == nullptr)
    {
        refuseDocument ("The view description", "its \"DEFAULT\" view has no TREEPANEL");
        return false;
    }

    // Moving the copy in does not move the element itself, so view still points into what is now
    // viewDocument. The members derived from it must be set after this call, because it clears
    // them.
    replaceViewDocument (std::move (copy));
    viewXML = view;
    treeName = text (viewXML->getChildByName ("TREEPANEL"), "treeview");
    treeRoot = QMXMLParserHelper::getTreeViewXMLByNameFromQMSKIN (viewDocument.get(), treeName);

    // The default path may hold a workspace define, so it is expanded before the tree is searched
    // for its node; node may still be null, and setSources then finds it from the path.
    const auto p = expanded (text (viewXML, "defaultViewPath"));
    auto* h = QMXMLParserHelper::getInstance();
    auto* node =
        h != nullptr ? h->getWorkspaceParentNodeFromPath (treeRoot, p, text (viewXML, "defaultTreeNode")) : nullptr;
    currentNode = nullptr;

    setViewPropertiesFromXML (viewXML);

    // Comes after the properties are applied. With an empty default path, or with setSource false,
    // the load still succeeds but the history stays empty until somebody sets a source.
    if (p.isNotEmpty() && setSource)
        setSources (p, this, node);
    return true;
}

// The order of steps matters: the collapsed states and divider visibility are settled first, then
// the widths are placed, and resized() runs in between so that each step starts from a current
// layout. The view element should belong to viewDocument, since its tree is looked up there.
void AssetManagerComponent::setViewPropertiesFromXML (juce::XmlElement* view)
{
    if (view == nullptr)
        return;

    // The text is read as hexadecimal ARGB, the form colour.toString() writes when settings are
    // saved: "ff808080" gives an opaque mid grey. Empty text reads as 0, which is fully
    // transparent black.
    setColor (juce::Colour ((juce::uint32) text (view, "baseColor").getHexValue32()));

    auto* tree = view->getChildByName ("TREEPANEL");
    auto* info = view->getChildByName ("INFOPANEL");

    const auto collapseTree = tree != nullptr && tree->getBoolAttribute ("collapsed", false);
    // Taken before the panel collapses, since its width is lost afterwards; a later description
    // with an open tree puts the divider back at this width first.
    if (collapseTree)
        savedTreeWidth = getTreePanel().getWidth();
    treeCollapsed = collapseTree;
    treeResizer->setVisible (! collapseTree);
    treeResizer->setTopLeftPosition (collapseTree ? 0 : savedTreeWidth, 0);
    resized();

    const auto collapseInfo = info != nullptr && info->getBoolAttribute ("collapsed", false);
    infoCollapsed = collapseInfo;
    infoResizer->setVisible (! collapseInfo);
    resized();

    // Placed also while the tree panel is collapsed.
    setTreePanelWidth (tree != nullptr ? XmlAttributeReader::getInt (*tree, "defaultWidth", 0) : 0);

    // The info width is measured from the right edge: in a view 1040 wide, a defaultWidth of 240
    // puts the divider at x = 800. Without an INFOPANEL the width is 0 and the divider sits at the
    // right edge.
    const auto infoWidth = info != nullptr ? XmlAttributeReader::getInt (*info, "defaultWidth", 0) : 0;
    infoResizer->setTopLeftPosition (getWidth() - infoWidth, 6);
    resized();

    if (auto* h = QMXMLParserHelper::getInstance())
    {
        // Writes the default viewport into the tree node itself, because the storing and saving
        // methods read the layout name from the node and not from the view. A node given a
        // "USER_CUSTOM_" name here is thereby shielded from storeCurrentViewState.
        auto* viewTree = QMXMLParserHelper::getTreeViewFromView (viewDocument.get(), view);
        if (viewTree != nullptr)
            if (auto* node = h->getWorkspaceParentNodeFromPath (viewTree, expanded (text (view, "defaultViewPath")),
                                                                text (view, "defaultTreeNode")))
                node->setAttribute ("viewport", text (view, "defaultViewport"));
    }

    // Anything other than "LISTVIEW", an absent mode included, ends up as the table.
    getListView().setListMode (text (view, "defaultViewportMode") == "LISTVIEW" ? Nyo_ListViewComponent::GRID
                                                                                : Nyo_ListViewComponent::TABLE);
}

void AssetManagerComponent::storeCurrentViewState (juce::XmlElement* node, int listMode, bool bankEdit)
{
    if (node == nullptr || ! node->hasTagName ("NODE"))
        return;
    if (text (node, "viewport").contains (userPrefix))
        return; // a user's own layout is never overwritten

    // The mode is kept on the node for both presentations; sort and columns exist only for the
    // table, so list mode ends here.
    node->setAttribute ("defaultViewportMode", listMode != 0 ? "LISTVIEW" : "TABLEVIEW");
    if (listMode != 0)
        return;

    auto* viewports = findViewports (viewDocument.get());
    auto* described = viewportNamed (viewports, text (node, bankEdit ? "bankEditViewport" : "viewport"));
    if (described == nullptr)
        return;

    auto& list = getListView();
    auto& header = list.table.getHeader();
    // The new layout is built beside the old one, which must stay intact as the reference for each
    // column's text, width rule and visibility. The copy keeps the viewport's attributes but
    // starts without children, so the loop decides which columns exist and in what order.
    auto stored = std::make_unique<juce::XmlElement> (*described);
    stored->setAttribute ("defaultSort", Nyo_ListViewComponent::getXMLDefineFromColumnID (list.sortColumnId));
    stored->setAttribute ("sortForward", boolText (list.sortForward));
    stored->deleteAllChildElements();

    // Passing false counts hidden columns too, so the stored order is the full header order and
    // hidden columns keep their place.
    for (int index = 0; index < header.getNumColumns (false); ++index)
    {
        const auto id = header.getColumnIdOfIndex (index, false);
        const auto visible = header.isColumnVisible (id);
        juce::XmlElement* described_column = nullptr;
        for (auto* column : described->getChildWithTagNameIterator ("COLUMN"))
            if (Nyo_ListViewComponent::getColumnIDFromXMLDefine (text (column, "id")) == id)
            {
                described_column = column;
                break;
            }
        // A column described as "AUTO" stays "AUTO", otherwise the pixel width of the moment would
        // freeze it.
        const auto width = described_column != nullptr && text (described_column, "defaultWidth") == "AUTO"
                               ? juce::String ("AUTO")
                               : juce::String (header.getColumnWidth (id));

        // The header has a column the layout does not describe. It is stored only while visible,
        // marked as a "DETAILVIEW" choice, so hiding it again makes it drop out of the layout.
        if (described_column == nullptr)
        {
            if (! visible)
                continue;
            auto* column = stored->createNewChildElement ("COLUMN");
            column->setAttribute ("id", Nyo_ListViewComponent::getXMLDefineFromColumnID (id));
            column->setAttribute ("text", header.getColumnName (id));
            column->setAttribute ("defaultWidth", width);
            column->setAttribute ("visible", "CONDITION");
            column->setAttribute ("visibleCondition", "DETAILVIEW");
            continue;
        }

        const auto ownVisible = text (described_column, "visible");
        const auto ownCondition = text (described_column, "visibleCondition");
        auto* column = stored->createNewChildElement ("COLUMN");
        column->setAttribute ("id", text (described_column, "id"));
        column->setAttribute ("text", text (described_column, "text"));
        column->setAttribute ("defaultWidth", width);
        // Detects a departure from the description. A column described as "true" and now hidden
        // becomes "false" with condition "DETAILVIEW"; shown again later, that condition makes it
        // "CONDITION". A column with another condition, say visible "CONDITION", matches neither
        // test and keeps its own attributes, so a state its condition produced is not stored as a
        // user's choice.
        const auto userShown = visible && (ownVisible == "false" || ownCondition == "DETAILVIEW");
        const auto userHidden = ! visible && (ownVisible == "true" || ownCondition == "DETAILVIEW");
        if (userShown || userHidden)
        {
            column->setAttribute ("visible", userShown ? "CONDITION" : "false");
            column->setAttribute ("visibleCondition", "DETAILVIEW");
        }
        else
        {
            if (described_column->hasAttribute ("visible"))
                column->setAttribute ("visible", ownVisible);
            if (described_column->hasAttribute ("visibleCondition"))
                column->setAttribute ("visibleCondition", ownCondition);
        }
    }

    // The list may be pointing at the layout about to be deleted, so it is moved to the new one
    // first. replaceChildElement then deletes the old element and takes ownership of the released
    // one.
    if (list.currentViewport == described)
        list.currentViewport = stored.get();
    viewports->replaceChildElement (described, stored.release());
}

bool AssetManagerComponent::updateViewSettings (juce::XmlElement* document, bool)
{
    // Everything is written into document, while the node and widths are read from the live view.
    // Both ways of returning false come before the first write, so a failed call leaves document
    // unchanged.
    auto* view = QMXMLParserHelper::getViewXMLByNameFromQMSKIN (document, "DEFAULT");
    if (view == nullptr)
        return false;

    const auto selection = getTreeSelection();
    auto* node = selection.workspaceNode;
    auto path = selection.filePath;
    auto open = selection.isOpen;
    if (node == nullptr)
    {
        // No workspace node at or above the tree's selection: the view's own source describes it.
        if (currentNode == nullptr || sourcePath.isEmpty())
            return false;
        // Only an absolute path goes through juce::File, which expects one; any other source text
        // is kept word for word.
        node = currentNode;
        path = juce::File::isAbsolutePath (sourcePath) ? juce::File (sourcePath).getFullPathName() : sourcePath;
        open = false;
    }

    auto& list = getListView();
    view->setAttribute ("defaultTreeNode", text (node, "function"));
    view->setAttribute ("defaultViewPath", path);
    view->setAttribute ("baseColor", colour.toString());
    view->setAttribute ("defaultTreeNodeOpen", boolText (open));
    view->setAttribute ("defaultViewportMode", list.listMode != 0 ? "LISTVIEW" : "TABLEVIEW");

    // A missing panel element is created, so the state is kept even when the description never
    // mentioned that panel.
    auto* tree = childOrNew (*view, "TREEPANEL");
    tree->setAttribute ("collapsed", boolText (treeCollapsed));
    tree->setAttribute ("defaultWidth", getTreePanel().getWidth());
    auto* info = childOrNew (*view, "INFOPANEL");
    info->setAttribute ("collapsed", boolText (infoCollapsed));
    info->setAttribute ("defaultWidth", getInfoPanel().getWidth());

    const auto viewportName = text (node, "viewport");
    auto* viewports = findViewports (document);
    auto* described = viewportNamed (viewports, viewportName);
    // When the node's viewport is not described there is no layout to copy; source, colour and
    // panel state are already written, and that counts as success.
    if (described == nullptr)
        return true;

    // The user layout is a renamed copy added next to the original: for a viewport "X",
    // "USER_CUSTOM_X" joins "X" and becomes the view's default.
    auto user = std::make_unique<juce::XmlElement> (*described);
    const auto userName = userPrefix + viewportName;
    view->setAttribute ("defaultViewport", userName);
    user->setAttribute ("name", userName);
    user->setAttribute ("fileFilter", list.getFileFilterFromViewXML());
    user->setAttribute ("defaultSort", Nyo_ListViewComponent::getXMLDefineFromColumnID (list.sortColumnId));
    user->setAttribute ("sortForward", boolText (list.sortForward));

    auto& header = list.table.getHeader();
    for (auto* column : user->getChildWithTagNameIterator ("COLUMN"))
    {
        const auto id = Nyo_ListViewComponent::getColumnIDFromXMLDefine (text (column, "id"));
        // Columns the header does not know keep their described width and visibility.
        if (id <= 0 || header.getIndexOfColumnId (id, false) < 0)
            continue;
        column->setAttribute ("defaultWidth", header.getColumnWidth (id));
        // A "CONDITION" column is left to its condition; writing the present state would turn it
        // into a fixed true or false.
        if (text (column, "visible") != "CONDITION")
            column->setAttribute ("visible", boolText (header.isColumnVisible (id)));
    }

    // Puts the columns in the order the user dragged them into. List mode keeps the described
    // order.
    if (list.listMode == Nyo_ListViewComponent::TABLE && user->getNumChildElements() > 1)
    {
        struct ByHeaderPosition
        {
            juce::TableHeaderComponent& header;
            int position (juce::XmlElement* column) const
            {
                return header.getIndexOfColumnId (Nyo_ListViewComponent::getColumnIDFromXMLDefine (text (column, "id")),
                                                  false);
            }
            // Header positions 2 and 0 give 2, so the second column goes first. A column the
            // header lacks has position -1 and sorts to the front.
            int compareElements (juce::XmlElement* a, juce::XmlElement* b) const { return position (a) - position (b); }
        } order { header };
        user->sortChildElements (order, false);
    }

    viewports->addChildElement (user.release());
    document->setAttribute ("name", path);
    document->setAttribute ("author", "USER_CUSTOM");
    return true;
}

juce::Result AssetManagerComponent::saveViewXMLToFavorites (bool)
{
    const auto fail = [this] (const juce::String& reason)
    {
        DialogService::get().showMessage (DialogService::Icon::WarningIcon, "Add View To Favorites",
                                          "The view was not kept as a favourite: " + reason, {}, this);
        return juce::Result::fail (reason);
    };

    if (viewDocument == nullptr)
        return fail ("the view has no view description.");

    // The settings are written into a copy, so keeping a favourite does not alter the description
    // on screen.
    auto copy = std::make_unique<juce::XmlElement> (*viewDocument);
    if (! updateViewSettings (copy.get(), true))
        return fail ("it shows no source that a favourite could return to.");

    // The name joins the node's function and the source's bare file name: "KITS" with a path
    // ending in "Studio.bin" gives "KITS_Studio". Both are read after updateViewSettings has
    // filled them in.
    auto* view = QMXMLParserHelper::getViewXMLByNameFromQMSKIN (copy.get(), "DEFAULT");
    const auto name = text (view, "defaultTreeNode") + "_"
                      + juce::File (text (view, "defaultViewPath")).getFileNameWithoutExtension();

    auto* h = QMXMLParserHelper::getInstance();
    auto* registry = AssetManager::getInstance();
    AssetDB::Ptr favourites;
    if (h != nullptr && registry != nullptr)
        favourites = registry->getDatabaseForPath (h->getWorkspaceFolderPath (WorkspaceFolders::UTILITIES_FAVORITES));
    if (favourites == nullptr)
        return fail ("the workspace has no favourites folder.");

    const auto written = favourites->addFavorite (copy.get(), name);
    if (written.failed())
        return fail (written.getErrorMessage());
    return written;
}

void AssetManagerComponent::loadViewXMLFromFavorites (const juce::File& file, bool setSourceFromView)
{
    std::unique_ptr<juce::XmlElement> favourite;
    const auto parsed = GuardedXml::parse (file, favourite);
    if (parsed.failed() || favourite == nullptr)
    {
        refuseDocument ("The favourite \"" + file.getFileName() + "\"",
                        parsed.failed() ? parsed.getErrorMessage() : juce::String ("it holds no XML"));
        return;
    }

    // The favourite define the tree panel keeps; empty, so the node is found from the favourite's path.
    const juce::String favouriteDefine;
    // A refusal has already been reported by the load, so nothing more is said here. The load
    // copies the favourite, which may therefore be deleted when this method returns.
    if (! loadViewFromXML (favourite.get(), setSourceFromView))
        return;

    auto* node =
        favouriteDefine.isNotEmpty()
            ? QMXMLParserHelper::findNodeFromParentWithAttributeAndValue (treeRoot, "NODE", "function", favouriteDefine)
            : nullptr;
    // The root's "name" holds the path that updateViewSettings stored. It is used only when the
    // load did not already go to the default path, so the source is set by one route or the other,
    // not both.
    if (! setSourceFromView)
        setSources (text (favourite.get(), "name"), nullptr, node);
}

juce::Result AssetManagerComponent::saveUserViewXML (bool user)
{
    // The skin manager says itself why a write failed; what it cannot know is said here.
    auto* skins = SkinManager::getInstance();
    if (viewDocument != nullptr && skins != nullptr)
        return skins->saveQMXML (viewDocument.get(), user);

    // The missing description is tested first, so it is the reason given when both are missing.
    const auto result =
        juce::Result::fail (viewDocument == nullptr ? "The view has no view description."
                                                    : "There is no skin to save the view settings beside.");
    DialogService::get().showMessage (DialogService::Icon::WarningIcon, "Save View Settings",
                                      "The view settings were not saved: " + result.getErrorMessage(), {}, this);
    return result;
}
