#pragma once

// The content of the "Tempo..." window that a popup click on the strip's tempo button opens: which tempo the preset
// uses ("Preset" or "Global"), whether auto delay is on, a tempo knob in beats per minute and an OK button. The two
// menus write the controllers block of the model in use at once; OK hands the knob's tempo to the strip, which puts
// it into the model and sends it to the unit. Closing the window any other way applies no tempo. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ControlLayoutManager;
class QorFxKnob;

class TempoDialog : public juce::Component,
                    public juce::ComboBox::Listener,
                    public juce::Button::Listener,
                    public juce::ChangeListener
{
public:
    /** strip: the control strip that gets the tempo on OK (may be null: OK then only closes). */
    explicit TempoDialog (ControlLayoutManager* strip);
    ~TempoDialog() override;

    /** The controllers block's values of the model in use. */
    struct ModelValues
    {
        int tempoToUse = 0; // 0 preset, 1 global
        int autoDelay = 0;  // 0 off, 1 on
        int presetTempo = 120, globalTempo = 120; // beats per minute
    };
    static ModelValues readModel();

    /** The knob's value for a tempo on the generation's scale: 0 .. 254 first generation, 0 .. 65534 second. */
    static double knobValueForTempo (double beatsPerMinute, bool secondGeneration) noexcept;

    /** Shows the model's values (menus without a notification, the knob at the tempo in use). */
    void showModelValues();

    void resized() override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override {} // the knob counts only with OK
    void buttonClicked (juce::Button* button) override;

    QorFxKnob& getTempoKnob() const noexcept { return *tempoKnob; }
    juce::ComboBox& getTempoToUseBox() noexcept { return tempoToUseBox; }
    juce::ComboBox& getAutoDelayBox() noexcept { return autoDelayBox; }
    juce::TextButton& getOkButton() noexcept { return okButton; }

    static constexpr const char* title = "Tempo...";
    static constexpr int width = 320, height = 150;

private:
    ControlLayoutManager* controlLayoutManager = nullptr;
    std::unique_ptr<QorFxKnob> tempoKnob;
    juce::Label tempoToUseLabel { "tempoToUseLabel", "Tempo To Use:" };
    juce::Label autoDelayLabel { "autoDelayLabel", "Auto Delay:" };
    juce::ComboBox tempoToUseBox { "CONTROLLERS_TEMPOTOUSE" };
    juce::ComboBox autoDelayBox { "CONTROLLERS_AUTODELAY" };
    juce::TextButton okButton { "OK" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TempoDialog)
};
