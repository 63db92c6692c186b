// The "MERGE" tab on loopback ports: the foot controller's ports are chosen beside the unit's, the merge switches
// follow the chosen ports, and the channel box takes typed channels.

#include "preferences/PedalTabComponent.h"

#include "PreferencesTestSupport.h"
#include "core/SettingsKeys.h"
#include "preferences/PreferenceControls.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
// The device ids that ports are opened under. They must differ, because the tests ask for whom a
// port is open, not just whether it is.
constexpr int unit = 1, pedal = 2;

// The gQOR settings are globals that outlive a test, so the ids are written again before each one.
// A test sets the other settings it relies on itself, before it builds the tab.
struct PedalTab : testing::Test
{
    void SetUp() override
    {
        gQOR_FX_QOR_FX_DEVICE_UID = unit;
        gQOR_FX_PEDAL_DEVICE_UID = pedal;
        // The unit holds "Cable" in both directions before a tab exists, which leaves "Silent" as
        // the free port for the foot controller.
        ports.devices.setMidiInputEnabled ("Cable", true, unit);
        ports.devices.setMidiOutputEnabled ("Cable", true, unit);
    }

    // Picks an entry by its text, as the ids belong to the list. A text that is not in the box
    // gives id 0, which a ComboBox takes as no selection.
    void choose (juce::ComboBox& box, const juce::String& text)
    {
        // The "none" entry goes by the fixed id -1 instead of a lookup. The synchronous
        // notification runs the box's listeners before this call returns.
        box.setSelectedId (text == PreferenceControls::PortList::noneText() ? -1 : idOf (box, text),
                           juce::sendNotificationSync);
        MessageLoop::runPosted(); // the device manager's change message refreshes the lists
    }

    // A test's tab is a local of its body, so it is destroyed before these ports and the device
    // manager it refers to.
    LoopbackPorts ports;
};
} // namespace

TEST_F (PedalTab, TheFootControllersPortsOpenBesideTheUnitsAndEachIsGreyedInTheOthersLists)
{
    PedalTabComponent tab (ports.deviceManager);
    EXPECT_FALSE (tab.inputList.isItemEnabled (idOf (tab.inputList, "Cable"))) << "the unit's port";
    EXPECT_EQ (tab.mergeInputList.getText(), "Cable");
    EXPECT_EQ (tab.mergeOutputList.getText(), "Cable");
    EXPECT_FALSE (tab.mergeInputList.isEnabled());

    for (auto* toggle :
         { &tab.echoOutputToggle, &tab.programChangeToggle, &tab.controlChangeToggle, &tab.echoInputToggle })
        EXPECT_FALSE (toggle->isEnabled()) << toggle->getButtonText() << " without a foot controller";

    // An input alone is enough for three switches; echoing the unit's input back needs an output
    // to send to, so that switch waits for the output list below.
    choose (tab.inputList, "Silent");
    EXPECT_TRUE (ports.devices.isMidiInputForDevice ("Silent", pedal));
    EXPECT_TRUE (ports.devices.isMidiInputForDevice ("Cable", unit)) << "the unit's input stays";
    EXPECT_TRUE (tab.echoOutputToggle.isEnabled());
    EXPECT_TRUE (tab.programChangeToggle.isEnabled());
    EXPECT_TRUE (tab.controlChangeToggle.isEnabled());
    EXPECT_FALSE (tab.echoInputToggle.isEnabled());
    EXPECT_FALSE (tab.mergeInputList.isItemEnabled (idOf (tab.mergeInputList, "Silent"))) << "the foot controller's";

    choose (tab.outputList, "Silent");
    EXPECT_TRUE (ports.devices.isMidiOutputForDevice ("Silent", pedal));
    EXPECT_TRUE (tab.echoInputToggle.isEnabled());

    // Dropping the foot controller's input must close "Silent" and leave the unit's "Cable" open.
    choose (tab.inputList, PreferenceControls::PortList::noneText());
    EXPECT_FALSE (ports.devices.isMidiInputEnabled ("Silent"));
    EXPECT_TRUE (ports.devices.isMidiInputForDevice ("Cable", unit));
    EXPECT_FALSE (tab.echoOutputToggle.isEnabled());
}

