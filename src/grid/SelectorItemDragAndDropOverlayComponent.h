#pragma once

// The overlay that covers a row or column handle (SelectorComponent) and turns its mouse drags into moves of the row
// or column: the handle's image is dragged along one axis, and every drag event, and every 100 ms while the mouse
// rests, the strip (GridSelectors) steps the grid's row or column one place towards the handle. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

class SelectorComponent;

class SelectorItemDragAndDropOverlayComponent : public juce::Component, public juce::Timer
{
public:
    SelectorItemDragAndDropOverlayComponent (const juce::String& name, bool vertical);
    ~SelectorItemDragAndDropOverlayComponent() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void parentSizeChanged() override;
    /** Steps the row or column again from the last position (timer: 100 ms, from the first drag to the release). */
    void timerCallback() override;

    static constexpr const char* selectorDragDescription = "_SelectorItem_";

    SelectorComponent* draggedItem = nullptr;
    int lastX = -1, lastY = -1;
    bool isDragging = false;
    const bool isVertical;

private:
    SelectorComponent* getHandle() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectorItemDragAndDropOverlayComponent)
};
