#pragma once

// The invisible window peer of the magnifier's holder: it has no native window; it maps positions between the
// content's design coordinates and the magnifier's, sends repaints to the magnifier scaled and lends focus from the
// magnifier's real window. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class Nyo_MagnifierComponent;

/** A peer without a native window, made by Nyo_PeerHolderComp for the magnifier. */
class Nyo_MagnifyingPeer : public juce::ComponentPeer
{
public:
    Nyo_MagnifyingPeer (juce::Component& holder, int styleFlags, Nyo_MagnifierComponent& magnifier);
    ~Nyo_MagnifyingPeer() override;

    /** The magnifier's real window, so that cursors and outside drags of the content land there; null without one. */
    void* getNativeHandle() const override;
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>&, bool) override {}
    juce::Rectangle<int> getBounds() const override;
    juce::Point<int> getScreenPosition() const;
    juce::Point<float> localToGlobal (juce::Point<float> relativePosition) override;
    juce::Point<float> globalToLocal (juce::Point<float> screenPosition) override;
    using juce::ComponentPeer::globalToLocal;
    using juce::ComponentPeer::localToGlobal;
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> localPos, bool trueIfInAChildWindow) const override;
    OptionalBorderSize getFrameSizeIfPresent() const override { return OptionalBorderSize { {} }; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return true; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override;
    void grabFocus() override;
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override;
    void repaint (const juce::Rectangle<int>& area) override;
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }

    /** The magnifier's rectangle that a content area at the given scale covers, with a pixel to spare. */
    static juce::Rectangle<int> scaledRepaintArea (juce::Rectangle<int> area, double scale) noexcept;

private:
    Nyo_MagnifierComponent& magnifier;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Nyo_MagnifyingPeer)
};
