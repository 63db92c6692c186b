#pragma once

// First-generation unit model: the one entry that re-applies a block's parameters by its type code.
// Message thread; callers hold the model lock.

#include "unitmodel1/core/BlockFramework.h"

namespace PROTOCOL1
{
/** Pushes every parameter of the block through its setter with action (0 re-applies the raw values, 23 sets the
    defaults), then re-applies its bypass (parameter 1001). Empty cells, shunts, the feedback send and type codes
    above 37 are left alone; a type that is not registered keeps its raw words. */
void updateEffect (BLOCK* block, int action) noexcept;
} // namespace PROTOCOL1
