/*
 * Lays out a tree of nodes as a scrolling column of rows, moves the selection by keyboard, and
 * links the selected node to its XML, its file and its asset database. The nodes hang from a root
 * that is attached and detached here but not deleted, while the viewport owns the content
 * component. A change marks the layout stale through itemsChanged; handleAsyncUpdate then
 * positions the nodes, sizes the content and scrolls, so positions can be relied on only after it
 * has run. A hidden root still counts as a row, which the row and height sums take off again. A
 * node that goes must be reported through itemDeleted, because the view keeps pointers to nodes.
 */
#include "SourceTreeView.h"

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "framework/XmlAttributeReader.h"
#include "skins/SkinManager.h"

namespace
{
// A missing item reads as an empty attribute, so callers can compare or search the result without
// a null check.
juce::String attributeOf (const SourceTreeViewItem* item, const juce::String& name)
{
    return item != nullptr ? item->getItemAttribute (name) : juce::String();
}

// Empty both for a missing item and for an item without a file.
juce::String pathOf (const SourceTreeViewItem* item)
{
    auto* file = item != nullptr ? item->getFile() : nullptr;
    return file != nullptr ? file->getFullPathName() : juce::String();
}

// Asks for the skin manager without creating it, so a layout pass never brings the singleton to
// life; no manager counts as no change in progress.
bool isSkinBeingChanged()
{
    auto* skins = SkinManager::getInstanceWithoutCreating();
    return skins != nullptr && skins->changingSkin;
}
} // namespace

SourceTreeView::SourceTreeView (const juce::String& name, juce::DirectoryContentsList& listToShow)
  : juce::DirectoryContentsDisplayComponent (listToShow)
{
    setName (name);
    viewport = std::make_unique<SourceTreeViewport>();
    addAndMakeVisible (viewport.get());
    // Owned by the viewport from the next line on, since true is passed to setViewedComponent; the
    // member is only a way to reach it and must not be deleted separately.
    content = new SourceTreeViewContentComponent (this);
    viewport->setViewedComponent (content, true);
    // The viewport gives up keyboard focus so that the tree itself gets the keys and keyPressed
    // handles them.
    viewport->setWantsKeyboardFocus (false);
    setWantsKeyboardFocus (true);
}

SourceTreeView::~SourceTreeView()
{
    // The root may outlive the view, so it is told to let go of it first.
    if (rootItem != nullptr)
        rootItem->setOwnerView (nullptr);
    rootItem = nullptr;
    clickedButtonItem = nullptr;
    // Cleared before the viewport deletes the component, so that an itemDeleted call arriving
    // during the teardown finds null and not a dangling pointer.
    content = nullptr;
    viewport.reset();
    deleteAllChildren();
}

// Forgets every pointer the view holds to the item. The remembered row number stays, so
// getLastSelectedItem can still answer with whatever item now has that row.
void SourceTreeView::itemDeleted (const SourceTreeViewItem* item) noexcept
{
    if (clickedButtonItem == item)
        clickedButtonItem = nullptr;
    if (lastSelectedItem == item)
        lastSelectedItem = nullptr;
    if (rootItem == item)
        rootItem = nullptr;
    if (content != nullptr)
        content->itemDeleted (item);
}

void SourceTreeView::setLastSelectedItem (SourceTreeViewItem* item) noexcept
{
    lastSelectedItem = item;
    // The row is stored beside the pointer as a fallback for when the item is deleted, for example
    // when its folder is rebuilt. Clearing the item sets the row to 0.
    lastSelectedRow = item != nullptr ? item->getRowNumberInTree() : 0;
}

SourceTreeViewItem* SourceTreeView::getLastSelectedItem() const
{
    return lastSelectedItem != nullptr ? lastSelectedItem : getItemOnRow (lastSelectedRow);
}

