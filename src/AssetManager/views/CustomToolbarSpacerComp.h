#pragma once

// CustomToolbarSpacerComp: a spacer item of an asset-manager view toolbar. A size of 1 or more is a fixed length in
// pixels whatever the toolbar's thickness; a size between 0 and 1 is a share of the thickness (the framework's
// spacers); 0 or less stretches to take the free room. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class CustomToolbarSpacerComp : public juce::ToolbarItemComponent
{
public:
    CustomToolbarSpacerComp (int itemId, float fixedSize, bool drawBar);
    ~CustomToolbarSpacerComp() override;

    float getFixedSize() const noexcept { return fixedSize; }

    void paint (juce::Graphics& g) override;
    bool getToolbarItemSizes (int toolbarThickness, bool isToolbarVertical, int& preferredSize, int& minSize,
                              int& maxSize) override;
    void paintButtonArea (juce::Graphics&, int, int, bool, bool) override {}
    void contentAreaChanged (const juce::Rectangle<int>&) override {}

private:
    float fixedSize;
    bool drawBar;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomToolbarSpacerComp)
};
