/*
 * Builds a rotary knob from child components and converts between unit values, real values and the
 * dial's position. The overlay supplies the setup (range, type, flags) and takes the position;
 * incoming values pass through the WidgetValueMappings functions on their way to it, and the value
 * getters compute their answers back from what it shows. highByte and lowByte serve values that
 * arrive in two parts. Changes in the readout or the overlay reach changeListenerCallback, which
 * sends the knob's own change message. Conversions use the setup of that moment, so set range,
 * type and flags before the value.
 */
#include "QorFxKnob.h"

#include "skins/SkinPictures.h"

using namespace WidgetValueMappings;

QorFxKnob::QorFxKnob (const juce::String& parameter, const juce::String& name, const juce::String& nameTypeface,
                      juce::uint32 nameColour, float nameHeight, int nameJustification, juce::Rectangle<int> nameBounds,
                      const juce::String& dialImage, int dialCentreX, int dialCentreY,
                      const juce::String& backgroundImage, const juce::String& readoutImage, int readoutX, int readoutY,
                      const juce::String& readoutTypeface, juce::uint32 readoutColour, float readoutHeight, int,
                      juce::Rectangle<int>, const juce::String& unitTypeface, juce::uint32 unitColour, float unitHeight,
                      int unitX, int unitY, const juce::String& modifierDialImage,
                      const juce::String& modifierBackgroundImage)
  : juce::Component (parameter),
    QorFxValueWidget (parameter),
    nameText (name),
    background (SkinPictures::imageIfPresent (backgroundImage)), // null when missing: the knob shows no plate
    readout (readoutImage, readoutTypeface, readoutHeight, readoutColour, false, juce::Justification::centred),
    unitLabel ({}, unitTypeface.isEmpty() ? nameTypeface : unitTypeface,
               unitTypeface.isEmpty() ? defaultUnitHeight : unitHeight,
               unitTypeface.isEmpty() ? defaultUnitColour : unitColour, juce::Justification::centredLeft, false),
    nameLabel (name, nameTypeface, nameHeight, nameColour, juce::Justification (nameJustification), false),
    overlay (name, dialImage, &readout, modifierDialImage)
{
    if (modifierBackgroundImage.isNotEmpty())
        modifierBackground = SkinPictures::imageIfPresent (modifierBackgroundImage);

    // Both offsets are added to the position of every child and of the plate drawn in paint, which
    // keeps the parts aligned with each other.
    offsetX = offsetFor (readoutX, nameBounds.getX());
    offsetY = offsetFor (readoutY, nameBounds.getY());

    addAndMakeVisible (readout);
    readout.addChangeListener (this);
    readout.setTopLeftPosition (readoutX + offsetX, readoutY + offsetY);

    // The offset is taken off because setBounds below adds it again: a readout ending at x = 60
    // with an offset of 5 gives unitX 55 and a label at 60. The readout must have its position by
    // now.
    if (unitTypeface.isEmpty())
    {
        // The default unit label sits at the readout's top right corner.
        unitX = readout.getRight() - offsetX;
        unitY = readout.getY() - offsetY;
    }
    addAndMakeVisible (unitLabel);
    unitLabel.setBounds (unitX + offsetX, unitY + offsetY, unitLabelWidth, readout.getHeight());

    addAndMakeVisible (nameLabel);
    nameLabel.setBounds (nameBounds.translated (offsetX, offsetY));

    addAndMakeVisible (overlay);
    // The skin gives the dial's centre but the component needs its corner: centre 40 and an
    // overlay 61 wide give 40 - 30 = 10, before the offset.
    overlay.setTopLeftPosition (dialCentreX - overlay.getWidth() / 2 + offsetX,
                                dialCentreY - overlay.getHeight() / 2 + offsetY);
    overlay.addChangeListener (this);
    // Children added later lie on top, so the readout has to be raised above the overlay again;
    // false leaves the keyboard focus alone.
    readout.toFront (false);

    const auto width = std::max (
        { readout.getRight(), background.getWidth() + offsetX, nameLabel.getRight(), unitX + unitLabelWidth });
    const auto height = std::max (
        { readout.getBottom(), background.getHeight() + offsetY, nameLabel.getBottom(), unitY + readout.getHeight() });
    setSize (width, height);
}

