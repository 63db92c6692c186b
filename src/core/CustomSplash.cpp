#include "CustomSplash.h"

CustomSplash::CustomSplash (const juce::String& title, const juce::Image& background, int width, int height)
  : juce::SplashScreen (title, width, height, true),
    backgroundImage (background)
{
}

CustomSplash::~CustomSplash() = default;

juce::String CustomSplash::getLoadingText()
{
    return "LOADING " + juce::String ("Qor-Edit") + "...";
}

void CustomSplash::paint (juce::Graphics& g)
{
    g.drawImageAt (backgroundImage, 0, 0);
    g.setColour (juce::Colours::white);
    g.drawText (getLoadingText(), textX, textY, textWidth, textHeight, juce::Justification::left, false);
}
