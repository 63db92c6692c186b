// The frame pacer on real windows: a repaint in a window is painted with the next messages while the window's own
// frame timer rests, the pacer rests once nothing repaints, the displays report the resting rate only while it runs,
// and a window it cannot watch keeps it at the full rate.

#include "framework/FramePacer.h"
#include "support/MessageLoop.h"
#include "support/RepaintCounter.h"

#include <gtest/gtest.h>

namespace
{
struct Painted final : juce::Component
{
    int paints = 0;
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
