#pragma once

// SourceTreeViewContentComponent: what a source tree's viewport scrolls: paints the items, turns presses, drags and
// double-clicks into item operations, answers tooltips and finds the item under a position. A press in an item's
// indent records the item for the view's scroll logic; a press records the row of the current selection; a drag
// starts as soon as the press has become one, with any button, showing a half-transparent image. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

class SourceTreeView;
class SourceTreeViewItem;

class SourceTreeViewContentComponent : public juce::Component, public juce::TooltipClient
{
public:
    explicit SourceTreeViewContentComponent (SourceTreeView* owner);
    ~SourceTreeViewContentComponent() override;

    /** The item at y (this component's coordinates) and its row rectangle; null (rectangle untouched) when none. */
    SourceTreeViewItem* findItemAt (int y, juce::Rectangle<int>& itemPosition) const;

    /** Keeps the per-row components; no item of this system supplies one, so there is nothing to lay out. */
    void updateComponents() {}

    /** The item whose open/close box is under the mouse, or null. */
    SourceTreeViewItem* getButtonUnderMouse() const noexcept { return buttonUnderMouse; }
    /** Called by an item that is being deleted. */
    void itemDeleted (const SourceTreeViewItem* item) noexcept;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    juce::String getTooltip() override;

    bool isDraggingNow() const noexcept { return isDragging; }
    bool selectionWaitsForMouseUp() const noexcept { return needSelectionOnMouseUp; }

private:
    void updateButtonUnderMouse (const juce::MouseEvent& e);
    void selectBasedOnModifiers (SourceTreeViewItem* item, const juce::ModifierKeys& mods);

    SourceTreeView* owner;
    SourceTreeViewItem* buttonUnderMouse = nullptr;
    bool isDragging = false;
    bool needSelectionOnMouseUp = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceTreeViewContentComponent)
};
