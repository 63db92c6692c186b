/*
 * Runs the panel around the routing grid: it lays out and paints the grid, selectors, toolbar and
 * input and output buttons from the skin, expanded or collapsed, and ties them to the shared
 * graph. Graph changes arrive in changeListenerCallback, which marks the preset changed and, when
 * expanded, announces the selected effect as an action message. Clicks on the panel's own buttons
 * choose the shown effect, and applyShownEffect passes it to the graph. A preset load flows from
 * the preset to the graph and then to the cells. Storing, relayout and cable drags run on three
 * timers.
 */
#include "GridComponent.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "BlockComponent.h"
#include "BlockComponentGrid.h"
#include "GridSelectors.h"
#include "GridToolbar.h"
#include "IOBlockMenu.h"
#include "core/ConfigManager.h"
#include "core/ProfileManager.h"
#include "core/QorFxFilter.h"
#include "core/QorFxMessage.h"
#include "core/SettingsKeys.h"
#include "framework/DialogService.h"
#include "grid/GridFilterGraph.h"
#include "grid/iGridModelLink.h"
#include "presets/PresetManager.h"
#include "skins/SkinManager.h"
#include "skins/SkinPictures.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel1/core/BlockUpdate.h"
#include "unitmodel2/Protocol2Effects.h"
#include "unitmodel2/Protocol2Records.h"
#include "unitmodel2/ProtocolProxy.h"

namespace
{
// Block ids outside the range of real cells, which this panel takes as 1 to 999. The first two
// equal FilterConnection::inputId and outputId, so the same numbers serve as cable ends and as the
// graph's selection.
constexpr int inputBlockId = -1;
constexpr int outputBlockId = 1000;
constexpr int controllersBlockId = -2;

// A missing element or attribute reads as 0, so a skin without a section still lays out, with the
// parts at offset 0, and the callers need no null checks.
int skinInt (const juce::XmlElement* element, const char* attribute)
{
    return element != nullptr ? element->getIntAttribute (attribute, 0) : 0;
}

juce::String gridMessage (const juce::String& tail)
{
    return juce::String (QorFxMessage::kMessage_GridFilterSelected) + tail;
}

// Returns 0 for ordinary cells and for an empty selection. Callers take 0 to mean that the effect
// has to be looked up in the cell, so the three pseudo ids must stay non-zero.
int pseudoEffectOf (int blockId)
{
    switch (blockId)
    {
        case inputBlockId:
            return GridComponent::inputEffectId;
        case outputBlockId:
            return GridComponent::outputEffectId;
        case controllersBlockId:
            return GridComponent::controllersEffectId;
        default:
            return 0;
    }
}

// Inverse of pseudoEffectOf for the three pseudo ids. An ordinary effect id such as 105 would also
// come out as -2, so test with isPseudoEffect first, as applyShownEffect does.
int pseudoBlockOf (int effectId)
{
    return effectId == GridComponent::inputEffectId    ? inputBlockId
           : effectId == GridComponent::outputEffectId ? outputBlockId
                                                       : controllersBlockId;
}

bool isPseudoEffect (int effectId)
{
    return effectId == GridComponent::inputEffectId || effectId == GridComponent::outputEffectId
           || effectId == GridComponent::controllersEffectId;
}
} // namespace

//======================================================================================================================
GridComponent::GridComponent (QorFxFilter* filterToUse, PresetManager* presets, ConfigManager* configs,
                              SkinManager* skins)
  : skinManager (skins),
    filter (filterToUse),
    presetManager (presets),
    configManager (configs)
{
    setName ("GridEditor");
    graph = GridFilterGraph::getInstance();
    profileManager = ProfileManager::getInstance();

    if (configManager != nullptr)
        if (auto* config = configManager->getConfigXml())
            graph->populateFilterList (*config);
    graph->setSize (numRows, numColumns);
    // The model outlives the panel: a panel built again (a new editor) keeps the edited preset's grid instead of
    // appending a second set of cells to it.
    if (graph->getNumFilters() == 0)
        graph->createEmptyGrid();
    if (filter != nullptr)
        filter->setGraph (graph);

    // The children must exist before initSkin, which hands pictures and positions to the
    // selectors, toolbar and buttons without testing for null.
    blockGrid = std::make_unique<BlockComponentGrid> (numRows, numColumns, graph, skinManager, filter);
    addAndMakeVisible (blockGrid.get());
    blockGrid->populateComponent();
    columnSelectors = std::make_unique<GridSelectors> (false, numColumns, this);
    addAndMakeVisible (columnSelectors.get());
    rowSelectors = std::make_unique<GridSelectors> (true, numRows, this);
    addAndMakeVisible (rowSelectors.get());
    toolbar = std::make_unique<GridToolbar> (true, graph, this);
    addAndMakeVisible (toolbar.get());
    toolbar->populateComponent();

    // The collapsed buttons stay hidden until resized() runs with collapsed set. Clicks on all
    // buttons made here arrive in buttonClicked.
    auto makeButton = [this] (std::unique_ptr<juce::ImageButton>& button, const char* name, bool visible)
    {
        button = std::make_unique<juce::ImageButton> (name);
        button->addListener (this);
        addChildComponent (button.get());
        button->setVisible (visible);
    };
    makeButton (gateButton, "gateButton", true);
    makeButton (outputButton, "outputButton", true);
    // Click notifications are not enough for these two: a cable can be pulled out of them, so
    // their drags and releases must also reach mouseDrag and mouseUp.
    gateButton->addMouseListener (this, false);
    outputButton->addMouseListener (this, false);
    makeButton (gateButtonCollapsed, "gateButtonCollapsed", false);
    makeButton (outputButtonCollapsed, "outputButtonCollapsed", false);
    makeButton (effectsDisplayDownButtonCollapsed, "effectsDisplayDownButtonCollapsed", false);
    makeButton (effectsDisplayUpButtonCollapsed, "effectsDisplayUpButtonCollapsed", false);
    effectsDisplayDropdownButton =
        std::make_unique<juce::DrawableButton> ("effectsDisplayDropdownButton", juce::DrawableButton::ImageRaw);
    effectsDisplayDropdownButton->addListener (this);
    addAndMakeVisible (effectsDisplayDropdownButton.get());

    initSkin();

    // Each registration has its counterpart in the destructor. Preset notifications come from the
    // singleton, even when another manager or none was passed in.
    if (filter != nullptr)
        filter->addChangeListener (this);
    if (auto* singleton = PresetManager::getInstance())
        singleton->addChangeListener (this);
    graph->addChangeListener (this);
    if (configManager != nullptr)
        configManager->addChangeListener (this);

    // Comes last because a change of size calls resized() at once, and that needs the children,
    // the picture sizes of the buttons and the skin positions from above.
    setSize (panelWidth, panelHeight);
}

