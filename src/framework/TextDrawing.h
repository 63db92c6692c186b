#pragma once

// One-line text drawing that can keep the end of a text visible, and the colour inversion of an image, as the
// editor's title bars, tabs and magnified editor use them. Message thread (any thread for images nobody else paints).

#include <juce_graphics/juce_graphics.h>

namespace nyo
{
/** The framework's one-line drawText, except that with both useEllipsesIfTooBig and keepEnd set a text too wide for its
    box loses whole characters at its beginning instead of its end: the rest is laid out against the box's right edge,
    so its end stays visible. */
void drawText (juce::Graphics& g, const juce::String& text, int x, int y, int width, int height,
               juce::Justification justification, bool useEllipsesIfTooBig, bool keepEnd);

/** Inverts the three colour bytes of every pixel of an ARGB image in place (alpha unchanged; on a premultiplied pixel
    each colour byte becomes alpha minus itself, which is the same inversion). Images of another format stay as they
    are. Returns whether the image was changed. */
bool invert (juce::Image& image);
} // namespace nyo
