// Jacks of the grid cells: the fill they are drawn with, and the cable drags a press starts.

#include "GridViewTestSupport.h"

namespace
{
struct JackComponentTest : GridViewTest
{
};
} // namespace

TEST_F (JackComponentTest, JackFillsSayWhetherTheCellIsEmpty)
{
    // Column 0 gets an effect, column 1 a shunt, and column 2 stays empty. The view is built after
    // the graph is filled.
    place (0, 0, 107);
    graph.setShuntBlock (id (0, 1), true);
    buildView();
    const std::tuple<const char*, int, juce::uint32> cases[] = {
        { "effect", 0, 0xFF0000FF },
        { "shunt", 1, 0xFF0000FF },
        { "empty", 2, 0xFF808080 },
    };
    for (const auto& [name, column, colour] : cases)
    {
        SCOPED_TRACE (name);
        auto* jack = cell (0, column)->getJack (0, false);
        jack->initSkin();
        EXPECT_EQ (jack->getCurrentFill().getARGB(), colour);

        // The image starts out transparent, so a pixel that paint leaves alone has alpha 0. Pixel
        // (8, 8) lies at the centre; (1, 1) is about 9 pixels away from it, beyond a disc that
        // fits in 16 by 16.
        juce::Image image (juce::Image::ARGB, 16, 16, true);
        juce::Graphics g (image);
        jack->paint (g);
        EXPECT_EQ (image.getPixelAt (8, 8).getARGB(), colour) << "the disc";
        EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0) << "outside the disc";
    }
}

TEST_F (JackComponentTest, PressingAJackStartsACableLeavingOrEnteringItsCell)
{
    place (0, 3, 107);
    buildView();
    const auto blockId = (int) id (0, 3);

    auto* output = cell (0, 3)->getJack (0, false);
    // A cable's input block is the one it leaves. Pressing an output jack therefore sets the input
    // id, and the open end stays 0.
    output->mouseDown (at (*output, jackCentre (0, 3, false)));
    ASSERT_NE (view->getDraggedCable(), nullptr);
    EXPECT_EQ (view->getDraggedCable()->getInputBlockId(), blockId);
    EXPECT_EQ (view->getDraggedCable()->getOutputBlockId(), 0);
    // The release point is away from the jacks, so the drag ends without a connection. The check
    // at the end covers both drags.
    output->mouseUp (at (*output, juce::Point<int> (500, 230), true));
    EXPECT_EQ (view->getDraggedCable(), nullptr);

    auto* input = cell (0, 3)->getJack (0, true);
    input->mouseDown (at (*input, jackCentre (0, 3, true)));
    ASSERT_NE (view->getDraggedCable(), nullptr);
    EXPECT_EQ (view->getDraggedCable()->getInputBlockId(), 0);
    EXPECT_EQ (view->getDraggedCable()->getOutputBlockId(), blockId);
    input->mouseUp (at (*input, juce::Point<int> (500, 230), true));
    EXPECT_TRUE (cables().empty());
}
