#pragma once

// A component that shows other components magnified. The content it shows is not among its children: it lies on a
// surface of its own, a desktop component whose peer maps screen positions into the content's design coordinates.
// That surface stays at the back of the desktop's order, where no window's hit test reaches it, so a search for what
// lies under a screen point (a drag's search for its drop target) finds the magnifying component and steps from it
// into its surface here. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace nyo
{
class MagnifyingView
{
public:
    virtual ~MagnifyingView() = default;

    /** The desktop component that carries the magnified content, or null while the content is an ordinary child. */
    virtual juce::Component* getMagnifiedSurface() const noexcept = 0;

    /** hit, found under screenPos; where hit is a magnifying view with a surface on the desktop, the surface's
        deepest component under that point instead (also through nested views). A point the surface passes over
        leaves hit itself. */
    static juce::Component* stepIntoMagnified (juce::Component* hit, juce::Point<int> screenPos);
};
} // namespace nyo
