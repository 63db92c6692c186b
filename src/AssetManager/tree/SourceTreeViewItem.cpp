/*
 * Holds one node of the source tree with its sub-items and does the recursive work on them:
 * selection, row counting, layout, hit testing and painting. A parent owns its sub-items, while
 * parentItem and ownerView are plain back pointers set by adopt() and setOwnerView(). Changes to
 * the structure or the open state call treeHasChanged(), which tells the view; updatePositions()
 * then has to run before y, totalHeight and totalWidth can be relied on. Hit testing and painting
 * descend into open items alone, because the layout leaves the sub-items of closed ones untouched.
 */
#include "SourceTreeViewItem.h"

#include "AssetManager/tree/SourceTreeView.h"
#include "framework/XmlAttributeReader.h"

#include <atomic>
#include <optional>

namespace
{
// Numbers are handed out per object, so a node that is deleted and built again gets a new uid.
std::atomic<int> nextItemUID { 0 };

// The popup click is the right button (Ctrl is Command on this platform).
bool isPopupClick (const juce::ModifierKeys& mods)
{
    return mods.isRightButtonDown();
}
} // namespace

SourceTreeViewItem::SourceTreeViewItem()
  : uid (nextItemUID++)
{
}

SourceTreeViewItem::~SourceTreeViewItem()
{
    // A rescan deletes the nodes of a folder; the view must not keep pointing at one of them.
    if (ownerView != nullptr)
        ownerView->itemDeleted (this);
    // Going from last to first means no remaining element has to be moved up.
    for (int i = subItems.size(); --i >= 0;)
        subItems.remove (i, true);
}

juce::String SourceTreeViewItem::getItemFunction() const
{
    return getItemAttribute ("function");
}

juce::String SourceTreeViewItem::getItemAttribute (const juce::String& name) const
{
    // An item without an element answers every attribute, and so getItemFunction() too, with an
    // empty string.
    if (auto* xml = getItemXML())
        return XmlAttributeReader::getString (*xml, name);
    return {};
}

void SourceTreeViewItem::itemOpennessChanged (bool)
{
    if (ownerView != nullptr)
        if (auto* viewport = ownerView->getViewport())
            viewport->resized();
}

void SourceTreeViewItem::paintOpenCloseButton (juce::Graphics& g, int width, int height, bool isMouseOver)
{
    if (ownerView == nullptr)
        return;
    ownerView->getLookAndFeel().drawTreeviewPlusMinusBox (
        g, juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), ownerView->getBackgroundColour(),
        isOpen(), isMouseOver);
}

void SourceTreeViewItem::itemClicked (const juce::MouseEvent&)
{
    treeHasChanged();
}

void SourceTreeViewItem::itemDoubleClicked (const juce::MouseEvent&)
{
    if (mightContainSubItems())
        setOpen (! isOpen());
}

void SourceTreeViewItem::itemSelectionChanged (bool)
{
    treeHasChanged();
}

//==============================================================================
void SourceTreeViewItem::addSubItem (SourceTreeViewItem* newItem, int insertPosition)
{
    if (newItem == nullptr)
        return;

    // The new item has its parent and view before it enters the list, so whoever finds it there
    // can already use both. This item owns it from the insertion on and deletes it later.
    adopt (newItem);
    if (ownerView != nullptr)
    {
        const juce::ScopedLock sl (ownerView->getNodeAlterationLock());
        subItems.insert (insertPosition, newItem);
        treeHasChanged();
        // An item opened before it was added has had no view to tell, and setOpen(true) would now
        // return early, so its open state is reported here. The lock is still held, which is fine
        // on the same thread because a juce::CriticalSection is re-entrant.
        if (newItem->isOpen())
            newItem->itemOpennessChanged (true);
    }
    else
    {
        subItems.insert (insertPosition, newItem);
        if (newItem->isOpen())
            newItem->itemOpennessChanged (true);
    }
}

void SourceTreeViewItem::adopt (SourceTreeViewItem* newItem)
{
    newItem->parentItem = this;
    newItem->setOwnerView (ownerView);
    newItem->y = 0;
    // Height and width are asked for after the parent and view are set. The zero totalHeight keeps
    // findItemRecursively() from hitting the item until updatePositions() has placed it.
    newItem->itemHeight = newItem->getItemHeight();
    newItem->totalHeight = 0;
    newItem->itemWidth = newItem->getItemWidth();
    newItem->totalWidth = 0;
}

