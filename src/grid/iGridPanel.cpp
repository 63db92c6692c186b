#include "iGridPanel.h"

#include "skins/SkinManager.h"

juce::XmlElement* iGridPanel::getGridUnitSkin()
{
    auto* skins = getGridSkinManager();
    auto* document = skins != nullptr ? skins->getSkinXML() : nullptr;
    return document != nullptr ? document->getChildByName ("GridUnitSkin") : nullptr;
}

juce::XmlElement* iGridPanel::getGridSkin()
{
    auto* section = getGridUnitSkin();
    return section != nullptr ? section->getChildByName ("Grid") : nullptr;
}

iGridPanel* iGridPanel::findFor (const juce::Component& component)
{
    return component.findParentComponentOfClass<iGridPanel>();
}
