#pragma once

// The framework's look-and-feel with the editor's drawing additions: popup-menu items filled with the background
// colour that nyo::PopupMenu::addColouredItem gave them. The window layer's look-and-feel derives from it.

#include <juce_gui_basics/juce_gui_basics.h>

namespace nyo
{
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel() = default;

    using juce::LookAndFeel_V4::drawPopupMenuItem;

    /** The framework's item drawing; when the item has a text colour and a background colour, the whole item is
        filled with the background first and the highlight, when any, drawn over it. */
    virtual void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                    bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                    const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                    const juce::Colour* textColour, const juce::Colour* backgroundColour);

    void drawPopupMenuItemWithOptions (juce::Graphics&, const juce::Rectangle<int>& area, bool isHighlighted,
                                       const juce::PopupMenu::Item& item,
                                       const juce::PopupMenu::Options& options) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};
} // namespace nyo
