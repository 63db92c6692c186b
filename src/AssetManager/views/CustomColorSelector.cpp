/*
 * Feeds the picker's swatches from the skin's XML, looking the element up anew on each call, so no
 * colour or pointer is kept here and a missing skin or element yields no swatches.
 */
#include "CustomColorSelector.h"

#include "skins/SkinManager.h"

CustomColorSelector::CustomColorSelector (int sectionsToShow, int edge, int gapAroundColourSpace)
  : nyo::ColourSelector (sectionsToShow, edge, gapAroundColourSpace)
{
}

CustomColorSelector::~CustomColorSelector() = default;

juce::XmlElement* CustomColorSelector::getSwatchesXml()
{
    auto* document = SkinManager::getInstance()->getQMXML();
    return document != nullptr ? document->getChildByName ("SWATCHES") : nullptr;
}

int CustomColorSelector::getNumSwatches() const
{
    auto* swatches = getSwatchesXml();
    return swatches != nullptr ? swatches->getNumChildElements() : 0;
}

juce::Colour CustomColorSelector::getSwatchColour (int index) const
{
    auto* swatches = getSwatchesXml();
    auto* swatch = swatches != nullptr ? swatches->getChildElement (index) : nullptr;
    if (swatch == nullptr)
        return juce::Colours::transparentBlack;
    // "FF336699" becomes 0xFF336699. The top byte is the alpha, so a value of only six digits,
    // such as "336699", comes out fully transparent.
    return juce::Colour ((juce::uint32) swatch->getStringAttribute ("color").getHexValue64());
}

void CustomColorSelector::setSwatchColour (int, const juce::Colour&) {}

void CustomColorSelector::swatchClicked (int index, juce::Component&)
{
    setCurrentColour (getSwatchColour (index));
}
