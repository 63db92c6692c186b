#pragma once

// The grid editor's strip of eight tools (controllers, cable, shunt, bypass, initialise, trash, undo, redo) beside
// the routing grid. A click on a tool acts on the selected block or the whole grid, a tool can be dragged onto a cell,
// and a cell dragged onto a tool takes the tool's action (see GridToolComponent). Message thread only.
//
// What the panel provides: it derives from iGridPanel and is an ancestor of the toolbar; it builds the toolbar as
// GridToolbar (true, graph, panel), adds it, calls populateComponent(), places it and sets the item gap from the skin.
// It clears controllersEngaged when another block or button is chosen.
//
// Skin elements read by the tools (skin document root, then):
//   <GridUnitSkin>
//     <Tools>
//       <Tool name="Controllers" upImage="..." overImage="..." downImage="..." disabledImage="..." toolTip="..."/>
//       ... one Tool each for name = "Controllers", "Cable", "Bypass", "Shunt", "Delete", "Undo", "Redo",
//       "Initialize" (exact spelling); the four image attributes are entry names of the skin archive.
//     </Tools>
//   </GridUnitSkin>
// The tools' length along a vertical strip is the height of the Controllers tool's upImage (its width in a
// horizontal strip). A skin without <Tools>, or a tool without its <Tool>, shows the skin's missing-image picture.
// The panel itself reads the attributes of <Tools> (position, size, toolButtonSpacingY).

#include "GridToolbarItemFactory.h"
#include "framework/Toolbar.h"

class GridFilterGraph;
class iGridPanel;

class GridToolbar : public nyo::Toolbar
{
public:
    /** Editing off, item gap -1 (the panel sets its own), the orientation, a transparent background. */
    GridToolbar (bool isVertical, GridFilterGraph* graph, iGridPanel* panel);
    ~GridToolbar() override;

    /** Fills the strip with the factory's eight tools. */
    void populateComponent();

    /** The grid view's tool action on the selected block. */
    void setCurrentlySelectedBlockFromToolOfType (GridToolbarItemFactory::ToolbarItemTypeIDs tool, int argument);

    GridFilterGraph* getGraph() const noexcept { return graph; }
    iGridPanel* getPanel() const noexcept { return panel; }

    void itemDragMove (const juce::String& description, juce::Component* source, int x, int y,
                       const juce::MouseEvent& e) override;
    void itemDragExit (const juce::String& description, juce::Component* source) override;
    void itemDropped (const juce::String& description, juce::Component* source, int x, int y,
                      const juce::MouseEvent& e) override;

    GridToolbarItemFactory factory;
    int spareToolArgument = 0;

    /** The controllers tool was clicked last; cleared by the panel when another block or button is chosen. */
    bool controllersEngaged = false;

private:
    GridFilterGraph* graph;
    iGridPanel* panel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridToolbar)
};
