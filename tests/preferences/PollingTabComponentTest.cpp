// The "POLL" tab: what each generation can change, the dependent triggers and their closing rule, and the interval.

#include "preferences/PollingTabComponent.h"

#include "PreferencesTestSupport.h"
#include "core/SettingsKeys.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
// Flips the button directly instead of clicking it, so its listeners have run on return and it
// works on a disabled button too.
void toggle (juce::Button& button)
{
    button.setToggleState (! button.getToggleState(), juce::sendNotificationSync);
}
} // namespace

TEST (PollingTab, AFirstGenerationUnitLeavesOnlyTheTempoSwitches)
{
    LoopbackPorts ports;
    gQOR_FX_MODEL_NUM = 1;
    // Polling is stored as on, so the greyed controls below must come from the model number and
    // not from polling being off.
    gQOR_FX_MIDI_POLLING_ENABLED = 1;
    PollingTabComponent tab (ports.deviceManager);
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &tab.enableToggle, &tab.usbOnlyToggle, &tab.placeToggle, &tab.selectToggle, &tab.modelToggle,
             &tab.paramToggle, &tab.intervalSlider, &tab.whenLabel, &tab.intervalLabel, &tab.cpuToggle,
             &tab.cabNamesToggle })
        EXPECT_FALSE (c->isEnabled()) << c->getName();
    EXPECT_TRUE (tab.tempoPulseToggle.isEnabled());
    EXPECT_TRUE (tab.tempoIntervalToggle.isEnabled());
    toggle (tab.tempoPulseToggle);
    // The setting's starting value is not fixed by this test, so the expected value is taken from
    // the button after the flip.
    EXPECT_EQ (gQOR_FX_MIDI_POLLING_ENABLED_TEMPO, tab.tempoPulseToggle.getToggleState() ? 1 : 0);
}

TEST (PollingTab, SwitchingPollingOnEnablesTheTriggersWhoseParentsAreOn)
{
    LoopbackPorts ports;
    gQOR_FX_MODEL_NUM = 3;
    gQOR_FX_MIDI_POLLING_ENABLED = 0;
    // One parent is on and the other off, so enabling polling must free the select trigger but not
    // the parameter trigger.
    gQOR_FX_MIDI_POLLING_ENABLED_PLACE_EFFECT = 1;
    gQOR_FX_MIDI_POLLING_ENABLED_MODEL_SELECT = 0;
    {
        // The inner block ends the tab's life before the last two checks, which are about what
        // closing writes.
        PollingTabComponent tab (ports.deviceManager);
        EXPECT_TRUE (tab.enableToggle.isEnabled());
        EXPECT_FALSE (tab.usbOnlyToggle.isEnabled());
        EXPECT_FALSE (tab.intervalSlider.isEnabled());

        toggle (tab.enableToggle);
        EXPECT_EQ (gQOR_FX_MIDI_POLLING_ENABLED, 1);
        for (juce::Component* c : std::initializer_list<juce::Component*> {
                 &tab.usbOnlyToggle, &tab.placeToggle, &tab.modelToggle, &tab.intervalSlider, &tab.whenLabel,
                 &tab.intervalLabel, &tab.selectToggle })
            EXPECT_TRUE (c->isEnabled()) << c->getName();
        EXPECT_FALSE (tab.paramToggle.isEnabled()) << "its parent option is off";

        const auto selectBefore = gQOR_FX_MIDI_POLLING_ENABLED_SELECT_EFFECT;
        // Switching a parent off greys its dependent at once but must not touch the dependent's
        // stored value yet.
        toggle (tab.placeToggle);
        EXPECT_EQ (gQOR_FX_MIDI_POLLING_ENABLED_PLACE_EFFECT, 0);
        EXPECT_FALSE (tab.selectToggle.isEnabled());
        EXPECT_EQ (gQOR_FX_MIDI_POLLING_ENABLED_SELECT_EFFECT, selectBefore) << "kept while the window is open";
        // Both parents are off by now. Setting both dependents to 1 by hand means the zeros found
        // after the block can only come from closing the tab.
        gQOR_FX_MIDI_POLLING_ENABLED_SELECT_EFFECT = 1;
        gQOR_FX_MIDI_POLLING_ENABLED_PARAM_CHANGE = 1;
    }
    EXPECT_EQ (gQOR_FX_MIDI_POLLING_ENABLED_SELECT_EFFECT, 0) << "cleared when the window closes";
    EXPECT_EQ (gQOR_FX_MIDI_POLLING_ENABLED_PARAM_CHANGE, 0);
}

TEST (PollingTab, TheIntervalSliderWritesBothIntervalsAndShowsStoredOnesClamped)
{
    LoopbackPorts ports;
    gQOR_FX_MODEL_NUM = 3;
    // Each row is the stored interval, the value the slider shows, and the parameter interval
    // after opening. A stored 900 shows as 500 and 500 is also written to the parameter interval;
    // a stored 0 shows as 1 but the parameter interval stays 0.
    const std::tuple<int, double, int> cases[] = { { 900, 500.0, 500 }, { 0, 1.0, 0 }, { 40, 40.0, 40 } };
    for (const auto& [stored, shown, paramsAfterOpening] : cases)
    {
        gQOR_FX_MIDI_POLLING_RATE = stored;
        // Reset in each round, so that a value found after opening was written by this tab and not
        // left by the round before.
        gQOR_FX_MIDI_POLLING_RATE_PARAMS = 0;
        PollingTabComponent tab (ports.deviceManager);
        MessageLoop::runPosted();
        EXPECT_EQ (tab.intervalSlider.getValue(), shown) << stored;
        EXPECT_EQ (gQOR_FX_MIDI_POLLING_RATE_PARAMS, paramsAfterOpening) << stored;
        // 250 differs from the three shown values, so the slider really changes and notifies;
        // setting a slider to its current value sends nothing.
        tab.intervalSlider.setValue (250.0, juce::sendNotificationSync);
        EXPECT_EQ (gQOR_FX_MIDI_POLLING_RATE, 250);
        EXPECT_EQ (gQOR_FX_MIDI_POLLING_RATE_PARAMS, 250);
    }
}
