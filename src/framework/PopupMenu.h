#pragma once

// The editor's popup menu: the framework's menu with items that carry a background colour besides their text
// colour. The colour travels with the item; the editor's look-and-feel fills the item with it. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace nyo
{
class PopupMenu : public juce::PopupMenu
{
public:
    PopupMenu() = default;

    /** A coloured item with an icon (may be null) and, when backgroundColour is not null, a copy of that colour
        filled under the item. The item triggers as a plain one. */
    void addColouredItem (int itemId, const juce::String& text, const juce::Colour& textColour, bool isActive,
                          bool isTicked, const juce::Image& icon, const juce::Colour* backgroundColour);

    /** The background colour an item was given by addColouredItem, or null. */
    static const juce::Colour* getBackgroundColour (const Item& item);
};
} // namespace nyo
