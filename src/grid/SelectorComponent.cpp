/*
 * Sizes and paints an arrow handle and keeps a drag overlay on top of it. The overlay goes in when
 * the handle lands on a GridSelectors strip, and is replaced at each setEditingMode call. The
 * arrow images come later, at the first paint that finds a skin document or at a skin change. The
 * handle's length comes from the panel, reached through the strip.
 */
#include "SelectorComponent.h"

#include "GridSelectors.h"
#include "SelectorItemDragAndDropOverlayComponent.h"
#include "iGridPanel.h"
#include "skins/SkinManager.h"

SelectorComponent::SelectorComponent (int id, const juce::String& name)
  : nyo::ToolbarItemComponent (id, name, true)
{
    setName (name);
}

SelectorComponent::~SelectorComponent() = default;

// Null unless the strip is the direct parent, so callers must check it.
GridSelectors* SelectorComponent::getStrip() const
{
    return dynamic_cast<GridSelectors*> (getParentComponent());
}

// JUCE calls this for changes anywhere up the parent chain; the overlay type check keeps an
// overlay that is already in place.
void SelectorComponent::parentHierarchyChanged()
{
    // The selector overlay goes in as soon as the handle sits on its strip, so a handle that was never painted
    // drags its row or column too (and never the plain toolbar item drag, which would move the handle alone).
    if (getStrip() != nullptr && dynamic_cast<SelectorItemDragAndDropOverlayComponent*> (getOverlay()) == nullptr)
        setEditingMode (editableOnToolbar);
}

void SelectorComponent::setEditingMode (ToolbarEditingMode newMode)
{
    setEditingModeValue (newMode);
    repaint();
    setOverlay (nullptr);

    // The direction is fixed when the overlay is made, so a strip that changes direction needs new
    // overlays.
    auto overlay = std::make_unique<SelectorItemDragAndDropOverlayComponent> (getName(), isToolbarVertical());
    overlay->setAlwaysOnTop (true);
    overlay->setRepaintsOnMouseActivity (true);
    overlay->setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    setOverlay (std::move (overlay));
    // A new overlay gets no parentSizeChanged call while the handle keeps its size, so the layout
    // is run by hand.
    resized();
}

void SelectorComponent::initSkin()
{
    // Comes before the document check, so the handle has its overlay even without a skin.
    setEditingMode (editableOnToolbar);

    auto* panel = findParentComponentOfClass<iGridPanel>();
    auto* document = panel != nullptr ? panel->getSkinDocument() : nullptr;

    // skinRead is not set here, so a handle that has no images yet looks for the document again at
    // its next paint.
    if (document == nullptr)
        return;

    // Without a "Grid" element every attribute reads empty and the handles show the missing-image picture.
    const juce::XmlElement none ("Grid");
    const auto* skin = document->getChildByName ("GridUnitSkin");
    const auto* grid = skin != nullptr ? skin->getChildByName ("Grid") : nullptr;

    if (grid == nullptr)
        grid = &none;

    // Images are looked up by the 64-bit hash of the attribute's text, not by the text itself.
    auto image = [grid] (const char* attribute)
    { return SkinManager::getImageFromHashcodeAndTest (grid->getStringAttribute (attribute).hashCode64()); };

    rowSelectorsUp = image ("rowSelectorsUp");
    rowSelectorsDown = image ("rowSelectorsDown");
    columnSelectorsUp = image ("columnSelectorsUp");
    columnSelectorsDown = image ("columnSelectorsDown");
    skinRead = true;
}

void SelectorComponent::changeSkinCallback()
{
    initSkin();
    resized();
    repaint();
}

bool SelectorComponent::getToolbarItemSizes (int, bool isVertical, int& preferred, int& min, int& max)
{
    auto* strip = getStrip();
    auto* panel = strip != nullptr ? strip->getPanel() : nullptr;

    if (panel == nullptr)
        return false;

    // The three sizes are equal, so the handle has one fixed length: in a vertical strip a block
    // height of 60 gives 63.
    const auto metrics = panel->getGridLayoutMetrics();
    preferred = min = max = (isVertical ? metrics.blockHeight : metrics.blockWidth) + 3;
    return true;
}

void SelectorComponent::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    if (! skinRead)
        initSkin();

    // A vertical strip holds the row handles, hence the row images; they are drawn unscaled from
    // the top left corner.
    const auto& image = isToolbarVertical() ? (isButtonDown ? rowSelectorsDown : rowSelectorsUp)
                                            : (isButtonDown ? columnSelectorsDown : columnSelectorsUp);

    if (image.isValid())
        g.drawImageAt (image, 0, 0);
}
