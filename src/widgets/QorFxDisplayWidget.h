#pragma once

// The common answers of the display widgets (LED, meters, controller listener) to the parameter-widget interface:
// they show a state or a level and edit nothing, so most operations are constant. Message thread only.

#include "widgets/QorFxBoundWidget.h"

class QorFxDisplayWidget : public QorFxBoundWidget
{
public:
    explicit QorFxDisplayWidget (const juce::String& name)
      : QorFxBoundWidget (name)
    {
    }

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
};
