#pragma once

// What the grid's toolbar (GridToolbar, GridToolComponent) and its row and column selectors (GridSelectors,
// SelectorComponent) need from the grid editor panel and its block grid view. The panel derives from this interface:
// tools and handles find it as their nearest iGridPanel ancestor (a tool or handle outside a panel ignores clicks and
// drops), and the strips are given it at construction. Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The block grid view's layout metrics, in pixels. */
struct GridLayoutMetrics
{
    int blockWidth = 0, blockHeight = 0;      // one cell
    int blockSpacingX = 0, blockSpacingY = 0; // between neighbouring cells
    int blockOffsetX = 0, blockOffsetY = 0;   // the first cell's top-left in the view
};

class iGridPanel
{
public:
    virtual ~iGridPanel() = default;

    //==================================================================================================================
    // The block grid view.
    /** The view's tool action on the selected block (tool ids as GridToolbarItemFactory's). */
    virtual void setCurrentlySelectedBlockFromToolOfType (int tool, int argument) = 0;
    /** The view's updateAllItemPositions. */
    virtual void updateGridItemPositions (bool animate) = 0;
    /** The view's populateComponent (rebuilds every cell). */
    virtual void populateGrid() = 0;
    /** Whether a cell is toggled on in the view (its getCurrentlySelectedBlock() is not null). */
    virtual bool isCellToggledOn() const = 0;
    /** The view's startMoveDragConnector, with a drop point in the tool's coordinates. */
    virtual void startMoveDragConnector (juce::uint32 blockId, int x, int y) = 0;
    /** The block id of a grid cell (a BlockComponent) of the view; nothing for any other component. */
    virtual std::optional<juce::uint32> getBlockIdOfCell (juce::Component* component) const = 0;
    /** Row and column drags: the view's moveRow, moveColumn, shiftRow and shiftColumn. */
    virtual void moveRow (int row, int x, int y) = 0;
    virtual void moveColumn (int column, int x, int y) = 0;
    virtual void shiftRow (int row, bool up) = 0;
    virtual void shiftColumn (int column, bool left) = 0;
    /** Ends a row or column drag: offsets back to -1 and the model's broadcasts released. With edited true (the drag
        exchanged rows or columns) also the model's changed() and saveCurrentState(), as the view's resetOffset()
        does; with edited false no broadcast and no snapshot, so a click on a handle leaves the preset and the redo
        history alone. */
    virtual void resetOffset (bool edited) = 0;
    /** The view's current metrics. */
    virtual GridLayoutMetrics getGridLayoutMetrics() const = 0;

    //==================================================================================================================
    // The panel.
    virtual int getShownEffectID() const = 0;
    virtual void setShownEffectID (int effectId) = 0;
    virtual int getLastEffectID() const = 0;
    virtual void setLastEffectID (int effectId) = 0;
    virtual bool isCollapsed() const = 0;
    virtual void initializeBlock (int blockId) = 0;
    virtual void initializeGrid (int blockId) = 0;
    /** Sends one of the panel's action messages ("Message_GridFilterSelected_Effect_141"). */
    virtual void sendPanelActionMessage (const juce::String& message) = 0;
    /** The loaded skin document (root "SKIN"), or null when the panel has no skin manager. */
    virtual juce::XmlElement* getSkinDocument() const = 0;
    /** The main editor component, which the confirmation alerts are associated with. */
    virtual juce::Component* getMainEditorComponent() const = 0;
    /** PresetManager::hasChanged(). */
    virtual bool hasPresetChanged() const = 0;

    //==================================================================================================================
    // Helpers over the above.
    /** The skin document's "GridUnitSkin" element, or null without a document or the element. */
    juce::XmlElement* getGridUnitSkin() const;
    /** The skin's "GridUnitSkin" > "Grid" element, or null. */
    juce::XmlElement* getGridSkin() const;
    /** The nearest ancestor of component that is a grid panel, or null. */
    static iGridPanel* findFor (const juce::Component& component);
};
