#pragma once

// Moves the pointer and presses its left button and the Alt and Shift keys on the X server itself (the XTEST
// extension, as xdotool does), so that the editor sees what a real mouse does: window events, and a button that the
// framework's real-time query finds down (a drag leaving the windows is only handed to the desktop then). Each call
// waits until the framework has seen its event. Needs a display (xvfb-run).

#include <juce_gui_basics/juce_gui_basics.h>

namespace FakePointer
{
/** Moves the pointer to a screen position. True once a window of the framework had the move (outside every window
    only while a button is down there, which keeps the pointer with the window it was pressed in). */
bool moveTo (juce::Point<int> screenPosition);

/** Presses or releases the left button. True once the framework saw it. */
bool button (bool down);

/** Presses or releases Alt (Option) or Shift: a juce::ModifierKeys flag, altModifier or shiftModifier. The key goes
    to the window holding the X input focus (FakeKeys::focus). True once the framework saw it. */
bool modifier (int flag, bool down);
} // namespace FakePointer
