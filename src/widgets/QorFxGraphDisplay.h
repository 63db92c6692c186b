#pragma once

// The plot of the graph widget: draws the record it was given (grid, curve, marker) in the graph's colours.
// Message thread only.

#include "GraphGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class QorFxGraphDisplay : public juce::Component
{
public:
    QorFxGraphDisplay (juce::Colour curveColour, int thickness, juce::Colour gridColour);
    ~QorFxGraphDisplay() override;

    /** The record to draw, read afresh at every paint; null: nothing. */
    void setRecordSource (std::function<GraphGeometry::Record()> source);
    bool hasRecord() const noexcept { return static_cast<bool> (recordSource); }

    /** What the next paint draws. */
    GraphGeometry::Geometry getGeometry() const;

    void paint (juce::Graphics& g) override;
    void resized() override { repaint(); }

private:
    juce::Colour curveColour, gridColour;
    int thickness;
    std::function<GraphGeometry::Record()> recordSource;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxGraphDisplay)
};
