#include "SkinableComponentList.h"

#include "iSkinableComponent.h"

QE_IMPLEMENT_SINGLETON (SkinableComponentList)

SkinableComponentList::~SkinableComponentList()
{
    clearSingletonInstance();
}

void SkinableComponentList::addSkinableComponent (iSkinableComponent* component)
{
    if (component != nullptr)
        components.add (component);
}

void SkinableComponentList::removeSkinableComponent (iSkinableComponent* component)
{
    components.removeValue (component);
}

void SkinableComponentList::skinChanged()
{
    // The count is read again after each callback, because a callback may add or remove components.
    for (int index = components.size() - 1; index >= 0; index = juce::jmin (index, components.size()) - 1)
        if (auto* component = components[index])
            component->changeSkinCallback();
}
