/*
 * Turns JUCE key codes into X key events, sends them through the display server and waits on the
 * message loop until JUCE reports the wanted state. down() and up() share one path, which posts
 * the event and then polls; post() alone skips the polling. Keys go to the focused window, so
 * focus() has to come first.
 */
#include "FakeKeys.h"

#include "MessageLoop.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef KeyPress // an X event type, not juce::KeyPress

namespace FakeKeys
{
namespace
{
KeySym keySymFor (int keyCode)
{
    if (keyCode == juce::KeyPress::returnKey)
        return XK_Return;
    if (keyCode == juce::KeyPress::escapeKey)
        return XK_Escape;
    if (keyCode == juce::KeyPress::tabKey)
        return XK_Tab;
    if (keyCode == juce::KeyPress::downKey)
        return XK_Down;
    if (keyCode == juce::KeyPress::upKey)
        return XK_Up;
    return (KeySym) keyCode; // letters and digits: their own code
}

bool send (int keyCode, bool isDown)
{
    return post (keyCode, isDown)
           && MessageLoop::runUntil ([keyCode, isDown]
                                     { return juce::KeyPress::isKeyCurrentlyDown (keyCode) == isDown; });
}
} // namespace

bool post (int keyCode, bool isDown)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    XTestFakeKeyEvent (display, XKeysymToKeycode (display, keySymFor (keyCode)), isDown ? True : False, CurrentTime);
    // Waits until the server has handled the request, so closing the connection next can't lose
    // the event.
    XSync (display, False);
    XCloseDisplay (display);
    return true;
}

bool focus (juce::Component& window)
{
    window.toFront (true);
    return MessageLoop::runUntil (
        [&window]
        {
            // Asked again at each check until the peer has the focus; a window without a peer
            // keeps the condition false.
            if (auto* peer = window.getPeer(); peer != nullptr && ! peer->isFocused())
                peer->grabFocus();
            return window.getPeer() != nullptr && window.getPeer()->isFocused();
        });
}

bool down (int keyCode)
{
    return send (keyCode, true);
}

bool up (int keyCode)
{
    return send (keyCode, false);
}
} // namespace FakeKeys
