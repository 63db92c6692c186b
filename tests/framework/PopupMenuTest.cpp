/*
 * Checks that a coloured menu item keeps the properties it was given, and that the look-and-feel
 * paints its background in the right layer. Items are added to a nyo::PopupMenu, fetched again
 * through JUCE's iterator, and either inspected directly or drawn into a small image whose pixels
 * are read.
 */
#include "framework/PopupMenu.h"
#include "windows/Nyo_LookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Returns a reference into the menu, not a copy, so the menu must outlive it and get no more items
// while it is in use. The menu must not be empty. The iterator starts before the first item, hence
// the call to next().
const juce::PopupMenu::Item& firstItem (const juce::PopupMenu& menu)
{
    juce::PopupMenu::MenuItemIterator it (menu);
    it.next();
    return it.getItem();
}

// The image starts out fully transparent, so a pixel that nothing painted keeps alpha 0.
juce::Image drawItem (juce::LookAndFeel& lf, const juce::PopupMenu::Item& item, bool highlighted)
{
    juce::Image image (juce::Image::ARGB, 100, 24, true);
    juce::Graphics g (image);
    lf.drawPopupMenuItemWithOptions (g, image.getBounds(), highlighted, item, juce::PopupMenu::Options());
    return image;
}
} // namespace

TEST (PopupMenu, ColouredItemKeepsItsColoursIconAndState)
{
    nyo::PopupMenu menu;
    juce::Image icon (juce::Image::ARGB, 8, 8, true);
    auto background = juce::Colours::darkgrey;
    menu.addColouredItem (7, "Cab", juce::Colours::white, false, true, icon, &background);
    background = juce::Colours::pink; // the item holds a copy

    const auto& item = firstItem (menu);
    EXPECT_EQ (item.itemID, 7);
    EXPECT_EQ (item.text, "Cab");
    EXPECT_EQ (item.colour, juce::Colours::white);
    EXPECT_FALSE (item.isEnabled);
    EXPECT_TRUE (item.isTicked);
    EXPECT_NE (item.image, nullptr);
    ASSERT_NE (nyo::PopupMenu::getBackgroundColour (item), nullptr);
    EXPECT_EQ (*nyo::PopupMenu::getBackgroundColour (item), juce::Colours::darkgrey);
    // JUCE triggers an item with a custom callback only if that callback returns true; otherwise
    // choosing the item would have no result.
    EXPECT_TRUE (item.customCallback->menuItemTriggered()) << "the item still triggers";

    nyo::PopupMenu plain;
    plain.addColouredItem (1, "x", juce::Colours::white, true, false, {}, nullptr);
    EXPECT_EQ (nyo::PopupMenu::getBackgroundColour (firstItem (plain)), nullptr);
    EXPECT_EQ (firstItem (plain).image, nullptr);
}

TEST (PopupMenu, BackgroundIsDrawnUnderTheItemAndUnderTheHighlight)
{
    // The editor's look-and-feel, before any skin was read (its built-in state).
    Nyo_LookAndFeel lf;
    // Yellow is set so that the highlight cannot be mistaken for the red background.
    lf.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colours::yellow);
    nyo::PopupMenu menu;
    const auto background = juce::Colours::red;
    // The text is empty so that no letter covers the pixels read below.
    menu.addColouredItem (1, "", juce::Colours::white, true, false, {}, &background);
    const auto& item = firstItem (menu);

    const auto plain = drawItem (lf, item, false);
    EXPECT_EQ (plain.getPixelAt (0, 0), juce::Colours::red);
    EXPECT_EQ (plain.getPixelAt (50, 12), juce::Colours::red);

    const auto highlighted = drawItem (lf, item, true);
    EXPECT_EQ (highlighted.getPixelAt (0, 0), juce::Colours::red) << "outside the highlight rectangle";
    EXPECT_NE (highlighted.getPixelAt (50, 12), juce::Colours::red) << "the highlight is drawn over the background";

    nyo::PopupMenu uncoloured;
    uncoloured.addItem (1, "");
    // Without a colour the middle of the item stays transparent, so the red seen above came from
    // the item and not from the look-and-feel.
    EXPECT_EQ (drawItem (lf, firstItem (uncoloured), false).getPixelAt (50, 12).getAlpha(), 0);
}
