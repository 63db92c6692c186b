#include "RealtimeModifiers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace RealtimeModifiers
{
bool isAltDown()
{
    if (juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown())
        return true;

    // A short connection of our own, so the framework's display and its locks stay untouched.
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    char keys[32] = {};
    XQueryKeymap (display, keys);

    bool down = false;
    for (const auto symbol : { XK_Alt_L, XK_Alt_R, XK_Meta_L, XK_Meta_R })
    {
        const auto code = XKeysymToKeycode (display, static_cast<KeySym> (symbol));
        if (code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0)
            down = true;
    }

    XCloseDisplay (display);
    return down;
}
} // namespace RealtimeModifiers
