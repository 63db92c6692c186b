#pragma once

// How a described parameter looks on the unit: its raw range, the value shown for a raw value and the text the unit
// shows for it. The virtual units answer with these texts while the profilers probe them, and the checks predict
// from them what the profilers will read. Any thread.

#include "ParamDescription.h"

#include <juce_core/juce_core.h>

namespace configgen
{
enum class Generation
{
    first, // models 0 and 1: raw values 0 .. 254
    second // model 3: continuous raw values 0 .. 65534
};

/** The lowest raw value: a list without names starts at its first value, everything else at 0. */
int bottomRaw (const ParamDescription& p) noexcept;
/** The highest raw value: a list's last value, else 254 (first generation) or 65534 (second). */
int topRaw (const ParamDescription& p, Generation generation) noexcept;
/** The number of values of a list parameter (0 for a continuous one). */
int numListValues (const ParamDescription& p) noexcept;

/** The shown value of a continuous parameter at a raw value: linear, or for "LOG" geometric over a positive range
    (as the unit model scales it) and cubic over a range that starts at or below zero. */
double shownValue (const ParamDescription& p, int raw, Generation generation) noexcept;
/** The raw value nearest to a shown value (the inverse of shownValue), clamped to the raw range. */
int rawForShownValue (const ParamDescription& p, double value, Generation generation) noexcept;

/** The parameter's role: the one given, else the one its name's ending names ("_LEVEL", "_PAN", "_BAL", "_MIX",
    "_BYPASSMODE", "_GLOBALMIX", "_BYPASS"). */
ParamRole roleOf (const ParamDescription& p);

/** What the unit shows at a raw value: a list's value name (or its number), else the shown value with the
    parameter's decimals, followed by a blank and the unit when there is one. */
juce::String shownText (const ParamDescription& p, int raw, Generation generation);
} // namespace configgen
