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
