#pragma once

// The editor's colour selector, after the framework's: a colour preview, an HSV colour space with a hue strip, RGB(A)
// sliders and a block of swatches. Beyond the framework's it lets each selector set how many swatches make a row and
// how high a swatch row is (the framework fixes 8 a row, 22 pixels), and its swatch menu goes through the dialog
// seam. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace nyo
{
class ColourSelector : public juce::Component, public juce::ChangeBroadcaster
{
public:
    enum ColourSelectorOptions
    {
        showAlphaChannel = 1 << 0, // the alpha channel can be changed as well as RGB
        showColourAtTop = 1 << 1,  // a preview of the colour along the top
        editableColour = 1 << 2,   // the preview's text can be typed into
        showSliders = 1 << 3,      // RGB(A) sliders along the bottom
        showColourspace = 1 << 4   // the big HSV selector
    };

    ColourSelector (int flags = (showAlphaChannel | showColourAtTop | showSliders | showColourspace), int edgeGap = 4,
                    int gapAroundColourSpaceComponent = 7);
    ~ColourSelector() override;

    juce::Colour getCurrentColour() const;

    /** Shows a colour; listeners hear of it only when it differs from the current one. */
    void setCurrentColour (juce::Colour newColour, juce::NotificationType notificationType = juce::sendNotification);

    /** Swatches: a subclass returns how many and their colours. */
    virtual int getNumSwatches() const;
    virtual juce::Colour getSwatchColour (int index) const;
    virtual void setSwatchColour (int index, const juce::Colour& newColour);

    static constexpr int defaultSwatchesPerRow = 8;
    static constexpr int defaultSwatchHeight = 22;

    /** Swatches per row; 0 or less takes the default 8. Lays the selector out again. */
    void setSwatchesPerRow (int count);
    int getSwatchesPerRow() const noexcept { return swatchesPerRow; }

    /** Height of a swatch row in pixels; 0 or less takes the default 22. Lays the selector out again. */
    void setSwatchHeight (int pixels);
    int getSwatchHeight() const noexcept { return swatchHeight; }

    /** The rows the swatches take: the swatch count divided by the row length, rounded up. */
    int getNumSwatchRows() const;

    /** Height of the swatch block: the edge gap and the rows, 0 without swatches. */
    int getSwatchAreaHeight() const;

    /** The swatch components in order (made at the first layout with swatches). */
    juce::Component* getSwatchComponent (int index) const noexcept;

    /** A click on a swatch. This one shows the swatch menu ("Use this swatch as the current colour", "Set this swatch
        to the current colour"); a selector whose swatches cannot change may take the swatch at once. */
    virtual void swatchClicked (int index, juce::Component& swatch);

    /** The swatch menu's item ids. */
    enum SwatchMenuItems
    {
        useSwatchItem = 1,
        setSwatchItem = 2
    };

    enum ColourIds
    {
        backgroundColourId = 0x1007000,
        labelTextColourId = 0x1007001
    };

    class ColourSpaceView;
    class HueSelectorComp;
    class ColourPreviewComp;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    class SwatchComponent;

    juce::Colour colour;
    float h = 0, s = 0, v = 0;
    std::unique_ptr<juce::Slider> sliders[4];
    std::unique_ptr<ColourSpaceView> colourSpace;
    std::unique_ptr<HueSelectorComp> hueSelector;
    std::unique_ptr<ColourPreviewComp> previewComponent;
    juce::OwnedArray<SwatchComponent> swatchComponents;
    const int flags;
    int edgeGap;
    int swatchesPerRow = defaultSwatchesPerRow;
    int swatchHeight = defaultSwatchHeight;

    void setHue (float newH);
    void setSV (float newS, float newV);
    void updateHSV();
    void update (juce::NotificationType);
    void changeColour();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColourSelector)
};
} // namespace nyo
