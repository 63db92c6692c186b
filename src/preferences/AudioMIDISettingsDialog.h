#pragma once

// The MIDI settings window's content: one tab per concern of the connection to the unit ("MIDI", "MERGE", "POLL",
// "CTRL", "DIAGNOSTIC", "MONITORS"). It has no OK or Cancel: every control writes its setting at once. Built just
// before it is shown and deleted when it closes, so each tab shows the settings as they are. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class NyoAudioFilterStreamingDeviceManager;

class AudioMIDISettingsDialog final : public juce::Component
{
public:
    /** The channel counts go to the audio device selector of the "MONITORS" tab. */
    AudioMIDISettingsDialog (NyoAudioFilterStreamingDeviceManager& deviceManager, int minInputs, int maxInputs,
                             int minOutputs, int maxOutputs);
    ~AudioMIDISettingsDialog() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::TabbedComponent& getTabs() noexcept { return tabs; }

    /** The tab of that name, or null. */
    juce::Component* getTab (const juce::String& name) const;

    static constexpr int width = 728, height = 400, tabBarDepth = 30;

private:
    juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
    NyoAudioFilterStreamingDeviceManager& deviceManager;
    const int minOutputChannels, maxOutputChannels, minInputChannels, maxInputChannels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioMIDISettingsDialog)
};
