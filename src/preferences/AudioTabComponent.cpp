/*
 * Lets the user pick the internal clock, an audio device or neither as the source of time for
 * moving displays. Both toggles run through buttonClicked, which stores the choice, switches the
 * other toggle off and starts or stops the shared TimerThread. The constructor replays the stored
 * settings through the same path, so opening the page can itself start the clock.
 */
#include "AudioTabComponent.h"

#include "PreferenceControls.h"
#include "core/NyoAudioFilterStreamingDeviceManager.h"
#include "core/SettingsKeys.h"
#include "core/TimerThread.h"

const char* const AudioTabComponent::notes =
    "Using the audio monitor or simulator will provide a 'clock' for simulation of LFOs and other time-based graphs in "
    "the MIDI connected hardware.  This clock is not synchronized with the hardware, nor does the monitor do any audio "
    "signal processing.  Therefore, these options are not intended to accurately represent the states of modifiers, "
    "meters and graphs present in the hardware. Rather, they are provided as optional indicators providing some level "
    "of feedback which may be helpful while editing presets when hardware is not visible and/or connected.  The audio "
    "monitor has the benefit of monitoring signal levels in the editor when a real audio device is present in the "
    "system.  \n\n"
    "These options can be turned off and will not otherwise affect editor functionality.";

AudioTabComponent::AudioTabComponent (NyoAudioFilterStreamingDeviceManager& deviceManagerToUse, int minInputs,
                                      int maxInputs, int minOutputs, int maxOutputs)
  : deviceManager (deviceManagerToUse)
{
    setName ("AudioTabComponent");
    // The four false arguments leave out the MIDI inputs and the MIDI output, list channels singly
    // instead of in stereo pairs, and show the advanced options without a button.
    deviceSelector = std::make_unique<juce::AudioDeviceSelectorComponent> (
        deviceManager, minInputs, maxInputs, minOutputs, maxOutputs, false, false, false, false);
    addAndMakeVisible (*deviceSelector);
    addAndMakeVisible (monitorGroup);
    addAndMakeVisible (simulationGroup);
    simulationToggle.setName ("toggleSimlulatedAudio");
    monitorToggle.setName ("toggleAudioDeviceMonitor");
    for (auto* toggle : { &simulationToggle, &monitorToggle })
    {
        toggle->addListener (this);
        addAndMakeVisible (*toggle);
    }
    addAndMakeVisible (notesGroup);
    PreferenceControls::styleLabel (notesLabel);
    // At 15 points the notes need more lines than their area holds, and the label would cut the last ones.
    notesLabel.setFont (juce::Font (12.0f, juce::Font::plain));
    notesLabel.setText (notes, juce::dontSendNotification);
    addAndMakeVisible (notesLabel);

    // This triggers resized, which dereferences deviceSelector, so the selector must have been
    // created by now.
    setSize (600, 400);
    // A toggle that is already off sends no click when set to off, so the closed state of the
    // selector has to be set explicitly.
    deviceSelector->setEnabled (false);
    // A stored "on" passes through buttonClicked as a click would: the clock starts, the selector opens.
    monitorToggle.setToggleState (gQOR_FX_USE_AUDIO_MONITOR_DEVICE != 0, juce::sendNotificationSync);
    // Simulation comes second and therefore wins if both settings are stored as on: its click
    // switches the monitor off again, which stores 0 for the monitor. If it is stored as off,
    // nothing changes and no clock is stopped.
    simulationToggle.setToggleState (gQOR_FX_USE_FAKE_AUDIO_IO_DEVICE != 0, juce::sendNotificationSync);
}

AudioTabComponent::~AudioTabComponent() = default;

// Switching one toggle on switches the other off with a synchronous notification, so this method
// is re-entered for the other toggle before the outer call ends. The inner call takes the "off"
// path, which touches no toggle, so the nesting stops at one level. Choosing the monitor while the
// simulation runs stops the clock in this way.
void AudioTabComponent::buttonClicked (juce::Button* button)
{
    if (button == &simulationToggle)
    {
        gQOR_FX_USE_FAKE_AUDIO_IO_DEVICE = simulationToggle.getToggleState() ? 1 : 0;
        if (simulationToggle.getToggleState())
        {
            // Needed even though the monitor's own handler does the same: if the monitor was
            // already off, the next line causes no callback.
            deviceSelector->setEnabled (false);
            monitorToggle.setToggleState (false, juce::sendNotificationSync);
            TimerThread::getInstance()->startExt (&deviceManager);
        }
        else if (auto* clock = TimerThread::getInstanceWithoutCreating())
        {
            // The clock is looked up without being created, so switching off never brings one into
            // existence just to stop it.
            clock->stop();
        }
    }
    else if (button == &monitorToggle)
    {
        gQOR_FX_USE_AUDIO_MONITOR_DEVICE = monitorToggle.getToggleState() ? 1 : 0;
        deviceSelector->setEnabled (monitorToggle.getToggleState());
        if (monitorToggle.getToggleState())
            simulationToggle.setToggleState (false, juce::sendNotificationSync);
    }
}

void AudioTabComponent::resized()
{
    monitorGroup.setBounds (8, 8, 352, 352);
    monitorToggle.setBounds (16, 24, 336, 24);
    deviceSelector->setBounds (16, 48, 352, 280);
    simulationGroup.setBounds (368, 8, 352, 48);
    simulationToggle.setBounds (378, 24, 336, 24); // its caption ends inside the group's frame
    // Starts 8 pixels below the simulation frame (8 + 48 + 8 = 64) and ends at 64 + 296 = 360,
    // level with the monitor frame.
    notesGroup.setBounds (368, 64, 352, 296);
    notesLabel.setBounds (384, 80, 320, 268);
}
