#pragma once

// A narrow drop gap between two tabs of a tab bar: a tab dropped on it moves there, a dockable window dropped on it
// is docked at the gap's position.

#include "MDIDnDTarget.h"

class MDITabDragTarget : public juce::Component, public MDIDnDTarget
{
public:
    MDITabDragTarget() = default;

    /** 0 before the first shown tab, k + 1 after the tab at display position k; set by the bar's layout. */
    int gapIndex = 0;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return false; }
    bool isTargetActive() override { return dragOver; }

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseMove (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void paint (juce::Graphics& g) override;
    void resized() override { repaint(); }

private:
    void setDragOver (bool over);

    bool dragOver = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MDITabDragTarget)
};
