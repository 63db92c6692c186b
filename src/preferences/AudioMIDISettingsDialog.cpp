/*
 * Builds six tab pages around one shared device manager and shows the first. The pages belong to
 * the tabbed component, while the device manager is only referenced and must outlive the dialog.
 * Only the monitor page takes the channel limits as well.
 */
#include "AudioMIDISettingsDialog.h"

#include "AudioTabComponent.h"
#include "CTRLTabComponent.h"
#include "MIDIDiagnosticTab.h"
#include "MIDITabComponent.h"
#include "PedalTabComponent.h"
#include "PollingTabComponent.h"

AudioMIDISettingsDialog::AudioMIDISettingsDialog (NyoAudioFilterStreamingDeviceManager& deviceManagerToUse,
                                                  int minInputs, int maxInputs, int minOutputs, int maxOutputs)
  : deviceManager (deviceManagerToUse),
    minOutputChannels (minOutputs),
    maxOutputChannels (maxOutputs),
    minInputChannels (minInputs),
    maxInputChannels (maxInputs)
{
    setName ("AudioMIDISettingsDialog");
    tabs.setTabBarDepth (tabBarDepth);
    const auto tabColour = juce::Colours::lightgrey;
    tabs.addTab ("MIDI", tabColour, new MIDITabComponent (deviceManager), true);
    tabs.addTab ("MERGE", tabColour, new PedalTabComponent (deviceManager), true);
    tabs.addTab ("POLL", tabColour, new PollingTabComponent (deviceManager), true);
    tabs.addTab ("CTRL", tabColour, new CTRLTabComponent (deviceManager), true);
    tabs.addTab ("DIAGNOSTIC", tabColour, new MIDIDiagnosticTab (deviceManager), true);
    tabs.addTab (
        "MONITORS", tabColour,
        new AudioTabComponent (deviceManager, minInputChannels, maxInputChannels, minOutputChannels, maxOutputChannels),
        true);
    tabs.setCurrentTabIndex (0);
    addAndMakeVisible (tabs);
    setSize (width, height);
}

// Clearing the tabs here deletes the pages while the dialog's members all still exist, rather than
// during member destruction.
AudioMIDISettingsDialog::~AudioMIDISettingsDialog()
{
    tabs.clearTabs();
}

juce::Component* AudioMIDISettingsDialog::getTab (const juce::String& name) const
{
    const auto names = tabs.getTabNames();
    // The match is exact and case-sensitive: "POLL" gives index 2, "poll" gives -1 and so null.
    const auto index = names.indexOf (name);
    return index >= 0 ? tabs.getTabContentComponent (index) : nullptr;
}

void AudioMIDISettingsDialog::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::darkgrey);
}

void AudioMIDISettingsDialog::resized()
{
    // The tabs keep the constant size whatever size the dialog is given.
    tabs.setBounds (0, 0, width, height);
}
