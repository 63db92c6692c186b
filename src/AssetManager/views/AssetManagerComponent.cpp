/*
 * Moves a source tree, a viewport, a footer and an info panel together from source to source, and
 * lays them out around two draggable dividers. A request goes through setSources, which finds the
 * source's tree node, records path and node in the view description, then updates the tree, the
 * viewport, the title and the history in that order. The view description has to be loaded before
 * either a layout or a source change, so both load it on first use. Changes of the tree come back
 * through changeListenerCallback, which refreshes title and icon; toolbar widgets reach the
 * command mapper through the methods at the end.
 */
#include "AssetManagerComponent.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/tree/Nyo_TreePanelComponent.h"
#include "AssetManager/tree/SourceTreeView.h"
#include "AssetManager/views/AssetManagerWindow.h"
#include "AssetManager/views/Nyo_InfoPanelComponent.h"
#include "AssetManager/views/Nyo_SearchWidgetComponent.h"
#include "AssetManager/views/Nyo_ViewportComponent.h"
#include "AssetManager/views/Nyo_ViewportFooter.h"
#include "AssetManager/views/PanelResizer.h"
#include "AssetManager/views/XMLFunctionMapper.h"
#include "core/SettingsKeys.h"
#include "framework/DialogService.h"
#include "framework/XmlAttributeReader.h"
#include "midi/MidiManager.h"
#include "midi/iQorFxMidiProtocolHost.h"
#include "skins/SkinManager.h"
#include "windows/MDIPanel.h"
#include "windows/MDIPanelWindow.h"
#include "windows/MDITabbedComponent.h"

namespace
{
// A null element reads as empty text, so callers may pass a view description or node that is not
// there.
juce::String text (const juce::XmlElement* element, const char* name)
{
    return element != nullptr ? XmlAttributeReader::getString (*element, name) : juce::String();
}

QMXMLParserHelper* helper()
{
    return QMXMLParserHelper::getInstance();
}

juce::String expanded (const juce::String& path)
{
    auto* h = helper();
    return h != nullptr ? h->expandWorkspaceDirectory (path) : path;
}

juce::XmlElement* skinDocument()
{
    auto* skins = SkinManager::getInstanceWithoutCreating();
    return skins != nullptr ? skins->getQMXML() : nullptr;
}

constexpr const char* userPrefix = "USER_CUSTOM_";
} // namespace

//==============================================================================
AssetManagerComponent::AssetManagerComponent (const juce::String& name)
{
    setName (name);

    // All panes and both dividers must exist before setSize below, because it runs resized, which
    // dereferences each of them.
    treePanel = std::make_unique<Nyo_TreePanelComponent>();
    viewport = std::make_unique<Nyo_ViewportComponent> (this);
    footer = std::make_unique<Nyo_ViewportFooter>();
    infoPanel = std::make_unique<Nyo_InfoPanelComponent>();
    addAndMakeVisible (*treePanel);
    addAndMakeVisible (*viewport);
    addAndMakeVisible (*footer);
    addAndMakeVisible (*infoPanel);

    treeResizer = std::make_unique<PanelResizer> (this);
    infoResizer = std::make_unique<PanelResizer> (this);
    treeResizer->setName ("treeResizer");
    infoResizer->setName ("infoResizer");
    addAndMakeVisible (*treeResizer);
    addAndMakeVisible (*infoResizer);

    treePanel->addChangeListener (this);
    treeResizer->addChangeListener (this);
    infoResizer->addChangeListener (this);

    // The first layout loads the view description, which may change the remembered width; the dividers are placed
    // after it.
    setSize (defaultWidth, defaultHeight);
    treeResizer->setBounds (treeWidth, 6, treeResizer->getWidth(), treeResizer->getHeight());
    infoResizer->setBounds (3 * treeWidth, 6, infoResizer->getWidth(), infoResizer->getHeight());

    auto* midi = MidiManager::getInstanceWithoutCreating();
    footer->getProgressWidget().setProgressVariable (midi != nullptr ? midi->getProgress() : nullptr);
}

AssetManagerComponent::~AssetManagerComponent()
{
    if (auto* window = AssetManagerWindow::getInstanceWithoutCreating())
        window->removeChangeListener (this);
    treePanel->removeChangeListener (this);
    treeResizer->removeChangeListener (this);
    infoResizer->removeChangeListener (this);
    getProperties().clear();
    treePanel.reset(); // the tree and its scans go before the description their nodes lie in
    viewport->clearDBs();
    clearXML();
}

