/*
 * Ties the port lists, the channel box and four switches to the MIDI device manager and the global
 * settings. The port lists are rebuilt from the device manager in changeListenerCallback, which
 * runs once at the end of construction and again on each change broadcast; a user's choice goes
 * the other way, through comboBoxChanged to PortList::choose. PortList::refresh selects silently,
 * so rebuilding a list is not taken for a choice. The device manager must outlive the tab, which
 * unregisters from it in the destructor.
 */
#include "PedalTabComponent.h"

#include "PreferenceControls.h"
#include "core/NyoAudioFilterStreamingDeviceManager.h"
#include "core/SettingsKeys.h"

using PreferenceControls::PortList::Direction;
namespace PortList = PreferenceControls::PortList;

// Both device uids are read once and kept for the life of the tab, so a later change of these
// settings is not picked up until the tab is built again.
PedalTabComponent::PedalTabComponent (NyoAudioFilterStreamingDeviceManager& deviceManager)
  : devices (deviceManager.getMidiDevices()),
    pedalUid (gQOR_FX_PEDAL_DEVICE_UID),
    unitUid (gQOR_FX_QOR_FX_DEVICE_UID)
{
    addAndMakeVisible (ioGroup);
    for (auto* label : { &inputLabel, &outputLabel })
    {
        PreferenceControls::styleLabel (*label);
        addAndMakeVisible (*label);
    }
    for (auto* list : { &outputList, &inputList })
    {
        PreferenceControls::styleComboBox (*list, false);
        list->addListener (this);
        addAndMakeVisible (*list);
    }
    outputList.setExplicitFocusOrder (1);

    addAndMakeVisible (channelGroup);
    PreferenceControls::styleComboBox (channelList, true);
    // The item id is the channel number itself, so the selected id can be stored directly; 0 stays
    // free for "no item".
    for (int channel = 1; channel <= 16; ++channel)
        channelList.addItem (juce::String (channel), channel);
    channelList.setExplicitFocusOrder (8);
    channelList.addListener (this);
    addAndMakeVisible (channelList);
    // The notification arrives later, after construction, and runs comboBoxChanged, which stores
    // the same channel again: a saved 5 is written back as 5.
    channelList.setSelectedId (gQOR_FX_PEDAL_MIDI_CHANNEL, juce::sendNotificationAsync);
    PreferenceControls::styleLabel (channelLabel);
    addAndMakeVisible (channelLabel);

    addAndMakeVisible (mergeGroup);
    echoOutputToggle.setName ("new toggle button");
    echoOutputToggle.setToggleState (gQOR_FX_MERGE_MIDI_OUT_ENABLED != 0, juce::dontSendNotification);
    echoOutputToggle.setExplicitFocusOrder (4);
    echoInputToggle.setName ("new toggle button");
    echoInputToggle.setToggleState (gQOR_FX_MERGE_MIDI_IN_ENABLED != 0, juce::dontSendNotification);
    echoInputToggle.setExplicitFocusOrder (5);
    // These two lists only display the unit's ports: they are disabled and get no listener, so
    // comboBoxChanged has no branch for them.
    for (auto* list : { &mergeOutputList, &mergeInputList })
    {
        PreferenceControls::styleComboBox (*list, false);
        list->setEnabled (false);
    }
    mergeOutputList.setExplicitFocusOrder (6);
    mergeInputList.setExplicitFocusOrder (7);
    for (juce::Component* c : std::initializer_list<juce::Component*> { &echoOutputToggle, &mergeOutputList,
                                                                        &echoInputToggle, &mergeInputList })
        addAndMakeVisible (*c);

    addAndMakeVisible (eventsGroup);
    programChangeToggle.setName ("softwareHandlesPCs");
    programChangeToggle.setToggleState (gQOR_FX_LISTEN_FOR_PCS_ENABLED != 0, juce::dontSendNotification);
    programChangeToggle.setExplicitFocusOrder (9);
    controlChangeToggle.setName ("softwareHandlesCCs");
    controlChangeToggle.setToggleState (gQOR_FX_LISTEN_FOR_CCS_ENABLED != 0, juce::dontSendNotification);
    controlChangeToggle.setExplicitFocusOrder (10);
    for (auto* toggle : { &echoOutputToggle, &echoInputToggle, &programChangeToggle, &controlChangeToggle })
        toggle->addListener (this);
    addAndMakeVisible (programChangeToggle);
    addAndMakeVisible (controlChangeToggle);

    setSize (600, 400);
    devices.addChangeListener (this);
    // Called directly, since registering as a listener delivers nothing by itself; without it the
    // lists would stay empty until the first change. The pointer must be &devices to pass the
    // source test.
    changeListenerCallback (&devices);
}

