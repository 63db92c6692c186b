#include "SelectorRowFactory.h"

#include "SelectorComponent.h"

int SelectorRowFactory::handlesMade = 0;

void SelectorRowFactory::getAllToolbarItemIds (juce::Array<int>& ids)
{
    ids.add (1);
}

void SelectorRowFactory::getDefaultItemSet (juce::Array<int>& ids)
{
    for (int i = 0; i < count; ++i)
        ids.add (1);
}

nyo::ToolbarItemComponent* SelectorRowFactory::createItem (int itemId)
{
    if (itemId != 1)
        return nullptr;

    return new SelectorComponent (1, "arrow_row_" + juce::String (handlesMade++));
}
