/*
 * Draws the thumb of a linear slider and turns mouse drags into a shown value. The fraction places
 * the thumb, while the shown value feeds the readout and the bubble. A drag computes both from the
 * mouse position and broadcasts if the shown value changed; setPosition takes both from the caller
 * instead. Press, release and double-click go on to the parent in its own coordinates, but drags
 * are handled here alone.
 */
#include "QorFxSliderKnobLinearOverlay.h"

#include "QorFxReadout.h"
#include "core/SettingsKeys.h"
#include "iQorFxWidget.h"
#include "skins/SkinPictures.h"

using namespace WidgetValueMappings;

QorFxSliderKnobLinearOverlay::QorFxSliderKnobLinearOverlay (const juce::String& thumbImage,
                                                            const juce::String& thumbOverImage,
                                                            const juce::String& thumbDownImage,
                                                            const juce::String& modifierThumbImage,
                                                            QorFxReadout* readoutToWrite, bool isHorizontal)
  : thumbName (thumbImage),
    thumbOverName (thumbOverImage),
    thumbDownName (thumbDownImage),
    readout (readoutToWrite),
    horizontal (isHorizontal)
{
    // Looks the images up by name, so the names must already be set by the initialiser list.
    setThumbStatesEnabled (true);
    if (modifierThumbImage.isNotEmpty())
        modifierThumb = SkinPictures::image (modifierThumbImage); // kept for skins that draw it; never drawn here
    writeReadout();
}

QorFxSliderKnobLinearOverlay::~QorFxSliderKnobLinearOverlay() = default;

SliderSetup QorFxSliderKnobLinearOverlay::getSetup() const
{
    SliderSetup setup;
    setup.range = range;
    setup.type = valueType;
    setup.secondGeneration = iQorFxWidget::isSecondGeneration();
    setup.decimals = decimals;
    return setup;
}

void QorFxSliderKnobLinearOverlay::setPosition (const SliderPosition& position)
{
    // Both fields are set before the readout and the repaint, which read them.
    shown = position.shown;
    fraction = position.fraction;
    writeReadout();
    repaint();
}

void QorFxSliderKnobLinearOverlay::setRange (const Range& newRange)
{
    // Sanitising comes first so that the decimals follow the sanitised interval. The readout keeps
    // its text until the next setPosition or drag.
    range = newRange.sanitised();
    decimals = decimalsForInterval (range.interval);
}

void QorFxSliderKnobLinearOverlay::setThumbStatesEnabled (bool enabled)
{
    // Loaded first because the other two states fall back to this image when enabled is false.
    thumb = SkinPictures::image (thumbName);
    thumbOver = enabled ? SkinPictures::image (thumbOverName) : thumb;
    thumbDown = enabled ? SkinPictures::image (thumbDownName) : thumb;
    repaint();
}

juce::String QorFxSliderKnobLinearOverlay::getReadoutText() const
{
    return formatValue (shown, decimals);
}

void QorFxSliderKnobLinearOverlay::writeReadout()
{
    if (readout != nullptr)
        readout->setValue (getReadoutText());
}

void QorFxSliderKnobLinearOverlay::showBubble (int milliseconds)
{
    bubble.showAt (*this, getReadoutText() + unitText, milliseconds);
}

juce::Point<int> QorFxSliderKnobLinearOverlay::getThumbPosition() const
{
    // The thumb moves over the area less its own size: width 35, thumb 10 and fraction 0.5 give
    // 12.5, which rounds to the even 12.
    if (horizontal)
        return { truncToInt (roundHalfEven ((getWidth() - thumb.getWidth()) * static_cast<double> (fraction))), 0 };
    return { 0, truncToInt (roundHalfEven ((getHeight() - thumb.getHeight()) * static_cast<double> (fraction))) };
}

const juce::Image& QorFxSliderKnobLinearOverlay::getCurrentThumbImage() const
{
    if (dragging)
        return thumbDown;
    return underMouse ? thumbOver : thumb;
}

void QorFxSliderKnobLinearOverlay::paint (juce::Graphics& g)
{
    const auto& image = getCurrentThumbImage();
    if (image.isValid())
        g.drawImageAt (image, getThumbPosition().x, getThumbPosition().y);
}

void QorFxSliderKnobLinearOverlay::mouseDown (const juce::MouseEvent& event)
{
    dragging = true;
    repaint();
    if (auto* parent = getParentComponent())
        parent->mouseDown (event.getEventRelativeTo (parent));
}

void QorFxSliderKnobLinearOverlay::mouseDrag (const juce::MouseEvent& event)
{
    // A travel of zero length (thumb as large as the area) leaves the thumb at the maximum end.
    const auto travel = horizontal ? getWidth() - thumb.getWidth() : getHeight() - thumb.getHeight();
    const auto along = horizontal ? event.x - 4 : event.y - thumb.getHeight() / 2;
    // Clamping holds the thumb at an end when the mouse runs past it. With a travel of 100, along
    // 25 gives 0.25 and along 130 gives 1.
    fraction = travel > 0 ? juce::jlimit (0.0f, 1.0f, static_cast<float> (along) / static_cast<float> (travel)) : 0.0f;

    // The readout is rewritten on each drag, but listeners hear only of a different value.
    // sendChangeMessage delivers later and may merge several changes, so a listener should read
    // the current value.
    const auto before = shown;
    shown = sliderShownFromFraction (range, fraction);
    if (gQOR_FX_SHOW_WIDGET_TOOLTIPS != 0)
        showBubble (1000);
    writeReadout();
    if (shown != before)
        sendChangeMessage();
    repaint();
}

void QorFxSliderKnobLinearOverlay::mouseUp (const juce::MouseEvent& event)
{
    dragging = false;
    repaint();
    if (auto* parent = getParentComponent())
        parent->mouseUp (event.getEventRelativeTo (parent));
}

void QorFxSliderKnobLinearOverlay::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (auto* parent = getParentComponent())
        parent->mouseDoubleClick (event.getEventRelativeTo (parent));
}

void QorFxSliderKnobLinearOverlay::mouseMove (const juce::MouseEvent& event)
{
    if (gQOR_FX_SHOW_WIDGET_TOOLTIPS != 0 && isMouseOver())
    {
        showBubble (500);
        return;
    }
    const auto thumbX = getThumbPosition().x;
    // Both edges are excluded: a thumb at 20 that is 10 wide counts from 21 to 29.
    const bool over =
        contains (event.getPosition()) && thumb.isValid() && thumbX < event.x && event.x < thumbX + thumb.getWidth();
    if (over != underMouse)
    {
        underMouse = over;
        repaint();
    }
}

void QorFxSliderKnobLinearOverlay::mouseExit (const juce::MouseEvent&)
{
    // Moves stop arriving once the mouse has left, so the over state has to be cleared here.
    if (underMouse)
    {
        underMouse = false;
        repaint();
    }
}
