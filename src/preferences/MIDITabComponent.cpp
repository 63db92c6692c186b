/*
 * Keeps the two port lists, the opened MIDI ports and the stored settings in step. Changes come in
 * on three paths: the user's controls, change messages of the device manager, and a timer tick
 * that compares port counts. The last two meet in changeListenerCallback(), which refreshes the
 * lists and then picks the USB mode from the names they show. testConnection() closes the ports,
 * remembers their names and leaves the opening to the next tick, so a test needs the running
 * timer. The stored counts stop these paths from setting each other off again and again.
 */
#include "MIDITabComponent.h"

#include "PreferenceControls.h"
#include "core/EngineConstants.h"
#include "core/NyoAudioFilterStreamingDeviceManager.h"
#include "core/SettingsKeys.h"
#include "midi/MidiManager.h"

using PreferenceControls::PortList::Direction;
namespace PortList = PreferenceControls::PortList;

namespace
{
// An id below this counts as the one-byte kind: 125 shows the SysEx toggle as on.
constexpr int maxSysexIdByte = 128;
constexpr int firstGenerationSysexId = 125;
constexpr int portWatchRestartMs = 1000;
constexpr int pollingRestartMs = 800;
} // namespace

// Several controls get their stored value with an asynchronous notification, so those callbacks
// run from the message loop after the constructor has returned. deviceUid is read once here and
// does not follow a later change of the setting, while requestVersion() reads the setting at each
// call.
MIDITabComponent::MIDITabComponent (NyoAudioFilterStreamingDeviceManager& deviceManager)
  : devices (deviceManager.getMidiDevices()),
    deviceUid (gQOR_FX_QOR_FX_DEVICE_UID)
{
    const bool secondGeneration = gQOR_FX_MODEL_NUM == 3;

    addAndMakeVisible (ioGroup);
    for (auto* label : { &inputLabel, &outputLabel })
    {
        PreferenceControls::styleLabel (*label);
        addAndMakeVisible (*label);
    }

    autoConnectToggle.setName ("Auto Connect Qor-Fx Tavo");
    autoConnectToggle.setToggleState (gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT != 0, juce::dontSendNotification);
    autoConnectToggle.setEnabled (secondGeneration);
    autoConnectToggle.setExplicitFocusOrder (7);

    followToggle.setName ("Follow Qor-Fx Tavo PCs");
    followToggle.setToggleState (gQOR_FX_FOLLOW_QORFXTAVO_PRESET_CHANGES != 0, juce::dontSendNotification);
    followToggle.setEnabled (secondGeneration);
    followToggle.setExplicitFocusOrder (8);

    for (auto* toggle : { &autoConnectToggle, &followToggle })
    {
        toggle->addListener (this);
        addAndMakeVisible (*toggle);
    }

    for (auto* list : { &outputList, &inputList })
    {
        PreferenceControls::styleComboBox (*list, false);
        list->addListener (this);
        addAndMakeVisible (*list);
    }
    outputList.setExplicitFocusOrder (1);

    sysexIdToggle.setName ("sysex ID toggle");
    sysexIdToggle.setToggleState (gQOR_FX_SYSEX_ID < maxSysexIdByte, juce::dontSendNotification);
    sysexIdToggle.setExplicitFocusOrder (7);
    sysexIdToggle.addListener (this);
    addAndMakeVisible (sysexIdToggle);

    addAndMakeVisible (channelGroup);
    PreferenceControls::styleComboBox (channelList, false);
    for (int channel = 1; channel <= 16; ++channel)
        channelList.addItem (juce::String (channel), channel);
    channelList.setExplicitFocusOrder (2);
    channelList.addListener (this);
    addAndMakeVisible (channelList);
    // For a channel from 1 to 16 this leads to a later comboBoxChanged(), which stores the same
    // channel and asks the unit for its version without any action of the user.
    channelList.setSelectedId (gQOR_FX_MIDI_CHANNEL, juce::sendNotificationAsync);

    PreferenceControls::styleLabel (channelLabel);
    addAndMakeVisible (channelLabel);

    testButton.setName ("TestSettings");
    testButton.setExplicitFocusOrder (10);
    testButton.addListener (this);
    addAndMakeVisible (testButton);

    PreferenceControls::styleLabel (statusLabel);
    addAndMakeVisible (statusLabel);

    addAndMakeVisible (advancedGroup);
    for (auto* label : { &bufferSizeLabel, &bufferDelayLabel })
    {
        PreferenceControls::styleLabel (*label);
        addAndMakeVisible (*label);
    }

    PreferenceControls::preparePacketSizeField (bufferSizeField);
    bufferSizeField.setExplicitFocusOrder (10);
    bufferSizeField.addListener (this);
    addAndMakeVisible (bufferSizeField);

    // The range must come before the value: a slider limits its value to the range, and a delay of
    // 50 set first would be cut to the default maximum of 10.
    delaySlider.setRange (0.0, 500.0, 1.0);
    delaySlider.setSliderStyle (juce::Slider::LinearBar);
    delaySlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 96, 20);
    delaySlider.setPopupDisplayEnabled (true, false, this);
    delaySlider.setTextValueSuffix (" ms");
    delaySlider.setExplicitFocusOrder (8);
    delaySlider.addListener (this);
    addAndMakeVisible (delaySlider);
    delaySlider.setValue (gQOR_FX_MIDI_BUFFER_DELAY, juce::sendNotificationAsync);

    setSize (600, 400);

    if (auto* midi = MidiManager::getInstanceWithoutCreating())
        midi->stopPortWatch();
    devices.addChangeListener (this);
    // No change message announces the ports that are already there, so the first pass is made by
    // hand. The refresh counts start at -1, which no real count equals, so this pass goes on to
    // testConnection() and the first tick then opens the ports.
    changeListenerCallback (&devices);
    startTimer (tickMs);
}

