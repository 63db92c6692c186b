#pragma once

// First-generation parameter names: every parameter of every block type by the text that page layouts and widget
// descriptions use (1205 names in runs per block type, numbers 0.. for own parameters, 200.. for members, 10000.. for
// the gain meters). Any thread; the table is constant.

#include <juce_core/juce_core.h>

namespace PROTOCOL1
{
struct PARAMNAME
{
    const char* name; // upper-case letters, digits and underscores; null in the closing rows
    int number;
};

inline constexpr int parameterNamesUsed = 1205;
inline constexpr int parameterNameRows = 1208;

extern const PARAMNAME GlobalParamMap[parameterNameRows];

/** The number of the first row whose name equals name exactly (case-sensitive, whole text); -1 when none does. */
int getGlobalParameterIDFromName (const juce::String& name);
} // namespace PROTOCOL1
