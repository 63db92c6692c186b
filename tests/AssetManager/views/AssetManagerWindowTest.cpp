// The asset manager window's frame: its Window menu, and, with the real main window, Ctrl+M opening it, the editor
// window docking into its panel, and closing it returning the editor window to the desktop.

#include "AssetManager/views/AssetManagerWindow.h"
#include "AssetManager/views/AssetManagerComponent.h"
#include "core/ConfigManager.h"
#include "core/QorFxComponent.h"
#include "core/StandaloneFilterWindow.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "support/MessageLoop.h"
#include "support/ScriptedDialogs.h"
#include "support/SettingsOncePerProcess.h"
#include "windows/MDIPanel.h"

#include <gtest/gtest.h>

namespace
{
// Counts the change messages that arrive. A broadcaster delivers them later and may merge several
// into one, so the count proves that something was sent, not how often.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

/** Each item of a menu and its submenus: id -> (enabled, ticked). */
std::map<int, std::pair<bool, bool>> itemsOf (const juce::PopupMenu& menu)
{
    std::map<int, std::pair<bool, bool>> items;
    // The second argument makes the iterator go into submenus as well, so one flat map holds the
    // items of the whole menu.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const auto& item = it.getItem();
        // Entries such as separators carry the id 0. They are no choices, and they would all fall
        // on the same key.
        if (item.itemID != 0)
            items[item.itemID] = { item.isEnabled, item.isTicked };
    }
    return items;
}

// Gives each test the shipped configuration and a new asset manager window. The window is a single
// shared instance, so without the deletion in TearDown a test would start with the views, layout
// and visibility the one before it left behind.
struct DockingAssetManagerWindow : testing::Test
{
    static void SetUpTestSuite() { bindSettingsOncePerProcess(); }
    // The editor finds the shipped configuration: without one its start holds a message back that the framework's
    // modal alert shows at the window's first status tick, and nothing in a test ends that alert.
    void SetUp() override { ConfigManager::setDocumentFolder (juce::File (QE_SOURCE_DIR).getChildFile ("resources")); }
    // The local editor windows of a test body are already destroyed when this runs. The asset
    // manager window goes next, while the document folder is still set.
    void TearDown() override
    {
        AssetManagerWindow::deleteInstance();
        ConfigManager::setDocumentFolder ({});
    }
};
} // namespace

TEST_F (DockingAssetManagerWindow, TheWindowMenuTicksTheLayoutAndEnablesOnlyTheArrangementsItAllows)
{
    using W = AssetManagerWindow;
    // layout -> ticked layout item, and which of tile, cascade, distribute are enabled
    const std::tuple<int, int, bool, bool, bool> cases[] = {
        { MDIPanel::floating, W::floatingItem, true, true, true },
        { MDIPanel::tabbed, W::tabbedItem, false, false, false },
        { MDIPanel::docked, W::dockedItem, false, false, true },
    };
    // The menu is built from the layout alone, so no window is needed. Floating documents can be
    // tiled, cascaded and distributed, docked ones can be distributed, and tabbed ones allow none
    // of the three.
    for (const auto& [layout, ticked, tile, cascade, distribute] : cases)
    {
        SCOPED_TRACE (layout);
        const auto items = itemsOf (W::createWindowMenu (layout));
        // All three layout items stay enabled whatever the layout, and the tick marks the current
        // one. A missing item makes at() throw, which fails the test instead of passing unnoticed.
        for (auto id : { W::tabbedItem, W::floatingItem, W::dockedItem })
            EXPECT_EQ (items.at (id), std::make_pair (true, id == ticked)) << id;
        EXPECT_EQ (items.at (W::tileItem).first, tile);
        EXPECT_EQ (items.at (W::cascadeItem).first, cascade);
        EXPECT_EQ (items.at (W::distributeItem).first, distribute);
    }
}

