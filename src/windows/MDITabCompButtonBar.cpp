/*
 * Lays out a tab bar whose tabs can be reordered, shrunk to fit and, when too many, listed in a
 * menu, with drop gaps around them. The base class numbers the tabs; displayOrder lists those tab
 * indexes by position along the bar, and icons is keyed by them too, so removing a tab must
 * renumber both. Adding, removing and moving a tab end in resized, which asks fitTabs for the
 * scale and the visible count. Selection, tab menus and button creation go to the owner.
 */
#include "MDITabCompButtonBar.h"

#include "MDITabDragTarget.h"
#include "MDITabbedComponent.h"
#include "framework/DialogService.h"

MDITabCompButtonBar::MDITabCompButtonBar (MDITabbedComponent& ownerToUse, Orientation barOrientation)
  : juce::TabbedButtonBar (barOrientation),
    owner (ownerToUse)
{
    addAndMakeVisible (gapTargets.add (new MDITabDragTarget()));
}

MDITabCompButtonBar::~MDITabCompButtonBar()
{
    // Emptied here while the members still exist: clearTabs can call back into resized and
    // currentTabChanged, which use them and the owner.
    clearEntries();
}

void MDITabCompButtonBar::addTabEntry (const juce::String& name, juce::Colour colour)
{
    // The new tab's index is the present count, so it must be read before addTab. The gap is added
    // first as well, because addTab itself lays out the bar.
    displayOrder.add (getNumTabs());
    addAndMakeVisible (gapTargets.add (new MDITabDragTarget()));
    addTab (name, colour, -1);
    resized();
}

void MDITabCompButtonBar::removeTabEntry (int tabIndex)
{
    if (! juce::isPositiveAndBelow (tabIndex, getNumTabs()))
        return;

    // Indexes above the removed one drop by one: removing tab 1 from the order 2, 0, 1 leaves 2, 0
    // and then 1, 0. This precedes removeTab, which may lay out the bar with the new numbering.
    displayOrder.removeFirstMatchingValue (tabIndex);
    for (auto& entry : displayOrder)
        if (entry > tabIndex)
            --entry;

    std::map<int, juce::Image> shifted;
    for (auto& [index, icon] : icons)
        if (index != tabIndex)
            shifted[index > tabIndex ? index - 1 : index] = icon;
    icons = std::move (shifted);

    if (gapTargets.size() < 2)
        gapTargets.clear();
    else
        gapTargets.removeLast();

    removeTab (tabIndex, false);
    resized();
}

void MDITabCompButtonBar::clearEntries()
{
    gapTargets.clear();
    displayOrder.clear();
    icons.clear();
    extrasButton.reset();
    clearTabs();
}

void MDITabCompButtonBar::moveTab (int tabIndex, int newPosition)
{
    const auto position = displayOrder.indexOf (tabIndex);
    if (position < 0)
        return;

    // The cast turns a negative position into a huge one, so with four tabs both -1 and 9 become
    // 3, the last place. Tab indexes stay as they are; only the display order changes.
    if ((unsigned) newPosition >= (unsigned) displayOrder.size())
        newPosition = displayOrder.size() - 1;
    if (newPosition != position)
        displayOrder.move (position, newPosition);
    resized();
}

void MDITabCompButtonBar::setTabIcon (int tabIndex, const juce::Image& icon)
{
    if (! juce::isPositiveAndBelow (tabIndex, getNumTabs()))
        return;
    icons[tabIndex] = icon;
    if (auto* button = getTabButton (tabIndex))
        button->repaint();
}

juce::Image MDITabCompButtonBar::getTabIcon (int tabIndex) const
{
    const auto found = icons.find (tabIndex);
    return found != icons.end() ? found->second : juce::Image();
}

