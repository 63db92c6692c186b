#pragma once

// The front-panel pages that every first-generation block type shares: the frame of a block's page handler (page
// switching, re-apply and reset keys, title and tab line) and the knob page driven by a type's tables (knobmap,
// knobLabel, modifierMap). The editor never shows these pages; they keep the unit's key handling and draw into the
// display toolkit's frame buffer. Message thread; callers hold the model lock.
//
// Selection positions and page numbers belong to the page function (one static per type), not to the block: they
// start at 0, persist across calls and across blocks of the same type, and are never reset.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/DisplayToolkit.h"

#include <cstdint>

namespace PROTOCOL1
{
/** Front-panel key messages of the block pages. */
enum PAGEMESSAGE : int
{
    pageUp = 1,       // selection up one row (two-row pages: position - 4)
    pageDown = 2,     // selection down one row (position + 4)
    pageLeft = 3,     // selection left
    pageRight = 4,    // selection right
    pagePrevious = 5, // previous page of a multi-page type
    pageNext = 6,     // next page
    pageStepUp = 7,   // passed to the setter as action 7
    pageStepDown = 8, // action 8
    pageEnter = 9,    // opens the modifier page on a modifier-driven control
    pageBack = 10,    // leaves the block's pages for the grid page
    pageReapply = 21, // re-applies every parameter (action 0)
    pageReset = 22,   // resets every parameter to its default (action 23)
    pageBlink = 25,   // blink tick
};

inline constexpr int gridPage = 2;
inline constexpr int blockPage = 3;
inline constexpr int modifierPage = 6;

/** One knob page of a block type. */
struct KNOBPAGE
{
    int32_t count;                           // controls on the page, 1 .. 32
    const int32_t* knobmap;                  // parameter edited by each control (also its value-text row)
    const char* const (*knobLabel)[2];       // upper and lower label line of each control
    const int32_t* modifierMap;              // member (200 and up) opened by message 9, or -1; null: none at all
    const POINT_* centres;                   // knob centres; null: one row at y 33 (knobCentre)
    int32_t radius;                          // pixels; 0 means 9
    float (*value) (const BLOCK*, int ctrl); // knob position 0 .. 1; null: raw / 254 of the knobmap parameter
    bool showValueBox;                       // the selected control's value text under the title
};

/** What the frame of a block's page handler needs of its type. */
struct PAGEFRAME
{
    int32_t pageCount;            // 1 for a single-page type
    const char* const* tabLabels; // page names of a two-page type; null otherwise
    TABBARINFO* tabs;             // scrolling tab bar of a type with more pages; null otherwise
    const float* defaults;        // the type's initvals, one per own parameter; null: 0
    int32_t defaultCount;         // entries of defaults; parameters beyond it take 0
    const int32_t* modifierMap;   // the members whose indicators message 21 refreshes; may be null
    int32_t modifierCount;        // entries of modifierMap
};

/** The centre of control index (0 .. count - 1) in a single row of four, five or six knobs at height y; other
    counts are spread evenly over the display width. */
POINT_ knobCentre (int count, int index, int y = 33) noexcept;

/** Steps 1 .. 5 of a block's page handler: page switching (5, 6), re-apply (21), reset (22), both display planes
    cleared, the title (effPageLabel) and the tab line. Returns false when message 10 left the block's pages:
    gui_page is then 2, nothing was drawn, and the handler returns 1. */
bool blockPageFrame (BLOCK* block, int message, int* page, const PAGEFRAME& frame) noexcept;

/** A knob page: moves the wrapping selection (3, 4), refreshes the modifier indicators (5, 6, 21), steps the
    selected parameter (7, 8), opens the modifier page (9, returns 1 with gui_page 6), then draws. The selection is
    wrapped into the page before it is used. Returns 0 after drawing. */
int knobPage (BLOCK* block, int message, int* selection, const KNOBPAGE& page) noexcept;
} // namespace PROTOCOL1
