/*
 * Tells the enclosing panel, if there is one, to update its order.
 */
#include "MDIManagerTabbedComponent.h"

#include "MDIPanel.h"

void MDIManagerTabbedComponent::currentTabChanged (int, const juce::String&)
{
    if (auto* panel = findParentComponentOfClass<MDIPanel>())
        panel->updateOrder();
}
