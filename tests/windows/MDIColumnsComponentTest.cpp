// The column layout: boundaries built at equal spacing and scaled with the panel, their drag limits, and the
// windows placed between them.

#include "windows/MDIColumnsComponent.h"
#include "DockingFixtures.h"

#include <gtest/gtest.h>

using namespace DockingFixtures;

namespace
{
// Runs a real panel in docked mode. Its tests call dock() first, and the accessors below rely on
// the columns that this sets up.
struct DockingColumns : testing::Test
{
    // Adds documents named A, B, C and so on, from left to right. The size is set before the
    // documents arrive, so the columns are built for the final width.
    void dock (int count, int width = 900)
    {
        panel.setSize (width, 500);
        panel.setLayoutMode (MDIPanel::docked);
        for (int i = 0; i < count; ++i)
            panel.addDocument (makeDocument (juce::String::charToString ((juce::juce_wchar) ('A' + i))),
                               juce::Colours::grey, true);
    }

    MDIColumnsComponent& columns() { return *panel.getColumnsComponent(); }

    std::vector<int> boundaryPositions()
    {
        std::vector<int> xs;
        for (int i = 0; i < columns().getNumBoundaries(); ++i)
            xs.push_back (columns().getBoundary (i)->getX());
        return xs;
    }

    // The document sits inside a window, and it is that window which the columns position.
    juce::Rectangle<int> windowBounds (int document)
    {
        return panel.getDocument (document)->getParentComponent()->getBounds();
    }

    MDIPanel panel;
};
} // namespace