Nyo_ListViewComponent& AssetManagerComponent::getListView() const
{
    return viewport->getListView();
}

juce::Component& AssetManagerComponent::getInfoPanel() const noexcept
{
    return *infoPanel;
}

//==============================================================================
// The source tree
AssetManagerComponent::TreeSelection AssetManagerComponent::getTreeSelection() const
{
    // Only the first selected item counts. With none, exists stays false and the other fields keep
    // their defaults, so callers test exists before they trust the icon or node. filePath is
    // filled only for an item that has a file.
    TreeSelection selection;
    auto* tree = treePanel->getSourceTree();
    auto* item = tree != nullptr ? tree->getSelectedItem (0) : nullptr;
    if (item == nullptr)
        return selection;

    selection.exists = true;
    selection.icon = item->getIcon();
    if (auto* file = item->getFile())
        selection.filePath = file->getFullPathName();
    selection.uniqueName = item->getUniqueName();
    selection.node = item->getItemXML();
    selection.isOpen = item->isOpen();
    selection.underComputer = tree->findParentItemContainingXML (item, "function", "COMPUTER") != nullptr;
    selection.underFavorites = tree->findParentItemContainingXML (item, "function", "FAVORITES") != nullptr;
    if (auto* workspaceItem = tree->getSelectedItemTreeNodeParent())
        selection.workspaceNode = workspaceItem->getItemXML();
    return selection;
}

void AssetManagerComponent::showSourceInTree (const juce::String& path)
{
    treePanel->setSource (path, treeRoot);
}

void AssetManagerComponent::clearTreeSelection()
{
    if (auto* root = treePanel->getRootTreeItem())
        root->deselectAllRecursively();
}

void AssetManagerComponent::setTreeColour (juce::Colour c)
{
    treePanel->setColor (c);
}

SourceTreeView* AssetManagerComponent::getSourceTree()
{
    return treePanel != nullptr ? treePanel->getSourceTree() : nullptr;
}

void AssetManagerComponent::showSourceTreeView()
{
    // The rebuild runs later from the message loop, when this component may already be deleted;
    // the safe pointer then reads null and nothing happens. The source is selected again only if
    // it had a node in the tree.
    juce::Component::SafePointer<AssetManagerComponent> self (this);
    juce::MessageManager::callAsync (
        [self]
        {
            if (self == nullptr || self->treePanel == nullptr)
                return;
            self->treePanel->showSourceTreeView();
            if (self->currentNode != nullptr)
                self->showSourceInTree (self->sourcePath);
        });
}

int AssetManagerComponent::showNodeMenu (juce::XmlElement* node, iDBHost* host)
{
    auto* commands = XMLFunctionMapper::getInstance();
    return commands != nullptr ? (int) commands->showMenu (XMLFunctions::NODE_CONTEXT_MENU, node, host, this, nullptr)
                               : 0;
}

//==============================================================================
// Layout
void AssetManagerComponent::ensureViewLoaded()
{
    if (viewLoaded)
        return;
    // Set before loading, because the resized call below comes straight back here; with the flag
    // still false the two would call each other without end.
    viewLoaded = true;
    loadViewFromXML (skinDocument(), true);
    resized();
}

