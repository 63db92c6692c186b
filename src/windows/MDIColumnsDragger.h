#pragma once

// One boundary of the docked-column layout: dragged sideways it widens one column at its neighbour's expense; as a
// drop target it reorders a docked window to its position or docks a free window there.

#include "MDIDnDTarget.h"

class MDIColumnsDragger : public MDIDnDTarget, public juce::Component, public juce::ChangeBroadcaster
{
public:
    explicit MDIColumnsDragger (int columnIndex);

    static constexpr int width = 6;

    bool locked = false;
    int minX = 0;
    int maxX = 0;
    bool dragOver = false;
    int columnIndex = 0;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }
    bool isTargetActive() override { return dragOver; }

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void paint (juce::Graphics& g) override;
    juce::MouseCursor getMouseCursor() override;
    void resized() override {}

    /** What a drag to x (in the overlay's coordinates) does: the new left edge, or -1 when the boundary stays. */
    int acceptedDragPosition (int x) const noexcept;

private:
    void setDragOver (bool over);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MDIColumnsDragger)
};
