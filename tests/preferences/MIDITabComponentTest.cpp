// The "MIDI" tab on loopback ports: the port lists bind the unit's ports by device id, follow ports that vanish and
// return, switch to the unit's USB mode and back, and write the packet settings.

#include "preferences/MIDITabComponent.h"

#include "PreferencesTestSupport.h"
#include "core/SettingsKeys.h"
#include "midi/MidiManager.h"
#include "preferences/PreferenceControls.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
// Device ids under which ports are opened. A port opened with id 0 belongs to neither.
constexpr int unit = 1, pedal = 2;

struct MIDITab : testing::Test
{
    void SetUp() override
    {
        gQOR_FX_QOR_FX_DEVICE_UID = unit;
        gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT = 0;
        gQOR_FX_MODEL_NUM = 3;
        // The first value is the delay in use, the second the one to go back to after USB mode.
        // Both start at 90, so a test can tell which of them changed.
        gQOR_FX_MIDI_BUFFER_DELAY = gQOR_FX_MIDI_BUFFER_DELAY_TEMP = 90;
        ports.backend.addDevice ("Interface A");
        ports.backend.addDevice ("Interface B");
    }

    std::unique_ptr<MIDITabComponent> makeTab()
    {
        auto tab = std::make_unique<MIDITabComponent> (ports.deviceManager);
        // The tab closes and reopens its ports when it opens. Settling here means a test starts
        // from the final state of ports and lists.
        settle (*tab);
        return tab;
    }

    /** Opening the tab and Test Connection close the chosen ports and open them again on the next tick: what is
        posted runs, then a tick as the tab's timer runs it, then what the tick posted (the lists' notifications). */
    static void settle (juce::Component& tabOrControl)
    {
        auto* tab = dynamic_cast<MIDITabComponent*> (&tabOrControl);
        // A control may be passed instead of the tab, as choose does, and the tab is then found
        // among its parents. The control must therefore already be inside a tab.
        if (tab == nullptr)
            tab = tabOrControl.findParentComponentOfClass<MIDITabComponent>();
        // A failed ASSERT leaves this function but not the one that called it.
        ASSERT_NE (tab, nullptr);
        MessageLoop::runPosted();
        // Calling the tick directly saves waiting for the real timer and fixes its place between
        // the two runs of posted messages.
        tab->timerCallback();
        MessageLoop::runPosted();
    }

    static void choose (juce::ComboBox& box, const juce::String& text)
    {
        // The "none" entry has the id -1. Port entries are looked up by their text, because their
        // ids depend on the list.
        box.setSelectedId (text == PreferenceControls::PortList::noneText() ? -1 : idOf (box, text),
                           juce::sendNotificationSync);
        settle (box);
    }

    /** A click on a switch, handled at once. */
    static void toggle (juce::Button& button)
    {
        // It inverts the current state, so a second call on the same button restores the first.
        button.setToggleState (! button.getToggleState(), juce::sendNotificationSync);
    }

    void bindUnit (const juce::String& name)
    {
        ports.devices.setMidiInputEnabled (name, true, unit);
        ports.devices.setMidiOutputEnabled (name, true, unit);
    }

    LoopbackPorts ports;
};
} // namespace