std::unique_ptr<QorFxKnob> QorFxKnob::fromStyle (const juce::XmlElement& widget, const juce::String& parameter,
                                                 const juce::String& label, bool modifierVariant,
                                                 const WidgetStyle::ParameterIdentity& identity,
                                                 juce::Point<int> controlPosition)
{
    const WidgetStyle style (widget);
    // Chooses between the plain and the modifier name of an attribute; attributes read without it
    // are common to both variants.
    const auto pick = [modifierVariant] (const char* plain, const char* modifier)
    { return WidgetStyle::pick (modifierVariant, plain, modifier); };
    auto knob = std::make_unique<QorFxKnob> (
        parameter, label, style.text ("labelFont"), style.colour ("labelFontColor"), style.real ("labelFontSize"),
        style.integer ("labelTextJustify"), style.rectangle ("labelTextRect"),
        style.text (pick ("knob", "knobModifier")), style.integer ("knobCenterOffsetX"),
        style.integer ("knobCenterOffsetY"), style.text (pick ("background", "backgroundModifier")),
        style.text ("fieldBackground"), style.integer ("fieldBackgroundOffsetX"),
        style.integer ("fieldBackgroundOffsetY"), style.text ("fieldFont"), style.colour ("fieldFontColor"),
        style.real ("fieldFontSize"), style.integer ("fieldTextJustify"), style.rectangle ("fieldTextRect"),
        style.text ("unitFont"), style.colour ("unitFontColor"), style.real ("unitFontSize"),
        style.integer ("unitTextOffsetX"), style.integer ("unitTextOffsetY"), style.text (pick ("", "knobModifierOn")),
        style.text (pick ("", "backgroundModifierOn")));
    WidgetStyle::bind (*knob, identity);
    knob->setTopLeftPosition (controlPosition + style.position());
    return knob;
}

QorFxKnob::~QorFxKnob()
{
    readout.removeChangeListener (this);
    overlay.removeChangeListener (this);
    // The component keeps only a plain pointer to the dimming effect and does not own it, so it is
    // cleared before the effect can go away.
    setComponentEffect (nullptr);
}

void QorFxKnob::setRange (double shownMinimum, double shownMaximum, double interval, double realMinimum,
                          double realMaximum, double factor)
{
    overlay.setRange ({ shownMinimum, shownMaximum, interval, realMinimum, realMaximum, factor });
}

// Shown and real range are the same here, with a factor of 1, so step never takes its 64-unit
// branch for such a knob.
void QorFxKnob::setRange (double minimum, double maximum, double interval)
{
    setRange (minimum, maximum, interval, minimum, maximum, 1.0);
}

void QorFxKnob::setUnitType (const juce::String& unit)
{
    unitText = " " + unit;
    unitLabel.setLabel (unitText);
    overlay.setUnitText (unitText);
}

void QorFxKnob::setParameterType (juce::String const& type)
{
    // Normalised because the type is compared exactly elsewhere, for example with "INT", "NONE"
    // and "16B"; " int " becomes "INT".
    valueType = type.trim().toUpperCase();
    overlay.setValueType (valueType);
}

void QorFxKnob::setZeroValue (const juce::String& text)
{
    overlay.setZeroText (text);
}

juce::String QorFxKnob::getZeroValue() const
{
    return overlay.getZeroText();
}

void QorFxKnob::setMaxValue (const juce::String& text)
{
    overlay.setMaximumText (text);
}

void QorFxKnob::setHasZeroValue (bool hasZero)
{
    overlay.setHasZeroValue (hasZero);
}

void QorFxKnob::setSynced (bool synced)
{
    overlay.setSynced (synced);
}

void QorFxKnob::setAccelMulti (int divisor)
{
    overlay.setAccelerationDivisor (divisor);
}

void QorFxKnob::setShowToolTip (bool show)
{
    overlay.setShowToolTip (show);
}

void QorFxKnob::setIntKnobStringVals (juce::StringArray& texts)
{
    overlay.setValueTexts (texts);
}

void QorFxKnob::setSecondParameterID (int id)
{
    secondParameterID = id;
    // Any id, whatever its value, switches the knob to 16 bits, which also changes how step moves
    // a first-generation knob.
    overlay.setSixteenBit (true);
}

//==============================================================================
void QorFxKnob::setValue (double value, bool notify)
{
    const auto setup = overlay.getSetup();
    // Second-generation values other than INT are 16-bit numbers and need splitting; everything
    // else is taken as a single unit value.
    if (setup.secondGeneration && setup.type != "INT")
    {
        set16BitNormalValue (value, notify);
        return;
    }
    highByte = truncToInt (value);
    overlay.setPosition (knobFromUnitValue (setup, value));
    if (notify)
        sendChangeMessage();
}

// Splits the value into two bytes: 1000 gives highByte 3 (1000 / 256 = 3.9, truncated) and a low
// byte of 1000 % 256 = 232. The position is first set from the undivided quotient, then again by
// setSecondValue from the two bytes.
void QorFxKnob::set16BitNormalValue (double value, bool notify)
{
    highByte = truncToInt (value / 256.0);
    overlay.setPosition (knobFromUnitValue (overlay.getSetup(), value / 256.0));
    if (notify)
        sendChangeMessage();
    setSecondValue (truncToInt (value) % 256);
}

// Combines the low byte with the highByte stored earlier, so the high part must be set first.
// Sends no change message.
void QorFxKnob::setSecondValue (double low)
{
    lowByte = truncToInt (roundHalfEven (low));
    setFromRealValue (knobRealFromBytes (overlay.getSetup(), highByte, lowByte), false);
}

// Moves the dial only; highByte and lowByte keep their previous values.
void QorFxKnob::setFromRealValue (double real, bool notify)
{
    overlay.setPosition (knobFromRealValue (overlay.getSetup(), real));
    if (notify)
        sendChangeMessage();
}

