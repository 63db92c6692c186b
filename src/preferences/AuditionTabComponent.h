#pragma once

// The "Auditions" tab of the application settings: how the asset lists audition presets (click, arrow keys, Enter,
// cabinets, the unit's own sources), what a double click on a preset does, and which warnings show. Every control
// writes its setting at once. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class AuditionTabComponent final : public juce::Component, public juce::Button::Listener
{
public:
    AuditionTabComponent();
    ~AuditionTabComponent() override;

    void buttonClicked (juce::Button* button) override;
    void resized() override;
    void paint (juce::Graphics&) override {}

    /** The hint that names what a Command double click does for a default edit option. */
    static juce::String commandHint (int defaultOption);

    juce::GroupComponent auditionGroup { "new group", "Auto-Audition" };
    juce::ToggleButton clickToggle { "Audition via Single Click" };
    juce::ToggleButton keysToggle { "Audition via Arrow Keys" };
    juce::ToggleButton returnToggle { "Audition via Enter Key." };
    juce::ToggleButton cabsToggle { "Enable Auto-Audition Cabs." };
    juce::ToggleButton unitSourcesToggle { "Enable in Qor-Fx Sources (not recommended)." };
    juce::GroupComponent editingGroup { "new group", "Editing Options" };
    juce::Label doubleClickLabel { "new label", "Double Clicking a Preset ( Default Action ) = \n" };
    juce::ToggleButton importToggle { "Edit via Import (imports to current source)." };
    juce::ToggleButton sourceToggle { "Edit from Source (edits source and preset)." };
    juce::ToggleButton warnSourceToggle { "...and warn me if about to change source." };
    juce::ToggleButton warnTranslationToggle { "Warn when attempting to edit unsupported formats." };
    juce::ToggleButton warnAuditionToggle { "Warn when attempting to audition unsupported formats." };
    juce::Label commandHintLabel { "new label", {} };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AuditionTabComponent)
};
