// The toolbar's layout: start offset, item gap, the 10-pixel allowance at the end, both orientations, items that
// take no place, and the editing mode that gives every item its drag overlay.

#include "framework/Toolbar.h"

#include <gtest/gtest.h>

namespace
{
// An item of one fixed length. A length of 0 makes getToolbarItemSizes return false, which tells
// the toolbar that the item takes no place.
struct FixedItem : nyo::ToolbarItemComponent
{
    FixedItem (int id, int itemLength)
      : nyo::ToolbarItemComponent (id, "item" + juce::String (id), true),
        length (itemLength)
    {
    }
    bool getToolbarItemSizes (int, bool, int& preferred, int& min, int& max) override
    {
        preferred = min = max = length;
        return length > 0;
    }
    void paintButtonArea (juce::Graphics&, int, int, bool, bool) override {}
    void contentAreaChanged (const juce::Rectangle<int>&) override {}
    int length;
};

/** Makes items 1 .. 9 whose length is lengths[id - 1]; the default set is defaultIds. */
struct Factory : nyo::ToolbarItemFactory
{
    void getAllToolbarItemIds (juce::Array<int>& ids) override
    {
        for (int i = 1; i <= 9; ++i)
            ids.add (i);
    }
    void getDefaultItemSet (juce::Array<int>& ids) override { ids.addArray (defaultIds); }
    nyo::ToolbarItemComponent* createItem (int id) override
    {
        // Ids outside 1 to 9 give a null pointer, which also keeps the index into lengths within
        // its nine entries.
        return id >= 1 && id <= 9 ? new FixedItem (id, lengths[id - 1]) : nullptr;
    }
    // Tests change this list and the lengths before filling a bar, as both are read when items are
    // made.
    juce::Array<int> defaultIds { 1, 2, 3, 4, 5 };
    int lengths[9] = { 20, 20, 20, 20, 20, 20, 20, 20, 20 };
};

/** Each item as "x,y,w,h" and, when hidden, "-". */
juce::String layout (const nyo::Toolbar& bar)
{
    juce::StringArray parts;
    for (int i = 0; i < bar.getNumItems(); ++i)
    {
        auto* item = bar.getItemComponent (i);
        // A rectangle's text separates its numbers with spaces. They become commas here because a
        // space already separates the items.
        parts.add (item->isVisible() ? item->getBounds().toString().replace (" ", ",") : "-");
    }
    return parts.joinIntoString (" ");
}
} // namespace

// An item is shown as long as its end lies no more than 10 pixels past the bar's end. In the
// second case the items start at 10, 32, 54 and 76; the fifth would run from 98 to 118, past 110,
// and is hidden. A gap of -1 makes neighbours overlap by one pixel, so the starts are 19 apart: 5,
// 24, 43.
TEST (Toolbar, ItemsStartAtTheOffsetAndLeaveTheGapWithinTheAllowance)
{
    // vertical, length, start offset, gap -> item bounds
    const std::tuple<bool, int, int, int, const char*> cases[] = {
        { true, 100, 0, 0, "0,0,30,20 0,20,30,20 0,40,30,20 0,60,30,20 0,80,30,20" },
        { true, 100, 10, 2, "0,10,30,20 0,32,30,20 0,54,30,20 0,76,30,20 -" },
        { false, 100, 5, -1, "5,0,20,30 24,0,20,30 43,0,20,30 62,0,20,30 81,0,20,30" },
        // the last item ends exactly 10 pixels past the end: still shown; one more pixel: hidden
        { false, 90, 0, 0, "0,0,20,30 20,0,20,30 40,0,20,30 60,0,20,30 80,0,20,30" },
        { false, 89, 0, 0, "0,0,20,30 20,0,20,30 40,0,20,30 60,0,20,30 -" },
    };
    for (const auto& [vertical, length, offset, gap, expected] : cases)
    {
        Factory factory;
        nyo::Toolbar bar;
        bar.setVertical (vertical);
        bar.setStartOffset (offset);
        bar.setItemGap (gap);
        bar.addDefaultItems (factory);
        // The bar is 30 pixels across in both orientations, which is the fixed width or height in
        // the expected bounds. The size comes last, after the offset, gap and items are in place.
        bar.setSize (vertical ? 30 : length, vertical ? length : 30);
        EXPECT_EQ (layout (bar), expected)
            << (vertical ? "vertical " : "horizontal ") << length << " " << offset << " " << gap;
    }
}