//==============================================================================
void SourceTreeView::setRootItem (SourceTreeViewItem* newRoot)
{
    if (rootItem == newRoot)
        return;

    // A root belongs to one view at a time: the view that showed it drops it before this one takes
    // it.
    if (newRoot != nullptr && newRoot->ownerView != nullptr && newRoot->ownerView != this)
        newRoot->ownerView->setRootItem (nullptr);

    if (rootItem != nullptr)
        rootItem->setOwnerView (nullptr);
    // Both pointers refer to nodes of the old tree and would make no sense under the new root.
    clickedButtonItem = nullptr;
    lastSelectedItem = nullptr;

    rootItem = newRoot;
    if (newRoot != nullptr)
        newRoot->setOwnerView (this);

    needsRecalculating = true;
    // Called directly and not posted, so the new tree has its positions before setRootItem goes
    // on.
    handleAsyncUpdate();

    if (rootItem != nullptr && ! rootItemVisible)
    {
        // A hidden root has no row from which a user could open it, and its children would stay
        // out of sight while it is closed. Closing it first makes the opening a real change even
        // if it was open already.
        rootItem->setOpen (false);
        rootItem->setOpen (true);
    }
}

void SourceTreeView::setRootItemVisible (bool shouldBeVisible)
{
    rootItemVisible = shouldBeVisible;
    if (rootItem != nullptr && ! shouldBeVisible)
    {
        rootItem->setOpen (false);
        rootItem->setOpen (true);
    }
    itemsChanged();
}

void SourceTreeView::setIndentSize (int newIndentSize)
{
    if (indentSize != newIndentSize)
    {
        indentSize = newIndentSize;
        resized();
    }
}

void SourceTreeView::setColor (juce::Colour colour)
{
    backgroundColour = colour;
    repaint();
}

void SourceTreeView::setLineColour (juce::Colour colour)
{
    lineColour = colour;
    repaint();
}

// Cheap to call many times in a row: the pending update is shared, so a burst of changes leads to
// one layout pass on the message thread.
void SourceTreeView::itemsChanged() noexcept
{
    needsRecalculating = true;
    repaint();
    triggerAsyncUpdate();
}

//==============================================================================
SourceTreeViewItem* SourceTreeView::getSelectedItem (int index) const noexcept
{
    return rootItem != nullptr ? rootItem->getSelectedItemWithIndex (index) : nullptr;
}

int SourceTreeView::getNumSelectedItems() const noexcept
{
    return rootItem != nullptr ? rootItem->countSelectedItemsRecursively() : 0;
}

SourceTreeViewItem* SourceTreeView::getItemOnRow (int row) const
{
    // Callers count visible rows, while the root counts itself as row 0. With a hidden root,
    // visible row 0 is therefore the root's row 1, its first child.
    if (! rootItemVisible)
        ++row;
    if (rootItem != nullptr && row >= 0)
        return rootItem->getItemOnRow (row);
    return nullptr;
}

int SourceTreeView::getNumRowsInTree() const
{
    if (rootItem == nullptr)
        return 0;
    return rootItem->getNumRows() - (rootItemVisible ? 0 : 1);
}

//==============================================================================
SourceTreeViewItem* SourceTreeView::findChildItemMatchingXML (SourceTreeViewItem* item,
                                                              const juce::String& attributeName,
                                                              const juce::String& value) const
{
    if (item == nullptr)
        return nullptr;
    if (item->hasItemXML() && item->getItemAttribute (attributeName) == value)
        return item;
    for (int i = 0; i < item->getNumSubItems(); ++i)
        if (auto* found = findChildItemMatchingXML (item->getSubItem (i), attributeName, value))
            return found;
    return nullptr;
}

// The climb starts at the item itself, so the nearest match may be the item and not a parent. The
// attribute needs only to contain the text; findParentItemMatchingXML wants it equal.
SourceTreeViewItem* SourceTreeView::findParentItemContainingXML (SourceTreeViewItem* item,
                                                                 const juce::String& attributeName,
                                                                 const juce::String& text) const
{
    for (auto* p = item; p != nullptr; p = p->getParentItem())
        if (p->hasItemXML() && p->getItemAttribute (attributeName).contains (text))
            return p;
    return nullptr;
}

