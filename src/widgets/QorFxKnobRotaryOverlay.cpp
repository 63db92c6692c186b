/*
 * Turns mouse movement into a dial angle and the angle into a shown value, then draws the dial and
 * writes the readout's text. A drag sets the angle first, derives the shown value from it and
 * sends a change message. setPosition instead takes both as a pair, which the caller must keep
 * matching, and sends nothing. A drag step relies on the reference that mouseDown stores, and its
 * meaning depends on the mouse mode: a pointer angle in circular mode, an offset in linear mode.
 */
#include "QorFxKnobRotaryOverlay.h"

#include "QorFxKnob.h"
#include "QorFxReadout.h"
#include "core/SettingsKeys.h"
#include "iQorFxWidget.h"
#include "skins/SkinPictures.h"

#include <cmath>

using namespace WidgetValueMappings;

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr float pi = juce::MathConstants<float>::pi;

// The shortest way round between two angles less than a turn apart. From 6.2 to 0.1 the direct
// distance is 6.1, but across the top it is 0.1 + 6.283 - 6.2 = 0.183.
float circularDistance (float from, float to)
{
    return std::min ({ std::abs (to - from), std::abs (to + twoPi - from), std::abs (from + twoPi - to) });
}
} // namespace

QorFxKnobRotaryOverlay::QorFxKnobRotaryOverlay (const juce::String& name, const juce::String& dialImageName,
                                                QorFxReadout* readoutToWrite, const juce::String& modifierDialImageName)
  : juce::Component ("knobOverlay"),
    dialImage (SkinPictures::imageIfPresent (dialImageName)),
    hasModifierImage (modifierDialImageName.isNotEmpty()),
    bubbleName (name),
    readout (readoutToWrite)
{
    if (hasModifierImage)
        modifierDialImage = SkinPictures::imageIfPresent (modifierDialImageName);
    // This already writes through the pointer, so the readout must be constructed before the
    // overlay. QorFxKnob declares its readout member ahead of overlay, which gives that order.
    writeReadout();
    if (dialImage.isValid() || ! SkinPictures::isSkinInUse())
        setSize (dialImage.getWidth(), dialImage.getHeight());
    else
        setSize (plainDialSize, plainDialSize); // drawn plainly, see paint
}

QorFxKnobRotaryOverlay::~QorFxKnobRotaryOverlay() = default;

KnobSetup QorFxKnobRotaryOverlay::getSetup() const
{
    KnobSetup setup;
    setup.range = range;
    setup.type = valueType;
    setup.secondGeneration = iQorFxWidget::isSecondGeneration();
    setup.hasZeroValue = hasZeroValue;
    setup.sixteenBit = sixteenBit;
    setup.decimals = decimals;
    return setup;
}

void QorFxKnobRotaryOverlay::setPosition (const KnobPosition& position)
{
    shown = position.shown;
    angle = position.angle;
    writeReadout();
    repaint();
}

int QorFxKnobRotaryOverlay::getCoarseUnitValue() const
{
    const auto setup = getSetup();
    const auto unit = knobUnitValue (setup, shown, angle);
    // The first generation's value and every integer travel whole; the second generation's split values by bytes.
    return setup.secondGeneration && setup.type != "INT" ? unit.normal / 256 : unit.normal;
}

void QorFxKnobRotaryOverlay::setRange (const Range& newRange)
{
    range = newRange.sanitised();
    // Uses the sanitised interval, so it must follow the line above. The shown value and the
    // readout are not touched here.
    decimals = decimalsForInterval (range.interval);
}

void QorFxKnobRotaryOverlay::setZeroText (const juce::String& text)
{
    zeroText = text;
    writeReadout();
}

void QorFxKnobRotaryOverlay::setMaximumText (const juce::String& text)
{
    // An empty text only clears the flag; the text shown at the maximum stays.
    hasMaximumText = text.isNotEmpty();
    if (hasMaximumText)
        maximumText = text;
    writeReadout();
}

void QorFxKnobRotaryOverlay::setSynced (bool isSynced)
{
    synced = isSynced;
    writeReadout();
}

void QorFxKnobRotaryOverlay::setValueTexts (const juce::StringArray& texts)
{
    valueTexts = texts;
    writeReadout();
}

void QorFxKnobRotaryOverlay::setDisabled (bool isDisabled)
{
    disabled = isDisabled;
    writeReadout();
}

void QorFxKnobRotaryOverlay::setModifierAttached (bool attached)
{
    modifierAttached = attached;
    repaint();
}

