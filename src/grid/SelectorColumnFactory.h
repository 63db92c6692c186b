#pragma once

// Makes the handles of the grid's column strip: `count` handles named "arrow_column_" and a running number. Message thread
// only.

#include "framework/ToolbarItemFactory.h"

class SelectorColumnFactory : public nyo::ToolbarItemFactory
{
public:
    SelectorColumnFactory() = default;

    /** The single id 1. */
    void getAllToolbarItemIds (juce::Array<int>& ids) override;
    /** The id 1, `count` times. */
    void getDefaultItemSet (juce::Array<int>& ids) override;
    /** A SelectorComponent for id 1, null for any other; the name's number counts on across all column factories. */
    nyo::ToolbarItemComponent* createItem (int itemId) override;

    int count = 0;

private:
    static int handlesMade;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectorColumnFactory)
};
