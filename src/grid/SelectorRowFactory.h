#pragma once

// Makes the handles of the grid's row strip: `count` handles named "arrow_row_" and a running number. Message thread
// only.

#include "framework/ToolbarItemFactory.h"

class SelectorRowFactory : public nyo::ToolbarItemFactory
{
public:
    SelectorRowFactory() = default;

    /** The single id 1. */
    void getAllToolbarItemIds (juce::Array<int>& ids) override;
    /** The id 1, `count` times. */
    void getDefaultItemSet (juce::Array<int>& ids) override;
    /** A SelectorComponent for id 1, null for any other; the name's number counts on across all row factories. */
    nyo::ToolbarItemComponent* createItem (int itemId) override;

    int count = 0;

private:
    static int handlesMade;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectorRowFactory)
};
