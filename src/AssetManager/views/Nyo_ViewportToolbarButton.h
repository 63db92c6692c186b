#pragma once

// Nyo_ViewportToolbarButton: the skinned button item of an asset-manager view toolbar. Its widget definition (the
// "WIDGET" of its name under "WIDGETS" of the asset-manager skin) gives its kind ("TOGGLE_BUTTON", "TEXT_BUTTON",
// else an image button), seven state images, a label font and colour, its label and its tooltip. A click never flips
// the toggle state: the toolbar sets it from the widget's command (ViewToolbar::updateToggleStates). A disabled
// button shows its disabled image when the skin has one. Message thread.

#include "skins/iSkinableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Nyo_ViewportToolbarButton : public juce::ToolbarItemComponent, public iSkinableComponent
{
public:
    Nyo_ViewportToolbarButton (int itemId, const juce::String& widgetName, const juce::String& text, int widgetSize,
                               int widgetAlign);
    ~Nyo_ViewportToolbarButton() override;

    enum Kind
    {
        imageButton = 0,
        toggleButton = 1,
        textButton = 2
    };

    /** Reads the widget definition again: images, kind, label, tooltip and font. */
    void initSkin();

    const juce::String& getWidgetName() const noexcept { return widgetName; }
    const juce::String& getText() const noexcept { return text; }
    int getKind() const noexcept { return kind; }
    int getWidgetSize() const noexcept { return widgetSize; }
    const juce::Font& getLabelFont() const noexcept { return *font; }
    juce::Colour getFontColour() const noexcept { return fontColour; }

    /** The image drawn in a state: for the toggle state, the mouse over and the mouse down; null when that state's
        image is missing (the look-and-feel's background is drawn then). */
    juce::Image getImageForState (bool isMouseOver, bool isButtonDown) const;

    /** A right click opens the toolbar's customise menu; the click then goes on as a button's. */
    void mouseDown (const juce::MouseEvent& e) override;
    void resized() override;
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    bool getToolbarItemSizes (int toolbarThickness, bool isToolbarVertical, int& preferredSize, int& minSize,
                              int& maxSize) override;
    void paintButtonArea (juce::Graphics&, int, int, bool, bool) override {}
    void contentAreaChanged (const juce::Rectangle<int>&) override {}
    void changeSkinCallback() override;

private:
    int widgetSize, widgetAlign;
    juce::String text, widgetName, toolTip;
    bool needsSkin = true;
    juce::Image upImage, overImage, downImage, disabledImage, upImageOn, overImageOn, downImageOn;
    std::unique_ptr<juce::Font> font;
    juce::Colour fontColour { juce::Colours::black };
    int kind = imageButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Nyo_ViewportToolbarButton)
};
