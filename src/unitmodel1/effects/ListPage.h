#pragma once

// The list page of the first-generation block pages: one row per parameter, the selected row stepped through the
// block's setter, and modifier indicators on the rows that open a modifier-driven member. Message thread; callers
// hold the model lock.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/DisplayToolkit.h"

#include <cstdint>

namespace PROTOCOL1
{
/** One list page: the list box (its index table is the row -> parameter map, its values the rows of valueStr) and
    the members of its first modifierCount rows (-1 for none). */
struct LISTPAGE
{
    LISTBOXINFO* box;
    const int32_t* modifierMap;
    int32_t modifierCount;
};

/** Moves the selection (1, 2), refreshes the indicators (5, 6, 21), steps the selected row's parameter (7, 8), opens
    the modifier page for a row with a member (9: returns 1 with gui_page 6), then draws the list and one indicator
    per visible row with a member at x 110. Returns 0 after drawing. */
int listPage (BLOCK* block, int message, const LISTPAGE& page) noexcept;
} // namespace PROTOCOL1
