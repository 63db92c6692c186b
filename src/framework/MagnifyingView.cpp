#include "MagnifyingView.h"

namespace nyo
{
juce::Component* MagnifyingView::stepIntoMagnified (juce::Component* hit, juce::Point<int> screenPos)
{
    while (auto* view = dynamic_cast<MagnifyingView*> (hit))
    {
        auto* surface = view->getMagnifiedSurface();
        if (surface == nullptr || ! surface->isOnDesktop())
            break;
        // the surface's peer maps the screen point to design coordinates
        auto* inner = surface->getComponentAt (surface->getLocalPoint (nullptr, screenPos));
        if (inner == nullptr)
            break;
        hit = inner;
    }
    return hit;
}
} // namespace nyo
