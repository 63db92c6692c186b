// Prints a line "<ms since the epoch> <window id>" for every window mapped on the display from the moment it prints
// "ready", so that scripts/startup.sh can time a program's first window to the millisecond in the same clock as its
// start, with no polling delay. The window's title is asked for afterwards (the window is still there).

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>

namespace
{
int ignoreErrors (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

int main()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "qe_map_watch: no display\n");
        return 1;
    }

    XSetErrorHandler (ignoreErrors);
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

        const auto now = std::chrono::duration_cast<std::chrono::milliseconds> (
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        std::printf ("%lld 0x%lx\n", static_cast<long long> (now), static_cast<unsigned long> (event.xmap.window));
        std::fflush (stdout);
    }
}
