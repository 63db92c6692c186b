/*
 * Lets the user choose the tempo source, the auto delay and a tempo. A combo box change goes at
 * once through writeModel to the controllers of the model in use, after which showModelValues
 * reads the values back with readModel and sets the boxes and the knob. A click on OK passes the
 * knob's tempo to the ControlLayoutManager given to the constructor and ends the dialog window.
 * Model values are read and written under a UnitModelLock, and the two unit generations differ in
 * control numbers, config index and knob scale.
 */
#include "TempoDialog.h"

#include "ControlLayoutManager.h"
#include "core/SettingsKeys.h"
#include "core/UnitModelLock.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/Controllers.h"
#include "unitmodel2/Protocol2Controllers.h"
#include "widgets/QorFxKnob.h"

namespace
{
constexpr int plainSet = 23;
constexpr int firstGenGlobalTempoWord = 155;
constexpr int secondGenGlobalTempoWord = 215;
constexpr double minBpm = 30.0, maxBpm = 250.0;

bool isSecondGeneration()
{
    return gQOR_FX_MODEL_NUM == 3;
}

/** Writes one controllers-block value of the model in use: the tempo to use, or auto delay. */
void writeModel (bool tempoToUse, int value)
{
    // Held until return, so comboBoxChanged no longer has it when readModel locks again.
    const UnitModelLock::Scope lock;
    if (isSecondGeneration())
        PROTOCOL2::controllers_set (nullptr, tempoToUse ? 33 : 53, plainSet, (float) value);
    else if (PROTOCOL1::ctrlinfo.params != nullptr) // the first-generation controllers are bound once built
        PROTOCOL1::controllers_set (nullptr, tempoToUse ? 31 : 51, plainSet, (float) value);
}
} // namespace

TempoDialog::TempoDialog (ControlLayoutManager* strip)
  : controlLayoutManager (strip)
{
    for (auto* label : { &tempoToUseLabel, &autoDelayLabel })
        addAndMakeVisible (*label);

    // Ids start at 1 because a ComboBox keeps 0 for no selection; the model's values 0 and 1 match
    // the item indexes instead.
    tempoToUseBox.addItem ("Preset", 1);
    tempoToUseBox.addItem ("Global", 2);
    autoDelayBox.addItem ("Off", 1);
    autoDelayBox.addItem ("On", 2);
    for (auto* box : { &tempoToUseBox, &autoDelayBox })
    {
        // The first item, announced once after the window opens; showModelValues then picks the model's.
        box->setSelectedItemIndex (0, juce::sendNotificationAsync);
        box->addListener (this);
        addAndMakeVisible (*box);
    }

    tempoKnob = std::make_unique<QorFxKnob> (
        "CONTROLLERS_TEMPO", "Tempo", "_widget_light.stf", 0xff333333, 12.0f, 12, juce::Rectangle<int> (-5, 48, 63, 30),
        "common_knob_grip.png", 26, 26, "common_knob_silver2_bg.png", "common_knob_readout.png", 5, -16,
        "_lcd_display.stf", 0xffffffff, 12.0f, 12, juce::Rectangle<int> (0, 0, 45, 18), juce::String(), 0xff777777,
        12.0f, -1, -1, juce::String(), juce::String());
    tempoKnob->setParameterType ("LIN");
    tempoKnob->setRange (minBpm, maxBpm, 1.0, minBpm, maxBpm, 1.0);
    tempoKnob->setUnitType ("BPM");
    tempoKnob->setParameterID (30);
    tempoKnob->addChangeListener (this);
    addAndMakeVisible (*tempoKnob);

    okButton.addListener (this);
    okButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    addAndMakeVisible (okButton);

    // setSize leads to resized, which uses tempoKnob, so the knob must exist by now.
    setSize (width, height);
    showModelValues();
}

TempoDialog::~TempoDialog() = default;

TempoDialog::ModelValues TempoDialog::readModel()
{
    ModelValues values;
    const UnitModelLock::Scope lock;
    if (isSecondGeneration())
    {
        // Where a pointer is null, the fields it would fill keep their initial values.
        if (auto* controls = PROTOCOL2::getControlInfo())
        {
            values.tempoToUse = controls->d.tempoUse;
            values.autoDelay = controls->d.autoDelay;
            values.presetTempo = controls->d.tempo;
        }
        if (auto* config = PROTOCOL2::getConfig())
            values.globalTempo = config[secondGenGlobalTempoWord];
    }
    else
    {
        values.tempoToUse = PROTOCOL1::ctrlinfo.tempoSource;
        values.autoDelay = PROTOCOL1::ctrlinfo.autoDelay;
        values.presetTempo = PROTOCOL1::ctrlinfo.tempo;
        values.globalTempo = PROTOCOL1::config[firstGenGlobalTempoWord];
    }
    return values;
}

double TempoDialog::knobValueForTempo (double beatsPerMinute, bool secondGeneration) noexcept
{
    // Maps 30 to 250 BPM onto the knob's raw range: 140 BPM is halfway, giving 127 for the first
    // generation and 32767 for the second.
    return (beatsPerMinute - minBpm) / (maxBpm - minBpm) * (secondGeneration ? 65534.0 : 254.0);
}

void TempoDialog::showModelValues()
{
    const auto values = readModel();
    // Set without notification, or comboBoxChanged would write the value back and call this method
    // again.
    tempoToUseBox.setSelectedItemIndex (juce::jlimit (0, 1, values.tempoToUse), juce::dontSendNotification);
    autoDelayBox.setSelectedItemIndex (juce::jlimit (0, 1, values.autoDelay), juce::dontSendNotification);
    // Index 1 is "Global"; any other value shows the preset's tempo.
    const auto tempo = values.tempoToUse == 1 ? values.globalTempo : values.presetTempo;
    tempoKnob->setValue (knobValueForTempo (tempo, isSecondGeneration()), false);
}

void TempoDialog::resized()
{
    tempoToUseLabel.setBounds (10, 10, 110, 24); // its caption whole, up to the next one's
    tempoToUseBox.setBounds (10, 40, 100, 24);
    autoDelayLabel.setBounds (120, 10, 100, 24);
    autoDelayBox.setBounds (120, 40, 100, 24);
    tempoKnob->setTopLeftPosition (230, 10);
    okButton.setBounds (getWidth() - 100, getHeight() - 40, 80, 24);
}

void TempoDialog::comboBoxChanged (juce::ComboBox* box)
{
    // The index is read now, not when the change was queued: the constructor's asynchronous notice
    // arrives after showModelValues, so it writes back the value shown from the model rather than
    // item 0.
    const int value = juce::jlimit (0, 1, box->getSelectedItemIndex());
    if (box == &tempoToUseBox)
        writeModel (true, value);
    else if (box == &autoDelayBox)
        writeModel (false, value);
    else
        return;
    // A change of tempo source can bring another tempo to the knob.
    showModelValues();
}

void TempoDialog::buttonClicked (juce::Button* button)
{
    if (button != &okButton)
        return;
    const auto bpm = tempoKnob->getValue();
    // The test keeps zero out of the division; 120 BPM becomes 60000 / 120 = 500 ms.
    if (controlLayoutManager != nullptr && bpm > 0.0)
    {
        const auto ms = 60000.0 / bpm;
        controlLayoutManager->setTempo (ms);
        controlLayoutManager->sendNewTempo (ms);
    }
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState (1);
}
