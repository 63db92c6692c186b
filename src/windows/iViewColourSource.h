#pragma once

// What an asset-manager view tells the look-and-feel about itself: its view colour, which the table headers and
// scroll bars anywhere inside it take as their base colour. Message thread.

#include <juce_graphics/juce_graphics.h>

/** Implemented by the asset manager's views; the look-and-feel finds it among a component's ancestors. */
class iViewColourSource
{
public:
    virtual ~iViewColourSource() = default;

    /** The colour the view was given (its "view colour"). */
    virtual juce::Colour getViewColour() const = 0;
};
