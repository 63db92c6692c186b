/*
 * Shows an information text with a web link and an OK button. Both buttons report to
 * buttonClicked, which launches the link or ends the enclosing dialog window.
 */
#include "PurchaseDialog.h"

#include "framework/LinkLauncher.h"

PurchaseDialog::PurchaseDialog()
  : webLink (LinkLauncher::makerWebSite, juce::URL()) // the launcher opens it, not the button itself
{
    setName ("PurchaseDialog");
    info.setText (infoText, juce::dontSendNotification);
    info.setJustificationType (juce::Justification::topLeft);
    addAndMakeVisible (info);
    webLink.addListener (this);
    addAndMakeVisible (webLink);
    okButton.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    okButton.addListener (this);
    addAndMakeVisible (okButton);
    setSize (width, height);
}

PurchaseDialog::~PurchaseDialog()
{
    webLink.removeListener (this);
    okButton.removeListener (this);
}

void PurchaseDialog::resized()
{
    info.setBounds (10, 10, 390, 140);
    webLink.setBounds (10, 160, 390, 24);
    // Placed from the bottom right corner: at 400 by 222 its top left is (300, 192).
    okButton.setBounds (getWidth() - 100, getHeight() - 30, 80, 24);
}

// The window is looked up at each click; without a DialogWindow around the component OK does
// nothing.
void PurchaseDialog::buttonClicked (juce::Button* button)
{
    if (button == &webLink)
        LinkLauncher::launch (LinkLauncher::getWebSiteLink());
    else if (button == &okButton)
        if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState (1);
}
