// A free window dragged onto a panel's drop zone and released there, and the dockable window's undocking paths (dragging past a floating panel's edge, releasing outside a column panel,
// releasing a tab outside the panel, the close button) for documents and for the main window: each leaves the
// panel's list without a pointer to what left, and a free window deletes its document when it closes.

#include "DockingFixtures.h"
#include "support/MessageLoop.h"
#include "support/PeerMouse.h"
#include "windows/MDIColumnsComponent.h"
#include "windows/MDICustomTabBarButton.h"
#include "windows/MDIManagerTabbedComponent.h"
#include "windows/MDIPanelDragTarget.h"
#include "windows/MDITabCompButtonBar.h"
#include "windows/Nyo_MagnifierComponent.h"

#include <gtest/gtest.h>

using namespace DockingFixtures;

namespace
{
struct DockingUndock : testing::Test
{
    void fill (MDIPanel::LayoutMode mode)
    {
        panel.setSize (800, 400);
        panel.setLayoutMode (mode);
        for (auto* name : { "A", "B" })
            panel.addDocument (makeDocument (name), juce::Colours::grey, true);
    }

    static MDIPanelWindow* windowOf (juce::Component* document)
    {
        return dynamic_cast<MDIPanelWindow*> (document->getParentComponent());
    }

    MDICustomTabBarButton* tabOf (int index)
    {
        return dynamic_cast<MDICustomTabBarButton*> (panel.getTabComponent()->getTabBar().getTabButton (index));
    }

    /** The panel must never hold a document that is gone: every document lives in it, as a window's content or a
        tab's. Switching layouts then touches each of them (a sanitizer build sees any that is gone). */
    void expectListIntact()
    {
        auto* tabs = panel.getTabComponent();
        for (int i = 0; i < panel.getNumDocuments(); ++i)
        {
            auto* document = panel.getDocument (i);
            ASSERT_NE (document, nullptr);
            bool isTab = false;
            for (int t = 0; tabs != nullptr && t < tabs->getNumTabs(); ++t)
                isTab = isTab || tabs->getTabContentComponent (t) == document;
            EXPECT_TRUE (panel.isParentOf (document) || isTab) << document->getName();
        }
        panel.setLayoutMode (MDIPanel::tabbed); // walks every document
        panel.setLayoutMode (MDIPanel::floating);
    }

    MDIPanel panel;
};
} // namespace

TEST_F (DockingUndock, DraggingAWindowPastAFloatingPanelsEdgeTakesItsDocumentOutOfThePanel)
{
    fill (MDIPanel::floating);
    auto* a = panel.getDocument (0);
    juce::Component::SafePointer<juce::Component> document (a);
    juce::Component::SafePointer<MDIPanelWindow> window (windowOf (a));
    const auto screenBefore = window->getScreenPosition();

    window->mouseDrag (mouseAt (*window, { 900, 10 }, { 40, 10 }));

    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_EQ (window->getScreenPosition(), screenBefore);
    EXPECT_EQ (window->ownerPanel.getComponent(), &panel);
    EXPECT_EQ (window->getContentComponent(), a);
    EXPECT_EQ (documentNames (panel), juce::StringArray ({ "B" })) << "the panel no longer lists it";
    EXPECT_FALSE ((bool) a->getProperties()[MDIPanel::deleteKey]);

    window->closeButtonPressed(); // a free window: it goes, and its document with it
    EXPECT_EQ (window, nullptr);
    EXPECT_EQ (document, nullptr);
    expectListIntact();
}

TEST_F (DockingUndock, DraggingAWrappedMainWindowPastTheEdgePutsTheMainWindowItselfOnTheDesktop)
{
    fill (MDIPanel::floating);
    MainWindow main;
    main.addWindowToPanel (&panel, -1);
    juce::Component::SafePointer<MDIPanelWindow> wrapper (windowOf (&main));
    ASSERT_NE (wrapper, nullptr);

    wrapper->mouseDrag (mouseAt (*wrapper, { -300, 10 }, { 40, 10 }));
    EXPECT_EQ (wrapper, nullptr);
    EXPECT_TRUE (main.isOnDesktop());
    EXPECT_EQ (documentNames (panel), juce::StringArray ({ "A", "B" }));
    expectListIntact();
}

