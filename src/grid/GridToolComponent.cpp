#include "GridToolComponent.h"

#include "GridFilterGraph.h"
#include "GridToolbar.h"
#include "core/SettingsKeys.h"
#include "framework/DialogService.h"
#include "iGridPanel.h"
#include "skins/SkinManager.h"
#include "skins/SkinPictures.h"

namespace
{
using Tools = GridToolbarItemFactory;

bool isPseudoBlock (int selected) noexcept
{
    return selected < 0 || selected > 999;
}
} // namespace

GridToolComponent::GridToolComponent (int type, const juce::String& name)
  : nyo::ToolbarItemComponent (type, name, true),
    toolType (type),
    toolName (name),
    bubble (std::make_unique<juce::BubbleMessageComponent> (150))
{
    setName (name);
    bubble->setAlwaysOnTop (true);
}

GridToolComponent::~GridToolComponent() = default;

const juce::Image& GridToolComponent::getToolImage (int tool, ImageState state) const
{
    static const juce::Image none;
    return tool >= 1 && tool <= 8 ? toolImages[(size_t) tool - 1][(size_t) state] : none;
}

const juce::String& GridToolComponent::getTooltipText() const
{
    static const juce::String none;
    return toolType >= 1 && toolType <= 8 ? tooltips[(size_t) toolType - 1] : none;
}

GridToolbar* GridToolComponent::getGridToolbar() const
{
    return dynamic_cast<GridToolbar*> (getParentComponent());
}

iGridPanel* GridToolComponent::getPanel() const
{
    return findParentComponentOfClass<iGridPanel>();
}

//======================================================================================================================
void GridToolComponent::initSkin()
{
    auto* panel = getPanel();
    auto* document = panel != nullptr ? panel->getSkinDocument() : nullptr;

    if (document == nullptr)
        return;

    // A new skin replaces everything of the old one, also what it leaves out.
    for (auto& images : toolImages)
        images.fill ({});
    tooltips.fill ({});

    if (auto* grid = document->getChildByName ("GridUnitSkin"))
    {
        if (auto* tools = grid->getChildByName ("Tools"))
        {
            for (auto* tool = tools->getChildByName ("Tool"); tool != nullptr;
                 tool = tool->getNextElementWithTagName ("Tool"))
            {
                const auto name = tool->getStringAttribute ("name");

                for (int id = 1; id <= 8; ++id)
                {
                    if (name != Tools::getSkinName (id))
                        continue;

                    auto& images = toolImages[(size_t) id - 1];
                    images[upImage] = SkinPictures::imageIfPresent (tool->getStringAttribute ("upImage"));
                    images[overImage] = SkinPictures::imageIfPresent (tool->getStringAttribute ("overImage"));
                    images[downImage] = SkinPictures::imageIfPresent (tool->getStringAttribute ("downImage"));
                    images[disabledImage] = SkinPictures::imageIfPresent (tool->getStringAttribute ("disabledImage"));
                    tooltips[(size_t) id - 1] = tool->getStringAttribute ("toolTip");
                }
            }
        }
    }

    // A state without a picture shows the tool's normal one; a tool without any is drawn plainly (see paintButton).
    for (auto& images : toolImages)
        for (auto& image : images)
            if (image.isNull())
                image = images[upImage];

    skinPending = false;
}

void GridToolComponent::changeSkinCallback()
{
    initSkin();
    resized();
    repaint();
}

bool GridToolComponent::getToolbarItemSizes (int toolbarDepth, bool isVertical, int& preferred, int& min, int& max)
{
    if (skinPending)
        initSkin();

    // Sized by the controllers tool's picture; without it, tools drawn plainly as squares at most as deep as the
    // toolbar, small enough that all eight fit the shipped skin's tool column.
    const auto& up = toolImages[Tools::controllers - 1][upImage];
    const auto size =
        up.isNull() ? juce::jmin (toolbarDepth, plainToolSize) : (isVertical ? up.getHeight() : up.getWidth());
    preferred = min = max = size;
    return true;
}

