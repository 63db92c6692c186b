/*
 * Offers one item id and makes a numbered handle for each request: a count of 3 gives the default
 * set 1, 1, 1.
 */
#include "SelectorFactory.h"

#include "SelectorComponent.h"

SelectorFactory::SelectorFactory (const juce::String& namePrefix, int& handlesMade)
  : prefix (namePrefix),
    made (handlesMade)
{
}

void SelectorFactory::getAllToolbarItemIds (juce::Array<int>& ids)
{
    ids.add (1);
}

void SelectorFactory::getDefaultItemSet (juce::Array<int>& ids)
{
    for (int i = 0; i < count; ++i)
        ids.add (1);
}

nyo::ToolbarItemComponent* SelectorFactory::createItem (int itemId)
{
    if (itemId != 1)
        return nullptr;

    // The counter rises after its value is used: at 4 this handle's name ends in 4 and the next
    // one's in 5.
    return new SelectorComponent (1, prefix + juce::String (made++));
}
