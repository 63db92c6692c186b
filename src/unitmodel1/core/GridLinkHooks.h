#pragma once

// The first-generation model's side of the grid editor's link: its grid as model entries, taking a block out of a
// cell, and modifier look-ups. Message thread; each hook takes the model lock when one is given.

#include "grid/UnitModelGridLink.h"

namespace PROTOCOL1
{
/** The hooks to hand to UnitModelGridLink::setFirstGenerationHooks; lock may be nullptr. */
UnitModelGridLink::FirstGenerationHooks makeFirstGenerationGridHooks (juce::CriticalSection* lock);
} // namespace PROTOCOL1