SourceTreeViewItem* SourceTreeView::findParentItemMatchingXML (SourceTreeViewItem* item,
                                                               const juce::String& attributeName,
                                                               const juce::String& value) const
{
    for (auto* p = item; p != nullptr; p = p->getParentItem())
        if (p->hasItemXML() && p->getItemAttribute (attributeName) == value)
            return p;
    return nullptr;
}

// Climbs to the ancestor directly below the root. The root and null come back unchanged; a
// top-level node without XML gives null, as does an item that is not under this root.
SourceTreeViewItem* SourceTreeView::findRootNodeOfItem (SourceTreeViewItem* item) const
{
    if (item == nullptr || item == rootItem)
        return item;
    for (auto* p = item; p != nullptr; p = p->getParentItem())
        if (p->getParentItem() == rootItem)
            return p->hasItemXML() ? p : nullptr;
    return nullptr;
}

juce::XmlElement* SourceTreeView::getItemParentXML (SourceTreeViewItem* item) const
{
    if (item == nullptr)
        return nullptr;
    // An item's own XML counts only while it is selected. For an unselected item the search begins
    // at its parent, even if the item has XML.
    if (item->isSelected() && item->getItemXML() != nullptr)
        return item->getItemXML();
    for (auto* p = item->getParentItem(); p != nullptr; p = p->getParentItem())
        if (auto* xml = p->getItemXML())
            return xml;
    return nullptr;
}

juce::XmlElement* SourceTreeView::getSelectedItemParentXML (int index) const
{
    auto* item = getSelectedItem (index);
    return item != nullptr ? getItemParentXML (item) : nullptr;
}

juce::XmlElement* SourceTreeView::getSelectedItemParentXMLNodeXML (int index) const
{
    for (auto* p = getSelectedItem (index); p != nullptr; p = p->getParentItem())
        if (p->getItemType() == nodeTypes::xmlNode && p->hasItemXML())
            return p->getItemXML();
    return nullptr;
}

namespace
{
// Finds the nearest XML node, the item included, whose "function" resolves to a path. XML nodes
// whose define gives no path are passed over and the climb goes on.
SourceTreeViewItem* treeNodeParentFrom (SourceTreeViewItem* item)
{
    auto* helper = QMXMLParserHelper::getInstance();
    if (helper == nullptr)
        return nullptr;
    for (auto* p = item; p != nullptr; p = p->getParentItem())
        if (p->getItemType() == nodeTypes::xmlNode && p->hasItemXML()
            && helper->getPathFromXMLDefine (p->getItemAttribute ("function")).isNotEmpty())
            return p;
    return nullptr;
}
} // namespace

SourceTreeViewItem* SourceTreeView::getSelectedItemTreeNodeParent() const
{
    return treeNodeParentFrom (getSelectedItem (0));
}

juce::XmlElement* SourceTreeView::getSelectedItemTreeNodeParentXML (int index) const
{
    auto* found = treeNodeParentFrom (getSelectedItem (index));
    return found != nullptr ? found->getItemXML() : nullptr;
}

