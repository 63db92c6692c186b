/*
 * Binds registration to object lifetime; the destructor avoids getInstance(), which could create
 * the registry anew during shutdown.
 */
#include "iSkinableComponent.h"

#include "SkinableComponentList.h"

iSkinableComponent::iSkinableComponent()
{
    if (auto* list = SkinableComponentList::getInstance())
        list->addSkinableComponent (this);
}

iSkinableComponent::~iSkinableComponent()
{
    if (auto* list = SkinableComponentList::getInstanceWithoutCreating())
        list->removeSkinableComponent (this);
}
