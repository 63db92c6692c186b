#include "unitmodel2/Protocol2Display.h"
#include "unitmodel2/Protocol2Effects.h"
#include "unitmodel2/Protocol2FilterBlocks.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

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

//======================================================================================================================
namespace
{
/** The looper's page on a cleared display, its selection and transport flags put back afterwards. */
struct LooperPage : Display2
{
    void SetUp() override
    {
        Display2::SetUp();
        initEffects(); // as the editor's start sets the blocks up
        looper = getLooperBlock();
        std::copy (std::begin (looper->transport), std::end (looper->transport), std::begin (savedFlags));
        std::fill (std::begin (looper->transport), std::end (looper->transport), 0);
        savedSelection = looperPageSelection;
        looperPageSelection = 0;
    }

    void TearDown() override
    {
        std::copy (std::begin (savedFlags), std::end (savedFlags), std::begin (looper->transport));
        looperPageSelection = savedSelection;
        lcdClearAll();
    }

    using Frame = std::vector<bool>;

    static Frame frame()
    {
        Frame pixels;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x)
                pixels.push_back (lcdGetPixel (0, x, y));
        return pixels;
    }

    /** The page as the push-buttons draw it for these states and this selection, on a cleared display. */
    static Frame expected (const std::array<int, 5>& states, int selected)
    {
        lcdClearAll();
        const char* labels[] = { "RECORD", "PLAY", "ONCE", "STACK", "REV" };
        const int columns[] = { 15, 39, 63, 87, 111 };
        for (int i = 0; i < 5; ++i)
            drawPushbutton ({ columns[i], 35 }, 9, states[(size_t) i], i == selected, labels[i]);
        auto pixels = frame();
        lcdClearAll();
        return pixels;
    }

    LOOPER* looper = nullptr;
    int savedFlags[6] {};
    int savedSelection = 0;
};
} // namespace

TEST_F (LooperPage, IsTheLoopersFrontPanelRoutine)
{
    ASSERT_NE (looper, nullptr);
    EXPECT_EQ (looper->gui, &looper_gui_looper);
}

TEST_F (LooperPage, DrawsFiveButtonsOnRow35WithTheSelectedOneInverse)
{
    const auto reference = expected ({ 0, 0, 0, 0, 0 }, 0);
    EXPECT_EQ (looper_gui_looper (looper, 0), 0);
    EXPECT_EQ (frame(), reference);
    // The selected button's label box is lit below it; the others have none.
    EXPECT_TRUE (lcdGetPixel (0, 15, 48));
    EXPECT_FALSE (lcdGetPixel (0, 39, 48));
    // Rings of radius 8 around each centre, the state circles of radius 5 open.
    for (int x : { 15, 39, 63, 87, 111 })
    {
        EXPECT_TRUE (lcdGetPixel (0, x + 8, 35)) << x;
        EXPECT_TRUE (lcdGetPixel (0, x + 5, 35)) << x;
        EXPECT_FALSE (lcdGetPixel (0, x, 35)) << x;
    }
}

TEST_F (LooperPage, MessagesMoveTheSelectionAndMessage9TogglesItsFlag)
{
    struct Step
    {
        int message;
        int selection;
        std::array<int, 5> flags; // transport flags of parameters 11, 12, 13, 14, 16
    };
    const Step steps[] = {
        { 9, 0, { 1, 0, 0, 0, 0 } },                              // RECORD on
        { 3, 4, { 1, 0, 0, 0, 0 } },                              // back from the first wraps to REV
        { 9, 4, { 1, 0, 0, 0, 1 } },                              // REV on: parameter 16
        { 4, 0, { 1, 0, 0, 0, 1 } },                              // forward from the last wraps to RECORD
        { 4, 1, { 1, 0, 0, 0, 1 } }, { 9, 1, { 1, 1, 0, 0, 1 } }, // PLAY on
        { 9, 1, { 1, 0, 0, 0, 1 } },                              // and off again
        { 7, 1, { 1, 0, 0, 0, 1 } },                              // any other message only redraws
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.message) + " -> " + juce::String (step.selection));
        const auto reference = expected (step.flags, step.selection);
        looper_gui_looper (looper, step.message);
        EXPECT_EQ (looperPageSelection, step.selection);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ (looper->transport[i], step.flags[(size_t) i]) << i;
        EXPECT_EQ (looper->transport[5], 0) << "parameter 17 has no button";
        EXPECT_EQ (frame(), reference);
        lcdClearAll();
    }
    // A button that is on shows a disc: its centre is lit.
    looper_gui_looper (looper, 0);
    EXPECT_TRUE (lcdGetPixel (0, 15, 35));
    EXPECT_FALSE (lcdGetPixel (0, 39, 35));
}