// Adds many items with one lock and one change notice instead of one of each per item. Unlike
// addSubItem() it does not skip null, so the pointers must all be valid.
void SourceTreeViewItem::addSubItems (const std::vector<SourceTreeViewItem*>& newItems)
{
    for (auto* newItem : newItems)
        adopt (newItem);

    {
        // The lock belongs to the view, so an item that is not yet in one goes without.
        std::optional<juce::ScopedLock> sl;
        if (ownerView != nullptr)
            sl.emplace (ownerView->getNodeAlterationLock());
        subItems.ensureStorageAllocated (subItems.size() + (int) newItems.size());
        for (auto* newItem : newItems)
            subItems.add (newItem);
    }
    if (! newItems.empty())
        treeHasChanged();
    // Open items are reported once the whole batch is in the list and the lock is released.
    for (auto* newItem : newItems)
        if (newItem->isOpen())
            newItem->itemOpennessChanged (true);
}

void SourceTreeViewItem::clearSubItems()
{
    if (subItems.isEmpty())
        return;

    if (ownerView != nullptr)
    {
        const juce::ScopedLock sl (ownerView->getNodeAlterationLock());
        // This deletes the sub-items, and each destructor tells the view to forget it. Pointers to
        // them are invalid afterwards.
        subItems.clear();
        treeHasChanged();
    }
    else
    {
        subItems.clear();
    }
}

void SourceTreeViewItem::setOwnerView (SourceTreeView* newOwner) noexcept
{
    ownerView = newOwner;
    // A branch can be built before it is attached to a view, so the pointer is passed down to
    // everything below.
    for (auto* sub : subItems)
        sub->setOwnerView (newOwner);
}

SourceTreeViewItem* SourceTreeViewItem::getTopLevelItem() noexcept
{
    return parentItem == nullptr ? this : parentItem->getTopLevelItem();
}

void SourceTreeViewItem::treeHasChanged() const noexcept
{
    if (ownerView != nullptr)
        ownerView->itemsChanged();
}

int SourceTreeViewItem::getIndexInParent() const noexcept
{
    // The root also answers 0, the same as a first sub-item.
    return parentItem == nullptr ? 0 : parentItem->subItems.indexOf (const_cast<SourceTreeViewItem*> (this));
}

bool SourceTreeViewItem::isLastOfSiblings() const noexcept
{
    return parentItem == nullptr || parentItem->subItems.getLast() == this;
}

int SourceTreeViewItem::getDepth() const noexcept
{
    int depth = 0;
    for (auto* p = parentItem; p != nullptr; p = p->parentItem)
        ++depth;
    return depth;
}

//==============================================================================
void SourceTreeViewItem::setOpen (bool shouldBeOpen)
{
    if (isOpen() == shouldBeOpen)
        return;
    openness = shouldBeOpen ? Openness::open : Openness::closed;
    treeHasChanged();
    // Comes after the new state is stored and the view is told, so an override sees the item as it
    // now is.
    itemOpennessChanged (isOpen());
}

void SourceTreeViewItem::setSelected (bool shouldBeSelected, bool deselectOtherItemsFirst)
{
    // Tested before the others are deselected, so choosing an item that cannot be selected leaves
    // the selection as it was.
    if (shouldBeSelected && ! canBeSelected())
        return;

    // This clears the whole tree, this item included. An item that was already selected is
    // therefore switched off and on again, and itemSelectionChanged() runs for it with false and
    // then true.
    if (deselectOtherItemsFirst)
        getTopLevelItem()->deselectAllRecursively();

    if (selected == shouldBeSelected)
        return;
    selected = shouldBeSelected;

    // The flag is set above, so this item already counts among the selected ones here. A selection
    // made with the right button down is not recorded, whether it comes from mouseDown() or from
    // elsewhere.
    if (shouldBeSelected && ownerView != nullptr && ownerView->getRootItem() != nullptr
        && ownerView->getNumSelectedItems() > 0 && ! ownerView->isPopupPressSelecting()
        && ! isPopupClick (juce::ModifierKeys::getCurrentModifiers()))
    {
        ownerView->setClickedButtonItem (nullptr);
        ownerView->setLastSelectedItem (this);
    }

    if (ownerView != nullptr)
        ownerView->repaint();
    itemSelectionChanged (shouldBeSelected);
}

void SourceTreeViewItem::deselectAllRecursively()
{
    // Goes through setSelected() so that every item that loses its selection is notified,
    // including those inside closed folders.
    setSelected (false, false);
    for (auto* sub : subItems)
        sub->deselectAllRecursively();
}