TEST_F (MIDITab, ChoicesOpenAndCloseThePortsOfTheUnitOnly)
{
    bindUnit ("Interface A");
    // This port belongs to the other device. The lists must offer it disabled, and no choice made
    // for the unit may close it.
    ports.devices.setMidiInputEnabled ("Silent", true, pedal);
    ports.devices.setMidiOutputEnabled ("Silent", true, pedal);
    auto tab = makeTab();

    ASSERT_EQ (tab->inputList.getText(), "Interface A") << "the unit's port opens again after the tab's own test";
    EXPECT_EQ (tab->outputList.getText(), "Interface A");
    EXPECT_FALSE (tab->inputList.isItemEnabled (idOf (tab->inputList, "Silent"))) << "the foot controller's port";
    EXPECT_FALSE (tab->outputList.isItemEnabled (idOf (tab->outputList, "Silent")));
    EXPECT_TRUE (tab->inputList.isItemEnabled (idOf (tab->inputList, "Interface B")));

    struct Step
    {
        const char* chosen;
        const char* unitPort; // open for the unit afterwards, or null for none
        bool strayOpen;       // a port opened without a device before the choice stays open
    };
    const auto none = PreferenceControls::PortList::noneText();
    // Going to B and back to A shows that each choice closes the previous port as well as opening
    // the new one.
    const Step steps[] = { { "Interface B", "Interface B", false }, { "Interface A", "Interface A", false } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.chosen);
        // Opened again in each pass, because choosing an output closes ports that belong to no
        // device and the pass before has already done so.
        ports.devices.setMidiOutputEnabled ("Cable", true, 0);
        choose (tab->outputList, step.chosen);
        choose (tab->inputList, step.chosen);
        for (const auto* name : { "Interface A", "Interface B" })
        {
            const bool expected = juce::String (name) == step.unitPort;
            EXPECT_EQ (ports.devices.isMidiInputForDevice (name, unit), expected) << name;
            EXPECT_EQ (ports.devices.isMidiOutputForDevice (name, unit), expected) << name;
        }
        EXPECT_EQ (ports.devices.isMidiOutputEnabled ("Cable"), step.strayOpen);
        EXPECT_TRUE (ports.devices.isMidiInputForDevice ("Silent", pedal));
    }

    // The loop tried a stray output; this is the same for an input, closed by choosing none.
    ports.devices.setMidiInputEnabled ("Cable", true, 0);
    choose (tab->inputList, none);
    EXPECT_EQ (ports.devices.getMidiInputDeviceIDFromName ("Interface A"), -1);
    EXPECT_FALSE (ports.devices.isMidiInputEnabled ("Cable")) << "a port without a device closes with none";
    EXPECT_TRUE (ports.devices.isMidiInputForDevice ("Silent", pedal)) << "the foot controller's port stays";
    EXPECT_TRUE (ports.devices.isMidiOutputForDevice ("Interface A", unit)) << "the output list was not touched";
}

TEST_F (MIDITab, WithoutPortsBothListsHoldOnlyNone)
{
    // A separate backend is needed because the fixture's own one already has devices. It is
    // declared before the manager that refers to it and so outlives it.
    LoopbackMidiPortBackend empty;
    NyoAudioFilterStreamingDeviceManager manager (empty);
    // Set to 1 beforehand, so that the 0 at the end can come from the tab finding no USB port.
    gQOR_FX_MIDI_USB_DIRECT_CONNECT = 1;
    MIDITabComponent tab (manager);
    settle (tab);
    for (auto* list : { &tab.inputList, &tab.outputList })
    {
        EXPECT_EQ (list->getNumItems(), 1);
        EXPECT_EQ (list->getText(), PreferenceControls::PortList::noneText());
    }
    EXPECT_EQ (gQOR_FX_MIDI_USB_DIRECT_CONNECT, 0);
}

TEST_F (MIDITab, TheUnitsUsbPortsSwitchToUsbModeAndAnotherPortBack)
{
    // The name is in mixed case here and in capitals in the auto-connect test, so the recognition
    // must not depend on case.
    ports.backend.addDevice ("Qor-Fx Tavo MIDI 1");
    // An id of 125 is what the switch stands for when on. Starting from it makes the return to the
    // default visible.
    gQOR_FX_SYSEX_ID = 125;
    auto tab = makeTab();
    ASSERT_TRUE (tab->sysexIdToggle.getToggleState());

    choose (tab->outputList, "Qor-Fx Tavo MIDI 1");
    choose (tab->inputList, "Qor-Fx Tavo MIDI 1");
    // USB mode puts 1 into the delay in use and leaves the 90 in the second setting, from where it
    // is restored below.
    EXPECT_EQ (gQOR_FX_MIDI_BUFFER_DELAY, 1);
    EXPECT_EQ (gQOR_FX_MIDI_BUFFER_DELAY_TEMP, 90);
    EXPECT_EQ (tab->delaySlider.getValue(), 1.0);
    EXPECT_FALSE (tab->delaySlider.isEnabled());
    EXPECT_EQ (tab->bufferDelayLabel.getText(), "(QOR-FX TAVO USB)");
    EXPECT_EQ (gQOR_FX_MIDI_USB_DIRECT_CONNECT, 1);
    EXPECT_EQ (gQOR_FX_SYSEX_ID, gQOR_FX_DEFAULT_SYSEX_ID);
    EXPECT_FALSE (tab->sysexIdToggle.getToggleState());
    EXPECT_FALSE (tab->sysexIdToggle.isEnabled());

    // Changing the input alone is enough to leave USB mode. The output list is not touched.
    choose (tab->inputList, "Interface B");
    EXPECT_EQ (gQOR_FX_MIDI_BUFFER_DELAY, 90);
    EXPECT_EQ (gQOR_FX_MIDI_BUFFER_DELAY_TEMP, 90);
    EXPECT_EQ (tab->delaySlider.getValue(), 90.0);
    EXPECT_TRUE (tab->delaySlider.isEnabled());
    EXPECT_EQ (tab->bufferDelayLabel.getText(), "MIDI buffer Delay:");
    EXPECT_EQ (gQOR_FX_MIDI_USB_DIRECT_CONNECT, 0);
    EXPECT_TRUE (tab->sysexIdToggle.isEnabled());
}

