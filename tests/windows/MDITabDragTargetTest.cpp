// Drops on the gaps between tabs and on the panel's drop zone: tabs move in the display order, free windows dock
// at the gap or at the end, and drags of anything else leave the targets alone.

#include "windows/MDITabDragTarget.h"
#include "DockingFixtures.h"
#include "windows/MDIManagerTabbedComponent.h"
#include "windows/MDIPanelDragTarget.h"
#include "windows/MDITabCompButtonBar.h"

#include <gtest/gtest.h>

using namespace DockingFixtures;

namespace
{
/** A tabbed panel holding A, B, C and D. */
struct TabPanel
{
    TabPanel()
    {
        panel.setSize (900, 400);
        for (auto* name : { "A", "B", "C", "D" })
            panel.addDocument (makeDocument (name), juce::Colours::grey, true);
    }

    // Looked up on each call rather than stored, so a test works with the bar the panel has at
    // that moment.
    MDITabCompButtonBar& bar() { return panel.getTabComponent()->getTabBar(); }

    // Translates positions to names. The display order lists tab indices from left to right, so an
    // order of 1, 2, 0, 3 reads B, C, A, D.
    juce::StringArray shownOrder()
    {
        juce::StringArray names;
        for (auto index : bar().getDisplayOrder())
            names.add (bar().getTabNames()[index]);
        return names;
    }

    /** A free window holding a document of that name. */
    static MDIPanelWindow* freeWindow (const juce::String& name)
    {
        // Nothing here keeps the window. The tests hand it to a drop target, which takes its
        // document, and a free window emptied that way closes itself.
        auto* window = new MDIPanelWindow (juce::Colours::grey);
        window->setContentOwned (makeDocument (name), true);
        window->addToDesktop (window->getDesktopWindowStyleFlags(), nullptr);
        return window;
    }

    MDIPanel panel;
};

struct DockingDropTargets : testing::Test, TabPanel
{
};
} // namespace

// Gap g lies before the tab at position g, counted while the dragged tab is still in place. Moving
// right therefore loses one: tab 0 on gap 3 ends at position 2. Moving left does not: tab 3 on gap
// 1 ends at position 1. The two gaps beside a tab, 1 and 2 for tab 1, leave the order alone, and
// gap 4 is the one behind the last tab.
TEST_F (DockingDropTargets, ATabDroppedOnAGapMovesThere)
{
    // tab dropped, gap -> the tabs from left to right
    const std::tuple<int, int, const char*> cases[] = {
        { 0, 3, "B,C,A,D" }, { 3, 1, "A,D,B,C" }, { 1, 1, "A,B,C,D" },
        { 1, 2, "A,B,C,D" }, { 0, 4, "B,C,D,A" }, { 2, 0, "C,A,B,D" },
    };
    for (const auto& [tab, gap, expected] : cases)
    {
        // A drop changes the order, so each case gets a panel of its own and its gap numbers count
        // against A, B, C, D.
        TabPanel fresh;
        auto& freshBar = fresh.bar();
        freshBar.getGap (gap)->itemDropped (dragOf (freshBar.getTabButton (tab)));
        EXPECT_EQ (fresh.shownOrder().joinIntoString (","), expected) << "tab " << tab << " on gap " << gap;
        EXPECT_FALSE (freshBar.getGap (gap)->isTargetActive());
    }
}

TEST_F (DockingDropTargets, AFreeWindowBecomesTheTabAtTheGapOrTheLastDocumentOnTheZone)
{
    // A safe pointer, because the drop is expected to delete the window and the test then asks
    // whether it did.
    juce::Component::SafePointer<MDIPanelWindow> first (freeWindow ("First"));
    bar().getGap (0)->itemDropped (dragOf (first.getComponent()));
    EXPECT_EQ (first, nullptr) << "the emptied free window closed";
    EXPECT_EQ (shownOrder()[0], "First");
    EXPECT_EQ (documentNames (panel)[0], "First");

    auto* last = freeWindow ("Last");
    panel.getDragTarget()->itemDropped (dragOf (last));
    // The earlier drop already added a tab, so there are six documents here and the new one stands
    // at position 5.
    EXPECT_EQ (documentNames (panel).joinIntoString (","), "First,A,B,C,D,Last");
    EXPECT_EQ (shownOrder()[5], "Last");
    EXPECT_EQ (panel.getTabComponent()->getShownContent()->getName(), "Last");
}

TEST_F (DockingDropTargets, OnlyTabsAndWindowsHighlightAGapAndOnlyWindowsTheZone)
{
    juce::TableListBox list;
    // This window is hovered but not dropped, so the test keeps ownership of it.
    std::unique_ptr<MDIPanelWindow> window (new MDIPanelWindow (juce::Colours::grey));
    auto* gap = bar().getGap (1);
    auto* zone = panel.getDragTarget();

    struct Case
    {
        const char* name;
        juce::Component* source;
        bool gapTakes, zoneTakes;
    };
    const Case cases[] = {
        { "list rows", &list, false, false },
        { "a tab", bar().getTabButton (2), true, false },
        { "a window", window.get(), true, true },
    };
    // The gap is driven by entering and the zone by moving. Both are left again before the next
    // case, so no highlight carries over.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (gap->isInterestedInDragSource (dragOf (c.source)), c.gapTakes);
        gap->itemDragEnter (dragOf (c.source));
        EXPECT_EQ (gap->isTargetActive(), c.gapTakes);
        gap->itemDragExit (dragOf (c.source));
        EXPECT_FALSE (gap->isTargetActive()) << "cleared on leaving";

        zone->itemDragMove (dragOf (c.source));
        EXPECT_EQ (zone->isTargetActive(), c.zoneTakes);
        zone->itemDragExit (dragOf (c.source));
        EXPECT_FALSE (zone->isTargetActive());
    }

    // The drop is delivered although the gap declined this source, which shows that dropping
    // checks the source for itself.
    gap->itemDropped (dragOf (&list));
    EXPECT_EQ (shownOrder().joinIntoString (","), "A,B,C,D");
    EXPECT_EQ (panel.getNumDocuments(), 4);
}
