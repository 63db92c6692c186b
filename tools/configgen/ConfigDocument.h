#pragma once

// The model configuration document ("CONFIG") of a unit model, built from its generation's description table: the
// effect pool from the unit model's block pool, one parameter list per effect type plus the modifier settings, the
// cabinets, and one "EditorControls" per type whose variants, pages, rows and controls follow fixed layout rules.
// Any thread.

#include "ValueShape.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace configgen
{
/** A unit model the generator writes documents for. */
struct ModelTarget
{
    int model;             // 0 Orla, 1 Brio, 3 Tavo
    const char* name;      // folder and configuration name
    Generation generation; // which table and profiler
};

inline constexpr ModelTarget modelTargets[] = { { 0, "Orla", Generation::first },
                                                { 1, "Brio", Generation::first },
                                                { 3, "Tavo", Generation::second } };

/** The whole configuration document of a model. */
std::unique_ptr<juce::XmlElement> buildConfiguration (const ModelTarget& target,
                                                      const std::vector<EffectDescription>& table);

/** The "EditorControls" of one type: one variant per value of its type parameter (one named after the type without
    one), pages of at most three rows of six columns (two rows beside a graph), the mixer settings in a "Mixer" section
    on every page. */
std::unique_ptr<juce::XmlElement> buildEditorControls (const EffectDescription& e, Generation generation);

/** The control type a parameter gets by the rules: "knob" for a continuous value, "toggle" or "reversetoggle" for
    two values (reversed when the first reads "ON"; first generation: when the model's name table names the
    parameter), else a value menu sized by its longest name. Empty: none. */
juce::String controlTypeOf (const ParamDescription& p, Generation generation);

/** The configuration's text as the generator writes it: UTF-8 declaration, attributes wrapped at 60 columns. */
juce::String toDocumentText (const juce::XmlElement& document);
} // namespace configgen
