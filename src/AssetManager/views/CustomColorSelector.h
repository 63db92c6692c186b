#pragma once

// CustomColorSelector: the colour selector of an asset-manager view's colour picker. Its swatches are the children
// of the "SWATCHES" element of the asset-manager skin (SkinManager::getQMXML), whatever their tag, each coloured by
// its "color" attribute (hexadecimal ARGB); the swatches cannot be changed. Message thread.

#include "framework/ColourSelector.h"

class CustomColorSelector : public nyo::ColourSelector
{
public:
    CustomColorSelector (int sectionsToShow, int edge, int gapAroundColourSpace);
    ~CustomColorSelector() override;

    /** The "SWATCHES" element of the current asset-manager skin, or null. */
    static juce::XmlElement* getSwatchesXml();

    int getNumSwatches() const override;
    juce::Colour getSwatchColour (int index) const override;
    /** Does nothing: the swatches belong to the skin. */
    void setSwatchColour (int index, const juce::Colour& colour) override;
    /** Takes the swatch's colour at once: a swatch of the skin can only be used, so there is nothing to ask. */
    void swatchClicked (int index, juce::Component& swatch) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomColorSelector)
};