MDITabCompButtonBar::Fit MDITabCompButtonBar::fitTabs (const juce::Array<int>& tabLengths, int barLength, int limit)
{
    Fit fit;
    fit.visibleCount = tabLengths.size();

    // Starting one gap below zero counts gaps only between tabs: three tabs have two.
    int total = -gapWidth;
    for (auto length : tabLengths)
        total += length + gapWidth;

    // Fitting is decided exactly: at the scale length / total the tabs fill the bar to the pixel.
    if (total <= barLength)
        return fit;
    fit.scale = (double) barLength / (double) total;
    if (fit.scale >= minimumScale)
        return fit;

    // Takes tabs in turn while they fit the limit at minimumScale, then raises the scale to use
    // the room left. Supposing gapWidth 4, minimumScale 0.5, limit 180 and five tabs of 100: the
    // fourth would need 412 * 0.5 = 206, so three stay, base is 308 and the scale about 0.58.
    fit.needsExtrasButton = true;
    int sum = 0, base = 0;
    bool stopped = false;
    fit.visibleCount = 0;
    for (int i = 0; i < tabLengths.size(); ++i)
    {
        const auto length = tabLengths.getUnchecked (i);
        // The first tab is exempt, so one stays visible however long it is.
        if (i > 0 && limit < (sum + length) * minimumScale)
        {
            base = sum - gapWidth;
            stopped = true;
            break;
        }
        sum += length + gapWidth;
        fit.visibleCount = i + 1;
    }
    if (! stopped)
        base = sum;
    fit.scale = juce::jmax (minimumScale, base > 0 ? (double) limit / (double) base : 1.0);
    return fit;
}

void MDITabCompButtonBar::resized()
{
    const bool horizontal = isVertical() == false;
    const auto depth = horizontal ? getHeight() : getWidth();
    const auto length = horizontal ? getWidth() : getHeight();

    juce::Array<int> lengths;
    for (int i = 0; i < getNumTabs(); ++i)
    {
        auto* button = getTabButton (i);
        lengths.add (button->getBestTabLength (depth));
    }

    // The extra-tabs button sits near the bar's end; the tabs may reach up to its middle.
    const auto buttonSize = juce::jmin (juce::roundToInt (getHeight() * 0.7), juce::roundToInt (getWidth() * 0.7));
    // A bar 300 wide and 30 high has a button of 21, so its limit is 300 - 10 - 1 = 289.
    const auto limit = horizontal ? getWidth() - buttonSize / 2 - 1 : getHeight() - buttonSize / 2 - 1;
    const auto fit = fitTabs (lengths, length, limit);
    visibleCount = fit.visibleCount;

    if (fit.needsExtrasButton)
    {
        if (extrasButton == nullptr)
        {
            extrasButton.reset (getLookAndFeel().createTabBarExtrasButton());
            addAndMakeVisible (extrasButton.get());
            extrasButton->setAlwaysOnTop (true);
            extrasButton->setTriggeredOnMouseDown (true);
            extrasButton->onClick = [this] { showHiddenTabsMenu(); };
        }
        extrasButton->setSize (buttonSize, buttonSize);
        if (horizontal)
            extrasButton->setCentrePosition (getWidth() - buttonSize / 2 - 31, getHeight() / 2);
        else
            extrasButton->setCentrePosition (getWidth() / 2, getHeight() - buttonSize / 2 - 1);
    }
    else
    {
        extrasButton.reset();
    }

    juce::TabBarButton* frontTab = nullptr;
    if (auto* first = gapTargets[0])
    {
        first->setBounds (horizontal ? juce::Rectangle<int> (0, 0, gapWidth, getHeight())
                                     : juce::Rectangle<int> (0, 0, getWidth(), gapWidth));
        first->gapIndex = 0;
    }

    int pos = gapWidth;
    for (int k = 0; k < displayOrder.size(); ++k)
    {
        auto* button = getTabButton (displayOrder.getUnchecked (k));
        if (button == nullptr)
            continue;
        // lengths is indexed by tab index, not by display position k; the scale shrinks tabs but
        // leaves gaps at full width.
        const auto tabLength = juce::roundToInt (lengths[displayOrder.getUnchecked (k)] * fit.scale);
        if (k < visibleCount)
        {
            button->setBounds (horizontal ? juce::Rectangle<int> (pos, 0, tabLength, getHeight())
                                          : juce::Rectangle<int> (0, pos, getWidth(), tabLength));
            button->toBack();
            if (displayOrder.getUnchecked (k) == getCurrentTabIndex())
                frontTab = button;
            button->setVisible (true);
        }
        else
        {
            button->setVisible (false);
        }

        // The gap after position k has k + 1 tabs before it in display order, which is what
        // gapIndex records.
        if (auto* gap = gapTargets[k + 1])
        {
            gap->setBounds (horizontal ? juce::Rectangle<int> (pos + tabLength, 0, gapWidth, getHeight())
                                       : juce::Rectangle<int> (0, pos + tabLength, getWidth(), gapWidth));
            gap->gapIndex = k + 1;
        }
        pos += tabLength + gapWidth;
    }

    // The last gap stretches to the bar's end; with no tabs it is also the first and fills the
    // whole bar. When the tabs overrun the bar the size goes negative, which setBounds turns into
    // zero.
    if (auto* last = gapTargets.getLast())
        last->setBounds (horizontal
                             ? juce::Rectangle<int> (pos - gapWidth, 0, getWidth() + gapWidth - pos, getHeight())
                             : juce::Rectangle<int> (0, pos - gapWidth, getWidth(), getHeight() + gapWidth - pos));

    // The framework's own pieces: the strip behind the front tab gets the bar; its extra-tabs button is not used.
    for (auto* child : getChildren())
    {
        if (dynamic_cast<juce::TabBarButton*> (child) != nullptr || dynamic_cast<MDITabDragTarget*> (child) != nullptr
            || child == extrasButton.get())
            continue;
        if (dynamic_cast<juce::Button*> (child) != nullptr)
        {
            child->setVisible (false);
            continue;
        }
        child->setBounds (getLocalBounds());
        if (frontTab != nullptr)
        {
            // Raising the tab first puts the strip above the other tabs and just below this one;
            // in the reverse order the strip would stay wherever the tab had been.
            frontTab->toFront (false);
            child->toBehind (frontTab);
        }
    }
}

