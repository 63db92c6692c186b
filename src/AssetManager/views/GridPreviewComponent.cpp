/*
 * Paints a small picture of the preset under the pointer and shows it in a floating bubble, in two
 * halves: the bubble's own drawing and timers, and the list methods that drive it. A mouse move
 * reaches updatePreviewBubble(), which finds the row, has buildPreviewImage() draw it when the row
 * has changed, then calls show() and setTargetPoint(). Showing and hiding only start timers;
 * timerCallback() performs the fades. Without an image the timer callbacks do nothing, so
 * setPreviewImage() has to come first.
 */
#include "GridPreviewComponent.h"

#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/views/AssetManagerWindow.h"
#include "Nyo_ListViewComponent.h"
#include "unitmodel1/core/BlockFramework.h"
#include "unitmodel2/Protocol2Records.h"

GridPreviewComponent::GridPreviewComponent (Nyo_ListViewComponent& owner)
  : list (owner)
{
    setName ("GridPreviewComponent");
    setAllowedPlacement (juce::BubbleComponent::right);
    setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (backgroundArgb));
    setAlpha (0.0f);
    setAlwaysOnTop (true);
    // The bubble floats close to the pointer; if it took mouse events, the list would lose the
    // moves that drive it.
    setInterceptsMouseClicks (false, false);
    setVisible (false);
    startTimer (focusTimerId, focusCheckMs);
}

GridPreviewComponent::~GridPreviewComponent()
{
    stopTimer (focusTimerId);
    stopTimer (fadeInTimerId);
    stopTimer (fadeOutTimerId);
    stopTimer (hideTimerId);
    // The animator fades a proxy picture of the component, so the fade can outlive this object.
    if (isVisible() && isOnDesktop())
        juce::Desktop::getInstance().getAnimator().fadeOut (this, fadeTimeMs);
}

void GridPreviewComponent::ensureOnDesktop()
{
    if (! isOnDesktop())
        addToDesktop (0);
}

void GridPreviewComponent::getContentSize (int& w, int& h)
{
    w = contentWidth + 4;
    h = contentHeight + 4;
}

void GridPreviewComponent::paintContent (juce::Graphics& g, int, int)
{
    g.setOpacity (0.9f);
    g.drawImageAt (previewImage, 0, 0);
}

void GridPreviewComponent::setPreviewImage (const juce::Image& image)
{
    // A juce::Image is a handle to shared pixels; the copy keeps later drawing on the caller's
    // image out of the bubble.
    previewImage = image.createCopy();
    contentWidth = image.getWidth();
    contentHeight = image.getHeight();
    repaint();
}

void GridPreviewComponent::setTargetPoint (juce::Point<int> screenPoint)
{
    if (previewImage.isNull())
        return;
    // The base class sizes the bubble from getContentSize() here, so a new image must be set
    // before the bubble is placed.
    setPosition (screenPoint, 10);
}

void GridPreviewComponent::show()
{
    stopTimer (fadeOutTimerId);
    stopTimer (hideTimerId);
    if (! isVisible() || getAlpha() != 1.0f)
    {
        ensureOnDesktop();
        setAlpha (0.0f);
        setVisible (true);
        // Each call before the bubble is fully opaque restarts the delay, so it appears once the
        // pointer has rested for fadeInDelayMs.
        startTimer (fadeInTimerId, fadeInDelayMs);
    }
    else
    {
        stopTimer (fadeInTimerId);
    }
}

void GridPreviewComponent::hide()
{
    if (isVisible() || getAlpha() != 0.0f)
        startTimer (fadeOutTimerId, fadeOutDelayMs);
    else
        stopTimer (fadeOutTimerId);
}

