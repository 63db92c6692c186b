/*
 * Turns positions in a component into screen positions and hands them to the window's peer as
 * mouse events. Button events and moves go through send, which keeps the last position and a
 * made-up clock; buttons carries the pressed state from down through the drags to up. A drag
 * therefore needs a down before it.
 */
#include "PeerMouse.h"

PeerMouse::PeerMouse (juce::Component& w)
  : window (w)
{
    jassert (window.getPeer() != nullptr);
}

PeerMouse::~PeerMouse()
{
    // A button left down would keep the framework's shared mouse source dragging after this object
    // is gone.
    if (buttons.isAnyMouseButtonDown())
        upAtScreen (last);
}

void PeerMouse::send (juce::Point<int> screenPosition, juce::ModifierKeys mods)
{
    last = screenPosition;
    // Event times rise by 20 ms from 1000, independent of the real clock, so the first event is at
    // 1020.
    time += 20;

    // The peer is looked up for each event, since a callback may have taken the window off the
    // desktop; the event is then dropped.
    if (auto* peer = window.getPeer())
        peer->handleMouseEvent (
            juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (screenPosition.toFloat()), mods,
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
}

void PeerMouse::down (juce::Component& component, juce::Point<int> position, juce::ModifierKeys mods)
{
    const auto screen = component.localPointToGlobal (position);
    // The mouse first arrives without buttons, so the press happens where it already is. The mods
    // given must include a button, or nothing is pressed.
    send (screen, buttons.withoutMouseButtons());
    buttons = mods;
    juce::ModifierKeys::currentModifiers = mods;
    send (screen, mods);
}

void PeerMouse::drag (juce::Component& component, juce::Point<int> position)
{
    dragToScreen (component.localPointToGlobal (position));
}

void PeerMouse::dragInSteps (juce::Component& component, juce::Point<int> position, int steps)
{
    // The start is copied because each step changes last. From x 10 to 40 in 3 steps gives 20, 30
    // and 40; with steps below 1 nothing is sent.
    const auto from = last.toFloat();
    const auto to = component.localPointToGlobal (position).toFloat();

    for (int i = 1; i <= steps; ++i)
        dragToScreen ((from + (to - from) * ((float) i / (float) steps)).roundToInt());
}

void PeerMouse::up (juce::Component& component, juce::Point<int> position)
{
    upAtScreen (component.localPointToGlobal (position));
}

void PeerMouse::move (juce::Component& component, juce::Point<int> position)
{
    send (component.localPointToGlobal (position), buttons.withoutMouseButtons());
}

void PeerMouse::wheel (juce::Component& component, juce::Point<int> position, float deltaY)
{
    move (component, position);
    // The wheel event bypasses send, so it advances the clock itself.
    time += 20;
    juce::MouseWheelDetails details;
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    if (auto* peer = window.getPeer())
        peer->handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, peer->globalToLocal (last.toFloat()),
                                time, details);
}

void PeerMouse::dragToScreen (juce::Point<int> screenPosition)
{
    send (screenPosition, buttons);
}

void PeerMouse::upAtScreen (juce::Point<int> screenPosition)
{
    // Only the button flags are cleared, which makes the event a release; keyboard modifiers given
    // to down remain until the next down.
    buttons = buttons.withoutMouseButtons();
    juce::ModifierKeys::currentModifiers = buttons;
    send (screenPosition, buttons);
}
