#pragma once

// The routing grid on screen: one BlockComponent per cell of the grid model and one CableComponent per connection,
// placed from the skin's grid metrics and kept in step with the model's change broadcasts. It carries the selection
// highlight, the moves of single blocks, whole rows and whole columns, the drawing and pulling of cables between jacks
// (connector drags), the grid's keys (arrows, delete, Ctrl+B/L/U/Z/Y/I and the effect clipboard Ctrl+C/X/V) and the
// tool actions the toolbar shares with them. Message thread only.
//
// What the grid editor panel provides: the panel is a juce::Component that also implements iGridPanel and holds this
// view as a child; the view, its cells, cables and jacks find it as their nearest iGridPanel ancestor. Through it come
// the skin document (the cells take images, drawings and typefaces from the skin manager handed to this constructor),
// the panel's action messages (sendPanelActionMessage), initializeBlock and the shown / last effect ids that the
// controllers tool toggles. The panel creates the view with
// 4 rows and 12 columns, calls populateComponent() after the grid model was built or rebuilt from a preset, and
// passes its key presses on (the view also adds itself as a key listener of the panel).
//
// Skin, read from SkinManager::getSkinXML() (colours are hexadecimal ARGB, absent attributes read as 0):
//   GridUnitSkin > Grid: blockWidth, blockHeight, blockSpacingX, blockSpacingY, blockOffsetX, blockOffsetY (integers);
//       cableColor, cableThickness (decimal), cableHandle ("bullet", "arrow", else none) for the cables;
//       pinColor, pinLineColorOver, pinColorOver, pinColorEmpty for the jacks; cableThickness also for the bypass line.
//   GridUnitSkin > BlockIcons > BlockIcon (one per "name": "shunt", "block" and every effect type name):
//       icon, iconOver, iconDown, iconBypassed, bypassIcon, bypassIconOver, bypassIconDown (an ".svg" entry is a
//       drawing, anything else an image entry name); fontFace (".stf" entry); fontColor, fontColorOver,
//       fontColorDown, fontColorBypassed; borderWidth, borderWidthOver, borderWidthDown, borderWidthBypassed;
//       borderColor, borderColorOver, borderColorDown, borderColorBypassed; bypassCableColor, bypassCableColorOver,
//       bypassCableColorDown; bgFill, bgFillOver, bgFillDown, bgFillBypassed; scaleIcon ("true");
//       justifyText ("top", "center", else bottom).

#include "core/UnitModelLock.h"
#include "framework/DragAndDropContainer.h"
#include "skins/iSkinableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class BlockComponent;
class CableComponent;
class GridFilterGraph;
class JackComponent;
class QorFxFilter;
class SkinManager;
class iGridPanel;

