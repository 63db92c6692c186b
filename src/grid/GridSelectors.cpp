/*
 * Runs a strip of drag handles, one per grid row or column, that reorders the grid while a handle
 * is being dragged. The constructor takes spacing from the panel and gives the matching factory
 * its handle count, which populateComponent() then uses to create the items. Each drag move goes
 * to the panel as an offset and, when the index changes, an exchange; releasing the mouse ends the
 * drag and resets the tracking.
 */
#include "GridSelectors.h"

#include "iGridPanel.h"

GridSelectors::GridSelectors (bool rowSelector, int numHandles, iGridPanel* p)
  : isRowSelector (rowSelector),
    count (numHandles),
    panel (p)
{
    setVertical (isRowSelector);
    setEditingActive (true);

    // The count must be set before populateComponent() asks this factory for its items.
    if (isRowSelector)
        rowFactory.count = count;
    else
        columnFactory.count = count;

    if (panel != nullptr)
    {
        const auto metrics = panel->getGridLayoutMetrics();
        setItemGap ((isRowSelector ? metrics.blockSpacingY : metrics.blockSpacingX) - 3);
        setStartOffset (isRowSelector ? metrics.blockOffsetY : metrics.blockOffsetX);
    }

    setColour (backgroundColourId, juce::Colours::black.withAlpha (0.0f));
}

GridSelectors::~GridSelectors() = default;

void GridSelectors::populateComponent()
{
    if (isRowSelector)
        addDefaultItems (rowFactory);
    else
        addDefaultItems (columnFactory);

    updateAllItemPositions (true);
}

void GridSelectors::setBackgroundImage (const juce::Image& image)
{
    backgroundImage = image;
}

void GridSelectors::positionBackgroundImage (int x, int y)
{
    backgroundX = x;
    backgroundY = y;
}

void GridSelectors::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImageAt (backgroundImage, backgroundX, backgroundY);
}

void GridSelectors::itemDragMove (const juce::String& description, juce::Component* source, int x, int y,
                                  const juce::MouseEvent& e)
{
    if (source == nullptr)
        return;

    const auto name = source->getName();
    const auto k = getIndexOfChildComponent (source);

    if (k < 0)
        return;

    if (currentIndex == -1)
        currentIndex = k;

    // One place per step, so every neighbour passed is exchanged in turn.
    int f = k;
    // With currentIndex 2 and k 5, f becomes 3; further moves at the same k give 4, then 5.
    if (k > currentIndex + 1)
        f = currentIndex + 1;
    else if (k <= currentIndex - 1)
        f = currentIndex - 1;
    currentIndex = f;

    if (panel != nullptr)
    {
        // The first move of a drag has lastIndex -1, so it records the starting place without
        // exchanging anything.
        const auto exchange = lastIndex >= 0 && f != lastIndex;

        if (name.matchesWildcard ("*_row_*", true))
        {
            panel->moveRow (f, x, y);
            if (exchange)
                panel->shiftRow (f, f > lastIndex);
            // Stays set once an exchange happened, even if the handle is dragged back to its
            // starting place.
            exchangedDuringDrag = exchangedDuringDrag || exchange;
        }
        else if (name.matchesWildcard ("*_column_*", true))
        {
            panel->moveColumn (f, x, y);
            if (exchange)
                panel->shiftColumn (f, f > lastIndex);
            exchangedDuringDrag = exchangedDuringDrag || exchange;
        }
    }

    lastIndex = f;
    nyo::Toolbar::itemDragMove (description, source, x, y, e);
}

void GridSelectors::itemDragExit (const juce::String&, juce::Component*) {}

// Nothing is left to do on a drop: the exchanges were made during the drag, and onMouseUp()
// finishes it.
void GridSelectors::itemDropped (const juce::String&, juce::Component*, int, int, const juce::MouseEvent&) {}

void GridSelectors::onMouseUp (const juce::MouseEvent&)
{
    // Without this reset, the next drag would step from the old handle's place and exchange the
    // wrong neighbours.
    lastIndex = currentIndex = -1;

    if (panel != nullptr)
    {
        // Only a drag that exchanged rows or columns is an edit: a click must not mark the preset changed or take a
        // snapshot, which would also drop the redo history.
        panel->resetOffset (std::exchange (exchangedDuringDrag, false));
        panel->updateGridItemPositions (true);
    }
}
