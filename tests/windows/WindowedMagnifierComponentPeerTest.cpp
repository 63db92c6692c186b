#include "windows/WindowedMagnifierComponentPeer.h"

#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "windows/Nyo_MagnifierComponent.h"
#include "windows/Nyo_PeerHolderComp.h"

#include <gtest/gtest.h>

namespace
{
/** Design-size editor stand-in with one text field at (100, 50, 200, 24). */
struct FieldContent : juce::Component
{
    // The content sets no size of its own; the fixture passes the design size to the view.
    FieldContent()
    {
        field.setBounds (100, 50, 200, 24);
        addAndMakeVisible (field);
    }
    juce::TextEditor field;
};

struct TestWindow : juce::TopLevelWindow
{
    // The false keeps the window off the desktop, so a test that needs a native window adds it
    // itself.
    TestWindow()
      : juce::TopLevelWindow ("magnifier test", false)
    {
        setSize (400, 300);
    }
};

/** Every magnifier holder on the desktop lies behind every other desktop component: the framework's X11 windows take
    each desktop component in front of them for one with a native window. */
testing::AssertionResult holdersLieBehindEveryWindow()
{
    // One pass is enough: the first component that is not a holder is remembered, and a holder met
    // at a higher index lies in front of it.
    auto& desktop = juce::Desktop::getInstance();
    const juce::Component* firstWindow = nullptr;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* c = desktop.getComponent (i);
        const auto isHolder = dynamic_cast<Nyo_PeerHolderComp*> (c) != nullptr;
        if (! isHolder && firstWindow == nullptr)
            firstWindow = c;
        if (isHolder && firstWindow != nullptr)
            return testing::AssertionFailure()
                   << "a holder at index " << i << " lies in front of \"" << firstWindow->getName() << "\"";
    }
    return testing::AssertionSuccess();
}

/** The desktop's components other than holders, from the back to the front. */
juce::Array<juce::Component*> windowsInOrder()
{
    juce::Array<juce::Component*> windows;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (dynamic_cast<Nyo_PeerHolderComp*> (desktop.getComponent (i)) == nullptr)
            windows.add (desktop.getComponent (i));
    return windows;
}

struct MagnifierWindowFixture : testing::Test
{
    // The order of the members matters: the JUCE initialiser comes first so that it outlives every
    // component, and the window comes before the view that is given its address, so the view is
    // destroyed first.
    juce::ScopedJuceInitialiser_GUI gui;
    TestWindow window;
    FieldContent* content = new FieldContent();
    WindowedMagnifierComponentPeer view { content, &window, true };

    void SetUp() override
    {
        window.addAndMakeVisible (view);
        // This is the design size, the one at which the scale is 1.
        view.setDefaultSize (400, 300);
    }
};
} // namespace

using MagnifierWindow = MagnifierWindowFixture;
// The tests that give a window on the display the keyboard focus run alone: another test's window taking the
// display's focus would take their keys.
using MagnifierWindowOnTheDisplay = MagnifierWindow;

TEST_F (MagnifierWindow, ScaleFollowsTheWidth)
{
    struct Case
    {
        int width;
        double scale;
        bool hasPeer;
        juce::Rectangle<int> magnifierBounds;
    };
    const Case cases[] = { { 400, 1.0, false, { 0, 0, 400, 300 } },
                           { 401, 401.0 / 400.0, true, { 0, 0, 401, 301 } },
                           { 800, 2.0, true, { 0, 0, 800, 600 } },
                           { 200, 0.5, true, { 0, 0, 400, 300 } } }; // full design size below 1
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        // A height of three quarters of the width keeps the proportions of the design size. At 401
        // the height 300.75 rounds to 301, and as 301 / 300 is more than 401 / 400 the width still
        // sets the scale.
        view.setSize (c.width, juce::roundToInt (c.width * 0.75));
        auto* magnifier = view.getMagnifierComponent();
        EXPECT_DOUBLE_EQ (magnifier->getScaleFactor(), c.scale);
        EXPECT_EQ (magnifier->getMagnifyingPeer() != nullptr, c.hasPeer);
        EXPECT_EQ (magnifier->getBounds(), c.magnifierBounds);
        // The content size is the unrounded product, 300.75 high at width 401, while the
        // magnifier's bounds are whole pixels.
        EXPECT_DOUBLE_EQ (view.getContentWidth(), 400 * c.scale);
        EXPECT_DOUBLE_EQ (view.getContentHeight(), 300 * c.scale);
    }
}

