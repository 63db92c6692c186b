/*
 * Paints a title-bar button as a glass square centred in its bounds, with one of two glyphs chosen
 * by the toggle state.
 */
#include "GlassWindowButton.h"

GlassWindowButton::GlassWindowButton (const juce::String& name, const juce::Colour& colourToUse,
                                      const juce::Path& normal, const juce::Path& toggled)
  : juce::Button (name),
    colour (colourToUse),
    normalGlyph (normal),
    toggledGlyph (toggled)
{
}

void GlassWindowButton::paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown)
{
    // The pressed look needs the mouse over the button as well. Disabling halves whichever value
    // was chosen, so 0.55 becomes 0.275.
    auto alpha = isMouseOverButton ? (isButtonDown ? 1.0f : 0.8f) : 0.55f;
    if (! isEnabled())
        alpha *= 0.5f;

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    const auto m = juce::jmin (width, height);
    // For a 30 x 20 button m is 20, d is 16, and the square starts at (6, 1).
    const auto d = 0.9f * m - 2.0f;
    const auto x = 0.05f * m + (width - m) / 2.0f;
    const auto y = 0.05f * m + (height - m) / 2.0f;
    if (d <= 0.0f)
        return;

    juce::LookAndFeel_V2::drawGlassLozenge (g, x, y, d, d, colour.withAlpha (alpha), 1.0f, 2.0f, false, false, false,
                                            false);

    const auto& glyph = getToggleState() ? toggledGlyph : normalGlyph;
    g.setColour (juce::Colours::white.withAlpha (alpha * 0.6f));
    // The glyph fills the middle 40 percent of the square and keeps its proportions.
    g.fillPath (glyph, glyph.getTransformToScaleToFit (x + 0.3f * d, y + 0.3f * d, 0.4f * d, 0.4f * d, true));
}
