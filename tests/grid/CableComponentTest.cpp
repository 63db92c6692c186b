// Cables of the grid view: where their ends lie, the handle they draw, what a press hits, and pulling one off its
// jacks.

#include "GridViewTestSupport.h"

#include <cmath>

namespace
{
// Places three blocks, 107 and 108 side by side in row 0 and 109 in the last column of row 1, and
// joins the first two with one cable. The view is not built here, so each test can still add
// blocks, connections or a skin before it calls buildView().
struct CableComponentTest : GridViewTest
{
    void SetUp() override
    {
        GridViewTest::SetUp();
        place (0, 0, 107);
        place (0, 1, 108);
        place (1, 11, 109);
        connect (0, 0, 0, 1);
    }
};
} // namespace

TEST_F (CableComponentTest, EndsLieOnTheJacksOrTheViewsEdges)
{
    // Node -1 is the grid's input and node 1000 its output. Neither has a cell, so these cables
    // have a jack at one end and a fixed place at the other.
    ASSERT_TRUE (graph.addConnection (-1, (int) id (0, 0), 0, 0, true));
    ASSERT_TRUE (graph.addConnection ((int) id (1, 11), 1000, 0, 0, true));
    buildView();

    auto* level = cableBetween ((int) id (0, 0), (int) id (0, 1));
    auto* fromInput = cableBetween (-1, (int) id (0, 0));
    auto* toOutput = cableBetween ((int) id (1, 11), 1000);
    ASSERT_NE (level, nullptr);
    ASSERT_NE (fromInput, nullptr);
    ASSERT_NE (toOutput, nullptr);

    const auto out00 = jackCentre (0, 0, false), in01 = jackCentre (0, 1, true);
    // Both jacks lie in row 0, so the band is flat: its height is just the 4 pixels above plus the
    // 4 below the line, and its width the distance of the jacks plus 8.
    EXPECT_EQ (level->getBounds(), juce::Rectangle<int> (out00.x - 4, out00.y - 4, in01.x - out00.x + 8, 8))
        << "a band 4 pixels beyond its ends on every side";

    const auto out111 = jackCentre (1, 11, false);
    float x1, y1, x2, y2;
    fromInput->getPoints (x1, y1, x2, y2);
    // The free end takes the height of the jack at the other end, so a cable to the input or
    // output runs level.
    EXPECT_EQ (juce::Point<float> (x1, y1), juce::Point<float> (13.0f, (float) out00.y)) << "from the input";
    toOutput->getPoints (x1, y1, x2, y2);
    EXPECT_EQ (juce::Point<float> (x1, y1), out111.toFloat());
    EXPECT_EQ (juce::Point<float> (x2, y2), juce::Point<float> (1000.0f - 13.0f, (float) out111.y)) << "to the output";
}

TEST_F (CableComponentTest, TheHandleFollowsTheSkin)
{
    // Lower left to upper right: from row 1 into row 0 of the next column.
    place (1, 0, 110);
    connect (1, 0, 0, 1);
    // The names are matched with regard to case: "arrow" gives the arrow, "ARROW" no handle at
    // all.
    const std::tuple<const char*, int> cases[] = { { "arrow", CableComponent::arrowHandle },
                                                   { "bullet", CableComponent::bulletHandle },
                                                   { "ARROW", CableComponent::noHandle },
                                                   { "", CableComponent::noHandle } };
    for (const auto& [handle, style] : cases)
    {
        SCOPED_TRACE (handle);
        setSkin (skinXml ("blockWidth=\"60\" blockHeight=\"40\" blockSpacingX=\"20\" blockSpacingY=\"10\" "
                          "blockOffsetX=\"30\" blockOffsetY=\"5\" cableThickness=\"3\" cableHandle=\""
                          + juce::String (handle) + "\""));
        buildView();
        auto* cable = cableBetween ((int) id (1, 0), (int) id (0, 1));
        ASSERT_NE (cable, nullptr);
        // Makes the cable take its handle from the skin set in this pass before style and path are
        // read.
        cable->changeSkinCallback();
        EXPECT_EQ (cable->getHandleStyle(), style);

        const auto& h = cable->getHandlePath();
        if (style == CableComponent::noHandle)
        {
            EXPECT_TRUE (h.isEmpty());
            continue;
        }
        float x1, y1, x2, y2;
        cable->getPoints (x1, y1, x2, y2);
        // getPoints() answers in the view's coordinates, the handle path in the cable's own, hence
        // the subtracted position.
        const auto middle = juce::Point<float> ((x1 + x2) * 0.5f, (y1 + y2) * 0.5f) - cable->getPosition().toFloat();
        const auto along = juce::Point<float> (x2 - x1, y2 - y1) / std::hypot (x2 - x1, y2 - y1);
        // A quarter turn of the unit vector: (1, 0) along the cable becomes (0, 1) across it.
        const juce::Point<float> across (-along.y, along.x);
        if (style == CableComponent::bulletHandle)
        {
            EXPECT_NEAR (h.getBounds().getWidth(), 8.0f, 0.01f);
            EXPECT_NEAR (h.getBounds().getCentreX(), middle.x, 0.01f);
        }
        else
        {
            // The triangle's wide end lies towards the source, its point towards the target.
            EXPECT_TRUE (h.contains (middle - along * 3.5f + across * 3.0f));
            // The same 3 pixels sideways that are inside at the wide end are outside here, while
            // the axis itself is still covered. Together the three points tell the arrow's
            // direction, which its bounds alone would not.
            EXPECT_FALSE (h.contains (middle + along * 3.5f + across * 3.0f));
            EXPECT_TRUE (h.contains (middle + along * 3.5f));
        }
    }
}

