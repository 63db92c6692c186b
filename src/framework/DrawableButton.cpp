/*
 * Draws a button from up to eight drawings, chosen by toggle, mouse and enabled state with
 * fallbacks for the ones left null. Setters store what they are given, and most ask for a repaint;
 * nothing is cached, so paintButton works out drawing, opacity, colours and bounds afresh on each
 * paint. It first asks isDrawnPlainly, which diverts a button with an empty drawing to
 * drawPlainly; otherwise it paints background, image and text in that order. getImageToDraw is the
 * one place that picks the drawing, so the plainness check and the painting agree.
 */
#include "DrawableButton.h"

#include <cmath>

namespace nyo
{
namespace
{
// Null stays null, because the image getters test for null to choose a fallback.
std::unique_ptr<juce::Drawable> copyDrawableIfNotNull (const juce::Drawable* d)
{
    return d != nullptr ? d->createCopy() : nullptr;
}
} // namespace

DrawableButton::DrawableButton (const juce::String& buttonName, ButtonStyle buttonStyle)
  : juce::Button (buttonName),
    style (buttonStyle)
{
    // The style given here alone picks the default backgrounds; a later setButtonStyle leaves them
    // as they are.
    if (style == ImageOnButtonBackground)
    {
        backgroundOff = juce::Colour (0xffbbbbbb);
        backgroundOn = juce::Colour (0xff333333);
    }
    else
    {
        backgroundOff = juce::Colours::transparentBlack;
        backgroundOn = juce::Colour (0xaabbbbbb);
    }
}

DrawableButton::~DrawableButton() = default;

void DrawableButton::setImages (const juce::Drawable* normal, const juce::Drawable* over, const juce::Drawable* down,
                                const juce::Drawable* disabled, const juce::Drawable* normalOn,
                                const juce::Drawable* overOn, const juce::Drawable* downOn,
                                const juce::Drawable* disabledOn)
{
    // All eight slots are replaced, so an argument left null clears the drawing set earlier for
    // that state.
    normalImage = copyDrawableIfNotNull (normal);
    overImage = copyDrawableIfNotNull (over);
    downImage = copyDrawableIfNotNull (down);
    disabledImage = copyDrawableIfNotNull (disabled);
    normalImageOn = copyDrawableIfNotNull (normalOn);
    overImageOn = copyDrawableIfNotNull (overOn);
    downImageOn = copyDrawableIfNotNull (downOn);
    disabledImageOn = copyDrawableIfNotNull (disabledOn);
    buttonStateChanged();
}

void DrawableButton::setButtonStyle (ButtonStyle newStyle)
{
    if (style != newStyle)
    {
        style = newStyle;
        buttonStateChanged();
    }
}

void DrawableButton::setEdgeIndent (int numPixelsIndent)
{
    edgeIndent = numPixelsIndent;
    repaint();
}

void DrawableButton::setBackgroundColours (const juce::Colour& toggledOffColour, const juce::Colour& toggledOnColour)
{
    if (backgroundOff != toggledOffColour || backgroundOn != toggledOnColour)
    {
        backgroundOff = toggledOffColour;
        backgroundOn = toggledOnColour;
        repaint();
    }
}

// The reference is to one of the two members, picked at the time of the call; it does not follow a
// later toggle.
const juce::Colour& DrawableButton::getBackgroundColour() const noexcept
{
    return getToggleState() ? backgroundOn : backgroundOff;
}

void DrawableButton::setTextTopLeftPosition (int x, int y) noexcept
{
    textPosition = { x, y };
}

void DrawableButton::setTextColours (juce::uint32 offNormal, juce::uint32 offOver, juce::uint32 offDown,
                                     juce::uint32 offDisabled, juce::uint32 onNormal, juce::uint32 onOver,
                                     juce::uint32 onDown, juce::uint32 onDisabled)
{
    textColours = { offNormal, offOver, offDown, offDisabled, onNormal, onOver, onDown, onDisabled };
    // A flag is needed because 0 is itself a valid ARGB value, so zeros in the array can't mean
    // "not set".
    textColoursSet = true;
    repaint();
}

void DrawableButton::setTextFont (juce::Typeface::Ptr typeface, unsigned int height)
{
    auto font = std::make_unique<juce::Font> (typeface);
    font->setHeight ((float) height);
    textFont = std::move (font);
}

juce::uint32 DrawableButton::getCurrentColour() const
{
    const bool on = getToggleState();

    if (! textColoursSet)
    {
        // The colours are optional: the framework's text colour stands in until the owner sets its own.
        const auto colour = findColour (on ? juce::DrawableButton::textColourOnId : juce::DrawableButton::textColourId);
        return colour.withMultipliedAlpha (isEnabled() ? 1.0f : 0.4f).getARGB();
    }

    // The on colours start at index 4: a toggled button held down reads index 4 + 2 = 6, onDown.
    const size_t base = on ? 4 : 0;

    // Down must be tested before over, since isOver() is also true while the button is held down.
    if (isDown())
        return textColours[base + 2];
    if (isOver())
        return textColours[base + 1];
    if (isEnabled())
        return textColours[base];
    return textColours[base + 3];
}

juce::Drawable* DrawableButton::getCurrentImage() const noexcept
{
    if (isDown())
        return getDownImage();
    if (isOver())
        return getOverImage();
    return getNormalImage();
}

juce::Drawable* DrawableButton::getNormalImage() const noexcept
{
    return (getToggleState() && normalImageOn != nullptr) ? normalImageOn.get() : normalImage.get();
}

juce::Drawable* DrawableButton::getOverImage() const noexcept
{
    if (getToggleState())
    {
        // An on state without its own over drawing prefers the normal on drawing to the off
        // state's over drawing, so the button still looks toggled.
        if (overImageOn != nullptr)
            return overImageOn.get();
        if (normalImageOn != nullptr)
            return normalImageOn.get();
    }

    return overImage != nullptr ? overImage.get() : normalImage.get();
}

juce::Drawable* DrawableButton::getDownImage() const noexcept
{
    // While toggled on, a missing downImageOn does not fall back to downImage; the search goes on
    // through the over drawings and ends at normalImage, which may be null.
    if (auto* d = getToggleState() ? downImageOn.get() : downImage.get())
        return d;
    return getOverImage();
}

juce::Drawable* DrawableButton::getImageToDraw (float& opacity) const noexcept
{
    opacity = 1.0f;

    if (isEnabled())
        return getCurrentImage();

    // Only the disabled drawing of the current toggle state counts, and it is drawn at full
    // opacity. Without one, the normal drawing is dimmed to 0.4 instead.
    if (auto* d = getToggleState() ? disabledImageOn.get() : disabledImage.get())
        return d;

    opacity = 0.4f;
    return getNormalImage();
}

juce::Rectangle<float> DrawableButton::getImageBounds() const
{
    auto r = getLocalBounds();
    // The indent is capped at 30% of each side, so at least about 40% is left for the image
    // however large edgeIndent is.
    auto indentX = juce::jmin (edgeIndent, proportionOfWidth (0.3f));
    auto indentY = juce::jmin (edgeIndent, proportionOfHeight (0.3f));

    if (style == ImageOnButtonBackground)
    {
        // At least a quarter is kept free on each side: a 100 x 40 button with indent 3 gets
        // indents 25 and 10, so the image area is 50 x 20.
        indentX = juce::jmax (getWidth() / 4, indentX);
        indentY = juce::jmax (getHeight() / 4, indentY);
    }
    else if (style == ImageAboveTextLabel)
    {
        // Reserves the label strip that paintButton fills, so both must use the same formula. At
        // 100 x 40 with indent 3 the strip is 10 high and the image area 94 x 24.
        r = r.withTrimmedBottom (juce::jmin (16, proportionOfHeight (0.25f)));
    }

    return r.reduced (indentX, indentY).toFloat();
}

void DrawableButton::drawImage (juce::Graphics& g, juce::Drawable& image, float opacity) const
{
    // The raw styles draw in the drawing's own coordinates, so getImageBounds and the edge indent
    // have no effect on them.
    if (style == ImageRaw || style == ImageRawWithText)
        image.draw (g, opacity);
    else
        image.drawWithin (g, getImageBounds(), juce::RectanglePlacement::centred, opacity);
}

bool DrawableButton::isDrawnPlainly() const noexcept
{
    float opacity = 1.0f;
    const auto* image = getImageToDraw (opacity);
    // A null drawing does not count as empty: such a button takes the normal path, with background
    // and any text but no image.
    return image != nullptr && image->getDrawableBounds().isEmpty();
}

void DrawableButton::drawPlainly (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto on = getToggleState();
    const auto background = findColour (on ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
    getLookAndFeel().drawButtonBackground (g, *this, background, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    const auto height = (float) getHeight();
    // Without an own font the size follows the height within 8 to 14: 24 pixels give 10.8, 40
    // would give 18 and is held at 14.
    g.setFont (textFont != nullptr ? *textFont : juce::Font (juce::jlimit (8.0f, 14.0f, height * 0.45f), juce::Font::bold));
    auto colour = findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
    if (textColoursSet)
        colour = juce::Colour (getCurrentColour());
    // The skin's text colours were chosen for its pictures, not for this background.
    if (std::abs (colour.getPerceivedBrightness() - background.getPerceivedBrightness()) < 0.4f)
        colour = background.contrasting (1.0f);
    // Dimmed after the contrast check, so that check compares the full colour. getCurrentColour
    // does not dim colours set by the owner, so they are dimmed once.
    g.setColour (isEnabled() ? colour : colour.withMultipliedAlpha (0.4f));
    g.drawFittedText (getButtonText(), getLocalBounds().reduced (3, 1), juce::Justification::centred, 2, 0.6f);
}

void DrawableButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);

    if (isDrawnPlainly())
    {
        drawPlainly (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    if (style == ImageOnButtonBackground)
        getLookAndFeel().drawButtonBackground (g, *this, getBackgroundColour(), shouldDrawButtonAsHighlighted,
                                               shouldDrawButtonAsDown);
    else
        g.fillAll (getBackgroundColour());

    float opacity = 1.0f;

    if (auto* image = getImageToDraw (opacity))
        drawImage (g, *image, opacity);

    if (style == ImageAboveTextLabel)
    {
        const int textH = juce::jmin (16, proportionOfHeight (0.25f));

        // The strip rounds to 0 on a button 1 pixel high, and then no text is drawn.
        if (textH > 0)
        {
            g.setFont ((float) textH);
            g.setColour (juce::Colours::black.withAlpha (isEnabled() ? 1.0f : 0.4f));
            g.drawFittedText (getButtonText(), textPosition.x + 2, textPosition.y + getHeight() - textH - 1,
                              getWidth() - 4, textH, juce::Justification::centred, 1, 0.7f);
        }
    }
    else if (style == ImageRawWithText)
    {
        if (textFont != nullptr)
            g.setFont (*textFont);
        else
            g.setFont (juce::Font ((float) getHeight()));

        g.setColour (juce::Colour (getCurrentColour()));
        g.drawFittedText (getButtonText(), textPosition.x + 10, textPosition.y, getWidth() - 2, getHeight(),
                          juce::Justification::centredLeft, 1, 0.7f);
    }
}

void DrawableButton::buttonStateChanged()
{
    repaint();
}

void DrawableButton::enablementChanged()
{
    // The base class updates its own button state first, so the repaint sees the new one.
    juce::Button::enablementChanged();
    buttonStateChanged();
}

void DrawableButton::colourChanged()
{
    // Colours are looked up while painting, so a repaint is enough to pick up a change.
    repaint();
}
} // namespace nyo