//==============================================================================
AssetDB* SourceTreeView::getDataBase()
{
    auto* sel = getSelectedItem (0);
    if (sel == nullptr)
        return nullptr;
    auto* parent = sel->getParentItem();
    if (parent == nullptr)
        return nullptr;
    auto* manager = AssetManager::getInstance();
    if (manager == nullptr)
        return nullptr;

    // A database that is not open yet is asked for (it is made from what a worker reads) and the answer is "none"
    // until it is there: the message thread reads no folder or bank file for it.
    const auto openOrAsk = [manager] (const juce::String& path)
    {
        auto found = manager->getOpenDatabaseForPath (path);
        if (found == nullptr)
            manager->requestDatabaseForPath (path, [] (AssetDB::Ptr) {});
        // Null on the first request for a closed database. The empty callback tells nobody when it
        // is ready, so the caller has to ask again later.
        return found;
    };
    AssetDB::Ptr db;
    // Decides whose folder the database covers. Directly below the root or a "_ROOT" node, the
    // selected node stands for a source itself, so its own XML or path is used. Deeper down the
    // parent's path is used: for a selected /a/b/c under /a/b, the database of /a/b.
    if (parent == rootItem || attributeOf (parent, "function").contains ("_ROOT"))
    {
        if (attributeOf (sel, "type") == "xmlNode" && attributeOf (sel, "function").contains ("_ROOT"))
            db = manager->getDatabaseForXML (sel->getItemXML());
        else
            db = openOrAsk (pathOf (sel));
    }
    else
    {
        db = openOrAsk (pathOf (parent));
    }
    return db.get(); // the registry keeps it
}

// The result points to a member that the next call empties and refills, so it must not be kept. It
// is empty when nothing is selected and also while the database is still being opened.
juce::Array<int>* SourceTreeView::getCurrentlySelectedIndexes()
{
    selectedIndexes.clearQuick();
    auto* db = getDataBase();
    auto* sel = getSelectedItem (0);
    if (db == nullptr || sel == nullptr)
        return &selectedIndexes;

    const auto ownPath = pathOf (sel);
    for (int i = 0; i < db->getNumItems(); ++i)
    {
        // Set afresh for each asset, because a favourite replaces it with the node's
        // "favoriteFilePath" and the next asset must again be compared with the node's own path.
        // Assets sharing a path all add their index.
        auto text = ownPath;
        auto* info = db->getAssetInfo (i, AssetTypes::ANY);
        if (info == nullptr)
            continue;
        if (info->assetType == AssetTypes::FAVORITE && sel->hasItemXML())
            text = sel->getItemAttribute ("favoriteFilePath");
        if (info->path == text)
            selectedIndexes.add (i);
    }
    return &selectedIndexes;
}

int SourceTreeView::getLastSelectedIndex()
{
    const auto* indexes = getCurrentlySelectedIndexes();
    // The database is read upwards, so the first entry is the lowest matching index; -1 means
    // none.
    return indexes->isEmpty() ? -1 : indexes->getFirst();
}

//==============================================================================
int SourceTreeView::getNumSelectedFiles() const
{
    // Counts selected nodes whether or not they have a file, so getSelectedFile can return an
    // empty File for an index below this count.
    return rootItem != nullptr ? rootItem->countSelectedItemsRecursively() : 0;
}

juce::File SourceTreeView::getSelectedFile (int index) const
{
    if (auto* item = getSelectedItem (index))
        if (auto* file = item->getFile())
            return *file;
    return {};
}

void SourceTreeView::scrollToTop()
{
    viewport->getVerticalScrollBar().setCurrentRangeStart (0);
}

void SourceTreeView::setSelectedFile (const juce::File& file)
{
    if (rootItem == nullptr)
        return;
    // Asks the root directly, so row 0 is the root even when hidden. The loop has no upper bound
    // of its own and ends at the first row without an item.
    for (int row = 0;; ++row)
    {
        auto* item = rootItem->getItemOnRow (row);
        if (item == nullptr)
            return;
        if (auto* f = item->getFile(); f != nullptr && *f == file)
        {
            item->setSelected (true, true);
            return;
        }
    }
}

