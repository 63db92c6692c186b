#pragma once

// Components that can hold magnified content: the window content that owns the magnifier and the holder that
// carries the content on the desktop. Content that needs its real window walks up its parents to the nearest
// container. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class Nyo_MagnifierComponent;

/** A component that can hold magnified content and names the real window that serves it. */
class Nyo_MagnifierContainer : public juce::Component
{
public:
    /** The real top-level window whose key listeners serve the magnified content, or null. */
    virtual juce::Component* getTopLevelWindowComponent() = 0;

    /** The magnifier that shows the content. */
    virtual Nyo_MagnifierComponent* getMagnifierComponent() = 0;

    /** The nearest container among the parents of c (c itself not included), or null. */
    static Nyo_MagnifierContainer* findContainerOf (const juce::Component* c) noexcept
    {
        return c != nullptr ? c->findParentComponentOfClass<Nyo_MagnifierContainer>() : nullptr;
    }
};
