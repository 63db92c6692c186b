/*
 * Checks the number and text formatters, then the drawing and key handling of a 128 by 64 display.
 * Drawing goes into the global lcd, on the plane currently selected, and the tests read it back
 * with lcdGetPixel or count the dark pixels. Key handlers and pages take a key number and change
 * an index, a selection or the global gui_page. Since plane, page and key acceleration outlive a
 * test, some tests put them back at the end.
 */
#include "unitmodel1/core/DisplayToolkit.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/ValueConversions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace PROTOCOL1;

namespace
{
std::string formatted (const char* unit, int decimals, float value)
{
    char out[formatterDefaultSize] = {};
    valprintf (out, unit, decimals, value);
    return out;
}

// Counting the whole plane also catches stray pixels, which a check of single points would miss.
int darkPixels (int plane)
{
    int count = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            count += lcdGetPixel (plane, x, y) ? 1 : 0;
    return count;
}

// Resets the whole display state, meaning both planes, the dirty marks and the cursor, whereas
// lcdClear empties just the selected plane.
void clearScreen()
{
    lcd = {};
}

int lastIndex = -1, lastAction = -1;
void rememberSet (void*, int index, int action, float)
{
    lastIndex = index;
    lastAction = action;
}
} // namespace

TEST (FirstGenFormatters, IntegersAndTempoNames)
{
    // The smallest int is written as a subtraction because 2147483648 does not fit an int. For the
    // same reason a formatter cannot simply negate it to drop the sign.
    const std::pair<int, const char*> cases[] = {
        { 0, "0" },       { -7, "-7" },       { 1000, "1000" },   { 105, "105" },
        { 9999, "9999" }, { -9999, "-9999" }, { 12345, "12345" }, { -2147483647 - 1, "-2147483648" },
    };
    for (const auto& [value, text] : cases)
    {
        char out[formatterDefaultSize];
        itostr (out, value);
        EXPECT_STREQ (out, text) << value;
    }
    char out[formatterDefaultSize];
    makeTempoStr (out, "1/4");
    EXPECT_STREQ (out, "(1/4)");
}

