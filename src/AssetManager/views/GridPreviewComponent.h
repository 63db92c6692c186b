#pragma once

// GridPreviewComponent: the bubble beside the pointer that shows a listed preset's routing grid (12 columns by 4 rows
// of effect icons, cables between neighbouring columns, bypassed blocks darkened). Each asset list owns one; the list's
// mouse moves build and place it, and the bubble fades itself in and out on its timers. It joins the desktop the first
// time it shows, so lists painted without a screen make no window. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class Nyo_ListViewComponent;

class GridPreviewComponent : public juce::BubbleComponent, public juce::MultiTimer
{
public:
    explicit GridPreviewComponent (Nyo_ListViewComponent& owner);
    ~GridPreviewComponent() override;

    void getContentSize (int& w, int& h) override;
    void paintContent (juce::Graphics& g, int w, int h) override;
    void timerCallback (int timerId) override;

    /** Takes a copy of a freshly built preview and repaints. */
    void setPreviewImage (const juce::Image& image);
    const juce::Image& getPreviewImage() const noexcept { return previewImage; }

    /** Waits fadeInDelayMs, then fades in; a bubble already fully shown stays. */
    void show();
    /** Fades out after fadeOutDelayMs (when shown at all). */
    void hide();
    /** Moves the arrow's tip to a point on the screen. */
    void setTargetPoint (juce::Point<int> screenPoint);

    static constexpr int fadeInTimerId = 1;
    static constexpr int fadeOutTimerId = 2;
    static constexpr int hideTimerId = 3;
    static constexpr int focusTimerId = 999;
    static constexpr int fadeInDelayMs = 500;
    static constexpr int fadeOutDelayMs = 100;
    static constexpr int focusCheckMs = 2000;
    static constexpr int fadeTimeMs = 150;
    static constexpr juce::uint32 backgroundArgb = 0xAA1A1A1A;

private:
    void ensureOnDesktop();

    Nyo_ListViewComponent& list;
    int contentWidth = 16;
    int contentHeight = 16;
    juce::Image previewImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridPreviewComponent)
};
