#include "WidgetDimEffect.h"

WidgetDimEffect::WidgetDimEffect (float fraction)
  : opacity (juce::jlimit (0.0f, 1.0f, fraction))
{
}

void WidgetDimEffect::applyEffect (juce::Image& sourceImage, juce::Graphics& destContext, float, float alpha)
{
    // The framework hands over a context already scaled to the image's pixels.
    destContext.setOpacity (alpha * opacity);
    destContext.drawImageAt (sourceImage, 0, 0);
}