void GridPreviewComponent::timerCallback (int timerId)
{
    if (previewImage.isNull())
        return;

    switch (timerId)
    {
        case fadeInTimerId:
            stopTimer (fadeInTimerId);
            juce::Desktop::getInstance().getAnimator().fadeIn (this, fadeTimeMs);
            startTimer (focusTimerId, focusCheckMs);
            break;
        case fadeOutTimerId:
            stopTimer (fadeOutTimerId);
            juce::Desktop::getInstance().getAnimator().fadeOut (this, fadeTimeMs);
            // The extra 10 ms let the fade finish before the component is reset to hidden and
            // transparent.
            startTimer (hideTimerId, fadeTimeMs + 10);
            break;
        case hideTimerId:
            stopTimer (hideTimerId);
            setAlpha (0.0f);
            setVisible (false);
            break;
        case focusTimerId:
        {
            auto* window = list.findParentComponentOfClass<AssetManagerWindow>();
            // This timer keeps repeating, so the bubble also goes when the window loses focus
            // without any mouse event reaching the list.
            if (window == nullptr || ! window->hasKeyboardFocus (true))
                startTimer (fadeOutTimerId, 50);
            break;
        }
        default:
            break;
    }
}

//==============================================================================
// The list's side: building, placing and hiding the bubble.
juce::Image Nyo_ListViewComponent::buildPreviewImage (int row)
{
    // 12 columns of 20 pixels by 4 rows of 16: each icon takes 16 pixels, and the other 4 are the
    // gap for the cables. The early returns hand back this image still transparent.
    juce::Image image (juce::Image::ARGB, 240, 64, true);
    if (database == nullptr || ! juce::isPositiveAndBelow (row, rows.size()))
        return image;
    auto* asset = database->getAsset (getAssetIndexFromID (row), AssetTypes::ANY);
    if (asset == nullptr)
        return image;

    // The grid and the bypass states come from the listed preset's own words, never from the editor's current preset.
    const auto secondGeneration = (*rows[row])[ColumnIDs::ASSET_PRODUCT].getIntValue() == 3;
    std::vector<int> words;
    if (! asset->getAssetData (words))
        words.clear();

    struct Cell
    {
        int id = 0;
        int inputs = 0;
        bool bypassed = false;
    };
    std::array<Cell, 48> cells {};
    if (secondGeneration)
    {
        auto patch = std::make_unique<PROTOCOL2::PATCH>();
        utilities->getPatchInfo2 (words, *patch);
        // Each cell takes two words, id then inputs: cell 5 is read from offsets 10 and 11 after
        // patchGridWord. numGridCells must not exceed the 48 cells of the array.
        for (int c = 0; c < PROTOCOL2::numGridCells; ++c)
        {
            auto& cell = cells[(size_t) c];
            cell.id = patch->words[PROTOCOL2::patchGridWord + 2 * c];
            cell.inputs = patch->words[PROTOCOL2::patchGridWord + 2 * c + 1];
            const auto type = AssetUtilities::getEffectTypeIDFromUID2 (cell.id);
            const auto bypass = type >= 0 ? AssetUtilities::getBypassParameter (type, 3) : -1;
            if (const auto* params = AssetUtilities::getEffectParamPointer2 (patch.get(), cell.id, 0);
                params != nullptr && bypass >= 0)
                cell.bypassed = params[bypass] > 0;
        }
    }
    else
    {
        auto patch = std::make_unique<PROTOCOL1::PATCH>();
        utilities->getPatchInfo (words, *patch);
        for (int c = 0; c < 48; ++c)
        {
            auto& cell = cells[(size_t) c];
            cell.id = patch->grid[c][0];
            cell.inputs = patch->grid[c][1];
            const auto index = PROTOCOL1::poolIndexOfId (cell.id);
            // An id outside the pool keeps its icon and cables but is never drawn as bypassed.
            if (index < 0)
                continue;
            const auto& entry = PROTOCOL1::pool[index];
            const auto bypass = AssetUtilities::getBypassParameter (entry.type, 1);
            // The block's parameters are read as raw words of the patch, so the bypass index has
            // to stay inside the entry's own run: with rawFirst 100 and rawWords 8, index 2 reads
            // word 102 and index 8 is refused.
            if (entry.rawFirst >= 0 && bypass >= 0 && bypass < entry.rawWords)
                cell.bypassed = reinterpret_cast<const int32_t*> (patch.get())[entry.rawFirst + bypass] > 0;
        }
    }

    juce::Graphics g (image);
    auto* helper = QMXMLParserHelper::getInstance();
    for (int column = 0; column < 12; ++column)
    {
        for (int r = 0; r < 4; ++r)
        {
            // Cells are stored column by column: index 13 is column 3, row 1, drawn at x 60, y 16.
            const auto& cell = cells[(size_t) (column * 4 + r)];
            const auto x = 20 * column;
            const auto y = 16 * r;
            if (helper != nullptr)
                g.drawImageAt (helper->getIconForFileType (AssetTypes::EFFECT, cell.id, false, false, false), x, y);
            if (cell.bypassed)
            {
                g.setColour (juce::Colours::black.withAlpha (0.4f));
                g.fillRect (x, y, 16, 16);
                g.setColour (juce::Colours::white);
                g.drawLine ((float) x, (float) y + 8.0f, (float) x + 16.0f, (float) y + 8.0f, 0.7f);
            }
            // Each set bit names a row of the column to the left, and its cable crosses the gap to
            // that row's middle: inputs 5 (bits 0 and 2) draws lines ending at heights 8 and 40.
            // The first column has no neighbour to draw to.
            if (column > 0)
            {
                g.setColour (juce::Colours::white);
                for (int bit = 0; bit < 4; ++bit)
                    if ((cell.inputs & (1 << bit)) != 0)
                        g.drawLine ((float) x, (float) y + 8.0f, (float) x - 4.0f, 8.0f + 16.0f * (float) bit, 0.7f);
            }
        }
    }
    return image;
}

