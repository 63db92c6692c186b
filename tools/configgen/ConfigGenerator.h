#pragma once

// The generator's core: checks a model's description table, writes its configuration and has its profiler make its
// profile, for Orla, Brio and Tavo. The program qe_configgen and the regeneration test call it. Message thread.

#include "ConfigDocument.h"

#include <functional>

namespace configgen
{
/** The description table of a generation. */
const std::vector<EffectDescription>& descriptionOf (Generation generation);

/** Every problem of both tables; empty when the generator may write. */
juce::StringArray checkTables (const std::vector<EffectDescription>& first,
                               const std::vector<EffectDescription>& second);
juce::StringArray checkTables();

/** Writes "Configs/<name>/default.qorml" and "Profiles/<name>/default.profile" of one model below outputFolder from
    the given tables. Stops before writing anything when a table has a problem; a failed step leaves earlier files as
    they were. */
juce::Result generateModel (const ModelTarget& target, const std::vector<EffectDescription>& first,
                            const std::vector<EffectDescription>& second, const juce::File& outputFolder);
/** The same from the shipped tables. */
juce::Result generateModel (const ModelTarget& target, const juce::File& outputFolder);

/** The configurations of all three models alone, checked first as generateModel checks. */
juce::Result generateConfigurations (const juce::File& outputFolder,
                                     const std::function<void (const juce::String&)>& log);

/** All three models, in the order Orla, Brio, Tavo; progress goes to log. */
juce::Result generateAll (const juce::File& outputFolder, const std::function<void (const juce::String&)>& log);
} // namespace configgen
