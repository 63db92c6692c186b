#include "RealtimeModifiers.h"

#include "RuntimeLibrary.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h> // the types and declarations only: the library is opened at run time, as the framework does
#include <X11/keysym.h>

namespace RealtimeModifiers
{
namespace
{
/** The four Xlib functions the keyboard query needs, from the library the framework has loaded already. */
struct Xlib
{
    decltype (&XOpenDisplay) openDisplay = nullptr;
    decltype (&XQueryKeymap) queryKeymap = nullptr;
    decltype (&XKeysymToKeycode) keysymToKeycode = nullptr;
    decltype (&XCloseDisplay) closeDisplay = nullptr;

    bool isComplete() const
    {
        return openDisplay != nullptr && queryKeymap != nullptr && keysymToKeycode != nullptr
               && closeDisplay != nullptr;
    }

    /** Null when the library or one of its functions is missing. */
    static const Xlib* get()
    {
        static const Xlib functions = []
        {
            Xlib found;
            const RuntimeLibrary library ("libX11.so.6");
            library.find ("XOpenDisplay", found.openDisplay);
            library.find ("XQueryKeymap", found.queryKeymap);
            library.find ("XKeysymToKeycode", found.keysymToKeycode);
            library.find ("XCloseDisplay", found.closeDisplay);
            return found;
        }();
        return functions.isComplete() ? &functions : nullptr;
    }
};
} // namespace

bool isAltDown()
{
    if (juce::ModifierKeys::getCurrentModifiersRealtime().isAltDown())
        return true;

    const auto* x = Xlib::get();
    if (x == nullptr)
        return false;

    // A short connection of our own, so the framework's display and its locks stay untouched.
    auto* display = x->openDisplay (nullptr);
    if (display == nullptr)
        return false;

    char keys[32] = {};
    x->queryKeymap (display, keys);

    bool down = false;
    for (const auto symbol : { XK_Alt_L, XK_Alt_R, XK_Meta_L, XK_Meta_R })
    {
        const auto code = x->keysymToKeycode (display, static_cast<KeySym> (symbol));
        if (code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0)
            down = true;
    }

    x->closeDisplay (display);
    return down;
}
} // namespace RealtimeModifiers
