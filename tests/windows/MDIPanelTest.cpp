// The docking panel: its layouts, the placement and arrangement of windows, the document list and its ownership, and
// the values it takes from the asset manager's skin.

#include "DockingFixtures.h"
#include "windows/MDIColumnsComponent.h"
#include "windows/MDIManagerTabbedComponent.h"
#include "windows/MDIPanelDragTarget.h"
#include "windows/MDITabCompButtonBar.h"

#include <gtest/gtest.h>

using namespace DockingFixtures;

namespace
{
// Fixture with a fresh 800 x 600 panel for each test. A test that never sets a layout gets the
// tabbed one, because adding a first document to an untouched panel is expected to create the tab
// component.
struct DockingPanel : testing::Test
{
    DockingPanel() { panel.setSize (800, 600); }

    // The lookup goes only one level up: a document counts as windowed when its direct parent is
    // an MDIPanelWindow. The result is null for a null document and for one shown in a tab, which
    // lets tests use null as the sign that no window exists.
    MDIPanelWindow* windowOf (juce::Component* document)
    {
        return document != nullptr ? dynamic_cast<MDIPanelWindow*> (document->getParentComponent()) : nullptr;
    }

    MDIPanel panel;
};
} // namespace

TEST_F (DockingPanel, FloatingWindowsAlternateBetweenTheInsetAndTheOriginUnlessAPositionIsStored)
{
    panel.setLayoutMode (MDIPanel::floating);
    auto* a = makeDocument ("A");
    auto* b = makeDocument ("B");
    auto* c = makeDocument ("C");
    auto* d = makeDocument ("D");
    // The stored position is a rectangle in string form, kept on the document itself rather than
    // in the panel. It has to be set before addDocument, since that call places the window.
    d->getProperties().set (MDIPanel::positionKey, juce::Rectangle<int> (40, 50, 300, 200).toString());

    for (auto* document : { a, b, c, d })
        ASSERT_TRUE (panel.addDocument (document, juce::Colours::grey, true));

    // Without a stored position the sequence is inset, origin, inset: A at (16, 16), B at (0, 0),
    // C at (16, 16) again. D would be next at the origin, but its stored rectangle decides both
    // its place and its size.
    EXPECT_EQ (windowOf (a)->getPosition(), juce::Point<int> (16, 16)) << "the drop zone lies at the origin";
    EXPECT_EQ (windowOf (b)->getPosition(), juce::Point<int> (0, 0));
    EXPECT_EQ (windowOf (c)->getPosition(), juce::Point<int> (16, 16));
    EXPECT_EQ (windowOf (d)->getBounds(), juce::Rectangle<int> (40, 50, 300, 200));
    EXPECT_EQ (panel.getDragTarget()->getBounds(), panel.getLocalBounds());
}

TEST_F (DockingPanel, LeavingTheFloatingLayoutKeepsEveryWindowsBoundsForItsReturn)
{
    panel.setLayoutMode (MDIPanel::floating);
    auto* a = makeDocument ("A");
    auto* b = makeDocument ("B");
    panel.addDocument (a, juce::Colours::red, true);
    panel.addDocument (b, juce::Colours::blue, true);
    // Bounds that differ from the default placement of new windows, so that finding them again
    // later proves they were stored and not just computed afresh.
    windowOf (a)->setBounds (100, 120, 300, 200);
    windowOf (b)->setBounds (350, 40, 240, 180);

    panel.setLayoutMode (MDIPanel::tabbed);
    ASSERT_NE (panel.getTabComponent(), nullptr);
    EXPECT_EQ (panel.getTabComponent()->getNumTabs(), 2);
    EXPECT_EQ (windowOf (a), nullptr);

    panel.setLayoutMode (MDIPanel::floating);
    EXPECT_EQ (panel.getTabComponent(), nullptr);
    EXPECT_EQ (panel.getColumnsComponent(), nullptr);
    ASSERT_NE (windowOf (a), nullptr);
    EXPECT_EQ (windowOf (a)->getBounds(), juce::Rectangle<int> (100, 120, 300, 200));
    EXPECT_EQ (windowOf (b)->getBounds(), juce::Rectangle<int> (350, 40, 240, 180));
    EXPECT_EQ (windowOf (b)->getBackgroundColour(), juce::Colours::blue) << "the document's colour goes with it";
    EXPECT_EQ (documentNames (panel), juce::StringArray ({ "A", "B" }));

    // From columns to floating the windows are dismantled on the way, through the tabbed layout.
    panel.setLayoutMode (MDIPanel::docked);
    // Read before the switch, because the column window does not survive it. The floating window
    // must then take over the column's bounds, not the (100, 120) of the earlier floating layout:
    // the last bounds a window had are the ones that count.
    const auto columnBounds = windowOf (a)->getBounds();
    panel.setLayoutMode (MDIPanel::floating);
    EXPECT_EQ (panel.getColumnsComponent(), nullptr);
    EXPECT_EQ (windowOf (a)->getBounds(), columnBounds);
    EXPECT_TRUE (windowOf (a)->isResizable()) << "only column windows are fixed";
}

