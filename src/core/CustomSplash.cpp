#include "CustomSplash.h"

CustomSplash::CustomSplash (const juce::String& title, const juce::Image& background, int width, int height)
  : juce::SplashScreen (title, width, height, true),
    backgroundImage (background)
{
    // The picture covers the whole window: an opaque window needs no transparent visual, which some X servers
    // without a compositor leave unpainted.
    setOpaque (true);
    addToDesktop (juce::ComponentPeer::windowHasDropShadow);
    toFront (false);
}

CustomSplash::~CustomSplash() = default;

juce::String CustomSplash::getLoadingText()
{
    return "LOADING " + juce::String ("Qor-Edit") + "...";
}

void CustomSplash::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    g.drawImageAt (backgroundImage, 0, 0);
    g.setColour (juce::Colours::white);
    g.drawText (getLoadingText(), textX, textY, textWidth, textHeight, juce::Justification::left, false);
}
