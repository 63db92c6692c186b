#include "ControlComponent.h"

// The panel's drop logic: assets dragged out of an asset list and files dragged onto the preset display.

bool ControlComponent::isInterestedInDragSource (const juce::String&, juce::Component*)
{
    return false;
}

void ControlComponent::itemDragEnter (const juce::String&, juce::Component*, int, int) {}

void ControlComponent::itemDragMove (const juce::String&, juce::Component*, int, int, const juce::MouseEvent&) {}

void ControlComponent::itemDragExit (const juce::String&, juce::Component*) {}

void ControlComponent::itemDropped (const juce::String&, juce::Component*, int, int, const juce::MouseEvent&) {}
