#pragma once

// The reduced-opacity look of a disabled parameter widget: set as the component effect of the whole widget.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

/** Draws the component's image at a fixed fraction of its opacity. */
class WidgetDimEffect final : public juce::ImageEffectFilter
{
public:
    /** opacity: 0 (invisible) .. 1 (unchanged); knobs and toggles use 0.5, value menus 0.05. */
    explicit WidgetDimEffect (float opacity);

    float getOpacity() const noexcept { return opacity; }

    void applyEffect (juce::Image& sourceImage, juce::Graphics& destContext, float scaleFactor, float alpha) override;

private:
    float opacity;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WidgetDimEffect)
};
