/*
 * Builds the dialog that assigns a modifier to the widget's parameter and connects it to
 * PROTOCOL1. The constructor creates the graph, three lists and the knobs, then hands over to
 * finishConstruction(). The remaining overrides turn a modifier index into protocol calls or
 * reads. Those that use an index check it with isAttached() first, so an index out of range sends
 * nothing. Stored settings come from the patch, while the graph follows the live modifier records.
 */
#include "ModifierDialog.h"

#include "unitmodel1/core/Modifiers.h"
#include "widgets/QorFxGraph.h"
#include "widgets/QorFxKnob.h"

namespace
{
constexpr int dialogWidth = 500;
constexpr int dialogHeight = 260;

// Holds the look shared by the knobs of this dialog; only name and label vary. Range and position
// come separately, from the KnobLayout given to addKnob().
std::unique_ptr<QorFxKnob> makeKnob (const char* name, const char* label)
{
    return std::make_unique<QorFxKnob> (
        name, label, "_widget_light.stf", 0xff333333, 12.0f, 12, juce::Rectangle<int> (-5, 48, 63, 30),
        "common_knob_grip.png", 26, 26, "common_knob_silver2_bg.png", "common_knob_readout.png", 5, -16,
        "_lcd_display.stf", 0xffffffff, 12.0f, 12, juce::Rectangle<int> (0, 0, 45, 18), juce::String(), 0xff777777,
        12.0f, -1, -1, juce::String(), juce::String());
}
} // namespace

ModifierDialog::ModifierDialog (iQorFxWidget* target, QorFxFilter* filterToUse)
  : ModifierDialogBase (*target, *filterToUse)
{
    addGraph (std::make_unique<QorFxGraph> ("graph.png", 0xffffcc33, 3, 0xffffcc33, juce::Rectangle<int> (0, 0, 150, 150)));

    sourceList = &addList ({ "Source", "Source Controller:", "MOD_CTRTLID", { 10, 10, 100, 24 }, { 10, 40, 100, 24 } },
                           { "none", "LFO 1A", "LFO 1B", "LFO 2A", "LFO 2B", "ADSR 1", "ADSR 2", "Sequencer",
                             "Envelope", "Pitch", "Extern 1", "Extern 2", "Extern 3", "Extern 4", "Extern 5",
                             "Extern 6", "Extern 7", "Extern 8" },
                           {});
    autoEngageList = &addList (
        { "AutoEngage", "Auto Engage:", "MOD_AUTOENGAGE", { 120, 10, 100, 24 }, { 120, 40, 100, 24 } },
        { "Off", "Slow", "Medium", "Fast" }, {});
    resetList = &addList (
        { "ResetOnProgramChange", "PC Reset:", "MOD_PCRESET", { 230, 10, 100, 24 }, { 230, 40, 100, 24 } },
        { "Off", "On" }, {});

    // name, label, setting, shown range and interval, real range, factor, unit, type, position; then the unit value
    const std::pair<KnobLayout, double> knobs[] = {
        { { "MOD_STARTPT", "Start", 1, 0, 100, 0.1, -0.5, 0.5, 1, "%", "LIN", { 10, 80 } }, 0 },
        { { "MOD_MIDPT", "Mid", 2, 0, 100, 0.1, -0.5, 0.5, 1, "%", "LIN", { 80, 80 } }, 127 },
        { { "MOD_ENDPT", "End", 3, 0, 100, 0.1, -0.5, 0.5, 1, "%", "LIN", { 150, 80 } }, 254 },
        { { "MOD_SLOPE", "Slope", 4, 0, 100, 0.1, 0, 1, 1, "%", "LIN", { 10, 160 } }, 127 },
        { { "MOD_SCALE", "Scale", 8, 0, 100, 0.1, 0, 1, 1, "%", "LIN", { 80, 160 } }, 254 },
        { { "MOD_OFFSET", "Offset", 9, 0, 100, 0.1, 0, 1, 1, "%", "LIN", { 150, 160 } }, 127 },
        { { "MOD_DAMPING", "Damping", 5, 0, 1000, 1, 0, 1, 1, "ms", "LIN", { 220, 160 } }, 0 },
        { { "MOD_OFFVAL", "Off Val", 12, 5, 95, 0.1, 0, 1, 1, "%", "LIN", { 220, 80 } }, 0 },
    };
    // The initial values are on the unit's 0 .. 254 scale, not in the shown units: 127 is halfway,
    // so Mid starts in the middle of its range, and 254 puts End at the top.
    for (const auto& [layout, initial] : knobs)
        addKnob (makeKnob (layout.name, layout.label), layout).setValue (initial, false);

    addOkButton();
    // Comes last, when the controls exist. It runs from this constructor's body, so virtual calls
    // made inside it reach the overrides of this class.
    finishConstruction (dialogWidth, dialogHeight);
}

ModifierDialog::~ModifierDialog() = default;

void ModifierDialog::resized()
{
    // At the dialog width of 500 the graph spans x 340 to 490, just right of the last list, which
    // ends at 330.
    if (graph != nullptr)
        graph->setBounds (getWidth() - 160, 10, 150, 150);
    placeOkButton();
}

int ModifierDialog::targetParameter()
{
    return widget->getModifierID();
}

// Index 0 is a valid record here, so "no modifier" has to be a negative number or one past the
// last slot, not 0.
bool ModifierDialog::isAttached (int modifier) const
{
    return juce::isPositiveAndBelow (modifier, PROTOCOL1::modifierSlots);
}

void ModifierDialog::setSetting (int modifier, int setting, int action, float value)
{
    if (isAttached (modifier))
        PROTOCOL1::modifier_set (modifier, setting, action, value);
}

// Returns what connectModifier() gives back without storing it; the widget's own modifier number
// is not changed here.
int ModifierDialog::attach()
{
    return PROTOCOL1::connectModifier (widget->getEffectID(), widget->getModifierID());
}

void ModifierDialog::detach (int modifier)
{
    if (isAttached (modifier))
        PROTOCOL1::disconnectModifier (modifier);
}

void ModifierDialog::reload (int modifier)
{
    if (isAttached (modifier))
        PROTOCOL1::modifier_update (modifier, 0);
}

// Reads the patch, not the live record. The result is 0 both for a stored source of 0 and for no
// attached modifier.
int ModifierDialog::storedSource (int modifier)
{
    return isAttached (modifier) ? (int) PROTOCOL1::patch.modifiers[modifier][PROTOCOL1::modSource] : 0;
}

// Copies the live input and output into the shared ModifierGraph before drawing. Without an
// attached modifier it returns early and draws nothing new.
void ModifierDialog::updateGraph()
{
    const int modifier = widget->getModifier();
    if (! isAttached (modifier))
        return;
    const auto& record = PROTOCOL1::modifiers[modifier];
    // Scales the input to the graph's width of 150 pixels and drops the fraction: 0.5 gives 75.
    PROTOCOL1::ModifierGraph.markerX = (int) (150.0f * record.input);
    PROTOCOL1::ModifierGraph.markerValue = record.output;
    graph->drawGraph (&PROTOCOL1::ModifierGraph);
}
