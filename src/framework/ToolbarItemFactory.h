#pragma once

// Makes the items of a nyo::Toolbar: the ids it can make, the default set in order, and the item for an id.
// Message thread only.

#include <juce_core/juce_core.h>

namespace nyo
{
class ToolbarItemComponent;

class ToolbarItemFactory
{
public:
    ToolbarItemFactory();
    virtual ~ToolbarItemFactory();

    /** Appends every id this factory can make (never 0). */
    virtual void getAllToolbarItemIds (juce::Array<int>& ids) = 0;

    /** Appends the ids of a freshly filled toolbar, in order; an id may repeat. */
    virtual void getDefaultItemSet (juce::Array<int>& ids) = 0;

    /** A new item for the id (the toolbar takes it), or null for an id this factory does not make. */
    virtual ToolbarItemComponent* createItem (int itemId) = 0;

    JUCE_DECLARE_NON_COPYABLE (ToolbarItemFactory)
};
} // namespace nyo
