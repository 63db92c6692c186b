#include "GridToolbar.h"

#include "iGridPanel.h"

GridToolbar::GridToolbar (bool isVertical, GridFilterGraph* g, iGridPanel* p)
  : graph (g),
    panel (p)
{
    setEditingActive (false);
    setItemGap (-1);
    setVertical (isVertical);
    setColour (backgroundColourId, juce::Colours::black.withAlpha (0.0f));
}

GridToolbar::~GridToolbar() = default;

void GridToolbar::populateComponent()
{
    addDefaultItems (factory);
}

void GridToolbar::setCurrentlySelectedBlockFromToolOfType (GridToolbarItemFactory::ToolbarItemTypeIDs tool,
                                                           int argument)
{
    if (panel != nullptr)
        panel->setCurrentlySelectedBlockFromToolOfType (tool, argument);
}

void GridToolbar::itemDragMove (const juce::String& description, juce::Component* source, int x, int y,
                                const juce::MouseEvent& e)
{
    nyo::Toolbar::itemDragMove (description, source, x, y, e);
}

void GridToolbar::itemDragExit (const juce::String&, juce::Component*) {}

void GridToolbar::itemDropped (const juce::String&, juce::Component*, int, int, const juce::MouseEvent&) {}
