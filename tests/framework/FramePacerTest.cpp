// The frame pacer on real windows: a repaint in a window is painted with the next messages while the window's own
// frame timer rests, the pacer rests once nothing repaints, the displays report the resting rate only while it runs,
// and a window it cannot watch keeps it at the full rate; input events a question to the X server left in the X
// library's queue reach the window.

// The test framework comes before the X headers, whose macros (None, Bool, ...) it would not survive; the X headers
// are there to leave a click in the X library's queue as a question to the X server does.
#include <gtest/gtest.h>

#if defined(__linux__)
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "framework/FramePacer.h"
#include "support/MessageLoop.h"
#include "support/RepaintCounter.h"

namespace
{
struct Painted final : juce::Component
{
    int paints = 0, presses = 0, releases = 0;
    void mouseDown (const juce::MouseEvent&) override { ++presses; }
    void mouseUp (const juce::MouseEvent&) override { ++releases; }
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::darkgrey);
    }
};

/** A window on the desktop with a child that counts its paints. */
struct TestWindow final : juce::Component
{
    Painted child;

    TestWindow()
    {
        setOpaque (true);
        addAndMakeVisible (child);
        child.setOpaque (true);
        setBounds (40, 40, 200, 120);
        child.setBounds (getLocalBounds());
    }
    ~TestWindow() override { removeFromDesktop(); }
    void show()
    {
        setVisible (true);
        addToDesktop (0);
    }
};

std::vector<std::optional<double>> displayRates()
{
    std::vector<std::optional<double>> rates;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        rates.push_back (display.verticalFrequencyHz);
    return rates;
}
} // namespace

TEST (FramePacer, PaintsARepaintAtOnceWhileTheWindowsOwnFrameTimerRests)
{
    FramePacer::Use pacer;
    TestWindow window;
    window.show();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return FramePacer::isWatching (window); }));
    ASSERT_TRUE (
        MessageLoop::runUntil ([&] { return window.child.paints > 0 && ! FramePacer::hasPaintInFlight (window); }));
    ASSERT_TRUE (MessageLoop::runUntil ([] { return ! FramePacer::isPacing(); }));

    // The window's own frame timer rests (once a second); the pacer paints in its next frame (with the next message,
    // or a frame period after the last one) and then rests again.
    const auto before = window.child.paints;
    window.child.repaint();
    EXPECT_TRUE (FramePacer::isPacing());
    ASSERT_TRUE (MessageLoop::runUntil ([] { return ! FramePacer::isPacing(); }));
    EXPECT_EQ (window.child.paints, before + 1);
}

TEST (FramePacer, DisplaysReportTheRestingRateOnlyWhileItRuns)
{
    const auto own = displayRates();
    ASSERT_FALSE (own.empty());
    int fastest = 0;
    for (const auto& rate : own)
        fastest =
            juce::jmax (fastest, rate.has_value() && juce::roundToInt (*rate) > 0 ? juce::roundToInt (*rate) : 100);
    {
        FramePacer::Use pacer;
        FramePacer::Use second; // a second user changes nothing
        EXPECT_TRUE (FramePacer::isInUse());
        for (const auto& rate : displayRates())
            EXPECT_EQ (rate, std::optional<double> ((double) FramePacer::restingFrameRate));
        EXPECT_EQ (FramePacer::getFrameRate(), fastest);
    }
    EXPECT_FALSE (FramePacer::isInUse());
    EXPECT_EQ (displayRates(), own);
}

TEST (FramePacer, WatchesTheWindowsItFindsAndPacesWhileOneCannotBeWatched)
{
    FramePacer::Use pacer;
    TestWindow found;
    found.show();
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return FramePacer::isWatching (found); }));
    ASSERT_TRUE (MessageLoop::runUntil ([] { return ! FramePacer::isPacing(); }));

    // A window with a cached image of its own: its repaints are not seen, so every frame is painted while it shows.
    {
        TestWindow foreign;
        int repaints = 0;
        RepaintCounter::install (foreign, repaints);
        foreign.show();
        EXPECT_FALSE (FramePacer::isWatching (foreign));
        EXPECT_TRUE (MessageLoop::runUntil ([] { return FramePacer::isPacing(); }));
        const auto before = foreign.child.paints;
        foreign.child.repaint();
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return foreign.child.paints > before; }));
        EXPECT_TRUE (FramePacer::isPacing());
    }
    EXPECT_TRUE (MessageLoop::runUntil ([] { return ! FramePacer::isPacing(); }));
}

#if JUCE_LINUX
TEST (FramePacer, HandsOnAClickTheXLibraryHeldInItsQueue)
{
    FramePacer::Use pacer;
    TestWindow window;
    window.show();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return FramePacer::isWatching (window); }));
    ASSERT_TRUE (
        MessageLoop::runUntil ([&] { return window.child.paints > 0 && ! FramePacer::hasPaintInFlight (window); }));
    ASSERT_TRUE (MessageLoop::runUntil ([] { return ! FramePacer::isPacing(); }));

    // A press and a release sent to the window and read back by a round trip, as any question to the X server reads
    // what came meanwhile: they wait in the X library's queue and the connection has nothing more to read.
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    const auto handle = (::Window) (juce::pointer_sized_uint) window.getPeer()->getNativeHandle();
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        for (const auto type : { ButtonPress, ButtonRelease })
        {
            XEvent event {};
            event.xbutton.type = type;
            event.xbutton.display = display;
            event.xbutton.window = handle;
            event.xbutton.root = x->xRootWindow (display, x->xDefaultScreen (display));
            event.xbutton.x = event.xbutton.y = 20;
            event.xbutton.button = Button1;
            event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            event.xbutton.same_screen = True;
            x->xSendEvent (display, handle, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
        }
        x->xSync (display, False);
        ASSERT_GE (x->xEventsQueued (display, QueuedAlready), 2);
    }

    EXPECT_TRUE (MessageLoop::runUntil ([&] { return window.child.presses == 1 && window.child.releases == 1; }));
}
#endif
