#pragma once

// The developer's dialog for the unit model's interpolator and the filter's gain multipliers: the input and output
// gain multipliers of the central state, the interpolator cutoff that the first-generation model's up- and
// down-sampling filters take at their next set-up, and the interpolator test switches. The settings menu opens it
// with Control held. Writes take the models' lock. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class QorFxFilter;
class QorFxKnob;

class DebugDialog final : public juce::Component, public juce::Button::Listener, public juce::ChangeListener
{
public:
    explicit DebugDialog (QorFxFilter* filter);
    ~DebugDialog() override;

    /** Sets the knobs from the filter's multipliers and the interpolator cutoff, without broadcasting. */
    void updateParametersFromFilter();

    /** Knob positions (0 .. 1 of their travel) for the gain multipliers (1 .. 10) and the cutoff (0.001 .. 1). */
    static double gainToPosition (double gain) noexcept;
    static double cutoffToPosition (double cutoff) noexcept;

    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    QorFxKnob& getInputGainKnob() const noexcept { return *inputGain; }
    QorFxKnob& getOutputGainKnob() const noexcept { return *outputGain; }
    QorFxKnob& getCutoffKnob() const noexcept { return *cutoff; }
    juce::ToggleButton& getTestSwitch() const noexcept { return *testSwitch; }
    juce::TextButton& getTestDriveButton() const noexcept { return *testDrive; }
    juce::TextButton& getOkButton() const noexcept { return *ok; }
    juce::TextButton& getSnapshotButton() const noexcept { return *snapshot; }

    static constexpr const char* title = "Debug...";
    static constexpr int dialogSize = 400;

private:
    QorFxFilter* filter;
    // Children, deleted with the dialog.
    QorFxKnob* inputGain = nullptr;
    QorFxKnob* outputGain = nullptr;
    QorFxKnob* cutoff = nullptr;
    juce::Label* note = nullptr;
    juce::ToggleButton* testSwitch = nullptr;
    juce::TextButton* testDrive = nullptr;
    juce::TextButton* ok = nullptr;
    juce::TextButton* snapshot = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DebugDialog)
};