class BlockComponentGrid : public juce::Component,
                           public nyo::DragAndDropContainer,
                           public juce::ChangeListener,
                           public juce::MultiTimer,
                           public iSkinableComponent,
                           public juce::KeyListener
{
public:
    /** Reads the skin and listens to graph (not owned); creates no children until populateComponent(). */
    BlockComponentGrid (int numRows, int numColumns, GridFilterGraph* graph, SkinManager* skin, QorFxFilter* filter);
    ~BlockComponentGrid() override;

    /** Rebuilds every cell and cable from the model; a cable being dragged goes with them. */
    void populateComponent();

    /** Reads the six grid metrics (all 0 without the element). */
    void initSkin();
    void changeSkinCallback() override;
    void resized() override;

    /** Brings every cell in line with the model, places it (animated or at once) and adds missing cables. */
    void updateAllItemPositions (bool animate);

    /** Re-routes every cable and deletes those whose connection is gone. */
    void updateCablePositions (bool);

    BlockComponent* getComponentForFilter (unsigned int blockId) const;
    /** The cell whose body (not a jack) is at the point of the view, or null. */
    BlockComponent* findBlockAt (int x, int y) const;
    /** The jack at the point of the view, or null. */
    JackComponent* findPinAt (int x, int y) const;
    /** The toggled cell, or null. */
    BlockComponent* getCurrentlySelectedBlock() const;

    void moveBlock (int fromBlockId, int toBlockId);
    void swapBlocks (int blockIdA, int blockIdB);
    void moveRow (int row, int x, int y);
    void moveColumn (int column, int x, int y);
    /** Ends a row or column drag; edited (the drag exchanged rows or columns) broadcasts the change and takes one undo
        snapshot, a plain click on a handle neither. */
    void resetOffset (bool edited = true);
    void shiftRow (int row, bool up);
    void shiftColumn (int column, bool left);

    //==================================================================================================================
    // Connector drags.
    void beginConnectorDrag (int blockId, const juce::MouseEvent& e);
    void beginConnectorDrag (unsigned int inputBlockId, int inputPin, unsigned int outputBlockId, int outputPin,
                             const juce::MouseEvent& e);
    /** A drag whose loose end follows the mouse, without a button, from (x, y) of the view to the next press. */
    void startMoveDragConnector (int blockId, int x, int y);
    void dragConnector (const juce::MouseEvent& e);
    void endDraggingConnector (const juce::MouseEvent& e);
    bool isFollowingMouse() const noexcept { return followMouse; }
    CableComponent* getDraggedCable() const noexcept { return draggedCable; }

    //==================================================================================================================
    // Keys, the effect clipboard and tool actions.
    bool keyPressed (const juce::KeyPress& key) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    /** Applies a grid tool (1 controllers, 2 cable, 3 bypass, 4 shunt, 5 trash, 6 undo, 7 redo, 8 initialise) to the
        selected block. */
    void setCurrentlySelectedBlockFromToolOfType (int toolType, int);
    int getClipboardEffectId() const noexcept { return clipboardEffectId; }
    void setClipboardEffectId (int effectId) noexcept { clipboardEffectId = effectId; }
    /** Copies (cut also empties the cell) or pastes the effect clipboard on the selected cell. */
    void copySelectedEffect (bool cut);
    void pasteToSelectedBlock();
    juce::Component* getKeyTarget() const noexcept { return keyTarget; }

    //==================================================================================================================
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void timerCallback (int timerId) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;

    GridFilterGraph* getGraph() const noexcept { return graph; }
    SkinManager* getSkinManager() const noexcept { return skinManager; }
    int getNumRows() const noexcept { return numRows; }
    int getNumColumns() const noexcept { return numColumns; }
    int getBlockWidth() const noexcept { return blockWidth; }
    int getBlockHeight() const noexcept { return blockHeight; }
    int getBlockSpacingX() const noexcept { return blockSpacingX; }
    int getBlockSpacingY() const noexcept { return blockSpacingY; }
    int getBlockOffsetX() const noexcept { return blockOffsetX; }
    int getBlockOffsetY() const noexcept { return blockOffsetY; }
    int getAnimationMs() const noexcept { return animationMs; }
    const juce::Array<BlockComponent*>& getBlocks() const noexcept { return blocks; }
    iGridPanel* getPanel() const;

    /** Runs f holding the unit models' lock when one is installed (the clock thread steps the models under it). */
    template <typename Function>
    static void withModelLock (Function&& f)
    {
        const UnitModelLock::Scope lock;
        f();
    }

    enum TimerIds
    {
        cableFollowUpTimer = 1,  // after a cell animation: the cables follow to the final places
        storeAfterPasteTimer = 2 // 500 ms after a paste: the edited preset goes to the unit (the model link's store)
    };
    static constexpr int storeAfterPasteMs = 500;
    static constexpr int arrowColumns = 12;
    static constexpr int arrowLastIndex = 47;

private:
    void exchangeBlocks (int indexA, int indexB);
    void addCable (int fromId, int toId, int fromPin, int toPin);
    void listenToEditor();
    void detachKeyboard();
    void attachKeyboard (const juce::MouseEvent& e);
    bool isEffect (int effectId) const;

    GridFilterGraph* graph = nullptr;
    int numRows = 4;
    int numColumns = 12;
    int blockSpacingX = 0;
    int blockSpacingY = 0;
    int blockOffsetX = 0;
    int blockOffsetY = 0;
    int clipboardEffectId = -1;
    int blockWidth = 0;
    int blockHeight = 0;
    int columnDragOffset = -1;
    int rowDragOffset = -1;
    int draggedIndex = -1;
    CableComponent* draggedCable = nullptr;
    SkinManager* skinManager = nullptr;
    QorFxFilter* filter = nullptr;
    juce::Component::SafePointer<juce::Component> editorComponent;
    juce::Component::SafePointer<juce::Component> keyTarget;
    bool listeningToEditor = false;
    juce::Array<BlockComponent*> blocks;
    juce::ComponentAnimator animator;
    int animationMs = 200;
    bool followMouse = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BlockComponentGrid)
};
