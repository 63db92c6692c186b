/*
 * Draws a line of text so that its end survives a narrow box, and inverts ARGB images in place.
 * drawText() leaves all but the end-keeping case to JUCE; for that one it measures the text as
 * glyphs, drops those at the front that do not fit and draws the rest.
 */
#include "TextDrawing.h"

namespace nyo
{
void drawText (juce::Graphics& g, const juce::String& text, int x, int y, int width, int height,
               juce::Justification justification, bool useEllipsesIfTooBig, bool keepEnd)
{
    if (! (useEllipsesIfTooBig && keepEnd))
    {
        g.drawText (text, x, y, width, height, justification, useEllipsesIfTooBig);
        return;
    }

    if (text.isEmpty() || width <= 0 || height <= 0)
        return;

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (g.getCurrentFont(), text, 0.0f, 0.0f);
    const auto numGlyphs = glyphs.getNumGlyphs();
    if (numGlyphs == 0)
        return;

    const auto textRight = glyphs.getGlyph (numGlyphs - 1).getRight();
    if (textRight <= (float) width)
    {
        g.drawText (text, x, y, width, height, justification, false);
        return;
    }

    // Too wide: the glyphs that start left of the box go, and the rest ends at the box's right edge.
    const auto shift = (float) width - textRight;
    // With a width of 50 and a text reaching to 80, shift is -30, so leading glyphs whose left
    // edge is below 30 go.
    int firstKept = 0;
    while (firstKept < numGlyphs && glyphs.getGlyph (firstKept).getLeft() + shift < 0.0f)
        ++firstKept;
    glyphs.removeRangeOfGlyphs (0, firstKept);
    if (glyphs.getNumGlyphs() == 0)
        return;

    // Only the caller's vertical placement is kept; right alignment replaces the horizontal one.
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), (float) x, (float) y, (float) width, (float) height,
                          juce::Justification (juce::Justification::right | justification.getOnlyVerticalFlags()));
    glyphs.draw (g);
}

bool invert (juce::Image& image)
{
    if (! image.isValid() || image.getFormat() != juce::Image::ARGB)
        return false;

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < data.height; ++y)
    {
        auto* pixel = reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (y));
        for (int x = 0; x < data.width; ++x, ++pixel)
        {
            const auto alpha = pixel->getAlpha();
            // A premultiplied colour byte is at most alpha, so the result stays between 0 and
            // alpha: alpha 128 with red 100 gives 28.
            pixel->setARGB (alpha, (juce::uint8) (alpha - pixel->getRed()), (juce::uint8) (alpha - pixel->getGreen()),
                            (juce::uint8) (alpha - pixel->getBlue()));
        }
    }
    return true;
}
} // namespace nyo
