/*
 * Stands in for a native window so that the framework can treat the magnified content as if it had
 * one. Positions go from design coordinates through the magnifier's scale to the magnifier and on
 * to the screen, or the same way back, and repaints end in the magnifier. The native handle, focus
 * and text input are borrowed from the magnifier's real peer, which is looked up anew at each call
 * because it may be null.
 */
#include "windows/Nyo_MagnifyingPeer.h"

#include "windows/Nyo_MagnifierComponent.h"

Nyo_MagnifyingPeer::Nyo_MagnifyingPeer (juce::Component& holder, int peerStyleFlags, Nyo_MagnifierComponent& owner)
  : juce::ComponentPeer (holder, peerStyleFlags),
    magnifier (owner)
{
}

Nyo_MagnifyingPeer::~Nyo_MagnifyingPeer() = default;

void* Nyo_MagnifyingPeer::getNativeHandle() const
{
    auto* realPeer = magnifier.getPeer();
    return realPeer != nullptr ? realPeer->getNativeHandle() : nullptr;
}

juce::Point<int> Nyo_MagnifyingPeer::getScreenPosition() const
{
    return magnifier.getScreenPosition();
}

juce::Rectangle<int> Nyo_MagnifyingPeer::getBounds() const
{
    // The size is the holder's design size, unscaled, although the position is the magnifier's on
    // the screen.
    return { getScreenPosition(),
             getScreenPosition() + juce::Point<int> (component.getWidth(), component.getHeight()) };
}

juce::Point<float> Nyo_MagnifyingPeer::localToGlobal (juce::Point<float> p)
{
    const auto scale = magnifier.getScaleFactor();
    return magnifier
        .localPointToGlobal (juce::Point<int> (juce::roundToInt (p.x * scale), juce::roundToInt (p.y * scale)))
        .toFloat();
}

juce::Point<float> Nyo_MagnifyingPeer::globalToLocal (juce::Point<float> screenPosition)
{
    // The result is rounded to whole design pixels: at scale 2.5 a magnifier x of 9 gives 3.6 and
    // so 4.
    const auto scale = magnifier.getScaleFactor();
    const auto q = magnifier.getLocalPoint (nullptr, screenPosition);
    return { (float) juce::roundToInt (q.x / scale), (float) juce::roundToInt (q.y / scale) };
}

bool Nyo_MagnifyingPeer::contains (juce::Point<int> p, bool) const
{
    // The limit is the magnifier's size, not the holder's. Below scale 1 the window content
    // therefore keeps the magnifier at design size, or design points near the right and bottom
    // edges would be refused.
    return p.x >= 0 && p.y >= 0 && p.x < magnifier.getWidth() && p.y < magnifier.getHeight();
}

bool Nyo_MagnifyingPeer::isFocused() const
{
    // The content can only take the focus while this peer says it is focused: lend the real window's focus too.
    if (magnifier.hasKeyboardFocus (true) || component.hasKeyboardFocus (true))
        return true;
    auto* realPeer = magnifier.getPeer();
    return realPeer != nullptr && realPeer->isFocused();
}

void Nyo_MagnifyingPeer::grabFocus()
{
    if (auto* realPeer = magnifier.getPeer())
        realPeer->grabFocus();
}

void Nyo_MagnifyingPeer::textInputRequired (juce::Point<int>, juce::TextInputTarget&)
{
    // The framework lets only the peer itself ask for text input; the real window asks again for whatever it finds.
    if (auto* realPeer = magnifier.getPeer())
        realPeer->refreshTextInputTarget();
}

juce::Rectangle<int> Nyo_MagnifyingPeer::scaledRepaintArea (juce::Rectangle<int> area, double scale) noexcept
{
    // The corner is cut down and the size gets a spare pixel to cover that: x 3, width 5 at scale
    // 1.5 becomes x 4, width 9, reaching 13 where the exact edge is 12.
    return { (int) (area.getX() * scale), (int) (area.getY() * scale), juce::roundToInt (area.getWidth() * scale) + 1,
             juce::roundToInt (area.getHeight() * scale) + 1 };
}

void Nyo_MagnifyingPeer::repaint (const juce::Rectangle<int>& area)
{
    magnifier.repaint (scaledRepaintArea (area, magnifier.getScaleFactor()));
}
