#pragma once

// The 12 by 4 routing grid of the second-generation model in its two forms: the routing pairs of `patch` (block id and
// a 4-bit input mask per cell) and the block links of `effects_grid`. Callers hold the model lock.

#include "unitmodel2/Protocol2Records.h"

namespace PROTOCOL2
{
/** Drops links and mask bits towards empty cells and sets the column-0 masks. */
void checkRoutes() noexcept;
/** checkRoutes, then rebuilds every block's inputs from the masks and the output block's from the last column. */
void refreshRoutes() noexcept;
/** Marks a placed block in use and returns it; the null block records id 0 in cell `gridposition`. */
BLOCK* getEffect (BLOCK* block) noexcept;
/** Takes a block out of the grid: not in use, no inputs, its modifiers with a source disconnected. */
void returnEffect (BLOCK* block);
} // namespace PROTOCOL2