TEST (FirstGenFormatters, ValuesWithUnitsAndDecimals)
{
    struct Case
    {
        const char* unit;
        int decimals;
        float value;
        const char* text;
    };
    // Edge cases include a carry into a new digit (9.999 becomes 10.00), a decimal dropped for
    // three-digit values (123.4 with two asked for), a sign kept on a rounded zero, and a unit cut
    // to four characters.
    const Case cases[] = {
        { "ms", 0, 12.34f, "12 ms" },   { "ms", 0, 12.5f, "13 ms" },       { "%", 1, 50.0f, "50.0 %" },
        { "%", 1, 5.26f, "5.3 %" },     { "dB", 2, -3.456f, "-3.46 dB" },  { "dB", 2, 123.4f, "123.4 dB" },
        { "dB", 2, 0.0f, "0.00 dB" },   { "dB", 2, 9.999f, "10.00 dB" },   { "", 2, 0.5f, "0.50" },
        { "", 1, -0.001f, "-0.0" },     { "Hz", 0, 48000.0f, "48000 Hz" }, { "msecs", 0, 7.0f, "7 msec" },
        { "", 0, 123456.0f, "123456" }, { "", 3, 0.0015f, "0.002" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatted (c.unit, c.decimals, c.value), c.text) << c.value << " " << c.unit;
}

TEST (FirstGenFormatters, NeverWriteBeyondTheirBuffer)
{
    char guarded[20];
    // The filler shows an overrun: the byte at index formatterDefaultSize is the first one past
    // the allowed size and must still be '#'.
    std::memset (guarded, '#', sizeof (guarded));
    valprintf (guarded, "dB", 9, -0.000123f);
    EXPECT_LT (std::strlen (guarded), formatterDefaultSize);
    EXPECT_EQ (guarded[formatterDefaultSize], '#');

    std::memset (guarded, '#', sizeof (guarded));
    makeTempoStr (guarded, "A VERY LONG TEMPO NAME");
    EXPECT_EQ (std::strlen (guarded), formatterDefaultSize - 1);
    EXPECT_EQ (guarded[formatterDefaultSize], '#');

    char small[4];
    std::memset (guarded, '#', sizeof (guarded));
    // Four bytes hold three characters and the terminator, so -12345 is cut to "-12".
    itostr (small, sizeof (small), -12345);
    EXPECT_STREQ (small, "-12");
    valprintf (small, sizeof (small), "ms", 0, 250.0f);
    EXPECT_STREQ (small, "250");
    valprintf (small, 0, "ms", 0, 250.0f); // no room at all: nothing written
    EXPECT_STREQ (small, "250");
}

TEST (FirstGenDisplay, PrimitivesClipAndMarkColumns)
{
    clearScreen();
    // The last column is 127, so x = 128 is one too far and the whole line is dropped, not
    // shortened.
    lcdDrawLine ({ 0, 0 }, { 128, 0 }, 0, 0);
    lcdDrawLine ({ -1, 5 }, { 10, 5 }, 0, 0);
    EXPECT_EQ (darkPixels (0), 0) << "a line leaving the screen draws nothing";

    // A single pixel is clamped instead: (200, 90) becomes (127, 63). Dirty marks cover bands of 8
    // rows, and 63 / 8 gives band 7.
    lcdSetPixel ({ 200, 90 }, 0);
    EXPECT_TRUE (lcdGetPixel (0, 127, 63));
    EXPECT_EQ (lcd.dirty[7][127], 1);

    clearScreen();
    lcdDrawLine ({ 0, 10 }, { 9, 10 }, 1, 0); // dotted
    EXPECT_EQ (darkPixels (0), 5);
    lcdDrawLine ({ 0, 0 }, { 10, 5 }, 0, 0);
    EXPECT_TRUE (lcdGetPixel (0, 10, 5));
    // The slope is 5 / 10, so at x = 1 the line is at y = 0.5.
    EXPECT_TRUE (lcdGetPixel (0, 1, 1)); // 0.5 rounds up

    clearScreen();
    // Both corners belong to the rectangle: 4 to 10 is 7 pixels each way, and 7 * 7 = 49.
    lcdDrawRect ({ 10, 10 }, { 4, 4 }, 0, 1, 0); // filled, corners in any order
    EXPECT_EQ (darkPixels (0), 49);
    lcdSetPlane (1);
    lcdDrawRect ({ 4, 4 }, { 10, 10 }, 0, 2, 0);
    // Style 2 reaches one pixel beyond the corner at (10, 10).
    EXPECT_TRUE (lcdGetPixel (1, 11, 11));
    EXPECT_EQ (darkPixels (0), 49);

    lcdUpdate();
    EXPECT_EQ (lcd.dirty[0][4], 0);
    lcdClear();
    EXPECT_EQ (darkPixels (1), 0);
    EXPECT_EQ (darkPixels (0), 49);
    // Column 100 was not drawn on, so its mark shows that clearing flags areas beyond the former
    // drawing.
    EXPECT_EQ (lcd.dirty[3][100], 1);
    // Later tests expect to draw on plane 0.
    lcdSetPlane (0);
}

TEST (FirstGenDisplay, EmptyFontsLeaveOnlyTheInverseBox)
{
    clearScreen();
    lcdPutStr ({ 10, 10 }, "HELLO", 1, 0, 0);
    lcdPutStr ({ 10, 30 }, "HELLO", 2, 0, 1);
    lcdPutStr ({ 10, 40 }, "HELLO", 0, 0, 0);
    EXPECT_EQ (darkPixels (0), 0);
    EXPECT_EQ (lcd.cursorX, 10) << "small glyphs of width 0 do not advance";

    lcdPutStr ({ 10, 20 }, "AB", 0, 0, 1);
    // With no glyph pixels the count is the box alone, which begins one column left of the text
    // position.
    EXPECT_EQ (darkPixels (0), 9 * 7); // x 9 .. 17, y 20 .. 26
    EXPECT_TRUE (lcdGetPixel (0, 17, 26));
    EXPECT_FALSE (lcdGetPixel (0, 18, 26));
}

TEST (FirstGenDisplay, MessageBoxesStayOnScreen)
{
    clearScreen();
    modelessBox ("CHECKSUM ERROR");
    EXPECT_GT (darkPixels (0), 0);
    EXPECT_TRUE (lcdGetPixel (0, 60 - 42 + 2, 32 - 4 + 2));
    // The lines follow one another in a single literal, split by null characters, so the count has
    // to be passed; a string length would end at the first line.
    textBox (2, "A VERY VERY VERY LONG FIRST LINE\0SECOND");
    textBox (8, "A\0B\0C\0D\0E\0F\0G\0H"); // more lines than fit: six are drawn, within the screen
    clearScreen();
    // The radius of 9 would reach from x = 3 to -6, off the left edge.
    drawKnob ({ 3, 30 }, 9, 0.5f, 0, nullptr, 0); // does not fit: nothing
    EXPECT_EQ (darkPixels (0), 0);
    drawKnob ({ 63, 33 }, 9, 0.5f, 0, nullptr, 0);
    EXPECT_GT (darkPixels (0), 100);
    EXPECT_FALSE (lcdGetPixel (0, 63, 26)) << "the pointer at 0.5 points up, cleared";
}

TEST (FirstGenDisplay, KeyHandlers)
{
    int index = 0;
    EXPECT_EQ (guiMessHandler1 (5, &index, 4), 0);
    EXPECT_EQ (index, 0);
    guiMessHandler1 (6, &index, 4);
    EXPECT_EQ (index, 1);
    gui_page = 3;
    EXPECT_EQ (guiMessHandler1 (10, &index, 4), 1);
    EXPECT_EQ (gui_page, 2);

    index = 0;
    // This handler wraps around, while the first one stops at 0. The limit of 4 is itself a valid
    // index.
    guiMessHandler2 (3, &index, 4);
    EXPECT_EQ (index, 4);
    guiMessHandler2 (4, &index, 4);
    EXPECT_EQ (index, 0);

    LISTBOXINFO box {};
    box.count = 3;
    EXPECT_EQ (listBoxHandler (&box, 2), 1);
    EXPECT_EQ (listBoxHandler (&box, 2), 2);
    // Index 2 is the last of three entries, so the third press cannot move on and the return value
    // says so.
    EXPECT_EQ (listBoxHandler (&box, 2), 3);
    EXPECT_EQ (box.selected, 2);
    // Acceleration makes a key move three entries: 2 - 3 is below the list, so the selection stops
    // at 0.
    keyAccel = 3;
    EXPECT_EQ (listBoxHandler (&box, 1), 2);
    EXPECT_EQ (box.selected, 0);
    // The acceleration is global and would speed up key handling in later tests.
    keyAccel = 0;
}

TEST (FirstGenDisplay, MixerPageStepsTheSelectedKnobAndOpensModifiers)
{
    clearScreen();
    int32_t raw[16] = {};
    BLOCK block = makeBlockHeader ("TST", 2, 100);
    block.params = raw;
    block.mixParam = 10;
    block.set = rememberSet;
    guiMixer (&block, 0, valueStr, 0);
    // Repeated left presses end at the first knob whatever the starting position, so one press
    // right surely selects the second: mixParam 10 + 1 = 11.
    guiMixer (&block, 3, valueStr, 0); // cursor to the leftmost knob
    guiMixer (&block, 3, valueStr, 0);
    guiMixer (&block, 4, valueStr, 0);
    EXPECT_EQ (guiMixer (&block, 7, valueStr, 0), 0);
    EXPECT_EQ (lastIndex, 11);
    // The key number itself is handed to the block's set function as the action.
    EXPECT_EQ (lastAction, 7);
    EXPECT_GT (darkPixels (0), 0);

    gui_page = 3;
    EXPECT_EQ (guiMixer (&block, 9, valueStr, 0), 1);
    EXPECT_EQ (modparam, 201);
    EXPECT_EQ (gui_page, 6);
    // The page in use is remembered before page 6 replaces it.
    EXPECT_EQ (prev_gui_page, 3);
    EXPECT_EQ (guiMixer (&block, 10, valueStr, 0), 1);
    EXPECT_EQ (gui_page, 2);

    guiMixer (&block, 21, valueStr, 1);
    EXPECT_EQ (modconn[16], -1) << "no modifiers without the modifier layer";
}

TEST (FirstGenDisplay, ScrollingTabBarKeepsTheCurrentPageVisible)
{
    clearScreen();
    const char* const names[] = { "LFO1", "LFO2", "ADSR1", "ADSR2", "SEQ", "ENV", "MODS" };
    TABBARINFO bar { 7, 0, 0, 0, 60, names };
    tabBarPan (&bar);
    EXPECT_EQ (bar.first, 0);
    EXPECT_EQ (bar.last, 1); // 20 + 20 + 24 > 60: the third tab does not fit
    // The same bar is used throughout, so the visible range found for one page is the starting
    // point for the next.
    for (int page = 0; page < 7; ++page)
    {
        bar.current = page;
        tabBarPan (&bar);
        EXPECT_LE (bar.first, page);
        EXPECT_GE (bar.last, page);
    }
    EXPECT_EQ (bar.last, 6);
    // Jumping from the last tab straight to the first tests a move back over several tabs at once.
    bar.current = 0;
    tabBarPan (&bar);
    EXPECT_EQ (bar.first, 0);
    EXPECT_GT (darkPixels (0), 0);
}

TEST (FirstGenDisplay, RoutingMapDrawsCellsCablesAndEnds)
{
    clearScreen();
    BLOCK empty = makeBlockHeader ("", 0, 0, "NONE");
    BLOCK link = makeBlockHeader ("", 1, 200, "SHUNT");
    BLOCK amp = makeBlockHeader ("AMP", 5, 106, "AMP 1");
    // The 48 cells are stored column by column, four rows each, so index 5 is 1 * 4 + 1.
    const BLOCK* grid[48];
    for (auto& cell : grid)
        cell = &empty;
    grid[0] = &link; // column 0, row 0
    grid[5] = &amp;  // column 1, row 1, fed from row 0
    amp.inputs[0] = &link;
    // Column 0 has no column before it, so a non-null entry here stands for a feed from the input.
    link.inputs[2] = &link; // column 0 fed from the input

    drawMatrix (grid, 5, 0, 0);
    EXPECT_EQ (lcd.plane, 1);
    EXPECT_TRUE (lcdGetPixel (1, 14, 13)) << "the shunt's box";
    EXPECT_TRUE (lcdGetPixel (1, 20, 17)) << "the line through the shunt";
    EXPECT_TRUE (lcdGetPixel (1, 50, 30)) << "the cursor cell is filled";
    EXPECT_FALSE (lcdGetPixel (1, 14 + 28 * 2, 13)) << "empty cells stay blank without dots";
    EXPECT_TRUE (lcdGetPixel (1, 0, 13)) << "the input end in view";
    EXPECT_TRUE (lcdGetPixel (1, 3, 59)) << "the scroll thumb at the left";

    drawRouting (grid, 0);
    // Columns lie 28 pixels apart and rows 11. The shunt's line is at x 14 and y 17, so the amp
    // starts at 14 + 28 = 42 and 17 + 11 = 28.
    EXPECT_TRUE (lcdGetPixel (1, 42, 28)) << "cable start at the amp's left edge";
    EXPECT_TRUE (lcdGetPixel (1, 28, 17)) << "cable end at the shunt's right edge";
    EXPECT_TRUE (lcdGetPixel (1, 10, 17)) << "input feed of column 0";

    // Index 99 lies outside the 48 cells, so no cell is filled as the cursor.
    drawMatrix (grid, 99, 8, 1); // the output end, dotted empty cells, no cursor
    EXPECT_TRUE (lcdGetPixel (1, 127, 30));
    EXPECT_TRUE (lcdGetPixel (1, 14, 13));
    EXPECT_FALSE (lcdGetPixel (1, 15, 13)) << "dotted";
    // Both functions have to return without reading a null grid.
    drawMatrix (nullptr, 0, 0, 1);
    drawRouting (nullptr, 0);
    lcdSetPlane (0);
}