MIDITabComponent::~MIDITabComponent()
{
    // The tab's own tick ends before the manager's watch starts again, so the two do not act on
    // the same ports.
    stopTimer();
    if (auto* midi = MidiManager::getInstanceWithoutCreating())
        midi->restartPortWatch (portWatchRestartMs);
    // The device manager is not owned by the tab and would go on calling a deleted listener.
    devices.removeChangeListener (this);
}

//======================================================================================================================
void MIDITabComponent::requestVersion (int sysexId, int model)
{
    // Without a manager, or without a protocol for the device, nothing is sent.
    if (auto* midi = MidiManager::getInstanceWithoutCreating())
        if (auto* protocol = midi->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID))
            protocol->getVersion (sysexId, model);
}

void MIDITabComponent::startPolling()
{
    if (auto* midi = MidiManager::getInstanceWithoutCreating())
        midi->startPolling (pollingRestartMs);
}

// Text and id of the box change at once, but comboBoxChanged() is queued and runs once for the
// final selection: with matches at entries 2 and 4, only entry 4 reaches PortList::choose().
// Without a match the selection stays as it is.
void MIDITabComponent::selectUnitPorts (juce::ComboBox& box)
{
    // In list order: the last port that carries the unit's name stays selected.
    for (int index = 0; index < box.getNumItems(); ++index)
        if (box.getItemText (index).containsIgnoreCase (unitUsbPortMark))
            box.setSelectedId (box.getItemId (index), juce::sendNotificationAsync);
}

// The lists are refreshed on each call, but the steps after the comparison run only when the
// number of inputs or outputs differs from the last call.
void MIDITabComponent::refreshLists()
{
    PortList::refresh (inputList, devices, Direction::input, deviceUid);
    // While the tick restores the input, the output list is left alone; its turn comes once the
    // flag is down.
    if (! restoring)
        PortList::refresh (outputList, devices, Direction::output, deviceUid);

    const auto inputs = PortList::systemNames (devices, Direction::input).size();
    const auto outputs = PortList::systemNames (devices, Direction::output).size();
    if (inputs == refreshInputs && outputs == refreshOutputs)
        return;

    if (gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT == 0)
    {
        // Stored before the test, so that a later call with the same counts returns above instead
        // of starting another test.
        refreshInputs = inputs;
        refreshOutputs = outputs;
        testConnection();
        return;
    }

    selectUnitPorts (inputList);
    // During a restore only the input count is taken. If both counts go from 2 to 3,
    // refreshOutputs stays at 2, so the call after the restore still sees a difference, selects
    // the unit's output and runs the test.
    refreshInputs = inputs;
    if (restoring)
        return;
    selectUnitPorts (outputList);
    refreshOutputs = outputs;
    testConnection();
}

