// The MIDI settings window: its tabs in order, its size, and how the main window shows it from the control strip's
// settings menu.

#include "preferences/AudioMIDISettingsDialog.h"

#include "PreferencesTestSupport.h"
#include "core/SettingsKeys.h"
#include "preferences/MIDITabComponent.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

TEST (AudioMIDISettingsDialogTabs, AreTheConnectionTabsInOrderFirstSelected)
{
    LoopbackPorts ports;
    AudioMIDISettingsDialog dialog (ports.deviceManager, 1, 2, 2, 2);
    EXPECT_EQ (dialog.getName(), "AudioMIDISettingsDialog");
    EXPECT_EQ (dialog.getWidth(), 728);
    EXPECT_EQ (dialog.getHeight(), 400);
    auto& tabs = dialog.getTabs();
    EXPECT_EQ (tabs.getTabNames(), (juce::StringArray { "MIDI", "MERGE", "POLL", "CTRL", "DIAGNOSTIC", "MONITORS" }));
    EXPECT_EQ (tabs.getCurrentTabIndex(), 0);
    EXPECT_EQ (tabs.getTabBarDepth(), 30);
    EXPECT_NE (dynamic_cast<MIDITabComponent*> (dialog.getTab ("MIDI")), nullptr);
    for (int i = 0; i < tabs.getNumTabs(); ++i)
        EXPECT_EQ (tabs.getTabBackgroundColour (i), juce::Colours::lightgrey) << i;
    MessageLoop::runPosted();
}
