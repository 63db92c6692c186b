#pragma once

// The content of the "Tuner Offsets..." window: one knob per guitar string for its tuner offset in cents (-12.7 ..
// 12.7, stored in 0.1-cent steps) and an OK button. Each knob writes its offset into the first-generation model's
// global block as it moves, so closing the window in any way keeps every change; nothing is sent to the unit.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class QorFxKnob;
class TunerComponent;

class OffsetsDialog : public juce::Component, public juce::Button::Listener, public juce::ChangeListener
{
public:
    /** Builds the knobs showing the model's offsets; panel is the tuner that opened the dialog (kept, may be null). */
    explicit OffsetsDialog (TunerComponent* panel);
    ~OffsetsDialog() override;

    /** The knob's value on the generation's scale for an offset in cents: 0 .. 254 on the first generation, 0 ..
        65534 on the second. */
    static double knobValueForOffset (double cents, bool secondGeneration) noexcept;

    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;

    /** Knob k (0 .. 5: "E 1" .. "E 6"). */
    QorFxKnob& getKnob (int k) const { return *offsetKnobs[(size_t) k]; }
    juce::TextButton& getOkButton() noexcept { return okButton; }

    static constexpr int firstOffsetParameter = 15;
    static constexpr int width = 320, height = 230;

private:
    TunerComponent* tunerComponent = nullptr;
    std::array<std::unique_ptr<QorFxKnob>, 6> offsetKnobs;
    juce::TextButton okButton { "OK" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OffsetsDialog)
};