// The names shown decide, and both must match. A pass made while testConnection() has a list on
// "<< none >>" therefore takes the other branch, and a pass after both ports are selected again
// comes back to this one.
void MIDITabComponent::checkUsbMode()
{
    const bool usb = outputList.getText().containsIgnoreCase (unitUsbPortMark)
                     && inputList.getText().containsIgnoreCase (unitUsbPortMark);
    if (usb)
    {
        // With a delay of 20, TEMP takes the 20 and the delay becomes 1. A further pass in USB
        // mode finds 1 and skips this block, so it does not put 1 over the 20.
        if (gQOR_FX_MIDI_BUFFER_DELAY != 1)
        {
            gQOR_FX_MIDI_BUFFER_DELAY_TEMP = gQOR_FX_MIDI_BUFFER_DELAY;
            gQOR_FX_MIDI_BUFFER_DELAY = 1;
            delaySlider.setValue (1.0, juce::dontSendNotification);
            delaySlider.setEnabled (false);
            bufferDelayLabel.setText ("(QOR-FX TAVO USB)", juce::dontSendNotification);
        }
        gQOR_FX_MIDI_USB_DIRECT_CONNECT = 1;
        gQOR_FX_SYSEX_ID = gQOR_FX_DEFAULT_SYSEX_ID;
        // If the toggle was on, this runs buttonClicked() before it returns, which stores the
        // default id, asks for the version and starts polling. If it was off already, nothing is
        // called.
        sysexIdToggle.setToggleState (false, juce::sendNotificationSync);
        sysexIdToggle.setEnabled (false);
    }
    else
    {
        // This runs on each pass outside USB mode, not just on leaving it, so TEMP has to hold the
        // delay the user wants.
        if (gQOR_FX_MIDI_BUFFER_DELAY_TEMP != 1)
        {
            gQOR_FX_MIDI_BUFFER_DELAY = gQOR_FX_MIDI_BUFFER_DELAY_TEMP;
            delaySlider.setValue (gQOR_FX_MIDI_BUFFER_DELAY, juce::sendNotificationAsync);
            delaySlider.setEnabled (true);
            bufferDelayLabel.setText ("MIDI buffer Delay:", juce::dontSendNotification);
        }
        gQOR_FX_MIDI_USB_DIRECT_CONNECT = 0;
        sysexIdToggle.setEnabled (true);
    }
    requestVersion (-1, -1);
    resized();
}

void MIDITabComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &devices)
        refreshLists();
    // Runs after the refresh because it reads the texts of both lists; a selection made there
    // already shows, even though its callback is still queued.
    checkUsbMode();
}

void MIDITabComponent::testConnection()
{
    // No real count is -1, so the next tick cannot return early and goes on to open the remembered
    // ports.
    tickInputs = tickOutputs = -1;

    // A list showing "<< none >>" keeps the name of a port that vanished: the test that the vanishing itself
    // starts must not forget which port to open again when it returns.
    const auto closeShown = [this] (juce::ComboBox& list, Direction direction, juce::String& remembered)
    {
        if (list.getSelectedId() > 0)
            remembered = list.getText();
        if (remembered.isNotEmpty())
            PortList::setEnabled (devices, direction, remembered, false, 0);
        // Silent: comboBoxChanged() would handle this as a choice made by the user.
        list.setSelectedId (-1, juce::dontSendNotification);
    };
    closeShown (outputList, Direction::output, rememberedOutput);
    closeShown (inputList, Direction::input, rememberedInput);

    requestVersion (gQOR_FX_SYSEX_ID, -1);
    startPolling();
}

void MIDITabComponent::timerCallback()
{
    statusLabel.setText (juce::String::fromUTF8 (gStatusText), juce::dontSendNotification);

    const auto inputs = PortList::systemNames (devices, Direction::input);
    const auto outputs = PortList::systemNames (devices, Direction::output);
    // Numbers are compared, not names, so the work below is skipped on ticks where neither count
    // has moved.
    if (inputs.size() == tickInputs && outputs.size() == tickOutputs)
        return;

    restoring = true;
    // Stored before the restore: the calls below can reach testConnection(), whose -1 must survive
    // for the next tick to open the ports it closed.
    tickInputs = inputs.size();
    tickOutputs = outputs.size();

    // One list: a chosen port that is gone is closed and remembered; a remembered port is opened again.
    const auto restore =
        [this] (juce::ComboBox& list, Direction direction, const juce::StringArray& names, juce::String& remembered)
    {
        // With A chosen and only B left in the system, A is remembered and closed, and the list
        // goes to -1.
        if (list.getSelectedId() >= 0 && ! names.contains (list.getText()))
        {
            remembered = list.getText();
            PortList::setEnabled (devices, direction, remembered, false, 0);
            list.setSelectedId (-1, juce::dontSendNotification);
        }
        else if (list.getSelectedId() < 0 && remembered.isNotEmpty())
        {
            // Refreshed first, so that the entries searched below are those of the ports present
            // now.
            changeListenerCallback (&devices);
            for (int index = 0; index < list.getNumItems(); ++index)
                if (list.getItemText (index) == remembered)
                {
                    // Opened before it is selected; the queued comboBoxChanged() follows later and
                    // asks the unit for its version.
                    PortList::setEnabled (devices, direction, remembered, true, deviceUid);
                    list.setSelectedId (list.getItemId (index), juce::sendNotificationAsync);
                }
            remembered.clear();
        }
    };

    restore (inputList, Direction::input, inputs, rememberedInput);
    // Must be down before the output's turn, or refreshLists() would skip the output list and the
    // search would run over old entries.
    restoring = false;
    restore (outputList, Direction::output, outputs, rememberedOutput);
    // A last pass with both lists settled: it catches an output count left over from the restore
    // and sets the USB mode from the final names.
    changeListenerCallback (&devices);
}