int SourceTreeViewItem::countSelectedItemsRecursively() const noexcept
{
    int total = selected ? 1 : 0;
    for (auto* sub : subItems)
        total += sub->countSelectedItemsRecursively();
    return total;
}

// Counts selected items from the top down, a parent before its sub-items and closed folders
// included. For index 2 with this item selected, 1 is left; a first sub-item holding one selected
// item brings it to 0, and the next selected item is the answer. A negative or too large index
// gives null.
SourceTreeViewItem* SourceTreeViewItem::getSelectedItemWithIndex (int index) noexcept
{
    if (selected)
    {
        if (index == 0)
            return this;
        --index;
    }
    if (index >= 0)
        for (auto* sub : subItems)
        {
            if (auto* found = sub->getSelectedItemWithIndex (index))
                return found;
            index -= sub->countSelectedItemsRecursively();
            if (index < 0)
                break;
        }
    return nullptr;
}

//==============================================================================
int SourceTreeViewItem::getNumRows() const noexcept
{
    int rows = 1;
    if (isOpen())
        for (auto* sub : subItems)
            rows += sub->getNumRows();
    return rows;
}

// Row 0 is this item itself. For index 3 with sub-items of 2 and 3 rows, 2 is left after this row
// and 0 after the first sub-item, so the second one is returned. A hidden root still counts as a
// row here, unlike in getRowNumberInTree().
SourceTreeViewItem* SourceTreeViewItem::getItemOnRow (int index) noexcept
{
    if (index == 0)
        return this;
    if (index > 0 && isOpen())
    {
        --index;
        for (auto* sub : subItems)
        {
            const auto rows = sub->getNumRows();
            if (index < rows)
                return sub->getItemOnRow (index);
            index -= rows;
        }
    }
    return nullptr;
}

// Adds up the rows above this item level by level. It does not check that the ancestors are open,
// so the result is a row on show only when they are.
int SourceTreeViewItem::getRowNumberInTree() const noexcept
{
    if (parentItem == nullptr || ownerView == nullptr)
        return 0;

    int n = 1 + parentItem->getRowNumberInTree();
    const auto ourIndex = parentItem->subItems.indexOf (const_cast<SourceTreeViewItem*> (this));
    for (int i = 0; i < ourIndex; ++i)
        n += parentItem->subItems.getUnchecked (i)->getNumRows();

    // The root's own row is taken off at the level right below it, hence once per path. After an
    // open folder of 4 rows, the next top-level item is row 5 under a visible root and row 4 under
    // a hidden one.
    if (parentItem->parentItem == nullptr && ! ownerView->isRootItemVisible())
        --n;
    return n;
}

SourceTreeViewItem* SourceTreeViewItem::getNextVisibleItem (bool recurse) const noexcept
{
    if (recurse && isOpen() && ! subItems.isEmpty())
        return subItems.getFirst();
    if (parentItem != nullptr)
    {
        const auto next = parentItem->subItems.indexOf (const_cast<SourceTreeViewItem*> (this)) + 1;
        if (next < parentItem->subItems.size())
            return parentItem->subItems.getUnchecked (next);
        // Passing false keeps the climb from entering again the branch it has just left. After the
        // last row the result is null.
        return parentItem->getNextVisibleItem (false);
    }
    return nullptr;
}

// Lays out this item at newY and its open branch below it. An item at 40 of height 20 with two
// closed sub-items of 20 puts them at 60 and 80 and gets a totalHeight of 60. The ascending y
// values are what the halving search and the early stop in painting depend on.
void SourceTreeViewItem::updatePositions (int newY)
{
    y = newY;
    itemHeight = getItemHeight();
    totalHeight = itemHeight;
    itemWidth = getItemWidth();
    // A negative itemWidth means the item fills the view, so it adds nothing beyond its indent.
    totalWidth = juce::jmax (itemWidth, 0) + getIndentX();

    if (isOpen())
    {
        newY += itemHeight;
        for (auto* sub : subItems)
        {
            sub->updatePositions (newY);
            newY += sub->totalHeight;
            totalHeight += sub->totalHeight;
            totalWidth = juce::jmax (totalWidth, sub->totalWidth);
        }
    }
}

int SourceTreeViewItem::getIndentX() const noexcept
{
    if (ownerView == nullptr)
        return 0;
    // A visible root is itself indented one step to make room for its box. With an indent of 24
    // its sub-items start at 48, under a hidden root at 24.
    int x = ownerView->isRootItemVisible() ? 1 : 0;
    for (auto* p = parentItem; p != nullptr; p = p->parentItem)
        ++x;
    return x * ownerView->getIndentSize();
}

