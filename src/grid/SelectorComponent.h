#pragma once

// One arrow handle of the grid's row or column strip (GridSelectors). It is as long as a grid cell plus 3 pixels and
// paints the skin's up or down arrow; a SelectorItemDragAndDropOverlayComponent covers it and turns drags into moves
// of its row or column. The skin attributes it reads are listed in GridSelectors.h. Message thread only.

#include "framework/ToolbarItemComponent.h"
#include "skins/iSkinableComponent.h"

class GridSelectors;

class SelectorComponent : public nyo::ToolbarItemComponent, public iSkinableComponent
{
public:
    SelectorComponent (int id, const juce::String& name);
    ~SelectorComponent() override;

    /** Installs the selector overlay, then reads the arrow images from the panel's skin document. */
    void initSkin();
    void changeSkinCallback() override;

    /** Stores the mode and puts a fresh selector overlay over the handle (for every mode). */
    void setEditingMode (ToolbarEditingMode newMode);

    bool getToolbarItemSizes (int depth, bool isVertical, int& preferred, int& min, int& max) override;
    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;
    void paintButtonArea (juce::Graphics&, int, int, bool, bool) override {}
    void contentAreaChanged (const juce::Rectangle<int>&) override {}
    void parentHierarchyChanged() override;

    GridSelectors* getStrip() const;

    juce::Image rowSelectorsUp, rowSelectorsDown, columnSelectorsUp, columnSelectorsDown;
    bool skinRead = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectorComponent)
};
