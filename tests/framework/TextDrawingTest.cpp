/*
 * Compares pixels to check nyo::drawText and nyo::invert. The text tests draw into transparent
 * images, so the ink found there shows where glyphs landed, and they use the framework's own
 * drawing as the reference. The helper paint puts its box at x = 10, which leaves room for ink
 * that strays to the left to be seen.
 */
#include "framework/TextDrawing.h"

#include "support/SamePixels.h"

#include <gtest/gtest.h>

namespace
{
/** The x range of the non-transparent pixels of a painted image; {-1, -1} when blank. */
std::pair<int, int> inkedColumns (const juce::Image& image)
{
    int first = -1, last = -1;
    // Columns run left to right: the first inked one sets first, and later ones keep moving last.
    // One inked pixel settles a column, and the alpha limit skips faint glyph edges.
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() > 60)
            {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return { first, last };
}

juce::Image paint (const juce::String& text, int boxWidth, bool ellipsis, bool keepEnd)
{
    juce::Image image (juce::Image::ARGB, 300, 20, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (14.0f));
    nyo::drawText (g, text, 10, 0, boxWidth, 20, juce::Justification::centredLeft, ellipsis, keepEnd);
    return image;
}
} // namespace

TEST (TextDrawing, ATooWideTextKeepsItsEndAndLosesItsBeginning)
{
    const juce::String text ("Qor-Edit main window with a rather long title");
    const auto width = juce::roundToInt (juce::Font (14.0f).getStringWidthFloat (text));
    // Half the text's width makes sure that it cannot fit.
    const auto box = width / 2;

    const auto kept = paint (text, box, true, true);
    const auto [first, last] = inkedColumns (kept);
    EXPECT_GE (first, 10) << "nothing left of the box";
    EXPECT_LE (last, 10 + box) << "nothing right of the box";
    EXPECT_GE (last, 10 + box - 4) << "the end sits against the right edge";

    // The kept glyphs are the text's last ones: the same picture as the text's tail drawn where it ends.
    const auto tail = text.fromLastOccurrenceOf (" ", true, false);
    // The tail is right-aligned in a box from 0 to 10 + box, so it ends at the same right edge as
    // the text under test.
    juce::Image reference (juce::Image::ARGB, 300, 20, true);
    {
        juce::Graphics g (reference);
        g.setColour (juce::Colours::black);
        g.setFont (juce::Font (14.0f));
        g.drawText (tail, 0, 0, 10 + box, 20, juce::Justification::centredRight, false);
    }
    const auto tailStart = inkedColumns (reference).first;
    // Starts at the tail's first ink, since the reference has nothing to compare further left. The
    // tolerance of 40 allows for glyphs placed at slightly different fractions of a pixel.
    for (int y = 0; y < 20; ++y)
        for (int x = tailStart; x < 10 + box; ++x)
            ASSERT_NEAR (kept.getPixelAt (x, y).getAlpha(), reference.getPixelAt (x, y).getAlpha(), 40)
                << x << "," << y;
}

TEST (TextDrawing, WithoutKeepEndOrWhenItFitsItDrawsAsTheFramework)
{
    const juce::String text ("Presets and banks");
    // Keeping the end takes all three: text too wide, ellipsis and keepEnd. Each case here lacks
    // at least one, so the result has to match the framework's drawing exactly.
    const std::tuple<const char*, int, bool, bool> cases[] = {
        { "fits, keep end", 280, true, true },
        { "too wide, ellipsis only", 40, true, false },
        { "too wide, no flags", 40, false, false },
        { "too wide, keep end without ellipsis", 40, false, true },
    };
    for (const auto& [name, box, ellipsis, keepEnd] : cases)
    {
        juce::Image framework (juce::Image::ARGB, 300, 20, true);
        {
            juce::Graphics g (framework);
            g.setColour (juce::Colours::black);
            g.setFont (juce::Font (14.0f));
            g.drawText (text, 10, 0, box, 20, juce::Justification::centredLeft, ellipsis);
        }
        EXPECT_TRUE (samePixels (paint (text, box, ellipsis, keepEnd), framework)) << name;
    }
}

TEST (TextDrawing, InvertTurnsColoursAroundKeepsAlphaAndLeavesOtherFormats)
{
    juce::Image argb (juce::Image::ARGB, 2, 1, true);
    argb.setPixelAt (0, 0, juce::Colour (0xff102030));
    argb.setPixelAt (1, 0, juce::Colour (0x80ff0000));
    ASSERT_TRUE (nyo::invert (argb));
    // Each channel becomes 255 minus itself: 10 turns into ef, 20 into df and 30 into cf, in
    // hexadecimal.
    EXPECT_EQ (argb.getPixelAt (0, 0), juce::Colour (0xffefdfcf));
    const auto half = argb.getPixelAt (1, 0);
    EXPECT_EQ (half.getAlpha(), 0x80);
    // ARGB images store colours multiplied by alpha, so reading a half-transparent pixel back can
    // be slightly off; hence limits instead of exact values.
    EXPECT_LE (half.getRed(), 2);
    EXPECT_GE (half.getGreen(), 253);
    EXPECT_GE (half.getBlue(), 253);

    juce::Image rgb (juce::Image::RGB, 1, 1, true);
    rgb.setPixelAt (0, 0, juce::Colour (0xff102030));
    // A refused image has to keep its pixels, and an image without data is refused too.
    EXPECT_FALSE (nyo::invert (rgb));
    EXPECT_EQ (rgb.getPixelAt (0, 0), juce::Colour (0xff102030));

    juce::Image none;
    EXPECT_FALSE (nyo::invert (none));
}
