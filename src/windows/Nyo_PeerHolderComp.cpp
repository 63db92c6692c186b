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

void Nyo_PeerHolderComp::moveToBackOfDesktop()
{
    auto& desktop = juce::Desktop::getInstance();
    if (! isOnDesktop() || desktop.getComponent (0) == this)
        return;
    // The desktop's order can only be changed by bringing a component to the front: bring every other one there in
    // its present order. That tells each one's listeners it came to the front (a drop shadow restacks behind its
    // window); the windows themselves stay where they are on the screen.
    juce::Array<juce::Component::SafePointer<juce::Component>> others;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != this)
            others.add (c);
    for (auto& c : others)
        if (c != nullptr && c->isOnDesktop())
            if (auto* otherPeer = c->getPeer())
                otherPeer->handleBroughtToFront();
}

bool Nyo_PeerHolderComp::hitTest (int x, int y)
{
    // Searches for what lies under a point reach the holder from its magnifier, and a search over the desktop's
    // components meets it at the back, where it covers the magnifier's area. Either way it stands in for the magnifier
    // and must pass the point over wherever the magnifier's window, or anything between the two, passes it over.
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
