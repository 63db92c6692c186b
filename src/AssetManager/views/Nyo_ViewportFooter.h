#pragma once

// Nyo_ViewportFooter: the strip along the bottom of an asset-manager view: the transfer progress with its cancel
// button on the left, the colour-picker button and the resize corner on the right. The colour picker shows a
// CustomColorSelector in a pop-up, starting from the view's colour; every change recolours the view at once.
// Message thread.

#include "AssetManager/views/CustomColorSelector.h"
#include "AssetManager/views/Nyo_ProgressWidgetComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Nyo_ViewportFooter : public juce::Component, public juce::ChangeListener, public juce::Button::Listener
{
public:
    Nyo_ViewportFooter();
    ~Nyo_ViewportFooter() override;

    Nyo_ProgressWidgetComponent& getProgressWidget() noexcept { return progressWidget; }
    juce::ImageButton& getColourButton() noexcept { return colourButton; }

    /** The selector while its pop-up is open, else null. */
    CustomColorSelector* getOpenSelector() const noexcept { return openSelector; }

    /** Makes the colour selector as the pop-up shows it: current colour, swatch rows from the skin's "SWATCHES"
        (8 a row and 22 pixels where the skin gives none or 0). */
    std::unique_ptr<CustomColorSelector> createSelector (juce::Colour current) const;

    static constexpr const char* colourImageName = "color-picker.png";
    static constexpr const char* cornerImageName = "frame-resize.png";
    static constexpr int popupItemId = 1234, popupSize = 300;
    static constexpr int selectorFlags = 15, selectorEdgeGap = 4, selectorColourSpaceGap = 7;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;

private:
    juce::ImageButton colourButton { "colorPicker" };
    juce::Image cornerImage;
    Nyo_ProgressWidgetComponent progressWidget;
    CustomColorSelector* openSelector = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Nyo_ViewportFooter)
};