TEST_F (MIDITab, AnUnpluggedPortClosesAndOpensAgainWhenItReturns)
{
    bindUnit ("Interface B");
    auto tab = makeTab();
    ASSERT_TRUE (ports.devices.isMidiInputForDevice ("Interface B", unit));

    ports.backend.setDevicePresent ("Interface B", false);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! ports.devices.isMidiInputEnabled ("Interface B"); }));
    // Checked without a further wait, so the output must close no later than the input.
    EXPECT_FALSE (ports.devices.isMidiOutputEnabled ("Interface B"));
    EXPECT_EQ (tab->inputList.getText(), PreferenceControls::PortList::noneText());

    // No choice is made after the port returns. It has to open again, in both directions and for
    // the same device, from what was in use before.
    ports.backend.setDevicePresent ("Interface B", true);
    ASSERT_TRUE (MessageLoop::runUntil (
        [&]
        {
            return ports.devices.isMidiInputForDevice ("Interface B", unit)
                   && ports.devices.isMidiOutputForDevice ("Interface B", unit);
        }));
    // The ports can be open before the lists have caught up, so the notifications are run first.
    settle (*tab);
    EXPECT_EQ (tab->inputList.getText(), "Interface B");
    EXPECT_EQ (tab->outputList.getText(), "Interface B");
}

TEST_F (MIDITab, TestConnectionOpensTheSamePortsAgain)
{
    bindUnit ("Interface A");
    auto tab = makeTab();
    tab->buttonClicked (&tab->testButton);
    // The ports must be closed as soon as the click is handled. The message loop has not run yet,
    // so the reopening on a later tick cannot hide it.
    EXPECT_FALSE (ports.devices.isMidiInputEnabled ("Interface A"));
    EXPECT_FALSE (ports.devices.isMidiOutputEnabled ("Interface A"));
    ASSERT_TRUE (MessageLoop::runUntil (
        [&]
        {
            return ports.devices.isMidiInputForDevice ("Interface A", unit)
                   && ports.devices.isMidiOutputForDevice ("Interface A", unit);
        }));
    settle (*tab);
    EXPECT_EQ (tab->inputList.getText(), "Interface A");
}

TEST_F (MIDITab, BufferSizeTextWritesItsLeadingNumberAndNeverLessThanOne)
{
    auto tab = makeTab();
    // The cases run in order on one setting: "128abc" gives 128, and the empty text, "abc" and "0"
    // then leave that 128 in place until 300 is accepted.
    const std::pair<const char*, int> cases[] = { { "64", 64 },   { "128abc", 128 }, { "", 128 },
                                                  { "abc", 128 }, { "0", 128 },      { "300", 300 } };
    for (const auto& [text, expected] : cases)
    {
        // False suppresses the change message, so the handler called on the next line is the one
        // that reads the text.
        tab->bufferSizeField.setText (text, false);
        tab->textEditorTextChanged (tab->bufferSizeField);
        EXPECT_EQ (gQOR_FX_MIDI_BUFFER_SIZE, expected) << '"' << text << '"';
    }
}

TEST_F (MIDITab, TheBufferSizeFieldShowsOnlySizesTheSettingTook)
{
    gQOR_FX_MIDI_BUFFER_SIZE = 256;
    auto tab = makeTab();
    auto& field = tab->bufferSizeField;
    // Types as a user would: everything is selected, so the first accepted key replaces the old
    // text. The editor reports changes through a posted message, which has to run before the
    // setting is read.
    const auto type = [&field] (const juce::String& keys)
    {
        field.selectAll();
        for (auto c : keys)
            field.keyPressed (juce::KeyPress (0, juce::ModifierKeys(), c));
        MessageLoop::runPosted();
    };

    // A minus sign is no part of a size: typed, it never reaches the field.
    type ("-5");
    EXPECT_EQ (field.getText(), "5");
    EXPECT_EQ (gQOR_FX_MIDI_BUFFER_SIZE, 5);

    // A size the setting refuses shows while typed; Return or leaving the field shows the size in use again.
    type ("0");
    EXPECT_EQ (gQOR_FX_MIDI_BUFFER_SIZE, 5);
    field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    MessageLoop::runPosted();
    EXPECT_EQ (field.getText(), "5");

    // Several zeros still make 0, which the setting refuses. focusLost is called directly, so the
    // test needs no window with real focus.
    type ("000");
    field.focusLost (juce::Component::focusChangedByMouseClick);
    MessageLoop::runPosted();
    EXPECT_EQ (field.getText(), "5");
    EXPECT_EQ (gQOR_FX_MIDI_BUFFER_SIZE, 5);
}