void AssetManagerComponent::resized()
{
    ensureViewLoaded();

    // The panes take their edges from the dividers' positions, not from treeWidth, so code that
    // moves a divider must run this layout again for the panes to follow.
    const auto w = getWidth(), h = getHeight(), f = footerHeight;
    const auto paneHeight = h - f - 6;

    if (treeCollapsed)
        treePanel->setBounds (0, 6, 0, paneHeight);
    else
        treePanel->setBounds (0, 6, treeResizer->getX(), paneHeight);

    if (infoCollapsed)
        infoPanel->setBounds (w, 6, 0, paneHeight);
    else
        infoPanel->setBounds (infoResizer->getRight(), 6, w - infoResizer->getRight(), paneHeight);

    if (! resizersPlaced && w != 0 && h != 0)
    {
        // Happens once, in the first layout with a real size: at a width of 1200 and a treeWidth
        // of 200 the dividers go to 200 and 1000. Later layouts read their positions and leave
        // them alone.
        resizersPlaced = true;
        treeResizer->setTopLeftPosition (treeWidth, 6);
        infoResizer->setTopLeftPosition (w - treeWidth, 6);
    }

    treeResizer->setSize (PanelResizer::thickness, paneHeight);
    infoResizer->setSize (PanelResizer::thickness, paneHeight);

    // Drag limits. A divider whose range shrank to one position is locked (only its cursor shows it) and keeps the
    // limits it had; an empty range keeps it where it is, as every drag position fails one of the bounds.
    if (w - dividerMargin == treeResizer->getX() + dividerMargin)
        infoResizer->locked = true;
    else
    {
        infoResizer->locked = false;
        infoResizer->minX = treeResizer->getX() + dividerMargin;
        infoResizer->maxX = w - dividerMargin;
    }
    // Each divider's limit depends on where the other one stands, so both ranges are worked out
    // anew in every layout. They keep the dividers at least dividerMargin apart.
    if (infoResizer->getX() - dividerMargin == dividerMargin)
        treeResizer->locked = true;
    else
    {
        treeResizer->locked = false;
        treeResizer->minX = dividerMargin;
        treeResizer->maxX = infoResizer->getX() - dividerMargin;
    }

    // The width is chosen so that the right edge meets the info panel. With the tree divider at
    // 200 and the info panel starting at 1000, the viewport starts at 200 + thickness and is 800 -
    // thickness wide, which ends at 1000. The info divider was added after the viewport and so
    // lies over its last strip.
    viewport->setBounds (treeResizer->getX() + PanelResizer::thickness, 0,
                         infoPanel->getX() - PanelResizer::thickness - treePanel->getWidth(), h - f);
    footer->setBounds (0, h - f, w, f);
}

void AssetManagerComponent::setTreePanelWidth (int width)
{
    // -1 stands for the remembered width. Widths above 1 are remembered, while 0 or 1 only moves
    // the divider: after 250 and then 0, a call with -1 returns to 250.
    if (width == -1)
        width = treeWidth;
    else if (width > 1)
        treeWidth = width;

    treeResizer->setTopLeftPosition (width, 6);
    // Moving a component without changing its size does not make JUCE call its resized, so the
    // divider and the panel are told directly before the whole view is laid out.
    treeResizer->resized();
    treePanel->resized();
    resized();
}

void AssetManagerComponent::setTreePanelCollapsed (bool collapse)
{
    if (collapse)
    {
        // Saves the width the panel really has, which may come from a drag and differ from
        // treeWidth. Calls should alternate: collapsing an already collapsed panel would save 0 as
        // the width to return to.
        savedTreeWidth = treePanel->getWidth();
        treeCollapsed = true;
        treeResizer->setVisible (false);
        // The viewport's left edge follows this divider, so a hidden divider must also stand at 0
        // to give the tree's space away.
        treeResizer->setTopLeftPosition (0, 0);
    }
    else
    {
        treeCollapsed = false;
        treeResizer->setVisible (true);
        treeResizer->setTopLeftPosition (savedTreeWidth, 0);
    }
    resized();
}

//==============================================================================
// Sources and history
void AssetManagerComponent::setSources (const juce::String& path, void* sender, juce::XmlElement* node)
{
    if (! viewLoaded)
    {
        viewLoaded = true;
        loadViewFromXML (skinDocument(), true);
        resized();
    }

    auto p = expanded (path);
    // A node handed in is used only while there is a tree root to which it can belong; otherwise
    // it is looked up from the path. An empty path first falls back to the view's defaultViewPath,
    // so that the lookup has something to match.
    if (node == nullptr || treeRoot == nullptr)
    {
        if (p.isEmpty() && viewXML != nullptr)
            p = expanded (text (viewXML, "defaultViewPath"));
        auto* h = helper();
        node = h != nullptr ? h->findNodeFromParentWithPathContaining (treeRoot, p) : nullptr;
        // Only a request made by this component itself, such as a step through the history, falls
        // back to the drives node when the path matches none. For other senders the node stays
        // null.
        if (node == nullptr && sender == this && treeRoot != nullptr)
            node = QMXMLParserHelper::findNodeFromParentWithAttributeAndValue (treeRoot, "NODE", "function",
                                                                               "COMPUTER_ROOT_DRIVES");
    }

    // Written before the tree is updated below, since the tree panel reads both attributes from
    // its owner's view. Without a node the previous defaultTreeNode stays.
    if (viewXML != nullptr)
    {
        if (node != nullptr)
            viewXML->setAttribute ("defaultTreeNode", text (node, "function"));
        viewXML->setAttribute ("defaultViewPath", p);
    }
    sourcePath = p;
    currentNode = node;

    // A source outside the tree leaves nothing selected there.
    if (sender != treePanel.get())
    {
        if (node != nullptr)
            showSourceInTree (sourcePath);
        else
            clearTreeSelection();
    }

    viewport->setSource (sourcePath, node);

    // Read after the tree was updated, so that the icon is that of the new selection. A source
    // without a node gets an empty icon, whatever the tree has selected.
    const auto selection = getTreeSelection();
    setTitleBar (sourcePath, node != nullptr && selection.exists ? selection.icon : juce::Image());
    resized();

    // historyPaths and historyNodes share their indices, so they must grow together. A known path
    // is neither added again nor moves historyIndex, and a new one goes to the end without cutting
    // off later entries: with A, B, C and the index on B, opening D gives A, B, C, D and index 3,
    // and Back then leads to C.
    if (! historyPaths.contains (sourcePath))
    {
        historyPaths.add (sourcePath);
        historyNodes.add (node);
        historyIndex = historyPaths.size() - 1;
    }
    // Back and Forward follow the history, also when the source could not be listed.
    if (auto* skins = SkinManager::getInstanceWithoutCreating(); skins == nullptr || ! skins->changingSkin)
        viewport->sendChangeMessage();
}

