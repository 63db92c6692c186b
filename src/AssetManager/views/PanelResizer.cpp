/*
 * Moves a vertical divider within the limits set on it and leaves the new layout to its change
 * listeners. A drag step is measured in the parent's coordinates, checked against minX and maxX,
 * applied to the bounds and then announced. Hovering only asks for a repaint, because paint reads
 * the mouse state afresh to pick the shade.
 */
#include "PanelResizer.h"

#include "AssetManager/views/AssetManagerComponent.h"
#include "skins/SkinManager.h"

PanelResizer::PanelResizer (AssetManagerComponent* ownerView)
  : owner (ownerView)
{
    setName ("PanelResizer");
    gripper = SkinManager::getImageFromHashcodeAndTest (juce::String ("pane-gripper.png").hashCode64());
}

PanelResizer::~PanelResizer() = default;

void PanelResizer::mouseMove (const juce::MouseEvent&)
{
    repaint();
}

void PanelResizer::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void PanelResizer::mouseDown (const juce::MouseEvent&) {}

void PanelResizer::mouseDrag (const juce::MouseEvent& e)
{
    auto* parent = getParentComponent();
    // The divider moves under the pointer while dragged, so its own coordinates shift with it; the
    // parent's stay put and match minX and maxX.
    const auto x = parent != nullptr ? e.getEventRelativeTo (parent).getPosition().x : e.getPosition().x + getX();
    // Past a limit the divider does not stop at the limit: it stays where the last accepted step put it.
    if (x < minX || x > maxX)
        return;
    setBounds (x, 6, getWidth(), getHeight());
    // Sent asynchronously: quick steps may merge into one message, so listeners must read the
    // current bounds.
    sendChangeMessage();
}

juce::MouseCursor PanelResizer::getMouseCursor()
{
    return locked ? juce::MouseCursor::NormalCursor : juce::MouseCursor::LeftRightResizeCursor;
}

juce::Colour PanelResizer::shadeOf (juce::Colour viewColour, bool highlighted)
{
    return highlighted ? viewColour.brighter (0.4f) : viewColour.darker (0.2f);
}

void PanelResizer::paint (juce::Graphics& g)
{
    const auto colour = owner != nullptr ? owner->getViewColour() : juce::Colours::grey;
    g.fillAll (shadeOf (colour, isMouseOverOrDragging()));
    if (gripper.isValid())
        g.drawImageAt (gripper, getWidth() / 2 - gripper.getWidth() / 2, getHeight() / 2 - gripper.getHeight() / 2);
}

void PanelResizer::resized() {}