TEST_F (MagnifierWindow, InABoxOfOtherProportionsTheContentIsFittedWhole)
{
    // The expected scale is the smaller of width / 400 and height / 300: 800 x 300 offers 2 and 1
    // and gets 1, and 200 x 600 offers 0.5 and 2 and gets 0.5.
    struct Case
    {
        int width, height;
        double scale;
    };
    // Lower than the proportions: the height sets the scale, so the bottom is never cut.
    const Case cases[] = { { 800, 300, 1.0 }, { 400, 150, 0.5 }, { 400, 297, 297.0 / 300.0 }, { 200, 600, 0.5 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        view.setSize (c.width, c.height);
        EXPECT_DOUBLE_EQ (view.getMagnifierComponent()->getScaleFactor(), c.scale);
        EXPECT_LE (view.getContentHeight(), c.height);
        EXPECT_LE (view.getContentWidth(), c.width);
    }
}

TEST_F (MagnifierWindow, ContainersNameTheWindowAndTheMagnifier)
{
    EXPECT_EQ (view.getTopLevelWindowComponent(), &window);
    // Scale 2 brings the peer and its holder into use; at scale 1 there is no magnifying peer.
    view.setSize (800, 600);
    auto* container = Nyo_MagnifierContainer::findContainerOf (&content->field);
    ASSERT_NE (container, nullptr);
    EXPECT_EQ (container, view.getMagnifierComponent()->getHolder());
    EXPECT_EQ (container->getTopLevelWindowComponent(), &window);
    EXPECT_EQ (container->getMagnifierComponent(), view.getMagnifierComponent());
}

TEST_F (MagnifierWindowOnTheDisplay, AClickThroughTheMagnifierGivesTheFieldTheKeyboardFocusAndItsKeys)
{
    window.addToDesktop();
    window.setVisible (true);
    window.toFront (true);
    auto* windowPeer = window.getPeer();
    ASSERT_NE (windowPeer, nullptr);
    // Focus arrives as an event from the display, so the message loop has to run, here for up to
    // 3000 ms. A display that gives no focus skips the test instead of failing it.
    if (! MessageLoop::runUntil ([&] { return windowPeer->isFocused(); }, 3000))
        GTEST_SKIP() << "the X server gave the test window no input focus";

    view.setSize (800, 600);
    auto* magnifier = view.getMagnifierComponent();
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    magnifier->mouseDown (mouseEventOn (*magnifier, { 250, 120 }, left)); // the field's (25, 10) at scale 2
    magnifier->mouseUp (mouseEventOn (*magnifier, { 250, 120 }, left));
    EXPECT_TRUE (content->field.hasKeyboardFocus (false));

    // The key goes to the window's own peer, not to the magnifying one, so it reaches the field
    // only if the click made the field the focused component.
    windowPeer->handleKeyPress (juce::KeyPress ('q', {}, 'q'));
    EXPECT_EQ (content->field.getText(), "q");
}

TEST_F (MagnifierWindow, TheHolderStaysBehindEveryWindowAndTheWindowsKeepTheirOrder)
{
    window.addToDesktop();
    window.setVisible (true);
    juce::Component before ("before"), later ("later");
    before.addToDesktop (0);
    auto* magnifier = view.getMagnifierComponent();
    auto* holder = magnifier->getHolder();

    // The steps build on each other and must run in this order; the scale change after the added
    // window, for example, shows that the new window keeps its place too.
    const std::pair<const char*, std::function<void()>> steps[] = {
        { "the first scale other than 1", [&] { view.setSize (800, 600); } },
        { "a scale change", [&] { view.setSize (200, 150); } },
        { "a window added later", [&] { later.addToDesktop (0); } },
        { "another scale change", [&] { view.setSize (600, 450); } },
        { "the peer made anew", [&] { magnifier->putHolderOnDesktopAgain(); } },
    };
    auto& desktop = juce::Desktop::getInstance();
    for (const auto& [what, step] : steps)
    {
        SCOPED_TRACE (what);
        // The order is noted before the step. A window that the step itself adds belongs at the
        // front, the end of the list; in later steps it is already there and nothing is added.
        auto expectedOrder = windowsInOrder();
        step();
        if (later.isOnDesktop())
            expectedOrder.addIfNotAlreadyThere (&later);
        ASSERT_TRUE (holder->isOnDesktop());
        EXPECT_EQ (desktop.getComponent (0), holder);
        EXPECT_TRUE (holdersLieBehindEveryWindow());
        EXPECT_EQ (windowsInOrder(), expectedOrder) << "every other component keeps its place";
        // The magnifier must name the holder's current peer, also after the last step has replaced
        // it.
        EXPECT_EQ (magnifier->getMagnifyingPeer(), holder->getPeer());
    }
    later.removeFromDesktop();
    before.removeFromDesktop();
}

TEST_F (MagnifierWindowOnTheDisplay, TheWindowGainingTheFocusPutsTheInvisiblePeerBackBehindEveryWindow)
{
    // Needed for grabKeyboardFocus further down to give the window itself the focus.
    window.setWantsKeyboardFocus (true);
    window.addToDesktop();
    window.setVisible (true);
    window.toFront (true);
    auto* windowPeer = window.getPeer();
    ASSERT_NE (windowPeer, nullptr);
    if (! MessageLoop::runUntil ([&] { return windowPeer->isFocused(); }, 3000))
        GTEST_SKIP() << "the X server gave the test window no input focus";

    view.setSize (800, 600);
    auto* holder = view.getMagnifierComponent()->getHolder();
    holder->getPeer()->handleBroughtToFront(); // now in front of every window
    auto& desktop = juce::Desktop::getInstance();
    // Makes sure that the holder has really left the back; otherwise the checks at the end would
    // pass without anything having been moved.
    ASSERT_NE (desktop.getComponent (0), holder);

    window.grabKeyboardFocus();
    ASSERT_TRUE (window.hasKeyboardFocus (false));
    // Called directly, so the check does not wait for the desktop's own notice of the focus
    // change, which comes through the message loop.
    view.globalFocusChanged (&window);
    EXPECT_EQ (desktop.getComponent (0), holder);
    EXPECT_TRUE (holdersLieBehindEveryWindow());
    EXPECT_EQ (view.getMagnifierComponent()->getMagnifyingPeer(), holder->getPeer());
}
