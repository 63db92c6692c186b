/*
 * Draws lines, rectangles, circles, text, graphs and push-buttons into one global frame buffer.
 * The shapes and the text all end in lcdSetPixel, which picks the page from lcd.page, limits the
 * coordinates and marks the touched column. Text and connected lines also share the cursor in lcd,
 * so lcdSetPos has to come before the first lcdLineTo or lcdPutChar of a run. drawGraph and
 * drawPushbutton are built from these primitives, while guiMessHandler2 only moves a selection
 * index and draws nothing.
 */
#include "unitmodel2/Protocol2Display.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace PROTOCOL2
{
LCD lcd = {};
// While a font is all zero, its height of 0 leaves no rows to draw; the small font then also has
// zero widths, so its text does not move the cursor.
SMALLFONT smallfont = {};
MEDIUMFONT mediumfont = {};

namespace
{
constexpr int lastX = 127;
constexpr int lastY = 63;
constexpr double degree = 0.017453292520533334;

bool onDisplay (POINT_ p) noexcept
{
    return p.x >= 0 && p.x <= lastX && p.y >= 0 && p.y <= lastY;
}

void solidRow (int y, int fromX, int toX, int clear) noexcept
{
    for (int x = fromX; x <= toX; ++x)
        lcdSetPixel ({ x, y }, clear);
}

void solidColumn (int x, int fromY, int toY, int clear) noexcept
{
    for (int y = fromY; y <= toY; ++y)
        lcdSetPixel ({ x, y }, clear);
}

int textLength (const char* s) noexcept
{
    return s != nullptr ? static_cast<int> (std::strlen (s)) : 0;
}
} // namespace

void lcdClearAll() noexcept
{
    // This resets more than the pixels: the page goes back to 0, the cursor to the origin, and the
    // dirty marks are dropped.
    lcd = {};
}

bool lcdGetPixel (int page, int x, int y) noexcept
{
    if (page < 0 || page > 1 || ! onDisplay ({ x, y }))
        return false;
    return (lcd.pixels[page][y / 8][x] >> (y % 8) & 1u) != 0;
}

// A pixel's band is y / 8 and its bit y % 8, so y = 13 is bit 5 of band 1. Coordinates past the
// right or bottom edge land on column 127 or row 63, so callers that must not smear along those
// edges have to test first.
void lcdSetPixel (POINT_ p, int clear) noexcept
{
    if (p.x < 0 || p.y < 0)
        return; // left of or above the display: nothing to light
    const int x = std::min (p.x, lastX);
    const int y = std::min (p.y, lastY);
    // Any page value other than 1 draws into page 0, which keeps the index inside the array.
    const int page = lcd.page == 1 ? 1 : 0;
    auto& word = lcd.pixels[page][y / 8][x];
    const uint32_t bit = 1u << (y % 8);
    word = clear != 0 ? word & ~bit : word | bit;
    lcd.dirty[y / 8][x] = 1;
}

void lcdSetPos (POINT_ p) noexcept
{
    lcd.cursorX = p.x;
    lcd.cursorY = p.y;
}

void lcdLineTo (POINT_ p, int style, int clear) noexcept
{
    lcdDrawLine ({ lcd.cursorX, lcd.cursorY }, p, style, clear);
    // The cursor moves even when the line was refused for an end off the display, so the next
    // segment starts at p.
    lcdSetPos (p);
}

// The whole line is dropped if either end is off the display; nothing is clipped. The style is the
// number of pixels left out between two drawn ones: 0 is solid, 1 draws every second pixel, 2
// every third.
void lcdDrawLine (POINT_ a, POINT_ b, int style, int clear) noexcept
{
    if (! onDisplay (a) || ! onDisplay (b))
        return;
    const int step = std::max (style, 0) + 1;
    if (a.x == b.x)
    {
        for (int y = std::min (a.y, b.y); y <= std::max (a.y, b.y); y += step)
            lcdSetPixel ({ a.x, y }, clear);
        return;
    }
    if (a.y == b.y)
    {
        for (int x = std::min (a.x, b.x); x <= std::max (a.x, b.x); x += step)
            lcdSetPixel ({ x, a.y }, clear);
        return;
    }
    const double slope = static_cast<double> (b.y - a.y) / (b.x - a.x);
    // Stepping along the longer axis leaves no gaps in a solid line. Diagonals of exactly 45
    // degrees take the other branch, where the slope cannot be 0 because horizontal lines have
    // already returned.
    if (std::abs (b.x - a.x) > std::abs (b.y - a.y))
    {
        for (int x = std::min (a.x, b.x); x <= std::max (a.x, b.x); x += step)
            lcdSetPixel ({ x, std::min (static_cast<int> (a.y + slope * (x - a.x) + 0.5), lastY) }, clear);
    }
    else
    {
        for (int y = std::min (a.y, b.y); y <= std::max (a.y, b.y); y += step)
            lcdSetPixel ({ std::min (static_cast<int> (a.x + (y - a.y) / slope + 0.5), lastX), y }, clear);
    }
}

// The flags are bits that may be combined: 1 fills the interior, 2 adds a shadow one pixel outside
// the bottom and right edges, 4 adds a second line just inside the top and left edges.
void lcdDrawRect (POINT_ a, POINT_ b, int style, int flags, int clear) noexcept
{
    lcdDrawLine ({ a.x, a.y }, { b.x, a.y }, style, clear);
    lcdDrawLine ({ a.x, a.y }, { a.x, b.y }, style, clear);
    lcdDrawLine ({ b.x, b.y }, { b.x, a.y }, style, clear);
    lcdDrawLine ({ b.x, b.y }, { a.x, b.y }, style, clear);
    const int left = std::min (a.x, b.x), right = std::max (a.x, b.x);
    const int top = std::min (a.y, b.y), bottom = std::max (a.y, b.y);
    if ((flags & 1) != 0)
        for (int y = top + 1; y <= bottom - 1; ++y)
            solidRow (y, left + 1, right - 1, clear);
    if ((flags & 2) != 0)
    {
        solidRow (bottom + 1, left + 1, right + 1, clear);
        solidColumn (right + 1, top + 1, bottom + 1, clear);
    }
    if ((flags & 4) != 0)
    {
        solidRow (top + 1, left + 1, right - 1, clear);
        solidColumn (left + 1, top + 1, bottom - 1, clear);
    }
}

// The radius counts the centre, so the outermost ring has radius r - 1: r = 9 draws at distance 8.
// A filled circle is the stack of rings 0 to r - 1, and r below 1 draws nothing.
void lcdDrawCircle (POINT_ c, int r, int filled, int clear) noexcept
{
    const auto ring = [c, clear] (int i)
    {
        for (int d = 0; d < 360; ++d)
        {
            const double theta = d * degree;
            lcdSetPixel ({ c.x + static_cast<int> (i * std::cos (theta) + 0.5),
                           c.y + static_cast<int> (i * std::sin (theta) + 0.5) },
                         clear);
        }
    };
    if (filled != 0)
        for (int i = 0; i < r; ++i)
            ring (i);
    else if (r >= 1)
        ring (r - 1);
}

void lcdPutChar (char ch, int font, int transparent, int inverse) noexcept
{
    const auto code = static_cast<unsigned char> (ch) & 127u;
    const int scale = font == 2 ? 2 : 1;
    const int width = font == 0 ? smallfont.widths[code] : 6;
    const int height = font == 0 ? smallfont.height : mediumfont.height;
    const uint8_t* glyph = font == 0 ? smallfont.glyphs[code] : mediumfont.glyphs[code];
    const int top = lcd.cursorY;
    for (int row = 0; row < std::min (height, 8); ++row)
        for (int col = 0; col < width; ++col)
        {
            // The leftmost column is the top bit of the row byte. Columns beyond the eighth repeat
            // the lowest bit, since a glyph row is one byte wide.
            const bool lit = (glyph[row] >> (7 - std::min (col, 7)) & 1) != 0;
            if (! lit && transparent != 0)
                continue;
            // Lit dots are drawn in the text colour and the others in the opposite one: normal
            // text lights its dots and clears the background, inverse text does the reverse.
            const int clearPixel = lit ? inverse : (inverse != 0 ? 0 : 1);
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                {
                    const int y = top + row * scale + dy;
                    // Without this test lcdSetPixel would move the rows below the display onto row
                    // 63.
                    if (y > lastY)
                        continue;
                    lcdSetPixel ({ lcd.cursorX + col * scale + dx, y }, clearPixel);
                }
        }
    lcd.cursorY = top;
    lcd.cursorX += width * scale;
}

void lcdPutStr (POINT_ p, const char* s, int font, int transparent, int inverse) noexcept
{
    if (s == nullptr)
        return;
    lcdSetPos (p);
    if (font == 0 && inverse != 0)
    {
        // Inverse small text gets a filled box first, sized at 4 pixels per character: four
        // characters reach from x - 1 to x + 15. The glyphs then only clear their lit dots, hence
        // the switch to transparent.
        lcdDrawRect ({ p.x - 1, p.y }, { p.x + static_cast<int> (4.0 * textLength (s) - 0.5), p.y + 6 }, 0, 1, 0);
        transparent = 1;
    }
    for (const char* c = s; *c != 0; ++c)
        lcdPutChar (*c, font, transparent, inverse);
}

void drawGraph (const GRAPH* g) noexcept
{
    if (g == nullptr)
        return;
    const int x = g->x, y = g->y, width = g->width, height = g->height;
    lcdDrawRect ({ x, y }, { x + width, y + height }, 0, 4, 0);
    const int yc = y + height / 2 + 1;
    lcdDrawLine ({ x, yc }, { x + width, yc }, 1, 0);

    const int n = g->numLabels;
    for (int i = 0; i < n && g->labels != nullptr; ++i)
    {
        const char* label = g->labels[i];
        const int length = textLength (label);
        const int at = n > 1 ? x + static_cast<int> (static_cast<double> (width) * i / (n - 1)) : x;
        int shift = 0;
        // The first label starts at the left edge, the last ends near the right edge and those
        // between are centred. For three characters the shift is 10 for the last label and 5 for a
        // middle one.
        if (i == n - 1 && n > 1)
            shift = 2 * static_cast<int> (2.0 * length - 0.5);
        else if (i > 0)
            shift = static_cast<int> (2.0 * length - 0.5);
        lcdPutStr ({ at - shift, y + height + 1 }, label, 0, 1, 0);
    }

    const int lines = g->numGridLines;
    for (int i = 1; i <= lines; ++i)
    {
        const int gx = x + static_cast<int> (static_cast<double> (width - 2) * i / (lines + 1)) + 2;
        lcdDrawLine ({ gx, y }, { gx, y + height }, 2, 0);
    }

    const float range = g->maxValue - g->minValue;
    const float s = range != 0.0f ? 1.0f / range : 0.0f;
    // Maps a value to its relative depth below the top: 0 at maxValue, 1 at minValue, limited to
    // that range. A graph with equal limits has s = 0 and draws everything at the bottom.
    const auto u = [g, s] (float v)
    {
        const float t = (v - g->minValue) * s;
        return t < 0.0f ? 1.0f : 1.0f - std::min (t, 1.0f);
    };
    if (g->data != nullptr && g->numPoints > 0 && width > 2)
    {
        const POINT_ first { x + 2, y + 2 + static_cast<int> ((height - 3) * u (g->data[0])) };
        lcdSetPixel (first, 0);
        // Sets the start of the first lcdLineTo below.
        lcdSetPos (first);
        for (int j = 1; j <= width - 3; ++j)
        {
            // Spreads the data points over the width - 2 inner columns; the limit keeps rounding
            // from reading past the last point.
            const int index =
                std::min (static_cast<int> (static_cast<float> (g->numPoints) / (width - 2) * j), g->numPoints - 1);
            lcdLineTo ({ x + j + 2, y + 1 + static_cast<int> ((height - 0.5f) * u (g->data[index])) }, 0, 0);
        }
    }

    if (g->markerOn != 0)
    {
        // The inner std::max keeps the upper bound from falling below the lower one on tiny
        // graphs, which std::clamp requires.
        const int mx = std::clamp (x + g->markerX + 1, x + 2, std::max (x + 2, x + width - 2));
        const int my = std::clamp (y + 2 + static_cast<int> ((height - 2.5f) * u (g->markerValue)), y + 2,
                                   std::max (y + 2, y + height - 3));
        lcdDrawCircle ({ mx, my }, 4, 1, 0);
    }
}

void drawPushbutton (POINT_ c, int r, int state, int selected, const char* label) noexcept
{
    // A button that does not fit completely is left out, because lcdSetPixel would flatten it
    // against the right or bottom edge.
    if (c.x < r || c.x > lastX - r || c.y < r || c.y > lastY - r)
        return;
    lcdDrawCircle (c, r, 0, 0);
    lcdDrawCircle (c, r - 3, state != 0 ? 1 : 0, 0);
    lcdPutStr ({ c.x - static_cast<int> (2.0 * textLength (label) - 0.5), c.y + r + 1 }, label, 0, 1, selected);
}

void guiMessHandler2 (int message, int* position, int max) noexcept
{
    // A negative max is refused because max = -1 would make the modulo below divide by zero.
    if (position == nullptr || max < 0)
        return;
    // With max = 4, message 4 at position 4 gives 5 % 5 = 0, and message 3 at position 0 gives -1,
    // which becomes 4.
    int p = *position + (message == 3 ? -1 : (message == 4 ? 1 : 0));
    if (p < 0)
        p = max;
    *position = p % (max + 1);
}
} // namespace PROTOCOL2