TEST_F (MIDITab, StoredValuesOutOfRangeShowClampedAndKeepAChannel)
{
    // 600 is above the slider's end of 500. Unlike the channel below, the delay is written back
    // clamped, and to both settings, so that a later return from USB mode cannot bring 600 back.
    gQOR_FX_MIDI_BUFFER_DELAY = gQOR_FX_MIDI_BUFFER_DELAY_TEMP = 600;
    gQOR_FX_MIDI_CHANNEL = 20;
    auto tab = makeTab();
    EXPECT_EQ (tab->delaySlider.getValue(), 500.0);
    EXPECT_EQ (gQOR_FX_MIDI_BUFFER_DELAY, 500);
    EXPECT_EQ (gQOR_FX_MIDI_BUFFER_DELAY_TEMP, 500);
    // Channel 20 has no entry, so the list shows nothing and its selected id is 0, which must not
    // reach the setting.
    EXPECT_EQ (tab->channelList.getText(), "");
    EXPECT_EQ (gQOR_FX_MIDI_CHANNEL, 20) << "no channel 0, on which the unit would hear nothing";

    tab->channelList.setSelectedId (7, juce::sendNotificationSync);
    EXPECT_EQ (gQOR_FX_MIDI_CHANNEL, 7);
}

TEST_F (MIDITab, TheSwitchesWriteTheirSettings)
{
    // Both settings start in their off state, so the first toggle of each switch turns it on.
    gQOR_FX_SYSEX_ID = gQOR_FX_DEFAULT_SYSEX_ID;
    gQOR_FX_FOLLOW_QORFXTAVO_PRESET_CHANGES = 0;
    auto tab = makeTab();
    toggle (tab->sysexIdToggle);
    EXPECT_EQ (gQOR_FX_SYSEX_ID, 125);
    toggle (tab->sysexIdToggle);
    EXPECT_EQ (gQOR_FX_SYSEX_ID, gQOR_FX_DEFAULT_SYSEX_ID);
    toggle (tab->followToggle);
    EXPECT_EQ (gQOR_FX_FOLLOW_QORFXTAVO_PRESET_CHANGES, 1);
    toggle (tab->autoConnectToggle);
    EXPECT_EQ (gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT, 1);
    // A move by hand writes both delays, while USB mode changes just the one in use. That keeps
    // the value to return to equal to the user's last choice.
    tab->delaySlider.setValue (250.0, juce::sendNotificationSync);
    EXPECT_EQ (gQOR_FX_MIDI_BUFFER_DELAY, 250);
    EXPECT_EQ (gQOR_FX_MIDI_BUFFER_DELAY_TEMP, 250);
}

TEST_F (MIDITab, AutoConnectOpensTheUnitsUsbPortsWhenTheTabOpens)
{
    // The device and the setting must be there before the tab is built, since the connection is
    // expected from opening it, without any choice in the lists.
    ports.backend.addDevice ("QOR-FX TAVO MIDI 1");
    gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT = 1;
    auto tab = makeTab();
    ASSERT_TRUE (MessageLoop::runUntil (
        [&]
        {
            return ports.devices.isMidiInputForDevice ("QOR-FX TAVO MIDI 1", unit)
                   && ports.devices.isMidiOutputForDevice ("QOR-FX TAVO MIDI 1", unit);
        }));
    settle (*tab);
    EXPECT_EQ (gQOR_FX_MIDI_USB_DIRECT_CONNECT, 1);
}

TEST_F (MIDITab, ThePortWatchOfTheConnectionManagerPausesWhileTheTabIsOpen)
{
    auto* midi = MidiManager::getInstance();
    // The watch is started first, so that finding it stopped inside the block is the tab's doing.
    // The end of the block destroys the tab, after which the watch must run again.
    midi->restartPortWatch (1000);
    {
        auto tab = makeTab();
        EXPECT_FALSE (midi->isPortWatchRunning());
    }
    EXPECT_TRUE (midi->isPortWatchRunning());
    // The manager is shared, so the watch is stopped here and does not run on into later tests.
    midi->stopPortWatch();
}
