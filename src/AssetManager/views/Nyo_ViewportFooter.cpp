/*
 * Lays out and paints a bottom strip and runs its colour pop-up. buttonClicked creates the
 * selector, registers as its listener and stays inside showPopupMenu while the pop-up is open;
 * picked colours meanwhile arrive in changeListenerCallback, which passes them to the enclosing
 * iAssetView. openSelector marks the selector whose changes count and is set only for that time.
 */
#include "Nyo_ViewportFooter.h"

#include "AssetManager/views/iAssetView.h"
#include "framework/DialogService.h"
#include "skins/SkinManager.h"

namespace
{
juce::Image skinImage (const char* name)
{
    return SkinManager::getImageFromHashcodeAndTest (juce::String (name).hashCode64());
}
} // namespace

Nyo_ViewportFooter::Nyo_ViewportFooter()
{
    cornerImage = skinImage (cornerImageName);
    if (cornerImage.isValid())
        cornerImage = cornerImage.rescaled (1, 1, juce::Graphics::mediumResamplingQuality);

    addAndMakeVisible (progressWidget);

    addAndMakeVisible (colourButton);
    colourButton.addListener (this);
    const auto image = skinImage (colourImageName);
    // The button takes the image's size, which resized relies on. One image serves the normal,
    // over and down states without a tint, and an alpha threshold of 0 makes the whole button area
    // clickable.
    colourButton.setImages (true, true, true, image, 1.0f, juce::Colours::transparentBlack, image, 1.0f,
                            juce::Colours::transparentBlack, image, 1.0f, juce::Colours::transparentBlack, 0.0f);

    setSize (0, 0);
}

Nyo_ViewportFooter::~Nyo_ViewportFooter()
{
    colourButton.removeListener (this);
}

void Nyo_ViewportFooter::resized()
{
    // Worked from the right: 400 wide, a corner of 1 and a button of 16 put the button at x = 379;
    // the progress widget then spans 2 to 377.
    colourButton.setTopLeftPosition (getWidth() - cornerImage.getWidth() - colourButton.getWidth() - 4, 6);
    progressWidget.setBounds (2, 2, colourButton.getX() - 4, getHeight() - 4);
}

void Nyo_ViewportFooter::paint (juce::Graphics& g)
{
    g.drawImageAt (cornerImage, getWidth() - cornerImage.getWidth(), getHeight() - cornerImage.getHeight());
}

std::unique_ptr<CustomColorSelector> Nyo_ViewportFooter::createSelector (juce::Colour current) const
{
    auto selector = std::make_unique<CustomColorSelector> (selectorFlags, selectorEdgeGap, selectorColourSpaceGap);
    selector->setName ("background");
    // Set silently, so opening the pop-up does not count as a colour change.
    selector->setCurrentColour (current, juce::dontSendNotification);

    // A skin without "SWATCHES", or with a row length or height of 0, gets the framework's 8 a row, 22 pixels.
    auto* swatches = CustomColorSelector::getSwatchesXml();
    selector->setSwatchesPerRow (swatches != nullptr ? swatches->getIntAttribute ("swatchesPerRow") : 0);
    selector->setSwatchHeight (swatches != nullptr ? swatches->getIntAttribute ("swatchHeight") : 0);
    return selector;
}

void Nyo_ViewportFooter::buttonClicked (juce::Button* button)
{
    if (button != &colourButton)
        return;

    auto* view = findParentComponentOfClass<iAssetView>();
    auto selector = createSelector (view != nullptr ? view->getViewColour() : juce::Colours::grey);
    selector->addChangeListener (this);

    juce::PopupMenu menu;
    // The menu only refers to the selector, which must therefore outlive it; the last argument
    // keeps a click inside from closing the menu.
    menu.addCustomItem (popupItemId, *selector, popupSize, popupSize, false);

    // The footer may be deleted while the menu is open; after that no member may be touched, and
    // the local selector still frees itself.
    juce::Component::SafePointer<Nyo_ViewportFooter> self (this);
    openSelector = selector.get();
    DialogService::get().showPopupMenu (menu, juce::PopupMenu::Options().withTargetComponent (&colourButton));
    if (self == nullptr)
        return;

    selector->dispatchPendingMessages(); // the last change before the pop-up closed still recolours the view
    // Cleared only after the dispatch, because changeListenerCallback ignores a selector that is
    // not openSelector.
    openSelector = nullptr;
    selector->removeChangeListener (this);
}

void Nyo_ViewportFooter::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* selector = dynamic_cast<CustomColorSelector*> (source);
    if (selector == nullptr || selector != openSelector)
        return;

    if (auto* view = findParentComponentOfClass<iAssetView>())
        view->setColor (selector->getCurrentColour());
    repaint();
}
