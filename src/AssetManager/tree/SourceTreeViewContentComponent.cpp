/*
 * Turns mouse input on the scrolled area into selecting, opening and dragging items, and keeps
 * child components laid over the rows in view. Rows are found from the positions stored in the
 * items, so findItemAt() and paint() call the view's update handler before they read them.
 * mouseDown() resets two flags, isDragging and needSelectionOnMouseUp, which the drag and release
 * of the same press then read. The items are not owned here: rowComponents and buttonUnderMouse
 * hold plain pointers, which itemDeleted() clears while an item is being destroyed.
 */
#include "SourceTreeViewContentComponent.h"

#include "AssetManager/tree/SourceTreeView.h"
#include "framework/DragAndDropContainer.h"

#include <algorithm>

namespace
{
bool isPopupClick (const juce::ModifierKeys& mods)
{
    return mods.isRightButtonDown();
}
} // namespace

SourceTreeViewContentComponent::SourceTreeViewContentComponent (SourceTreeView* ownerView)
  : owner (ownerView)
{
}

SourceTreeViewContentComponent::~SourceTreeViewContentComponent()
{
    rowComponents.clear();
}

void SourceTreeViewContentComponent::itemDeleted (const SourceTreeViewItem* item) noexcept
{
    if (buttonUnderMouse == item)
        buttonUnderMouse = nullptr;

    for (auto it = rowComponents.begin(); it != rowComponents.end(); ++it)
        if (it->item == item)
        {
            // A component that stays on after its item would otherwise go on reporting changes to
            // its listeners.
            if (auto* broadcaster = dynamic_cast<juce::ChangeBroadcaster*> (it->component.get()))
                broadcaster->removeAllChangeListeners();
            if (mustStay (*it->component))
                it->item = nullptr; // a drop under way ends first; the next layout takes it away
            else
                rowComponents.erase (it);
            // The erase has invalidated the iterator, and updateComponents() keeps one entry per
            // item at most, so the search ends here.
            return;
        }
}

juce::Component* SourceTreeViewContentComponent::getComponentForItem (const SourceTreeViewItem* item) const noexcept
{
    // Waiting entries carry a null item, so without this test a lookup for null would return one
    // of their components.
    if (item != nullptr)
        for (const auto& row : rowComponents)
            if (row.item == item)
                return row.component.get();
    return nullptr;
}

bool SourceTreeViewContentComponent::mustStay (const juce::Component& component)
{
    if (auto* row = dynamic_cast<const SourceTreeRowComponent*> (&component); row != nullptr && row->isBusy())
        return true;
    // isDragging() is true for as long as a button is held. The component under such a pointer, or
    // a parent of it, has to live on to receive the rest of the gesture.
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isDragging())
            if (auto* under = source.getComponentUnderMouse())
                if (&component == under || component.isParentOf (under))
                    return true;
    return false;
}

void SourceTreeViewContentComponent::collectRowsInView (SourceTreeViewItem* item, int top, int bottom, bool isRoot,
                                                        std::vector<SourceTreeViewItem*>& rows) const
{
    // Rows that merely touch an edge are left out: with a view from 100 to 200, a row at 80 of
    // height 20 ends at 100 and is not collected.
    if ((! isRoot || owner->isRootItemVisible()) && item->y < bottom && item->y + item->itemHeight > top)
        rows.push_back (item);
    // updatePositions() skips the sub-items of a closed item, so their y may be out of date and
    // must not be read.
    if (! item->isOpen() || item->subItems.isEmpty())
        return;

    // The sub-items lie one below the other: find the first that reaches into view by halving, not by walking
    // thousands of rows above it.
    const auto& subs = item->subItems;
    // Halving needs the sub-items in ascending order of y, which updatePositions() gives them.
    // With a view from 100 to 200 and closed rows of 40 at 20, 60, 100, 140, 180 and 220, the
    // first two end at or before 100 and are skipped; the loop takes 100, 140 and 180 and stops at
    // 220.
    auto first = std::partition_point (
        subs.begin(), subs.end(), [top] (const SourceTreeViewItem* sub) { return sub->y + sub->totalHeight <= top; });
    for (auto it = first; it != subs.end() && (*it)->y < bottom; ++it)
        collectRowsInView (*it, top, bottom, false, rows);
}