bool Nyo_ListViewComponent::ownerWindowHasFocus() const
{
    auto* window = findParentComponentOfClass<AssetManagerWindow>();
    return window != nullptr && window->hasKeyboardFocus (true);
}

void Nyo_ListViewComponent::fadePreviewOut()
{
    if (gridPreview != nullptr)
        gridPreview->hide();
}

void Nyo_ListViewComponent::updatePreviewBubble (const juce::MouseEvent& e)
{
    const auto screen = e.getScreenPosition();
    const auto bounds = getScreenBounds();
    const auto within = screen.x >= bounds.getX() && screen.x <= bounds.getRight() && screen.y >= bounds.getY()
                        && screen.y <= bounds.getBottom();
    // Any one of these failing hides the bubble, including a drag over the list, a hidden effects
    // column or a window without focus.
    const auto applies = gridPreviewEnabled && database != nullptr && ! rows.isEmpty() && ! dragIsOver
                         && table.getHeader().isColumnVisible (ColumnIDs::ASSET_EFFECTS_USED) && listMode == TABLE
                         && ownerWindowHasFocus() && within;
    if (! applies || gridPreview == nullptr)
    {
        fadePreviewOut();
        return;
    }

    const auto inTable = table.getLocalPoint (nullptr, screen);
    const auto rowHeight = juce::jmax (1, table.getRowHeight());
    // The top of row 0 moves with scrolling, so it serves as the origin: with row0 at 24 and rows
    // 20 high, a pointer at 130 is on row 5.
    const auto row0 = table.getRowPosition (0, true).getY();
    const auto tableRow = (inTable.y - row0) / rowHeight;
    const auto cell = table.getCellPosition (ColumnIDs::ASSET_EFFECTS_USED, tableRow, true);
    // The division rounds towards zero, so a pointer just above the first row would also count as
    // row 0; the test against row0 rules that out.
    if (inTable.y < row0 || ! cell.contains (inTable) || tableRow >= database->getNumItems())
    {
        fadePreviewOut();
        return;
    }

    const auto valid = juce::isPositiveAndBelow (tableRow, rows.size());
    // Drawing the grid means parsing the whole preset, so it is done only when the pointer reaches
    // another row.
    if (tableRow != previewRow && valid)
        gridPreview->setPreviewImage (buildPreviewImage (tableRow));
    if (valid)
        gridPreview->show();
    // The tip sits 24 pixels right of the pointer and follows each move, even within one row.
    gridPreview->setTargetPoint ({ screen.x + 24, screen.y });
    previewRow = tableRow;
}

void Nyo_ListViewComponent::mouseMove (const juce::MouseEvent& e)
{
    updatePreviewBubble (e);
}

void Nyo_ListViewComponent::mouseExit (const juce::MouseEvent&)
{
    fadePreviewOut();
}