TEST_F (DockingUndock, ReleasingAColumnWindowOutsideThePanelFreesItAtTheMouseLessTheGrab)
{
    fill (MDIPanel::docked);
    auto* b = panel.getDocument (1);
    std::unique_ptr<MDIPanelWindow> window (windowOf (b));
    const auto screenOfRelease = window->getScreenPosition() + juce::Point<int> (1000, 40);

    window->mouseUp (mouseAt (*window, { 1000, 40 }, { 50, 10 }));

    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_EQ (window->getPosition(), screenOfRelease - juce::Point<int> (50, 10));
    EXPECT_EQ (window->getContentComponent(), b);
    EXPECT_NE (window->getMinimiseButton(), nullptr) << "minimise, maximise and close";
    EXPECT_EQ (documentNames (panel), juce::StringArray ({ "A" }));
    EXPECT_EQ (panel.getColumnsComponent()->getNumBoundaries(), 2) << "the columns were rebuilt without it";
    EXPECT_EQ (windowOf (panel.getDocument (0))->getWidth(), 794) << "one column across the panel";

    juce::Component::SafePointer<juce::Component> document (b);
    window.reset();
    EXPECT_EQ (document, nullptr) << "the free window owns its document";
    expectListIntact();
}

TEST_F (DockingUndock, ReleasingAColumnWindowThatWrapsTheMainWindowFreesTheMainWindow)
{
    fill (MDIPanel::docked);
    MainWindow main;
    main.addWindowToPanel (&panel, 0);
    ASSERT_EQ (panel.getDocument (0), &main);
    juce::Component::SafePointer<MDIPanelWindow> wrapper (windowOf (&main));

    wrapper->mouseUp (mouseAt (*wrapper, { 30, 700 }, { 10, 5 }));
    EXPECT_EQ (wrapper, nullptr);
    EXPECT_TRUE (main.isOnDesktop());
    EXPECT_EQ (main.getPosition(), juce::Point<int> (2 + 30 - 10, 700 - 5));
    EXPECT_EQ (documentNames (panel), juce::StringArray ({ "A", "B" }));
    expectListIntact();
}

TEST_F (DockingUndock, ReleasingATabOutsideThePanelMakesItsDocumentAFreeWindow)
{
    fill (MDIPanel::tabbed);
    auto* a = panel.getDocument (0);
    auto* tab = tabOf (0);
    const auto tabX = tab->getX();

    tab->mouseUp (mouseAt (*tab, { 5, 500 }, { 5, 5 }));

    auto* window = windowOf (a);
    ASSERT_NE (window, nullptr);
    std::unique_ptr<MDIPanelWindow> owned (window);
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_EQ (window->getPosition(), juce::Point<int> (tabX, 495));
    EXPECT_EQ (window->ownerPanel.getComponent(), &panel);
    EXPECT_EQ (documentNames (panel), juce::StringArray ({ "B" }));
    EXPECT_EQ (panel.getTabComponent()->getNumTabs(), 1);
    owned.reset();
    expectListIntact();
}

TEST_F (DockingUndock, ReleasingTheMainWindowsTabOutsideThePanelFreesTheMainWindowThere)
{
    fill (MDIPanel::tabbed);
    MainWindow main;
    main.addWindowToPanel (&panel, -1);
    auto* tab = tabOf (2);
    const auto tabX = tab->getX();

    tab->mouseUp (mouseAt (*tab, { 5, -300 }, { 5, 5 }));
    EXPECT_TRUE (main.isOnDesktop());
    EXPECT_TRUE (main.isVisible());
    EXPECT_EQ (main.getPosition(), juce::Point<int> (tabX, -305));
    EXPECT_EQ (main.ownerPanel.getComponent(), &panel);
    EXPECT_EQ (documentNames (panel), juce::StringArray ({ "A", "B" }));
    expectListIntact();
}

TEST_F (DockingUndock, AReleaseInsideThePanelIsAClick)
{
    fill (MDIPanel::tabbed);
    auto* tab = tabOf (0);
    tab->mouseUp (mouseAt (*tab, { 5, 5 }, { 5, 5 }, false));
    EXPECT_EQ (panel.getNumDocuments(), 2);

    panel.setLayoutMode (MDIPanel::docked);
    auto* window = windowOf (panel.getDocument (0));
    window->overPanel = true;
    window->mouseUp (mouseAt (*window, { 20, 20 }, { 20, 20 }, false));
    EXPECT_FALSE (window->overPanel);
    EXPECT_EQ (panel.getNumDocuments(), 2);
}