TEST_F (DockingAssetManagerWindow, AWindowMenuChoiceSetsTheLayoutAndEveryMenuTellsTheViews)
{
    ScriptedDialogsScope dialogs;
    auto* window = AssetManagerWindow::getInstance();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (AssetManagerWindow::getInstance(), window) << "one window";
    EXPECT_EQ (window->getName(), "Qor-Manage");
    EXPECT_FALSE (window->isVisible()) << "hidden until asked for";

    ChangeCounter changes;
    window->addChangeListener (&changes);
    // The order matters: the dismissed menu comes after floating was chosen and expects floating
    // still, which shows that 0 leaves the layout alone.
    const std::pair<int, MDIPanel::LayoutMode> choices[] = {
        { AssetManagerWindow::floatingItem, MDIPanel::floating },
        { 0, MDIPanel::floating }, // dismissed
        { AssetManagerWindow::dockedItem, MDIPanel::docked },
        { AssetManagerWindow::tabbedItem, MDIPanel::tabbed },
    };
    for (const auto& [choice, layout] : choices)
    {
        // The answer is queued before the click, because the click opens the menu and takes its
        // answer within the same call.
        dialogs.dialogs.answer (choice);
        window->buttonClicked (&window->getWindowButton());
        EXPECT_EQ (window->getMDIPanel()->getLayoutMode(), layout) << choice;
    }
    MessageLoop::runUntil ([&] { return changes.count > 0; });
    window->removeChangeListener (&changes);
    // The messages of several choices can arrive as one, so at least one is all that can be asked
    // for.
    EXPECT_GE (changes.count, 1);
    // The dismissed menu counts too, which makes four.
    EXPECT_EQ (dialogs.dialogs.getShown().size(), 4u);
}

TEST_F (DockingAssetManagerWindow, CtrlMOpensItTheEditorWindowDocksAndClosingItReturnsTheEditorWindow)
{
    // The window is given pointers to the settings and the ports. Declared before it, they are
    // destroyed after it.
    juce::PropertySet settings;
    LoopbackMidiPortBackend ports;
    StandaloneFilterWindow main ("Qor-Edit", juce::Colours::black, &settings, &ports);
    auto* editor = main.getEditor();
    ASSERT_NE (editor, nullptr);

    // The command modifier is Ctrl on Windows and Linux. A result of true means the editor used
    // the key and it goes no further.
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('m', juce::ModifierKeys::commandModifier, 0)));
    // Looking without creating shows that the key press made the window; getInstance would make
    // one itself and hide a failure.
    auto* assets = AssetManagerWindow::getInstanceWithoutCreating();
    ASSERT_NE (assets, nullptr);
    EXPECT_TRUE (assets->isVisible());
    EXPECT_EQ (assets->getWidth(), AssetManagerWindow::defaultWidth);
    EXPECT_EQ (assets->getHeight(), AssetManagerWindow::defaultHeight);
    auto* panel = assets->getMDIPanel();
    EXPECT_EQ (panel->getLayoutMode(), MDIPanel::docked);
    // The editor window knows its panel as soon as the asset manager opens, although it is not
    // docked yet: the one document below is a view.
    EXPECT_EQ (main.ownerPanel.getComponent(), panel);

    ASSERT_EQ (panel->getNumDocuments(), 1) << "a view of the editor's source";
    EXPECT_EQ (panel->getDocument (0), static_cast<juce::Component*> (assets->getViews().getFirst()));

    // The index -1 adds the window behind the existing documents, so it becomes document 1 after
    // the view.
    main.addWindowToPanel (panel, -1);
    EXPECT_FALSE (main.isOnDesktop());
    ASSERT_EQ (panel->getNumDocuments(), 2);
    EXPECT_EQ (panel->getDocument (1), &main);

    // Closing hides the window and takes it off the desktop but does not delete it. The editor
    // window leaves the panel, while the view stays as its one document.
    assets->closeButtonPressed();
    EXPECT_TRUE (main.isOnDesktop());
    EXPECT_TRUE (main.isVisible());
    EXPECT_EQ (panel->getNumDocuments(), 1);
    EXPECT_FALSE (assets->isVisible());
    EXPECT_FALSE (assets->isOnDesktop());

    AssetManagerWindow::showWindow (editor);
    EXPECT_EQ (AssetManagerWindow::getInstanceWithoutCreating(), assets) << "the same window comes back";
    EXPECT_TRUE (assets->isShowing());

    // Resized while docked, the editor window undocks itself.
    EXPECT_EQ (panel->getNumDocuments(), 1) << "no second view";
    main.addWindowToPanel (panel, -1);
    main.resetSize (true);
    EXPECT_TRUE (main.isOnDesktop());
    EXPECT_EQ (panel->getNumDocuments(), 1);
}

