/*
 * Smooths incoming levels and draws them as a bar. Each input passes through nextLevel,
 * barFraction and litWidthOf in that order, and the resulting pixel width decides whether to
 * repaint. Inputs come from the timer's callback or from an owner that answers the change message
 * by calling setValue.
 */
#include "QorFxMeter.h"

#include "core/SettingsKeys.h"
#include "skins/SkinManager.h"
#include "widgets/QorFxLabel.h"

#include <cmath>

double QorFxMeter::nextLevel (double level, double input, double decay) noexcept
{
    if (std::isnan (input))
        input = 0.0;
    if (input > level || decay == 0.0)
        return input;
    // The fall does not look at the input. With a decay of 0.9 and silence, a level of 1.0 goes to
    // 0.9, then 0.81; after 66 calls it is below 0.001 and the next call returns 0.
    if (level > 0.001)
        return level * decay;
    return 0.0;
}

double QorFxMeter::barFraction (double level, double gain) noexcept
{
    const auto f = gain * level;
    // With a gain of 10, a level of 0.05 fills half the bar and 0.1 or more fills it. A NaN must
    // be caught here because jlimit would pass it on to the integer cast in litWidthOf.
    return std::isnan (f) ? 0.0 : juce::jlimit (0.0, 1.0, f);
}

QorFxMeter::QorFxMeter (const juce::String& name, const juce::String& caption, const juce::String& typeface,
                        juce::uint32 colour, float fontSize, int, const juce::String& litImageName,
                        const juce::String& backgroundImageName)
  : QorFxDisplayWidget (name),
    updatePeriod (gQOR_FX_METER_UPDATE_RATE_MILLISECONDS),
    labelText (caption),
    backgroundImage (SkinManager::getImageFromHashcodeAndTest (backgroundImageName.hashCode64())),
    litImage (SkinManager::getImageFromHashcodeAndTest (litImageName.hashCode64()))
{
    if (backgroundImage.isValid())
    {
        imageWidth = backgroundImage.getWidth();
        imageHeight = backgroundImage.getHeight();
    }

    auto* label = new QorFxLabel (caption, typeface, fontSize, colour, juce::Justification::centredRight, false);
    addAndMakeVisible (label); // owned through the children
    label->setBounds (0, 0, 32, imageHeight);

    setSize (imageWidth + 32, imageHeight);
}

QorFxMeter::~QorFxMeter()
{
    stopTimer();
    deleteAllChildren();
}

void QorFxMeter::setValue (double value, bool)
{
    level = nextLevel (level, value, decay);
    fraction = barFraction (level, gain);
    // A level that draws the same bar is not painted again: an idle meter costs no painting.
    if (const auto w = litWidthOf (fraction); w != litWidth)
    {
        litWidth = w;
        repaint();
    }
}

int QorFxMeter::litWidthOf (double barFraction) const noexcept
{
    // Limiting the width to the lit picture keeps the source area in paint inside it, so the bar
    // is cut off and not stretched.
    return juce::jmin ((int) (imageWidth * barFraction), litImage.getWidth());
}

void QorFxMeter::paint (juce::Graphics& g)
{
    g.drawImageAt (backgroundImage, imagePosition.x, imagePosition.y);

    const int w = litWidthOf (fraction);
    if (w > 0)
        g.drawImage (litImage, imagePosition.x, imagePosition.y, w, litImage.getHeight(), 0, 0, w,
                     litImage.getHeight());
}

void QorFxMeter::timerCallback()
{
    if (levelSource != nullptr)
        setValue (levelSource->Call(), false);
    else
        sendChangeMessage();

    // The owner's period covers the first tick; from then on the setting is read again on each
    // tick, so a changed rate takes effect.
    if (! keepPeriod)
        startTimer (gQOR_FX_METER_UPDATE_RATE_MILLISECONDS);
}
