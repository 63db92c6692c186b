/*
 * Shows two decaying level bars under a scale and carries a slider whose position is the widget's
 * value. Each timer tick runs a polled pair of levels through decay, fraction and pixel width, and
 * asks for painting when a width differs; paint then works from the stored fractions. Slider
 * changes are passed on as the meter's own. The timer has to be started from outside the
 * constructor.
 */
#include "QorFxMeterStereo.h"

#include "core/SettingsKeys.h"
#include "skins/SkinPictures.h"
#include "widgets/QorFxLabel.h"
#include "widgets/QorFxMeter.h"

#include <cmath>

namespace
{
juce::Point<int> sizeOf (const juce::Image& image)
{
    return image.isValid() ? juce::Point<int> { image.getWidth(), image.getHeight() } : juce::Point<int>();
}
} // namespace

// The test is written as a negation so that an input that is not a number also ends at 0: with
// decay 0, level 0.5 and input 0.3 or NaN both give 0.
double QorFxMeterStereo::nextLevel (double level, double input, double decay) noexcept
{
    // The single meter's fall, except that a decay of 0 does not follow a falling input: the level drops to 0.
    if (decay == 0.0 && ! (input > level))
        return 0.0;
    return QorFxMeter::nextLevel (level, input, decay);
}

QorFxMeterStereo::QorFxMeterStereo (const juce::String& name, const juce::String& caption, const juce::String& typeface,
                                    juce::uint32 colour, float fontSize, int, const juce::String& litImageName,
                                    const juce::String& backgroundImageName, const juce::String& scaleImageName,
                                    const juce::String& pinImageName, const juce::String& pinOverImageName,
                                    const juce::String& pinDownImageName, int scaleOffsetX, int scaleOffsetY)
  : QorFxDisplayWidget (name),
    updatePeriod (gQOR_FX_METER_UPDATE_RATE_MILLISECONDS),
    labelText (caption),
    scaleOffset (scaleOffsetX, scaleOffsetY),
    backgroundImage (SkinPictures::image (backgroundImageName)),
    litImage (SkinPictures::image (litImageName)),
    scaleImage (SkinPictures::image (scaleImageName)),
    slider (caption + "_slider", {}, {}, 0, 0.0f, 0, {}, {}, pinImageName, pinOverImageName, pinDownImageName,
            "empty_image.png", {}, 0, 0, {}, 0, 0.0f, 0, {}, true, {}, 0xff777777, 12.0f, -1, -1, {}, {})
{
    const auto background = sizeOf (backgroundImage);
    imageWidth = background.x;
    imageHeight = background.y;
    const auto pin = sizeOf (SkinPictures::image (pinImageName));
    const auto scale = sizeOf (scaleImage);

    // The left 32 pixels are the caption's column. The bars end 2 pixels below the pin: a pin 20
    // high and bars 12 high give y = 10 and a bottom edge of 22.
    imagePosition = { 32, pin.y - imageHeight + 2 };
    const int width = scaleOffsetX + 32 + scale.x;
    const int height = pin.y + scaleOffsetY + 2 + scale.y;

    auto* label = new QorFxLabel (caption, typeface, fontSize, colour, juce::Justification::centredRight, false);
    addAndMakeVisible (label); // owned through the children
    label->setBounds (0, imagePosition.y, 32, imageHeight);

    // This call resizes the slider as well as its drag area, so the final setBounds has to follow
    // it; -1 keeps the height.
    slider.setDragConstraints (imageWidth - 2 + pin.x, -1);
    addAndMakeVisible (slider);
    // Starting half a pin early puts the pin's centre on the bars' left edge: a 10-pixel pin gives
    // x = 27 and centre 32.
    slider.setBounds (32 - pin.x / 2, 0, pin.x + imageWidth, height);
    slider.toFront (false);
    slider.addChangeListener (this);

    setSize (width, height);
}

QorFxMeterStereo::~QorFxMeterStereo()
{
    stopTimer();
    slider.removeChangeListener (this);
    // The slider is a member, so it must leave the child list before deleteAllChildren, which
    // would otherwise delete it.
    removeChildComponent (&slider);
    deleteAllChildren();
}

void QorFxMeterStereo::setValue (double value, bool)
{
    // The slider runs the other way round: 0.25 is stored as 0.75, and getValue turns it back.
    if (! std::isnan (value))
        slider.setValue (1.0 - value, false);
}

void QorFxMeterStereo::setEnabled (bool shouldBeEnabled)
{
    slider.setEnabled (shouldBeEnabled);
}

void QorFxMeterStereo::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == &slider)
        sendChangeMessage();
}

void QorFxMeterStereo::paint (juce::Graphics& g)
{
    g.drawImageAt (backgroundImage, imagePosition.x, imagePosition.y);

    // An odd height loses its last row: 13 gives two bars of 6.
    const int h = imageHeight / 2;
    const int rows[2] = { 0, h };

    for (int channel = 0; channel < 2; ++channel)
    {
        const int w = litWidthOf (fractions[channel]);
        if (w > 0 && h > 0)
            g.drawImage (litImage, imagePosition.x, imagePosition.y + rows[channel], w, h, 0, rows[channel], w, h);
    }

    g.drawImageAt (scaleImage, imagePosition.x + scaleOffset.x, imagePosition.y + scaleOffset.y);
}

int QorFxMeterStereo::litWidthOf (double barFraction) const noexcept
{
    // The cap keeps paint from reading beyond the lit picture's right edge.
    return juce::jmin ((int) (imageWidth * barFraction), litImage.getWidth());
}

void QorFxMeterStereo::timerCallback()
{
    if (levelSource != nullptr)
    {
        if (const auto* pair = levelSource->Call())
        {
            auto changed = false;
            for (int channel = 0; channel < 2; ++channel)
            {
                levels[channel] = nextLevel (levels[channel], pair[channel], decay);
                fractions[channel] = QorFxMeter::barFraction (levels[channel], gain);
                const auto w = litWidthOf (fractions[channel]);
                // Movements below one pixel cause no painting: at 200 pixels, 0.500 and 0.503 both
                // give 100.
                changed = changed || w != litWidths[channel];
                litWidths[channel] = w;
            }
            if (changed)
                repaint();
        }
    }

    if (! keepPeriod)
        startTimer (gQOR_FX_METER_UPDATE_RATE_MILLISECONDS);
}