// Timers and listeners go before the children, because timerCallback and changeListenerCallback
// both reach into blockGrid.
GridComponent::~GridComponent()
{
    stopTimer (storeTimer);
    stopTimer (layoutTimer);
    stopTimer (dragTimer);
    if (filter != nullptr)
        filter->removeChangeListener (this);
    // Asks without creating, so that closing the panel during shutdown does not make a new manager
    // just to unregister from it.
    if (auto* singleton = PresetManager::getInstanceWithoutCreating())
        singleton->removeChangeListener (this);
    graph->removeChangeListener (this);
    if (configManager != nullptr)
        configManager->removeChangeListener (this);

    // The children find this panel while they go: they go before it.
    toolbar.reset();
    rowSelectors.reset();
    columnSelectors.reset();
    blockGrid.reset();
}

int GridComponent::getClipboardEffectId() const
{
    return blockGrid->getClipboardEffectId();
}

//======================================================================================================================
void GridComponent::setCurrentlySelectedBlockFromToolOfType (int tool, int argument)
{
    blockGrid->setCurrentlySelectedBlockFromToolOfType (tool, argument);
}

void GridComponent::updateGridItemPositions (bool animate)
{
    blockGrid->updateAllItemPositions (animate);
}

void GridComponent::populateGrid()
{
    blockGrid->populateComponent();
}

bool GridComponent::isCellToggledOn() const
{
    return blockGrid->getCurrentlySelectedBlock() != nullptr;
}

// Converts to the signed id that the grid takes, since the same call from the drag timer passes -1
// or 1000 for a cable that starts at the input or output.
void GridComponent::startMoveDragConnector (juce::uint32 blockId, int x, int y)
{
    blockGrid->startMoveDragConnector ((int) blockId, x, y);
}

// Gives an id only for a cell that sits directly in this panel's grid. The cast yields null for
// any other component and for a null argument, and the parent test turns down a cell from
// elsewhere.
std::optional<juce::uint32> GridComponent::getBlockIdOfCell (juce::Component* component) const
{
    auto* cell = dynamic_cast<BlockComponent*> (component);
    if (cell == nullptr || cell->getParentComponent() != blockGrid.get())
        return std::nullopt;
    return cell->getBlockId();
}

void GridComponent::moveRow (int row, int x, int y)
{
    blockGrid->moveRow (row, x, y);
}

void GridComponent::moveColumn (int column, int x, int y)
{
    blockGrid->moveColumn (column, x, y);
}

void GridComponent::shiftRow (int row, bool up)
{
    blockGrid->shiftRow (row, up);
}

void GridComponent::shiftColumn (int column, bool left)
{
    blockGrid->shiftColumn (column, left);
}

void GridComponent::resetOffset (bool edited)
{
    blockGrid->resetOffset (edited);
}

// The values are matched by position, so this order has to agree with GridLayoutMetrics: cell
// size, spacing, then offset, with the horizontal value first each time.
GridLayoutMetrics GridComponent::getGridLayoutMetrics() const
{
    return { blockGrid->getBlockWidth(),    blockGrid->getBlockHeight(),  blockGrid->getBlockSpacingX(),
             blockGrid->getBlockSpacingY(), blockGrid->getBlockOffsetX(), blockGrid->getBlockOffsetY() };
}

juce::XmlElement* GridComponent::getSkinDocument() const
{
    return skinManager != nullptr ? skinManager->getSkinXML() : nullptr;
}

// Outside an editor the panel stands in for it, so callers do not get null. The cast is needed
// because a const method sees its own object as const.
juce::Component* GridComponent::getMainEditorComponent() const
{
    if (auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>())
        return editor;
    return const_cast<GridComponent*> (this);
}

bool GridComponent::hasPresetChanged() const
{
    return presetManager != nullptr && presetManager->hasChanged();
}

//======================================================================================================================
void GridComponent::setButtonImages (juce::ImageButton& button, const juce::Image& normal, const juce::Image& over,
                                     const juce::Image& down)
{
    // The first flag resizes the button to its normal picture, and resized() later reads the
    // collapsed widths from there. Transparent overlays leave the pictures untinted, and the hit
    // threshold of 0 makes the whole rectangle clickable, even where the picture is see-through.
    button.setImages (true, true, true, normal, 1.0f, juce::Colours::transparentBlack, over, 1.0f,
                      juce::Colours::transparentBlack, down, 1.0f, juce::Colours::transparentBlack, 0.0f);
}

namespace
{
/** The element's background picture; null when missing, and the panel is then filled plainly. */
juce::Image backgroundOf (const juce::XmlElement* element)
{
    return SkinPictures::imageIfPresent (element != nullptr ? element->getStringAttribute ("background")
                                                            : juce::String());
}

/** The picture within the area, or a plain fill of it (in plainColour) when the picture is missing. */
void drawBackground (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area,
                     juce::Colour plainColour = juce::Colour (SkinPictures::plainBackgroundArgb))
{
    if (image.isValid())
    {
        // Keeps the picture's proportions: a 200 by 100 picture in a 100 by 100 area is drawn 100
        // by 50 in the middle, and the strips above and below keep what was painted before.
        g.drawImageWithin (image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                           juce::RectanglePlacement::centred);
        return;
    }
    g.setColour (plainColour);
    g.fillRect (area);
}
} // namespace