void AssetManagerComponent::restartHistory()
{
    // Leaves the current source as the only entry at index 0, for which isWidgetEnabled turns off
    // both Back and Forward.
    historyPaths.clearQuick();
    historyNodes.clearQuick();
    historyPaths.add (sourcePath);
    historyNodes.add (currentNode);
    historyIndex = 0;
    viewport->sendChangeMessage(); // Back and Forward follow
}

void AssetManagerComponent::goHistory (int delta)
{
    if (historyPaths.isEmpty())
        return;
    const auto i = historyIndex + delta;
    if (i < 0 || i >= historyPaths.size())
        return;
    // The index is set here because setSources finds the path already in the history and leaves
    // the index alone. From index 2 of three entries, -1 leads to 1, while +1 would be 3 and was
    // turned away above.
    historyIndex = i;
    setSources (historyPaths[i], this, historyNodes[i]);
}

juce::String AssetManagerComponent::titleFor (const juce::String& path, const TreeSelection& selection) const
{
    auto title = path;
    auto* h = helper();
    const juce::File file (path);
    if (selection.exists)
    {
        // The favourites place and a favourite of a workspace folder read relative to the workspace as every other
        // place does; a favourite of a folder elsewhere keeps its full path.
        const auto relative = ! selection.underComputer
                              && (! selection.underFavorites
                                  || (h != nullptr && juce::File::isAbsolutePath (path) && h->isInsideWorkspace (file)));
        if (relative && h != nullptr)
        {
            // With the workspace at /Work, the path /Work/Banks/Lead becomes Banks/Lead. A path
            // that is not absolute is kept as it is.
            const auto workspace = h->getCurrentWorkspacePath();
            if (workspace.isNotEmpty() && juce::File::isAbsolutePath (path))
                title = file.getRelativePathFrom (juce::File (workspace));
        }
        if (selection.uniqueName == "COMPUTER")
            title = "Computer";
        else if (selection.uniqueName == "Drives")
            title = "Drives";
    }
    else if (h != nullptr && juce::File::isAbsolutePath (path) && h->isInsideWorkspace (file))
    {
        // Nothing selected in the tree: a workspace source still reads relative to the workspace.
        title = file.getRelativePathFrom (juce::File (h->getWorkSpacePath()));
    }
    return title;
}

void AssetManagerComponent::setTitleBar (const juce::String& path, const juce::Image& icon)
{
    const auto title = titleFor (path, getTreeSelection());

    if (auto* window = findParentComponentOfClass<MDIPanelWindow>())
    {
        window->setName (title);
        window->setIcon (icon);
    }
    else if (auto* tabs = findParentComponentOfClass<MDITabbedComponent>())
    {
        // A tab is addressed by its index, so the one whose content is this component has to be
        // searched for.
        for (int i = 0; i < tabs->getNumTabs(); ++i)
            if (tabs->getTabContentComponent (i) == this)
            {
                tabs->setTabName (i, title);
                tabs->setTabIcon (i, icon);
            }
    }
    setName (title);
    repaint();
}

