#pragma once

// The "CTRL" tab of the MIDI settings: the MIDI controller numbers of the tempo, the tuner and the loopers (one looper
// with seven functions for the second generation, two with five for the first). Each box writes its setting at
// once; typed text that names no number 1 .. 127 brings the previous number back. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class NyoAudioFilterStreamingDeviceManager;

class CTRLTabComponent final : public juce::Component, public juce::ComboBox::Listener
{
public:
    explicit CTRLTabComponent (NyoAudioFilterStreamingDeviceManager& deviceManager);
    ~CTRLTabComponent() override;

    void comboBoxChanged (juce::ComboBox* box) override;
    void resized() override;
    void paint (juce::Graphics&) override {}

    /** The setting a box of this name writes under the given model, or null (no such row for that model). */
    static int* settingFor (const juce::String& boxName, int model);

    /** The box of that component name, or null. */
    juce::ComboBox* getBox (const juce::String& name) const;

    juce::StringArray getGroupTitles() const;

private:
    struct Row
    {
        std::unique_ptr<juce::Label> label;
        std::unique_ptr<juce::ComboBox> box;
    };

    void addRow (const char* boxName, const char* caption);

    std::vector<std::unique_ptr<juce::GroupComponent>> groups;
    std::vector<Row> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CTRLTabComponent)
};
