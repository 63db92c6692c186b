// Items of a toolbar in editing mode dragged along it with the real mouse source: the toolbar reorders them as the
// dragged item passes its neighbours and puts it back in the layout at the release.

#include "framework/Toolbar.h"
#include "support/MessageLoop.h"
#include "support/PeerMouse.h"

#include <gtest/gtest.h>

namespace
{
// An item with equal preferred, minimum and maximum length of 40, so the toolbar cannot stretch or
// shrink it and positions can be worked out by hand.
struct Item : nyo::ToolbarItemComponent
{
    explicit Item (int id)
      : nyo::ToolbarItemComponent (id, "item" + juce::String (id), true)
    {
    }
    bool getToolbarItemSizes (int, bool, int& preferred, int& min, int& max) override
    {
        preferred = min = max = 40;
        return true;
    }
    void paintButtonArea (juce::Graphics& g, int, int, bool, bool) override { g.fillAll (juce::Colours::blue); }
    void contentAreaChanged (const juce::Rectangle<int>&) override {}
};

struct Factory : nyo::ToolbarItemFactory
{
    void getAllToolbarItemIds (juce::Array<int>& ids) override { ids.addArray ({ 1, 2, 3, 4 }); }
    void getDefaultItemSet (juce::Array<int>& ids) override { ids.addArray ({ 1, 2, 3, 4 }); }
    nyo::ToolbarItemComponent* createItem (int id) override { return new Item (id); }
};

// Gives the item ids in their current order, for example "1,2,3,4" before the drag.
juce::String order (const nyo::Toolbar& bar)
{
    juce::StringArray ids;
    for (int i = 0; i < bar.getNumItems(); ++i)
        ids.add (juce::String (bar.getItemId (i)));
    return ids.joinIntoString (",");
}
} // namespace

TEST (Toolbar, AnItemDraggedPastItsNeighboursTakesTheirPlace)
{
    Factory factory;
    nyo::Toolbar bar;
    // Four items of 40 and three gaps of 2 take 166 pixels, so all of them fit into 200.
    bar.setBounds (100, 100, 200, 40);
    bar.setItemGap (2);
    bar.addDefaultItems (factory);
    bar.setEditingActive (true);
    // Puts the bar into a native window of its own, through which the mouse events are sent.
    bar.addToDesktop (0);
    bar.setVisible (true);
    MessageLoop::runPosted();

    {
        PeerMouse mouse (bar);
        auto* first = bar.getItemComponent (0);
        mouse.down (*first->getOverlay(), { 20, 20 });
        // The items start at 0, 42, 84 and 126. The drag ends at x = 115, within the third place,
        // so item 1 has passed items 2 and 3 but not item 4.
        mouse.dragInSteps (bar, { 115, 20 }, 10);
        EXPECT_FALSE (first->isVisible()) << "the dragged item leaves its place";
        EXPECT_EQ (order (bar), "2,3,1,4");
        mouse.up (bar, { 115, 20 });
        EXPECT_TRUE (first->isVisible());
        EXPECT_EQ (order (bar), "2,3,1,4");
    }
    MessageLoop::runUntil ([&bar] { return ! bar.isDragAndDropActive(); });
    // The item may reach its place only after some messages have run. A wait that times out is not
    // reported here; the check below does that. The third place starts at 2 * (40 + 2) = 84.
    MessageLoop::runUntil ([&bar] { return bar.getItemComponent (2)->getX() == 84; });
    EXPECT_EQ (bar.getItemComponent (2)->getX(), 84) << "laid out at its new place";
    bar.removeFromDesktop();
}