void AssetManagerComponent::setColor (juce::Colour c)
{
    colour = c;
    // The colour is kept as a signed int and cast back to unsigned on reading, which preserves all
    // 32 bits: 0xff202020 is stored as -14671840 and read back as the same colour.
    getProperties().set (MDIPanel::backgroundKey, (int) c.getARGB());
    setTreeColour (c);

    if (auto* window = findParentComponentOfClass<MDIPanelWindow>())
    {
        window->getProperties().set (MDIPanel::backgroundKey, (int) c.getARGB());
        const auto stored = window->getProperties()[MDIPanel::backgroundKey];
        window->setBackgroundColour (stored.isVoid() ? juce::Colours::grey
                                                     : juce::Colour ((juce::uint32) (int) stored));
    }
    else if (auto* tabs = findParentComponentOfClass<MDITabbedComponent>())
    {
        for (int i = 0; i < tabs->getNumTabs(); ++i)
            if (tabs->getTabContentComponent (i) == this)
                tabs->setTabBackgroundColour (i, c);
    }
    repaint();
}

void AssetManagerComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == treeResizer.get() || source == infoResizer.get())
    {
        resized();
        return;
    }

    auto* window = AssetManagerWindow::getInstanceWithoutCreating();
    const auto fromWindow = window != nullptr && source == static_cast<juce::ChangeBroadcaster*> (window);
    const auto fromTree = source == static_cast<juce::ChangeBroadcaster*> (treePanel.get());
    // Besides the window and the tree, a direct call with a null source gets through, but only
    // while no asset manager window exists.
    if (! fromWindow && ! fromTree && ! (source == nullptr && window == nullptr))
        return;

    const auto selection = getTreeSelection();
    if (selection.exists && selection.icon.isValid())
    {
        // setSources may have settled for the drives node when it could not place a path. Once the
        // tree has a selected item, the viewport gets that item's node instead; the comparison
        // avoids loading the same node twice.
        if (text (viewXML, "defaultTreeNode") == "COMPUTER_ROOT_DRIVES" && selection.node != viewport->getNode())
            viewport->setSource (sourcePath, selection.node);
        setTitleBar (sourcePath, selection.icon);
    }
    if (auto* panel = findParentComponentOfClass<MDIPanel>())
        panel->resized();
}

void AssetManagerComponent::changeSkinCallback()
{
    // Loads again even if a view was loaded before, unlike ensureViewLoaded. The flag is set first
    // so that a layout during loading does not start a second load.
    viewLoaded = true;
    loadViewFromXML (skinDocument(), true);
    resized();
}

void AssetManagerComponent::stopAllTransfers()
{
    // A static call, so it is not limited to the progress widget in this view's footer.
    Nyo_ProgressWidgetComponent::stopAllTransfers();
}

void AssetManagerComponent::clearSearchWidget (const juce::String& widgetName)
{
    // Every widget of the name: each toolbar may hold one, and each searches the same list.
    for (auto* search : Nyo_SearchWidgetComponent::findAllByName (*this, widgetName))
        search->setSearchTerms ({});
}

AssetDB* AssetManagerComponent::getViewDatabase()
{
    return viewport->getDatabase();
}

void AssetManagerComponent::runWidgetCommand (const juce::XmlElement& widget, juce::Button* button)
{
    auto* commands = XMLFunctionMapper::getInstance();
    if (commands == nullptr)
        return;
    const auto id = XMLFunctionMapper::getFunctionIDFromXMLDefine (widget.getStringAttribute ("function"));
    auto& list = getListView();
    // The list is passed as database host only when it has a database; otherwise the command
    // receives null and must manage without one.
    commands->executeFunction (id, widget.getStringAttribute ("arguments"),
                               list.getDataBase() != nullptr ? &list : nullptr, this, button);
}

bool AssetManagerComponent::isWidgetEnabled (const juce::XmlElement& widget)
{
    const auto command = XMLFunctionMapper::getFunctionIDFromXMLDefine (widget.getStringAttribute ("function"));
    // With three entries, index 0 allows only Forward, index 1 both and index 2 only Back. An
    // empty history allows neither, and every other command counts as enabled.
    if (command == XMLFunctions::GO_BACK_HISTORY)
        return historyIndex > 0 && historyIndex < historyPaths.size();
    if (command == XMLFunctions::GO_FORWARD_HISTORY)
        return historyIndex + 1 < historyPaths.size();
    return true;
}

bool AssetManagerComponent::isWidgetToggled (const juce::XmlElement& widget)
{
    auto* commands = XMLFunctionMapper::getInstance();
    // The const_cast is there only because the mapper's signature takes a non-const element.
    // Without a mapper no widget shows as toggled.
    return commands != nullptr && commands->getItemToggledFromXML (const_cast<juce::XmlElement*> (&widget), this);
}
