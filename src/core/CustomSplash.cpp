#include "CustomSplash.h"

#include <mutex>
#include <utility>

namespace
{
std::mutex preparedLock;
juce::Typeface::Ptr prepared; // under preparedLock

/** The framework's default font, in the prepared typeface when there is one: the same face the lookup finds. */
juce::Font loadingFont (const juce::Typeface::Ptr& typeface)
{
    return typeface != nullptr ? juce::Font (typeface) : juce::Font();
}
} // namespace

void CustomSplash::prepareLoadingTypeface()
{
    // As the look-and-feel finds the default font's typeface.
    auto typeface = juce::Font::getDefaultTypefaceForFont (juce::Font());
    if (typeface == nullptr)
        return;
    loadingFont (typeface).getStringWidthFloat (getLoadingText());
    const std::scoped_lock sl (preparedLock);
    prepared = std::move (typeface);
}

void CustomSplash::forgetLoadingTypeface()
{
    const std::scoped_lock sl (preparedLock);
    prepared = nullptr;
}

juce::Typeface::Ptr CustomSplash::takePreparedTypeface()
{
    const std::scoped_lock sl (preparedLock);
    return std::exchange (prepared, nullptr);
}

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
        // Made before the members: the typeface the splash takes once it is made.
        juce::Typeface::Ptr typeface;
        {
            const std::scoped_lock sl (preparedLock);
            typeface = prepared;
        }
        paintPicture (g, background, loadingFont (typeface));
    }
    return picture;
}

void CustomSplash::paintPicture (juce::Graphics& g, const juce::Image& background, const juce::Font& font)
{
    g.fillAll (juce::Colours::black);
    g.drawImageAt (background, 0, 0);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (getLoadingText(), textX, textY, textWidth, textHeight, juce::Justification::left, false);
}

CustomSplash::~CustomSplash() = default;

juce::String CustomSplash::getLoadingText()
{
    return "LOADING " + juce::String ("Qor-Edit") + "...";
}

void CustomSplash::paint (juce::Graphics& g)
{
    paintPicture (g, backgroundImage, loadingFont (loadingTypeface));
}
