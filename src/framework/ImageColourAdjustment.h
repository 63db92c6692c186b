#pragma once

// Colour adjustment of a whole image in place, used to tint the magnified editor. Any thread that owns the image.

#include <juce_graphics/juce_graphics.h>

namespace nyo
{
/** Shifts every pixel's hue by hue (turns, wrapped), multiplies its saturation and brightness (limited to 0..1) and,
    when contrast is not 0, spreads each colour byte around the middle by ((contrast + 100) / 100)^2. Alpha stays.
    ARGB and RGB images are recoloured through their own pixel layout; a single-channel image holds no colour and
    is left as it is, as is a null image. Neutral values: 0, 1, 1, 0. */
void applyHSBCMultiplied (juce::Image& image, float hue, float saturation, float brightness, float contrast);
} // namespace nyo