// The order of the tests decides: the zero text wins over the maximum text, and both win over
// numbers and value texts. The range ends are compared exactly, while synced brings up a zero text
// at any value.
juce::String QorFxKnobRotaryOverlay::getReadoutText() const
{
    juce::String text;
    if (zeroText.isNotEmpty() && (shown == range.shownMinimum || synced))
        text = zeroText;
    else if (maximumText.isNotEmpty() && shown == range.shownMaximum)
        text = maximumText;
    else if (decimals > 0)
        text = juce::String (shown, decimals);
    else if (valueTexts.isEmpty())
        text = juce::String (truncToInt (roundHalfEven (shown)));
    else
    {
        const auto unit = knobUnitValue (getSetup(), shown, angle);
        // The real minimum maps to the first text: with a minimum of 1, a value of 3 picks index
        // 2. An index outside the list gives an empty text.
        const auto index = truncToInt (unit.normal - range.realMinimum);
        text = juce::isPositiveAndBelow (index, valueTexts.size()) ? valueTexts[index] : juce::String();
    }
    return disabled ? "(" + text + ")" : text;
}

juce::String QorFxKnobRotaryOverlay::getBubbleText() const
{
    return bubbleName + ": " + formatValue (shown, decimals) + unitText;
}

void QorFxKnobRotaryOverlay::writeReadout()
{
    if (readout != nullptr)
        readout->setValue (getReadoutText());
}

void QorFxKnobRotaryOverlay::showBubble (int milliseconds)
{
    bubble.showAt (*this, getBubbleText(), milliseconds);
}

QorFxKnob* QorFxKnobRotaryOverlay::getKnob() const
{
    return dynamic_cast<QorFxKnob*> (getParentComponent());
}

float QorFxKnobRotaryOverlay::mouseMultiplier() const
{
    // A divisor of 0 or less counts as 1, which prevents a division by zero. An acceleration of 2
    // with a divisor of 4 gives 0.5, or 0.75 with the factor below.
    auto m =
        static_cast<float> (gQOR_FX_WIDGET_MOUSE_ACCELERATION) / static_cast<float> (std::max (1, accelerationDivisor));
    if (sixteenBit || iQorFxWidget::isSecondGeneration())
        m *= 1.5f;
    return m;
}

// A smaller result means a larger angle, because dragStep divides by -180. Moving up lowers y and
// moving right lowers -x, so both increase the angle unless the reverse setting flips the sign.
float QorFxKnobRotaryOverlay::linearCoordinate (const juce::MouseEvent& event) const
{
    auto c = gQOR_FX_WIDGET_MOUSE_ORIENTATATION == 1 ? -static_cast<float> (event.x) : static_cast<float> (event.y);
    return gQOR_FX_WIDGET_MOUSE_REVERSE == 1 ? -c : c;
}

void QorFxKnobRotaryOverlay::mouseDown (const juce::MouseEvent& event)
{
    auto* knob = getKnob();
    if (! disabled)
    {
        if (hasModifierImage && (event.mods.isCtrlDown() || event.mods.isPopupMenu()))
        {
            // While the dialog call runs, dragStep ignores drag events, so the value stays put.
            inDialog = true;
            if (knob != nullptr)
                knob->showModifierDialogForModel (knob, iQorFxWidget::findFilterFor (*knob));
            inDialog = false;
        }
        else if (gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE == 1)
        {
            const auto dx = event.x - getWidth() / 2;
            const auto dy = event.y - getHeight() / 2;
            if (dx * dx + dy * dy > 25)
            {
                // With the arguments in this order 0 points up and angles grow clockwise: straight
                // right gives 1.571, straight left gives -1.571, which becomes 4.712.
                auto b = std::atan2 (static_cast<float> (dx), static_cast<float> (-dy));
                dragReference = b < 0.0f ? b + twoPi : b;
            }
            dragStep (event);
        }
        else
        {
            // The inverse of the linear formula in dragStep: the same pointer position gives back
            // the current angle, so the dial does not jump when a drag begins. With a multiplier
            // of 1, dragging 90 pixels up then adds 90 / 180 = 0.5 radians.
            dragReference = angle + (linearCoordinate (event) * mouseMultiplier() - getWidth() / 2) / 180.0f;
        }
    }
    if (knob != nullptr)
        knob->mouseDown (event.getEventRelativeTo (knob));
}

