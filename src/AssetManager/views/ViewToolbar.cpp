/*
 * Fills a toolbar with the items its factory supplies for its name and reports their summed sizes,
 * from which the manager works out the rows. populateComponent ends with a change message; the
 * manager answers it by calling updateToggleStates, which matches the buttons to the view. A skin
 * change empties the toolbar and runs the same path again.
 */
#include "ViewToolbar.h"

#include "AssetManager/views/Nyo_ViewportToolbarButton.h"
#include "AssetManager/views/Nyo_ViewportToolbarManager.h"
#include "AssetManager/views/iAssetView.h"
#include "framework/DialogService.h"
#include "skins/SkinManager.h"

ViewToolbar::ViewToolbar (bool isVertical, const juce::String& name)
  : toolbarName (name),
    vertical (isVertical)
{
    setEditingActive (false);
    setColour (juce::Toolbar::backgroundColourId, juce::Colours::transparentBlack);
    setVertical (isVertical);
}

ViewToolbar::~ViewToolbar()
{
    // Deletes the items while this object's members, the factory among them, still exist; the base
    // class destructor would run only after they are gone.
    clear();
}

void ViewToolbar::populateComponent()
{
    // The factory needs its name and owner first, since addDefaultItems at once asks it for the
    // item set and creates the items.
    factory.toolbarName = toolbarName;
    factory.owner = this;
    addDefaultItems (factory);
    sendChangeMessage();
}

void ViewToolbar::changeSkinCallback()
{
    clear();
    populateComponent();
    resized();
    repaint();
}

void ViewToolbar::resized()
{
    juce::Toolbar::resized();
    for (int i = 0; i < getNumItems(); ++i)
        if (auto* item = getItemComponent (i))
        {
            // The framework's layout hides the items that do not fit before its "»" button; an item that shows
            // itself when laid out again (the search field does) stays hidden.
            const auto fits = item->isVisible();
            item->resized();
            item->setVisible (fits);
        }
}

void ViewToolbar::setThickness (int thickness)
{
    if (vertical)
        setSize (thickness, getHeight());
    else
        setSize (getWidth(), thickness);

    // The manager takes the thickness as the height of all its rows and lays them out again, which
    // may also change this toolbar's length.
    if (auto* manager = findParentComponentOfClass<Nyo_ViewportToolbarManager>())
        manager->setToolbarHeight (thickness);
}

void ViewToolbar::showCustomizeMenu()
{
    juce::PopupMenu menu;
    menu.addItem (customizeItemId, "Customize");

    // The toolbar can be deleted while the menu is open, for example when the manager rebuilds its
    // toolbars, so self is tested before any member is used.
    juce::Component::SafePointer<ViewToolbar> self (this);
    const auto choice =
        DialogService::get().showPopupMenu (menu, juce::PopupMenu::Options().withTargetComponent (this));
    if (self != nullptr && choice == customizeItemId)
        showCustomisationDialog (factory, juce::Toolbar::allCustomisationOptionsEnabled);
}

// Adds up the items at the current thickness, so the toolbar must have its row height before it is
// measured. Items hidden for lack of room count too. Items of 24/24/24 and 100/50/200
// (preferred/minimum/maximum) give 124/74/224.
ViewToolbar::Sizes ViewToolbar::sumItemSizes()
{
    Sizes total;
    for (int i = 0; i < getNumItems(); ++i)
    {
        if (auto* item = getItemComponent (i))
        {
            // An item that leaves these values untouched counts as one pixel.
            int preferred = 1, minimum = 1, maximum = 1;
            item->getToolbarItemSizes (getThickness(), isVertical(), preferred, minimum, maximum);
            total.preferred += preferred;
            total.minimum += minimum;
            total.maximum += maximum;
        }
    }
    return total;
}

int ViewToolbar::getTotalPreferedSize()
{
    return sumItemSizes().preferred;
}

int ViewToolbar::getTotalMinSize()
{
    return sumItemSizes().minimum;
}

int ViewToolbar::getTotalMaxSize()
{
    return sumItemSizes().maximum;
}

void ViewToolbar::updateToggleStates()
{
    auto* view = findParentComponentOfClass<iAssetView>();
    auto* document = SkinManager::getInstance()->getQMXML();

    for (int i = 0; i < getNumItems(); ++i)
        if (auto* button = dynamic_cast<Nyo_ViewportToolbarButton*> (getItemComponent (i)))
            if (auto* definition = ViewToolbarItemFactory::findWidgetDefinition (document, button->getWidgetName()))
            {
                // Set silently, so that showing the view's state does not pass for a click.
                // Without a view the button is off but enabled; a button with no widget definition
                // keeps its state.
                button->setToggleState (view != nullptr && view->isWidgetToggled (*definition),
                                        juce::dontSendNotification);
                button->setEnabled (view == nullptr || view->isWidgetEnabled (*definition));
            }
}
