/*
 * Adds an icon to JUCE's tab buttons. createTabButton() makes JUCE's bar use the button type that
 * carries one, and setTabIcon() finds a button again by its tab index and hands it the image. When
 * painting, the look-and-feel draws the shape and the text, with the icon drawn between the two
 * steps.
 */
#include "TabbedButtonBar.h"

namespace nyo
{
TabBarButton::TabBarButton (const juce::String& name, juce::TabbedButtonBar& ownerBar)
  : juce::TabBarButton (name, ownerBar)
{
}

void TabBarButton::setIcon (const juce::Image& newIcon)
{
    icon = newIcon.createCopy();
    repaint();
}

void TabBarButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    auto& lf = getLookAndFeel();

    juce::Path tabShape;
    lf.createTabButtonShape (*this, tabShape, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    const auto activeArea = getActiveArea();
    tabShape.applyTransform (juce::AffineTransform::translation ((float) activeArea.getX(), (float) activeArea.getY()));
    lf.fillTabButtonShape (*this, g, tabShape, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    const juce::Graphics::ScopedSaveState state (g);

    if (icon.isValid())
    {
        g.setOpacity (1.0f); // the tab shape leaves its fill's alpha behind
        g.drawImageAt (icon, 0, 0);
        g.setOrigin ({ icon.getWidth(), 0 }); // the text box moves right by the icon, whatever the orientation
    }

    lf.drawTabButtonText (*this, g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
}

TabbedButtonBar::TabbedButtonBar (Orientation tabOrientation)
  : juce::TabbedButtonBar (tabOrientation)
{
}

void TabbedButtonBar::setTabIcon (int tabIndex, const juce::Image& icon)
{
    // As unsigned, a negative index becomes a huge one, so one comparison rejects both ends.
    if ((unsigned int) tabIndex >= (unsigned int) getNumTabs())
        return;

    // Child order is z-order, not tab order, and not every child need be a tab button, so each is
    // asked for its own index.
    for (int i = getNumChildComponents(); --i >= 0;)
    {
        if (auto* button = dynamic_cast<TabBarButton*> (getChildComponent (i));
            button != nullptr && button->getIndex() == tabIndex)
        {
            button->setIcon (icon);
            break;
        }
    }

    resized();
}

juce::TabBarButton* TabbedButtonBar::createTabButton (const juce::String& tabName, int)
{
    return new TabBarButton (tabName, *this);
}
} // namespace nyo
