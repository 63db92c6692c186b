/*
 * Drives a magnifier component through its public calls and compares what its content receives and
 * what it draws with values worked out in design coordinates. Each test gets a fresh fixture
 * holding a 400 x 300 content that counts mouse events, and steps the magnifier through scale
 * factors. Input goes straight to the magnifier's mouse handlers and must turn up in the content's
 * counters; pictures are painted into an image and sampled pixel by pixel. Several tests run all
 * their cases on one fixture, so counters and scale carry over from case to case.
 */
#include "windows/Nyo_MagnifierComponent.h"

#include "core/SettingsKeys.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "windows/Nyo_PeerHolderComp.h"

#include <gtest/gtest.h>

namespace
{
/** Design-size content: white, with a red square at (10, 10, 20, 20); remembers where it was clicked. */
struct RecordingContent : juce::Component
{
    // The sizes expected of the magnifier derive from this one: 400 x 300 at scale 2 gives 800 x
    // 600.
    RecordingContent() { setSize (400, 300); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::red);
        g.fillRect (10, 10, 20, 20);
    }
    void mouseDown (const juce::MouseEvent& e) override
    {
        ++downs;
        downAt = e.getPosition();
    }
    void mouseUp (const juce::MouseEvent&) override { ++ups; }
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails&) override
    {
        ++wheels;
        wheelAt = e.getPosition();
    }

    int downs = 0, ups = 0, wheels = 0;
    juce::Point<int> downAt, wheelAt;
};

// Calls the handlers directly, so no real pointer or window hit-testing is involved. Press and
// release share one position, so the gesture holds no movement.
void click (Nyo_MagnifierComponent& magnifier, juce::Point<float> at)
{
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    magnifier.mouseDown (mouseEventOn (magnifier, at, left));
    magnifier.mouseUp (mouseEventOn (magnifier, at, left));
}

// The image has the component's own size, so a pixel's coordinates are also the component's. It
// starts out transparent, and passing true paints the component as if it were fully opaque.
juce::Image snapshot (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}

struct MagnifierFixture : testing::Test
{
    // Must stay the first member: JUCE has to be running before the components are built, and
    // members are destroyed in reverse order, so it shuts down last.
    juce::ScopedJuceInitialiser_GUI gui;
    RecordingContent* content = new RecordingContent();
    Nyo_MagnifierComponent magnifier { content, nullptr, true };
};
} // namespace

using MagnifierComponent = MagnifierFixture;

TEST_F (MagnifierComponent, ScaleOneShowsTheContentAsAChildWithoutPeer)
{
    EXPECT_EQ (magnifier.getScaleFactor(), 1.0);
    EXPECT_EQ (magnifier.getMagnifyingPeer(), nullptr);
    EXPECT_EQ (content->getParentComponent(), &magnifier);
    EXPECT_EQ (magnifier.getBounds().getWidth(), 400);

    magnifier.setScaleFactor (2.0);
    EXPECT_NE (magnifier.getMagnifyingPeer(), nullptr);
    EXPECT_EQ (content->getParentComponent(), magnifier.getHolder());
    EXPECT_TRUE (magnifier.getHolder()->isOnDesktop());
    EXPECT_EQ (magnifier.getWidth(), 800);
    EXPECT_EQ (magnifier.getHeight(), 600);

    // Going back to 1 has to undo the move to the desktop completely. The holder itself must
    // survive this, as it is still dereferenced below.
    magnifier.setScaleFactor (1.0);
    EXPECT_EQ (magnifier.getMagnifyingPeer(), nullptr);
    EXPECT_FALSE (magnifier.getHolder()->isOnDesktop());
    EXPECT_EQ (content->getParentComponent(), &magnifier);
    EXPECT_EQ (magnifier.getWidth(), 400);
}

TEST_F (MagnifierComponent, ScaleIsClamped)
{
    // One request below the range, one above it, and one inside that must pass through unchanged.
    const std::pair<double, double> cases[] = { { 0.01, 0.125 }, { 5000.0, 1000.0 }, { 0.75, 0.75 } };
    for (const auto& [asked, expected] : cases)
    {
        magnifier.setScaleFactor (asked);
        EXPECT_EQ (magnifier.getScaleFactor(), expected) << asked;
    }
}

