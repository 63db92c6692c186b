/*
 * Recolours an image in place. The settings are gathered once into an Adjustment, with contrast
 * turned into a squared factor; each pixel then goes from RGB to hue, saturation and brightness,
 * back to RGB, and last through the contrast curve.
 */
#include "ImageColourAdjustment.h"

#include <cmath>

namespace nyo
{
namespace
{
struct Adjustment
{
    float hue, saturation, brightness;
    bool hasContrast;
    float factor;

    juce::uint8 contrasted (juce::uint8 c) const noexcept
    {
        // With factor 4, byte 100 gives 17.5, stored as 17, and byte 200 gives 417.5, limited to
        // 255; without the limit the cast to a byte would be undefined.
        const float v = (((float) c / 255.0f - 0.5f) * factor + 0.5f) * 255.0f;
        return (juce::uint8) juce::jlimit (0.0f, 255.0f, v);
    }

    template <typename Pixel>
    void apply (Pixel& pixel, juce::uint8 alpha) const noexcept
    {
        float h = 0.0f, s = 0.0f, b = 0.0f;
        juce::Colour (pixel.getRed(), pixel.getGreen(), pixel.getBlue(), alpha).getHSB (h, s, b);
        const juce::Colour adjusted (h + hue, s * saturation, b * brightness, alpha);
        auto red = adjusted.getRed(), green = adjusted.getGreen(), blue = adjusted.getBlue();

        if (hasContrast)
        {
            red = contrasted (red);
            green = contrasted (green);
            blue = contrasted (blue);
        }

        pixel.setARGB (alpha, red, green, blue);
    }
};
} // namespace

void applyHSBCMultiplied (juce::Image& image, float hue, float saturation, float brightness, float contrast)
{
    // Past this check a format other than ARGB is taken as RGB by the loop's else branch.
    if (! image.isValid() || image.getFormat() == juce::Image::SingleChannel)
        return;

    // At contrast 0 the factor is 1, yet the trip through float and the truncating cast could
    // still lower a byte by one, so the step is skipped.
    const bool hasContrast = contrast < 0.0f || contrast > 0.0f;
    const auto scale = (contrast + 100.0f) / 100.0f;
    const Adjustment adjustment { hue, saturation, brightness, hasContrast, (float) std::pow ((double) scale, 2.0) };

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    const bool argb = image.getFormat() == juce::Image::ARGB;

    for (int y = 0; y < data.height; ++y)
    {
        for (int x = 0; x < data.width; ++x)
        {
            auto* bytes = data.getPixelPointer (x, y);

            // Each format through its own pixel type, so the pixel stride and byte order are always the image's.
            if (argb)
            {
                auto& pixel = *reinterpret_cast<juce::PixelARGB*> (bytes);
                adjustment.apply (pixel, pixel.getAlpha());
            }
            else
            {
                adjustment.apply (*reinterpret_cast<juce::PixelRGB*> (bytes), 0xff);
            }
        }
    }
}
} // namespace nyo
