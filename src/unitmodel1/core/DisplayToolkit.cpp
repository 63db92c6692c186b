/*
 * Draws text, lines and front-panel widgets into a 128 by 64 one-bit image with two planes, and
 * also formats numbers and handles keys for lists and the mixer page. Widgets are built from the
 * line, rectangle, circle and character primitives, which end in plot, where a bit is changed and
 * its column marked dirty; lcdUpdate clears those marks. Drawing goes to the plane in lcd.plane,
 * and text starts at the shared cursor and moves it, so the caller selects the plane first.
 * tabBar, tabBarPan, listBox and drawRouting restore the plane they found, whereas drawMatrix
 * leaves plane 1 selected.
 */
#include "unitmodel1/core/DisplayToolkit.h"

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel1/core/ValueConversions.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace PROTOCOL1
{
// A pixel is found as pixels[plane][page][x]: a page is a band of eight rows and bit 0 is its top
// row.
LCD lcd = {};
// Both fonts start out zeroed, with a row count of 0, so lcdPutChar draws nothing until they are
// filled.
SMALLFONT smallfont = {};
MEDIUMFONT mediumfont = {};

// Key handlers switch pages by writing this: key 10 leads to page 2, and key 9 in guiMixer to page
// 6 after saving the present page in prev_gui_page.
int32_t gui_page = 0;
int32_t prev_gui_page = 0;
int32_t position = 0;
// Set by guiMixer to the parameter whose modifier page is being opened: 200, 201, 202 or 255.
int32_t modparam = 0;
BLOCK* currentEffect = nullptr;
// guiMixer keeps the modifier found for its first four knobs in entries 16 to 19; -1 stands there
// when no findModifier hook is set.
int32_t modconn[32] = {};
// effPageLabel shows BYPASSED while this is above 3 and the block's name otherwise, so a bypassed
// block's title alternates as the value cycles.
int32_t blink = 0;
int32_t lcdFlag[4] = {};

namespace
{
constexpr int width = 128;
constexpr int height = 64;

bool onScreen (POINT_ p) noexcept
{
    return p.x >= 0 && p.x < width && p.y >= 0 && p.y < height;
}

/** Appends to a bounded buffer; keeps room for the terminating zero. */
struct Writer
{
    char* out;
    size_t size;
    size_t used = 0;

    // Characters that no longer fit are dropped silently: a size of 16 takes 15 characters, and
    // the last place stays free for finish().
    void put (char c) noexcept
    {
        if (out != nullptr && used + 1 < size)
            out[used++] = c;
    }
    void put (const char* text, size_t maxChars = static_cast<size_t> (-1)) noexcept
    {
        for (size_t i = 0; text != nullptr && text[i] != 0 && i < maxChars; ++i)
            put (text[i]);
    }
    // put() does not terminate the text, so each formatter must end with this call. used stays
    // below size, which keeps the write inside the buffer.
    void finish() noexcept
    {
        if (out != nullptr && size > 0)
            out[used] = 0;
    }
};

// Does no range check: x must be 0 .. 127 and y 0 .. 63, and the callers clip or clamp beforehand.
// Row 13, for example, is bit 5 of page 1.
void plot (int x, int y, int clear) noexcept
{
    const int plane = lcd.plane == 1 ? 1 : 0;
    const int page = y >> 3;
    const uint32_t bit = 1u << (y & 7);
    if (clear != 0)
        lcd.pixels[plane][page][x] &= ~bit;
    else
        lcd.pixels[plane][page][x] |= bit;
    // One set of dirty marks serves both planes, so a change in either marks the column.
    lcd.dirty[page][x] = 1;
}

int textLength (const char* text) noexcept
{
    return text == nullptr ? 0 : static_cast<int> (std::strlen (text));
}

// Half the text width is taken off the centre, at 4 pixels a character for the small font and 6
// otherwise: "MIX" in small type around 63 starts at 57. Null text counts as empty.
void centredText (int centreX, int y, const char* text, int size, int inverse) noexcept
{
    const int advance = size == 0 ? 4 : 6;
    lcdPutStr ({ centreX - advance * textLength (text) / 2, y }, text, size, 1, inverse);
}

void frame (POINT_ a, POINT_ b) noexcept
{
    lcdDrawRect (a, b, 0, 4, 0); // a bevelled frame: the outline and the inner top and left lines
}
} // namespace

// Formatters ---------------------------------------------------------------------------------------------------------

void itostr (char* out, int value) noexcept
{
    // The caller's buffer must hold formatterDefaultSize characters; the overload below takes the
    // real size.
    itostr (out, formatterDefaultSize, value);
}

void itostr (char* out, size_t size, int value) noexcept
{
    Writer w { out, size };
    // Widened to 64 bits because the lowest 32-bit value has no positive counterpart and could not
    // be negated.
    auto magnitude = static_cast<int64_t> (value);
    if (magnitude < 0)
    {
        w.put ('-');
        magnitude = -magnitude;
    }
    // every digit, so values beyond four digits print correctly too
    char digits[20];
    // Digits come out lowest first and are written back in reverse. The loop runs at least once,
    // so 0 prints as "0".
    int count = 0;
    do
    {
        digits[count++] = static_cast<char> ('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    while (count > 0)
        w.put (digits[--count]);
    w.finish();
}

void makeTempoStr (char* out, const char* name) noexcept
{
    makeTempoStr (out, formatterDefaultSize, name);
}

// A null name gives "()".
void makeTempoStr (char* out, size_t size, const char* name) noexcept
{
    Writer w { out, size };
    w.put ('(');
    w.put (name);
    w.put (')');
    w.finish();
}

void valprintf (char* out, const char* unit, int maxDecimals, float value) noexcept
{
    valprintf (out, formatterDefaultSize, unit, maxDecimals, value);
}

// Prints about four significant digits, giving up decimals as the value grows. With two decimals
// asked for and the unit "Hz", 12.347 allows two decimals, becomes 12.352 after rounding and
// prints as "12.35 Hz"; 1234.5 allows none and prints as "1235 Hz".
void valprintf (char* out, size_t size, const char* unit, int maxDecimals, float value) noexcept
{
    Writer w { out, size };
    // Infinity and NaN print as zero, since neither the logarithm nor the digit loops could handle
    // them.
    if (! std::isfinite (value))
        value = 0.0f;

    int decimals = maxDecimals;
    // Each factor of ten costs one decimal: 5 allows three, 50 two and 500 one. Zero has no
    // logarithm and is given three.
    const int limit = value != 0.0f ? 3 - static_cast<int> (log10f (fabsf (value))) : 3;
    if (limit < decimals)
        decimals = limit;
    // The highest power of ten tried for the whole part, so that whole digits and decimals
    // together make four. It may be negative when more than three decimals are wanted; the
    // whole-part loop is then skipped and a single 0 is written.
    int leading = 3 - decimals;
    if (decimals <= 0)
    {
        decimals = 0;
        leading = 4;
    }
    decimals = decimals > 6 ? 6 : decimals; // more would only print zeros

    if (value < 0.0f)
        w.put ('-');
    float magnitude = fabsf (value);

    // Half a unit of the last printed place, 0.5, 0.05, 0.005 and so on. It is added up front
    // because the digit loops below cut off instead of rounding.
    float rounding = 0.5f;
    if (decimals > 0)
    {
        rounding = 0.05f;
        for (int i = 1; i < decimals; ++i)
            rounding *= 0.1f;
    }
    magnitude += rounding;

    // the leading place grows with the magnitude, so large values keep their digits (at most nine)
    if (magnitude >= 1.0e9f)
        magnitude = 999999999.0f;
    while (leading < 8 && magnitude >= powf (10.0f, static_cast<float> (leading + 1)))
        ++leading;

    // Suppresses leading zeros: nothing is written until the first digit that is not zero, while
    // later zeros do count.
    bool started = false;
    for (int e = leading; e >= 0; --e)
    {
        const float place = powf (10.0f, static_cast<float> (e));
        const float quotient = magnitude / place;
        int digit = 0;
        if (quotient >= 1.0f)
        {
            digit = static_cast<int> (quotient);
            // Float error in the quotient could otherwise yield a ten, which has no single
            // character.
            digit = digit > 9 ? 9 : digit;
            magnitude -= static_cast<float> (digit) * place;
        }
        if (digit != 0 || started)
        {
            w.put (static_cast<char> ('0' + digit));
            started = true;
        }
    }
    if (! started)
        w.put ('0');

    if (decimals > 0)
    {
        w.put ('.');
        // Only the fraction is left in magnitude by now; it is scaled up so that its digits can be
        // taken off like whole ones.
        float rest = magnitude * powf (10.0f, static_cast<float> (decimals));
        for (int e = decimals - 1; e >= 0; --e)
        {
            const float place = powf (10.0f, static_cast<float> (e));
            int digit = static_cast<int> (rest / place);
            digit = digit < 0 ? 0 : (digit > 9 ? 9 : digit);
            rest -= static_cast<float> (digit) * place;
            w.put (static_cast<char> ('0' + digit));
        }
    }

    if (unit != nullptr && unit[0] != 0)
    {
        w.put (' ');
        // At most four characters of the unit are written, so a longer one is cut.
        w.put (unit, 4);
    }
    w.finish();
}

// Primitives ---------------------------------------------------------------------------------------------------------

void lcdSetPlane (int plane) noexcept
{
    lcd.plane = plane == 1 ? 1 : 0;
}

void lcdSetPos (POINT_ point) noexcept
{
    lcd.cursorX = point.x;
    lcd.cursorY = point.y;
}

// Points left of or above the screen are dropped, but those beyond the right or bottom edge are
// moved onto it: x = 130 draws at 127.
void lcdSetPixel (POINT_ point, int clear) noexcept
{
    if (point.x < 0 || point.y < 0)
        return; // above or left of the screen: nothing to draw on
    plot (point.x > 127 ? 127 : point.x, point.y > 63 ? 63 : point.y, clear);
}

// A position or plane out of range reads as an unset pixel.
bool lcdGetPixel (int plane, int x, int y) noexcept
{
    if (plane < 0 || plane > 1 || x < 0 || x >= width || y < 0 || y >= height)
        return false;
    return (lcd.pixels[plane][y >> 3][x] & (1u << (y & 7))) != 0;
}

// Draws nothing unless both ends are on the screen; a line is not clipped to its visible part. It
// walks the longer axis one pixel at a time, so a solid line has no holes: (0,0) to (4,2) uses
// rows 0, 1, 1, 2, 2.
void lcdDrawLine (POINT_ from, POINT_ to, int gap, int clear) noexcept
{
    if (! onScreen (from) || ! onScreen (to))
        return;
    // A gap of 0 is solid and 1 sets every second pixel; a negative gap counts as 0.
    const int stride = (gap < 0 ? 0 : gap) + 1;
    const int dx = to.x - from.x;
    const int dy = to.y - from.y;
    if (std::abs (dx) >= std::abs (dy))
    {
        // The loop needs ascending x. dx and dy keep their old signs, which is harmless because
        // only their quotient is used, and the gap pattern now starts at the left end whichever
        // way the line was given.
        if (from.x > to.x)
            std::swap (from, to);
        for (int x = from.x, n = 0; x <= to.x; ++x, ++n)
        {
            if (n % stride != 0)
                continue;
            // dx is 0 here only when both ends coincide, as dx is at least as long as dy; the test
            // avoids a division by zero.
            const int y =
                dx == 0 ? from.y : static_cast<int> (from.y + static_cast<float> (dy) * (x - from.x) / dx + 0.5f);
            plot (x, y, clear);
        }
    }
    else
    {
        if (from.y > to.y)
            std::swap (from, to);
        for (int y = from.y, n = 0; y <= to.y; ++y, ++n)
        {
            if (n % stride != 0)
                continue;
            // This branch is entered only with dy longer than dx, so dy cannot be zero.
            const int x = static_cast<int> (from.x + static_cast<float> (dx) * (y - from.y) / dy + 0.5f);
            plot (x, y, clear);
        }
    }
}

// The cursor moves even if the line was off screen and not drawn, so a chain of calls carries on
// from the requested point.
void lcdLineTo (POINT_ point, int gap, int clear) noexcept
{
    lcdDrawLine ({ lcd.cursorX, lcd.cursorY }, point, gap, clear);
    lcdSetPos (point);
}

// Corners may come in any order. The style bits can be combined: 1 fills the inside, 2 adds a
// shadow and 4 adds a bevel, so 3 is a filled box with a shadow. The gap applies to the outline
// alone.
void lcdDrawRect (POINT_ corner1, POINT_ corner2, int gap, int style, int clear) noexcept
{
    const int x1 = corner1.x < corner2.x ? corner1.x : corner2.x;
    const int x2 = corner1.x < corner2.x ? corner2.x : corner1.x;
    const int y1 = corner1.y < corner2.y ? corner1.y : corner2.y;
    const int y2 = corner1.y < corner2.y ? corner2.y : corner1.y;
    lcdDrawLine ({ x1, y1 }, { x2, y1 }, gap, clear);
    lcdDrawLine ({ x1, y2 }, { x2, y2 }, gap, clear);
    lcdDrawLine ({ x1, y1 }, { x1, y2 }, gap, clear);
    lcdDrawLine ({ x2, y1 }, { x2, y2 }, gap, clear);
    if ((style & 1) != 0)
        for (int y = y1 + 1; y < y2; ++y)
            lcdDrawLine ({ x1 + 1, y }, { x2 - 1, y }, 0, clear);
    // The shadow lies one pixel outside the box, and both of its lines meet below the right
    // corner. A box touching the right or bottom edge of the screen therefore shows no shadow.
    if ((style & 2) != 0)
    {
        lcdDrawLine ({ x1 + 1, y2 + 1 }, { x2 + 1, y2 + 1 }, 0, clear);
        lcdDrawLine ({ x2 + 1, y1 + 1 }, { x2 + 1, y2 + 1 }, 0, clear);
    }
    if ((style & 4) != 0)
    {
        lcdDrawLine ({ x1 + 1, y1 + 1 }, { x2 - 1, y1 + 1 }, 0, clear);
        lcdDrawLine ({ x1 + 1, y1 + 1 }, { x1 + 1, y2 - 1 }, 0, clear);
    }
}

// Plots rings of 360 points each. The outer ring has radius - 1, and a filled circle adds the
// smaller rings down to the centre. Points go through lcdSetPixel, so a circle crossing the right
// or bottom edge is flattened against it.
void lcdDrawCircle (POINT_ centre, int radius, int filled, int clear) noexcept
{
    const int innermost = filled != 0 ? 0 : radius - 1;
    for (int r = innermost; r <= radius - 1; ++r)
        for (int degree = 0; degree < 360; ++degree)
        {
            const double angle = degree * kPI / 180.0;
            const auto x = static_cast<int> (centre.x + r * std::cos (angle) + 0.5);
            const auto y = static_cast<int> (centre.y + r * std::sin (angle) + 0.5);
            lcdSetPixel ({ x, y }, clear);
        }
}

// Draws one glyph at the cursor and moves the cursor past it. Size 0 uses the small font with its
// own width per glyph, 1 the medium font with 6 pixels, and 2 the medium font doubled to 12. A
// code of 128 or more neither draws nor moves.
void lcdPutChar (char character, int size, int transparent, int inverse) noexcept
{
    const auto code = static_cast<unsigned char> (character);
    if (code >= 128)
        return; // no glyph beyond the table
    const uint8_t* rows = size == 0 ? smallfont.glyph[code] : mediumfont.glyph[code];
    const int rowCount = size == 0 ? smallfont.rows : mediumfont.rows;
    const int scale = size == 2 ? 2 : 1;
    const int advance = size == 0 ? smallfont.width[code] : 6 * scale;
    for (int row = 0; row < rowCount && row < 8; ++row)
        for (int column = 0; column < advance / scale && column < 8; ++column)
        {
            // The leftmost pixel of a glyph row is bit 7.
            const bool ink = ((rows[row] << column) & 0x80) != 0;
            if (! ink && transparent != 0)
                continue;
            // Ink sets and background clears; inverse swaps the two. With transparent on,
            // background pixels were skipped above, so inverse then only erases the ink.
            const int clear = (ink ? 0 : 1) ^ (inverse != 0 ? 1 : 0);
            for (int sy = 0; sy < scale; ++sy)
                for (int sx = 0; sx < scale; ++sx)
                {
                    const POINT_ p { lcd.cursorX + column * scale + sx, lcd.cursorY + row * scale + sy };
                    // Tested pixel by pixel, so a character at the edge is cut instead of
                    // vanishing; the cursor moves on either way.
                    if (onScreen (p))
                        plot (p.x, p.y, clear);
                }
        }
    lcd.cursorX += advance;
}

void lcdPutStr (POINT_ point, const char* text, int size, int transparent, int inverse) noexcept
{
    lcdSetPos (point);
    if (text == nullptr)
        return;
    // Small inverse text gets a filled bar first and is then cut out of it. "MIX" at x = 20 has
    // its bar from 19 to 31 and seven rows high. Transparent is forced on so that the background
    // pixels leave the bar alone.
    if (size == 0 && inverse != 0)
    {
        const int length = textLength (text);
        lcdDrawRect ({ point.x - 1, point.y }, { static_cast<int> (point.x + 4 * length - 0.5), point.y + 6 }, 0, 1, 0);
        transparent = 1;
    }
    for (const char* c = text; *c != 0; ++c)
        lcdPutChar (*c, size, transparent, inverse);
}

// Starts at the cursor. lcdPutChar moves it to the right, so x is put back and y goes six rows
// down after each character.
void lcdPutStrVert (const char* text) noexcept
{
    if (text == nullptr)
        return;
    const int x = lcd.cursorX;
    for (const char* c = text; *c != 0; ++c)
    {
        lcdPutChar (*c, 0, 1, 0);
        lcdSetPos ({ x, lcd.cursorY + 6 });
    }
}

// Clears the selected plane and leaves the other. All columns are marked, since any of them may
// have changed.
void lcdClear() noexcept
{
    const int plane = lcd.plane == 1 ? 1 : 0;
    std::memset (lcd.pixels[plane], 0, sizeof (lcd.pixels[plane]));
    for (auto& page : lcd.dirty)
        for (auto& column : page)
            column = 1;
}

// Forgets the dirty marks and leaves the image itself untouched.
void lcdUpdate() noexcept
{
    std::memset (lcd.dirty, 0, sizeof (lcd.dirty));
}

void lcdWriteCmd (unsigned, unsigned) noexcept {}

// Widgets ------------------------------------------------------------------------------------------------------------

void textBox (int count, const char* texts) noexcept
{
    // texts holds count strings one after another, each with its own terminating zero; there must
    // be at least as many as the count used here.
    count = count < 0 ? 0 : (count > 6 ? 6 : count); // more lines than the screen holds are not drawn
    int widest = 0;
    const char* line = texts;
    for (int i = 0; i < count && line != nullptr; ++i)
    {
        const int w = 6 * textLength (line);
        widest = w > widest ? w : widest;
        line += std::strlen (line) + 1;
    }
    // The box grows from the middle of the screen: one line of ten characters spans x 30 to 98 and
    // y 28 to 44.
    const int left = 60 - widest / 2, right = 68 + widest / 2;
    const int top = 32 - 4 * count, bottom = 40 + 4 * count;
    const POINT_ a { left < 0 ? 0 : left, top }, b { right > 127 ? 127 : right, bottom };
    // Erases what lies under the box first; the frame is then drawn a little inside the cleared
    // area, which leaves a blank margin around it.
    lcdDrawRect (a, b, 0, 1, 1);
    lcdDrawRect ({ a.x + 2, a.y + 2 }, { b.x - 3, b.y - 3 }, 0, 2, 0);
    line = texts;
    for (int i = 0; i < count && line != nullptr; ++i)
    {
        centredText (64, top + 5 + 8 * i, line, 1, 0);
        line += std::strlen (line) + 1;
    }
}

void modelessBox (const char* text) noexcept
{
    textBox (1, text);
}

void pageLabel (const char* text) noexcept
{
    lcdPutStr ({ 0, 0 }, text, 1, 1, 0);
    lcdDrawLine ({ 0, 9 }, { 127, 9 }, 0, 0);
}

void effPageLabel (const BLOCK* block) noexcept
{
    if (block == nullptr)
        return;
    pageLabel (block->bypassed != 0 && blink > 3 ? "BYPASSED" : block->name);
}

// Lays the tabs out from the right edge leftwards, each 4 pixels per character plus 4 wide. When
// the next one does not fit, drawing stops, so it is the first names that go missing.
void tabBar (const char* const* names, int count, int current) noexcept
{
    const int plane = lcd.plane;
    lcdSetPlane (0);
    lcdDrawLine ({ 0, 8 }, { 127, 8 }, 0, 0);
    int right = 126;
    for (int i = count - 1; i >= 0 && names != nullptr; --i)
    {
        const int w = 4 * textLength (names[i]) + 4;
        const int left = right - w;
        if (left < 0)
            break;
        lcdDrawLine ({ left + 1, 0 }, { right, 0 }, 0, 0);
        lcdDrawLine ({ left, 1 }, { left, 8 }, 0, 0);
        lcdDrawLine ({ right, 0 }, { right, 8 }, 0, 0);
        lcdPutStr ({ left + 3, 1 }, names[i], 0, 1, 0);
        if (i == current)
        {
            // Erasing rows 8 and 9 under the current tab opens it towards the page below.
            lcdDrawLine ({ left + 1, 8 }, { right - 1, 8 }, 0, 1);
            lcdDrawLine ({ left + 1, 9 }, { right - 1, 9 }, 0, 1);
        }
        right = left;
    }
    lcdSetPlane (plane);
}

// Like tabBar, but for more tabs than fit. first and last belong to the caller's record and are
// carried from one call to the next, so the visible range moves only when the current tab leaves
// it.
void tabBarPan (TABBARINFO* bar) noexcept
{
    if (bar == nullptr || bar->count <= 0 || bar->names == nullptr)
        return;
    const auto tabWidth = [bar] (int i) { return 4 * textLength (bar->names[i]) + 4; };
    bar->current = bar->current < 0 ? 0 : (bar->current >= bar->count ? bar->count - 1 : bar->current);
    bar->first = bar->first < 0 ? 0 : (bar->first >= bar->count ? bar->count - 1 : bar->first);

    // The range is kept while current lies after first and up to last. With five tabs of 20
    // pixels, a width of 60 and tabs 0 to 2 showing, moving to 3 sets last to 3 and walks left
    // until 60 is used, giving first = 1.
    if (bar->current <= bar->first || bar->current > bar->last || bar->last >= bar->count)
    {
        if (bar->current <= bar->first)
            bar->first = bar->current;
        else
        {
            // reached the last visible tab: recompute the first going left from the current one
            bar->last = bar->current;
            int used = tabWidth (bar->last);
            bar->first = bar->last;
            while (bar->first > 0 && used + tabWidth (bar->first - 1) <= bar->width)
                used += tabWidth (--bar->first);
        }
        // When current is the leftmost tab, the range is filled to the right instead. This also
        // covers a current tab so wide that the leftward walk added none.
        if (bar->first == bar->current)
        {
            int used = tabWidth (bar->first);
            bar->last = bar->first;
            while (bar->last + 1 < bar->count && used + tabWidth (bar->last + 1) <= bar->width)
                used += tabWidth (++bar->last);
        }
    }

    const int plane = lcd.plane;
    lcdSetPlane (0);
    lcdDrawLine ({ 0, 8 }, { 127, 8 }, 0, 0);
    // The tabs end at x = 117, which leaves 118 to 127 for the scroll marks.
    int left = 117 - bar->width;
    left = left < 0 ? 0 : left;
    for (int i = bar->first; i <= bar->last; ++i)
    {
        const int right = left + tabWidth (i);
        if (right > 127)
            break;
        lcdDrawLine ({ left + 1, 0 }, { right, 0 }, 0, 0);
        lcdDrawLine ({ left, 1 }, { left, 8 }, 0, 0);
        lcdDrawLine ({ right, 0 }, { right, 8 }, 0, 0);
        lcdPutStr ({ left + 3, 1 }, bar->names[i], 0, 1, 0);
        if (i == bar->current)
        {
            lcdDrawLine ({ left + 1, 8 }, { right - 1, 8 }, 0, 1);
            lcdDrawLine ({ left + 1, 9 }, { right - 1, 9 }, 0, 1);
        }
        left = right;
    }
    if (bar->last + 1 < bar->count && left < 127)
        lcdDrawLine ({ left, 0 }, { 127, 0 }, 0, 0); // a partial tab shows that more follow
    // The left stroke means that tabs are hidden before the first, the right one that more follow
    // the last. The corner is cleared beforehand so that old strokes do not remain.
    if (bar->first > 0 || bar->last + 1 < bar->count)
    {
        lcdDrawRect ({ 118, 0 }, { 127, 6 }, 0, 1, 1);
        if (bar->first > 0)
            lcdDrawLine ({ 120, 3 }, { 122, 1 }, 0, 0);
        if (bar->last + 1 < bar->count)
            lcdDrawLine ({ 125, 3 }, { 123, 1 }, 0, 0);
    }
    lcdSetPlane (plane);
}

void valueBox (const char* text) noexcept
{
    lcdDrawRect ({ 37, 13 }, { 89, 22 }, 0, 4, 0);
    // Spaces are not counted, so padding does not count towards the width: "12.35 Hz" has seven
    // visible characters and starts at 49.
    int visible = 0;
    for (const char* c = text; c != nullptr && *c != 0; ++c)
        visible += *c != ' ' ? 1 : 0;
    lcdPutStr ({ 63 - 2 * visible, 15 }, text, 0, 1, 0);
    lcdDrawLine ({ 8, 18 }, { 35, 18 }, 0, 0);
    lcdDrawLine ({ 91, 18 }, { 120, 18 }, 0, 0);
}

// A count of 1 draws the small socket alone, 2 or more also runs a line through it, and 0 or less
// draws nothing. The middle is cleared first, which keeps the two halves apart for a count of 1.
void drawCtrlInd (POINT_ point, int count) noexcept
{
    if (count <= 0)
        return;
    lcdDrawRect ({ point.x - 4, point.y }, { point.x + 4, point.y + 4 }, 0, 0, 0);
    lcdDrawLine ({ point.x, point.y }, { point.x, point.y + 4 }, 0, 1);
    lcdDrawLine ({ point.x - 6, point.y + 2 }, { point.x - 5, point.y + 2 }, 0, 0);
    lcdDrawLine ({ point.x + 5, point.y + 2 }, { point.x + 6, point.y + 2 }, 0, 0);
    if (count > 1)
        lcdDrawLine ({ point.x - 6, point.y + 2 }, { point.x + 6, point.y + 2 }, 0, 0);
}

// A knob that would not fit on the screen is left out entirely, labels included.
void drawKnob (POINT_ centre, int radius, float value, int inverse, const char* const* labels, int ctrl) noexcept
{
    if (centre.x - radius < 0 || centre.x + radius > 127 || centre.y - radius < 0 || centre.y + radius > 63)
        return;
    lcdDrawCircle (centre, radius, 1, 0);
    // The sweep covers 270 degrees, with y pointing down: 0 gives 135 degrees at the lower left,
    // 0.5 gives 270 at the top and 1 gives 405 at the lower right. The pointer is erased out of
    // the filled disc.
    const double angle = (value * 270.0 + 135.0) * kPI / 180.0;
    const POINT_ tip { static_cast<int> (centre.x + radius * std::cos (angle) + 0.5),
                       static_cast<int> (centre.y + radius * std::sin (angle) + 0.5) };
    lcdDrawLine (centre, tip, 0, 1);
    int y = centre.y + radius + 1;
    if (labels != nullptr)
    {
        centredText (centre.x, y, labels[0], 0, inverse);
        // A second label line pushes the indicator six rows further down.
        if (labels[1] != nullptr && labels[1][0] != 0)
        {
            y += 6;
            centredText (centre.x, y, labels[1], 0, inverse);
        }
    }
    drawCtrlInd ({ centre.x, y + 8 }, ctrl);
}

void vertSlider (POINT_ top, int length, float value, int inverse, const char* name, const char* valueText) noexcept
{
    lcdDrawLine (top, { top.x, top.y + length }, 0, 0);
    lcdDrawLine ({ top.x + 1, top.y }, { top.x + 1, top.y + length }, 0, 0);
    lcdDrawLine ({ top.x - 2, top.y + length / 2 }, { top.x + 3, top.y + length / 2 }, 0, 0);
    // The handle is four rows high, so it travels length - 4: at length 30, a value of 1 sits at
    // the top and 0.5 lies 13 rows below it.
    const int y = top.y + static_cast<int> ((1.0f - value) * static_cast<float> (length - 4));
    lcdDrawRect ({ top.x - 4, y }, { top.x + 5, y + 4 }, 0, 2, 0);
    // The handle is solid while selected and hollow otherwise; the value text above the slider is
    // likewise shown for the selected one alone.
    if (inverse == 0)
        lcdDrawRect ({ top.x - 3, y + 1 }, { top.x + 4, y + 3 }, 0, 1, 1);
    centredText (top.x + 1, top.y + length + 2, name, 0, inverse);
    if (inverse != 0)
        centredText (top.x + 1, top.y - 7, valueText, 0, 0);
}

void drawBarGraph (POINT_ point, int w, int h, float fill, const char* label) noexcept
{
    fill = fill < 0.0f ? 0.0f : (fill > 1.0f ? 1.0f : fill);
    frame (point, { point.x + w, point.y + h });
    // Two rows go to the frame. At h = 20 a fill of 0.5 gives nine rows, counted up from the
    // bottom.
    const int filled = static_cast<int> (fill * static_cast<float> (h - 2));
    if (filled > 0)
        lcdDrawRect ({ point.x + 1, point.y + h - filled }, { point.x + w - 1, point.y + h - 1 }, 0, 1, 0);
    centredText (point.x + w / 2, point.y + h + 2, label, 0, 0);
}

// The sideways version fills from the left, and its label ends just before the frame, so the
// caller must leave 4 pixels per character free on that side.
void drawBarGraphH (POINT_ point, int w, int h, float fill, const char* label) noexcept
{
    fill = fill < 0.0f ? 0.0f : (fill > 1.0f ? 1.0f : fill);
    frame (point, { point.x + w, point.y + h });
    const int filled = static_cast<int> (fill * static_cast<float> (w - 2));
    if (filled > 0)
        lcdDrawRect ({ point.x + 1, point.y + 1 }, { point.x + filled, point.y + h - 1 }, 0, 1, 0);
    lcdPutStr ({ point.x - 4 * textLength (label) - 2, point.y + 1 }, label, 0, 1, 0);
}

// The outer ring is always drawn, and the inner circle is filled only when on. The last argument
// is not read.
void drawPushbutton (POINT_ centre, int radius, int on, int highlight, const char* label, int) noexcept
{
    if (centre.x - radius < 0 || centre.x + radius > 127 || centre.y - radius < 0 || centre.y + radius > 63)
        return;
    lcdDrawCircle (centre, radius - 1, 0, 0);
    lcdDrawCircle (centre, radius - 4, on != 0 ? 1 : 0, 0);
    centredText (centre.x, centre.y + radius + 1, label, 0, highlight);
}

void putTypeStr (const char* text) noexcept
{
    if (text == nullptr)
        return;
    // Names may be padded with spaces; they are trimmed on both sides so that the visible part is
    // what gets centred.
    while (*text == ' ')
        ++text;
    size_t length = std::strlen (text);
    while (length > 0 && text[length - 1] == ' ')
        --length;
    char line[40] = " ";
    // Room is kept for the leading blank and the terminating zero, so 38 characters of the name
    // remain at most. The text is drawn opaque, which overwrites the glyph cells of the name shown
    // before.
    const size_t kept = length < sizeof (line) - 2 ? length : sizeof (line) - 2;
    std::memcpy (line + 1, text, kept);
    line[kept + 1] = 0;
    lcdPutStr ({ 61 - 2 * static_cast<int> (kept + 1), 58 }, line, 0, 0, 0);
}

// Each item takes eight rows. The selected one gets a filled bar with its text cut out; a null
// items table leaves the frames without text.
void selectBox (const SELBOXINFO* box) noexcept
{
    if (box == nullptr || box->count <= 0)
        return;
    lcdDrawRect ({ box->x, box->y }, { box->x + box->width, box->y + 8 * box->count }, 0, 2, 0);
    for (int i = 0; i < box->count; ++i)
    {
        const int y = box->y + 8 * i;
        if (i > 0)
            lcdDrawLine ({ box->x, y }, { box->x + box->width, y }, 0, 0);
        const bool selected = i == box->selected;
        if (selected)
            lcdDrawRect ({ box->x, y }, { box->x + box->width, y + 8 }, 0, 1, 0);
        lcdPutStr ({ box->x + 3, y + 1 }, box->items != nullptr ? box->items[i] : nullptr, 0, 1, selected ? 1 : 0);
    }
}

// Shows up to seven items and moves the window by writing first and last back into the box, so the
// caller has to keep the record between calls.
void listBox (LISTBOXINFO* box) noexcept
{
    if (box == nullptr || box->count <= 0)
        return;
    const int plane = lcd.plane;
    lcdSetPlane (1);
    box->selected = box->selected < 0 ? 0 : (box->selected >= box->count ? box->count - 1 : box->selected);
    if (box->selected < box->first)
        box->first = box->selected;
    // Scrolls just far enough: with first at 0, selecting item 9 makes first 3, which puts the
    // item on the bottom row.
    if (box->selected > box->first + 6)
        box->first = box->selected - 6;
    box->first = box->first < 0 ? 0 : box->first;
    box->last = box->first + 6 < box->count - 1 ? box->first + 6 : box->count - 1;

    // Wipes the column of the ">" mark, so the mark of an earlier selection does not stay behind.
    lcdDrawRect ({ 0, 12 }, { 5, 62 }, 0, 1, 1);
    // The low byte of flags is the length in characters of one value row. values is one block of
    // such rows, so row 3 starts at three times this length, and each row needs its own
    // terminating zero.
    const int rowWidth = box->flags & 0xFF;
    for (int item = box->first; item <= box->last; ++item)
    {
        const int y = 13 + 7 * (item - box->first);
        if (box->names != nullptr)
            lcdPutStr ({ 7, y }, box->names[item], 0, 1, 0);
        // index can send an item to another value row; a negative entry shows the item without a
        // value.
        const int row = box->index != nullptr ? box->index[item] : item;
        if (box->values != nullptr && rowWidth > 0 && row >= 0)
            lcdPutStr ({ box->valueX, y }, box->values + rowWidth * row, 0, 1, 0);
    }
    lcdPutStr ({ 2, 13 + 7 * (box->selected - box->first) }, ">", 0, 1, 0);
    if (box->count >= 8)
    {
        const int x = box->scrollX == 0 ? 123 : box->scrollX;
        lcdDrawLine ({ x, 12 }, { x, 61 }, 0, 0);
        // The thumb moves from row 12 to row 53. At least eight items are present here, so the
        // divisor is never zero.
        const int thumb = 12 + 41 * box->selected / (box->count - 1);
        lcdDrawRect ({ x - 1, thumb }, { x + 1, thumb + 8 }, 0, 1, 0);
    }
    lcdSetPlane (plane);
}

// Draws one sample per pixel column without resampling: a graph 60 wide shows the first 56
// samples, and a shorter series ends early.
void drawGraph (const GRAPH* graph) noexcept
{
    if (graph == nullptr)
        return;
    const int x = graph->x, y = graph->y, w = graph->width, h = graph->height;
    frame ({ x, y }, { x + w, y + h });
    lcdDrawLine ({ x + 1, y + h / 2 }, { x + w - 1, y + h / 2 }, 1, 0);
    for (int i = 0; i < graph->labelCount && graph->labels != nullptr; ++i)
    {
        const char* label = graph->labels[i];
        // Labels are spread evenly and centred on their place, except that the first is flush left
        // and the last flush right so that they stay within the frame. A single label counts as
        // the first.
        const int span = graph->labelCount > 1 ? w * i / (graph->labelCount - 1) : 0;
        int lx = x + span - 2 * textLength (label);
        if (i == 0)
            lx = x;
        else if (i == graph->labelCount - 1)
            lx = x + w - 4 * textLength (label);
        lcdPutStr ({ lx, y + h + 2 }, label, 0, 1, 0);
    }
    for (int i = 1; i <= graph->gridLines; ++i)
    {
        const int gx = x + w * i / (graph->gridLines + 1);
        lcdDrawLine ({ gx, y + 1 }, { gx, y + h - 1 }, 1, 0);
    }
    const float range = graph->top - graph->bottom;
    const auto rowOf = [&] (float v)
    {
        // A range of zero would divide by zero, so the curve then lies on the bottom row. At a
        // height of 40, the bottom value falls on y + 38 and the top value on y + 2.
        float n = range != 0.0f ? (v - graph->bottom) / range : 0.0f;
        n = n < 0.0f ? 0.0f : (n > 1.0f ? 1.0f : n);
        return y + h - 2 - static_cast<int> (n * static_cast<float> (h - 4));
    };
    if (graph->samples != nullptr && graph->count > 0)
    {
        POINT_ previous {};
        for (int px = x + 2, i = 0; px <= x + w - 3 && i < graph->count; ++px, ++i)
        {
            const POINT_ p { px, rowOf (graph->samples[i]) };
            if (i > 0)
                lcdDrawLine (previous, p, 0, 0);
            previous = p;
        }
    }
    if (graph->marker != 0)
    {
        int mx = x + graph->markerX;
        // Keeps the whole dot inside the frame, even for a marker at either end.
        mx = mx < x + 4 ? x + 4 : (mx > x + w - 4 ? x + w - 4 : mx);
        int my = rowOf (graph->markerValue);
        my = my < y + 4 ? y + 4 : (my > y + h - 4 ? y + h - 4 : my);
        lcdDrawCircle ({ mx, my }, 4, 1, 0);
    }
}

// Draws four of the twelve columns, starting at firstColumn, which is limited to 0 .. 8. It clears
// plane 1 first, so anything laid over the grid, such as drawRouting, has to be drawn afterwards.
void drawMatrix (const BLOCK* const* grid, int cursor, int firstColumn, int dotEmpty) noexcept
{
    firstColumn = firstColumn < 0 ? 0 : (firstColumn > 8 ? 8 : firstColumn);
    lcdSetPlane (1);
    lcdClear();
    for (int c = firstColumn; c < firstColumn + 4 && grid != nullptr; ++c)
        for (int r = 0; r < 4; ++r)
        {
            // Cells run down the columns: cell 9 is column 2, row 1.
            const int cell = c * 4 + r;
            const BLOCK* block = grid[cell];
            const POINT_ a { (c - firstColumn) * 28 + 14, 11 * r + 13 };
            const POINT_ b { (c - firstColumn) * 28 + 28, 11 * r + 21 };
            const bool atCursor = cell == cursor;
            const int type = block != nullptr ? block->type : 0;
            if (type == 0)
            {
                if (atCursor)
                    lcdDrawRect (a, b, 0, 1, 0);
                else if (dotEmpty != 0)
                    lcdDrawRect (a, b, 1, 0, 0);
            }
            else if (type == 1)
            {
                // Type 1 appears as a box with a line through it and no tag; at the cursor the box
                // is filled and the line is cut out.
                lcdDrawRect (a, b, 0, atCursor ? 3 : 2, 0);
                lcdDrawLine ({ a.x, a.y + 4 }, { b.x, a.y + 4 }, 0, atCursor ? 1 : 0);
            }
            else
            {
                // A bypassed block has a dotted outline. At the cursor the solid fill replaces it,
                // so the bypass does not show there.
                lcdDrawRect (a, b, block->bypassed != 0 && ! atCursor ? 1 : 0, atCursor ? 3 : 2, 0);
                lcdPutStr ({ a.x + 2, a.y + 1 }, block->tag, 0, 1, atCursor ? 1 : 0);
            }
        }

    if (firstColumn == 0)
    {
        lcdDrawRect ({ 0, 13 }, { 6, 54 }, 0, 0, 0);
        lcdSetPos ({ 2, 18 });
        lcdPutStrVert ("INPUT");
    }
    else
        for (int y : { 18, 30, 42 })
            lcdPutStr ({ 1, y }, "<", 0, 1, 0);
    if (firstColumn == 8)
    {
        lcdDrawRect ({ 121, 13 }, { 127, 54 }, 0, 0, 0);
        lcdSetPos ({ 123, 15 });
        lcdPutStrVert ("OUTPUT");
    }
    else
        for (int y : { 18, 30, 42 })
            lcdPutStr ({ 120, y }, ">", 0, 1, 0);

    lcdDrawRect ({ 2, 58 }, { 125, 61 }, 0, 0, 0);
    // Moves 13.75 pixels per column: the thumb starts at 3 for column 0 and at 113 for column 8,
    // ending at 125 inside the frame.
    const int thumb = 3 + static_cast<int> (firstColumn * 0.125 * 110);
    lcdDrawRect ({ thumb, 58 }, { thumb + 12, 61 }, 0, 1, 0);
}

void drawRouting (const BLOCK* const* grid, int firstColumn) noexcept
{
    if (grid == nullptr)
        return;
    firstColumn = firstColumn < 0 ? 0 : (firstColumn > 8 ? 8 : firstColumn);
    const int plane = lcd.plane;
    lcdSetPlane (1);
    // Column 0 has no column before it, so its lines to the INPUT box are drawn separately at the
    // end.
    const int from = firstColumn > 1 ? firstColumn : 1;
    // One column past the visible four is included, so the lines leaving the right side are seen;
    // at column 8 the grid ends and there is none.
    const int to = firstColumn > 7 ? firstColumn + 3 : firstColumn + 4;
    for (int c = from; c <= to && c < 12; ++c)
        for (int row = 0; row < 4; ++row)
        {
            const BLOCK* block = grid[c * 4 + row];
            if (block == nullptr)
                continue;
            const int left = (c - firstColumn) * 28 + 14;
            // A filled entry r means that the cell is fed from row r of the column before; the
            // line spans the 14 pixels between the two boxes.
            for (int r = 0; r < 4; ++r)
                if (block->inputs[r] != nullptr)
                    lcdDrawLine ({ left, 11 * row + 17 }, { left - 14, 11 * r + 17 }, 0, 0);
        }
    if (firstColumn == 0)
        for (int row = 0; row < 4; ++row)
        {
            const BLOCK* block = grid[row];
            if (block == nullptr)
                continue;
            // One line to the INPUT box is enough, however many inputs are connected.
            const bool fed = block->inputs[0] != nullptr || block->inputs[1] != nullptr || block->inputs[2] != nullptr
                             || block->inputs[3] != nullptr;
            if (fed)
                lcdDrawLine ({ 14, 11 * row + 17 }, { 6, 11 * row + 17 }, 0, 0);
        }
    lcdSetPlane (plane);
}

// Returns 1 when key 10 has switched to page 2, with the index unchanged; otherwise keys 5 and 6
// move the index, which stops at 0 and maximum.
int guiMessHandler1 (int key, int* index, int maximum) noexcept
{
    if (key == 10)
    {
        gui_page = 2;
        return 1;
    }
    if (key == 5)
        --*index;
    else if (key == 6)
        ++*index;
    *index = *index < 0 ? 0 : (*index > maximum ? maximum : *index);
    return 0;
}

// Here the index wraps: key 3 at 0 goes to maximum, and key 4 at maximum goes to 0. A negative
// maximum, meaning an empty list, gives 0.
void guiMessHandler2 (int key, int* index, int maximum) noexcept
{
    if (key == 3)
        --*index;
    else if (key == 4)
        ++*index;
    if (*index < 0)
        *index = maximum;
    *index = maximum >= 0 ? *index % (maximum + 1) : 0;
}

// The selection stops at both ends. For key 2 the result is the target before limiting, so it can
// lie past the last item; otherwise it is the step, 1 or 2.
int listBoxHandler (LISTBOXINFO* box, int key) noexcept
{
    const int step = keyAccel > 0 ? 2 : 1;
    if (key == 2)
    {
        const int next = box->selected + step;
        box->selected = next > box->count - 1 ? box->count - 1 : next;
        return next;
    }
    if (key == 1)
    {
        const int next = box->selected - step;
        box->selected = next < 0 ? 0 : next;
    }
    return step;
}

// Handles the key first and then draws the knobs with the resulting values. It returns 1 after a
// page change, in which case nothing has been drawn.
int guiMixer (BLOCK* block, int key, const char* texts, int kind) noexcept
{
    // Shared by all blocks and kinds, so it may come from a page with other knobs; it is therefore
    // limited again on each call. Kind 1 has knobs 1 to 3, the other kinds 0 to 4.
    static int selection = 0;
    if (block == nullptr)
        return 0;
    const int firstKnob = kind == 1 ? 1 : 0;
    const int lastKnob = kind == 1 ? 3 : 4;
    selection = selection < firstKnob ? firstKnob : (selection > lastKnob ? lastKnob : selection);

    switch (key)
    {
        case 3:
            selection = selection > firstKnob ? selection - 1 : firstKnob;
            break;
        case 4:
            selection = selection < lastKnob ? selection + 1 : lastKnob;
            break;
        case 5:
        case 6:
        case 21:
        {
            // In knob order: MIX, LEVEL, BAL and BYP MODE. Key 9 below uses the same order, so
            // both lists must change together.
            const int parameters[4] = { 200, 201, 202, 255 };
            for (int i = 0; i < 4; ++i)
                modconn[16 + i] =
                    modelHooks.findModifier != nullptr ? modelHooks.findModifier (block->id, parameters[i]) : -1;
            break;
        }
        case 7:
        case 8:
            // The key number itself is passed on as the action, and the knob number is added to
            // the block's first mix parameter.
            if (block->set != nullptr)
                block->set (block, block->mixParam + selection, key, 0.0f);
            // Level is in dB, so the linear gain has to follow a change: 0 dB gives 1 and -6 dB
            // about 0.5.
            block->gain = powf (10.0f, 0.05f * block->level);
            break;
        case 9:
            // The fifth knob, GLBL MIX, has no modifier parameter, and the four-entry list ends
            // before it.
            if (selection <= 3)
            {
                const int parameters[4] = { 200, 201, 202, 255 };
                modparam = parameters[selection];
                prev_gui_page = gui_page;
                gui_page = 6;
                return 1;
            }
            break;
        case 10:
            gui_page = 2;
            return 1;
        default:
            break;
    }

    static const char* const labels[5][2] = {
        { "MIX", "" }, { "LEVEL", "" }, { "BAL", "" }, { "BYP", "MODE" }, { "GLBL", "MIX" }
    };
    const int xs3[5] = { 0, 31, 63, 95, 0 };
    const int xs5[5] = { 15, 39, 63, 87, 111 };
    // Spreads the bypass modes over the knob's travel: steps of a quarter turn for kind 2 and of a
    // half for the others. Kind 1 starts a quarter in.
    const float bypassScale = kind == 2 ? 0.25f : 0.5f;
    const float values[5] = { block->mix, (block->level + 50.0f) * 2.0f / 127.0f, (block->balance + 1.0f) / 2.0f,
                              static_cast<float> (block->bypassMode) * bypassScale + (kind == 1 ? 0.25f : 0.0f),
                              static_cast<float> (block->globalMix) };
    for (int knob = firstKnob; knob <= lastKnob; ++knob)
    {
        const int x = kind == 1 ? xs3[knob] : xs5[knob];
        // An entry of -1 becomes 1, the bare socket, and 0 or more becomes at least 2, the socket
        // with a line through it.
        const int indicator = knob < 4 ? modconn[16 + knob] + 2 : 0;
        drawKnob ({ x, 33 }, 9, values[knob], knob == selection ? 1 : 0, labels[knob], indicator);
    }
    // texts is a block of slots of 14 characters, one per knob, so knob 2 reads from offset 28.
    if (texts != nullptr)
        valueBox (texts + 14 * selection);
    return 0;
}
} // namespace PROTOCOL1
