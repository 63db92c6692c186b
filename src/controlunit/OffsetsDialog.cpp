/*
 * Shows six knobs holding the tuner offsets and writes each movement straight into the global
 * block. The constructor copies the offsets under the model lock, then builds the knobs from the
 * table of places; a knob's index ties together its table row, its offset and its parameter ID.
 * Later changes go the other way, from the moved knob to the model, under the same lock.
 */
#include "OffsetsDialog.h"

#include "core/SettingsKeys.h"
#include "core/UnitModelLock.h"
#include "unitmodel1/core/GlobalBlock.h"
#include "widgets/QorFxKnob.h"

namespace
{
constexpr int plainSet = 23;
constexpr double maximumOffset = 12.7;

struct KnobPlace
{
    const char* name;
    const char* label;
    juce::Point<int> position;
};

constexpr KnobPlace places[6] = {
    { "GLOBAL_OFFSET1", "E 1", { 10, 10 } },  { "GLOBAL_OFFSET2", "B 2", { 100, 10 } },
    { "GLOBAL_OFFSET3", "G 3", { 190, 10 } }, { "GLOBAL_OFFSET4", "D 4", { 10, 100 } },
    { "GLOBAL_OFFSET5", "A 5", { 100, 100 } }, { "GLOBAL_OFFSET6", "E 6", { 190, 100 } },
};
} // namespace

OffsetsDialog::OffsetsDialog (TunerComponent* panel)
  : tunerComponent (panel)
{
    float offsets[6] = {};
    {
        // Held for the copy alone, so that building the knobs does not keep the model locked.
        const UnitModelLock::Scope lock;
        std::copy (std::begin (PROTOCOL1::global.offsets), std::end (PROTOCOL1::global.offsets), offsets);
    }
    for (size_t k = 0; k < offsetKnobs.size(); ++k)
    {
        auto knob = std::make_unique<QorFxKnob> (
            places[k].name, places[k].label, "_widget_light.stf", 0xff333333, 12.0f, 12,
            juce::Rectangle<int> (-5, 48, 63, 30), "common_knob_grip.png", 26, 26, "common_knob_silver2_bg.png",
            "common_knob_readout.png", 5, -16, "_lcd_display.stf", 0xffffffff, 12.0f, 12,
            juce::Rectangle<int> (0, 0, 45, 18), juce::String(), 0xff777777, 12.0f, -1, -1, juce::String(),
            juce::String());
        knob->setParameterType ("LIN");
        knob->setRange (-maximumOffset, maximumOffset, 0.01, -maximumOffset, maximumOffset, 1.0);
        knob->setUnitType ("CTS");
        // The IDs run on from 15: knob 0 writes parameter 15 and knob 5 parameter 20.
        knob->setParameterID (firstOffsetParameter + (int) k);
        // The knob's own scale: the 16-bit one on the second generation.
        knob->setValue (knobValueForOffset (offsets[k], gQOR_FX_MODEL_NUM == 3), false);
        knob->addChangeListener (this);
        addAndMakeVisible (*knob);
        offsetKnobs[k] = std::move (knob);
    }
    okButton.addListener (this);
    okButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    addAndMakeVisible (okButton);
    // Stays last: the change of size runs resized(), which dereferences all six knobs.
    setSize (width, height);
}

OffsetsDialog::~OffsetsDialog() = default;

double OffsetsDialog::knobValueForOffset (double cents, bool secondGeneration) noexcept
{
    // Maps -12.7 .. 12.7 onto the whole scale: 0 cents gives 0.5, hence 127 or 32767, and 12.7
    // gives 254 or 65534.
    return (maximumOffset + cents) / (2.0 * maximumOffset) * (secondGeneration ? 65534.0 : 254.0);
}

void OffsetsDialog::resized()
{
    for (size_t k = 0; k < offsetKnobs.size(); ++k)
        offsetKnobs[k]->setTopLeftPosition (places[k].position);
    okButton.setBounds (getWidth() - 100, getHeight() - 40, 80, 24);
}

void OffsetsDialog::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    for (auto& knob : offsetKnobs)
        if (source == knob.get())
        {
            const UnitModelLock::Scope lock;
            PROTOCOL1::global_set (knob->getParameterID(), plainSet, (float) knob->getValue());
        }
}

void OffsetsDialog::buttonClicked (juce::Button* button)
{
    if (button != &okButton)
        return;
    // Outside a dialog window the click does nothing; the knobs have written their values already.
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (1);
}
