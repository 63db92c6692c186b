/*
 * Accepts a dragged tab or panel window on a gap of the tab bar. Enter and move messages set the
 * dragOver highlight that paint shows, exit clears it, and a drop hands over to the bar or to the
 * enclosing panel with gapIndex as the destination.
 */
#include "MDITabDragTarget.h"

#include "MDICustomTabBarButton.h"
#include "MDIPanel.h"
#include "MDIPanelWindow.h"
#include "MDITabCompButtonBar.h"

bool MDITabDragTarget::isInterestedInDragSource (const SourceDetails& details)
{
    auto* source = details.sourceComponent.get();
    return dynamic_cast<MDICustomTabBarButton*> (source) != nullptr
           || dynamic_cast<MDIPanelWindow*> (source) != nullptr;
}

void MDITabDragTarget::setDragOver (bool over)
{
    dragOver = over;
    repaint();
}

void MDITabDragTarget::itemDragEnter (const SourceDetails& details)
{
    setDragOver (isInterestedInDragSource (details));
}

void MDITabDragTarget::itemDragMove (const SourceDetails& details)
{
    setDragOver (isInterestedInDragSource (details));
}

void MDITabDragTarget::itemDragExit (const SourceDetails&)
{
    setDragOver (false);
}

void MDITabDragTarget::itemDropped (const SourceDetails& details)
{
    const juce::Component::SafePointer<juce::Component> self (this); // docking may rebuild the bar
    auto* source = details.sourceComponent.get();
    if (auto* tab = dynamic_cast<MDICustomTabBarButton*> (source))
    {
        if (auto* bar = dynamic_cast<MDITabCompButtonBar*> (&tab->getTabbedButtonBar()))
        {
            const auto position = bar->getDisplayPosition (tab->getIndex());
            // Gap p and gap p + 1 touch the tab at position p, so a drop there changes nothing.
            // Taking the tab out shifts later ones down, hence the minus one: position 1 dropped
            // on gap 3 ends at position 2, position 3 on gap 1 ends at 1.
            if (position >= 0 && gapIndex != position && gapIndex != position + 1)
                bar->moveTab (tab->getIndex(), gapIndex < position ? gapIndex : gapIndex - 1);
            bar->repaint();
        }
        tab->repaint();
    }
    else if (auto* window = dynamic_cast<MDIPanelWindow*> (source))
    {
        window->addWindowToPanel (findParentComponentOfClass<MDIPanel>(), gapIndex);
    }
    if (self != nullptr)
        setDragOver (false);
}

void MDITabDragTarget::paint (juce::Graphics& g)
{
    g.fillAll (dragOver ? juce::Colours::goldenrod : juce::Colours::grey.withAlpha (0.3f));
}
