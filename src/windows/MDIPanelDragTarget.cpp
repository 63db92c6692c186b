/*
 * Lights up while an MDIPanelWindow is dragged over it and, on a drop, passes that window to the
 * enclosing MDIPanel, with enter, move, exit and drop all ending in setDragOver so that flag and
 * colour change together.
 */
#include "MDIPanelDragTarget.h"

#include "MDIPanel.h"
#include "MDIPanelWindow.h"

bool MDIPanelDragTarget::isInterestedInDragSource (const SourceDetails& details)
{
    return dynamic_cast<MDIPanelWindow*> (details.sourceComponent.get()) != nullptr;
}

void MDIPanelDragTarget::setDragOver (bool over)
{
    dragOver = over;
    repaint();
}

void MDIPanelDragTarget::itemDragEnter (const SourceDetails& details)
{
    setDragOver (isInterestedInDragSource (details));
}

void MDIPanelDragTarget::itemDragMove (const SourceDetails& details)
{
    setDragOver (isInterestedInDragSource (details));
}

void MDIPanelDragTarget::itemDragExit (const SourceDetails&)
{
    setDragOver (false);
}

void MDIPanelDragTarget::itemDropped (const SourceDetails& details)
{
    // Should docking delete this target, self turns null and the member call at the end is
    // skipped.
    const juce::Component::SafePointer<juce::Component> self (this);
    auto* window = dynamic_cast<MDIPanelWindow*> (details.sourceComponent.get());
    if (window != nullptr)
        if (auto* panel = findParentComponentOfClass<MDIPanel>())
            panel->addWindowToPanel (window, -1);
    if (self != nullptr)
        setDragOver (false);
}

void MDIPanelDragTarget::paint (juce::Graphics& g)
{
    g.fillAll (dragOver ? juce::Colours::goldenrod : juce::Colours::grey.withAlpha (0.3f));
}
