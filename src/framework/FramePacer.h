#pragma once

// The framework's windows on Linux paint what waits to be painted on a frame timer of their own, at the display's
// refresh rate (100 Hz where the display reports none) for as long as the window is on the desktop, whether or not
// anything waits: each tick wakes the framework's timer thread several times and the message thread once, about 1% of
// a core for a window that shows nothing new. While the pacer is in use it takes that over. The displays report a
// resting rate, so the windows made from then on tick their own frame timers once a second (which still frees a
// window's back buffer after a while without painting). The pacer paints every window's waiting areas in a frame
// when a repaint is asked for: at once when the last frame is a frame period (of the display's own rate) ago, else
// at that time; a repaint now and then costs one wake-up instead of a hundred a second. A few times a second it looks
// for windows that came or went and areas the X server asked to have drawn again; after a window came, went or took
// the focus one more frame follows the first.
// It sees a window's repaints through a watch set as the window's cached image: the framework tells a top-level
// component's cached image of every repaint inside it before it hands the area to the window, and never paints a
// top-level one. A window that has a cached image of its own cannot be watched; while one is on the desktop the
// pacer stays at the full rate. Each look and each frame also hands on the input events that questions to the X
// server (its own, the framework's timers') left waiting in the X library's queue. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class FramePacer
{
public:
    /** While at least one Use lives the pacer runs and the displays report the resting rate; when the last one goes
        the displays get their own rates back. */
    class Use
    {
    public:
        Use();
        ~Use();
        Use (const Use&) = delete;
        Use& operator= (const Use&) = delete;
    };

    /** The rate of the windows' own frame timers while the pacer runs, in Hz. */
    static constexpr int restingFrameRate = 1;
    /** How often the pacer looks for windows that came or went and areas to draw again, in Hz. */
    static constexpr int restingLookRate = 4;

    static bool isInUse();
    /** Whether the pacer sees the repaints of this top-level component. It watches every window it finds on the
        desktop without a cached image; watch() watches one at once (unless it has a cached image of its own). */
    static bool isWatching (const juce::Component& topLevel);
    static void watch (juce::Component& topLevel);
    /** Whether a frame is on its way. */
    static bool isPacing();
    /** Whether the window's last paint is still on its way to the X server (it cannot paint again until it is). */
    static bool hasPaintInFlight (const juce::Component& topLevel);
    /** The full rate: the fastest display's own refresh rate, 100 Hz where none is reported (as the framework
        does). */
    static int getFrameRate();
};