PedalTabComponent::~PedalTabComponent()
{
    devices.removeChangeListener (this);
}

void PedalTabComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &devices)
        return;
    PortList::refresh (inputList, devices, Direction::input, pedalUid);
    PortList::refresh (outputList, devices, Direction::output, pedalUid);
    PortList::refresh (mergeInputList, devices, Direction::input, unitUid);
    PortList::refresh (mergeOutputList, devices, Direction::output, unitUid);

    // PortList::refresh selects id -1, the "none" entry, when no port is bound to the controller.
    // The three switches that deal with messages from the controller then have nothing to act on,
    // while echoing back depends on its output port. Greyed switches keep their ticks and
    // settings.
    const bool hasInput = inputList.getSelectedId() != -1;
    echoOutputToggle.setEnabled (hasInput);
    programChangeToggle.setEnabled (hasInput);
    controlChangeToggle.setEnabled (hasInput);
    echoInputToggle.setEnabled (outputList.getSelectedId() != -1);
    resized();
}

void PedalTabComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &inputList)
        PortList::choose (inputList, devices, Direction::input, pedalUid);
    else if (box == &outputList)
        PortList::choose (outputList, devices, Direction::output, pedalUid);
    else if (box == &channelList)
    {
        // Typed text that names no channel brings the previous one back: channel 0 would hear nothing.
        if (const auto channel = PreferenceControls::takeNumberBoxValue (channelList, gQOR_FX_PEDAL_MIDI_CHANNEL, 16);
            channel != 0)
            gQOR_FX_PEDAL_MIDI_CHANNEL = channel;
    }
}

void PedalTabComponent::buttonClicked (juce::Button* button)
{
    const auto on = button->getToggleState() ? 1 : 0;
    if (button == &echoOutputToggle)
        gQOR_FX_MERGE_MIDI_OUT_ENABLED = on;
    else if (button == &echoInputToggle)
        gQOR_FX_MERGE_MIDI_IN_ENABLED = on;
    else if (button == &programChangeToggle)
        gQOR_FX_LISTEN_FOR_PCS_ENABLED = on;
    else if (button == &controlChangeToggle)
        gQOR_FX_LISTEN_FOR_CCS_ENABLED = on;
}

void PedalTabComponent::resized()
{
    ioGroup.setBounds (8, 8, 352, 104);
    inputLabel.setBounds (16, 32, 104, 24);
    inputList.setBounds (136, 32, 208, 24);
    outputLabel.setBounds (16, 72, 104, 24);
    outputList.setBounds (136, 72, 208, 24);
    channelGroup.setBounds (8, 120, 352, 64);
    channelLabel.setBounds (16, 144, 102, 24);
    channelList.setBounds (136, 144, 96, 24);
    mergeGroup.setBounds (368, 8, 352, 104);
    // The lists start right of the switches' captions, which they would otherwise cover.
    echoOutputToggle.setBounds (386, 32, 128, 24);
    // The switch ends at 386 + 128 = 514, just before mergeListX = 516; the width 704 - 516 = 188
    // ends the list 16 pixels inside the group's right edge at 720.
    mergeOutputList.setBounds (mergeListX, 32, 704 - mergeListX, 24);
    echoInputToggle.setBounds (386, 72, 128, 24);
    mergeInputList.setBounds (mergeListX, 72, 704 - mergeListX, 24);
    eventsGroup.setBounds (368, 120, 352, 104);
    programChangeToggle.setBounds (386, 144, 328, 24);
    controlChangeToggle.setBounds (386, 184, 328, 24);
}
