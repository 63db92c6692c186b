/*
 * Shows one content at a time beside a bar of tabs. The contents array runs parallel to the bar's
 * tab indices, so additions and removals have to change both. A selection goes to the bar, which
 * reports it to changeCallback; that swaps the shown child, lays it out and then calls the
 * currentTabChanged hook. Contents that aren't selected stay in the array without being children
 * of the holder.
 */
#include "MDITabbedComponent.h"

#include "MDICustomTabBarButton.h"
#include "MDIPanel.h"
#include "MDITabCompButtonBar.h"

MDITabbedComponent::MDITabbedComponent (juce::TabbedButtonBar::Orientation orientation)
{
    buttonBar = std::make_unique<MDITabCompButtonBar> (*this, orientation);
    addAndMakeVisible (buttonBar.get());
}

MDITabbedComponent::~MDITabbedComponent()
{
    getProperties().clear();
    // Needs the bar, so it runs before the bar is destroyed. From a destructor the hooks called on
    // the way are this class's empty ones, not a subclass's.
    clearTabs();
    buttonBar.reset();
}

void MDITabbedComponent::clearTabs()
{
    if (shownContent != nullptr)
        removeChildComponent (shownContent.getComponent());
    shownContent = nullptr;

    // The bar goes first, while the contents still exist; a change to index -1 that it reports
    // finds no content in getTabContentComponent.
    buttonBar->clearEntries();
    for (auto* content : contents)
    {
        // Contents without the flag stay alive, as they belong to someone else.
        if (content != nullptr && (bool) content->getProperties()[MDIPanel::deleteByTabsKey])
        {
            content->getProperties().clear();
            delete content;
        }
    }
    contents.clear();
}

void MDITabbedComponent::addTab (const juce::String& name, juce::Colour colour, juce::Component* content,
                                 bool deleteWhenRemoved, int)
{
    // Stored before the tab is added: JUCE's bar selects its first tab at once, and changeCallback
    // then looks the content up here.
    contents.add (content);
    if (content != nullptr)
        content->getProperties().set (MDIPanel::deleteByTabsKey, deleteWhenRemoved);
    // JUCE's bar adds nothing for an empty name, which would leave contents one longer than the
    // bar.
    buttonBar->addTabEntry (name.isNotEmpty() ? name : juce::String (" "), colour);
    resized();
}

void MDITabbedComponent::removeTab (int tabIndex)
{
    if (! juce::isPositiveAndBelow (tabIndex, contents.size()))
        return;

    // Read before the bar changes, as removing a tab can alter its current index.
    const auto previous = getCurrentTabIndex();
    auto* content = contents.getUnchecked (tabIndex);
    if (content != nullptr && (bool) content->getProperties()[MDIPanel::deleteByTabsKey])
    {
        if (content == shownContent.getComponent())
            shownContent = nullptr;
        delete content;
    }
    else if (content != nullptr)
    {
        if (content->getParentComponent() == this)
            removeChildComponent (content);
        if (content == shownContent.getComponent())
            shownContent = nullptr;
    }
    // Shortened before the bar, so that a selection reported during removeTabEntry already finds
    // the contents under their new indices.
    contents.remove (tabIndex);

    buttonBar->removeTabEntry (tabIndex);
    const auto remaining = contents.size();
    if (remaining > 0)
    {
        // Keeps the index, limited to what is left: with index 2 selected among three tabs,
        // removing one leaves two and selects index 1. Without a former selection the first tab is
        // taken.
        const auto wanted = juce::jlimit (0, remaining - 1, previous < 0 ? 0 : previous);
        if (wanted != getCurrentTabIndex())
            setCurrentTabIndex (wanted, true);
    }
}

int MDITabbedComponent::getNumTabs() const
{
    return buttonBar->getNumTabs();
}

juce::Component* MDITabbedComponent::getTabContentComponent (int tabIndex) const noexcept
{
    return juce::isPositiveAndBelow (tabIndex, contents.size()) ? contents.getUnchecked (tabIndex) : nullptr;
}

int MDITabbedComponent::getCurrentTabIndex() const
{
    return buttonBar->getCurrentTabIndex();
}

void MDITabbedComponent::setCurrentTabIndex (int tabIndex, bool sendChange)
{
    buttonBar->setCurrentTabIndex (tabIndex, sendChange);
}

void MDITabbedComponent::setTabName (int tabIndex, const juce::String& name)
{
    buttonBar->setTabName (tabIndex, name);
}

void MDITabbedComponent::setTabIcon (int tabIndex, const juce::Image& icon)
{
    buttonBar->setTabIcon (tabIndex, icon);
}

void MDITabbedComponent::setTabBackgroundColour (int tabIndex, juce::Colour colour)
{
    buttonBar->setTabBackgroundColour (tabIndex, colour);
    // paint fills the holder with the current tab's colour, so a change to another tab needs no
    // repaint here.
    if (tabIndex == getCurrentTabIndex())
        repaint();
}

