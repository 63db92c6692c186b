/*
 * Handles both uses of a column boundary: moving it with the mouse and dropping a window on it. A
 * drag moves the boundary within the limits its overlay has set in minX, maxX and locked, then
 * sends a change message so that the overlay places the windows again. A drop passes columnIndex
 * on as the window's new position.
 */
#include "MDIColumnsDragger.h"

#include "MDIPanel.h"
#include "MDIPanelWindow.h"

MDIColumnsDragger::MDIColumnsDragger (int index)
  : columnIndex (index)
{
}

bool MDIColumnsDragger::isInterestedInDragSource (const SourceDetails& details)
{
    // A source component that has since been deleted reads as null and is refused.
    return dynamic_cast<MDIPanelWindow*> (details.sourceComponent.get()) != nullptr;
}

void MDIColumnsDragger::setDragOver (bool over)
{
    dragOver = over;
    repaint();
}

void MDIColumnsDragger::itemDragEnter (const SourceDetails& details)
{
    setDragOver (isInterestedInDragSource (details));
}

void MDIColumnsDragger::itemDragMove (const SourceDetails& details)
{
    setDragOver (isInterestedInDragSource (details));
}

void MDIColumnsDragger::itemDragExit (const SourceDetails&)
{
    setDragOver (false);
}

void MDIColumnsDragger::itemDropped (const SourceDetails& details)
{
    // Either drop rebuilds the columns, which replaces every boundary, this one too.
    const juce::Component::SafePointer<juce::Component> self (this);
    if (auto* window = dynamic_cast<MDIPanelWindow*> (details.sourceComponent.get()))
    {
        // A window already in a panel is only reordered, and only in docked mode; a window outside
        // any panel is added to this boundary's panel.
        if (auto* windowPanel = window->findParentComponentOfClass<MDIPanel>())
        {
            if (windowPanel->getLayoutMode() == MDIPanel::docked)
                if (auto* content = window->getContentComponent())
                    windowPanel->setOrder (content, columnIndex);
        }
        else
        {
            window->addWindowToPanel (findParentComponentOfClass<MDIPanel>(), columnIndex);
        }
    }
    if (self != nullptr)
        setDragOver (false);
}

int MDIColumnsDragger::acceptedDragPosition (int x) const noexcept
{
    // Positions out of range are refused, not clamped: with limits 33 and 267, a jump to 300
    // leaves the boundary at its last accepted place.
    if (locked || x < minX || x > maxX)
        return -1;
    return x;
}

void MDIColumnsDragger::mouseDrag (const juce::MouseEvent& e)
{
    auto* overlay = getParentComponent();
    if (overlay == nullptr)
        return;

    // Measured in the overlay's coordinates, because the boundary itself moves during the drag.
    const auto x = acceptedDragPosition (e.getEventRelativeTo (overlay).getPosition().x);
    if (x < 0)
        return;

    const auto height = overlay->getParentComponent() != nullptr ? overlay->getParentHeight() : overlay->getHeight();
    setBounds (x, 0, width, height);
    sendChangeMessage();
}

juce::MouseCursor MDIColumnsDragger::getMouseCursor()
{
    return locked ? juce::MouseCursor::NormalCursor : juce::MouseCursor::LeftRightResizeCursor;
}

void MDIColumnsDragger::paint (juce::Graphics& g)
{
    // The drop highlight takes precedence over the hover colour.
    if (dragOver)
        g.fillAll (juce::Colours::goldenrod);
    else if (isMouseOverOrDragging())
        g.fillAll (juce::Colours::lightgrey);
    else
        g.fillAll (juce::Colours::darkgrey);
}