TEST_F (MagnifierComponent, ClicksReachTheContentAtDesignCoordinates)
{
    struct Case
    {
        double scale;
        juce::Point<float> click;
        juce::Point<int> expected;
    };
    // halves go to the even neighbour, as the framework's integer rounding does
    const Case cases[] = { { 2.0, { 101, 51 }, { 50, 26 } },
                           { 0.5, { 100, 60 }, { 200, 120 } },
                           { 1.5, { 30, 45 }, { 20, 30 } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        magnifier.setScaleFactor (c.scale);
        if (c.scale < 1.0)
            magnifier.setSize (400, 300); // as the window content does: the peer then covers the design size
        // The content is shared by all cases, so each compares against the counts taken just
        // before its own click.
        const auto downsBefore = content->downs, upsBefore = content->ups;
        click (magnifier, c.click);
        EXPECT_EQ (content->downs, downsBefore + 1);
        EXPECT_EQ (content->ups, upsBefore + 1);
        // At scale 2, (101, 51) divides to (50.5, 25.5) and rounds to (50, 26); at 0.5, (100, 60)
        // grows to (200, 120).
        EXPECT_EQ (content->downAt, c.expected);
    }
}

TEST_F (MagnifierComponent, PaintsTheContentScaled)
{
    struct Case
    {
        double scale;
        juce::Point<int> redPixel, whitePixel;
    };
    // The samples keep clear of the square's edges, where scaling may blend colours. At scale 2
    // the square spans 20 to 60, so 50 is red and 10 is white; at 0.5 it spans 5 to 15, so 10 is
    // red and 3 is white.
    const Case cases[] = { { 2.0, { 50, 50 }, { 10, 10 } },
                           { 0.5, { 10, 10 }, { 3, 3 } },
                           { 1.0, { 20, 20 }, { 5, 5 } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        magnifier.setScaleFactor (c.scale);
        const auto image = snapshot (magnifier);
        EXPECT_EQ (image.getPixelAt (c.redPixel.x, c.redPixel.y).getARGB(), juce::Colours::red.getARGB());
        EXPECT_EQ (image.getPixelAt (c.whitePixel.x, c.whitePixel.y).getARGB(), juce::Colours::white.getARGB());
    }
}

TEST_F (MagnifierComponent, ColourSettingsAlterOnlyTheMagnifiedPicture)
{
    struct Case
    {
        const char* name;
        double scale;
        int colorize, invert, satMult;
        float hue, sat, bri, con;
        juce::Colour expectedRed;
    };
    // Red has full saturation and brightness, so inverting gives cyan and multiplying the
    // saturation by 0 gives white. The cases that expect plain red still carry settings that would
    // change it, so a setting applied wrongly shows up.
    const Case cases[] = {
        { "inverted when magnified", 2.0, 1, 1, 1, 0.0f, 1.0f, 1.0f, 0.0f, juce::Colours::cyan },
        { "nothing at scale 1", 1.0, 1, 1, 1, 0.5f, 0.0f, 1.0f, 0.0f, juce::Colours::red },
        { "nothing without colorize", 2.0, 0, 1, 1, 0.5f, 0.0f, 1.0f, 0.0f, juce::Colours::red },
        { "saturation removed", 2.0, 1, 0, 1, 0.0f, 0.0f, 1.0f, 0.0f, juce::Colours::white },
        { "adjustments need the multiply flag", 2.0, 1, 0, 0, 0.0f, 0.0f, 1.0f, 0.0f, juce::Colours::red },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // These settings are globals, so every case writes all seven and inherits nothing from the
        // one before.
        gEDITOR_COLORIZE = c.colorize;
        gEDITOR_INVERT_COLORS = c.invert;
        gEDITOR_SAT_MULT = c.satMult;
        gEDITOR_HUE = c.hue;
        gEDITOR_SAT = c.sat;
        gEDITOR_BRI = c.bri;
        gEDITOR_CON = c.con;
        magnifier.setScaleFactor (c.scale);
        const auto image = snapshot (magnifier);
        // Samples the centre of the red square, design point (20, 20), which lies at (40, 40) when
        // the scale is 2.
        const auto at = juce::roundToInt (20 * c.scale);
        EXPECT_EQ (image.getPixelAt (at, at).getARGB(), c.expectedRed.getARGB());
    }
}

TEST_F (MagnifierComponent, WheelTurnsReachTheContentScaledOrGoToTheParentAtScaleOne)
{
    struct Parent : juce::Component
    {
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
        int wheels = 0;
    } parent;
    parent.addAndMakeVisible (magnifier);

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.5f;
    magnifier.setScaleFactor (2.0);
    magnifier.mouseWheelMove (mouseEventOn (magnifier, { 101, 51 }, {}), wheel);
    EXPECT_EQ (content->wheels, 1);
    EXPECT_EQ (content->wheelAt, juce::Point<int> (50, 26));
    EXPECT_EQ (parent.wheels, 0);

    magnifier.setScaleFactor (1.0);
    magnifier.mouseWheelMove (mouseEventOn (magnifier, { 10, 10 }, {}), wheel);
    EXPECT_EQ (parent.wheels, 1);
    // The magnifier belongs to the fixture and outlives this local parent, so it is detached
    // before the parent is destroyed.
    parent.removeChildComponent (&magnifier);
}
