#pragma once

// The first-generation model with every built block type, for the block benchmarks.

#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/RoutingGrid.h"
#include "unitmodel1/effects/BlockTable.h"

/** Sets the model up from a clean slate (built block types, every block's set-up, an empty grid). */
inline void setUpBuiltModel()
{
    PROTOCOL1::resetBlockRegistry();
    PROTOCOL1::modelHooks = {};
    PROTOCOL1::patch = {};
    PROTOCOL1::registerBuiltBlockTypes();
    PROTOCOL1::initEffects();
    PROTOCOL1::clearGrid();
}

/** Frees what setUpBuiltModel built. */
inline void tearDownBuiltModel()
{
    PROTOCOL1::deleteEffects();
    PROTOCOL1::resetBlockRegistry();
}
