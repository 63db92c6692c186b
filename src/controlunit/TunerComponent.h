#pragma once

// The tuner strip of the editor window: a skinned panel holding the tuner display, a calibration knob for the tuning
// reference, a mute button and a button that switches the per-string tuner offsets; a popup click on that button
// opens the "Tuner Offsets..." dialog. The editor makes one at start-up, hidden, and shows it below the control strip
// while the strip's tuner button is on. The knob and the offsets button write the first-generation model's global
// block and the mute button the central state object's output mute; none of them sends anything to the unit. Its
// look is the skin's "TunerSkin" element; the children are built at the first paint and again after a skin change,
// when the buttons take the switches' states from the model. Message thread only.

#include "framework/DrawableButton.h"
#include "skins/iSkinableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class ConfigManager;
class PresetManager;
class QorFxFilter;
class QorFxKnob;
class SkinManager;
class TunerDisplayComponent;

class TunerComponent : public juce::Component,
                       public iSkinableComponent,
                       public juce::ChangeListener,
                       public juce::Button::Listener
{
public:
    /** None of the pointers is owned; any may be null (tests). The panel is 1024 x 64 until the editor places it. */
    TunerComponent (QorFxFilter* filter, PresetManager* presetManager, ConfigManager* configManager,
                    SkinManager* skinManager);
    ~TunerComponent() override;

    /** Builds the children from the current skin's "TunerSkin" (nothing but an empty panel without one). */
    void initSkin();
    bool isSkinLoaded() const noexcept { return skinLoaded; }

    /** The knob's value on the generation's scale for a tuning reference in Hz: 0 .. 254 on the first generation,
        0 .. 65534 on the second. */
    static double knobValueForReference (double referenceHz, bool secondGeneration) noexcept;

    /** Opens the "Tuner Offsets..." dialog modally over centreAround. */
    void showOffsetsDialog (juce::Component* centreAround);

    void paint (juce::Graphics& g) override;
    void resized() override {}
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void changeSkinCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;

    QorFxKnob* getCalibrationKnob() const noexcept { return calibrationKnob.get(); }
    nyo::DrawableButton* getMuteButton() const noexcept { return muteButton.get(); }
    nyo::DrawableButton* getOffsetsButton() const noexcept { return offsetsButton.get(); }
    TunerDisplayComponent* getTunerDisplay() const noexcept { return tunerDisplay.get(); }

    static constexpr int panelWidth = 1024;
    static constexpr int panelHeight = 64;
    static constexpr const char* offsetsTitle = "Tuner Offsets...";

private:
    void deleteChildren();
    std::unique_ptr<nyo::DrawableButton> makeButton (const juce::XmlElement& widget, const juce::String& name);
    void setButtonsFromModel();

    QorFxFilter* filter = nullptr;
    PresetManager* presetManager = nullptr;
    ConfigManager* configManager = nullptr;
    SkinManager* skinManager = nullptr;
    bool skinLoaded = false;
    juce::Image backgroundImage;
    std::unique_ptr<TunerDisplayComponent> tunerDisplay;
    std::unique_ptr<QorFxKnob> calibrationKnob;
    std::unique_ptr<nyo::DrawableButton> muteButton, offsetsButton;
    bool offsetsPopupPress = false; // the offsets button's press opened the dialog: its click toggles nothing
    bool muteChosen = false;        // the user has used the mute button since the editor started

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TunerComponent)
};
