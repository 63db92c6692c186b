// qe_map_titles: prints the title of every window mapped on the display, one line each, from the moment it prints
// "ready", for as long as it runs. A message that the editor shows while it ends is mapped and gone again within
// milliseconds; asking for the windows' titles from time to time would miss it. Used by the end-to-end scripts.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

namespace
{
int ignoreErrors (Display*, XErrorEvent*)
{
    return 0;
}

/** The window's title (WM_NAME, which the framework sets as UTF-8 text); empty when it has none or is gone already. */
std::string titleOf (Display* display, Window window)
{
    std::string title;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty (display, window, XA_WM_NAME, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                            &remaining, &data)
            == Success
        && data != nullptr)
    {
        if (format == 8)
            title.assign (reinterpret_cast<const char*> (data), count);
        XFree (data);
    }
    return title;
}
} // namespace

int main()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "qe_map_titles: no display\n");
        return 1;
    }

    XSetErrorHandler (ignoreErrors); // a window may be gone before its title is asked for
    XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
    XSync (display, False);
    std::printf ("ready\n");
    std::fflush (stdout);

    for (;;)
    {
        XEvent event;
        XNextEvent (display, &event);
        if (event.type != MapNotify)
            continue;

        const auto title = titleOf (display, event.xmap.window);
        std::printf ("%s\n", title.empty() ? "?" : title.c_str()); // "?": gone already, or untitled
        std::fflush (stdout);
    }
}
