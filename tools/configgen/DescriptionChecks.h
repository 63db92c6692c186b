#pragma once

// The checks that stop the generator before it writes anything: a description table must agree with the unit
// models (type ids and names of the block pools, first-generation names and numbers in the name table, the
// second-generation blocks' words per set and parameter tables) and must describe parameters that the profilers can
// read back as described. Every problem names the type and the parameter. Any thread.

#include "ValueShape.h"

#include <juce_core/juce_core.h>

namespace configgen
{
/** Every problem of the table for a generation; empty when there is none. */
juce::StringArray checkDescription (const std::vector<EffectDescription>& table, Generation generation);

/** Problems between the two tables: a type id must carry the same type name in both generations. */
juce::StringArray checkGenerationsAgree (const std::vector<EffectDescription>& first,
                                         const std::vector<EffectDescription>& second);

/** "Amp (type 5) parameter 3 DISTORT_MID": how a problem names its entry. */
juce::String entryName (const EffectDescription& e, const ParamDescription* p = nullptr);
} // namespace configgen