TEST_F (DockingUndock, TheCloseButtonInsideThePanelClosesTheDocumentAndMaximiseShowsTabs)
{
    fill (MDIPanel::floating);
    juce::Component::SafePointer<juce::Component> a (panel.getDocument (0));
    juce::Component::SafePointer<MDIPanelWindow> window (windowOf (a));

    windowOf (panel.getDocument (1))->maximiseButtonPressed();
    EXPECT_EQ (panel.getLayoutMode(), MDIPanel::tabbed);
    EXPECT_EQ (window, nullptr) << "the tabbed layout has no windows";

    panel.setLayoutMode (MDIPanel::floating);
    windowOf (a)->closeButtonPressed();
    EXPECT_EQ (a, nullptr);
    EXPECT_EQ (documentNames (panel), juce::StringArray ({ "B" }));
}

TEST_F (DockingUndock, OtherTimersAndAFreeDragAwayFromAnyPanelChangeNothing)
{
    MDIPanelWindow window (juce::Colours::grey);
    window.setContentOwned (makeDocument ("Free"), true);
    window.addToDesktop (window.getDesktopWindowStyleFlags(), nullptr);
    window.setVisible (true);

    window.overPanel = true;
    window.timerCallback (999);
    EXPECT_TRUE (window.overPanel);
    EXPECT_TRUE (window.isVisible());

    EXPECT_EQ (window.findPanelAt (5, 5), nullptr);
    window.ownerPanel = &panel;
    EXPECT_EQ (window.findPanelAt (5, 5), &panel) << "no asset manager window there: the remembered panel";

    window.mouseDrag (mouseAt (window, { 10, 10 }, { 10, 10 }));
    EXPECT_FALSE (window.overPanel) << "the panel is not under the mouse: no target is near";
    EXPECT_FALSE (window.isStandingAside());
}

namespace
{
/** The editor's main window as the docking code sees it, its content shown through a magnifier: at any scale but 1
    the magnifier's holder carries the content on the desktop, behind every window. */
struct MagnifiedMainWindow : MDIPanelWindow
{
    explicit MagnifiedMainWindow (double scale)
      : MDIPanelWindow (juce::Colours::black),
        magnifier (makeDocument ("Editor", juce::roundToInt (300 / scale), juce::roundToInt (220 / scale)), this, true)
    {
        setName ("Main");
        magnifier.setScaleFactor (scale);
        setContentNonOwned (&magnifier, true);
        addToDesktop (getDesktopWindowStyleFlags(), nullptr);
        setTopLeftPosition (300, 150);
        setVisible (true);
        if (scale != 1.0)
            magnifier.putHolderOnDesktopAgain(); // as the window gaining the focus does
    }

    bool isMainWindow() const noexcept override { return true; }
    void closeButtonPressed() override {}

    Nyo_MagnifierComponent magnifier;
};

/** An empty floating panel on the desktop at (400, 100), 500 x 400, behind the windows made after it. Reset it before
    the window docked into it goes, as the asset manager window's panel goes first. */
std::unique_ptr<MDIPanel> panelOnTheDesktop()
{
    auto panel = std::make_unique<MDIPanel>();
    panel->setLayoutMode (MDIPanel::floating);
    panel->setBounds (400, 100, 500, 400);
    panel->addToDesktop (0);
    panel->setVisible (true);
    return panel;
}
} // namespace

