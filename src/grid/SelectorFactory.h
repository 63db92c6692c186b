#pragma once

// What the factories of the grid's row and column strips share: `count` handles of the single id 1, each named with
// the strip's prefix and a running number. Message thread only.

#include "framework/ToolbarItemFactory.h"

class SelectorFactory : public nyo::ToolbarItemFactory
{
public:
    /** The single id 1. */
    void getAllToolbarItemIds (juce::Array<int>& ids) override;
    /** The id 1, `count` times. */
    void getDefaultItemSet (juce::Array<int>& ids) override;
    /** A SelectorComponent for id 1, null for any other; the name's number counts on across all factories that share
        the counter. */
    nyo::ToolbarItemComponent* createItem (int itemId) override;

    int count = 0;

protected:
    /** Handles are named namePrefix followed by the next number of handlesMade, which must outlive this factory. */
    SelectorFactory (const juce::String& namePrefix, int& handlesMade);

private:
    const juce::String prefix;
    int& made;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectorFactory)
};
