#pragma once

// Makes the eight grid tools: controllers, cable, shunt, bypass, initialise, trash, undo and redo, in that order.
// Message thread only.

#include "framework/ToolbarItemFactory.h"

class GridToolbarItemFactory : public nyo::ToolbarItemFactory
{
public:
    /** The tool ids, shared with the grid view's tool actions and the grid's keys. */
    enum ToolbarItemTypeIDs
    {
        controllers = 1,
        cable = 2,
        bypass = 3,
        shunt = 4,
        trash = 5,
        undo = 6,
        redo = 7,
        initialize = 8
    };

    GridToolbarItemFactory() = default;

    /** Both append 1, 2, 4, 3, 8, 5, 6, 7. */
    void getAllToolbarItemIds (juce::Array<int>& ids) override;
    void getDefaultItemSet (juce::Array<int>& ids) override;

    /** A GridToolComponent for the ids 1 to 8, null for any other. */
    nyo::ToolbarItemComponent* createItem (int itemId) override;

    /** The component name of a tool ("controllers", "cable", ... "init"); empty for another id. */
    static juce::String getComponentName (int toolId);

    /** The name of the tool's "Tool" element in the skin ("Controllers", ... "Initialize"); empty for another id. */
    static juce::String getSkinName (int toolId);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridToolbarItemFactory)
};
