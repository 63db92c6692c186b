#pragma once

// Whether two pictures are the same: the same size and format, and the same colour at every pixel. marginRows rows at
// the top and at the bottom are left out, for pictures whose edges may differ by design (a neighbour's descenders).

#include <juce_graphics/juce_graphics.h>

inline bool samePixels (const juce::Image& a, const juce::Image& b, int marginRows = 0)
{
    if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
        return false;
    for (int y = marginRows; y < a.getHeight() - marginRows; ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                return false;
    return true;
}
