/*
 * Divides a docking panel's width into one column per document. With n documents there are n + 1
 * boundaries, and the window of document j lies between boundaries j and j + 1. populate() builds
 * the boundaries, resized() rescales them, and a drag reports itself through a change message;
 * each path then refreshes the drag limits and places the windows.
 */
#include "MDIColumnsComponent.h"

#include "MDIColumnsDragger.h"
#include "MDIPanel.h"
#include "MDIPanelWindow.h"

MDIColumnsComponent::~MDIColumnsComponent()
{
    removeBoundaries();
}

void MDIColumnsComponent::removeBoundaries()
{
    // Must run before clear(), which deletes the boundaries. Deleted components leave their parent
    // by themselves, so deleteAllChildren() does not meet them again.
    for (auto* boundary : boundaries)
        boundary->removeChangeListener (this);
    boundaries.clear();
    deleteAllChildren();
}

void MDIColumnsComponent::applyLimits()
{
    const auto last = boundaries.size() - 1;
    for (int i = 0; i <= last; ++i)
    {
        auto* boundary = boundaries.getUnchecked (i);
        if (i == 0 || i == last)
        {
            boundary->locked = true;
            continue;
        }

        // Limits come from where the neighbours are now, so they go stale whenever one moves. With
        // neighbours at 0 and 300 the range is 33 to 267.
        const auto left = boundaries.getUnchecked (i - 1)->getX() + minimumSpacing;
        const auto right = boundaries.getUnchecked (i + 1)->getX() - minimumSpacing;
        boundary->locked = right == left;
        if (! boundary->locked)
        {
            boundary->minX = left;
            boundary->maxX = right;
        }
    }
}

void MDIColumnsComponent::populate()
{
    populating = true;
    panel = findParentComponentOfClass<MDIPanel>();
    numColumns = panel != nullptr ? panel->getNumDocuments() : 0;

    removeBoundaries();

    const auto parentWidth = getParentComponent() != nullptr ? getParentWidth() : getWidth();
    const auto height = getParentComponent() != nullptr ? getParentHeight() : getHeight();
    for (int i = 0; i <= numColumns; ++i)
    {
        auto* boundary = boundaries.add (new MDIColumnsDragger (i));
        addAndMakeVisible (boundary);
        boundary->addChangeListener (this);

        // Testing i == 0 first also avoids dividing by zero without documents. Three documents in
        // 1000 pixels give 0, 333, 666 and 1000.
        const auto x = i == 0 ? 0 : (i == numColumns ? parentWidth : i * parentWidth / numColumns);
        boundary->setBounds (x, 0, MDIColumnsDragger::width, height);
        boundary->locked = i == 0 || i == numColumns;
    }

    applyLimits();
    toFront (false);
    // Clicks beside the boundaries pass through to the windows beneath; the boundaries still
    // receive theirs.
    setInterceptsMouseClicks (false, true);
    resized();
    populating = false;
}

void MDIColumnsComponent::resized()
{
    const auto height = getParentComponent() != nullptr ? getParentHeight() : getHeight();
    if (! boundaries.isEmpty())
    {
        // Counting the last boundary's own width brings it inside the edge: at 1000 wide, a
        // boundary at 1000 moves to 994.
        const auto factor = (double) getWidth() / (double) (boundaries.getLast()->getX() + MDIColumnsDragger::width);
        for (auto* boundary : boundaries)
            boundary->setTopLeftPosition ((int) (boundary->getX() * factor), 0);
    }

    applyLimits();
    for (auto* boundary : boundaries)
        boundary->setBounds (boundary->getX(), 0, MDIColumnsDragger::width, height);

    panel = findParentComponentOfClass<MDIPanel>();
    numColumns = panel != nullptr ? panel->getNumDocuments() : 0;
    applyLimits();
    layOutWindows();
}

void MDIColumnsComponent::layOutWindows()
{
    if (panel == nullptr)
        return;

    const auto height = getParentComponent() != nullptr ? getParentHeight() : getHeight();
    // The second test guards against documents added before the boundaries are rebuilt.
    for (int j = 0; j < numColumns && j + 1 < boundaries.size(); ++j)
    {
        auto* document = panel->getDocument (j);
        auto* window = document != nullptr ? document->findParentComponentOfClass<MDIPanelWindow>() : nullptr;
        if (window == nullptr || window->findParentComponentOfClass<MDIPanel>() == nullptr)
            continue;

        const auto left = boundaries.getUnchecked (j)->getX();
        const auto right = boundaries.getUnchecked (j + 1)->getX();
        // Boundaries at 331 and 662 give a window at 333 that is 331 wide.
        window->setBounds (left + windowIndent, 0, right - left, height);
    }
}

void MDIColumnsComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
    if (populating)
        return;

    panel = findParentComponentOfClass<MDIPanel>();
    numColumns = panel != nullptr ? panel->getNumDocuments() : 0;
    applyLimits();
    layOutWindows();
}
