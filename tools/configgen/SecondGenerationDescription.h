#pragma once

// The second-generation (model 3) description table: every effect type of the unit model's block pool, in ascending
// type id. The controllers, filter, parametric-EQ, looper and tone-match types are described here from the unit
// model's own tables; every other type takes the first-generation type of the same type id with its names and kinds,
// moved to the second generation's parameter numbers where they differ and cut to the block's words per set.
// Any thread; built on first use.

#include "ParamDescription.h"

namespace configgen
{
const std::vector<EffectDescription>& secondGenerationDescription();

/** The second-generation table built from a given first-generation table (the checks and tests use this). */
std::vector<EffectDescription> makeSecondGenerationDescription (const std::vector<EffectDescription>& firstGeneration);

/** The type ids that the second-generation table describes itself. */
bool hasOwnSecondGenerationTable (int typeID) noexcept;

/** Shown names of the Tavo's cabinets: 70 "FACTORY n", then 50 "USER n". */
std::vector<const char*> secondGenerationCabinetNames();
inline constexpr int secondGenerationFactoryCabs = 70;
inline constexpr int secondGenerationUserCabs = 50;
} // namespace configgen