void MDITabCompButtonBar::showHiddenTabsMenu()
{
    juce::PopupMenu menu;
    for (int k = visibleCount; k < displayOrder.size(); ++k)
    {
        const auto index = displayOrder.getUnchecked (k);
        // Item ids are tab indexes plus one, since a popup menu result of 0 means nothing was
        // chosen.
        menu.addItem (index + 1, getTabNames()[index], true, index == getCurrentTabIndex());
    }
    const auto chosen =
        DialogService::get().showPopupMenu (menu, juce::PopupMenu::Options().withTargetComponent (extrasButton.get()));
    if (chosen > 0)
        setCurrentTabIndex (chosen - 1);
}

void MDITabCompButtonBar::currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName)
{
    owner.changeCallback (newCurrentTabIndex, newCurrentTabName);
}

void MDITabCompButtonBar::popupMenuClickOnTab (int tabIndex, const juce::String& tabName)
{
    owner.popupMenuClickOnTab (tabIndex, tabName);
}

juce::TabBarButton* MDITabCompButtonBar::createTabButton (const juce::String& tabName, int tabIndex)
{
    return owner.createTabButton (tabName, tabIndex);
}

bool MDITabCompButtonBar::isInterestedInDragSource (const SourceDetails& details)
{
    return dynamic_cast<juce::TableListBox*> (details.sourceComponent.get()) != nullptr;
}

void MDITabCompButtonBar::selectTabUnder (const SourceDetails& details)
{
    if (! isInterestedInDragSource (details))
        return;
    // The hit may be a child inside a tab button, so the search climbs towards the bar and gives
    // up on reaching it.
    for (auto* hit = getComponentAt (details.localPosition); hit != nullptr && hit != this;
         hit = hit->getParentComponent())
    {
        if (auto* button = dynamic_cast<juce::TabBarButton*> (hit))
        {
            setCurrentTabIndex (button->getIndex(), true);
            return;
        }
    }
}

void MDITabCompButtonBar::itemDragEnter (const SourceDetails& details)
{
    selectTabUnder (details);
}

void MDITabCompButtonBar::itemDragMove (const SourceDetails& details)
{
    // The mouse can pass from tab to tab without leaving the bar, so entering alone would miss the
    // later ones.
    selectTabUnder (details);
}
