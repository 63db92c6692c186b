#pragma once

// The skin-change registry: every iSkinableComponent registers itself here while it exists, and the skin manager
// calls skinChanged() after a new skin was loaded. Not a DeletedAtShutdown object: the application deletes it
// explicitly at shutdown, after the look-and-feel and the settings files; afterwards it is never created again.
// Message thread only (only the creation of the singleton is locked).

#include "core/ManagerSingleton.h"

#include <juce_core/juce_core.h>

class iSkinableComponent;

class SkinableComponentList
{
    QE_DECLARE_SINGLETON (SkinableComponentList)

public:
    SkinableComponentList() = default;
    ~SkinableComponentList();

    /** Adds a component once; null and pointers already held are ignored. The list does not own it. */
    void addSkinableComponent (iSkinableComponent* component);

    /** Removes a component; a pointer that is not registered is ignored. */
    void removeSkinableComponent (iSkinableComponent* component);

    /** Calls changeSkinCallback() of every registered component, from the highest address down. A callback may
        register or unregister components (itself included) without the walk reading past the end. */
    void skinChanged();

    int size() const noexcept { return components.size(); }
    bool contains (iSkinableComponent* component) const noexcept { return components.contains (component); }

private:
    juce::SortedSet<iSkinableComponent*> components;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SkinableComponentList)
};
