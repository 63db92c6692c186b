#pragma once

// Presses and releases keys on the X server itself (the XTEST extension, as xdotool does), so that the editor gets
// real key events: the key-down and key-up state changes that buttons with shortcuts follow, not only key presses
// handed to one component. The key goes to the window holding the X input focus. Needs a display (xvfb-run).

#include <juce_gui_basics/juce_gui_basics.h>

namespace FakeKeys
{
/** Gives window (on the desktop) the X input focus and waits until its peer has it. True when it does. */
bool focus (juce::Component& window);

/** Presses or releases the key (a JUCE key code such as juce::KeyPress::returnKey) and waits until the framework saw
    it. True when it did. */
bool down (int keyCode);
bool up (int keyCode);

/** Presses (isDown) or releases the key on the display and returns at once, as a quick hand does: what the keys set off
    (a menu that opens, a window that closes) may come before the framework has seen the release. True when sent. */
bool post (int keyCode, bool isDown);
} // namespace FakeKeys
