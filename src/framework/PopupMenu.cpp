/*
 * Builds menu items that carry their background colour in the custom callback slot, and reads the
 * colour back from that slot.
 */
#include "PopupMenu.h"

namespace nyo
{
namespace
{
// Rides on the item's callback slot, which the menu copies with the item; it lets the item trigger normally.
struct ItemBackground : juce::PopupMenu::CustomCallback
{
    explicit ItemBackground (juce::Colour c)
      : colour (c)
    {
    }
    bool menuItemTriggered() override { return true; }
    const juce::Colour colour;
};
} // namespace

void PopupMenu::addColouredItem (int itemId, const juce::String& text, const juce::Colour& textColour, bool isActive,
                                 bool isTicked, const juce::Image& icon, const juce::Colour* backgroundColour)
{
    Item item (text);
    item.itemID = itemId;
    item.colour = textColour;
    item.isEnabled = isActive;
    item.isTicked = isTicked;

    if (icon.isValid())
    {
        auto drawable = std::make_unique<juce::DrawableImage>();
        drawable->setImage (icon);
        item.image = std::move (drawable);
    }

    // The item's reference-counted pointer takes over the new object, and copies of the item share
    // it. The colour is copied in, so the caller's may go once this returns.
    if (backgroundColour != nullptr)
        item.customCallback = new ItemBackground (*backgroundColour);

    addItem (std::move (item));
}

const juce::Colour* PopupMenu::getBackgroundColour (const Item& item)
{
    // An item without a callback, or with one of another type, gives null. The returned pointer
    // lies inside the callback object, so it lasts only while a copy of the item holds that
    // object.
    if (auto* background = dynamic_cast<ItemBackground*> (item.customCallback.get()))
        return &background->colour;
    return nullptr;
}
} // namespace nyo
