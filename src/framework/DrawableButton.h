#pragma once

// The editor's drawable button: the framework's button that shows drawings for its states, with a text position,
// eight state-dependent text colours, an owned text font, the ImageRawWithText style (the image unscaled with the
// button text beside it) and greyer default background colours. A skinned button whose picture is missing (an empty
// drawing, as a skin with a damaged archive gives) is drawn as a plain button with its text, so it stays usable.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace nyo
{
class DrawableButton : public juce::Button
{
public:
    enum ButtonStyle
    {
        ImageFitted,             // the image fitted and centred into the button
        ImageRaw,                // the image unscaled at its own position
        ImageAboveTextLabel,     // the image fitted above a text label
        ImageOnButtonBackground, // the image over the look-and-feel's button background
        ImageRawWithText         // the image unscaled at the origin, the button text drawn beside it
    };

    DrawableButton (const juce::String& buttonName, ButtonStyle buttonStyle);
    ~DrawableButton() override;

    /** The drawings for each state; copies are kept. Null drawings fall back as the framework's button does. */
    void setImages (const juce::Drawable* normalImage, const juce::Drawable* overImage = nullptr,
                    const juce::Drawable* downImage = nullptr, const juce::Drawable* disabledImage = nullptr,
                    const juce::Drawable* normalImageOn = nullptr, const juce::Drawable* overImageOn = nullptr,
                    const juce::Drawable* downImageOn = nullptr, const juce::Drawable* disabledImageOn = nullptr);

    void setButtonStyle (ButtonStyle newStyle);
    ButtonStyle getStyle() const noexcept { return style; }

    void setEdgeIndent (int numPixelsIndent);
    int getEdgeIndent() const noexcept { return edgeIndent; }

    /** Background fills for the off and on toggle states; repaints only when one changed. */
    void setBackgroundColours (const juce::Colour& toggledOffColour, const juce::Colour& toggledOnColour);
    const juce::Colour& getBackgroundColour() const noexcept;

    /** Offset of the text box (styles ImageAboveTextLabel and ImageRawWithText); no repaint. */
    void setTextTopLeftPosition (int x, int y) noexcept;
    juce::Point<int> getTextTopLeftPosition() const noexcept { return textPosition; }

    /** The eight ARGB text colours: off normal, over, down, disabled, then the same four for the on state. */
    void setTextColours (juce::uint32 offNormal, juce::uint32 offOver, juce::uint32 offDown, juce::uint32 offDisabled,
                         juce::uint32 onNormal, juce::uint32 onOver, juce::uint32 onDown, juce::uint32 onDisabled);

    /** Text font made from the typeface at this height; the button owns it and drops an earlier one. */
    void setTextFont (juce::Typeface::Ptr typeface, unsigned int height);
    const juce::Font* getTextFont() const noexcept { return textFont.get(); }

    /** The text colour for the current state. Until setTextColours ran, the look-and-feel's drawable-button text
        colour for the toggle state (at 0.4 opacity when disabled). */
    juce::uint32 getCurrentColour() const;

    juce::Drawable* getCurrentImage() const noexcept;
    juce::Drawable* getNormalImage() const noexcept;
    juce::Drawable* getOverImage() const noexcept;
    juce::Drawable* getDownImage() const noexcept;

    /** Whether the drawing for the state is set but empty (its picture is missing), so the button is drawn plainly: the
        look-and-feel's button background with the button text centred. */
    bool isDrawnPlainly() const noexcept;

    /** The area the image is fitted into for the fitted styles. */
    virtual juce::Rectangle<float> getImageBounds() const;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void buttonStateChanged() override;
    void enablementChanged() override;
    void colourChanged() override;

private:
    /** The drawing for the state, with the opacity it is drawn at. */
    juce::Drawable* getImageToDraw (float& opacity) const noexcept;
    void drawImage (juce::Graphics&, juce::Drawable& image, float opacity) const;
    void drawPlainly (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown);

    ButtonStyle style;
    std::unique_ptr<juce::Drawable> normalImage, overImage, downImage, disabledImage, normalImageOn, overImageOn,
        downImageOn, disabledImageOn;
    juce::Colour backgroundOff, backgroundOn;
    int edgeIndent = 3;

    std::array<juce::uint32, 8> textColours {};
    bool textColoursSet = false;
    std::unique_ptr<juce::Font> textFont;
    juce::Point<int> textPosition;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrawableButton)
};
} // namespace nyo
