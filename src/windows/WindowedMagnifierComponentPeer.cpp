#include "windows/WindowedMagnifierComponentPeer.h"

#include "windows/Nyo_MagnifierComponent.h"
#include "windows/Nyo_PeerHolderComp.h"

WindowedMagnifierComponentPeer::WindowedMagnifierComponentPeer (juce::Component* contentToShow,
                                                                juce::TopLevelWindow* topLevelWindow,
                                                                bool deleteContent)
  : magnifier (std::make_unique<Nyo_MagnifierComponent> (contentToShow, topLevelWindow, deleteContent)),
    content (contentToShow),
    window (topLevelWindow)
{
    setName ("WindowedMagnifierComponentPeer");
    addAndMakeVisible (magnifier.get());
    magnifier->setScaleFactor (0.01);
    if (content != nullptr)
        content->setSize (1, 1);
    setSize (1, 1);
    setVisible (true);
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

WindowedMagnifierComponentPeer::~WindowedMagnifierComponentPeer()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    magnifier.reset();
}

void WindowedMagnifierComponentPeer::setDefaultSize (int w, int h)
{
    designWidth = w;
    designHeight = h;
    setSize (w, h);
    if (content != nullptr)
        content->setSize (w, h);
    magnifier->setSize (w, h);
    resized();
}

double WindowedMagnifierComponentPeer::getContentWidth() const noexcept
{
    return designWidth * magnifier->getScaleFactor();
}

double WindowedMagnifierComponentPeer::getContentHeight() const noexcept
{
    return designHeight * magnifier->getScaleFactor();
}

void WindowedMagnifierComponentPeer::resized()
{
    if (designWidth <= 0)
        return;
    // The width sets the scale while the window keeps the editor's proportions; in a box of other proportions the
    // editor is fitted whole, never cut at the bottom.
    auto scale = getWidth() / (double) designWidth;
    if (designHeight > 0 && getHeight() > 0)
        scale = juce::jmin (scale, getHeight() / (double) designHeight);
    magnifier->setScaleFactor (scale);
    if (scale < 1.0)
        magnifier->setSize (designWidth, designHeight); // the invisible peer takes design coordinates over all of it
}

juce::Component* WindowedMagnifierComponentPeer::getTopLevelWindowComponent()
{
    return window;
}

void WindowedMagnifierComponentPeer::globalFocusChanged (juce::Component* focused)
{
    // Whenever the main window itself gains the focus, the invisible peer is made anew and kept at the back of the
    // desktop's order (see Nyo_MagnifierComponent), unless it is there already.
    if (magnifier->getMagnifyingPeer() == nullptr || magnifier->getHolder() == nullptr || window == nullptr
        || focused != window || ! window->hasKeyboardFocus (false))
        return;
    auto& desktop = juce::Desktop::getInstance();
    if (desktop.getNumComponents() > 0 && desktop.getComponent (0) == magnifier->getHolder())
        return;
    magnifier->putHolderOnDesktopAgain();
    resized();
}

void WindowedMagnifierComponentPeer::changeSkinCallback()
{
    resized();
}
