#pragma once

// One cell of the block grid view: a skinned toggle button that shows one FilterBlock of the grid model (an effect
// block, a shunt or an empty cell) with its icon, bypass state, type name and border, carries an input and an output
// jack, and turns mouse gestures into grid edits: a press selects, a double-click bypasses (with an undo step), a
// middle-button release bypasses (without one), a popup click opens the cell's menu (bypass, shunt, delete,
// disconnect, the effect clipboard, the effect library, the effect instances), and a drag carries the block to
// another cell while its effect is written into the copy-and-paste folder. As a drop target it takes other cells,
// grid tools and effect assets. The look comes from the skin's "GridUnitSkin" ("Grid" and the "BlockIcon" of
// "BlockIcons" whose name is the cell's type name). Message thread; its menu and the waits for the asset folders
// block it, each for at most waitLimitMs.

#include "AssetManager/database/iDBHost.h"
#include "FilterBlock.h"
#include "framework/DualDragAndDropTarget.h"
#include "framework/SharedTick.h"
#include "skins/iSkinableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

class AssetDB;
class BlockComponentGrid;
class GridFilterGraph;
class JackComponent;
class iGridPanel;

class BlockComponent final : public iSkinableComponent,
                             public nyo::DualDragAndDropTarget,
                             public juce::Button,
                             public juce::MultiTimer,
                             public iDBHost
{
public:
    BlockComponent (GridFilterGraph* graph, int blockType, unsigned int blockId, const juce::String& name);
    ~BlockComponent() override;

    /** Brings the cell in line with its model block; takeId also takes the block id (and gives it to the jacks). */
    void setBlockInfo (const FilterBlock& block, bool takeId);

    /** Lays the jacks out again. */
    void update();

    unsigned int getBlockId() const noexcept { return blockId; }
    int getPinSize() const noexcept { return pinSize; }
    int getBlockType() const noexcept { return blockType; }
    bool isDrawnBypassed() const noexcept { return bypassed; }
    int getModifier() const noexcept { return modifier; }
    const juce::String& getIconName() const noexcept { return iconName; }
    int getLibraryUid() const noexcept { return libraryUid; }
    bool isDragOver() const noexcept { return dragOver; }

    /** The centre of the jack with that pin and direction, in the coordinates of the cell's parent; x and y are left
        untouched when there is no such jack. */
    void getPinPos (int pin, bool isInput, float& x, float& y) const;

    /** The jack with that pin and direction, or null. */
    JackComponent* getJack (int pin, bool isInput) const;

    /** The text drawn in an effect cell: the type name without "Feedback" in any letter case. */
    static juce::String getDisplayText (const juce::String& typeName);

    /** The caption of an effect cell laid out in area: one line, squeezed to as little as 70 % of its width to fit
        whole, and only a name longer still shortened with an ellipsis; never cut at the cell's edge. */
    static juce::GlyphArrangement layOutCaption (const juce::Font& font, const juce::String& text,
                                                 juce::Rectangle<float> area, juce::Justification justification);

    //==================================================================================================================
    // The cell's menu.
    enum MenuItemIds
    {
        deleteItem = 999,
        shuntItem = 1000,
        bypassItem = 1001,
        disconnectItem = 1002,
        copyItem = 1003,
        pasteItem = 1004,
        cutItem = 1005,
        saveBlockItem = 2000,
        recallBlockBase = 3000
    };

    /** The menu as it would open now; library may be null (no effect library). */
    juce::PopupMenu createMenu (AssetDB* library);

    /** Shows the menu through DialogService and runs the chosen item. */
    void showMenu();

    /** Runs one menu item and then lays the grid out; an item that edits the grid takes an undo snapshot. A failure
        has been shown to the user and changed nothing. */
    juce::Result performMenuItem (int itemId, AssetDB* library);

    /** The effect library: the asset database of the workspace's effects folder, or null. */
    static AssetDB* getEffectLibrary();

    //==================================================================================================================
    // Drag and drop.
    /** Writes the block's effect as the copy-and-paste folder's only file. A failure has been shown to the user
        ("Error whilst saving"). */
    juce::Result addCurrentSelectedEffectToCnPDatabase();

    /** The pointer a drop would show (cursorTypes), given the held modifier keys. */
    int getDropCursor (const juce::String& description, juce::Component* source, juce::ModifierKeys modifiers);

    /** Applies a drop at (x, y) of the cell. */
    void dropItem (const juce::String& description, juce::Component* source, int x, int y,
                   juce::ModifierKeys modifiers);

    AssetDB* getDataBase() override;
    juce::Array<int>* getCurrentlySelectedIndexes() override;
    int getLastSelectedIndex() override { return 0; }

    bool isInterestedInDrag (const juce::String& description, juce::Component* source) override;
    void dragEntered (const juce::String& description, juce::Component* source, int x, int y) override;
    void dragMoved (const juce::String& description, juce::Component* source, int x, int y,
                    const juce::MouseEvent& e) override;
    void dragExited (const juce::String& description, juce::Component* source) override;
    void dragDropped (const juce::String& description, juce::Component* source, int x, int y,
                      const juce::MouseEvent& e) override;

    //==================================================================================================================
    void initSkin();
    void changeSkinCallback() override;
    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void clicked() override;
    void timerCallback (int timerId) override;

    enum TimerIds
    {
        selectionMessageTimer = 0, // one-shot: announces the block (with its library link) after a paste or recall
        modifierTimer = 1,         // while a modifier drives the bypass: the drawn bypass follows its output
        modifierPollTimer = 2      // every 2000 ms on the blocks' shared tick: picks up a modifier attached or removed
                                   // in the model
    };

    static constexpr int radioGroup = 123;
    static constexpr int modifierPollMs = 2000;
    static constexpr int pasteMessageDelayMs = 133;
    static constexpr int recallMessageDelayMs = 333;
    /** The longest wait for a written file to show up in an asset folder's listing. */
    static constexpr int waitLimitMs = 2000;
    static constexpr int waitStepMs = 100;
    static constexpr const char* saveErrorTitle = "Error whilst saving";
    static constexpr const char* recallErrorTitle = "Error whilst loading";
    static constexpr const char* blockDragDescription = "_BlockItem_";
    static constexpr const char* toolDragDescription = "_ToolItem_";

private:
    struct Look
    {
        juce::Drawable* drawing = nullptr;
        juce::Image image;
    };
    enum IconSlot
    {
        iconNormal,
        iconOver,
        iconDown,
        iconBypassed,
        bypassIconNormal,
        bypassIconOver,
        bypassIconDown,
        numIconSlots
    };

    BlockComponentGrid* getGrid() const;
    juce::Rectangle<int> getBody() const;
    void drawIcon (juce::Graphics& g, const Look& look, juce::Rectangle<int> body) const;
    void takeModifier (int newModifier);
    bool isEffect (int effectId) const;
    /** The library entry and effect that timer 0 announces, as they were when it was started. */
    struct Announcement
    {
        int libraryUid = -1;
        int effectId = 0;
    };
    void announceLater (Announcement what, int delayMs);
    void recallBlock (AssetDB& library, int index, juce::Result& result);
    juce::Result placeEffectAsset (AssetDB& database, int index);
    juce::Result saveBlock (AssetDB* library);
    bool isAssetListDrag (juce::Component* source) const;
    AssetDB* findDraggedAsset (juce::Component* source, int& index) const;

    int blockType = FilterBlock::emptyBlock;
    unsigned int blockId = 0;
    juce::String iconName;
    bool bypassed = false;
    int modifier = -1;
    int numInputs = 1;
    int numOutputs = 1;
    int pinSize = 16;
    bool dragStarted = false;
    bool clickedByMouse = false;
    GridFilterGraph* graph = nullptr;
    iGridPanel* gridPanel = nullptr;
    juce::XmlElement* blockIcons = nullptr;
    std::unique_ptr<juce::Font> font;
    bool scaleIcon = false;
    SharedTick::Subscription modifierPoll; // calls the modifier poll (timer 2) on the tick all blocks share
    std::array<Look, numIconSlots> icons;
    juce::Justification justification { juce::Justification::centredBottom };
    juce::uint32 fontColour = 0, fontColourOver = 0, fontColourDown = 0, fontColourBypassed = 0;
    int borderWidth = 0, borderWidthOver = 0, borderWidthDown = 0, borderWidthBypassed = 0;
    juce::uint32 borderColour = 0, borderColourOver = 0, borderColourDown = 0, borderColourBypassed = 0;
    juce::uint32 bypassCableColour = 0, bypassCableColourOver = 0, bypassCableColourDown = 0;
    juce::uint32 bgFill = 0, bgFillOver = 0, bgFillDown = 0, bgFillBypassed = 0;
    double cableThickness = 2.5;
    int libraryUid = -1;
    Announcement announced;
    bool skinLoaded = false;
    juce::Array<int> selectedIndexes;
    bool dragOver = false;
    juce::OwnedArray<JackComponent> jacks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BlockComponent)
};
