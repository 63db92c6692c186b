#pragma once

// Names of the unit models and whether two models share a preset format. Any thread.

#include <juce_core/juce_core.h>

namespace ModelNames
{
/** "Orla" 0, "Brio" 1, "Vetu 101" 2, "Tavo" 3, "Unknown" for any other number. */
inline juce::String getNameFromModelNum (int model)
{
    switch (model)
    {
        case 0:
            return "Orla";
        case 1:
            return "Brio";
        case 2:
            return "Vetu 101";
        case 3:
            return "Tavo";
        default:
            return "Unknown";
    }
}

/** False when one model is first generation (below 2) and the other is 3; true otherwise. */
inline bool isCurrentConfigCompatible (int modelA, int modelB) noexcept
{
    return ! ((modelA < 2 && modelB == 3) || (modelA == 3 && modelB < 2));
}
} // namespace ModelNames