//======================================================================================================================
void GridToolComponent::paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown)
{
    if (skinPending)
        initSkin();

    auto* toolbar = getGridToolbar();
    auto* graph = toolbar != nullptr ? toolbar->getGraph() : nullptr;
    auto* panel = getPanel();
    const auto s = graph != nullptr ? graph->getCurrentlySelectedBlockID() : 0;
    const auto pseudo = isPseudoBlock (s);
    const auto empty = graph == nullptr || graph->isGridEmpty();
    const auto changed = panel != nullptr && panel->hasPresetChanged();
    const auto u = graph != nullptr ? graph->getCurrentUndoIndex() : 0;
    const auto n = graph != nullptr ? graph->getNumUndos() : 0;
    const auto engaged = toolbar != nullptr && toolbar->controllersEngaged;

    enabled = true;
    auto disabled = false;
    auto down = isButtonDown;

    switch (toolType)
    {
        case Tools::controllers:
            down = isButtonDown || engaged;
            break;
        case Tools::cable:
            disabled = s == 0 || engaged;
            break;
        case Tools::bypass:
            disabled = s == 0 || pseudo || empty;
            break;
        case Tools::shunt:
            disabled = s == 0 || pseudo;
            break;
        case Tools::trash:
            disabled = empty;
            break;
        case Tools::undo:
            disabled = n - u < 2;
            break;
        case Tools::redo:
            disabled = u <= 0;
            break;
        case Tools::initialize:
            disabled = empty && ! changed && ! pseudo;
            break;
        default:
            break;
    }

    if (disabled)
        enabled = false;

    const auto state = disabled ? disabledImage : (down ? downImage : (! isMouseOver ? upImage : overImage));
    const auto& image = getToolImage (toolType, state);

    if (image.isValid())
        g.drawImageAt (image, 0, 0);
    else
        drawPlainly (g, disabled, isMouseOver, down);
}

juce::String GridToolComponent::getPlainCaption (int tool)
{
    static const juce::String captions[] = { "CTRL", "CABLE", "BYP", "SHUNT", "DEL", "UNDO", "REDO", "INIT" };
    return tool >= 1 && tool <= 8 ? captions[tool - 1] : juce::String();
}

void GridToolComponent::drawPlainly (juce::Graphics& g, bool disabled, bool isMouseOver, bool down)
{
    const auto background = findColour (down ? juce::TextButton::buttonOnColourId : juce::TextButton::buttonColourId);
    getLookAndFeel().drawButtonBackground (g, *this, background, isMouseOver && ! disabled, down);
    g.setColour (background.contrasting (1.0f).withMultipliedAlpha (disabled ? 0.4f : 1.0f));
    g.setFont (juce::Font (juce::jlimit (8.0f, 12.0f, (float) getHeight() * 0.3f), juce::Font::bold));
    g.drawFittedText (getPlainCaption (toolType), getLocalBounds().reduced (2), juce::Justification::centred, 2, 0.6f);
}

void GridToolComponent::mouseMove (const juce::MouseEvent& e)
{
    if (e.eventComponent == this && gQOR_FX_SHOW_ALL_TOOLTIPS != 0 && getTooltipText().isNotEmpty())
    {
        // Put on the desktop at its first use, so tools built without a display need none.
        if (! bubble->isOnDesktop())
            bubble->addToDesktop (0);

        juce::AttributedString tip;
        tip.append (getTooltipText());
        bubble->showAt (this, tip, 500, true, false);
    }

    nyo::ToolbarItemComponent::mouseMove (e);
}

void GridToolComponent::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;
    pressWasPopup = e.mods.isPopupMenu();
    nyo::ToolbarItemComponent::mouseDown (e);
}

void GridToolComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mouseWasClicked() || dragging || toolType == Tools::controllers || toolType == Tools::undo
        || toolType == Tools::redo)
        return;

    dragging = true;

    if (auto* container = nyo::DragAndDropContainer::findParentDragContainerFor (this))
        container->startDragging (toolDragDescription, this, {}, true, nullptr, true);
}

bool GridToolComponent::confirm (const juce::String& title, const juce::String& question, bool popup) const
{
    auto* panel = getPanel();
    return DialogService::get().showOkCancel (juce::AlertWindow::WarningIcon, title,
                                              popup ? question : noBlockSelectedLine + question, "OK", "Cancel",
                                              panel != nullptr ? panel->getMainEditorComponent() : nullptr);
}

