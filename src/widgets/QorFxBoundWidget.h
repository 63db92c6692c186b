#pragma once

// The ids by which an owner binds a parameter widget (its name, parameter and modifier slot), with the interface's
// accessors of them; the widgets of this folder that keep nothing more special about them derive from it.
// Message thread only.

#include "widgets/iQorFxWidget.h"

class QorFxBoundWidget : public iQorFxWidget
{
public:
    /** The name is also the component's name. */
    explicit QorFxBoundWidget (const juce::String& name)
      : parameterName (name)
    {
        setName (name);
    }

    juce::String getParameterName() const override { return parameterName; }
    /** The owner renames the parameter a header menu edits when it selects another effect. */
    void setParameterName (const juce::String& name) { parameterName = name; }
    int getParameterID() override { return parameterID; }
    int getSecondParameterID() override { return -1; }
    void setParameterID (int id) override { parameterID = id; }
    int getModifierID() override { return modifierID; }
    void setModifierID (int id) override { modifierID = id; }

protected:
    juce::String parameterName;
    int parameterID = -1; // -1 while unbound
    int modifierID = -1;  // -1: the parameter takes no modifier
};
