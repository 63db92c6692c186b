#pragma once

// The zoom magnifier: shows a component laid out at its design size scaled by any factor from 0.125 to 1000.
// At scale 1 the content is an ordinary child. At any other scale the content sits in a holder that is put on the
// desktop with an invisible peer (Nyo_MagnifyingPeer): the framework paints and dispatches events to the content as
// if it had a window of its own at design size, while this component paints the holder into an image, draws it
// scaled and hands its own mouse events to the invisible peer at design coordinates. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class Nyo_PeerHolderComp;
class Nyo_MagnifyingPeer;

/** Shows its content scaled; see the file comment. */
class Nyo_MagnifierComponent : public juce::Component
{
public:
    /** Shows content at scale 1. topLevelWindow serves the content's keys; the content is deleted with this
        component when deleteContent is set. */
    Nyo_MagnifierComponent (juce::Component* content, juce::Component* topLevelWindow, bool deleteContent);
    ~Nyo_MagnifierComponent() override;

    /** Sets the scale, clamped to 0.125 .. 1000; moves the content into the desktop holder or back. */
    void setScaleFactor (double newScale);
    double getScaleFactor() const noexcept { return scale; }

    juce::Component* getContentComponent() const noexcept { return content; }
    juce::Component* getTopLevelWindow() const noexcept { return topLevelWindow; }
    Nyo_PeerHolderComp* getHolder() const noexcept { return holder.get(); }

    /** The holder's invisible peer while the scale is not 1, else null. */
    juce::ComponentPeer* getMagnifyingPeer() const noexcept { return peer; }

    /** Puts the holder on the desktop again in front of every other desktop component, re-reading its peer. */
    void bringHolderToFront();

    void mouseMove (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void childBoundsChanged (juce::Component* child) override;

    static constexpr double minimumScale = 0.125, maximumScale = 1000.0;

private:
    void forwardMouse (const juce::MouseEvent& e, juce::ModifierKeys mods);
    static bool hasForwardingSource();
    static void sendToPeer (const std::function<void()>& send);
    juce::Point<float> toContent (juce::Point<float> magnifierPoint) const noexcept;

    juce::Component* content;
    juce::Component* topLevelWindow;
    std::unique_ptr<Nyo_PeerHolderComp> holder;
    double scale = 0.0;
    juce::ComponentPeer* peer = nullptr;
    bool deleteContent;
    juce::Graphics::ResamplingQuality resamplingQuality = juce::Graphics::highResamplingQuality;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Nyo_MagnifierComponent)
};