void SourceTreeViewContentComponent::updateComponents()
{
    std::vector<SourceTreeViewItem*> rows;
    auto* viewport = owner->getViewport();
    if (auto* root = owner->getRootItem(); root != nullptr && viewport != nullptr)
    {
        const auto area = viewport->getViewArea();
        collectRowsInView (root, area.getY(), area.getBottom(), true, rows);
    }

    std::vector<RowComponent> kept;
    kept.reserve (rows.size() + rowComponents.size());
    for (auto* item : rows)
    {
        // An entry already made for the item is moved over, so a row that stays in view keeps its
        // component and that component's state. Taking it out of rowComponents leaves there just
        // the entries whose rows are gone.
        auto found = std::find_if (rowComponents.begin(), rowComponents.end(),
                                   [item] (const RowComponent& row) { return row.item == item; });
        if (found != rowComponents.end())
        {
            kept.push_back (std::move (*found));
            rowComponents.erase (found);
        }
        else if (auto* made = item->createItemComponent())
        {
            addAndMakeVisible (made);
            // addAndMakeVisible() does not take ownership; the unique_ptr does, and deleting the
            // component also removes it from this parent.
            kept.push_back ({ item, std::unique_ptr<juce::Component> (made) });
        }
    }
    // What left the view goes, unless it is still in use.
    for (auto& row : rowComponents)
        if (row.component != nullptr && mustStay (*row.component))
            kept.push_back (std::move (row));
    // The assignment deletes the components that were not moved into kept.
    rowComponents = std::move (kept);

    // getItemPosition() spans the open sub-items too. Cut to itemHeight, a folder's component
    // covers its own row and not those of its children. Entries without an item keep their last
    // bounds.
    for (auto& row : rowComponents)
        if (row.item != nullptr)
            row.component->setBounds (row.item->getItemPosition (false).withHeight (row.item->itemHeight));
}

SourceTreeViewItem* SourceTreeViewContentComponent::findItemAt (int y, juce::Rectangle<int>& itemPosition) const
{
    auto* root = owner->getRootItem();
    if (root == nullptr)
        return nullptr;

    owner->handleAsyncUpdate();
    // findItemRecursively() counts from the top of the root, shown or not, while y counts from the
    // first row on show.
    if (! owner->isRootItemVisible())
        y += root->getLaidOutHeight();

    auto* item = root->findItemRecursively (y);
    if (item != nullptr)
        itemPosition = item->getItemPosition (false);
    return item;
}

void SourceTreeViewContentComponent::updateButtonUnderMouse (const juce::MouseEvent& e)
{
    SourceTreeViewItem* newItem = nullptr;
    juce::Rectangle<int> pos;
    // The box fills the one indent step left of the item: with an indent of 24 and an item
    // starting at 48, x from 24 to 47 counts.
    if (auto* item = findItemAt (e.y, pos))
        if (e.x < pos.getX() && e.x >= pos.getX() - owner->getIndentSize() && item->mightContainSubItems())
            newItem = item;

    if (buttonUnderMouse != newItem)
    {
        buttonUnderMouse = newItem;
        if (newItem != nullptr)
            repaint (0, newItem->getY(), newItem->getIndentX(), newItem->getItemHeight());
    }
}

void SourceTreeViewContentComponent::mouseMove (const juce::MouseEvent& e)
{
    updateButtonUnderMouse (e);
}

void SourceTreeViewContentComponent::mouseExit (const juce::MouseEvent& e)
{
    updateButtonUnderMouse (e);
}

void SourceTreeViewContentComponent::mouseDown (const juce::MouseEvent& e)
{
    updateButtonUnderMouse (e);
    isDragging = false;
    needSelectionOnMouseUp = false;

    juce::Rectangle<int> pos;
    auto* item = findItemAt (e.y, pos);
    if (item == nullptr)
        return;

    if (e.x < pos.getX())
    {
        // Further left than the box the press toggles nothing, but the item is still recorded as
        // the clicked one.
        if (e.x >= pos.getX() - owner->getIndentSize())
            item->setOpen (! item->isOpen());
        // The toggle may have rebuilt the tree; the item itself stays (only sub-items are replaced).
        owner->setClickedButtonItem (item);
        return;
    }

    owner->setClickedButtonItem (nullptr);

    // This records the selection as it was before the press; setSelected() below records the new
    // one if it changes.
    const auto popup = isPopupClick (e.mods);
    if (owner->getRootItem() != nullptr && ! popup)
        if (auto* first = owner->getSelectedItem (0))
            owner->setLastSelectedItem (first);

    // A popup press selects its item for the menu only: the selection the view shows stays the last one recorded,
    // which the panel selects again once the menu is gone.
    owner->setPopupPressSelecting (popup);
    // With multi-selection, a press on a selected item leaves the selection alone until the
    // release, so that a drag can start with all of it still selected. A popup press there changes
    // nothing at all.
    if (! owner->isMultiSelectEnabled())
        item->setSelected (true, true);
    else if (item->isSelected())
        needSelectionOnMouseUp = ! popup;
    else
        selectBasedOnModifiers (item, e.mods);
    owner->setPopupPressSelecting (false);

    // The item receives the event relative to its own corner: a press at (60, 45) on an item at
    // (48, 40) arrives as (12, 5).
    if (e.x >= pos.getX())
        item->itemClicked (e.withNewPosition (e.position - pos.getPosition().toFloat()));
}

