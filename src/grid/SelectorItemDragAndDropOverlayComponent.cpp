/*
 * Runs a handle's drag from press to release. The press records the grab point, and the first
 * movement beyond a click starts the container's drag picture. Each drag event also sends the
 * strip the mouse position and restarts a timer, which sends that position again while the mouse
 * rests. The release stops the timer, resets the handle and has the strip lay out its items. The
 * handle is the direct parent, looked up at each event.
 */
#include "SelectorItemDragAndDropOverlayComponent.h"

#include "GridSelectors.h"
#include "SelectorComponent.h"
#include "iGridPanel.h"

SelectorItemDragAndDropOverlayComponent::SelectorItemDragAndDropOverlayComponent (const juce::String& name,
                                                                                  bool vertical)
  : juce::Component (name),
    isVertical (vertical)
{
}

SelectorItemDragAndDropOverlayComponent::~SelectorItemDragAndDropOverlayComponent() = default;

SelectorComponent* SelectorItemDragAndDropOverlayComponent::getHandle() const
{
    return dynamic_cast<SelectorComponent*> (getParentComponent());
}

// Fills the handle, so that presses land here and not on the button below.
void SelectorItemDragAndDropOverlayComponent::parentSizeChanged()
{
    setBounds (0, 0, getParentWidth(), getParentHeight());
}

void SelectorItemDragAndDropOverlayComponent::mouseDown (const juce::MouseEvent& e)
{
    stopTimer();
    isDragging = false;

    if (auto* handle = getHandle())
    {
        // The overlay sits at the handle's origin, so these are handle coordinates too.
        handle->setDragOffset (e.x, e.y);
        handle->setState (juce::Button::buttonDown);
    }
}

void SelectorItemDragAndDropOverlayComponent::mouseDrag (const juce::MouseEvent& e)
{
    auto* handle = getHandle();

    // Passes once per press, when the mouse has gone beyond a click. The strip is told of each
    // drag event further down, even before that.
    if (! isDragging && ! e.mouseWasClicked())
    {
        isDragging = true;

        if (auto* container = nyo::DragAndDropContainer::findParentDragContainerFor (this))
        {
            // A row handle's picture moves only up and down, a column handle's only sideways.
            if (isVertical)
                container->setConstraints (true, 0, false, 0);
            else
                container->setConstraints (false, 0, true, 0);

            container->startDragging (selectorDragDescription, handle, {}, false, nullptr, false);

            if (handle != nullptr)
            {
                handle->setBeingDragged (true);

                if (handle->getEditingMode() == nyo::ToolbarItemComponent::editableOnToolbar)
                    handle->setVisible (false);
            }
        }
    }

    if (handle == nullptr)
        return;

    auto* strip = handle->getStrip();

    if (strip == nullptr)
        return;

    // Kept for timerCallback, which has no mouse event of its own to read them from.
    draggedItem = handle;
    // The event is relative to this overlay, while the strip expects its own coordinates.
    const auto p = e.getEventRelativeTo (strip).getPosition();
    lastX = p.x;
    lastY = p.y;
    strip->itemDragMove (selectorDragDescription, handle, p.x, p.y, e);
    // Restarting resets the full interval, so the timer fires only after 100 ms without a drag
    // event.
    startTimer (100);
}

void SelectorItemDragAndDropOverlayComponent::timerCallback()
{
    auto* strip = draggedItem != nullptr ? draggedItem->getStrip() : nullptr;

    // A handle that has left its strip ends the repeats.
    if (strip == nullptr)
    {
        stopTimer();
        return;
    }

    // The drag move reads no more of its event than that it has one.
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), { (float) lastX, (float) lastY },
                              juce::ModifierKeys::currentModifiers, juce::MouseInputSource::defaultPressure,
                              juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                              juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, strip, strip,
                              now, { (float) lastX, (float) lastY }, now, 1, true);
    strip->itemDragMove (selectorDragDescription, draggedItem, lastX, lastY, e);
}

void SelectorItemDragAndDropOverlayComponent::mouseUp (const juce::MouseEvent& e)
{
    // Comes first, so that no further step follows the release.
    stopTimer();
    isDragging = false;

    if (auto* handle = getHandle())
    {
        handle->setBeingDragged (false);
        handle->setState (juce::Button::buttonNormal);

        if (auto* strip = handle->getStrip())
        {
            // The strip hears of the release before its items are laid out again.
            strip->onMouseUp (e);
            strip->updateAllItemPositions (true);
        }
    }
}

void SelectorItemDragAndDropOverlayComponent::paint (juce::Graphics& g)
{
    auto* handle = getHandle();

    // Draws only during a press, and only on a handle that is editable on the toolbar and inside a
    // grid panel.
    if (! isMouseButtonDown() || handle == nullptr
        || handle->getEditingMode() != nyo::ToolbarItemComponent::editableOnToolbar
        || findParentComponentOfClass<iGridPanel>() == nullptr)
        return;

    // The press puts the handle in its down state; this lays the up arrow over the down picture.
    const auto& image = isVertical ? handle->rowSelectorsUp : handle->columnSelectorsUp;

    if (image.isValid())
    {
        g.setOpacity (1.0f);
        g.drawImageAt (image, 0, 0);
    }
}
