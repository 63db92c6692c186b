/*
 * Lays out a skinned linear slider and translates between its thumb position and the values the
 * rest of the program uses. The overlay holds the position, range and type; setters convert a
 * value with that setup and move the thumb, and getters compute their result from the shown value
 * again. A conversion uses the setup in force at the time of the call, so range and type belong
 * before the values meant for them. Thumb movements and typed entries meet in
 * changeListenerCallback, which sends them on as the slider's own change.
 */
#include "QorFxSlider.h"

#include "skins/SkinManager.h"
#include "skins/SkinPictures.h"

using namespace WidgetValueMappings;

// Members are built in the order the class declares them, not the order listed here. The readout
// must stay declared before the overlay, because the overlay's constructor is given a raw pointer
// to it.
QorFxSlider::QorFxSlider (const juce::String& parameter, const juce::String& name, const juce::String& nameTypeface,
                          juce::uint32 nameColour, float nameHeight, int nameJustification,
                          juce::Rectangle<int> nameBounds, juce::Rectangle<int> thumbArea,
                          const juce::String& thumbImage, const juce::String& thumbOverImage,
                          const juce::String& thumbDownImage, const juce::String& backgroundImage,
                          const juce::String& readoutImage, int readoutX, int readoutY,
                          const juce::String& readoutTypeface, juce::uint32 readoutColour, float readoutHeight, int,
                          juce::Rectangle<int>, bool isOverlayMode, const juce::String& unitTypeface,
                          juce::uint32 unitColour, float unitHeight, int unitX, int unitY,
                          const juce::String& modifierThumbImage, const juce::String& modifierBackgroundImage)
  : juce::Component (parameter),
    QorFxValueWidget (parameter),
    readout (readoutImage.isEmpty()
                 ? nullptr
                 : std::make_unique<QorFxReadout> (readoutImage, readoutTypeface, readoutHeight, readoutColour, false,
                                                   juce::Justification::centred)),
    nameText (name),
    overlayMode (isOverlayMode),
    background (SkinPictures::image (backgroundImage)),
    overlay (thumbImage, thumbOverImage, thumbDownImage, modifierThumbImage, readout.get(), isOverlayMode)
{
    if (modifierBackgroundImage.isNotEmpty())
        modifierBackground = SkinPictures::image (modifierBackgroundImage);

    if (overlayMode)
    {
        // The size comes from the constant and the thumb picture alone here; the owner can widen
        // the slider later through setDragConstraints.
        width = overlayModeWidth;
        height = SkinManager::getImageFromHashcode (thumbImage.hashCode64()).getHeight();
    }
    else
    {
        // This offset shifts the readout, labels, overlay and background together, so positions
        // given in the skin's coordinates keep their distances from one another.
        offsetX = offsetFor (readoutX, nameBounds.getX());
        offsetY = offsetFor (readoutY, nameBounds.getY());
    }

    // These collect the far edges of the readout and labels, so that the final size can cover
    // parts that reach beyond the background.
    int right = 0, bottom = 0;
    if (readout != nullptr)
    {
        addAndMakeVisible (*readout);
        readout->addChangeListener (this);
        readout->setTopLeftPosition (readoutX + offsetX, readoutY + offsetY);
        // Without its own typeface the unit sits directly right of the readout. The offset is
        // taken off because setBounds adds it again: a readout at x 10, 40 wide, with offset 5
        // ends at 55, so unitX is 50 and the label lands at 55.
        if (unitTypeface.isEmpty())
        {
            unitX = readout->getRight() - offsetX;
            unitY = readout->getY() - offsetY;
        }
        unitLabel = std::make_unique<QorFxLabel> (juce::String(), unitTypeface.isEmpty() ? nameTypeface : unitTypeface,
                                                  unitTypeface.isEmpty() ? defaultUnitHeight : unitHeight,
                                                  unitTypeface.isEmpty() ? defaultUnitColour : unitColour,
                                                  juce::Justification::centredLeft, false);
        addAndMakeVisible (*unitLabel);
        unitLabel->setBounds (unitX + offsetX, unitY + offsetY, unitLabelWidth, readout->getHeight());
        right = std::max ({ readout->getRight(), unitX + unitLabelWidth });
        bottom = std::max ({ readout->getBottom(), unitY + readout->getHeight() });
    }

    if (nameText.isNotEmpty())
    {
        nameLabel = std::make_unique<QorFxLabel> (nameText, nameTypeface, nameHeight, nameColour,
                                                  juce::Justification (nameJustification), false);
        addAndMakeVisible (*nameLabel);
        nameLabel->setBounds (nameBounds.translated (offsetX, offsetY));
        right = std::max (right, nameLabel->getRight());
        bottom = std::max (bottom, nameLabel->getBottom());
    }

    addAndMakeVisible (overlay);
    if (overlayMode)
    {
        // An area without any size means the whole slider; the stereo meter relies on this by
        // passing an empty rectangle.
        if (thumbArea.getWidth() + thumbArea.getHeight() == 0)
            thumbArea = { 0, 0, width, height };
        overlay.setBounds (thumbArea);
    }
    else
    {
        const auto& thumb = overlay.getThumbImage();
        // The area's width and height are travel, to which the thumb's size is added: a travel of
        // 0 by 100 with a thumb of 20 by 12 gives an overlay of 20 by 112.
        overlay.setBounds (thumbArea.getX() + offsetX, thumbArea.getY() + offsetY,
                           thumbArea.getWidth() + thumb.getWidth(), thumbArea.getHeight() + thumb.getHeight());
        width = std::max (right, background.getWidth() + offsetX);
        height = std::max (bottom, background.getHeight() + offsetY);
    }
    overlay.addChangeListener (this);
    // The overlay was added after the readout and would cover it, and take its clicks, wherever
    // the two overlap.
    if (readout != nullptr)
        readout->toFront (false);
    setSize (width, height);
}

