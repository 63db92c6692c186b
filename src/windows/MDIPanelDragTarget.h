/*
 * Keeps one flag, dragOver, that the drag callbacks set and that both paint and isTargetActive
 * read, so a dragging MDIPanelWindow learns from it whether the target under the mouse is lit.
 */
#pragma once

// The drop zone behind every document of a docking panel: a dockable window dropped on it is docked at the end.

#include "MDIDnDTarget.h"

class MDIPanelDragTarget : public juce::Component, public MDIDnDTarget
{
public:
    MDIPanelDragTarget() = default;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    // False makes the framework hide the drag image over this target; MDIPanelWindow's timer shows
    // it again while its drag is near a panel target.
    bool shouldDrawDragImageWhenOver() override { return false; }
    bool isTargetActive() override { return dragOver; }

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override { repaint(); }
    void mouseMove (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void paint (juce::Graphics& g) override;
    void resized() override { repaint(); }

private:
    void setDragOver (bool over);

    bool dragOver = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MDIPanelDragTarget)
};
