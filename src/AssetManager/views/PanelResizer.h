#pragma once

// PanelResizer: the vertical divider of an asset-manager view that the user drags to change the width of the tree
// panel or of the info panel. The view places it, sets its drag limits in its layout and lays itself out again on
// every change message the divider sends after an accepted drag step. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class AssetManagerComponent;

class PanelResizer : public juce::Component, public juce::ChangeBroadcaster
{
public:
    /** The divider paints in shades of the owner's view colour; the owner is not owned. */
    explicit PanelResizer (AssetManagerComponent* owner);
    ~PanelResizer() override;

    /** Set by the view's layout when the allowed range shrank to one position: only the cursor changes. */
    bool locked = false;
    /** The smallest and largest x (in the parent's coordinates) a drag may put the divider at. */
    int minX = 0, maxX = 0;

    /** The width of every divider. */
    static constexpr int thickness = 6;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    juce::MouseCursor getMouseCursor() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The fill colour for a view colour, hovered (or dragged) or not. */
    static juce::Colour shadeOf (juce::Colour viewColour, bool highlighted);

    const juce::Image& getGripper() const noexcept { return gripper; }

private:
    AssetManagerComponent* owner = nullptr;
    juce::Image gripper;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelResizer)
};
