#pragma once

// The editor's grid panel "GridEditor": the view of the routing grid with its row and column selectors and tools,
// and the buttons of the input, output and controllers blocks; collapsed, a one-line display of the effect being
// edited with arrows and a drop-down list to step through the grid's effects. It rebuilds the grid when a preset is
// loaded, marks the preset changed when the grid is edited, and tells the effect editor through its action
// broadcaster which effect to show. Message thread.

#include "iGridPanel.h"
#include "skins/iSkinableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class BlockComponentGrid;
class ConfigManager;
class GridFilterGraph;
class GridSelectors;
class GridToolbar;
class PresetManager;
class ProfileManager;
class QorFxFilter;
class SkinManager;

class GridComponent : public juce::Component,
                      public juce::ActionBroadcaster,
                      public juce::ActionListener,
                      public juce::ChangeListener,
                      public juce::Slider::Listener,
                      public juce::Button::Listener,
                      public juce::ComboBox::Listener,
                      public juce::MultiTimer,
                      public iSkinableComponent,
                      public iGridPanel
{
public:
    /** Builds the panel on the grid model singleton: fills its effect list from the loaded configuration, gives it
        an empty grid and hands it to filter. None of the arguments is owned; filter and presetManager are not null. */
    GridComponent (QorFxFilter* filter, PresetManager* presetManager, ConfigManager* configManager,
                   SkinManager* skinManager);
    ~GridComponent() override;

    /** The broadcaster whose text messages announce the effect to show (the effect editor listens to it). */
    juce::ActionBroadcaster& getActionBroadcaster() noexcept { return *this; }

    /** The grid of block components, which lays out the cells. */
    BlockComponentGrid* getBlockGrid() const noexcept { return blockGrid.get(); }

    /** Switches between the whole grid (false) and the one-line effect display (true). */
    void setCollapsed (bool shouldCollapse);
    bool isCollapsed() const override { return collapsed; }

    /** Resets the effect of the block (a cell's block id, or -1, 1000, -2 for input, output, controllers) to its
        defaults, announces it and sends the edited preset to the unit. */
    void initializeBlock (int blockId) override;

    /** Resets every effect to its defaults, announces the block's effect and sends the edited preset to the unit. */
    void initializeGrid (int blockId) override;

    /** Announces the grid model's selected block to the effect editor. */
    void updateComponentsFromGraph();

    void initSkin();
    void changeSkinCallback() override;

    /** The effect list of the collapsed display. */
    void showDropdown();

    /** The context menu of the input or output button. */
    void showIOContextMenu (juce::Button* button);

    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void sliderValueChanged (juce::Slider*) override {}
    void comboBoxChanged (juce::ComboBox*) override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void buttonClicked (juce::Button* button) override;
    void actionListenerCallback (const juce::String&) override {}
    void timerCallback (int timerId) override;

    /** The next (forward) or previous effect placed in the grid from shown, wrapping; -1 when none is placed. */
    static int stepPlacedEffect (const GridFilterGraph& graph, int shown, bool forward, int first, int last);

    /** The message text for a selection of block id s holding effect e, with the graph's changed flag c;
        empty when nothing is announced (see updateComponentsFromGraph). */
    static juce::String selectionMessage (int s, int e, bool c, int lastEffectId);

    enum TimerIds
    {
        storeTimer = 0,  // one shot: the edited preset goes to the unit after an I/O paste or recall
        layoutTimer = 1, // one shot: the grid view lays its cells out again
        dragTimer = 2    // 1 ms while a cable is dragged from the input or output button
    };

    static constexpr int panelDefaultWidth = 1024;
    static constexpr int panelDefaultHeight = 256;
    static constexpr int collapsedHeight = 64;
    static constexpr int inputEffectId = 139;
    static constexpr int outputEffectId = 140;
    static constexpr int controllersEffectId = 141;
    static constexpr int pasteStoreDelayMs = 133;
    static constexpr int recallStoreDelayMs = 333;
    static constexpr int loadLayoutDelayMs = 500;
    static constexpr int expandLayoutDelayMs = 100;

    // Read and written by the grid's tools and the effect editor.
    int lastEffectID = -1;
    int shownEffectID = -1;
    GridFilterGraph* graph = nullptr;
    SkinManager* skinManager = nullptr;
    bool collapsed = false;

    // Children, by the names they carry.
    std::unique_ptr<juce::ImageButton> gateButton, outputButton;
    std::unique_ptr<juce::ImageButton> gateButtonCollapsed, outputButtonCollapsed;
    std::unique_ptr<juce::ImageButton> effectsDisplayDownButtonCollapsed, effectsDisplayUpButtonCollapsed;
    std::unique_ptr<juce::ImageButton> controllersButtonCollapsed;
    std::unique_ptr<juce::DrawableButton> effectsDisplayDropdownButton;

    const juce::String& getShownEffectName() const noexcept { return shownEffectName; }
    juce::Rectangle<int> getGridBounds() const noexcept { return { gridX, gridY, gridWidth, gridHeight }; }

    /** The block clipboard's effect id (-1 nothing copied), kept by the grid view. */
    int getClipboardEffectId() const;

    // The children's side of the panel.
    void setCurrentlySelectedBlockFromToolOfType (int tool, int argument) override;
    void updateGridItemPositions (bool animate) override;
    void populateGrid() override;
    bool isCellToggledOn() const override;
    void startMoveDragConnector (juce::uint32 blockId, int x, int y) override;
    std::optional<juce::uint32> getBlockIdOfCell (juce::Component* component) const override;
    void moveRow (int row, int x, int y) override;
    void moveColumn (int column, int x, int y) override;
    void shiftRow (int row, bool up) override;
    void shiftColumn (int column, bool left) override;
    void resetOffset (bool edited) override;
    GridLayoutMetrics getGridLayoutMetrics() const override;
    int getShownEffectID() const override { return shownEffectID; }
    void setShownEffectID (int effectId) override { shownEffectID = effectId; }
    int getLastEffectID() const override { return lastEffectID; }
    void setLastEffectID (int effectId) override { lastEffectID = effectId; }
    void sendPanelActionMessage (const juce::String& message) override { sendActionMessage (message); }
    juce::XmlElement* getSkinDocument() const override;
    juce::Component* getMainEditorComponent() const override;
    bool hasPresetChanged() const override;

    std::unique_ptr<BlockComponentGrid> blockGrid;
    std::unique_ptr<GridSelectors> columnSelectors, rowSelectors;
    std::unique_ptr<GridToolbar> toolbar;

private:
    void applyShownEffect (juce::Button* clicked);
    void showIOMenuFor (juce::Button* button);
    void storeEditedPreset();
    juce::String typeNameOf (int effectId) const;
    static void setButtonImages (juce::ImageButton& button, const juce::Image& normal, const juce::Image& over,
                                 const juce::Image& down);

    int numRows = 4, numColumns = 12;
    int gridX = 0, gridY = 0, gridWidth = 0, gridHeight = 0;
    int collapsedGridX = 0, collapsedGridY = 0, collapsedGridWidth = 0, collapsedGridHeight = 0;
    int effectButtonsX = 0, effectButtonsY = 0;
    int inputOffsetX = 0, inputOffsetY = 0, outputOffsetX = 0, outputOffsetY = 0;
    int collapsedInputOffsetX = 0, collapsedInputOffsetY = 0, collapsedOutputOffsetX = 0, collapsedOutputOffsetY = 0;
    int panelWidth = panelDefaultWidth, panelHeight = panelDefaultHeight;
    QorFxFilter* filter = nullptr;
    PresetManager* presetManager = nullptr;
    ConfigManager* configManager = nullptr;
    ProfileManager* profileManager = nullptr;
    juce::XmlElement* gridUnitSkin = nullptr;
    juce::XmlElement* gridUnitSkinCollapsed = nullptr;
    juce::XmlElement* gridSkin = nullptr;
    juce::XmlElement* toolsSkin = nullptr;
    int toolbarX = 0, toolbarY = 0, toolbarWidth = 0, toolbarHeight = 0, toolButtonSpacingY = 0;
    int rowSelectorsX = 0, rowSelectorsY = 0, columnSelectorsX = 0, columnSelectorsY = 0;
    int collapsedToolsX = 0, collapsedToolsY = 0;
    juce::String shownEffectName;
    std::unique_ptr<juce::Font> effectDisplayFont;
    juce::Colour effectDisplayFontColour;
    juce::Image backgroundImage, gridBackgroundImage, collapsedBackgroundImage, collapsedGridBackgroundImage;
    bool ignoreNextPresetChange = false;
    int dragSourceID = -1;
    int dragX = 0, dragY = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GridComponent)
};