void MDITabbedComponent::setTabBarDepth (int depth)
{
    if (depth != barDepth)
    {
        barDepth = depth;
        resized();
        repaint();
    }
}

void MDITabbedComponent::currentTabChanged (int, const juce::String&) {}

void MDITabbedComponent::popupMenuClickOnTab (int, const juce::String&) {}

juce::TabBarButton* MDITabbedComponent::createTabButton (const juce::String& tabName, int)
{
    return new MDICustomTabBarButton (tabName, *buttonBar);
}

void MDITabbedComponent::changeCallback (int newTabIndex, const juce::String& newTabName)
{
    // A content that has left the holder (a main window back on the desktop) is no longer the holder's to hide.
    if (auto* shown = shownContent.getComponent(); shown != nullptr && shown->getParentComponent() == this)
    {
        shown->setVisible (false);
        removeChildComponent (shown);
    }
    // The shown content is followed by a SafePointer, so one deleted elsewhere reads as null at
    // the next change.
    shownContent = getTabContentComponent (newTabIndex);
    if (auto* shown = shownContent.getComponent())
    {
        addAndMakeVisible (shown);
        shown->toFront (true);
        repaint();
    }
    // resized places children alone, so the new content must have been added by now.
    resized();
    currentTabChanged (newTabIndex, newTabName);
}

juce::Rectangle<int> MDITabbedComponent::getContentArea() const
{
    auto area = getLocalBounds();
    const auto side = edgeIndent + outlineThickness;
    const auto barSide = barDepth + edgeIndent;
    switch (buttonBar->getOrientation())
    {
        case juce::TabbedButtonBar::TabsAtTop:
            // With a size of 200 x 100, a bar of 30, an indent of 0 and an outline of 1 the
            // content gets (1, 30, 198, 69): the outline takes a pixel on the three sides without
            // the bar.
            return area.withTrimmedTop (barSide).reduced (side, 0).withTrimmedBottom (side);
        case juce::TabbedButtonBar::TabsAtBottom:
            return area.withTrimmedBottom (barSide).reduced (side, 0).withTrimmedTop (side);
        case juce::TabbedButtonBar::TabsAtLeft:
            return area.withTrimmedLeft (barSide).reduced (0, side).withTrimmedRight (side);
        case juce::TabbedButtonBar::TabsAtRight:
        default:
            return area.withTrimmedRight (barSide).reduced (0, side).withTrimmedLeft (side);
    }
}

void MDITabbedComponent::resized()
{
    auto area = getLocalBounds();
    switch (buttonBar->getOrientation())
    {
        case juce::TabbedButtonBar::TabsAtTop:
            buttonBar->setBounds (area.removeFromTop (barDepth));
            break;
        case juce::TabbedButtonBar::TabsAtBottom:
            buttonBar->setBounds (area.removeFromBottom (barDepth));
            break;
        case juce::TabbedButtonBar::TabsAtLeft:
            buttonBar->setBounds (area.removeFromLeft (barDepth));
            break;
        case juce::TabbedButtonBar::TabsAtRight:
        default:
            buttonBar->setBounds (area.removeFromRight (barDepth));
            break;
    }

    const auto contentArea = getContentArea();
    for (auto* content : contents)
        if (content != nullptr && content->getParentComponent() == this)
            content->setBounds (contentArea);
}

void MDITabbedComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::TabbedComponent::backgroundColourId));

    auto area = getLocalBounds();
    g.saveState();
    // The bar's area keeps the plain background; the rest gets the tab's colour.
    g.excludeClipRegion (buttonBar->getBounds());
    const auto current = getCurrentTabIndex();
    if (current >= 0)
        g.fillAll (buttonBar->getTabBackgroundColour (current));
    g.restoreState();

    if (outlineThickness > 0)
    {
        auto outline = getContentArea().expanded (outlineThickness);
        switch (buttonBar->getOrientation())
        {
            case juce::TabbedButtonBar::TabsAtTop:
                outline.translate (0, -1);
                break;
            case juce::TabbedButtonBar::TabsAtBottom:
                outline.translate (0, 1);
                break;
            case juce::TabbedButtonBar::TabsAtLeft:
                outline.translate (-1, 0);
                break;
            case juce::TabbedButtonBar::TabsAtRight:
            default:
                outline.translate (1, 0);
                break;
        }
        g.setColour (findColour (juce::TabbedComponent::outlineColourId));
        g.drawRect (outline.getIntersection (area), outlineThickness);
    }
}

void MDITabbedComponent::lookAndFeelChanged()
{
    // Contents that aren't shown have no parent here, so JUCE's own pass over the children would
    // miss them.
    for (auto* content : contents)
        if (content != nullptr)
            content->sendLookAndFeelChange();
}