TEST_F (DockingColumns, ThreeColumnsOf900PixelsStandAt0_298_596_894)
{
    dock (3);
    // The last boundary stands 6 short of the panel's width, and 894 / 3 = 298 is the spacing. A
    // window starts 2 right of its boundary and is as wide as the gap to the next one.
    EXPECT_EQ (boundaryPositions(), (std::vector<int> { 0, 298, 596, 894 }));
    EXPECT_EQ (windowBounds (0), juce::Rectangle<int> (2, 0, 298, 500));
    EXPECT_EQ (windowBounds (1), juce::Rectangle<int> (300, 0, 298, 500));
    EXPECT_EQ (windowBounds (2), juce::Rectangle<int> (598, 0, 298, 500));

    auto* first = columns().getBoundary (0);
    auto* inner1 = columns().getBoundary (1);
    auto* inner2 = columns().getBoundary (2);
    EXPECT_TRUE (first->locked);
    EXPECT_TRUE (columns().getBoundary (3)->locked);
    EXPECT_FALSE (inner1->locked);
    // An inner boundary must stay 33 away from both neighbours: 0 + 33 = 33 and 596 - 33 = 563 for
    // the first, 298 + 33 = 331 and 894 - 33 = 861 for the second.
    EXPECT_EQ (std::make_pair (inner1->minX, inner1->maxX), std::make_pair (33, 563));
    EXPECT_EQ (std::make_pair (inner2->minX, inner2->maxX), std::make_pair (331, 861));
    EXPECT_EQ (inner1->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
    EXPECT_EQ (first->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST_F (DockingColumns, AWiderPanelKeepsTheProportions)
{
    dock (3);
    panel.setSize (1800, 500);
    // Doubling the width doubles each position, so the last one is 1788. Columns rebuilt at equal
    // spacing would end at 1794 instead, which tells scaling from rebuilding.
    EXPECT_EQ (boundaryPositions(), (std::vector<int> { 0, 596, 1192, 1788 }));
    EXPECT_EQ (windowBounds (1), juce::Rectangle<int> (598, 0, 596, 500));
}

TEST_F (DockingColumns, AnEmptyPanelHasOneLockedBoundary)
{
    dock (0);
    ASSERT_EQ (columns().getNumBoundaries(), 1);
    EXPECT_EQ (columns().getBoundary (0)->getX(), 0);
    EXPECT_TRUE (columns().getBoundary (0)->locked);
}

TEST_F (DockingColumns, ADraggedBoundaryMovesItsWindowsWithinItsLimitsOnly)
{
    dock (3);
    auto* boundary = columns().getBoundary (1);

    // The boundary itself moves at once, while the windows follow when its change message is
    // delivered; hence the short run of the message loop before their bounds are read.
    boundary->mouseDrag (mouseAt (columns(), { 400, 10 }));
    EXPECT_EQ (boundary->getX(), 400);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50); // the boundary's change message
    EXPECT_EQ (windowBounds (0), juce::Rectangle<int> (2, 0, 400, 500));
    // The right neighbour keeps its right edge: 596 - 400 leaves it 196.
    EXPECT_EQ (windowBounds (1), juce::Rectangle<int> (402, 0, 196, 500));

    // The limits are 33 and 563, so 580 and 10 are both refused. A refused position is ignored,
    // not moved to the nearest limit.
    boundary->mouseDrag (mouseAt (columns(), { 580, 10 }));
    EXPECT_EQ (boundary->getX(), 400) << "past the limit: it stays at its last accepted place";
    boundary->mouseDrag (mouseAt (columns(), { 10, 10 }));
    EXPECT_EQ (boundary->getX(), 400);

    // Two boundaries 66 pixels apart leave the one between them no room: it is locked.
    MDIPanel narrow;
    // With boundaries at 0 and 66 the middle one may range from 0 + 33 to 66 - 33, which is the
    // single position 33.
    narrow.setSize (66 + MDIColumnsDragger::width, 300);
    narrow.setLayoutMode (MDIPanel::docked);
    narrow.addDocument (makeDocument ("A"), juce::Colours::grey, true);
    narrow.addDocument (makeDocument ("B"), juce::Colours::grey, true);
    auto* middle = narrow.getColumnsComponent()->getBoundary (1);
    EXPECT_EQ (middle->getX(), 33);
    EXPECT_TRUE (middle->locked);
    EXPECT_EQ (middle->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST_F (DockingColumns, ADockedWindowDroppedOnABoundaryMovesThere)
{
    dock (3);
    auto* aWindow = panel.getDocument (0)->getParentComponent();

    // Just right of its own column: the order stays, the columns are rebuilt at equal widths.
    columns().getBoundary (1)->mouseDrag (mouseAt (columns(), { 400, 10 }));
    columns().getBoundary (1)->itemDropped (dragOf (aWindow));
    EXPECT_EQ (documentNames (panel), juce::StringArray ({ "A", "B", "C" }));
    EXPECT_EQ (windowBounds (0), juce::Rectangle<int> (2, 0, 298, 500));

    // The last boundary stands right of all the columns, so the window dropped there becomes the
    // last one.
    columns().getBoundary (3)->itemDropped (dragOf (aWindow));
    EXPECT_EQ (documentNames (panel), juce::StringArray ({ "B", "C", "A" }));

    juce::Component notAWindow;
    auto* boundary = columns().getBoundary (1);
    boundary->itemDragEnter (dragOf (&notAWindow));
    EXPECT_FALSE (boundary->isTargetActive());
    // After the drop above, document 0 is B. Unlike the bare component, its parent is a docking
    // window, so the boundary accepts it as a target.
    boundary->itemDragEnter (dragOf (panel.getDocument (0)->getParentComponent()));
    EXPECT_TRUE (boundary->isTargetActive());
    EXPECT_TRUE (boundary->shouldDrawDragImageWhenOver());
    // Leaving clears the highlight even when the drag names no source component.
    boundary->itemDragExit (dragOf (nullptr));
    EXPECT_FALSE (boundary->isTargetActive());
}

TEST_F (DockingColumns, AFreeWindowDroppedOnABoundaryIsDockedThere)
{
    dock (2);
    auto* free = new MDIPanelWindow (juce::Colours::grey);
    free->setContentOwned (makeDocument ("Free"), true);
    free->addToDesktop (free->getDesktopWindowStyleFlags(), nullptr);
    // The drop takes the document out and the window gets deleted, so the raw pointer must not be
    // used afterwards. The safe pointer turns null instead.
    juce::Component::SafePointer<MDIPanelWindow> freeWindow (free);

    columns().getBoundary (1)->itemDropped (dragOf (free));
    // Boundary 1 lies between A and B, so the new document lands there. Three columns then need
    // four boundaries.
    EXPECT_EQ (documentNames (panel), juce::StringArray ({ "A", "Free", "B" }));
    EXPECT_EQ (freeWindow, nullptr) << "the emptied free window closed";
    EXPECT_EQ (columns().getNumBoundaries(), 4);
}
