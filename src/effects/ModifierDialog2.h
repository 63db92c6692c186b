#pragma once

// The parameter-modifier dialog of the second-generation unit: one of its 24 modifier records (ids 100 .. 123),
// 16-bit stored settings, Min and Max that follow the target parameter, Scale and Offset from firmware 6.02 on.

#include "ModifierDialogBase.h"

class ModifierDialog2 final : public ModifierDialogBase
{
public:
    ModifierDialog2 (iQorFxWidget* widget, QorFxFilter* filter);
    ~ModifierDialog2() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The parameter number the unit messages carry: the widget's, 255 for a bypass, 75 and 76 for the controllers
        block's parameters 0 and 6. */
    int getTargetParameterId() const noexcept { return targetParameterId; }

    /** Firmware 6.02 or later: the modifier has scale and offset settings. */
    static bool hasScaleAndOffset() noexcept;

private:
    int targetParameter() override { return targetParameterId; }
    bool isAttached (int modifier) const override;
    void setSetting (int modifier, int setting, int action, float value) override;
    int attach() override;
    void detach (int modifier) override;
    void reload (int modifier) override;
    int storedSource (int modifier) override;
    double shownValue (QorFxKnob& knob, int setting, float stored) override;
    int unitValue (QorFxKnob& knob) override;
    void updateGraph() override;
    bool knobEditsNeedAModifier() const override { return true; }
    void afterDetach() override;

    void addMinAndMax();
    bool isSwitchTarget() const noexcept;

    int targetParameterId = 0;
    juce::GroupComponent* frame = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModifierDialog2)
};