//==============================================================================
void SourceTreeView::handleAsyncUpdate()
{
    if (! needsRecalculating)
    {
        isResizing = false;
        return;
    }
    // Cleared before the work starts, because scrollToKeepItemVisible calls back into this method;
    // with the flag still set the two would call each other without end.
    needsRecalculating = false;

    {
        const juce::ScopedLock sl (nodeAlterationLock);

        if (rootItem != nullptr)
            rootItem->updatePositions (rootItemVisible ? 0 : -rootItem->itemHeight);

        if (viewport->getViewedComponent() != nullptr)
            content->updateComponents();
        viewport->repaint();

        if (rootItem != nullptr)
        {
            const auto width = juce::jmax (viewport->getMaximumVisibleWidth(), rootItem->totalWidth);
            // The hidden root's row is part of totalHeight but is never shown: 200 pixels with a
            // 20 pixel root give a content height of 180.
            const auto height = rootItem->totalHeight - (rootItemVisible ? 0 : rootItem->itemHeight);
            content->setSize (width, height);

            // A tree shorter than the viewport has nothing to scroll, so an old scroll offset is
            // dropped.
            if (height < viewport->getHeight())
            {
                content->setTopLeftPosition (0, 0);
                viewport->setViewPosition (0, 0);
                scrollToTop();
            }
            else
            {
                // The item whose button was clicked comes before the selection, so opening a
                // branch elsewhere does not pull the view to the selected node. During a resize
                // its sub-items are not scrolled into view.
                auto* focus = clickedButtonItem != nullptr ? clickedButtonItem : getSelectedItem (0);
                scrollToKeepItemVisible (focus, ! isResizing);
            }
        }
        else
        {
            content->setSize (0, 0);
        }
        // The new size or scroll position may have brought other rows into view.
        content->updateComponents();
    }
    isResizing = false;
}

void SourceTreeView::resized()
{
    viewport->setBounds (getLocalBounds());
    itemsChanged();
    // Normally the layout is done at once, and the update posted by itemsChanged then finds the
    // flag clear and does nothing. While the skin is changing, only that posted update does the
    // work.
    if (! isSkinBeingChanged())
    {
        isResizing = true;
        handleAsyncUpdate();
    }
}

void SourceTreeView::scrollToKeepItemVisible (SourceTreeViewItem* item, bool alsoShowSubItems)
{
    if (item == nullptr || item->ownerView != this)
        return;

    // Brings y and the heights up to date if a change is still pending; it returns at once when
    // called from within the layout pass.
    handleAsyncUpdate();

    auto* target = item;
    // An item inside a closed branch has no visible row. The climb goes all the way up, so the
    // outermost closed ancestor is the one scrolled to.
    for (auto* p = item->getParentItem(); p != nullptr; p = p->getParentItem())
        if (! p->isOpen())
            target = p;

    auto viewTop = viewport->getViewPositionY();
    const auto viewHeight = viewport->getViewHeight();
    // Scrolls no further than needed. With the view at 100, 200 high, and an item at 300 that is
    // 20 high, the bottom 320 exceeds 300, so the view moves to 120.
    if (target->y < viewTop)
        viewport->setViewPosition (viewport->getViewPositionX(), target->y);
    else if (target->y + target->itemHeight > viewTop + viewHeight)
        viewport->setViewPosition (viewport->getViewPositionX(), target->y + target->itemHeight - viewHeight);

    if (! alsoShowSubItems)
        return;
    // Read again because the step above may have scrolled.
    viewTop = viewport->getViewPositionY();
    if (target->y == viewTop || target->getNumSubItems() == 0)
        return;

    SourceTreeViewItem* chosen = nullptr;
    for (int i = 0; i < target->getNumSubItems(); ++i)
        if (auto* sub = target->getSubItem (i); sub->y - target->y > viewHeight)
        {
            chosen = sub;
            break;
        }
    if (chosen == nullptr)
        chosen = target->getSubItem (target->getNumSubItems() - 1);
    const auto d = chosen->y - target->y;
    if (target->y + d > viewTop + viewHeight)
        viewport->setViewPosition (viewport->getViewPositionX(), viewTop + d);
}

