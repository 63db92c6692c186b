/*
 * Lays out a row or column of items and lets them be reordered by dragging. The items sit in an
 * owning list and are child components too; the drag code uses child indices as list indices, so
 * both orders must stay equal. Changes to items, gaps or direction end in
 * updateAllItemPositions(), which asks each item for its sizes, hides those that decline and
 * shares the length among the rest.
 */
#include "Toolbar.h"

namespace nyo
{
Toolbar::Toolbar()
{
    setColour (backgroundColourId, juce::Colours::lightgrey);
    setColour (separatorColourId, juce::Colours::black.withAlpha (0.3f));
    setColour (buttonMouseOverBackgroundColourId, juce::Colours::white.withAlpha (0.3f));
    setColour (buttonMouseDownBackgroundColourId, juce::Colours::black.withAlpha (0.2f));
    setColour (labelTextColourId, juce::Colours::black);
    setColour (editingModeOutlineColourId, juce::Colours::red.withAlpha (0.8f));
}

Toolbar::~Toolbar()
{
    // Deletes the items while the toolbar is still whole, since each takes itself out of its
    // parent as it goes.
    items.clear();
}

void Toolbar::setVertical (bool shouldBeVertical)
{
    if (vertical != shouldBeVertical)
    {
        vertical = shouldBeVertical;
        resized();
    }
}

int Toolbar::getThickness() const noexcept
{
    return vertical ? getWidth() : getHeight();
}

int Toolbar::getLength() const noexcept
{
    return vertical ? getHeight() : getWidth();
}

void Toolbar::setThickness (int newThickness)
{
    thickness = newThickness;
}

void Toolbar::setItemGap (int gap)
{
    itemGap = gap;
    resized();
}

void Toolbar::setStartOffset (int offset)
{
    startOffset = offset;
    resized();
}

void Toolbar::clear()
{
    items.clear();
    resized();
}

void Toolbar::addItemInternal (ToolbarItemFactory& factory, int itemId, int insertIndex)
{
    // getItemId() returns 0 for "no item", so no item may have that id.
    jassert (itemId != 0);

    if (auto* tc = factory.createItem (itemId))
    {
        // The list owns the item from here. The same index goes to list and children to keep their
        // orders equal; -1 appends in both.
        items.insert (insertIndex, tc);
        addAndMakeVisible (tc, insertIndex);
    }
}

void Toolbar::addItem (ToolbarItemFactory& factory, int itemId, int insertIndex)
{
    addItemInternal (factory, itemId, insertIndex);
    resized();
}

void Toolbar::addDefaultItems (ToolbarItemFactory& factory)
{
    juce::Array<int> ids;
    factory.getDefaultItemSet (ids);
    clear();

    // Added without a layout each; the one resized() below places them all.
    for (auto id : ids)
        addItemInternal (factory, id, -1);

    resized();
}

void Toolbar::removeToolbarItem (int itemIndex)
{
    // Deletes the item as well, which also removes it from the children.
    items.remove (itemIndex);
    resized();
}

int Toolbar::getItemId (int itemIndex) const noexcept
{
    if (auto* tc = getItemComponent (itemIndex))
        return tc->getItemId();

    return 0;
}

// Starts at the neighbour of index, not at index itself, and steps over inactive items until
// getItemComponent() gives null. delta must not be 0, or an inactive item would be looked at for
// ever.
ToolbarItemComponent* Toolbar::getNextActiveComponent (int index, int delta) const
{
    for (;;)
    {
        index += delta;

        if (auto* tc = getItemComponent (index))
        {
            if (tc->isActive)
                return tc;
        }
        else
        {
            return nullptr;
        }
    }
}

void Toolbar::setEditingActive (bool active)
{
    if (editingActive != active)
    {
        editingActive = active;
        // The layout pass is also what tells each item its new editing mode.
        updateAllItemPositions (false);
    }
}

void Toolbar::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
}

void Toolbar::resized()
{
    updateAllItemPositions (false);
}

