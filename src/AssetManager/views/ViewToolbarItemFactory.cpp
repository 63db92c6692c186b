/*
 * Builds a view toolbar's items from the skin document and runs the command of a clicked button.
 * getDefaultItemSet reads the toolbar's definition, returns the item ids and records the size,
 * alignment and child index that go with them; createItem then takes these up by position, using
 * the number of items the toolbar already holds. The items must therefore be created in the order
 * of the set, each added to the toolbar before the next is asked for. Definitions are looked up in
 * the skin document anew at each step, while the lists keep what the last populate read.
 */
#include "ViewToolbarItemFactory.h"

#include "AssetManager/views/CustomToolbarSpacerComp.h"
#include "AssetManager/views/Nyo_SearchWidgetComponent.h"
#include "AssetManager/views/Nyo_ViewportToolbarButton.h"
#include "AssetManager/views/ViewToolbar.h"
#include "AssetManager/views/iAssetView.h"
#include "skins/SkinManager.h"

namespace
{
// The document is fetched at each use and no element of it is stored, so a skin change cannot
// leave this code with an old pointer. The callers handle a null document.
juce::XmlElement* skinDocument()
{
    return SkinManager::getInstance()->getQMXML();
}

// Exact, case-sensitive comparison. createItem makes the same button class for all three types; a
// type neither this nor makesSearchField accepts makes no item.
bool makesButton (const juce::String& type)
{
    return type == "TEXT_BUTTON" || type == "TOGGLE_BUTTON" || type == "IMAGE_BUTTON";
}

bool makesSearchField (const juce::String& type)
{
    return type == "TEXT_EDITOR_SINGLE_LINE";
}
} // namespace

ViewToolbarItemFactory::ViewToolbarItemFactory() = default;
ViewToolbarItemFactory::~ViewToolbarItemFactory() = default;

// The keywords take 0 and the negative codes, so a plain positive number stays a size. Both the
// whole text and the two parts of a pair are trimmed.
int ViewToolbarItemFactory::parseWidgetSize (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed == "AUTO" || trimmed.isEmpty())
        return 0;
    if (trimmed == "SCALE_TO_BAR")
        return -1;
    if (trimmed == "SCALE_TO_WIDGET")
        return -2;
    if (trimmed.containsChar (','))
    {
        const auto low = trimmed.upToFirstOccurrenceOf (",", false, false).trim().getIntValue();
        const auto high = trimmed.fromFirstOccurrenceOf (",", false, false).trim().getIntValue();
        // "20,40" gives 20 | (40 << 16) = 2621460. Each part has 16 bits, so a low part must stay
        // within 0 to 65535 to keep out of the high one. The shift is done unsigned because a high
        // part of 32768 or more would reach the sign bit.
        return (int) ((juce::uint32) low | ((juce::uint32) high << 16));
    }
    return trimmed.getIntValue();
}

int ViewToolbarItemFactory::parseWidgetAlign (const juce::String& text)
{
    return text.trim() == "TOP_LEFT" ? -1 : 0;
}

juce::XmlElement* ViewToolbarItemFactory::findToolbarDefinition (const juce::XmlElement* document,
                                                                 const juce::String& name)
{
    if (auto* toolbars = document != nullptr ? document->getChildByName ("TOOLBARS") : nullptr)
        for (auto* toolbar : toolbars->getChildWithTagNameIterator ("TOOLBAR"))
            if (toolbar->getStringAttribute ("name") == name)
                return toolbar;
    return nullptr;
}

juce::XmlElement* ViewToolbarItemFactory::findWidgetDefinition (const juce::XmlElement* document,
                                                                const juce::String& name)
{
    if (auto* widgets = document != nullptr ? document->getChildByName ("WIDGETS") : nullptr)
        for (auto* widget : widgets->getChildWithTagNameIterator ("WIDGET"))
            if (widget->getStringAttribute ("name") == name)
                return widget;
    return nullptr;
}

// Unlike findWidgetDefinition, this passes over a definition of the right name whose type makes no
// item and goes on to a later one of the same name. The element returned still belongs to the
// document.
juce::XmlElement* ViewToolbarItemFactory::findItemDefinition (const juce::XmlElement* document,
                                                              const juce::String& name)
{
    if (auto* widgets = document != nullptr ? document->getChildByName ("WIDGETS") : nullptr)
        for (auto* widget : widgets->getChildWithTagNameIterator ("WIDGET"))
            if (widget->getStringAttribute ("name") == name)
                if (const auto type = widget->getStringAttribute ("type");
                    makesButton (type) || makesSearchField (type))
                    return widget;
    return nullptr;
}

// A definition without a "name" adds an empty text instead of being skipped; otherwise the ids of
// all later widgets would shift by one.
void ViewToolbarItemFactory::populateWidgets()
{
    widgetNames.clear();
    if (auto* document = skinDocument())
        if (auto* widgets = document->getChildByName ("WIDGETS"))
            for (auto* widget : widgets->getChildWithTagNameIterator ("WIDGET"))
                widgetNames.add (widget->getStringAttribute ("name"));
}

