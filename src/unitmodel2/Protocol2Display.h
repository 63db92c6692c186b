#pragma once

// Second-generation front-panel display model: a 128 x 64 frame buffer in two pages of 8 bands, drawing primitives,
// the two (empty) fonts, the GRAPH renderer and the push-button widget. Nothing in the editor shows the frame buffer;
// the tone match's graph refresh draws into it. Coordinates outside the display are limited at the right and bottom
// edges and dropped at the left and top. Message thread; callers hold the processor's callback lock.

#include "unitmodel2/Protocol2Records.h"

#include <cstdint>

namespace PROTOCOL2
{
struct POINT_
{
    int x;
    int y;
};

struct LCD
{
    int page;    // 0 or 1: the page every primitive draws into
    int cursorX; // current position of lcdLineTo and text output
    int cursorY;
    uint32_t pixels[2][8][128]; // [page][y / 8][x]: pixel y in bit y % 8, set = lit
    uint32_t dirty[8][128];     // [y / 8][x]: 1 once touched, shared by both pages
};

struct SMALLFONT
{
    int height;
    uint8_t widths[128];
    uint8_t glyphs[128][8];
};

struct MEDIUMFONT
{
    int height;
    uint8_t glyphs[128][8];
};

extern LCD lcd;
extern SMALLFONT smallfont;
extern MEDIUMFONT mediumfont;

void lcdClearAll() noexcept;
bool lcdGetPixel (int page, int x, int y) noexcept;

void lcdSetPixel (POINT_ p, int clear) noexcept;
void lcdSetPos (POINT_ p) noexcept;
void lcdLineTo (POINT_ p, int style, int clear) noexcept;
void lcdDrawLine (POINT_ a, POINT_ b, int style, int clear) noexcept;
void lcdDrawRect (POINT_ a, POINT_ b, int style, int flags, int clear) noexcept;
void lcdDrawCircle (POINT_ c, int r, int filled, int clear) noexcept;
void lcdPutChar (char ch, int font, int transparent, int inverse) noexcept;
void lcdPutStr (POINT_ p, const char* s, int font, int transparent, int inverse) noexcept;
void drawGraph (const GRAPH* g) noexcept;
void drawPushbutton (POINT_ c, int r, int state, int selected, const char* label) noexcept;
/** Message 3 steps back, 4 forward; the position wraps over 0 .. max. */
void guiMessHandler2 (int message, int* position, int max) noexcept;
} // namespace PROTOCOL2
