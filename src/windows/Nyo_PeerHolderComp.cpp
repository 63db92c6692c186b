#include "windows/Nyo_PeerHolderComp.h"

#include "windows/Nyo_MagnifierComponent.h"
#include "windows/Nyo_MagnifyingPeer.h"

Nyo_PeerHolderComp::Nyo_PeerHolderComp (Nyo_MagnifierComponent& owner)
  : magnifier (owner)
{
    setName ("Nyo_PeerHolderComp");
    setVisible (true);
}

Nyo_PeerHolderComp::~Nyo_PeerHolderComp()
{
    removeFromDesktop();
}

void Nyo_PeerHolderComp::resizeFromContent()
{
    if (auto* child = getChildComponent (0))
        setSize (child->getWidth(), child->getHeight());
    magnifier.childBoundsChanged (this);
}

bool Nyo_PeerHolderComp::hitTest (int x, int y)
{
    // The holder lies on the desktop over the magnifier's window, in front of every other window, and stands in for
    // the magnifier there. So a search for what lies under a point (a drag's search for its drop target) must pass
    // it over wherever the magnifier's window, or anything between the two, passes the point over.
    const auto scale = magnifier.getScaleFactor();
    const juce::Point<float> inMagnifier ((float) (x * scale), (float) (y * scale));
    for (juce::Component* c = &magnifier; c != nullptr; c = c->getParentComponent())
    {
        const auto p = c->getLocalPoint (&magnifier, inMagnifier).roundToInt();
        if (! c->hitTest (p.x, p.y))
            return false;
    }
    return Nyo_MagnifierContainer::hitTest (x, y);
}

void Nyo_PeerHolderComp::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (auto* parent = magnifier.getParentComponent())
        parent->mouseWheelMove (e.getEventRelativeTo (parent), wheel);
}

void Nyo_PeerHolderComp::childBoundsChanged (juce::Component*)
{
    resizeFromContent();
}

juce::ComponentPeer* Nyo_PeerHolderComp::createNewPeer (int, void*)
{
    return new Nyo_MagnifyingPeer (*this, 0, magnifier);
}

juce::Component* Nyo_PeerHolderComp::getTopLevelWindowComponent()
{
    return magnifier.getTopLevelWindow();
}
