/*
 * Checks that nyo::applyHSBCMultiplied recolours an image in place, for both the ARGB and the RGB
 * pixel layout, and leaves mask and null images alone. The tests fill small images, run the call
 * with a hue shift, two multipliers and a contrast, then read pixels back against a copy or a
 * known colour. Colour channels get a small tolerance for rounding, while alpha has to match
 * exactly.
 */
#include "framework/ImageColourAdjustment.h"

#include <gtest/gtest.h>

namespace
{
juce::Image filled (juce::Image::PixelFormat format, juce::Colour colour, int w = 5, int h = 3)
{
    juce::Image image (format, w, h, false);
    image.clear (image.getBounds(), colour);
    return image;
}

// Alpha is not compared here, so a test that cares about it has to check it separately.
void expectNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    EXPECT_NEAR (actual.getRed(), expected.getRed(), tolerance);
    EXPECT_NEAR (actual.getGreen(), expected.getGreen(), tolerance);
    EXPECT_NEAR (actual.getBlue(), expected.getBlue(), tolerance);
}
} // namespace

TEST (ImageColourAdjustment, NeutralValuesChangeOnlyByRoundingAndKeepAlpha)
{
    for (auto format : { juce::Image::ARGB, juce::Image::RGB })
    {
        auto image = filled (format, juce::Colour (0xff4080c0));
        // An Image is a handle to shared pixels, so a plain assignment would change along with the
        // original and hide every difference.
        const auto before = image.createCopy();
        nyo::applyHSBCMultiplied (image, 0.0f, 1.0f, 1.0f, 0.0f);

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                expectNear (image.getPixelAt (x, y), before.getPixelAt (x, y), 1);
                EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), before.getPixelAt (x, y).getAlpha());
            }
    }

    // Created cleared, so the pixels that are not set stay fully transparent and pixel (1, 1)
    // tests alpha 0.
    juce::Image translucent (juce::Image::ARGB, 2, 2, true);
    translucent.setPixelAt (0, 0, juce::Colour (0x80402010));
    const auto alpha = translucent.getPixelAt (0, 0).getAlpha();
    nyo::applyHSBCMultiplied (translucent, 0.0f, 1.0f, 1.0f, 0.0f);
    EXPECT_EQ (translucent.getPixelAt (0, 0).getAlpha(), alpha);
    EXPECT_EQ (translucent.getPixelAt (1, 1).getAlpha(), 0);
}

TEST (ImageColourAdjustment, RecoloursBothColourFormatsThroughTheirOwnLayout)
{
    // Half of 0xfe (254) is 127, or 0x7f, while 0x80 times 4 passes the top of the range and stops
    // at 255. Red without saturation keeps its full brightness and so turns white.
    const struct
    {
        const char* name;
        float hue, saturation, brightness, contrast;
        juce::Colour in, out;
    } cases[] = {
        { "hue by a third turns red green", 1.0f / 3.0f, 1.0f, 1.0f, 0.0f, juce::Colour (0xffff0000),
          juce::Colour (0xff00ff00) },
        { "no saturation gives grey", 0.0f, 0.0f, 1.0f, 0.0f, juce::Colour (0xffff0000), juce::Colour (0xffffffff) },
        { "half brightness", 0.0f, 1.0f, 0.5f, 0.0f, juce::Colour (0xff0000fe), juce::Colour (0xff00007f) },
        { "brightness is limited", 0.0f, 1.0f, 4.0f, 0.0f, juce::Colour (0xff000080), juce::Colour (0xff0000ff) },
        { "contrast 100 spreads 191 and 64", 0.0f, 1.0f, 1.0f, 100.0f, juce::Colour (0xffbfbf40),
          juce::Colour (0xffffff00) },
    };

    for (auto format : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + (format == juce::Image::RGB ? " (RGB)" : " (ARGB)"));
            // An odd width makes the RGB rows end off a 4-byte boundary, where a 4-byte walk would overrun.
            auto image = filled (format, c.in, 7, 5);
            nyo::applyHSBCMultiplied (image, c.hue, c.saturation, c.brightness, c.contrast);
            expectNear (image.getPixelAt (0, 0), c.out, 2);
            // The far corner of the 7 by 5 image shows that the walk reached the last pixel of the
            // last row.
            expectNear (image.getPixelAt (6, 4), c.out, 2);
        }
}

TEST (ImageColourAdjustment, SingleChannelAndNullImagesAreLeftAlone)
{
    // This format stores alpha only, so comparing alpha covers the whole pixel. The arguments are
    // strong enough to change a colour image visibly.
    auto mask = filled (juce::Image::SingleChannel, juce::Colour (0x80ffffff), 7, 3);
    const auto before = mask.createCopy();
    nyo::applyHSBCMultiplied (mask, 0.5f, 0.0f, 0.2f, 100.0f);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ (mask.getPixelAt (x, y).getAlpha(), before.getPixelAt (x, y).getAlpha());

    juce::Image none;
    nyo::applyHSBCMultiplied (none, 0.5f, 0.5f, 0.5f, 50.0f);
    EXPECT_FALSE (none.isValid());
}
