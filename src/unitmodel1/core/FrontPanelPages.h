#pragma once

// The unit's own front-panel pages of the controllers block ("CONTROL") and of the global block ("GLOBAL"). The
// editor never shows them; they keep the unit's key handling (page, cursor, step, modifier, re-apply and reset keys)
// and draw into the display toolkit's frame buffer. Message thread; no locks.

namespace PROTOCOL1
{
/** The controllers block's page handler; returns 1 when the key left the page (9 to a modifier page, 10). */
int controllers_gui (void* block, int key) noexcept;

/** The global block's page handler; returns 1 when the key left the page (10). */
int global_gui (int key) noexcept;

/** The pages' cursors, for the page handlers and tests. */
struct PAGECURSOR
{
    int page;
    int item;
};
extern PAGECURSOR controllersCursor;
extern PAGECURSOR globalCursor;
extern int globalScale; // the custom scale that the SCALES page shows, 0-31
} // namespace PROTOCOL1
