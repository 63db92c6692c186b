#pragma once

// Nyo_InfoPanelComponent: the info panel of an asset-manager view. It shows nothing yet; its view sizes it like any
// other pane. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class Nyo_InfoPanelComponent : public juce::Component, public juce::Button::Listener
{
public:
    Nyo_InfoPanelComponent() { setName ("Nyo_InfoPanelComponent"); }
    ~Nyo_InfoPanelComponent() override = default;

    void resized() override {}
    void buttonClicked (juce::Button*) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Nyo_InfoPanelComponent)
};
