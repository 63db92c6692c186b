#include "SelectorColumnFactory.h"

#include "SelectorComponent.h"

int SelectorColumnFactory::handlesMade = 0;

void SelectorColumnFactory::getAllToolbarItemIds (juce::Array<int>& ids)
{
    ids.add (1);
}

void SelectorColumnFactory::getDefaultItemSet (juce::Array<int>& ids)
{
    for (int i = 0; i < count; ++i)
        ids.add (1);
}

nyo::ToolbarItemComponent* SelectorColumnFactory::createItem (int itemId)
{
    if (itemId != 1)
        return nullptr;

    return new SelectorComponent (1, "arrow_column_" + juce::String (handlesMade++));
}