TEST (DockingDrag, AReleaseOnTheDropZoneBeforeAnyTimerHasRunDocksTheWindow)
{
    // On a busy machine the mouse can reach the zone and be released before the window's timer first runs. The
    // drop must still find the zone under the window (and under the holder over its content) from the first move
    // near it, and read the release point before the window goes anywhere.
    for (const auto scale : { 1.0, 0.5 })
    {
        SCOPED_TRACE (scale == 1.0 ? "plain content" : "a magnifier's holder over the content");
        auto owned = panelOnTheDesktop();
        auto& panel = *owned;
        MagnifiedMainWindow window (scale);
        window.ownerPanel = &panel;
        ASSERT_EQ (window.magnifier.getMagnifyingPeer() != nullptr, scale != 1.0);

        {
            PeerMouse mouse (window);
            mouse.down (window, { 50, 10 }); // the title bar, outside the panel
            ASSERT_FALSE (window.overPanel);

            // Over the zone and over the window's content: near a target the window no longer follows the mouse.
            const juce::Point<int> release (450, 250);
            ASSERT_TRUE (window.getScreenBounds().contains (release));
            mouse.dragToScreen (release);
            EXPECT_TRUE (window.overPanel);
            EXPECT_TRUE (panel.getDragTarget()->isTargetActive()) << "the zone under the window took the drag";
            mouse.upAtScreen (release);
        }

        EXPECT_EQ (panel.getNumDocuments(), 1);
        EXPECT_FALSE (window.isOnDesktop()) << "docked";
        EXPECT_TRUE (panel.isParentOf (&window));
        EXPECT_FALSE (window.isStandingAside());
        EXPECT_TRUE (MessageLoop::runUntil (
            [&]
            { return ! window.isDragAndDropActive() && ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
        owned.reset(); // puts the docked window back on the desktop
    }
}

TEST (DockingDrag, ADocumentThatTakesNoWindowsLetsThePanelBehindItTakeTheWindow)
{
    // The asset manager's panel shows its list as a document, in front of the panel's own target.
    auto owned = panelOnTheDesktop();
    auto& panel = *owned;
    panel.setLayoutMode (MDIPanel::docked);
    panel.addDocument (makeDocument ("List"), juce::Colours::grey, true);
    ASSERT_EQ (panel.getNumDocuments(), 1);
    MagnifiedMainWindow window (1.0);
    window.ownerPanel = &panel;
    {
        PeerMouse mouse (window);
        mouse.down (window, { 50, 10 });
        const juce::Point<int> release (450, 250);
        mouse.dragToScreen (release);
        EXPECT_TRUE (window.overPanel) << "the panel's target counts as near behind the document";
        mouse.upAtScreen (release);
    }
    EXPECT_TRUE (MessageLoop::runUntil (
        [&] { return ! window.isDragAndDropActive() && ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
    EXPECT_EQ (panel.getNumDocuments(), 2);
    EXPECT_TRUE (panel.isParentOf (&window)) << "docked beside the list";
    owned.reset();
}

TEST (DockingDrag, MovesAndReleasesQueuedBeforeTheWindowWentOutOfSightStillDockIt)
{
    // Once its drag image shows, the window goes far out of sight. The system gives the position of each mouse event
    // relative to the window, so a move or a release that it queued before it saw the window go is taken as relative
    // to the new place: the window must read it as where the mouse was, and the release must still dock.
    struct Case
    {
        const char* name;
        bool staleMove, staleRelease;
    };
    const Case cases[] = { { "a queued move, then a release", true, false },
                           { "a queued move and release", true, true },
                           { "a move, then a queued release", false, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto owned = panelOnTheDesktop();
        auto& panel = *owned;
        MagnifiedMainWindow window (0.5);
        window.ownerPanel = &panel;
        const auto place = window.getScreenPosition();

        {
            PeerMouse mouse (window);
            mouse.down (window, { 50, 10 });
            mouse.dragToScreen ({ 450, 250 });
            ASSERT_TRUE (window.overPanel);

            // Two ticks: the drag image is shown and painted, then the window goes.
            window.timerCallback (MDIPanelWindow::dockTimerId);
            window.timerCallback (MDIPanelWindow::dockTimerId);
            ASSERT_TRUE (window.isStandingAside());
            ASSERT_LT (window.getScreenPosition().x, -10000) << "out of sight";

            // An event the system queued while the window was still in its place.
            auto queued = [&] (juce::Point<int> screen, juce::ModifierKeys mods)
            {
                juce::ModifierKeys::currentModifiers = mods;
                window.getPeer()->handleMouseEvent (
                    juce::MouseInputSource::InputSourceType::mouse, (screen - place).toFloat(), mods,
                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, 100000);
            };
            const juce::Point<int> release (470, 270);
            if (c.staleMove)
                queued (release, juce::ModifierKeys::leftButtonModifier);
            else
                mouse.dragToScreen (release);
            EXPECT_TRUE (window.overPanel) << "still near the target";
            EXPECT_TRUE (window.isStandingAside());

            if (c.staleRelease)
                queued (release, {});
            else
                mouse.upAtScreen (release);
        }

        EXPECT_EQ (panel.getNumDocuments(), 1);
        EXPECT_FALSE (window.isOnDesktop()) << "docked";
        EXPECT_TRUE (panel.isParentOf (&window));
        EXPECT_TRUE (MessageLoop::runUntil (
            [&]
            { return ! window.isDragAndDropActive() && ! juce::Desktop::getInstance().getAnimator().isAnimating(); }));
        owned.reset();
    }
}
