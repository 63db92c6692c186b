/*
 * Runs an item's side of toolbar editing. While the mode is not normal, an overlay child covers
 * the item, takes its mouse events and starts a drag that names the item, not the overlay, as its
 * source. The item keeps the grab point and a dragged flag, which the toolbar can read when it
 * lays out and places items. On release the flag is cleared, and then either the toolbar lays out
 * again or an item without a toolbar is deleted. Painting fills the button background over the
 * whole item and lets the subclass draw inside an indented content area.
 */
#include "ToolbarItemComponent.h"

#include "Toolbar.h"

namespace nyo
{
//======================================================================================================================
class ToolbarItemComponent::ItemDragAndDropOverlayComponent : public juce::Component
{
public:
    ItemDragAndDropOverlayComponent()
    {
        // Stays above ordinary children that a subclass adds later, which could otherwise take the
        // press that starts a drag.
        setAlwaysOnTop (true);
        setRepaintsOnMouseActivity (true);
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    }

    void paint (juce::Graphics& g) override
    {
        if (auto* tc = getToolbarItemComponent())
        {
            if (isMouseOverOrDragging() && tc->getEditingMode() == ToolbarItemComponent::editableOnToolbar)
            {
                g.setColour (findColour (Toolbar::editingModeOutlineColourId, true));
                // The outline is at most 2 pixels thick and thinner on tiny items, so that
                // opposite edges do not meet: a width of 4 allows (4 - 1) / 2 = 1.
                g.drawRect (getLocalBounds(), juce::jmin (2, (getWidth() - 1) / 2, (getHeight() - 1) / 2));
            }
        }
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        isDragging = false;

        if (auto* tc = getToolbarItemComponent())
            tc->setDragOffset (e.x, e.y);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        // Drag events repeat while the mouse moves; the flag lets one press start one drag, and
        // the next press or release clears it.
        if (e.mouseWasDraggedSinceMouseDown() && ! isDragging)
        {
            isDragging = true;

            if (auto* dnd = DragAndDropContainer::findParentDragContainerFor (this))
            {
                dnd->startDragging (Toolbar::toolbarDragDescriptor, getParentComponent(), {}, true);

                if (auto* tc = getToolbarItemComponent())
                {
                    tc->setBeingDragged (true);

                    // An item on a toolbar is hidden for the drag, while one on a palette stays in
                    // view.
                    if (tc->getEditingMode() == ToolbarItemComponent::editableOnToolbar)
                        tc->setVisible (false);
                }
            }
        }
    }

    void mouseUp (const juce::MouseEvent&) override
    {
        isDragging = false;

        if (auto* tc = getToolbarItemComponent())
        {
            // Cleared before the layout, which would keep an item still marked as dragged hidden.
            tc->setBeingDragged (false);

            // Deleting the item deletes this overlay with it, so nothing may use a member after
            // that branch.
            if (auto* tb = tc->getToolbar())
                tb->updateAllItemPositions (true);
            else if (tc->getEditingMode() == ToolbarItemComponent::editableOnToolbar)
                delete tc; // dragged off its toolbar: removed
        }
    }

    void parentSizeChanged() override { setBounds (0, 0, getParentWidth(), getParentHeight()); }

private:
    ToolbarItemComponent* getToolbarItemComponent() const noexcept
    {
        return dynamic_cast<ToolbarItemComponent*> (getParentComponent());
    }

    bool isDragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ItemDragAndDropOverlayComponent)
};

//======================================================================================================================
ToolbarItemComponent::ToolbarItemComponent (int id, const juce::String& labelText, bool usedAsAButton)
  : juce::Button (labelText),
    itemId (id),
    isBeingUsedAsAButton (usedAsAButton)
{
    jassert (id != 0);
}

ToolbarItemComponent::~ToolbarItemComponent()
{
    overlayComp.reset();
}

Toolbar* ToolbarItemComponent::getToolbar() const
{
    return dynamic_cast<Toolbar*> (getParentComponent());
}

bool ToolbarItemComponent::isToolbarVertical() const
{
    // An item without a toolbar counts as horizontal.
    auto* t = getToolbar();
    return t != nullptr && t->isVertical();
}

void ToolbarItemComponent::setDragOffset (int x, int y) noexcept
{
    dragOffsetX = x;
    dragOffsetY = y;
}

void ToolbarItemComponent::paintButton (juce::Graphics& g, bool over, bool down)
{
    if (isBeingUsedAsAButton)
    {
        if (down || over)
        {
            g.setColour (findColour (
                down ? Toolbar::buttonMouseDownBackgroundColourId : Toolbar::buttonMouseOverBackgroundColourId, true));
            g.fillRect (getLocalBounds());
        }
    }

    if (! contentArea.isEmpty())
    {
        // The subclass paints from (0, 0) and cannot draw outside the content area; the saved
        // state undoes the clip and the origin afterwards.
        juce::Graphics::ScopedSaveState ss (g);
        g.reduceClipRegion (contentArea);
        g.setOrigin (contentArea.getPosition());
        paintButtonArea (g, contentArea.getWidth(), contentArea.getHeight(), over, down);
    }
}

void ToolbarItemComponent::resized()
{
    // The indent is 8 % of the shorter side on all four edges: 100 by 25 gives min (8, 2) = 2 and
    // a content area of 96 by 21.
    const int indent = juce::jmin (proportionOfWidth (0.08f), proportionOfHeight (0.08f));
    contentArea = juce::Rectangle<int> (indent, indent, getWidth() - indent * 2, getHeight() - indent * 2);
    contentAreaChanged (contentArea);
}

void ToolbarItemComponent::setOverlay (std::unique_ptr<juce::Component> overlay)
{
    overlayComp = std::move (overlay);

    if (overlayComp != nullptr)
    {
        addAndMakeVisible (overlayComp.get());
        // Called by hand, as adding a child does not tell it about a parent size it has to fill.
        overlayComp->parentSizeChanged();
    }
}

void ToolbarItemComponent::setEditingMode (ToolbarEditingMode newMode)
{
    if (mode != newMode)
    {
        mode = newMode;
        repaint();

        // A change between the two editable modes keeps the overlay in place, including one a
        // subclass has set.
        if (mode == normalMode)
            overlayComp.reset();
        else if (overlayComp == nullptr)
            setOverlay (std::make_unique<ItemDragAndDropOverlayComponent>());

        // The size is the same, but this reports the content area again, so a subclass can adapt
        // it to the new mode.
        resized();
    }
}
} // namespace nyo
