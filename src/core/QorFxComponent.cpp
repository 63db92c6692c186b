#include "QorFxComponent.h"

#include "SettingsManager.h"
#include "StandaloneFilterWindow.h"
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

    // With no skin installed the editor still starts, unskinned; the reason is kept by the skin manager.
    if (auto* skins = SkinManager::getInstance())
        skins->loadSkin();

    SkinableComponentList::getInstance();
}

void QorFxComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}
