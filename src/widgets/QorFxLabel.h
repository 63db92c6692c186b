#pragma once

// The skinned static text of the parameter widgets: names and units. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** A text drawn fitted in a skin typeface (below the editor) or the framework's plain 13-point font (elsewhere). */
class QorFxLabel : public juce::Component, public juce::ChangeBroadcaster
{
public:
    /** typeface names a ".stf" entry of the skin; colour is ARGB; the last flag is kept and not used. */
    QorFxLabel (const juce::String& text, const juce::String& typeface, float height, juce::uint32 colour,
                juce::Justification justification, bool unused);
    ~QorFxLabel() override;

    /** Replaces the text; repaints only when it changed. */
    void setLabel (const juce::String& newText);
    const juce::String& getLabel() const noexcept { return text; }

    /** The font the next paint uses (made on the first paint, then kept). */
    juce::Font getPaintFont();

    void paint (juce::Graphics& g) override;

    static constexpr float plainFontHeight = 13.0f;
    static constexpr int maximumLines = 3;

private:
    juce::String text, typefaceName;
    float fontHeight;
    juce::Colour colour;
    juce::Justification justification;
    bool unusedFlag;
    std::optional<juce::Font> font;
    bool skinFont = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QorFxLabel)
};