void SourceTreeViewContentComponent::mouseUp (const juce::MouseEvent& e)
{
    updateButtonUnderMouse (e);
    // A press that became a drag is no click, so the selection that was dragged survives the
    // release.
    if (needSelectionOnMouseUp && e.mouseWasClicked())
    {
        juce::Rectangle<int> pos;
        if (auto* item = findItemAt (e.y, pos))
            selectBasedOnModifiers (item, e.mods);
    }
}

void SourceTreeViewContentComponent::selectBasedOnModifiers (SourceTreeViewItem* item, const juce::ModifierKeys& mods)
{
    if (mods.isShiftDown() && owner->getSelectedItem (0) != nullptr)
    {
        auto* first = owner->getSelectedItem (0);
        auto* last = owner->getSelectedItem (owner->getNumSelectedItems() - 1);
        if (last == nullptr)
            last = first;
        auto rowStart = first->getRowNumberInTree();
        auto rowEnd = last->getRowNumberInTree();
        if (rowStart > rowEnd)
            std::swap (rowStart, rowEnd);
        const auto ourRow = item->getRowNumberInTree();
        // The range runs from the clicked row to one end of the selection and is added to it. With
        // rows 3 to 6 selected, a click on 9 selects 6 to 9, a click on 1 selects 1 to 3, and a
        // click on 4 selects 3 to 4, which changes nothing.
        const auto otherEnd = ourRow < rowEnd ? rowStart : rowEnd;
        for (int row = juce::jmin (ourRow, otherEnd); row <= juce::jmax (ourRow, otherEnd); ++row)
            if (auto* rowItem = owner->getItemOnRow (row))
                rowItem->setSelected (true, false);
        return;
    }
    const auto cmd = mods.isCommandDown();
    // A plain click selects this item alone. With Command the item flips and the others keep their
    // state.
    item->setSelected (! cmd || ! item->isSelected(), ! cmd);
}

void SourceTreeViewContentComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The framework reports a double click for the third quick click as well, which would close
    // the folder that the second one had just opened.
    if (e.getNumberOfClicks() == 3)
        return;
    juce::Rectangle<int> pos;
    if (auto* item = findItemAt (e.y, pos); item != nullptr && e.x >= pos.getX())
        item->itemDoubleClicked (e.withNewPosition (e.position - pos.getPosition().toFloat()));
}

void SourceTreeViewContentComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled() || e.mouseWasClicked() || isDragging)
        return;
    // Set before the checks below, so a press that finds nothing to drag is not tried again on
    // every mouse move; the next mouseDown() clears it.
    isDragging = true;

    juce::Rectangle<int> pos;
    // The item is looked up where the button went down, as the pointer may be over another row by
    // now.
    auto* item = findItemAt (e.getMouseDownY(), pos);
    if (item == nullptr || e.getMouseDownX() < pos.getX())
        return;

    const auto description = item->getDragSourceDescription();
    if (description.isEmpty())
        return;

    auto* container = nyo::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr)
        return;

    pos.setHeight (item->getLaidOutHeight());
    const auto area = pos.getIntersection (getLocalBounds());
    auto image = area.isEmpty() ? juce::Image() : createComponentSnapshot (area, true);
    if (image.isValid())
        image.multiplyAllAlphas (0.6f);
    // The view, not this component, is handed over as the source of the drag.
    container->startDragging (description, owner, image, true, nullptr, true);
}

void SourceTreeViewContentComponent::paint (juce::Graphics& g)
{
    auto* root = owner->getRootItem();
    if (root == nullptr)
        return;
    owner->handleAsyncUpdate();
    // paintRecursively() draws the root at the current origin whatever its y is, so for a hidden
    // root the origin moves up instead.
    if (! owner->isRootItemVisible())
        g.setOrigin (0, -root->getLaidOutHeight());
    root->paintRecursively (g, getWidth());
}

void SourceTreeViewContentComponent::resized()
{
    owner->itemsChanged();
}

juce::String SourceTreeViewContentComponent::getTooltip()
{
    juce::Rectangle<int> pos;
    // An item under the mouse answers even with an empty text; the view's own tooltip shows where
    // there is no row.
    if (auto* item = findItemAt (getMouseXYRelative().y, pos))
        return item->getTooltip();
    return owner->getTooltip();
}
