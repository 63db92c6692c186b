#include "CustomSplash.h"

CustomSplash::CustomSplash (const juce::String& title, const juce::Image& background, int width, int height)
  : juce::SplashScreen (title, composeFirstPicture (background, width, height), true),
    backgroundImage (background)
{
}

juce::Image CustomSplash::composeFirstPicture (const juce::Image& background, int width, int height)
{
    // The framework's splash takes the window's size and opacity from this picture and paints it before the window
    // is fully made: without alpha, the window is made once and opaque (the picture covers the whole window, and an
    // opaque window needs no transparent visual, which some X servers without a compositor leave unpainted).
    juce::Image picture (juce::Image::RGB, juce::jmax (1, width), juce::jmax (1, height), false);
    {
        juce::Graphics g (picture);
        paintPicture (g, background);
    }
    return picture;
}

void CustomSplash::paintPicture (juce::Graphics& g, const juce::Image& background)
{
    g.fillAll (juce::Colours::black);
    g.drawImageAt (background, 0, 0);
    g.setColour (juce::Colours::white);
    g.drawText (getLoadingText(), textX, textY, textWidth, textHeight, juce::Justification::left, false);
}

CustomSplash::~CustomSplash() = default;

juce::String CustomSplash::getLoadingText()
{
    return "LOADING " + juce::String ("Qor-Edit") + "...";
}

void CustomSplash::paint (juce::Graphics& g)
{
    paintPicture (g, backgroundImage);
}