void QorFxKnobRotaryOverlay::mouseDrag (const juce::MouseEvent& event)
{
    dragStep (event);
}

void QorFxKnobRotaryOverlay::dragStep (const juce::MouseEvent& event)
{
    if (! disabled && ! inDialog)
    {
        dragging = true;
        if (gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE == 1)
        {
            const auto dx = event.x - getWidth() / 2;
            const auto dy = event.y - getHeight() / 2;
            if (dx * dx + dy * dy >= 26) // nearer to the centre the angle does not change
            {
                auto b = std::atan2 (static_cast<float> (dx), static_cast<float> (-dy));
                if (b < 0.0f)
                    b += twoPi;
                // More than half a turn from the reference means that the pointer crossed the top.
                // With a reference of 6.2 and a new angle of 0.1, b becomes 6.383, a small step
                // onwards instead of a leap back.
                if (std::abs (b - dragReference) > pi)
                    b = b < dragReference ? b + twoPi : b - twoPi;
                if (gQOR_FX_WIDGET_MOUSE_CIRCULAR_MODE_WRAP == 0)
                {
                    b = b < dragReference ? std::max (b, minimumAngle) : std::min (b, maximumAngle);
                }
                else if (b < minimumAngle || b > maximumAngle)
                {
                    // Outside the limits the dial goes to the end that is nearer around the
                    // circle, or to the minimum on a tie.
                    b = circularDistance (b, minimumAngle) <= circularDistance (b, maximumAngle) ? minimumAngle
                                                                                                 : maximumAngle;
                }
                dragReference = b;
                angle = juce::jlimit (minimumAngle, maximumAngle, b);
            }
        }
        else
        {
            angle = dragReference + (linearCoordinate (event) * mouseMultiplier() - getWidth() / 2) / -180.0f;
            // jlimit lets a NaN through because comparisons with it are false, so a result that is
            // not finite goes to the minimum.
            angle = std::isfinite (angle) ? juce::jlimit (minimumAngle, maximumAngle, angle) : minimumAngle;
        }

        const auto before = shown;
        shown = knobShownFromAngle (getSetup(), angle);
        // Angle changes that leave the shown value the same are not announced.
        if (shown != before)
            sendChangeMessage();
    }

    if (showToolTip && gQOR_FX_SHOW_WIDGET_TOOLTIPS != 0)
        showBubble (1000);
    writeReadout();
    repaint();
}

void QorFxKnobRotaryOverlay::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
}

void QorFxKnobRotaryOverlay::mouseDoubleClick (const juce::MouseEvent& event)
{
    if (auto* knob = getKnob())
        knob->mouseDoubleClick (event.getEventRelativeTo (knob));
}

void QorFxKnobRotaryOverlay::mouseMove (const juce::MouseEvent&)
{
    if (gQOR_FX_SHOW_WIDGET_TOOLTIPS != 0)
        showBubble (500);
}

void QorFxKnobRotaryOverlay::paint (juce::Graphics& g)
{
    const auto& image = modifierAttached && hasModifierImage && modifierDialImage.isValid() ? modifierDialImage
                                                                                              : dialImage;
    if (! image.isValid())
    {
        paintPlainDial (g);
        return;
    }
    // The pivot is the middle in pixel indices: a picture 41 pixels wide turns about x = 20. It
    // comes from the picture being drawn, while the component's size comes from the normal dial.
    const auto centreX = image.getWidth() * 0.5f - 0.5f;
    const auto centreY = image.getHeight() * 0.5f - 0.5f;
    g.drawImageTransformed (image, juce::AffineTransform::rotation (angle, centreX, centreY));
}

void QorFxKnobRotaryOverlay::paintPlainDial (juce::Graphics& g) const
{
    // A knob whose picture is missing: a disc with a pointer at the knob's angle (0 points up), so it still reads and
    // turns.
    const auto area = getLocalBounds().toFloat().reduced (2.0f);
    const auto centre = area.getCentre();
    const auto radius = juce::jmin (area.getWidth(), area.getHeight()) * 0.5f;
    g.setColour (juce::Colour (0xff50555e));
    g.fillEllipse (area);
    g.setColour (juce::Colour (0xffd8dde4));
    g.drawEllipse (area, 1.5f);
    // The y axis points down, hence the minus: an angle of pi / 2 gives (1, 0), pointing right. At
    // a size of 36 the radius is 16 and the pointer 13 long.
    const auto tip = centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * (radius - 3.0f);
    g.drawLine ({ centre, tip }, 2.5f);
}
