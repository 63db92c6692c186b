#pragma once

// The transparent overlay of a docking panel's column layout: it holds the column boundaries and places the
// document windows, which stay children of the panel beneath it, between them.

#include "MDIColumnsDragger.h"

class MDIPanel;

class MDIColumnsComponent : public juce::Component, public juce::ChangeListener
{
public:
    MDIColumnsComponent() = default;
    ~MDIColumnsComponent() override;

    /** Rebuilds the boundaries at equal spacing for the panel's documents and lays the windows out. */
    void populate();

    /** Scales the boundaries to the new width, keeping their proportions, and lays the windows out. */
    void resized() override;

    /** A boundary was dragged: the windows follow. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    int getNumColumns() const noexcept { return numColumns; }
    int getNumBoundaries() const noexcept { return boundaries.size(); }
    MDIColumnsDragger* getBoundary (int index) const noexcept { return boundaries[index]; }

    static constexpr int minimumSpacing = 33;
    static constexpr int windowIndent = 2;

private:
    void applyLimits();
    void layOutWindows();
    void removeBoundaries();

    MDIPanel* panel = nullptr;
    int numColumns = 0;
    bool populating = false;
    juce::OwnedArray<MDIColumnsDragger> boundaries;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MDIColumnsComponent)
};
