#pragma once

// The editor's toolbar, after the framework's: a strip of items made by a nyo::ToolbarItemFactory, laid out along
// its length. Beyond the framework's it starts the first item at a start offset, leaves an item gap after every item
// and keeps an item visible while it ends at most 10 pixels past the strip's end. In editing mode the items can be
// dragged along the strip to reorder them (it is their drag container and their drop target). It has no extra-items
// menu, no spacers and no customisation dialog. Message thread only.

#include "DragAndDropContainer.h"
#include "ToolbarItemComponent.h"
#include "ToolbarItemFactory.h"

namespace nyo
{
class Toolbar : public juce::Component, public DragAndDropContainer, public DragAndDropTarget
{
public:
    Toolbar();
    ~Toolbar() override;

    void setVertical (bool shouldBeVertical);
    bool isVertical() const noexcept { return vertical; }

    /** The size across the strip (its width when vertical). */
    int getThickness() const noexcept;
    /** The size along the strip. */
    int getLength() const noexcept;

    /** Stores a thickness for subclasses that act on it; the toolbar itself does nothing with it. */
    virtual void setThickness (int newThickness);
    int getStoredThickness() const noexcept { return thickness; }

    /** Pixels left empty after every item (may be negative). */
    void setItemGap (int gap);
    int getItemGap() const noexcept { return itemGap; }

    /** Position of the first item along the strip. */
    void setStartOffset (int offset);
    int getStartOffset() const noexcept { return startOffset; }

    /** Deletes every item. */
    void clear();
    /** Adds the factory's item for the id at insertIndex (-1: at the end). */
    void addItem (ToolbarItemFactory& factory, int itemId, int insertIndex = -1);
    /** Replaces the items by the factory's default set. */
    void addDefaultItems (ToolbarItemFactory& factory);
    void removeToolbarItem (int itemIndex);

    int getNumItems() const noexcept { return items.size(); }
    int getItemId (int itemIndex) const noexcept;
    ToolbarItemComponent* getItemComponent (int itemIndex) const noexcept { return items[itemIndex]; }

    /** In editing mode every item is editable and can be dragged along the strip. */
    void setEditingActive (bool editingEnabled);
    bool isEditingActive() const noexcept { return editingActive; }

    /** Lays the items out; animated moves take 200 ms. */
    void updateAllItemPositions (bool animate);

    /** How much further than its end an item may reach and still be shown. */
    static constexpr int overhangAllowance = 10;

    /** The description of an item's drag along its toolbar. */
    static constexpr const char* toolbarDragDescriptor = "_toolbarItem_";

    enum ColourIds
    {
        backgroundColourId = 0x1003200,
        separatorColourId = 0x1003210,
        buttonMouseOverBackgroundColourId = 0x1003220,
        buttonMouseDownBackgroundColourId = 0x1003230,
        labelTextColourId = 0x1003240,
        editingModeOutlineColourId = 0x1003250
    };

    void paint (juce::Graphics&) override;
    void resized() override;

    bool isInterestedInDragSource (const juce::String& description, juce::Component* source) override;
    void itemDragMove (const juce::String& description, juce::Component* source, int x, int y,
                       const juce::MouseEvent& e) override;
    void itemDragExit (const juce::String& description, juce::Component* source) override;
    void itemDropped (const juce::String& description, juce::Component* source, int x, int y,
                      const juce::MouseEvent& e) override;

private:
    ToolbarItemComponent* getNextActiveComponent (int index, int delta) const;
    void addItemInternal (ToolbarItemFactory& factory, int itemId, int insertIndex);

    juce::OwnedArray<ToolbarItemComponent> items;
    bool vertical = false, editingActive = false;
    int thickness = 0, itemGap = 0, startOffset = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Toolbar)
};
} // namespace nyo
