#pragma once

// The splash screen shown while the editor starts: the skin's "splash.png" with the loading line written over it. It
// deletes itself once its minimum time has passed (or on a mouse click). Message thread; needs a display.

#include <juce_gui_extra/juce_gui_extra.h>

class CustomSplash final : public juce::SplashScreen
{
public:
    /** Shows itself at once, centred, width x height, with a drop shadow, titled title. */
    CustomSplash (const juce::String& title, const juce::Image& background, int width, int height);
    ~CustomSplash() override;

    void paint (juce::Graphics& g) override;

    const juce::Image& getBackgroundImage() const noexcept { return backgroundImage; }

    /** The line written over the picture, and where. */
    static juce::String getLoadingText();
    static constexpr int textX = 10, textY = 100, textWidth = 200, textHeight = 24;

private:
    /** The first picture shown, painted before the window is fully made: the same as paint() draws. */
    static juce::Image composeFirstPicture (const juce::Image& background, int width, int height);
    static void paintPicture (juce::Graphics& g, const juce::Image& background);

    juce::Image backgroundImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomSplash)
};