TEST (Toolbar, ItemsThatTakeNoPlaceAreHiddenAndSkipped)
{
    Factory factory;
    // Index 1 belongs to id 2, the middle item.
    factory.lengths[1] = 0;
    factory.defaultIds = { 1, 2, 3 };
    nyo::Toolbar bar;
    bar.setItemGap (4);
    bar.addDefaultItems (factory);
    bar.setSize (200, 30);
    // The hidden item adds no gap either: item 3 starts at 20 + 4 = 24, not at 28.
    EXPECT_EQ (layout (bar), "0,0,20,30 - 24,0,20,30");
    EXPECT_FALSE (bar.getItemComponent (1)->isItemActive());
}

TEST (Toolbar, FillingAndRemovingFollowTheFactory)
{
    Factory factory;
    // The repeated id 3 is kept and 42 is dropped, which leaves 3, 3, 1.
    factory.defaultIds = { 3, 3, 42, 1 };
    nyo::Toolbar bar;
    bar.addDefaultItems (factory);
    EXPECT_EQ (bar.getNumItems(), 3) << "an id the factory does not make is left out";
    EXPECT_EQ (bar.getItemId (2), 1);
    // The last argument is the position, so the ids are now 7, 3, 3, 1.
    bar.addItem (factory, 7, 0);
    bar.removeToolbarItem (1);
    EXPECT_EQ (bar.getItemId (0), 7);
    EXPECT_EQ (bar.getItemId (1), 3);
    // A position past the end gives id 0 instead of failing.
    EXPECT_EQ (bar.getItemId (9), 0);
    // Three items are in the bar at this point, so adding to them instead of replacing them would
    // give six.
    bar.addDefaultItems (factory);
    EXPECT_EQ (bar.getNumItems(), 3) << "the default set replaces the items";
}

TEST (Toolbar, EditingModeGivesEveryItemItsDragOverlay)
{
    Factory factory;
    nyo::Toolbar bar;
    bar.addDefaultItems (factory);
    bar.setSize (200, 30);
    // Outside editing mode the bar turns down even its own kind of drag.
    EXPECT_FALSE (bar.isInterestedInDragSource (nyo::Toolbar::toolbarDragDescriptor, nullptr));

    bar.setEditingActive (true);
    for (int i = 0; i < bar.getNumItems(); ++i)
    {
        auto* item = bar.getItemComponent (i);
        EXPECT_EQ (item->getEditingMode(), nyo::ToolbarItemComponent::editableOnToolbar);
        ASSERT_NE (item->getOverlay(), nullptr);
        // The overlay covers the whole item, so a press anywhere on it can start a drag.
        EXPECT_EQ (item->getOverlay()->getBounds(), item->getLocalBounds());
    }
    EXPECT_TRUE (bar.isInterestedInDragSource (nyo::Toolbar::toolbarDragDescriptor, nullptr));
    // Editing mode does not open the bar to other drags: the description has to match.
    EXPECT_FALSE (bar.isInterestedInDragSource ("_ToolItem_", nullptr));

    bar.setEditingActive (false);
    // Leaving editing mode takes the overlays away again.
    EXPECT_EQ (bar.getItemComponent (0)->getOverlay(), nullptr);
}

TEST (Toolbar, ThicknessIsOnlyStored)
{
    nyo::Toolbar bar;
    bar.setSize (200, 30);
    bar.setThickness (12);
    EXPECT_EQ (bar.getStoredThickness(), 12);
    // For this horizontal bar the thickness in use is still its height of 30; the stored 12 does
    // not resize it.
    EXPECT_EQ (bar.getThickness(), 30);
}
