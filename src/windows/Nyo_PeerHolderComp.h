#pragma once

// The holder that carries magnified content on the desktop with an invisible peer. Message thread only.

#include "windows/Nyo_MagnifierContainer.h"

/** Carries the magnifier's content while the scale is not 1; its peer is a Nyo_MagnifyingPeer. */
class Nyo_PeerHolderComp : public Nyo_MagnifierContainer
{
public:
    explicit Nyo_PeerHolderComp (Nyo_MagnifierComponent& magnifier);
    ~Nyo_PeerHolderComp() override;

    /** Takes the size of its first child and tells the magnifier. */
    void resizeFromContent();

    /** Moves the holder to the back of the desktop's order, every other desktop component keeping its place
        relative to the rest. The framework's X11 windows take each desktop component in front of them for one with
        a native window, which the holder's peer is not. Does nothing while the holder is off the desktop or at the
        back already. */
    void moveToBackOfDesktop();

    /** Hit only where the magnifier itself would be: a window that lets the mouse pass (one dragged onto a dock)
        lets it pass through the holder over its content too. */
    bool hitTest (int x, int y) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void childBoundsChanged (juce::Component* child) override;
    juce::ComponentPeer* createNewPeer (int styleFlags, void* nativeWindowToAttachTo) override;
    juce::Component* getTopLevelWindowComponent() override;
    Nyo_MagnifierComponent* getMagnifierComponent() override { return &magnifier; }

private:
    Nyo_MagnifierComponent& magnifier;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Nyo_PeerHolderComp)
};
