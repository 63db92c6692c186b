#pragma once

// The first-generation unit's front-panel display toolkit: a 128 x 64 two-plane monochrome frame buffer with
// drawing primitives, the widgets of the unit's own pages, their key handlers, and the text formatters the
// parameter setters use. Nothing in the editor shows the frame buffer; its fonts are empty, so text leaves no pixels.
// Message thread; no locks.

#include <cstddef>
#include <cstdint>

namespace PROTOCOL1
{
struct BLOCK;
struct GRAPH;

struct POINT_
{
    int32_t x, y;
};

/** The display record. */
struct LCD
{
    int32_t plane;              // drawing plane, 0 or 1
    int32_t cursorX, cursorY;   // text and line cursor
    uint32_t pixels[2][8][128]; // per plane, page and column: 8 rows, bit n = row page * 8 + n; set = dark
    int32_t dirty[8][128];      // per page and column: written since the last lcdUpdate
};

struct SMALLFONT
{
    int32_t rows;          // glyph rows in use
    uint8_t width[128];    // advance per character code
    uint8_t glyph[128][8]; // rows, most significant bit leftmost
};

struct MEDIUMFONT
{
    int32_t rows;
    uint8_t glyph[128][8];
};

struct SELBOXINFO
{
    int32_t x, y, width, count, selected;
    const char* const* items;
};

struct LISTBOXINFO
{
    int32_t count;
    int32_t selected;
    int32_t first;
    int32_t last;
    int32_t valueX;  // x of the value column
    int32_t scrollX; // x of the scroll bar; 0 means 123
    const char* const* names;
    const char* values;   // rows of (flags & 0xFF) characters
    int32_t flags;        // low byte: value row width; bit 8: names through the index table
    const int32_t* index; // may be null
};

struct TABBARINFO
{
    int32_t count;
    int32_t current;
    int32_t first;
    int32_t last;
    int32_t width;
    const char* const* names;
};

extern LCD lcd;
extern SMALLFONT smallfont;
extern MEDIUMFONT mediumfont;

// Front-panel page state shared with the block pages.
extern int32_t gui_page;
extern int32_t prev_gui_page;
extern int32_t position;
extern int32_t modparam;
extern BLOCK* currentEffect; // the block whose member modparam the modifier page edits
extern int32_t modconn[32];
extern int32_t blink;
extern int32_t lcdFlag[4];

// Text formatters. The forms without a size write at most formatterDefaultSize bytes (one valueStr row);
// the sized forms never write more than size bytes and always terminate when size > 0.
inline constexpr size_t formatterDefaultSize = 14;
void itostr (char* out, int value) noexcept;
void itostr (char* out, size_t size, int value) noexcept;
void makeTempoStr (char* out, const char* name) noexcept;
void makeTempoStr (char* out, size_t size, const char* name) noexcept;
void valprintf (char* out, const char* unit, int maxDecimals, float value) noexcept;
void valprintf (char* out, size_t size, const char* unit, int maxDecimals, float value) noexcept;

// Primitives: draw into lcd.plane and mark the touched columns dirty.
void lcdSetPlane (int plane) noexcept;
void lcdSetPos (POINT_ point) noexcept;
void lcdSetPixel (POINT_ point, int clear) noexcept;
void lcdDrawLine (POINT_ from, POINT_ to, int gap, int clear) noexcept;
void lcdLineTo (POINT_ point, int gap, int clear) noexcept;
void lcdDrawRect (POINT_ corner1, POINT_ corner2, int gap, int style, int clear) noexcept;
void lcdDrawCircle (POINT_ centre, int radius, int filled, int clear) noexcept;
void lcdPutChar (char character, int size, int transparent, int inverse) noexcept;
void lcdPutStr (POINT_ point, const char* text, int size, int transparent, int inverse) noexcept;
void lcdPutStrVert (const char* text) noexcept;
void lcdClear() noexcept;
void lcdUpdate() noexcept;
void lcdWriteCmd (unsigned command, unsigned data) noexcept;
/** True when the pixel of the given plane is dark (for tests and read-back). */
bool lcdGetPixel (int plane, int x, int y) noexcept;

// Widgets and page handlers.
void textBox (int count, const char* texts) noexcept;
void modelessBox (const char* text) noexcept;
void pageLabel (const char* text) noexcept;
void effPageLabel (const BLOCK* block) noexcept;
void tabBar (const char* const* names, int count, int current) noexcept;
/** A scrolling tab bar: keeps the current page between the first and last visible tab. */
void tabBarPan (TABBARINFO* bar) noexcept;
void valueBox (const char* text) noexcept;
void drawKnob (POINT_ centre, int radius, float value, int inverse, const char* const* labels, int ctrl) noexcept;
void vertSlider (POINT_ top, int length, float value, int inverse, const char* name, const char* valueText) noexcept;
void drawBarGraph (POINT_ point, int width, int height, float fill, const char* label) noexcept;
void drawBarGraphH (POINT_ point, int width, int height, float fill, const char* label) noexcept;
void drawPushbutton (POINT_ centre, int radius, int on, int highlight, const char* label, int unused) noexcept;
void drawCtrlInd (POINT_ point, int count) noexcept;
void putTypeStr (const char* text) noexcept;
void selectBox (const SELBOXINFO* box) noexcept;
void listBox (LISTBOXINFO* box) noexcept;
void drawGraph (const GRAPH* graph) noexcept;
/** The routing map of 4 columns from firstColumn (0-8) of a 48-cell grid (index column * 4 + row) on plane 1,
    cleared first; the grid pages pass their working grid. A null cell draws as empty. */
void drawMatrix (const BLOCK* const* grid, int cursor, int firstColumn, int dotEmpty) noexcept;
/** The cables into the shown columns of a 48-cell grid, from each block's input pointers, on plane 1. */
void drawRouting (const BLOCK* const* grid, int firstColumn) noexcept;
int guiMessHandler1 (int key, int* index, int maximum) noexcept;
void guiMessHandler2 (int key, int* index, int maximum) noexcept;
int listBoxHandler (LISTBOXINFO* box, int key) noexcept;

/** A block's front-panel mixer page; kind 0 three bypass modes, 1 level/balance/bypass only, 2 five bypass modes.
    Returns 1 when the key switched the page (9 on knobs 0-3, 10), else 0. */
int guiMixer (BLOCK* block, int key, const char* texts, int kind) noexcept;
} // namespace PROTOCOL1