// Reads the skin into cached pictures, positions and sizes, but places nothing; resized() has to
// follow. It can run again for another skin, as it overwrites the cached values and reuses the
// existing children.
void GridComponent::initSkin()
{
    auto* root = skinManager != nullptr ? skinManager->getSkinXML() : nullptr;
    // The stored elements belong to the skin document, not to this panel. paint() still reads
    // gridUnitSkinCollapsed later on, so this method must run again whenever that document is
    // replaced.
    gridUnitSkin = root != nullptr ? root->getChildByName ("GridUnitSkin") : nullptr;
    gridUnitSkinCollapsed = root != nullptr ? root->getChildByName ("GridUnitSkinCollapsed") : nullptr;
    gridSkin = gridUnitSkin != nullptr ? gridUnitSkin->getChildByName ("Grid") : nullptr;
    toolsSkin = gridUnitSkin != nullptr ? gridUnitSkin->getChildByName ("Tools") : nullptr;
    auto* input = gridUnitSkin != nullptr ? gridUnitSkin->getChildByName ("GridInput") : nullptr;
    auto* output = gridUnitSkin != nullptr ? gridUnitSkin->getChildByName ("GridOutput") : nullptr;

    backgroundImage = backgroundOf (gridUnitSkin);
    gridX = skinInt (gridSkin, "positionX");
    gridY = skinInt (gridSkin, "positionY");
    gridWidth = skinInt (gridSkin, "width");
    gridHeight = skinInt (gridSkin, "height");
    rowSelectorsX = skinInt (gridSkin, "rowSelectorsX");
    rowSelectorsY = skinInt (gridSkin, "rowSelectorsY");
    columnSelectorsX = skinInt (gridSkin, "columnSelectorsX");
    columnSelectorsY = skinInt (gridSkin, "columnSelectorsY");
    gridBackgroundImage = backgroundOf (gridSkin);
    columnSelectors->setBackgroundImage (SkinPictures::image (gridSkin, "columnSelectorsBG"));
    columnSelectors->positionBackgroundImage (skinInt (gridSkin, "columnSelectorsBGOffsetX"),
                                              skinInt (gridSkin, "columnSelectorsBGOffsetY"));
    columnSelectors->populateComponent();
    rowSelectors->setBackgroundImage (SkinPictures::image (gridSkin, "rowSelectorsBG"));
    rowSelectors->positionBackgroundImage (skinInt (gridSkin, "rowSelectorsBGOffsetX"),
                                           skinInt (gridSkin, "rowSelectorsBGOffsetY"));
    rowSelectors->populateComponent();

    toolbarX = skinInt (toolsSkin, "positionX");
    toolbarY = skinInt (toolsSkin, "positionY");
    toolbarWidth = skinInt (toolsSkin, "width");
    toolbarHeight = skinInt (toolsSkin, "height");
    toolButtonSpacingY = skinInt (toolsSkin, "toolButtonSpacingY");
    toolbar->setItemGap (toolButtonSpacingY);

    setButtonImages (*gateButton, SkinPictures::image (input, "icon"), SkinPictures::image (input, "iconOver"),
                     SkinPictures::image (input, "iconDown"));
    inputOffsetX = skinInt (input, "offsetX");
    inputOffsetY = skinInt (input, "offsetY");
    setButtonImages (*outputButton, SkinPictures::image (output, "icon"), SkinPictures::image (output, "iconOver"),
                     SkinPictures::image (output, "iconDown"));
    outputOffsetX = skinInt (output, "offsetX");
    outputOffsetY = skinInt (output, "offsetY");

    // Collapsed display.
    auto* collapsedGrid = gridUnitSkinCollapsed != nullptr ? gridUnitSkinCollapsed->getChildByName ("Grid") : nullptr;
    auto* collapsedInput =
        gridUnitSkinCollapsed != nullptr ? gridUnitSkinCollapsed->getChildByName ("GridInput") : nullptr;
    auto* collapsedOutput =
        gridUnitSkinCollapsed != nullptr ? gridUnitSkinCollapsed->getChildByName ("GridOutput") : nullptr;
    auto* collapsedTools = gridUnitSkinCollapsed != nullptr ? gridUnitSkinCollapsed->getChildByName ("Tools") : nullptr;

    collapsedBackgroundImage = backgroundOf (gridUnitSkinCollapsed);
    collapsedGridBackgroundImage = backgroundOf (collapsedGrid);
    // Two pictures serve three states: imageOn appears while the mouse is over the button,
    // imageOff at rest and while it is pressed.
    setButtonImages (*gateButtonCollapsed, SkinPictures::image (collapsedInput, "imageOff"),
                     SkinPictures::image (collapsedInput, "imageOn"), SkinPictures::image (collapsedInput, "imageOff"));
    collapsedInputOffsetX = skinInt (collapsedInput, "offsetX");
    collapsedInputOffsetY = skinInt (collapsedInput, "offsetY");
    setButtonImages (*outputButtonCollapsed, SkinPictures::image (collapsedOutput, "imageOff"),
                     SkinPictures::image (collapsedOutput, "imageOn"),
                     SkinPictures::image (collapsedOutput, "imageOff"));
    collapsedOutputOffsetX = skinInt (collapsedOutput, "offsetX");
    collapsedOutputOffsetY = skinInt (collapsedOutput, "offsetY");

    if (collapsedTools != nullptr)
    {
        for (auto* tool : collapsedTools->getChildWithTagNameIterator ("Tool"))
        {
            if (tool->getStringAttribute ("name") != "Controllers")
                continue;
            // Made on first need, because a skin may have no Controllers tool. The pointer is then
            // null, which resized() and buttonClicked allow for. Later skins reuse the button, so
            // the listener is added once.
            if (controllersButtonCollapsed == nullptr)
            {
                controllersButtonCollapsed = std::make_unique<juce::ImageButton> ("controllersButtonCollapsed");
                addChildComponent (controllersButtonCollapsed.get());
                controllersButtonCollapsed->addListener (this);
            }
            setButtonImages (*controllersButtonCollapsed, SkinPictures::image (tool, "upImage"),
                             SkinPictures::image (tool, "upImage"), SkinPictures::image (tool, "downImage"));
            break;
        }
    }

    // The names run crosswise. The button called Down gets the effectButtonUp pictures, sits on
    // top in resized() and steps towards lower effect ids in buttonClicked; the one called Up is
    // the lower arrow and steps towards higher ids. Change the three places together.
    setButtonImages (*effectsDisplayDownButtonCollapsed, SkinPictures::image (collapsedGrid, "effectButtonUpUp"),
                     SkinPictures::image (collapsedGrid, "effectButtonUpUp"),
                     SkinPictures::image (collapsedGrid, "effectButtonUpDown"));
    setButtonImages (*effectsDisplayUpButtonCollapsed, SkinPictures::image (collapsedGrid, "effectButtonDownUp"),
                     SkinPictures::image (collapsedGrid, "effectButtonDownUp"),
                     SkinPictures::image (collapsedGrid, "effectButtonDownDown"));
    collapsedGridX = skinInt (collapsedGrid, "positionX");
    collapsedGridY = skinInt (collapsedGrid, "positionY");
    collapsedGridWidth = skinInt (collapsedGrid, "width");
    collapsedGridHeight = skinInt (collapsedGrid, "height");
    effectButtonsX = skinInt (collapsedGrid, "effectButtonsX");
    effectButtonsY = skinInt (collapsedGrid, "effectButtonsY");
    collapsedToolsX = skinInt (collapsedTools, "positionX");
    collapsedToolsY = skinInt (collapsedTools, "positionY");
    // The attribute is read as hexadecimal ARGB, so the alpha digits count: ffff8000 is an opaque
    // orange, while ff8000 becomes 0x00ff8000 and is invisible. Without a collapsed grid section
    // the colour is 0, which is fully transparent too.
    effectDisplayFontColour =
        juce::Colour (collapsedGrid != nullptr
                          ? (juce::uint32) collapsedGrid->getStringAttribute ("effectDisplayFontColor").getHexValue32()
                          : 0u);

    // An invisible area over the display's text that opens the effect list.
    const auto areaWidth = collapsedGridBackgroundImage.isValid()
                               ? collapsedGridBackgroundImage.getWidth()
                                     - gateButtonCollapsed->getNormalImage().getWidth()
                                     - outputButtonCollapsed->getNormalImage().getWidth()
                               : 0;
    const auto areaHeight = collapsedGridBackgroundImage.isValid() ? collapsedGridBackgroundImage.getHeight() : 0;
    juce::DrawablePath area;
    juce::Path rectangle;
    // The width is what the two buttons leave of the background, for example 600 - 50 - 40 = 510.
    // Buttons wider than the background would make it negative, hence the clamp to 0.
    rectangle.addRectangle (0.0f, 0.0f, (float) juce::jmax (0, areaWidth), (float) areaHeight);
    area.setPath (rectangle);
    area.setFill (juce::Colours::transparentBlack);
    // The button keeps its own copies of the drawables, so the local shape may go out of scope.
    // The same shape serves the normal, over and down states.
    effectsDisplayDropdownButton->setImages (&area, &area, &area);
}