TEST_F (DockingPanel, ArrangesWindowsByTheirStackingOrder)
{
    // One arrangement to try on a panel 600 high. The expected rectangles are listed from the
    // front window to the back one, so a case checks the stacking order along with the geometry.
    struct Case
    {
        const char* name;
        MDIPanel::LayoutMode mode;
        int count, width, titleBar;
        std::vector<juce::Rectangle<int>> topmostFirst;
    };
    // Five tiles need 3 columns of 2 rows: 800 / 3 = 266 and 600 / 2 = 300, filled down each
    // column, with the sixth cell left empty and the 2 remaining pixels unused. A cascade of three
    // steps by the title bar height of 22, so each window loses 2 x 22 = 44 in both directions,
    // giving 756 x 556, and the front one stands furthest in. Distributing gives each window the
    // full height and 1000 / 3 = 333 of the width.
    const Case cases[] = {
        { "tile five",
          MDIPanel::tile,
          5,
          800,
          22,
          { { 0, 0, 266, 300 },
            { 0, 300, 266, 300 },
            { 266, 0, 266, 300 },
            { 266, 300, 266, 300 },
            { 532, 0, 266, 300 } } },
        { "tile one", MDIPanel::tile, 1, 800, 22, { { 0, 0, 800, 600 } } },
        { "cascade three",
          MDIPanel::cascade,
          3,
          800,
          22,
          { { 44, 44, 756, 556 }, { 22, 22, 756, 556 }, { 0, 0, 756, 556 } } },
        { "distribute three",
          MDIPanel::distribute,
          3,
          1000,
          22,
          { { 0, 0, 333, 600 }, { 333, 0, 333, 600 }, { 666, 0, 333, 600 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MDIPanel floatingPanel;
        floatingPanel.setSize (c.width, 600);
        floatingPanel.setLayoutMode (MDIPanel::floating);
        for (int i = 0; i < c.count; ++i)
            floatingPanel.addDocument (makeDocument (juce::String (i)), juce::Colours::grey, true);
        // Heights can be set only once the windows exist, and must be set before arranging, as the
        // cascade's step depends on them. The cast skips children that are not windows, such as
        // the drag target.
        for (auto* child : floatingPanel.getChildren())
            if (auto* window = dynamic_cast<MDIPanelWindow*> (child))
                window->setTitleBarHeight (c.titleBar);

        floatingPanel.arrangeWindows (c.mode);

        std::vector<juce::Rectangle<int>> bounds;
        // JUCE keeps children from back to front, so walking down from the last index yields the
        // topmost window first, as the table expects.
        for (int i = floatingPanel.getNumChildComponents(); --i >= 0;)
            if (auto* window = dynamic_cast<MDIPanelWindow*> (floatingPanel.getChildComponent (i)))
                bounds.push_back (window->getBounds());
        EXPECT_EQ (bounds, c.topmostFirst);
    }
}

TEST_F (DockingPanel, TheTabHolderLivesExactlyWhileThereAreTabs)
{
    auto* a = makeDocument ("A");
    panel.addDocument (a, juce::Colours::grey, true);
    ASSERT_NE (panel.getTabComponent(), nullptr);
    EXPECT_EQ (panel.getTabComponent()->getTabBarDepth(), MDIPanel::defaultTabBarDepth);

    // Taken while the document is still alive: a SafePointer turns null when its component is
    // deleted, which is how the test sees the deletion without touching freed memory.
    juce::Component::SafePointer<juce::Component> deleted (a);
    panel.closeDocument (a, true);
    EXPECT_EQ (panel.getTabComponent(), nullptr);
    EXPECT_EQ (deleted, nullptr) << "added with deleteWhenClosed";
    EXPECT_EQ (panel.getNumDocuments(), 0);

    panel.addDocument (makeDocument ("B"), juce::Colours::grey, true);
    EXPECT_NE (panel.getTabComponent(), nullptr);
}

TEST_F (DockingPanel, DeletesOnlyTheDocumentsItWasGivenToDeleteAlsoWhenItGoes)
{
    // Lives on the stack and outlives the inner panel, so it must be added with false. If the
    // panel deleted it, the program would free memory that was never allocated on the heap.
    juce::Component kept ("kept");
    juce::Component::SafePointer<juce::Component> owned;
    {
        MDIPanel owner;
        owner.setSize (400, 300);
        auto* ownedDocument = makeDocument ("owned");
        owned = ownedDocument;
        EXPECT_FALSE (owner.addDocument (nullptr, juce::Colours::grey, true));
        owner.addDocument (&kept, juce::Colours::grey, false);
        owner.addDocument (ownedDocument, juce::Colours::grey, true);
        // Two documents are listed here, the null one having been refused, so -1 and 2 are the
        // nearest indices outside the valid range 0 to 1. Both give null.
        EXPECT_EQ (owner.getDocument (-1), nullptr);
        EXPECT_EQ (owner.getDocument (2), nullptr);
        EXPECT_TRUE (owner.closeDocument (&kept, true));
        EXPECT_EQ (kept.getParentComponent(), nullptr) << "no longer shown in the panel";
        // Added again so that the panel's destructor, too, meets a document it may not delete.
        // Closing it above covered only the explicit path.
        owner.addDocument (&kept, juce::Colours::grey, false);
    }
    EXPECT_EQ (owned, nullptr);
    EXPECT_EQ (kept.getParentComponent(), nullptr);
}

// A requested position names a gap in the list as it stands before the move. Taking the document
// out shifts later gaps down by one: from 0 to 3 of 4 gives 2, while from 3 to 1 gives 1. From 1,
// both 1 and 2 are the gaps on either side of the document, so it stays. Positions past the end,
// such as 9, are held to the last index, 3.
TEST (DockingOrder, APositionAtOrJustAfterTheDocumentKeepsItAndMinusOneMeansTheEnd)
{
    // (index, requested position, document count) -> new index
    const std::tuple<int, int, int, int> cases[] = {
        { 1, 1, 4, 1 }, { 1, 2, 4, 1 },  { 0, 3, 4, 2 }, { 3, 1, 4, 1 },
        { 0, 4, 4, 3 }, { 1, -1, 4, 3 }, { 2, 9, 4, 3 }, { 2, 0, 4, 0 },
    };
    for (const auto& [index, position, count, expected] : cases)
        EXPECT_EQ (MDIPanel::orderedPosition (index, position, count), expected)
            << index << " to " << position << " of " << count;
}

TEST_F (DockingPanel, ReorderingInColumnsRebuildsThemInTheNewOrder)
{
    panel.setLayoutMode (MDIPanel::docked);
    for (auto* name : { "A", "B", "C" })
        panel.addDocument (makeDocument (name), juce::Colours::grey, true);

    // Position 3 is the gap after the last of three documents, so A ends at index 2.
    panel.setOrder (panel.getDocument (0), 3);
    EXPECT_EQ (documentNames (panel), juce::StringArray ({ "B", "C", "A" }));
    EXPECT_EQ (windowOf (panel.getDocument (0))->getX(), 2) << "B now stands in the first column";
    // Boundary i stands to the left of column i, and a column begins 2 pixels right of that
    // boundary's left edge. Index 2 therefore belongs to the third column, where A now is.
    EXPECT_EQ (windowOf (panel.getDocument (2))->getX(), panel.getColumnsComponent()->getBoundary (2)->getX() + 2);

    panel.setLayoutMode (MDIPanel::floating);
    // In an ordered layout -1 would send B to the end and give C, A, B. The list must stay as it
    // was.
    panel.setOrder (panel.getDocument (0), -1);
    EXPECT_EQ (documentNames (panel), juce::StringArray ({ "B", "C", "A" })) << "the floating layout has no order";
}

TEST_F (DockingPanel, TheActiveTabsDocumentIsLastInTheOrder)
{
    for (auto* name : { "A", "B", "C" })
        panel.addDocument (makeDocument (name), juce::Colours::grey, true);
    EXPECT_EQ (panel.getTabComponent()->getCurrentTabIndex(), 2);

    // Activating A moves it to the end of the document list but leaves its tab at index 0. The two
    // orders therefore differ from here on, and a document's index must not be used as its tab's
    // index.
    panel.setActiveDocument (panel.getDocument (0));
    EXPECT_EQ (panel.getTabComponent()->getCurrentTabIndex(), 0);
    EXPECT_EQ (documentNames (panel), juce::StringArray ({ "B", "C", "A" }));
}

TEST_F (DockingPanel, ADocumentsNewNameReachesItsTabOrWindow)
{
    auto* a = makeDocument ("A");
    panel.addDocument (a, juce::Colours::grey, true);
    a->setName ("Renamed");
    EXPECT_EQ (panel.getTabComponent()->getTabBar().getTabNames()[0], "Renamed");

    panel.setLayoutMode (MDIPanel::floating);
    // The same document is renamed after the layout change, so the name has to reach the window
    // that has replaced its tab.
    a->setName ("Again");
    EXPECT_EQ (windowOf (a)->getName(), "Again");
}

TEST_F (DockingPanel, ClosingTheDockedMainWindowReturnsItToTheDesktopInEveryLayout)
{
    for (auto mode : { MDIPanel::floating, MDIPanel::tabbed, MDIPanel::docked })
    {
        SCOPED_TRACE ((int) mode);
        MDIPanel dockPanel;
        dockPanel.setSize (800, 600);
        dockPanel.setLayoutMode (mode);
        dockPanel.addDocument (makeDocument ("View"), juce::Colours::grey, true);

        // Also on the stack, so the delete property checked below has to be false: closing must
        // hand the window back instead of deleting it.
        MainWindow main;
        main.addWindowToPanel (&dockPanel, -1);
        ASSERT_EQ (dockPanel.getNumDocuments(), 2);
        EXPECT_EQ (dockPanel.getDocument (1), &main) << "docked whole";
        EXPECT_FALSE (main.isOnDesktop());
        EXPECT_FALSE ((bool) main.getProperties()[MDIPanel::deleteKey]);

        dockPanel.closeDocument (&main, true);
        EXPECT_TRUE (main.isOnDesktop());
        EXPECT_TRUE (main.isVisible());
        // The window still remembers the panel after leaving it. This link does not keep the panel
        // alive, and it reads as null once the panel is destroyed.
        EXPECT_EQ (main.ownerPanel.getComponent(), &dockPanel);
        EXPECT_GE (main.resets, 1);
        EXPECT_TRUE (main.lastResetKeptZoom);
        EXPECT_EQ (main.getContentComponent()->getWidth(), 300) << "its own size again";
        EXPECT_EQ (documentNames (dockPanel), juce::StringArray ({ "View" }));
    }
}

TEST_F (DockingPanel, AComponentInsideADockedMainWindowUndocksIt)
{
    MainWindow main;
    panel.addDocument (makeDocument ("View"), juce::Colours::grey, true);
    main.addWindowToPanel (&panel, -1);

    // The component passed is the main window's content, not a listed document. The panel must
    // find the docked window around it and close that.
    EXPECT_TRUE (panel.closeDocument (main.getContentComponent(), true));
    EXPECT_TRUE (main.isOnDesktop());
    EXPECT_EQ (documentNames (panel), juce::StringArray ({ "View" }));

    juce::Component stranger;
    // The result is true although nothing was closed, so a caller can't take true to mean that a
    // document has gone.
    EXPECT_TRUE (panel.closeDocument (&stranger, true)) << "no document: nothing happens";
    EXPECT_EQ (panel.getNumDocuments(), 1);
}

TEST_F (DockingPanel, ThePanelGoingPutsADockedMainWindowBackOnTheDesktop)
{
    // Declared outside the scope so that it outlives the panel, whose destructor then has to
    // release a window that is still docked.
    MainWindow main;
    {
        MDIPanel owner;
        owner.setSize (400, 300);
        owner.setLayoutMode (MDIPanel::docked);
        main.addWindowToPanel (&owner, -1);
        EXPECT_FALSE (main.isOnDesktop());
    }
    EXPECT_TRUE (main.isOnDesktop());
    EXPECT_EQ (main.ownerPanel.getComponent(), nullptr);
}

TEST (DockingSkin, ValuesMissingFromTheSkinKeepTheirBuiltInState)
{
    const MDIPanel::SkinValues builtIn;
    // The default view's tab attribute names the entry to look up under TITLEBARS. Here it is
    // "tabs", so the font must be b.stf at 12, and not the a.stf at 9 of the entry listed first.
    const auto full = R"(<QMSKIN><VIEWS><VIEW name="DEFAULT"><TITLEBAR tab="tabs" tabDefaultWidth="180" tabHeight="24"
                         titlebarHeight="20"/></VIEW></VIEWS><TITLEBARS><TITLEBAR name="main" font="a.stf"
                         fontSize="9"/><TITLEBAR name="tabs" font="b.stf" fontSize="12"/></TITLEBARS></QMSKIN>)";

    struct Case
    {
        const char* name;
        const char* xml;
        int width, depth, titleBar;
        double fontSize;
        const char* font;
    };
    // Each value falls back by itself: with an unlisted tab style the height of 40 still counts
    // while the font keeps its built-in state. A height of zero or one that is not a number is
    // treated like a missing one. The fallback depth is written out as 30, whereas the other
    // fallbacks are read from builtIn, so a change to the built-in depth has to be repeated here.
    const Case cases[] = {
        { "complete", full, 180, 24, 20, 12.0, "b.stf" },
        { "no document", nullptr, builtIn.tabDefaultWidth, 30, builtIn.titleBarHeight, builtIn.tabFontSize, "" },
        { "no default view", "<QMSKIN><VIEWS><VIEW name='OTHER'><TITLEBAR tabHeight='24'/></VIEW></VIEWS></QMSKIN>",
          builtIn.tabDefaultWidth, 30, builtIn.titleBarHeight, builtIn.tabFontSize, "" },
        { "view without a title bar", "<QMSKIN><VIEWS><VIEW name='DEFAULT'/></VIEWS></QMSKIN>", builtIn.tabDefaultWidth,
          30, builtIn.titleBarHeight, builtIn.tabFontSize, "" },
        { "zero and missing sizes",
          "<QMSKIN><VIEWS><VIEW name='DEFAULT'><TITLEBAR tabHeight='0'/></VIEW></VIEWS></QMSKIN>",
          builtIn.tabDefaultWidth, 30, builtIn.titleBarHeight, builtIn.tabFontSize, "" },
        { "tab style not listed",
          "<QMSKIN><VIEWS><VIEW name='DEFAULT'><TITLEBAR tab='x' tabHeight='40'/></VIEW></VIEWS><TITLEBARS/></QMSKIN>",
          builtIn.tabDefaultWidth, 40, builtIn.titleBarHeight, builtIn.tabFontSize, "" },
        { "non-numeric height",
          "<QMSKIN><VIEWS><VIEW name='DEFAULT'><TITLEBAR tabHeight='tall'/></VIEW></VIEWS></QMSKIN>",
          builtIn.tabDefaultWidth, 30, builtIn.titleBarHeight, builtIn.tabFontSize, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A null text skips the parser and passes a null element on, which readSkinValues must
        // accept and answer with the built-in values.
        const auto xml = c.xml != nullptr ? juce::parseXML (c.xml) : nullptr;
        const auto values = MDIPanel::readSkinValues (xml.get(), builtIn);
        EXPECT_EQ (values.tabDefaultWidth, c.width);
        EXPECT_EQ (values.tabBarDepth, c.depth);
        EXPECT_EQ (values.titleBarHeight, c.titleBar);
        EXPECT_EQ (values.tabFontSize, c.fontSize);
        EXPECT_EQ (values.fontName, juce::String (c.font));
    }
}
