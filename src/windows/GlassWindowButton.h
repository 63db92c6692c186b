#pragma once

// The title-bar buttons of every window: a rounded glass square in one colour with a white glyph. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

/** A title-bar button; the toggled glyph is shown while the toggle state is on. */
class GlassWindowButton : public juce::Button
{
public:
    /** The glyphs may use any coordinate range: they are scaled into the middle of the square. */
    GlassWindowButton (const juce::String& name, const juce::Colour& colour, const juce::Path& normalGlyph,
                       const juce::Path& toggledGlyph);

    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;

    juce::Colour getColour() const noexcept { return colour; }
    const juce::Path& getNormalGlyph() const noexcept { return normalGlyph; }
    const juce::Path& getToggledGlyph() const noexcept { return toggledGlyph; }

private:
    juce::Colour colour;
    juce::Path normalGlyph, toggledGlyph;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlassWindowButton)
};