void QorFxKnob::setValueReal (double value)
{
    // The value is a fraction of the first-generation full scale. Truncating it puts the dial on a
    // whole unit value, and no change message is sent.
    highByte = truncToInt (value * firstGenerationFullScale);
    overlay.setPosition (knobFromUnitValue (overlay.getSetup(), highByte));
}

double QorFxKnob::getValue()
{
    return knobRealValue (overlay.getSetup(), overlay.getShownValue());
}

int QorFxKnob::getNormalValue()
{
    const auto unit = knobUnitValue (overlay.getSetup(), overlay.getShownValue(), overlay.getAngle());
    // A negative second part means there is no low byte, and the stored one is then kept. Reading
    // the value can therefore change lowByte.
    if (unit.second >= 0)
        lowByte = unit.second;
    return unit.normal;
}

int QorFxKnob::getSecondNormalValue()
{
    const auto unit = knobUnitValue (overlay.getSetup(), overlay.getShownValue(), overlay.getAngle());
    if (unit.second >= 0)
        lowByte = unit.second;
    return unit.second;
}

void QorFxKnob::step (int direction, int steps)
{
    const auto setup = overlay.getSetup();
    if (setup.type == "NONE")
    {
        setValue ((overlay.getCoarseUnitValue() + direction * steps) / static_cast<double> (firstGenerationFullScale),
                  true);
        return;
    }
    if (setup.secondGeneration)
    {
        const auto& range = setup.range;
        // One unit of the last decimal place: two decimals give 0.01, and an interval of 0 counts
        // as no decimals and gives 1.
        double size = std::pow (10.0, -(range.interval == 0.0 ? 0 : decimalsForInterval (range.interval)));
        if (setup.type == "INT" && ! setup.hasZeroValue)
        {
            const auto whole = truncToInt (overlay.getShownValue());
            // Without a zero value the dial jumps over -1 and 0: up from -2 by 3 lands on 1, and
            // down from 1 by 3 lands on -2. Elsewhere it moves by 1.
            size = (direction > 0 && whole == -2) || (direction < 0 && whole == 1) ? 3.0 : 1.0;
        }
        // When the real maximum differs from the shown one, the step is made in 16-bit units
        // instead: 64 is a quarter of one high-byte unit (256).
        if (range.realMaximum != range.shownMaximum && setup.type != "INT")
            setValue (getNormalValue() + direction * 64 * steps, true);
        else
            setFromRealValue (getValue() + direction * size, true);
        return;
    }
    if (! setup.sixteenBit)
        setValue (overlay.getCoarseUnitValue() + direction * steps, true);
    else
        setFromRealValue (getValue() + direction * 0.001, true);
}

void QorFxKnob::setModifier (int newModifier)
{
    // The base class goes first, so that modifierAttached is up to date when it is passed to the
    // overlay.
    QorFxValueWidget::setModifier (newModifier);
    overlay.setModifierAttached (modifierAttached);
}

void QorFxKnob::setDisabled (bool shouldBeDisabled)
{
    disabled = shouldBeDisabled;
    overlay.setDisabled (disabled);
    readout.setEditable (! disabled);
    auto* wanted = disabled ? &dimEffect : nullptr;
    // The effect is exchanged and the knob repainted only when the state really changes, so
    // repeated calls with the same flag cost no redraw.
    if (getComponentEffect() != wanted)
    {
        setComponentEffect (wanted);
        repaint();
    }
}

//==============================================================================
void QorFxKnob::paint (juce::Graphics& g)
{
    // With a modifier attached the plain plate is never drawn; if no modifier plate was loaded,
    // the knob has no plate at all.
    if (! modifierAttached)
        g.drawImageAt (background, offsetX, offsetY);
    else if (modifierBackground.isValid())
        g.drawImageAt (modifierBackground, offsetX, offsetY);
}

void QorFxKnob::mouseDown (const juce::MouseEvent&)
{
    readout.hide();
}

void QorFxKnob::mouseDoubleClick (const juce::MouseEvent&)
{
    if (disabled)
        return;
    // Set before the message goes out, so the flag is already there when listeners react.
    doubleClicked = true;
    sendChangeMessage();
}

void QorFxKnob::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A message still on its way from a child when the knob was disabled is dropped here.
    if (disabled)
        return;
    // Only typed text has to be converted into a position. The setters get false because the
    // single message at the end covers both sources.
    if (source == &readout)
    {
        const auto setup = overlay.getSetup();
        if (setup.type == "16B")
            setFromRealValue (knobRealFromEntry (setup, readout.getText()), false);
        else
            setValue (knobUnitValueFromEntry (setup, readout.getText(), overlay.getValueTexts()), false);
    }
    const auto& texts = overlay.getValueTexts();
    if (! texts.isEmpty())
    {
        // The texts start at the real minimum: with a minimum of 1, a normal value of 3 selects
        // index 2, the third text. An index outside the list empties the readout.
        const auto index = truncToInt (getNormalValue() - overlay.getRange().realMinimum);
        readout.setValue (juce::isPositiveAndBelow (index, texts.size()) ? texts[index] : juce::String());
    }
    sendChangeMessage();
}
