#pragma once

// SourceTreeViewContentComponent: what a source tree's viewport scrolls: paints the items, turns presses, drags and
// double-clicks into item operations, answers tooltips and finds the item under a position. A press in an item's
// indent records the item for the view's scroll logic; a press records the row of the current selection; a drag
// starts as soon as the press has become one, with any button, showing a half-transparent image.
//
// Row components (an item's createItemComponent(), the nodes' drop targets) exist only for the rows in view, as the
// framework's own tree does it: a folder of thousands of entries costs a few components, not one per entry. Each
// recalculation and scroll makes the components of rows that came into view and deletes those of rows that left
// it, except a component still in use (a drag on it, or one that says it is busy), which stays until it is done.
// Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class SourceTreeView;
class SourceTreeViewItem;

/** A row component that may have to outlive its row leaving the view or its item being deleted (a drop under way). */
class SourceTreeRowComponent
{
public:
    virtual ~SourceTreeRowComponent() = default;
    virtual bool isBusy() const = 0;
};

class SourceTreeViewContentComponent : public juce::Component, public juce::TooltipClient
{
public:
    explicit SourceTreeViewContentComponent (SourceTreeView* owner);
    ~SourceTreeViewContentComponent() override;

    /** The item at y (this component's coordinates) and its row rectangle; null (rectangle untouched) when none. */
    SourceTreeViewItem* findItemAt (int y, juce::Rectangle<int>& itemPosition) const;

    /** Makes the row components of the rows in view, deletes those of rows out of view, and lays them over their
        rows. */
    void updateComponents();
    /** The row component of an item, or null (the item is out of view or has none). */
    juce::Component* getComponentForItem (const SourceTreeViewItem* item) const noexcept;
    /** How many row components exist now. */
    int getNumRowComponents() const noexcept { return (int) rowComponents.size(); }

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

    void collectRowsInView (SourceTreeViewItem* item, int top, int bottom, bool isRoot,
                            std::vector<SourceTreeViewItem*>& rows) const;
    static bool mustStay (const juce::Component& component);

    struct RowComponent
    {
        SourceTreeViewItem* item; // null once the item is gone and the component waits until it is no longer busy
        std::unique_ptr<juce::Component> component;
    };

    SourceTreeView* owner;
    std::vector<RowComponent> rowComponents;
    SourceTreeViewItem* buttonUnderMouse = nullptr;
    bool isDragging = false;
    bool needSelectionOnMouseUp = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceTreeViewContentComponent)
};
