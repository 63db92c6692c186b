/*
 * Sends pointer, button and modifier events to the X server, each over a short-lived connection,
 * then runs the message loop until JUCE shows the result. Moves are confirmed by a global mouse
 * listener, buttons and modifiers by JUCE's current modifier state. Each call returns false when
 * the display can't be opened or the wait fails.
 */
#include "FakePointer.h"

#include "MessageLoop.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef KeyPress // an X event type, not juce::KeyPress

namespace FakePointer
{
namespace
{
template <typename Fake>
bool onDisplay (Fake&& fake)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    fake (display);
    XSync (display, False);
    XCloseDisplay (display);
    return true;
}
} // namespace

bool moveTo (juce::Point<int> screenPosition)
{
    // The mouse source's position is read live from the server: the event's arrival is what tells that the
    // framework has seen the move.
    struct LastEvent : juce::MouseListener
    {
        void mouseMove (const juce::MouseEvent& e) override { position = e.getScreenPosition(); }
        void mouseDrag (const juce::MouseEvent& e) override { position = e.getScreenPosition(); }
        void mouseEnter (const juce::MouseEvent& e) override { position = e.getScreenPosition(); }
        // Far outside any screen, so the comparison below can't succeed before an event has
        // arrived.
        juce::Point<int> position { -1000000, -1000000 };
    } last;
    auto& desktop = juce::Desktop::getInstance();
    desktop.addGlobalMouseListener (&last);
    // The server counts physical pixels while JUCE events carry logical ones: on a single display
    // at scale 2, (100, 50) is sent as (200, 100).
    const auto physical = desktop.getDisplays().logicalToPhysical (screenPosition.toFloat()).roundToInt();
    const auto sent =
        onDisplay ([physical] (Display* d) { XTestFakeMotionEvent (d, -1, physical.x, physical.y, CurrentTime); });
    const auto seen =
        sent && MessageLoop::runUntil ([&last, screenPosition] { return last.position == screenPosition; });
    // Reached whether or not the move was seen, because the listener is a local object and must
    // not stay registered after the return.
    desktop.removeGlobalMouseListener (&last);
    return seen;
}

bool button (bool down)
{
    if (! onDisplay ([down] (Display* d) { XTestFakeButtonEvent (d, 1, down ? True : False, CurrentTime); }))
        return false;
    return MessageLoop::runUntil ([down] { return juce::ModifierKeys::currentModifiers.isLeftButtonDown() == down; });
}

bool modifier (int flag, bool down)
{
    // Any flag other than altModifier presses Shift, while the wait below tests the flag as it was
    // passed.
    const KeySym sym = flag == juce::ModifierKeys::altModifier ? XK_Alt_L : XK_Shift_L;
    if (! onDisplay ([sym, down] (Display* d)
                     { XTestFakeKeyEvent (d, XKeysymToKeycode (d, sym), down ? True : False, CurrentTime); }))
        return false;
    return MessageLoop::runUntil (
        [flag, down] { return ((juce::ModifierKeys::currentModifiers.getRawFlags() & flag) != 0) == down; });
}
} // namespace FakePointer