TEST_F (DockingAssetManagerWindow, TheEditorButtonBringsAHiddenEditorWindowBack)
{
    juce::PropertySet settings;
    LoopbackMidiPortBackend ports;
    StandaloneFilterWindow main ("Qor-Edit", juce::Colours::black, &settings, &ports);
    AssetManagerWindow::showWindow (main.getEditor());
    auto* assets = AssetManagerWindow::getInstanceWithoutCreating();
    main.setVisible (false);

    // The handler is called directly with the button, which is how it tells the buttons apart. The
    // editor window's return is awaited through the message loop.
    assets->buttonClicked (&assets->getEditorButton());
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return main.isVisible(); }));
    EXPECT_TRUE (main.isOnDesktop());
}

// The status timer has to follow the window's visibility on each route: first shown, closed, shown
// again, and hidden while still on the desktop.
TEST_F (DockingAssetManagerWindow, OffTheDesktopUntilShownItLooksAtTheStatusLineOnlyWhileShown)
{
    auto* assets = AssetManagerWindow::getInstance();
    ASSERT_NE (assets, nullptr);
    // A window on the desktop keeps the framework's frame timer running even while hidden.
    EXPECT_FALSE (assets->isOnDesktop());
    EXPECT_FALSE (assets->isTimerRunning (AssetManagerWindow::statusTimerId));

    AssetManagerWindow::showWindow (nullptr);
    EXPECT_TRUE (assets->isShowing());
    EXPECT_TRUE (assets->isTimerRunning (AssetManagerWindow::statusTimerId));

    assets->closeButtonPressed();
    EXPECT_FALSE (assets->isOnDesktop());
    EXPECT_FALSE (assets->isTimerRunning (AssetManagerWindow::statusTimerId));

    AssetManagerWindow::showWindow (nullptr);
    EXPECT_TRUE (assets->isTimerRunning (AssetManagerWindow::statusTimerId)) << "shown again";
    // Unlike closing, this leaves the window on the desktop, so the timer must stop because of the
    // visibility alone.
    assets->setVisible (false);
    EXPECT_FALSE (assets->isTimerRunning (AssetManagerWindow::statusTimerId)) << "hidden on the desktop";
}

TEST_F (DockingAssetManagerWindow, ClosingItPutsTheDockedEditorWindowBackAtItsOwnBoundsWithinTheScreen)
{
    juce::PropertySet settings;
    LoopbackMidiPortBackend ports;
    StandaloneFilterWindow main ("Qor-Edit", juce::Colours::black, &settings, &ports);
    main.setVisible (true);
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto screen = display->userArea;
    // The difference of the two corners is the size as a point, x being the width and y the
    // height.
    const auto size = main.getBounds().getBottomRight() - main.getPosition();

    // where the window stood before it was docked -> where it comes back
    const std::pair<juce::Point<int>, juce::Point<int>> cases[] = {
        { { screen.getX() + 284, screen.getY() + 162 }, { screen.getX() + 284, screen.getY() + 162 } },
        { { screen.getRight() - size.x / 2, screen.getBottom() - size.y / 3 },
          { screen.getRight() - size.x, screen.getBottom() - size.y } },
    };
    AssetManagerWindow::showWindow (main.getEditor());
    auto* assets = AssetManagerWindow::getInstanceWithoutCreating();
    ASSERT_NE (assets, nullptr);
    auto* panel = assets->getMDIPanel();
    ASSERT_EQ (panel->getLayoutMode(), MDIPanel::docked);
    for (const auto& [before, expected] : cases)
    {
        SCOPED_TRACE (before.toString());
        // The position is set before docking, since that is the place the window must return to.
        main.setTopLeftPosition (before);
        main.addWindowToPanel (panel, -1);
        ASSERT_FALSE (main.isOnDesktop());
        // If the docked window already stood at the expected place, the check after closing would
        // prove nothing.
        ASSERT_NE (main.getScreenPosition(), expected) << "the docked column lies elsewhere";

        assets->closeButtonPressed();
        ASSERT_TRUE (main.isOnDesktop());
        EXPECT_EQ (main.getPosition(), expected);
        // The window is moved back onto the screen, not made smaller to fit.
        EXPECT_EQ (main.getBounds().getBottomRight() - main.getPosition(), size);
        EXPECT_TRUE (screen.contains (main.getBounds()));
        // Closing took the asset manager off the desktop, so it is shown again for the next case
        // to dock into.
        AssetManagerWindow::showWindow (main.getEditor());
    }
}