void SourceTreeView::moveSelectedRow (int delta)
{
    if (delta == 0)
        return;
    const auto rows = getNumRowsInTree();
    if (rows <= 0)
        return;

    auto* first = getSelectedItem (0);
    // Clamped to the existing rows: in a tree of 10 rows, moving 5 down from row 8 stops at row 9.
    auto row = juce::jlimit (0, rows - 1, (first != nullptr ? first->getRowNumberInTree() : 0) + delta);
    for (;;)
    {
        auto* item = getItemOnRow (row);
        if (item == nullptr)
            return;
        if (! item->canBeSelected())
        {
            // Steps over unselectable rows in the direction of travel. Once clamping stops the row
            // from changing, the end is reached and the selection stays as it was.
            const auto next = juce::jlimit (0, rows - 1, row + (delta < 0 ? -1 : 1));
            if (next == row)
                return;
            row = next;
            continue;
        }
        item->setSelected (true, true);
        scrollToKeepItemVisible (item, false);
        return;
    }
}

bool SourceTreeView::keyPressed (const juce::KeyPress& key)
{
    auto* before = getSelectedItem (0);
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::upKey)
        moveSelectedRow (-1);
    else if (code == juce::KeyPress::downKey)
        moveSelectedRow (1);
    else if (code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey)
    {
        if (rootItem != nullptr)
        {
            // A page is the number of root-height rows that fit the view, so 200 pixels at 20 each
            // move by 10. The jmax prevents a division by zero.
            const auto rows = viewport->getViewHeight() / juce::jmax (1, rootItem->itemHeight);
            moveSelectedRow (code == juce::KeyPress::pageUpKey ? -rows : rows);
        }
    }
    else if (code == juce::KeyPress::homeKey)
        moveSelectedRow (-0x3fffffff);
    else if (code == juce::KeyPress::endKey)
        moveSelectedRow (0x3fffffff);
    else if (code == juce::KeyPress::returnKey)
    {
        if (auto* first = getSelectedItem (0))
            first->setOpen (! first->isOpen());
    }
    else if (code == juce::KeyPress::leftKey)
    {
        if (auto* first = getSelectedItem (0))
        {
            if (first->isOpen())
                first->setOpen (false);
            else
            {
                auto* parent = first->getParentItem();
                // A hidden root must not be selected, so the left key does nothing on a closed
                // top-level node.
                if (parent == rootItem && ! rootItemVisible)
                    parent = nullptr;
                if (parent != nullptr)
                {
                    parent->setSelected (true, true);
                    scrollToKeepItemVisible (parent, false);
                }
            }
        }
    }
    else if (code == juce::KeyPress::rightKey)
    {
        if (auto* first = getSelectedItem (0))
        {
            if (! first->isOpen() && first->mightContainSubItems())
                first->setOpen (true);
            else
                moveSelectedRow (1);
        }
    }
    else
    {
        // Keys the tree does not use are left for parent components; the handled ones return true
        // even if nothing moved.
        return false;
    }

    auto* after = getSelectedItem (0);
    // Reached only when the key put the selection on another item; opening or closing the selected
    // item leaves before and after equal.
    if (after != before && after != nullptr)
        after->itemOpennessChanged (false);
    return true;
}

void SourceTreeView::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Each bar gets a copy of the wheel movement with the other axis zeroed, so a diagonal gesture
    // scrolls each direction by its own share.
    auto horizontal = wheel;
    horizontal.deltaY = 0.0f;
    auto vertical = wheel;
    vertical.deltaX = 0.0f;
    viewport->getHorizontalScrollBar().mouseWheelMove (e, horizontal);
    viewport->getVerticalScrollBar().mouseWheelMove (e, vertical);
}

void SourceTreeView::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour.brighter (0.4f));
}

void SourceTreeView::colourChanged()
{
    setOpaque (findColour (backgroundColourId).isOpaque());
    repaint();
}

//==============================================================================
void SourceTreeViewport::visibleAreaChanged (const juce::Rectangle<int>&)
{
    // Scrolling changes which rows are in view, so the content updates its row components here
    // without a new layout pass. The cast gives null while the viewport has no content.
    if (auto* content = dynamic_cast<SourceTreeViewContentComponent*> (getViewedComponent()))
        content->updateComponents();
    repaint();
}
