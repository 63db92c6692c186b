/*
 * Shows one of two pictures according to an on/off state. State changes from setState, blink,
 * setValue and the timer all pass through one private method, which keeps the numeric value and
 * the lit flag in step and repaints on a change. The timer works as a one-shot: its callback
 * darkens the LED and stops it.
 */
#include "QorFxLed.h"

#include "core/SettingsKeys.h"
#include "skins/SkinManager.h"
#include "widgets/QorFxLabel.h"

QorFxLed::QorFxLed (const juce::String& name, const juce::String& caption, const juce::String& typeface,
                    juce::uint32 colour, float fontSize, int, const juce::String& onImageName,
                    const juce::String& offImageName, int autoOff)
  : QorFxDisplayWidget (name),
    labelText (caption),
    offImage (SkinManager::getImageFromHashcodeAndTest (offImageName.hashCode64())),
    onImage (SkinManager::getImageFromHashcodeAndTest (onImageName.hashCode64())),
    autoOffMode (autoOff)
{
    if (caption.isNotEmpty())
    {
        imagePosition.x = 32;
        auto* label = new QorFxLabel (caption, typeface, fontSize, colour, juce::Justification::centredRight, false);
        addAndMakeVisible (label); // owned through the children
        label->setBounds (0, 0, 32, offImage.getHeight());
    }

    setSize (offImage.getWidth() + imagePosition.x, offImage.getHeight());
}

QorFxLed::~QorFxLed()
{
    stopTimer();
    deleteAllChildren();
}

void QorFxLed::show (bool on)
{
    value = on ? 1.0 : 0.0;
    if (lit != on)
    {
        lit = on;
        repaint();
    }
}

void QorFxLed::setState (bool on)
{
    show (on);
}

void QorFxLed::blink()
{
    show (true);
    // Starting a running timer restarts its countdown, so blinks that come faster than the period
    // keep the LED lit.
    startTimer (gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS);
}

void QorFxLed::setValue (double newValue, bool notify)
{
    // Negative values light the LED too, and a NaN leaves it dark because both comparisons are
    // false. The input itself is not kept: after 0.3, getValue returns 1.
    show (newValue < 0.0 || newValue > 0.0);
    if (notify)
        sendChangeMessage();
}

void QorFxLed::paint (juce::Graphics& g)
{
    if (lit)
    {
        g.drawImageAt (onImage, imagePosition.x, imagePosition.y);
        if (autoOffMode > 0)
            startTimer (gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS);
    }
    else
    {
        g.drawImageAt (offImage, imagePosition.x, imagePosition.y);
    }
}

void QorFxLed::timerCallback()
{
    show (false);
    stopTimer();
}
