#pragma once

// The two strips of arrow handles beside the routing grid: one handle per row on its left (the row strip, vertical)
// and one per column above it (the column strip, horizontal). Dragging a handle drags its row or column with the
// pointer; each time the handle passes a neighbour the two change places in the grid view and the model. The release
// ends the grid drag: one change broadcast and one undo snapshot when rows or columns changed places, none for a
// plain click. Message thread only.
//
// What the panel provides: it derives from iGridPanel (the grid view's moveRow, moveColumn, shiftRow, shiftColumn,
// resetOffset and layout metrics) and is an ancestor of both strips. It builds them as GridSelectors (false, 12,
// panel) and GridSelectors (true, 4, panel) once the grid view's metrics are set (the item gap and start offset are
// taken at construction), places them, and at every skin reading sets each strip's background image and position
// and calls populateComponent().
//
// Skin attributes read by the handles (skin document root, then):
//   <GridUnitSkin>
//     <Grid rowSelectorsUp="..." rowSelectorsDown="..." columnSelectorsUp="..." columnSelectorsDown="..." .../>
//   </GridUnitSkin>
// Each is an image entry name of the skin archive; a missing one shows the skin's missing-image picture. The panel
// reads the strips' backgrounds itself (rowSelectorsBG, columnSelectorsBG and their offsets).

#include "SelectorColumnFactory.h"
#include "SelectorRowFactory.h"
#include "framework/Toolbar.h"

class iGridPanel;

class GridSelectors : public nyo::Toolbar
{
public:
    /** A row strip (vertical) or column strip (horizontal) of count handles, in editing mode, with the item gap and
        start offset taken from the panel's grid metrics now, and a transparent background. */
    GridSelectors (bool isRowSelector, int count, iGridPanel* panel);
    ~GridSelectors() override;

    /** Replaces the handles by count fresh ones and lays them out. */
    void populateComponent();

    void setBackgroundImage (const juce::Image& image);
    void positionBackgroundImage (int x, int y);

    /** Ends the grid drag at the release of a handle and lays the grid out. */
    void onMouseUp (const juce::MouseEvent& e);

    iGridPanel* getPanel() const noexcept { return panel; }

    /** Draws only the background image. */
    void paint (juce::Graphics&) override;

    /** One step of a handle drag; x and y in this strip's coordinates. */
    void itemDragMove (const juce::String& description, juce::Component* source, int x, int y,
                       const juce::MouseEvent& e) override;
    void itemDragExit (const juce::String& description, juce::Component* source) override;
    void itemDropped (const juce::String& description, juce::Component* source, int x, int y,
                      const juce::MouseEvent& e) override;

    const bool isRowSelector;
    const int count;
    juce::Image backgroundImage;
    int backgroundX = 0, backgroundY = 0;
    int lastIndex = -1;
    int currentIndex = -1;

private:
    iGridPanel* panel;
    SelectorColumnFactory columnFactory;
    SelectorRowFactory rowFactory;
    bool exchangedDuringDrag = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridSelectors)
};