void Toolbar::updateAllItemPositions (bool animate)
{
    // Without an area nothing is touched: items keep their bounds, mode and active flag until the
    // next layout.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    juce::StretchableObjectResizer resizer;

    for (auto* tc : items)
    {
        tc->setEditingMode (editingActive ? ToolbarItemComponent::editableOnToolbar : ToolbarItemComponent::normalMode);

        int preferredSize = 1, minSize = 1, maxSize = 1;

        // An item that returns false takes no space, and both the loop below and
        // getNextActiveComponent() pass over it.
        if (tc->getToolbarItemSizes (getThickness(), isVertical(), preferredSize, minSize, maxSize))
        {
            tc->isActive = true;
            // All items get the same order, so none is stretched or shrunk ahead of another.
            resizer.addItem (preferredSize, minSize, maxSize, 2);
        }
        else
        {
            tc->isActive = false;
            tc->setVisible (false);
        }
    }

    resizer.resizeToFit (getLength());

    const auto maxLength = getLength() + overhangAllowance;
    auto pos = startOffset;
    int activeIndex = 0;
    auto& animator = juce::Desktop::getInstance().getAnimator();

    for (auto* tc : items)
    {
        if (! tc->isActive)
            continue;

        // The resizer holds active items only, hence the separate counter: with A, an inactive B
        // and C, C has the resizer's entry 1, not 2.
        const auto size = (int) resizer.getItemSize (activeIndex++);
        const auto newBounds = vertical ? juce::Rectangle<int> (0, pos, getWidth(), size)
                                        : juce::Rectangle<int> (pos, 0, size, getHeight());

        if (animate)
        {
            animator.animateComponent (tc, newBounds, 1.0f, 200, false, 3.0, 0.0);
        }
        else
        {
            // An animation still running would move the item away from the bounds set next.
            animator.cancelAnimation (tc, false);
            tc->setBounds (newBounds);
        }

        pos += size + itemGap;
        // pos already includes the gap, so it is taken off again to get the item's end: from 0, a
        // size of 30 and a gap of 4 make pos 34 and the end 30. An item ending beyond maxLength is
        // hidden whole.
        tc->setVisible (pos - itemGap <= maxLength
                        && (! tc->isBeingDragged || tc->getEditingMode() == ToolbarItemComponent::editableOnPalette));
    }
}

//======================================================================================================================
bool Toolbar::isInterestedInDragSource (const juce::String& description, juce::Component*)
{
    return description == toolbarDragDescriptor && editingActive;
}

void Toolbar::itemDragMove (const juce::String&, juce::Component* source, int x, int y, const juce::MouseEvent&)
{
    auto* tc = dynamic_cast<ToolbarItemComponent*> (source);

    if (tc == nullptr)
        return;

    // An item dragged in from elsewhere joins at the end, owned by the list from now on; the
    // passes below then move it to the pointer.
    if (! items.contains (tc))
    {
        items.add (tc);
        addChildComponent (tc);
        updateAllItemPositions (true);
    }

    auto& animator = juce::Desktop::getInstance().getAnimator();

    // Repeated so that one mouse move can carry the item past several others, but bounded, so that
    // two places that each prefer the other cannot loop for ever.
    for (int i = getNumItems(); --i >= 0;)
    {
        const auto currentIndex = items.indexOf (tc);
        auto newIndex = currentIndex;

        const auto dragObjectLeft = vertical ? (y - tc->dragOffsetY) : (x - tc->dragOffsetX);
        const auto dragObjectRight = dragObjectLeft + (vertical ? tc->getHeight() : tc->getWidth());
        // Destinations are compared, not present bounds, because the neighbours may still be
        // sliding from the last swap.
        const auto current = animator.getComponentDestination (getChildComponent (newIndex));

        if (auto* prev = getNextActiveComponent (newIndex, -1))
        {
            const auto previousPos = animator.getComponentDestination (prev);

            // Moves ahead of prev once the item is more than half way there. With prev at 0 to 40
            // and its own slot at 44 to 84, a left edge at 20 compares 20 with 24 and moves; at 30
            // it compares 30 with 14 and stays.
            if (std::abs (dragObjectLeft - (vertical ? previousPos.getY() : previousPos.getX()))
                < std::abs (dragObjectRight - (vertical ? current.getBottom() : current.getRight())))
                newIndex = getIndexOfChildComponent (prev);
        }

        if (auto* next = getNextActiveComponent (newIndex, 1))
        {
            const auto nextPos = animator.getComponentDestination (next);

            if (std::abs (dragObjectLeft - (vertical ? current.getY() : current.getX()))
                > std::abs (dragObjectRight - (vertical ? nextPos.getBottom() : nextPos.getRight())))
                newIndex = getIndexOfChildComponent (next) + 1;
        }

        if (newIndex == currentIndex)
            break;

        // Passing false keeps the item alive while it is out of the list; it is put back below.
        items.removeObject (tc, false);
        removeChildComponent (tc);
        addChildComponent (tc, newIndex);
        items.insert (newIndex, tc);
        updateAllItemPositions (true);
    }
}

// Lets go of an item dragged off the bar without deleting it: the list no longer owns it, and the
// others close up. Dragged back in, it is added anew by itemDragMove().
void Toolbar::itemDragExit (const juce::String&, juce::Component* source)
{
    if (auto* tc = dynamic_cast<ToolbarItemComponent*> (source))
    {
        if (isParentOf (tc))
        {
            items.removeObject (tc, false);
            removeChildComponent (tc);
            updateAllItemPositions (true);
        }
    }
}

void Toolbar::itemDropped (const juce::String&, juce::Component* source, int, int, const juce::MouseEvent&)
{
    // The moves before the drop have already placed the item, so only its button state is reset.
    if (auto* tc = dynamic_cast<ToolbarItemComponent*> (source))
        tc->setState (juce::Button::buttonNormal);
}
} // namespace nyo