std::unique_ptr<QorFxSlider> QorFxSlider::fromStyle (const juce::XmlElement& widget, const juce::String& parameter,
                                                     const juce::String& label, bool modifierVariant,
                                                     const WidgetStyle::ParameterIdentity& identity,
                                                     juce::Point<int> controlPosition)
{
    const WidgetStyle style (widget);
    const auto pick = [modifierVariant] (const char* plain, const char* modifier)
    { return WidgetStyle::pick (modifierVariant, plain, modifier); };
    // One picture serves the normal, hover and pressed states, so a slider built from a style has
    // the same thumb in each.
    const auto thumb = style.text (pick ("knob", "knobModifier"));
    auto slider = std::make_unique<QorFxSlider> (
        parameter, label, style.text ("labelFont"), style.colour ("labelFontColor"), style.real ("labelFontSize"),
        style.integer ("labelTextJustify"), style.rectangle ("labelTextRect"),
        style.rectangle (pick ("knobRect", "knobRectModifier")), thumb, thumb, thumb,
        style.text (pick ("background", "backgroundModifier")), style.text ("fieldBackground"),
        style.integer ("fieldBackgroundOffsetX"), style.integer ("fieldBackgroundOffsetY"), style.text ("fieldFont"),
        style.colour ("fieldFontColor"), style.real ("fieldFontSize"), style.integer ("fieldTextJustify"),
        style.rectangle ("fieldTextRect"), false, style.text ("unitFont"), style.colour ("unitFontColor"),
        style.real ("unitFontSize"), style.integer ("unitTextOffsetX"), style.integer ("unitTextOffsetY"),
        style.text (pick ("", "knobModifierOn")), style.text (pick ("", "backgroundModifierOn")));
    WidgetStyle::bind (*slider, identity);
    slider->setTopLeftPosition (controlPosition + style.position());
    return slider;
}

QorFxSlider::~QorFxSlider()
{
    if (readout != nullptr)
        readout->removeChangeListener (this);
    overlay.removeChangeListener (this);
}

void QorFxSlider::setRange (double shownMinimum, double shownMaximum, double interval, double realMinimum,
                            double realMaximum, double factor)
{
    overlay.setRange ({ shownMinimum, shownMaximum, interval, realMinimum, realMaximum, factor });
}

void QorFxSlider::setUnitType (const juce::String& unit)
{
    // The leading space separates the unit from the number before it. The overlay receives the
    // same text because getUnitType reads it from there, even when no label exists.
    if (unitLabel != nullptr)
        unitLabel->setLabel (" " + unit);
    overlay.setUnitText (" " + unit);
}

void QorFxSlider::setDragConstraints (int newWidth, int newHeight)
{
    if (newWidth >= 0)
        width = newWidth;
    if (newHeight >= 0)
        height = newHeight;
    // The slider keeps 8 pixels below the drag area: with no offset, a call of (150, -1) on a
    // stored height of 20 gives a slider of 150 by 28 and an overlay of 150 by 20.
    setSize (width, offsetY + height + 8);
    overlay.setBounds (offsetX, offsetY, width, height);
}

void QorFxSlider::setEnabled (bool enabled)
{
    overlay.setThumbStatesEnabled (enabled);
}

