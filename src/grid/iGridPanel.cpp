/*
 * Looks up the grid's skin elements one level at a time, giving null at the first missing level,
 * and finds a component's enclosing panel.
 */
#include "iGridPanel.h"

juce::XmlElement* iGridPanel::getGridUnitSkin() const
{
    auto* document = getSkinDocument();
    return document != nullptr ? document->getChildByName ("GridUnitSkin") : nullptr;
}

juce::XmlElement* iGridPanel::getGridSkin() const
{
    auto* section = getGridUnitSkin();
    return section != nullptr ? section->getChildByName ("Grid") : nullptr;
}

iGridPanel* iGridPanel::findFor (const juce::Component& component)
{
    return component.findParentComponentOfClass<iGridPanel>();
}
