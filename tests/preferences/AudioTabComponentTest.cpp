// The "MONITORS" tab: the internal clock and the audio monitor exclude each other, the selector is open only with
// the monitor, and the clock starts and stops with its switch.

#include "preferences/AudioTabComponent.h"

#include "PreferencesTestSupport.h"
#include "core/SettingsKeys.h"
#include "core/TimerThread.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
// The clock is a single object for the whole process and can outlive a tab. It is stopped after
// each test, while the ports it drives still exist, so that it neither uses a deleted device
// manager nor runs on into the next test.
struct AudioTab : testing::Test
{
    void TearDown() override
    {
        if (auto* clock = TimerThread::getInstanceWithoutCreating())
            clock->stop();
    }

    static bool clockRunning()
    {
        // Looks the clock up without creating it: a clock that was never made counts as stopped.
        auto* clock = TimerThread::getInstanceWithoutCreating();
        return clock != nullptr && clock->isPlaying();
    }

    LoopbackPorts ports;
};
} // namespace

TEST_F (AudioTab, OpeningWithTheSimulationOnStartsTheClock)
{
    gQOR_FX_USE_FAKE_AUDIO_IO_DEVICE = 1;
    gQOR_FX_USE_AUDIO_MONITOR_DEVICE = 0;
    AudioTabComponent tab (ports.deviceManager, 1, 2, 2, 2);
    EXPECT_TRUE (tab.simulationToggle.getToggleState());
    EXPECT_FALSE (tab.monitorToggle.getToggleState());
    EXPECT_FALSE (tab.deviceSelector->isEnabled());
    EXPECT_TRUE (clockRunning());
    // Some blocks may have been counted already, so only a rise from this point shows that the
    // clock is running.
    const auto blocks = ports.deviceManager.getNumExtBlocks();
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return ports.deviceManager.getNumExtBlocks() > blocks; }))
        << "the clock follows the tab's device manager";
}

TEST_F (AudioTab, TheMonitorAndTheSimulationExcludeEachOther)
{
    gQOR_FX_USE_FAKE_AUDIO_IO_DEVICE = 0;
    gQOR_FX_USE_AUDIO_MONITOR_DEVICE = 0;
    AudioTabComponent tab (ports.deviceManager, 1, 2, 2, 2);
    EXPECT_FALSE (tab.simulationToggle.getToggleState());
    EXPECT_FALSE (tab.monitorToggle.getToggleState());
    EXPECT_FALSE (tab.deviceSelector->isEnabled());
    EXPECT_FALSE (clockRunning());

    // The synchronous notification runs the tab's handler before the call returns, so the checks
    // can follow directly.
    tab.simulationToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (clockRunning());
    // Switched on while the simulation runs: the monitor has to clear the other toggle and its
    // setting, stop the clock and open the selector.
    tab.monitorToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (gQOR_FX_USE_AUDIO_MONITOR_DEVICE, 1);
    EXPECT_EQ (gQOR_FX_USE_FAKE_AUDIO_IO_DEVICE, 0);
    EXPECT_FALSE (tab.simulationToggle.getToggleState());
    EXPECT_TRUE (tab.deviceSelector->isEnabled());
    EXPECT_FALSE (clockRunning());

    tab.simulationToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (gQOR_FX_USE_AUDIO_MONITOR_DEVICE, 0);
    EXPECT_FALSE (tab.deviceSelector->isEnabled());
    EXPECT_TRUE (clockRunning());

    // Switching the simulation off does not bring the monitor back, so both settings end at 0.
    tab.simulationToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (gQOR_FX_USE_FAKE_AUDIO_IO_DEVICE, 0);
    EXPECT_EQ (gQOR_FX_USE_AUDIO_MONITOR_DEVICE, 0);
    EXPECT_FALSE (clockRunning());
}

TEST_F (AudioTab, TheNotesFitTheirLabelUncut)
{
    gQOR_FX_USE_FAKE_AUDIO_IO_DEVICE = 0;
    AudioTabComponent tab (ports.deviceManager, 1, 2, 2, 2);
    // Compares the lines the text needs with the lines the label has room for.
    const auto [needed, held] = labelLines (tab.notesLabel);
    EXPECT_LE (needed, held);
}
