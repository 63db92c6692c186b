/*
 * Unpacks a popup-menu item into drawing arguments and paints its background before the framework
 * draws the rest. drawPopupMenuItemWithOptions picks the colours and calls the virtual overload
 * with a background colour, which fills the area and goes on to the inherited overload.
 */
#include "LookAndFeel.h"

#include "PopupMenu.h"

namespace nyo
{
void LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                     bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                     const juce::String& text, const juce::String& shortcutKeyText,
                                     const juce::Drawable* icon, const juce::Colour* textColour,
                                     const juce::Colour* backgroundColour)
{
    // Separators are not filled, and a background counts only together with a text colour.
    if (! isSeparator && textColour != nullptr && backgroundColour != nullptr)
    {
        g.setColour (*backgroundColour);
        g.fillRect (area);
    }

    drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text, shortcutKeyText, icon,
                       textColour);
}

void LookAndFeel::drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area, bool isHighlighted,
                                                const juce::PopupMenu::Item& item, const juce::PopupMenu::Options&)
{
    // An item uses its colours when it was given a text colour; otherwise neither colour is passed.
    const bool usesColours = item.colour != juce::Colour();
    const auto* textColour = usesColours ? &item.colour : nullptr;
    // This may still be null for an item with a text colour; the item is then drawn without a
    // fill.
    const auto* backgroundColour = usesColours ? nyo::PopupMenu::getBackgroundColour (item) : nullptr;
    // An empty submenu counts only for an item with ID 0; with ID 5 it gives false.
    const bool hasSubMenu = item.subMenu != nullptr && (item.itemID == 0 || item.subMenu->getNumItems() > 0);

    drawPopupMenuItem (g, area, item.isSeparator, item.isEnabled, isHighlighted, item.isTicked, hasSubMenu, item.text,
                       item.shortcutKeyDescription, item.image.get(), textColour, backgroundColour);
}
} // namespace nyo
