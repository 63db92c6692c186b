#include "unitmodel2/Protocol2Display.h"

#include <gtest/gtest.h>

using namespace PROTOCOL2;

namespace
{
struct Display2 : ::testing::Test
{
    void SetUp() override { lcdClearAll(); }

    static int litCount()
    {
        int n = 0;
        for (int x = 0; x < 128; ++x)
            for (int y = 0; y < 64; ++y)
                n += lcdGetPixel (0, x, y);
        return n;
    }
};
} // namespace

TEST_F (Display2, PixelsAreLimitedAtTheRightAndBottomAndDroppedAtTheLeftAndTop)
{
    lcdSetPixel ({ 200, 70 }, 0);
    EXPECT_TRUE (lcdGetPixel (0, 127, 63));
    EXPECT_EQ (lcd.dirty[7][127], 1u);
    lcdSetPixel ({ -3, 5 }, 0);
    lcdSetPixel ({ 5, -1 }, 0);
    EXPECT_EQ (litCount(), 1);
    lcdSetPixel ({ 127, 63 }, 1);
    EXPECT_EQ (litCount(), 0);
}

TEST_F (Display2, LinesAndStyles)
{
    lcdDrawLine ({ 0, 0 }, { 128, 0 }, 0, 0);
    EXPECT_EQ (litCount(), 0) << "an end point off the display draws nothing";
    lcdDrawLine ({ 0, 3 }, { 5, 3 }, 1, 0);
    EXPECT_TRUE (lcdGetPixel (0, 0, 3));
    EXPECT_FALSE (lcdGetPixel (0, 1, 3));
    EXPECT_TRUE (lcdGetPixel (0, 2, 3));
    EXPECT_TRUE (lcdGetPixel (0, 4, 3));
    EXPECT_EQ (litCount(), 3);
    lcdClearAll();
    lcdDrawLine ({ 0, 0 }, { 10, 5 }, 0, 0);
    EXPECT_EQ (litCount(), 11);
    EXPECT_TRUE (lcdGetPixel (0, 10, 5));
}

TEST_F (Display2, CirclesAndPushbuttons)
{
    lcdDrawCircle ({ 20, 20 }, 1, 0, 0);
    EXPECT_EQ (litCount(), 1);
    EXPECT_TRUE (lcdGetPixel (0, 20, 20));
    lcdClearAll();
    drawPushbutton ({ 5, 35 }, 9, 1, 0, "REC");
    EXPECT_EQ (litCount(), 0);
    drawPushbutton ({ 15, 35 }, 9, 1, 0, "REC");
    EXPECT_GT (litCount(), 0);
    lcdClearAll();
    lcdDrawCircle ({ 1, 1 }, 4, 1, 0); // reaches past the top-left corner without writing outside the frame buffer
    EXPECT_GT (litCount(), 0);
}

TEST_F (Display2, SelectionWraps)
{
    const std::tuple<int, int, int> cases[] = { { 3, 0, 4 }, { 4, 4, 0 }, { 4, 1, 2 }, { 9, 2, 2 } };
    for (const auto& [message, from, to] : cases)
    {
        int p = from;
        guiMessHandler2 (message, &p, 4);
        EXPECT_EQ (p, to) << message << " from " << from;
    }
}

TEST_F (Display2, AGraphLargerThanTheDisplayDrawsOnlyWhatFits)
{
    float data[100];
    for (int i = 0; i < 100; ++i)
        data[i] = static_cast<float> (i) / 99.0f;
    const char* labels[] = { "A" };
    GRAPH g {};
    g.x = 0;
    g.y = 0;
    g.width = 170;
    g.height = 120;
    g.data = data;
    g.minValue = 0.0f;
    g.maxValue = 1.0f;
    g.numPoints = 100;
    g.numLabels = 1; // one label must not divide by zero
    g.labels = labels;
    g.numGridLines = 3;
    g.markerOn = 1;
    g.markerX = 500;
    g.markerValue = 0.5f;
    drawGraph (&g);
    EXPECT_FALSE (lcdGetPixel (0, 60, 0)) << "the frame's top edge leaves the display and is not drawn";
    EXPECT_FALSE (lcdGetPixel (0, 20, 61)) << "nor is the centre line";
}