TEST_F (PedalTab, TypedChannelsAreTakenInRangeElseThePreviousOneReturns)
{
    gQOR_FX_PEDAL_MIDI_CHANNEL = 3;
    PedalTabComponent tab (ports.deviceManager);
    MessageLoop::runPosted();
    ASSERT_EQ (tab.channelList.getText(), "3");

    // The rows run in order on one tab, so a refused text is expected to leave the last accepted
    // channel. After " 12 " is trimmed to 12, the texts "17" to "4x" all keep 12; "4x" is not read
    // as 4. The last row shows that 16 is still in range.
    const std::tuple<const char*, int, const char*> cases[] = {
        { "5", 5, "5" },     { " 12 ", 12, "12" }, { "17", 12, "12" }, { "0", 12, "12" },
        { "abc", 12, "12" }, { "", 12, "12" },     { "4x", 12, "12" }, { "16", 16, "16" },
    };
    for (const auto& [typed, channel, shown] : cases)
    {
        // The text is set silently and the handler called directly, so the typed text is handled
        // before the checks without running the message loop.
        tab.channelList.setText (typed, juce::dontSendNotification);
        tab.comboBoxChanged (&tab.channelList);
        EXPECT_EQ (gQOR_FX_PEDAL_MIDI_CHANNEL, channel) << '"' << typed << '"';
        EXPECT_EQ (tab.channelList.getText(), shown) << '"' << typed << '"';
    }
}

TEST_F (PedalTab, TheSwitchesWriteTheirSettings)
{
    // Three settings start on and one off, so the loop sees switches go both ways.
    gQOR_FX_MERGE_MIDI_OUT_ENABLED = gQOR_FX_MERGE_MIDI_IN_ENABLED = 1;
    gQOR_FX_LISTEN_FOR_PCS_ENABLED = 1;
    gQOR_FX_LISTEN_FOR_CCS_ENABLED = 0;
    PedalTabComponent tab (ports.deviceManager);
    const std::pair<juce::Button*, int*> rows[] = { { &tab.echoOutputToggle, &gQOR_FX_MERGE_MIDI_OUT_ENABLED },
                                                    { &tab.echoInputToggle, &gQOR_FX_MERGE_MIDI_IN_ENABLED },
                                                    { &tab.programChangeToggle, &gQOR_FX_LISTEN_FOR_PCS_ENABLED },
                                                    { &tab.controlChangeToggle, &gQOR_FX_LISTEN_FOR_CCS_ENABLED } };
    for (const auto& [toggle, setting] : rows)
    {
        EXPECT_EQ (toggle->getToggleState(), *setting != 0) << toggle->getButtonText();
        const auto before = *setting;
        // No foot controller port is open here, so the switches are disabled. setToggleState still
        // works on a disabled button, where a simulated click would be ignored.
        toggle->setToggleState (! toggle->getToggleState(), juce::sendNotificationSync);
        EXPECT_EQ (*setting, before == 0 ? 1 : 0) << toggle->getButtonText();
    }
}

TEST_F (PedalTab, TheMergeListsLeaveTheSwitchCaptionsUncovered)
{
    PedalTabComponent tab (ports.deviceManager);
    tab.resized();
    for (auto [toggle, list] : { std::pair { &tab.echoOutputToggle, &tab.mergeOutputList },
                                 std::pair { &tab.echoInputToggle, &tab.mergeInputList } })
    {
        // getRight() is the first x past the switch, so equal values mean the two touch without
        // overlapping.
        EXPECT_LE (toggle->getRight(), list->getX()) << toggle->getButtonText();
    }
}