//======================================================================================================================
void MIDITabComponent::comboBoxChanged (juce::ComboBox* box)
{
    // A port chosen replaces a port remembered for its return.
    if (box == &outputList)
    {
        // A callback queued by selectUnitPorts() can arrive after testConnection() has set the
        // list to -1; the remembered name must then stay for the tick.
        if (outputList.getSelectedId() > 0)
            rememberedOutput.clear();
        PortList::choose (outputList, devices, Direction::output, deviceUid);
    }
    else if (box == &inputList)
    {
        if (inputList.getSelectedId() > 0)
            rememberedInput.clear();
        PortList::choose (inputList, devices, Direction::input, deviceUid);
    }
    else if (box == &channelList)
    {
        // A stored channel outside 1 .. 16 shows no selection; it is not replaced by 0, on which the unit hears nothing.
        if (const auto channel = channelList.getSelectedId(); channel >= 1 && channel <= 16)
            gQOR_FX_MIDI_CHANNEL = channel;
    }
    else
        return;
    requestVersion (-1, -1);
}

void MIDITabComponent::buttonClicked (juce::Button* button)
{
    if (button == &followToggle)
    {
        gQOR_FX_FOLLOW_QORFXTAVO_PRESET_CHANGES = followToggle.getToggleState() ? 1 : 0;
    }
    else if (button == &sysexIdToggle)
    {
        // Also reached from checkUsbMode(), which switches the toggle off in USB mode.
        gQOR_FX_SYSEX_ID = sysexIdToggle.getToggleState() ? firstGenerationSysexId : gQOR_FX_DEFAULT_SYSEX_ID;
        requestVersion (gQOR_FX_SYSEX_ID, -1);
        startPolling();
    }
    else if (button == &autoConnectToggle)
    {
        gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT = autoConnectToggle.getToggleState() ? 1 : 0;
        if (gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT != 0)
        {
            // Only selects the ports; the queued comboBoxChanged() calls hand them to
            // PortList::choose() afterwards.
            selectUnitPorts (inputList);
            selectUnitPorts (outputList);
        }
        requestVersion (gQOR_FX_SYSEX_ID, -1);
        startPolling();
    }
    else if (button == &testButton)
    {
        testConnection();
    }
}

void MIDITabComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider != &delaySlider)
        return;
    const auto delay = (int) delaySlider.getValue();
    // Both are written because checkUsbMode() copies TEMP back outside USB mode: with the delay
    // alone set to 50 and TEMP still at 20, its next pass would return to 20.
    gQOR_FX_MIDI_BUFFER_DELAY = delay;
    gQOR_FX_MIDI_BUFFER_DELAY_TEMP = delay;
}

void MIDITabComponent::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor != &bufferSizeField)
        return;
    // The SysEx sender needs packets of at least one byte: a field emptied while the user retypes keeps the last size.
    PreferenceControls::takePacketSize (bufferSizeField);
}

//======================================================================================================================
void MIDITabComponent::resized()
{
    // The positions are fixed and do not follow the tab's size. The right group ends at 368 + 352
    // = 720 and the bottom row at 320 + 24 = 344, so the tab needs that much room to show whole.
    ioGroup.setBounds (8, 8, 352, 168);
    inputLabel.setBounds (16, 32, 104, 24);
    inputList.setBounds (136, 32, 208, 24);
    outputLabel.setBounds (16, 72, 104, 24);
    outputList.setBounds (136, 72, 208, 24);
    autoConnectToggle.setBounds (16, 104, 308, 24);
    followToggle.setBounds (16, 132, 308, 40); // high enough for two lines at full size
    channelGroup.setBounds (8, 184, 352, 64);
    channelLabel.setBounds (16, 208, 102, 24);
    channelList.setBounds (136, 208, 96, 24);
    advancedGroup.setBounds (368, 8, 352, 176);
    // The label reaches 386 + 150 = 536, under the field that starts at 512; the field was added
    // later and so lies in front.
    bufferSizeLabel.setBounds (386, 32, 150, 24);
    bufferSizeField.setBounds (512, 32, 96, 24);
    bufferDelayLabel.setBounds (386, 72, 150, 24);
    delaySlider.setBounds (386, 100, 232, 24);
    sysexIdToggle.setBounds (386, 142, 320, 24);
    testButton.setBounds (16, 320, 100, 24);
    statusLabel.setBounds (176, 320, 500, 24);
}
