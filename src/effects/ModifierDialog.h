#pragma once

// The parameter-modifier dialog of the first-generation unit: one of its 17 modifier records, stored settings on the
// unit's 0 .. 254 scale, the modifier address (200 .. 255) as the target parameter.

#include "ModifierDialogBase.h"

class ModifierDialog final : public ModifierDialogBase
{
public:
    ModifierDialog (iQorFxWidget* widget, QorFxFilter* filter);
    ~ModifierDialog() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

private:
    int targetParameter() override;
    bool isAttached (int modifier) const override;
    void setSetting (int modifier, int setting, int action, float value) override;
    int attach() override;
    void detach (int modifier) override;
    void reload (int modifier) override;
    int storedSource (int modifier) override;
    void updateGraph() override;
    bool knobEditsNeedAModifier() const override { return false; }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModifierDialog)
};