void GridComponent::changeSkinCallback()
{
    // resized() is called by hand after this because a new skin leaves the panel's size as it is,
    // and JUCE calls resized() by itself only when the size changes.
    initSkin();
    resized();
    repaint();
}

//======================================================================================================================
void GridComponent::resized()
{
    // Both sets of components follow the one flag, here inverted and below as it stands, so the
    // expanded and the collapsed controls are not shown together.
    for (auto* child :
         std::initializer_list<juce::Component*> { blockGrid.get(), columnSelectors.get(), rowSelectors.get(),
                                                   toolbar.get(), gateButton.get(), outputButton.get() })
        child->setVisible (! collapsed);
    for (auto* button : std::initializer_list<juce::Component*> {
             gateButtonCollapsed.get(), outputButtonCollapsed.get(), effectsDisplayDownButtonCollapsed.get(),
             effectsDisplayUpButtonCollapsed.get(), controllersButtonCollapsed.get(),
             effectsDisplayDropdownButton.get() })
        if (button != nullptr)
            button->setVisible (collapsed);

    if (! collapsed)
    {
        // Only the recorded height changes here; paint() uses it as the height of the background
        // area.
        panelHeight = panelDefaultHeight;
        blockGrid->setBounds (gridX, gridY, gridWidth, gridHeight);
        columnSelectors->setBounds (gridX + columnSelectorsX, gridY + columnSelectorsY, gridWidth + 10, 22);
        rowSelectors->setBounds (gridX + rowSelectorsX, gridY + rowSelectorsY, 22, gridHeight + 14);
        toolbar->setBounds (toolbarX, toolbarY, toolbarWidth, toolbarHeight);
        gateButton->setTopLeftPosition (gridX + inputOffsetX, gridY + inputOffsetY);
        // Measured from the grid's right edge, whereas the gate button is offset from the left
        // edge.
        outputButton->setTopLeftPosition (gridX + gridWidth + outputOffsetX, gridY + outputOffsetY);
        return;
    }

    panelHeight = collapsedHeight;
    const auto gateWidth = gateButtonCollapsed->getWidth();
    const auto outputWidth = outputButtonCollapsed->getWidth();
    gateButtonCollapsed->setTopLeftPosition (collapsedGridX + collapsedInputOffsetX,
                                             collapsedGridY + collapsedInputOffsetY);
    // Aligned by its right side: with the display at x 20 and 500 wide, offset 0 and a button 40
    // wide, the left edge is 20 + 500 + 0 - 40 = 480.
    outputButtonCollapsed->setTopLeftPosition (collapsedGridX + collapsedGridWidth + collapsedOutputOffsetX
                                                   - outputWidth,
                                               collapsedGridY + collapsedOutputOffsetY);
    effectsDisplayDownButtonCollapsed->setTopLeftPosition (effectButtonsX, effectButtonsY);
    // Sits below the other arrow with an overlap of 4 pixels: for y 10 and a height of 24 it
    // starts at 10 + 24 - 4 = 30. The height used is its own, so the overlap holds when both
    // pictures are equally tall.
    effectsDisplayUpButtonCollapsed->setTopLeftPosition (
        effectButtonsX, effectButtonsY + effectsDisplayUpButtonCollapsed->getHeight() - 4);
    if (controllersButtonCollapsed != nullptr)
        controllersButtonCollapsed->setTopLeftPosition (collapsedToolsX, collapsedToolsY);
    // Fills the space between the two buttons with a margin of 10 pixels on each side: for x 20,
    // width 500 and two buttons 40 wide it starts at 70 and is 500 - 40 - 40 - 20 = 400 wide.
    effectsDisplayDropdownButton->setBounds (collapsedGridX + gateWidth + 10, collapsedGridY + 4,
                                             collapsedGridWidth - gateWidth - outputWidth - 20,
                                             collapsedGridHeight - 6);
}