void ViewToolbarItemFactory::getAllToolbarItemIds (juce::Array<int>& ids)
{
    populateWidgets();
    for (int i = 0; i < widgetNames.size(); ++i)
        ids.add (i + 1);
    // These ids are zero or below by the framework's convention and this class's own constant, so
    // they cannot collide with the widget ids, which start at 1.
    for (int id : std::initializer_list<int> { separatorBarId, spacerId, flexibleSpacerId, fixedSpacerId })
        ids.add (id);
}

void ViewToolbarItemFactory::getDefaultItemSet (juce::Array<int>& ids)
{
    populateWidgets();
    ids.clear();
    // Cleared before the definition is looked up, so a toolbar name the skin lacks gives an empty
    // set and leaves no sizes of an earlier skin behind.
    widgetSizes.clear();
    widgetAligns.clear();
    itemChildren.clear();

    auto* document = skinDocument();
    auto* definition = findToolbarDefinition (document, toolbarName);
    if (definition == nullptr)
        return;

    for (auto* child : definition->getChildIterator())
    {
        // Taken before the size is added, so it is this child's own index in widgetSizes and
        // widgetAligns. Both lists grow for every child, even one that makes no item.
        const auto childIndex = widgetSizes.size();
        const auto size = parseWidgetSize (child->getStringAttribute ("widgetSize"));
        widgetSizes.add (size);
        widgetAligns.add (parseWidgetAlign (child->getStringAttribute ("widgetAlign")));

        auto id = 0;
        if (child->hasTagName ("WIDGET"))
        {
            // Only a widget whose definition makes an item joins the set: one that makes none would leave the
            // following items with the wrong child's size and alignment.
            const auto name = child->getStringAttribute ("widget");
            if (findItemDefinition (document, name) != nullptr)
                id = widgetNames.indexOf (name) + 1;
        }
        else if (child->hasTagName ("SEPARATOR"))
            id = separatorBarId;
        else if (child->hasTagName ("SPACER"))
            id = size > 0 ? fixedSpacerId : spacerId;
        else if (child->hasTagName ("FLEXIBLE_SPACER"))
            id = flexibleSpacerId;

        // 0 marks a child that makes no item. With an unusable widget, a separator and a good
        // widget as children, itemChildren becomes 1, 2: the second item, at position 1, reads the
        // size of child 2.
        if (id != 0)
        {
            ids.add (id);
            itemChildren.add (childIndex);
        }
    }
}

// The framework makes the separator, spacer and flexible spacer itself, so only widget ids and
// fixedSpacerId need handling here. The toolbar takes ownership of the item returned.
juce::ToolbarItemComponent* ViewToolbarItemFactory::createItem (int itemId)
{
    const auto position = owner != nullptr ? owner->getNumItems() : 0;
    // An item added beyond the default set has no entry in itemChildren and falls back to its
    // position as the index; past the end of the lists the array yields 0.
    const auto child = juce::isPositiveAndBelow (position, itemChildren.size()) ? itemChildren[position] : position;
    const auto size = widgetSizes[child]; // 0 past the end
    const auto align = widgetAligns[child];

    // Handled before the name lookup, since a negative id has no widget name. getDefaultItemSet
    // gives this id only to a spacer with a size above 0.
    if (itemId == fixedSpacerId)
        return new CustomToolbarSpacerComp (spacerId, (float) size, false);

    const auto name =
        juce::isPositiveAndBelow (itemId - 1, widgetNames.size()) ? widgetNames[itemId - 1] : juce::String();
    auto* definition = findItemDefinition (skinDocument(), name);
    // The framework adds nothing for a null item. The position then stays the same for the next
    // id, which is why getDefaultItemSet leaves out widgets that fail this lookup.
    if (definition == nullptr)
        return nullptr;

    if (makesSearchField (definition->getStringAttribute ("type")))
    {
        auto* search = new Nyo_SearchWidgetComponent (itemId, name, size, align);
        search->getSearchField().setTooltip (definition->getStringAttribute ("toolTip")); // as the buttons show theirs
        return search;
    }

    auto* button = new Nyo_ViewportToolbarButton (itemId, name, definition->getStringAttribute ("text"), size, align);
    button->addListener (this);
    return button;
}

void ViewToolbarItemFactory::buttonClicked (juce::Button* button)
{
    auto* toolbarButton = dynamic_cast<Nyo_ViewportToolbarButton*> (button);
    if (owner == nullptr || toolbarButton == nullptr)
        return;

    // The command can delete the toolbar, and with it this factory, which is its member. After the
    // command only this local pointer may be used, not owner or any other field.
    juce::Component::SafePointer<ViewToolbar> toolbar (owner);
    if (auto* definition = findWidgetDefinition (skinDocument(), toolbarButton->getWidgetName()))
        if (auto* view = owner->findParentComponentOfClass<iAssetView>())
            view->runWidgetCommand (*definition, button);

    // The command may have rebuilt the view's toolbars.
    if (toolbar != nullptr)
        toolbar->sendChangeMessage();
}
