#pragma once

// Makes a model's parameter profile the way a unit's would be made: the model's virtual unit answers every
// parameter as the description table says (its value names, or the shown value with its decimals and unit, its
// default whenever the effect is placed), the configuration written for the model is loaded, and the model's own
// profiler probes the unit with its pauses shortened and its dialogs answered. Message thread; runs the message
// loop until the profiler ends.

#include "ConfigDocument.h"

namespace configgen
{
/** Runs the profiler of target's generation against a virtual unit described by table, with the configuration
    already written below folder ("Configs/<name>/default.qorml"), and hands back the profile's text. Changes the
    model number, the firmware version and the MIDI settings it needs, and puts them back. */
juce::Result makeProfile (const ModelTarget& target, const std::vector<EffectDescription>& table,
                          const juce::File& folder, juce::String& profileText);

/** The firmware version the generated profiles are made for, and written with. */
inline constexpr int profileFirmwareMajor = 1;
inline constexpr int profileFirmwareMinor = 0;
} // namespace configgen