juce::Rectangle<int> SourceTreeViewItem::getItemPosition (bool relativeToTreeViewTopLeft) const noexcept
{
    const auto x = getIndentX();
    auto w = itemWidth;
    // An item that fills the view gets what the indent leaves: 252 in a view of 300 with an indent
    // of 48, and 0 rather than a negative width when the view is narrower.
    if (w < 0 && ownerView != nullptr && ownerView->getViewport() != nullptr)
        w = juce::jmax (0, ownerView->getViewport()->getViewWidth() - x);

    juce::Rectangle<int> r (x, y, w, totalHeight);
    if (relativeToTreeViewTopLeft && ownerView != nullptr && ownerView->getViewport() != nullptr)
        r -= ownerView->getViewport()->getViewPosition();
    return r;
}

// targetY counts from the top of this item. With a row of 20 and sub-items of 20 and 60, 50
// becomes 30 below this row and 10 within the second sub-item, which continues the search.
SourceTreeViewItem* SourceTreeViewItem::findItemRecursively (int targetY) noexcept
{
    if (targetY < 0 || targetY >= totalHeight)
        return nullptr;
    if (targetY < itemHeight)
        return this;
    if (! isOpen())
        return nullptr;

    targetY -= itemHeight;
    for (auto* sub : subItems)
    {
        if (targetY < sub->totalHeight)
            return sub->findItemRecursively (targetY);
        targetY -= sub->totalHeight;
    }
    return nullptr;
}

// Expects the origin at the left edge of the content, level with the top of this item's row; width
// is that of the whole content.
void SourceTreeViewItem::paintRecursively (juce::Graphics& g, int width)
{
    if (ownerView == nullptr)
        return;

    const auto indent = getIndentX();
    const auto itemW = itemWidth < 0 ? width - indent : itemWidth;

    g.setColour (ownerView->getLineColour());
    const auto halfH = (float) itemHeight * 0.5f;
    auto depth = getDepth();
    // A hidden root ends up at -1 and so gets neither lines nor a box.
    if (! ownerView->isRootItemVisible())
        --depth;
    const auto indentWidth = ownerView->getIndentSize();

    if (depth >= 0)
    {
        // The middle of the item's own indent column. At depth 1 with an indent of 24 that is 36,
        // and the short horizontal line runs from there to 48, where the item begins.
        auto x = ((float) depth + 0.5f) * (float) indentWidth;
        if (parentItem != nullptr)
            g.drawLine (x, 0.0f, x, isLastOfSiblings() ? halfH : (float) itemHeight);
        g.drawLine (x, halfH, x + (float) (indentWidth / 2), halfH);

        int steps = 0;
        // Each row draws its own piece of the ancestors' vertical lines, one column further left
        // per level. An ancestor that is the last of its siblings has nothing below to connect to,
        // so its column stays empty.
        for (auto* p = parentItem; p != nullptr && steps < depth; p = p->parentItem, ++steps)
        {
            if (p->parentItem == nullptr)
                break;
            x -= (float) indentWidth;
            if (! p->isLastOfSiblings())
                g.drawLine (x, 0.0f, x, (float) itemHeight);
        }

        if (mightContainSubItems())
        {
            juce::Graphics::ScopedSaveState state (g);
            // Drawn after the lines so that it covers them, and clipped to the same indent step in
            // which a press toggles the item.
            g.setOrigin (depth * indentWidth, 0);
            g.reduceClipRegion (0, 0, indentWidth, itemHeight);
            auto* content = ownerView->getContentComponent();
            paintOpenCloseButton (g, indentWidth, itemHeight,
                                  content != nullptr && content->getButtonUnderMouse() == this);
        }
    }

    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (indent, 0);
        if (g.reduceClipRegion (0, 0, itemW, itemHeight))
            paintItem (g, itemW, itemHeight);
    }

    if (isOpen())
    {
        const auto clip = g.getClipBounds();
        for (auto* sub : subItems)
        {
            // Positions are taken relative to this item because the origin is at its top.
            // Sub-items lie in ascending order, so the first one below the clip ends the loop.
            const auto relY = sub->y - y;
            if (relY >= clip.getBottom())
                break;
            if (relY + sub->totalHeight >= clip.getY())
            {
                juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (0, relY);
                if (g.reduceClipRegion (0, 0, width, sub->totalHeight))
                    sub->paintRecursively (g, width);
            }
        }
    }
}
