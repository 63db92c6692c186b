#pragma once

// Drives the framework's real mouse source through a window's peer, so that drags started from mouse callbacks see a
// dragging mouse source, as they do with a real mouse. Needs a display (run under xvfb-run).

#include <juce_gui_basics/juce_gui_basics.h>

class PeerMouse
{
public:
    /** Events go to the peer of window, which must be on the desktop. */
    explicit PeerMouse (juce::Component& window);

    /** Releases any button still down. */
    ~PeerMouse();

    /** Presses the button (left unless mods says otherwise) at the position of component's point. */
    void down (juce::Component& component, juce::Point<int> position,
               juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier);
    /** Moves the pressed mouse to component's point. */
    void drag (juce::Component& component, juce::Point<int> position);
    /** Moves the pressed mouse in steps from its current position to component's point. */
    void dragInSteps (juce::Component& component, juce::Point<int> position, int steps);
    /** Releases the button at component's point. */
    void up (juce::Component& component, juce::Point<int> position);
    /** Moves the mouse with no button down. */
    void move (juce::Component& component, juce::Point<int> position);
    /** Turns the wheel by one notch (up for a positive deltaY) with the mouse at component's point. */
    void wheel (juce::Component& component, juce::Point<int> position, float deltaY);

    /** The same, in screen coordinates. */
    void dragToScreen (juce::Point<int> screenPosition);
    void upAtScreen (juce::Point<int> screenPosition);

private:
    void send (juce::Point<int> screenPosition, juce::ModifierKeys mods);

    juce::Component& window;
    juce::ModifierKeys buttons;
    juce::Point<int> last;
    juce::int64 time = 1000;
};
