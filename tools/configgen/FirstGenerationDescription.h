#pragma once

// The first-generation (models 0 and 1) description table: every effect type of the unit model's block pool with
// every parameter, in ascending type id. Any thread; built on first use.

#include "ParamDescription.h"

namespace configgen
{
const std::vector<EffectDescription>& firstGenerationDescription();
} // namespace configgen
