#pragma once

// One tool of the grid's toolbar: a skinned button that paints one of four skin images (up, over, down, disabled) and
// greys itself out when it cannot act on the grid as it stands. A click applies the tool to the selected block or the
// whole grid (trash and initialise ask first when no block is chosen or on a right-click); a drag carries the tool
// ("_ToolItem_") onto a grid cell; a cell dropped on the tool ("_BlockItem_") takes the tool's action. Message thread
// only. The skin elements it reads are listed in GridToolbar.h.

#include "framework/DragAndDropTarget.h"
#include "framework/ToolbarItemComponent.h"
#include "skins/iSkinableComponent.h"
#include <juce_gui_extra/juce_gui_extra.h>

#include <array>

class GridToolbar;
class iGridPanel;

class GridToolComponent : public nyo::ToolbarItemComponent, public nyo::DragAndDropTarget, public iSkinableComponent
{
public:
    GridToolComponent (int toolType, const juce::String& name);
    ~GridToolComponent() override;

    /** Reads the tools' images and tooltips from the panel's skin document. */
    void initSkin();
    void changeSkinCallback() override;

    bool getToolbarItemSizes (int depth, bool isVertical, int& preferred, int& min, int& max) override;
    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;
    void paintButtonArea (juce::Graphics&, int, int, bool, bool) override {}
    void contentAreaChanged (const juce::Rectangle<int>&) override {}

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    bool isInterestedInDragSource (const juce::String& description, juce::Component* source) override;
    void itemDropped (const juce::String& description, juce::Component* source, int x, int y,
                      const juce::MouseEvent& e) override;

    /** Whether the last paint found that the tool can act. */
    bool isToolEnabled() const noexcept { return enabled; }
    bool isSkinPending() const noexcept { return skinPending; }
    int getToolType() const noexcept { return toolType; }
    const juce::String& getTooltipText() const;
    juce::BubbleMessageComponent& getBubble() noexcept { return *bubble; }

    enum ImageState
    {
        upImage = 0,
        downImage,
        overImage,
        disabledImage
    };
    const juce::Image& getToolImage (int tool, ImageState state) const;

    /** What a tool shows when the skin has no picture for it: a short caption on a plain button. */
    static juce::String getPlainCaption (int tool);
    static constexpr int plainToolSize = 26; // the most a tool drawn plainly is across

    static constexpr const char* toolDragDescription = "_ToolItem_";
    static constexpr const char* blockDragDescription = "_BlockItem_";
    static constexpr const char* effectMessagePrefix = "Message_GridFilterSelected_Effect_";

    static constexpr const char* initializeAllTitle = "Initialize All Blocks...";
    static constexpr const char* initializeAllQuestion = "Are you sure you want to initialize all blocks?";
    static constexpr const char* deleteAllTitle = "Delete All Blocks...";
    static constexpr const char* deleteAllQuestion = "Are you sure you want to delete all blocks?";
    static constexpr const char* noBlockSelectedLine = "There are no effect blocks selected...\n";

private:
    void drawPlainly (juce::Graphics&, bool disabled, bool isMouseOver, bool down);
    GridToolbar* getGridToolbar() const;
    iGridPanel* getPanel() const;
    /** Asks the OK/Cancel question of trash or initialise; true for OK. */
    bool confirm (const juce::String& title, const juce::String& question, bool popup) const;
    void act (GridToolbar& toolbar, iGridPanel& panel);

    const int toolType;
    const juce::String toolName;
    bool dragging = false;
    bool skinPending = true;
    bool enabled = true;
    bool pressWasPopup = false;
    std::unique_ptr<juce::BubbleMessageComponent> bubble;
    std::array<std::array<juce::Image, 4>, 8> toolImages;
    std::array<juce::String, 8> tooltips;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridToolComponent)
};