//==============================================================================
void QorFxSlider::setValue (double value, bool notify)
{
    // Second-generation values are 16-bit numbers and need splitting into two bytes; the path
    // below takes a single unit value.
    if (isSecondGeneration())
    {
        set16BitNormalValue (value, notify);
        return;
    }
    highByte = truncToInt (value);
    overlay.setPosition (sliderFromUnitValue (overlay.getSetup(), value));
    if (notify)
        sendChangeMessage();
}

void QorFxSlider::set16BitNormalValue (double value, bool notify)
{
    // The value is split into bytes: 1000 gives high byte 3 and low byte 232, as 3 * 256 + 232 =
    // 1000. The high byte must be stored before setSecondValue runs, which joins the two and sets
    // the final position.
    highByte = truncToInt (value / 256.0);
    overlay.setPosition (sliderFromUnitValue (overlay.getSetup(), value / 256.0));
    // The framework delivers change messages later from the message loop, so listeners already
    // find the low byte applied.
    if (notify)
        sendChangeMessage();
    setSecondValue (truncToInt (value) % 256);
}

void QorFxSlider::setSecondValue (double low)
{
    const auto setup = overlay.getSetup();
    // Only the low byte arrives here; the high byte is the one remembered from the last value set.
    // Halves round to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
    const auto lowByte = truncToInt (roundHalfEven (low));
    overlay.setPosition (sliderFromRealValue (setup, sliderRealFromBytes (setup, highByte, lowByte)));
}

double QorFxSlider::getValue()
{
    return sliderRealValue (overlay.getSetup(), overlay.getShownValue());
}

int QorFxSlider::getNormalValue()
{
    // Computed from the shown value, not from highByte, so a thumb the user has dragged is
    // reported correctly.
    return sliderUnitValue (overlay.getSetup(), overlay.getShownValue()).normal;
}

int QorFxSlider::getSecondNormalValue()
{
    return sliderUnitValue (overlay.getSetup(), overlay.getShownValue()).second;
}

void QorFxSlider::step (int direction, int steps)
{
    const auto setup = overlay.getSetup();
    const auto t = shownFraction (setup.range, overlay.getShownValue());
    if (setup.type != "NONE")
    {
        if (setup.secondGeneration)
        {
            const auto& range = setup.range;
            // The step is one unit of the last decimal the interval calls for; an interval of 0
            // means no decimals and a step of 1.
            const auto size = std::pow (10.0, -(range.interval == 0.0 ? 0 : decimalsForInterval (range.interval)));
            overlay.setPosition (sliderFromRealValue (setup, getValue() + direction * size));
            // The overlay was moved directly, without setValue, so the message has to be sent
            // here.
            sendChangeMessage();
        }
        else
        {
            // Rounding first brings a position between units onto the grid: 63.6 becomes 64, and
            // one step up gives 65.
            setValue (roundHalfEven (t * firstGenerationFullScale) + direction * steps, true);
        }
        return;
    }
    int unit = 0;
    if (setup.secondGeneration)
        unit = truncToInt (clampTo (std::trunc (realFraction (setup.range, getValue()) * sliderFullScale + 0.5), 0.0,
                                    sliderFullScale))
               / 256;
    else
        unit = truncToInt (roundHalfEven (t * firstGenerationFullScale));
    // Without a type, the stepped unit is handed on as a fraction of full scale, unlike the whole
    // units used above.
    setValue ((unit + direction * steps) / static_cast<double> (firstGenerationFullScale), true);
}

//==============================================================================
void QorFxSlider::paint (juce::Graphics& g)
{
    // The modifier look needs a valid modifier id, an attached modifier and a loaded picture; if
    // one is lacking, the plain background is drawn.
    const bool modifierLook = modifierID >= 0 && modifierAttached && modifierBackground.isValid();
    g.drawImageAt (modifierLook ? modifierBackground : background, offsetX, offsetY);
}

void QorFxSlider::mouseDown (const juce::MouseEvent& event)
{
    // A press on the slider drops an open entry without committing it.
    if (readout != nullptr)
        readout->hide();
    if (modifierID >= 0 && (event.mods.isCtrlDown() || event.mods.isPopupMenu()))
        showModifierDialogForModel (this, findFilterFor (*this));
}

void QorFxSlider::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (! overlay.getBounds().contains (event.getPosition()))
        return;
    // Both marks are set before the message goes out, so a listener that reads them in response
    // can tell a double-click from a drag.
    highByte = -1;
    doubleClicked = true;
    sendChangeMessage();
}

void QorFxSlider::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A typed text is converted to a unit value and applied silently, since the message below
    // serves both the entry and the thumb.
    if (readout != nullptr && source == readout.get())
        setValue (sliderUnitValueFromEntry (overlay.getSetup(), readout->getText()), false);
    sendChangeMessage();
}