TEST_F (CableComponentTest, PressesNearTheEndsOrBesideTheBandMissIt)
{
    buildView();
    auto* cable = cableBetween ((int) id (0, 0), (int) id (0, 1));
    ASSERT_NE (cable, nullptr);
    // hitTest() takes points relative to the cable. Its bounds begin 4 pixels before the jack, so
    // the source end is at (4, 4).
    const auto from = jackCentre (0, 0, false) - cable->getPosition();
    const auto to = jackCentre (0, 1, true) - cable->getPosition();
    // The first 7 pixels at either end are left out of the hit area. The last case is 6 pixels
    // below the middle, past the band's reach of 4.
    const std::tuple<const char*, juce::Point<int>, bool> cases[] = {
        { "the middle of the band", (from + to) / 2, true },
        { "7 pixels from the source end", from + juce::Point<int> (7, 0), false },
        { "8 pixels from the source end", from + juce::Point<int> (8, 0), true },
        { "7 pixels from the target end", to - juce::Point<int> (7, 0), false },
        { "beside the band", (from + to) / 2 + juce::Point<int> (0, 6), false },
    };
    for (const auto& [name, point, hit] : cases)
        EXPECT_EQ (cable->hitTest (point.x, point.y), hit) << name;
}

TEST_F (CableComponentTest, AClickLeavesTheCableAndADragPullsItsNearerEndLoose)
{
    buildView();
    auto* cable = cableBetween ((int) id (0, 0), (int) id (0, 1));
    ASSERT_NE (cable, nullptr);
    const auto undosBefore = graph.getNumUndos();
    // 8 pixels short of the target jack: just outside the part the ends leave out, and nearer to
    // the target than to the source, so the target end is the one that comes loose.
    const auto nearTarget = jackCentre (0, 1, true) - juce::Point<int> (8, 0);

    cable->mouseDown (at (*cable, nearTarget));
    cable->mouseUp (at (*cable, nearTarget));
    EXPECT_TRUE (graph.isConnectionBetween (id (0, 0), id (0, 1), 0, 0)) << "a click";

    cable->mouseDown (at (*cable, nearTarget));
    cable->mouseDrag (at (*cable, nearTarget + juce::Point<int> (0, 30), true, {}, nearTarget));
    EXPECT_FALSE (graph.isConnectionBetween (id (0, 0), id (0, 1), 0, 0)) << "removed at once";
    // Pulling the cable off adds exactly one undo step, and the click before it adds none.
    EXPECT_EQ (graph.getNumUndos(), undosBefore + 1);
    ASSERT_EQ (view->getDraggedCable(), cable);
    EXPECT_EQ (cable->getInputBlockId(), (int) id (0, 0)) << "anchored at its source";
    // Block id 0 marks the loose end.
    EXPECT_EQ (cable->getOutputBlockId(), 0);

    // Released over empty space inside the grid, below the last row: the connection stays removed.
    const juce::Point<int> gap (500, 230);
    // The drop must not land on a block, where it could make a new connection.
    ASSERT_EQ (view->findBlockAt (gap.x, gap.y), nullptr);
    cable->mouseUp (at (*cable, gap, true, {}, nearTarget));
    // From here on the graph and the view are asked, not the cable pointer, as the drag is over
    // and the view no longer holds the cable as dragged.
    deliver();
    EXPECT_FALSE (graph.isConnectionBetween (id (0, 0), id (0, 1), 0, 0));
    EXPECT_EQ (view->getDraggedCable(), nullptr);
}
