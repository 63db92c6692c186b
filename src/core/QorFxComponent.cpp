#include "QorFxComponent.h"

#include "SettingsManager.h"
#include "StandaloneFilterWindow.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "skins/SkinManager.h"
#include "skins/SkinableComponentList.h"

QorFxComponent::QorFxComponent()
{
    setName ("QorFxComponent");
    setOpaque (true);
    setSize (designWidth, designHeight);
}

QorFxComponent::~QorFxComponent() = default;

void QorFxComponent::initialize()
{
    if (auto* settings = SettingsManager::getInstance())
        settings->loadSettings();

    auto* workspace = QMXMLParserHelper::getInstance();
    if (workspace != nullptr)
        workspace->repairWorkspaceFolders();

    // With no skin installed the editor still starts, unskinned; the reason is kept by the skin manager.
    if (auto* skins = SkinManager::getInstance())
        skins->loadSkin();

    // The asset manager reads its views and icons from the current skin, whichever is current when it asks.
    if (workspace != nullptr)
        workspace->setSkinSource ({ []() -> juce::XmlElement*
                                    {
                                        auto* skins = SkinManager::getInstanceWithoutCreating();
                                        return skins != nullptr ? skins->getQMXML() : nullptr;
                                    },
                                    [] (juce::int64 hash) { return SkinManager::getImageFromHashcodeAndTest (hash); } });

    SkinableComponentList::getInstance();
}

void QorFxComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}
