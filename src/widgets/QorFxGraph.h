#pragma once

// The graph widget: a skinned background with a plot of a curve that a unit model computed into its record (a filter
// response, a controller or modifier shape). Message thread only; the models fill the records on the message thread
// before drawGraph.

#include "QorFxGraphDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

class QorFxGraph : public juce::Component
{
public:
    /** background: a skin image entry name (empty: none, and the graph is 0 by 0); colours ARGB; plotArea: the
        display's bounds inside the graph. */
    QorFxGraph (const juce::String& background, juce::uint32 curveColour, int thickness, juce::uint32 gridColour,
                juce::Rectangle<int> plotArea);
    ~QorFxGraph() override;

    /** Draws this record from now on and writes the display's size into its width and height; null keeps the record
        drawn before. The records are the unit models' and outlive the graph. */
    void drawGraph (PROTOCOL2::GRAPH* record);
    void drawGraph (PROTOCOL1::GRAPH* record);

    QorFxGraphDisplay& getDisplay() noexcept { return display; }

    void paint (juce::Graphics& g) override;

private:
    juce::Image background;
    QorFxGraphDisplay display;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxGraph)
};