void GridComponent::paint (juce::Graphics& g)
{
    // Gives the strips that a fitted background picture may leave free a defined colour.
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colours::black);

    if (! collapsed)
    {
        drawBackground (g, backgroundImage, { 0, 0, panelWidth, panelHeight });
        // A plain grid stands apart from the plain panel around it.
        drawBackground (g, gridBackgroundImage, { gridX, gridY, gridWidth, gridHeight },
                        juce::Colour (SkinPictures::plainBackgroundArgb).darker (0.5f));
        return;
    }

    drawBackground (g, collapsedBackgroundImage, { 0, 0, panelWidth, panelHeight });
    drawBackground (g, collapsedGridBackgroundImage,
                    { collapsedGridX, collapsedGridY, collapsedGridWidth, collapsedGridHeight });
    // Made at the first collapsed paint and kept for later ones. The counted reference lets the
    // font share the typeface, and a skin without a usable typeface gets JUCE's default font at
    // the same height.
    if (effectDisplayFont == nullptr)
    {
        auto* collapsedGrid =
            gridUnitSkinCollapsed != nullptr ? gridUnitSkinCollapsed->getChildByName ("Grid") : nullptr;
        const auto faceName =
            collapsedGrid != nullptr ? collapsedGrid->getStringAttribute ("effectDisplayFont") : juce::String();
        if (auto* face = SkinManager::getTypefaceAssetByFileNameAndTest (faceName))
            effectDisplayFont = std::make_unique<juce::Font> (juce::Typeface::Ptr (face));
        else
            effectDisplayFont = std::make_unique<juce::Font>();
        effectDisplayFont->setHeight (34.0f);
    }
    g.setFont (*effectDisplayFont);
    g.setColour (effectDisplayFontColour);
    const auto gateWidth = gateButtonCollapsed->getWidth();
    // Centred between the two buttons and shortened with an ellipsis when too long. The invisible
    // drop-down button lies over this strip, so a click on the name opens the effect list.
    g.drawText (shownEffectName, collapsedGridX + gateWidth, collapsedGridY + 4,
                collapsedGridWidth - gateWidth - outputButtonCollapsed->getWidth(), collapsedGridHeight - 4,
                juce::Justification::centred, true);
}

//======================================================================================================================
void GridComponent::setCollapsed (bool shouldCollapse)
{
    // Collapsing copies the graph's selection into the display, because updateComponentsFromGraph
    // is not run for graph changes while collapsed. With nothing selected, or a cell without a
    // type name, the earlier name and id stay.
    collapsed = shouldCollapse;
    if (collapsed)
    {
        const auto selected = graph->getCurrentlySelectedBlockID();
        // The range is tested before the cast, since -1 and -2 would turn into huge unsigned ids,
        // and 1000 is the output and not a cell.
        auto* cell =
            selected > 0 && selected < outputBlockId ? graph->getFilterBlockByID ((juce::uint32) selected) : nullptr;
        if (cell != nullptr && cell->type.isNotEmpty())
        {
            shownEffectName = cell->type;
            shownEffectID = (int) cell->filterId;
        }
        else if (const auto pseudo = pseudoEffectOf (selected); pseudo != 0)
        {
            shownEffectName = pseudo == inputEffectId    ? "Noisegate"
                              : pseudo == outputEffectId ? "Output"
                                                         : "Controllers";
            shownEffectID = pseudo;
        }
    }
    else
    {
        // The cells are arranged after a delay instead of at once. Until this timer has fired,
        // mouseDrag starts no cable.
        startTimer (layoutTimer, expandLayoutDelayMs);
    }
    resized();
}

// Chooses the announcement for selection s holding effect e, where c says that the graph was
// edited; an empty result means there is nothing to announce. For s 5 and e 105 the tail is
// _SELECTED__105 without an edit and _NEW__105 with one, both with a double underscore. An empty
// cell (e 0) or a shunt (e from 200) gives _0.
juce::String GridComponent::selectionMessage (int s, int e, bool c, int lastEffectId)
{
    if (s == 0)
        return gridMessage ("_0");
    if (s >= 1 && s <= 999)
    {
        // An edit that leaves the same effect selected is not announced again. A plain selection,
        // with c false, is announced even when the effect is the same as before.
        if (c && e == lastEffectId)
            return {};
        if (e >= 1 && e <= 199)
            return gridMessage ((c ? "_NEW_" : "_SELECTED_") + juce::String ("_") + juce::String (e));
        return gridMessage ("_0");
    }
    if (pseudoEffectOf (s) != 0)
    {
        if (c && e == lastEffectId)
            return {};
        // The input, output and controllers carry the bare effect id, without a NEW or SELECTED
        // mark.
        return gridMessage ("_" + juce::String (e));
    }
    return {};
}

// Brings the toggles and the announced effect in line with the graph's selection. It returns
// early, leaving lastEffectID alone, when the selected cell cannot be found or the selection is an
// id it does not know.
void GridComponent::updateComponentsFromGraph()
{
    const auto s = graph->getCurrentlySelectedBlockID();
    const auto c = graph->hasChanged();

    toolbar->repaint();
    // A cell or an empty selection clears both buttons and the controllers flag, while the
    // controllers clear only the buttons. The input and output change no toggle here;
    // applyShownEffect sets theirs on a click.
    if (s >= 0 && s <= 999)
    {
        gateButton->setToggleState (false, juce::dontSendNotification);
        outputButton->setToggleState (false, juce::dontSendNotification);
        toolbar->controllersEngaged = false;
    }
    else if (s == controllersBlockId)
    {
        gateButton->setToggleState (false, juce::dontSendNotification);
        outputButton->setToggleState (false, juce::dontSendNotification);
    }

    int e = 0;
    if (s >= 1 && s <= 999)
    {
        auto* cell = graph->getFilterBlockByID ((juce::uint32) s);
        if (cell == nullptr)
            return;
        e = (int) cell->filterId;
    }
    else if (s != 0)
    {
        e = pseudoEffectOf (s);
        if (e == 0)
            return;
    }

    const auto message = selectionMessage (s, e, c, lastEffectID);
    if (s >= 1 && s <= 999)
    {
        if (message.isNotEmpty())
            sendActionMessage (message);
        // Also recorded for shunts and empty cells, although they are announced as _0. After 105,
        // then an empty cell, lastEffectID is 0, so an edit that selects 105 again is announced as
        // new.
        lastEffectID = shownEffectID = e;
        return;
    }
    if (message.isNotEmpty())
    {
        lastEffectID = shownEffectID = e;
        sendActionMessage (message);
    }
}

