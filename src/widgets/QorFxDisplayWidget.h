#pragma once

// The common answers of the display widgets (LED, meters, controller listener) to the parameter-widget interface:
// they show a state or a level and edit nothing, so most operations are constant. Message thread only.

#include "widgets/iQorFxWidget.h"

class QorFxDisplayWidget : public iQorFxWidget
{
public:
    explicit QorFxDisplayWidget (const juce::String& name)
      : parameterName (name)
    {
        setName (name);
    }

    juce::String getParameterName() const override { return parameterName; }
    int getParameterID() override { return parameterID; }
    int getSecondParameterID() override { return -1; }
    void setParameterID (int id) override { parameterID = id; }
    int getModifierID() override { return modifierID; }
    void setModifierID (int id) override { modifierID = id; }
    int getModifier() override { return -1; }
    void setModifier (int) override {}
    int getEffectID() override { return -1; }
    void setEffectID (int) override {}
    void setSecondValue (double) override {}
    int getNormalValue() override { return (int) getValue(); }
    int getSecondNormalValue() override { return -1; }
    void incrementValue (int) override {}
    void decrementValue (int) override {}
    bool isBeingDragged() override { return false; }
    bool is16Bit() override { return false; }
    bool isMIDICC() override { return false; }
    int* getMIDICCID() override { return nullptr; }
    bool wasDoubleClicked() override { return false; }
    void setDisabled (bool) override {}
    juce::String getLockParameter() override { return {}; }
    double getRealMinimumValue() override { return 0.0; }
    double getRealMaximumValue() override { return 0.0; }
    double getMinimumValue() override { return 0.0; }
    double getMaximumValue() override { return 0.0; }
    double getInterval() override { return 0.0; }
    juce::String getUnitType() override { return {}; }
    void setParameterType (juce::String const&) override {}
    juce::String getParameterType() override { return {}; }

    void mouseDown (const juce::MouseEvent&) override {}
    void resized() override {}

protected:
    juce::String parameterName;
    int parameterID = -1;
    int modifierID = -1;
};