void GridToolComponent::act (GridToolbar& toolbar, iGridPanel& panel)
{
    auto& graph = *toolbar.getGraph();
    const auto popup = pressWasPopup;
    const auto shown = panel.getShownEffectID();
    const auto tool = static_cast<Tools::ToolbarItemTypeIDs> (toolType);

    switch (toolType)
    {
        case Tools::undo:
            graph.restorePreviousState();
            panel.updateGridItemPositions (true);
            break;

        case Tools::redo:
            graph.restoreNextState();
            panel.updateGridItemPositions (true);
            break;

        case Tools::initialize:
        {
            const auto onSelected = (panel.isCellToggledOn() && ! graph.isGridEmpty() && shown != 0 && shown <= 199)
                                    || (shown >= 139 && shown <= 141);

            if (! popup && onSelected)
            {
                toolbar.setCurrentlySelectedBlockFromToolOfType (tool, toolbar.spareToolArgument);
            }
            else if (confirm (initializeAllTitle, initializeAllQuestion, popup))
            {
                panel.initializeGrid (graph.getCurrentlySelectedBlockID());
                panel.updateGridItemPositions (true);
            }
            break;
        }

        case Tools::trash:
            if (! popup && panel.isCellToggledOn() && shown != 0)
            {
                toolbar.setCurrentlySelectedBlockFromToolOfType (tool, toolbar.spareToolArgument);
            }
            else if (confirm (deleteAllTitle, deleteAllQuestion, popup))
            {
                graph.deleteGrid();
                panel.populateGrid();
            }
            break;

        case Tools::controllers:
            toolbar.controllersEngaged = true;

            if (shown == 141 && panel.isCollapsed())
            {
                const auto last = panel.getLastEffectID();
                panel.sendPanelActionMessage (effectMessagePrefix + juce::String (last));
                panel.setShownEffectID (last);
                graph.setCurrentlySelectedBlockID (graph.getFilterBlockIDByFilterID (last), true);
            }
            else
            {
                panel.sendPanelActionMessage (effectMessagePrefix + juce::String (141));
                panel.setShownEffectID (141);
                panel.setLastEffectID (141);
                graph.setCurrentlySelectedBlockID (-2, true);
            }
            break;

        case Tools::cable:
        case Tools::bypass:
        case Tools::shunt:
            toolbar.setCurrentlySelectedBlockFromToolOfType (tool, toolbar.spareToolArgument);
            break;

        default:
            break;
    }
}

void GridToolComponent::mouseUp (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<GridToolComponent> self (this);
    auto* toolbar = getGridToolbar();
    auto* panel = getPanel();

    if (toolbar != nullptr && panel != nullptr && toolbar->getGraph() != nullptr && ! dragging && enabled)
        act (*toolbar, *panel);

    if (self == nullptr)
        return;

    nyo::ToolbarItemComponent::mouseUp (e);

    if (toolbar != nullptr)
        toolbar->repaint();
}

//======================================================================================================================
bool GridToolComponent::isInterestedInDragSource (const juce::String& description, juce::Component*)
{
    return description == blockDragDescription;
}

void GridToolComponent::itemDropped (const juce::String& description, juce::Component* source, int x, int y,
                                     const juce::MouseEvent&)
{
    auto* toolbar = getGridToolbar();
    auto* panel = getPanel();

    if (description != blockDragDescription || toolbar == nullptr || panel == nullptr || toolbar->getGraph() == nullptr)
        return;

    const auto cellId = panel->getBlockIdOfCell (source);

    if (! cellId.has_value())
        return;

    auto& graph = *toolbar->getGraph();
    const auto id = *cellId;
    auto edited = true;

    switch (toolType)
    {
        case Tools::controllers:
        case Tools::shunt:
            graph.setShuntBlock (id, true);
            graph.setBypassBlock (id, false, true);
            break;
        case Tools::cable:
            panel->startMoveDragConnector (id, x, y);
            edited = false;
            break;
        case Tools::bypass:
            graph.toggleBypassBlock (id);
            break;
        case Tools::trash:
            graph.setEmptyBlock (id, true);
            graph.setBypassBlock (id, false, true);
            break;
        case Tools::initialize:
            panel->initializeBlock ((int) id);
            edited = false; // resets parameters, not the grid
            break;
        default:
            edited = false;
            break;
    }

    // The model's cell edits leave the snapshot to their callers: without one, undo would skip this edit.
    if (edited)
        graph.saveCurrentState();

    panel->updateGridItemPositions (true);
}