//======================================================================================================================
void GridComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (filter != nullptr && source == filter)
    {
        const juce::ScopedLock sl (filter->getModelLock());
        return;
    }

    // The panel listens to the singleton, while presetManager may be null; the singleton is then
    // the one asked about the load.
    if (source == PresetManager::getInstanceWithoutCreating() || source == presetManager)
    {
        auto* presets = presetManager != nullptr ? presetManager : PresetManager::getInstance();
        // The panel's own store is skipped, but never a load: a load swallowed here would leave a stale grid that
        // a later edit sends to the unit.
        if (ignoreNextPresetChange)
        {
            // Cleared before the test for a load, so the flag covers one notification at most and
            // cannot linger to swallow a later one.
            ignoreNextPresetChange = false;
            if (! presets->wasLoaded())
                return;
        }
        if (presets->wasLoaded())
        {
            // The graph must hold the loaded cells before the grid is populated again. Setting
            // lastEffectID to -1 afterwards matches no effect, so the next selection is announced
            // even if the new preset has the same effect id selected as the old one.
            graph->restoreFromPreset();
            blockGrid->populateComponent();
            lastEffectID = -1;
            startTimer (layoutTimer, loadLayoutDelayMs);
        }
        return;
    }

    if (source == graph)
    {
        // Edits made while collapsed (keys, the effect editor's bypass) still change the preset; only the effect
        // editor is not told, as the collapsed display chooses the shown effect itself.
        if (graph->hasChanged() && presetManager != nullptr)
            presetManager->presetChanged (true, -1, -1);
        if (! collapsed)
            updateComponentsFromGraph();
        return;
    }

    if (configManager != nullptr && source == configManager)
        if (auto* config = configManager->getConfigXml())
            graph->populateFilterList (*config);
}

//======================================================================================================================
juce::String GridComponent::typeNameOf (int effectId) const
{
    // An id without an entry in the offered list gives an empty name, so callers can pass one
    // without checking first.
    auto* entry = graph->getFilterListFilterByUID (effectId);
    return entry != nullptr ? entry->type : juce::String();
}

// Finds the nearest placed effect after or before shown and wraps around at the ends. Take the
// range 100 to 110 with 102 and 107 placed: forward from 102 tries 103 upwards and gives 107;
// forward from 107 tries 108 to 110, starts over at 100 and gives 102. If shown is the only one
// placed, it is found again at the end of the second loop. -1 means that none is placed.
int GridComponent::stepPlacedEffect (const GridFilterGraph& model, int shown, bool forward, int first, int last)
{
    auto placed = [&model] (int id) { return model.isFilterInUse ((juce::uint32) id, false); };
    if (forward)
    {
        // With shown at or below first, the search begins one above first and comes to first last:
        // for -1 and a range of 100 to 110 it tries 101 to 110, then 100.
        const auto start = shown > first ? shown + 1 : first + 1;
        for (int id = start; id <= last; ++id)
            if (placed (id))
                return id;
        for (int id = first; id <= start - 1; ++id)
            if (placed (id))
                return id;
        return -1;
    }
    // From 105 this tries 104 down to 100, then 110 down to 105. With shown at or below first it
    // begins at last and covers the range in the first loop, which leaves the second loop nothing
    // to do.
    const auto start = shown > first ? shown - 1 : last;
    for (int id = start; id >= first; --id)
        if (placed (id))
            return id;
    for (int id = last; id >= start + 1; --id)
        if (placed (id))
            return id;
    return -1;
}

// The branches only choose shownEffectID and shownEffectName; applyShownEffect then carries the
// choice to the graph and the listeners. It also runs after a dismissed menu or a step that found
// nothing, and applies the present choice once more.
void GridComponent::buttonClicked (juce::Button* button)
{
    auto* proxy = ProtocolProxy::getInstance();
    const auto first = proxy->getFirstEffectFromModel();
    const auto last = proxy->getLastEffectFromModel();
    toolbar->controllersEngaged = false;

    if (button == effectsDisplayDropdownButton.get())
    {
        showDropdown();
    }
    else if (button == gateButton.get() || button == gateButtonCollapsed.get())
    {
        shownEffectID = inputEffectId;
        shownEffectName = "NoiseGate";
    }
    else if (button == outputButton.get() || button == outputButtonCollapsed.get())
    {
        shownEffectID = outputEffectId;
        shownEffectName = "Output";
    }
    else if (button != nullptr && button == controllersButtonCollapsed.get())
    {
        // Works as a switch: with effect 106 shown, the first click shows the controllers while
        // lastEffectID stays 106, and the second click brings 106 back.
        if (shownEffectID == controllersEffectId)
        {
            shownEffectID = lastEffectID;
            shownEffectName = typeNameOf (lastEffectID);
        }
        else
        {
            shownEffectID = controllersEffectId;
            shownEffectName = "Controllers";
        }
    }
    else if (button == effectsDisplayUpButtonCollapsed.get() || button == effectsDisplayDownButtonCollapsed.get())
    {
        const auto found =
            stepPlacedEffect (*graph, shownEffectID, button == effectsDisplayUpButtonCollapsed.get(), first, last);
        if (found >= 0)
        {
            shownEffectID = found;
            shownEffectName = typeNameOf (found);
        }
    }

    applyShownEffect (button);
}

