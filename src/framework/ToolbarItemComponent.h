#pragma once

// An item of a nyo::Toolbar, after the framework's: a button with an item id that reports the sizes it wants and
// paints its content area. In the toolbar's editing mode an overlay covers it and turns mouse drags into drags of the
// item (description "_toolbarItem_"), which the toolbar takes to reorder its items. Subclasses may put an overlay of
// their own in place (setOverlay). Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace nyo
{
class Toolbar;

class ToolbarItemComponent : public juce::Button
{
public:
    /** itemId must not be 0; an item used as a button paints the button background behind its content. */
    ToolbarItemComponent (int itemId, const juce::String& labelText, bool isBeingUsedAsAButton);
    ~ToolbarItemComponent() override;

    int getItemId() const noexcept { return itemId; }

    /** The toolbar this item is a child of, or null. */
    Toolbar* getToolbar() const;
    bool isToolbarVertical() const;

    /** Preferred, smallest and largest length along the toolbar; false leaves the item out of the layout. */
    virtual bool getToolbarItemSizes (int toolbarThickness, bool isToolbarVertical, int& preferredSize, int& minSize,
                                      int& maxSize) = 0;

    /** Paints the content area (the item less an 8 % indent). */
    virtual void paintButtonArea (juce::Graphics& g, int width, int height, bool isMouseOver, bool isMouseDown) = 0;

    /** The content area changed. */
    virtual void contentAreaChanged (const juce::Rectangle<int>& newBounds) = 0;

    enum ToolbarEditingMode
    {
        normalMode = 0,    // a normal item
        editableOnToolbar, // the toolbar is being edited: the item can be dragged along it
        editableOnPalette  // the item sits on a palette
    };

    /** Stores the mode; an editable item gets the drag overlay, a normal one loses it. */
    void setEditingMode (ToolbarEditingMode newMode);
    ToolbarEditingMode getEditingMode() const noexcept { return mode; }

    /** Where in the item the drag was grabbed (the toolbar places the dragged item by it). */
    void setDragOffset (int x, int y) noexcept;
    int getDragOffsetX() const noexcept { return dragOffsetX; }
    int getDragOffsetY() const noexcept { return dragOffsetY; }

    /** Set while the item is dragged; a dragged item on its toolbar stays hidden in the layout. */
    void setBeingDragged (bool dragged) noexcept { isBeingDragged = dragged; }
    bool isItemBeingDragged() const noexcept { return isBeingDragged; }

    /** Whether the last layout placed this item. */
    bool isItemActive() const noexcept { return isActive; }

    /** The overlay covering the item, or null. */
    juce::Component* getOverlay() const noexcept { return overlayComp.get(); }

    void paintButton (juce::Graphics&, bool isMouseOver, bool isMouseDown) override;
    void resized() override;

protected:
    /** Replaces the overlay (null removes it); the new one is added as a visible child sized to the item. */
    void setOverlay (std::unique_ptr<juce::Component> overlay);

    /** Stores the mode only. */
    void setEditingModeValue (ToolbarEditingMode newMode) noexcept { mode = newMode; }

private:
    friend class Toolbar;
    class ItemDragAndDropOverlayComponent;

    const int itemId;
    ToolbarEditingMode mode = normalMode;
    std::unique_ptr<juce::Component> overlayComp;
    int dragOffsetX = 0, dragOffsetY = 0;
    bool isActive = true, isBeingDragged = false;
    const bool isBeingUsedAsAButton;
    juce::Rectangle<int> contentArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolbarItemComponent)
};
} // namespace nyo
