#pragma once

// The tab holder a docking panel creates: a change of the current tab refreshes the panel's document order.

#include "MDITabbedComponent.h"

class MDIManagerTabbedComponent : public MDITabbedComponent
{
public:
    using MDITabbedComponent::MDITabbedComponent;

    void currentTabChanged (int newTabIndex, const juce::String& newTabName) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MDIManagerTabbedComponent)
};