// Makes shownEffectID the graph's selection and announces it. The clicked button matters only for
// the toggles of the two expanded buttons; the effect itself must have been chosen beforehand.
void GridComponent::applyShownEffect (juce::Button* clicked)
{
    if (! isPseudoEffect (shownEffectID) && graph->getFilterBlockIDByFilterID (shownEffectID) < 0)
    {
        // The effect is no longer placed (removed while the controllers were shown, or none chosen since a load):
        // show the next placed effect, or the input block, and say so, rather than announce an effect that the
        // selected block does not hold.
        auto* proxy = ProtocolProxy::getInstance();
        const auto next = stepPlacedEffect (*graph, shownEffectID, true, proxy->getFirstEffectFromModel(),
                                            proxy->getLastEffectFromModel());
        shownEffectID = next >= 0 ? next : inputEffectId;
        shownEffectName = next >= 0 ? typeNameOf (next) : juce::String ("NoiseGate");
    }

    // Asked again because the fallback above may have switched from an ordinary effect to the
    // input block, which has no cell to look up.
    if (! isPseudoEffect (shownEffectID))
    {
        gateButton->setToggleState (false, juce::dontSendNotification);
        outputButton->setToggleState (false, juce::dontSendNotification);
        graph->setCurrentlySelectedBlockID (graph->getFilterBlockIDByFilterID (shownEffectID), true);
    }
    else
    {
        // Only the expanded buttons show a toggle state here. A click on a collapsed button
        // matches neither test and leaves both toggles as they are.
        if (clicked == gateButton.get())
        {
            gateButton->setToggleState (true, juce::dontSendNotification);
            outputButton->setToggleState (false, juce::dontSendNotification);
        }
        else if (clicked == outputButton.get())
        {
            gateButton->setToggleState (false, juce::dontSendNotification);
            outputButton->setToggleState (true, juce::dontSendNotification);
        }
        graph->setCurrentlySelectedBlockID (pseudoBlockOf (shownEffectID), true);
    }

    // Sent from here because updateComponentsFromGraph, which announces selections made in the
    // graph, does not run while collapsed. This message has a prefix of its own, followed by the
    // bare effect id.
    sendActionMessage (juce::String (QorFxMessage::kMessage_GridFilterSelected_Effect) + "_"
                       + juce::String (shownEffectID));
    repaint();
    // Leaving the controllers out keeps the id that their collapsed button returns to.
    if (shownEffectID != controllersEffectId)
        lastEffectID = shownEffectID;
}

void GridComponent::showDropdown()
{
    auto* proxy = ProtocolProxy::getInstance();
    juce::PopupMenu menu;
    // The menu item ids are the effect ids themselves, so the result needs no mapping back. This
    // depends on effect ids being non-zero, as JUCE returns 0 for a dismissed menu.
    for (int id = proxy->getFirstEffectFromModel(); id <= proxy->getLastEffectFromModel(); ++id)
        if (graph->isFilterInUse ((juce::uint32) id, false))
            menu.addItem (id, typeNameOf (id), true, id == shownEffectID);

    const auto chosen = DialogService::get().showPopupMenu (
        menu, juce::PopupMenu::Options().withTargetComponent (effectsDisplayDropdownButton.get()));
    if (chosen == 0)
        return;
    // Only records the choice; buttonClicked goes on to applyShownEffect, which selects the block.
    if (auto* entry = graph->getFilterListFilterByUID (chosen))
    {
        shownEffectName = entry->type;
        shownEffectID = (int) entry->filterId;
    }
}

//======================================================================================================================
void GridComponent::mouseDrag (const juce::MouseEvent& e)
{
    // Notes where the cable starts and leaves the drawing to the drag timer. A drag that began on
    // any other component, including the panel itself, stops that timer.
    if (e.eventComponent == gateButton.get())
        dragSourceID = inputBlockId;
    else if (e.eventComponent == outputButton.get())
        dragSourceID = outputBlockId;
    else
    {
        stopTimer (dragTimer);
        return;
    }
    // The event is relative to the button, but the connector is drawn by the grid, so the position
    // is converted to the grid's coordinates.
    const auto position = e.getEventRelativeTo (blockGrid.get()).getPosition();
    dragX = position.x;
    dragY = position.y;
    // No cable starts while the cells are waiting to be arranged. Once started, the timer repeats,
    // so the grid keeps getting the last position even when the mouse rests.
    if (! isTimerRunning (layoutTimer))
        startTimer (dragTimer, 1);
}

void GridComponent::mouseUp (const juce::MouseEvent& e)
{
    // Stopped before anything else, so that no tick starts the connector again after
    // endDraggingConnector or while the context menu is open.
    stopTimer (dragTimer);
    auto* button = e.eventComponent == gateButton.get()     ? gateButton.get()
                   : e.eventComponent == outputButton.get() ? outputButton.get()
                                                            : nullptr;
    if (button != nullptr)
    {
        // A popup click opens the menu instead of ending a cable. Any other release on the two
        // buttons goes to the grid, even if no drag came before it.
        if (e.mods.isPopupMenu())
            showIOContextMenu (button);
        else
            blockGrid->endDraggingConnector (e);
    }
    juce::Component::mouseUp (e);
}

bool GridComponent::keyPressed (const juce::KeyPress& key)
{
    // The grid's answer is passed on, as JUCE uses it to decide whether the key was consumed or
    // should be offered to the parent.
    return blockGrid->keyPressed (key);
}

//======================================================================================================================
void GridComponent::timerCallback (int timerId)
{
    // JUCE timers repeat until stopped, so the store and layout timers stop themselves to fire
    // once per start. The drag timer is meant to repeat, and mouseDrag or mouseUp ends it.
    switch (timerId)
    {
        case storeTimer:
            stopTimer (storeTimer);
            storeEditedPreset();
            break;
        case layoutTimer:
            blockGrid->updateAllItemPositions (true);
            stopTimer (layoutTimer);
            break;
        case dragTimer:
            blockGrid->startMoveDragConnector (dragSourceID, dragX, dragY);
            break;
        default:
            break;
    }
}

void GridComponent::storeEditedPreset()
{
    // Without a model link nothing is stored, so the callers need not test for one.
    if (auto* link = graph->getModelLink())
        link->storeEditedPresetToUnit();
}

