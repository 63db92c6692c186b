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

    /** Makes the typeface the loading line is written in and loads its glyphs for that line, so that the splash
        need not: the framework loads a system font's glyph on first use, each with its kerning against every other
        character of the font, which took most of the splash's time. The next splash made takes it. Any thread,
        while no other thread makes system typefaces (the start calls it on a worker while the desktop is made). */
    static void prepareLoadingTypeface();
    /** Lets go of a prepared typeface that no splash took (before the framework's fonts go). */
    static void forgetLoadingTypeface();
    static constexpr int textX = 10, textY = 100, textWidth = 200, textHeight = 24;

private:
    /** The first picture shown, painted before the window is fully made: the same as paint() draws. */
    static juce::Image composeFirstPicture (const juce::Image& background, int width, int height);
    static void paintPicture (juce::Graphics& g, const juce::Image& background, const juce::Font& font);
    static juce::Typeface::Ptr takePreparedTypeface();

    juce::Typeface::Ptr loadingTypeface = takePreparedTypeface(); // null: the framework's default, looked up
    juce::Image backgroundImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomSplash)
};