//======================================================================================================================
void GridComponent::initializeBlock (int blockId)
{
    // Settles the effect id and type name first, because the parameter count depends on the name
    // and the protocol lookup on the id. The name set for e 0 is provisional: the cell lookup
    // replaces it, with an empty name when there is no such cell.
    int e = pseudoEffectOf (blockId);
    juce::String t = e == inputEffectId ? "NoiseGate" : e == outputEffectId ? "Output" : "Controllers";
    if (e == 0)
    {
        auto* cell = blockId > 0 ? graph->getFilterBlockByID ((juce::uint32) blockId) : nullptr;
        e = cell != nullptr ? (int) cell->filterId : 0;
        t = cell != nullptr ? cell->type : juce::String();
    }

    if (filter != nullptr)
    {
        const auto n = profileManager->getNumParameters (t);
        // The indices run from 0 to n - 1, so a type with 3 parameters resets 0, 1 and 2, and a
        // count of 0 resets nothing.
        for (int p = 0; p < n; ++p)
            filter->setParameterDefault (p);

        // Held for the protocol update only. The parameter loop runs before it is taken, and it is
        // released at the end of this block, before the announcement and the store.
        const juce::ScopedLock sl (filter->getModelLock());
        // Model 3 is served by PROTOCOL2 and any other model by PROTOCOL1. An effect that the
        // lookup does not find is skipped.
        if (gQOR_FX_MODEL_NUM == 3)
        {
            if (auto* block = PROTOCOL2::findEffect (e))
                PROTOCOL2::updateEffect (block, 29);
        }
        else if (auto* block = PROTOCOL1::findEffect (e))
        {
            PROTOCOL1::updateEffect (block, 23);
        }
    }

    // Set ahead of the store, so that it is in place when the preset notification arrives;
    // changeListenerCallback clears it again.
    ignoreNextPresetChange = true;
    sendActionMessage (gridMessage ("_" + juce::String (e)));
    storeEditedPreset();
}

// Resets the effects over the model's whole id range, whether placed or not. The block id only
// supplies the effect for the closing announcement, and the cells and cables are not edited here.
void GridComponent::initializeGrid (int blockId)
{
    int e = pseudoEffectOf (blockId);
    if (e == 0 && blockId != 0)
        if (auto* cell = graph->getFilterBlockByID ((juce::uint32) blockId))
            e = (int) cell->filterId;

    auto* proxy = ProtocolProxy::getInstance();
    for (int h = proxy->getFirstEffectFromModel(); h <= proxy->getLastEffectFromModel(); ++h)
    {
        // Ids the configuration does not offer have no type and so no parameters to reset.
        auto* entry = graph->getFilterListFilterByUID (h);
        // Only the parameter reset depends on the entry; the protocol update below runs for each
        // id in the range. The effect id is passed along with the parameter index, because the
        // loop visits many effects besides the selected one.
        if (entry != nullptr && filter != nullptr)
        {
            const auto n = profileManager->getNumParameters (entry->type);
            for (int p = 0; p < n; ++p)
                filter->setParameterDefault (h, p);
        }
        // The lock belongs to the filter, so without a filter the update runs without it. It is
        // taken anew for each effect and not held across the range, which lets other threads have
        // it in between.
        if (filter != nullptr)
        {
            const juce::ScopedLock sl (filter->getModelLock());
            proxy->updateEffectForModel (h);
        }
        else
        {
            proxy->updateEffectForModel (h);
        }
    }

    // Placed after the loop, so the whole reset leads to one announcement and one store instead of
    // one for each effect.
    ignoreNextPresetChange = true;
    sendActionMessage (gridMessage ("_" + juce::String (e)));
    storeEditedPreset();
}

//======================================================================================================================
void GridComponent::showIOContextMenu (juce::Button* button)
{
    // Turns away anything but the two expanded buttons, because the line that picks the effect id
    // below would treat every other button as the output.
    if (button != gateButton.get() && button != outputButton.get())
        return;

    IOBlockMenu::Context context;
    context.effectId = button == gateButton.get() ? inputEffectId : outputEffectId;
    context.graph = graph;
    // The menu changes this local copy through the pointer in the context, and the copy goes back
    // to the grid once the menu has closed. It must therefore live until show() returns.
    int clipboard = blockGrid->getClipboardEffectId();
    context.clipboardEffectId = &clipboard;
    context.lock = filter != nullptr ? &filter->getModelLock() : nullptr;
    // Declared outside the if, so that the smart pointer still holds the library while the menu
    // works with the raw pointer taken from it. Without an asset manager that raw pointer is null.
    AssetDB::Ptr library;
    if (auto* assets = AssetManager::getInstance())
        library = assets->getDatabaseForPath (QMXMLParserHelper::getInstance()->getWorkspaceFolderPath (5));
    context.library = library.get();

    const auto outcome = IOBlockMenu::show (context);
    blockGrid->setClipboardEffectId (clipboard);
    // A paste and a recall both announce the effect first and store later through the store timer.
    // Starting that timer again restarts its wait, so two quick edits can end in a single store.
    if (outcome.kind == IOBlockMenu::Outcome::pasted)
    {
        sendActionMessage (gridMessage ("_" + juce::String (context.effectId)));
        startTimer (storeTimer, pasteStoreDelayMs);
    }
    else if (outcome.kind == IOBlockMenu::Outcome::recalled)
    {
        // The library uid stands ahead of the effect id in the tail, for example _LIBUID=12_
        // followed by the id.
        sendActionMessage (
            gridMessage ("_LIBUID=" + juce::String (outcome.libraryUid) + "_" + juce::String (context.effectId)));
        startTimer (storeTimer, recallStoreDelayMs);
    }

    // Only edits of the block's settings take an undo snapshot: a copy, a save or a cancelled dialog changed nothing
    // and must not push the redo history away.
    if (outcome.kind != IOBlockMenu::Outcome::nothing)
        blockGrid->updateAllItemPositions (true);
    if (outcome.kind == IOBlockMenu::Outcome::pasted || outcome.kind == IOBlockMenu::Outcome::recalled)
        graph->saveCurrentState();
}
