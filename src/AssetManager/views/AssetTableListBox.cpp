/*
 * Draws the asset table with its own row component, so that painting, clicks, drags and tooltips
 * go to the AssetTableModel. JUCE calls refreshComponentForRow as the list scrolls, and a
 * component is reused by giving it another row number. The model's list mode decides who owns the
 * selection: in mode 0 the table selects whole rows, in other modes it just reports clicks to the
 * model. The drag image follows the same split between whole rows and selected cells.
 */
#include "AssetTableListBox.h"

//==============================================================================
class AssetTableListBox::RowComponent final : public juce::Component, public juce::TooltipClient
{
public:
    explicit RowComponent (AssetTableListBox& tableToUse)
      : owner (tableToUse)
    {
    }

    // Repaints on a change of row or selection alone; new model data for the same row does not
    // trigger a repaint here.
    void update (int newRow, bool nowSelected)
    {
        if (newRow != row || nowSelected != isSelected)
        {
            row = newRow;
            isSelected = nowSelected;
            repaint();
        }
    }

    void paint (juce::Graphics& g) override
    {
        auto* model = owner.getAssetModel();
        if (model == nullptr)
            return;

        model->paintRowBackground (g, row, getWidth(), getHeight(), isSelected);
        auto& header = owner.getHeader();
        // Visible columns run from left to right, so the first one beyond the clip ends the loop.
        // With a clip from 100 to 200, a column at 0 to 80 is skipped, one at 80 to 150 is painted
        // and one at 200 stops it.
        const auto clip = g.getClipBounds();
        for (int i = 0; i < header.getNumColumns (true); ++i)
        {
            const auto cell = header.getColumnPosition (i).withHeight (getHeight());
            if (cell.getX() >= clip.getRight())
                break;
            if (cell.getRight() <= clip.getX())
                continue;
            juce::Graphics::ScopedSaveState state (g);
            if (g.reduceClipRegion (cell))
            {
                // paintCell draws from x 0; the saved state undoes the shift and the clip before
                // the next column.
                g.setOrigin (cell.getX(), 0);
                model->paintCell (g, row, header.getColumnIdOfIndex (i, true), cell.getWidth(), cell.getHeight(),
                                  isSelected);
            }
        }
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        dragging = false;
        clickOnMouseUp = false;
        auto* model = owner.getAssetModel();
        if (! isEnabled() || model == nullptr)
            return;

        const auto tableOwnsSelection = model->getListModeInt() == 0;
        // Selecting at once could reduce a multiple selection to this row before it can be
        // dragged, so the click waits for mouseUp. A popup press is handled immediately.
        if (tableOwnsSelection && isSelected && ! e.mods.isPopupMenu())
        {
            clickOnMouseUp = true; // a press on a selected row may start a drag of the whole selection
            return;
        }
        if (tableOwnsSelection)
            owner.selectRowsBasedOnModifierKeys (row, e.mods, false);
        click (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        // mouseWasClicked() is false after a real drag, so dragging leaves the selection as it
        // was.
        if (clickOnMouseUp && e.mouseWasClicked() && isEnabled())
        {
            owner.selectRowsBasedOnModifierKeys (row, e.mods, true);
            click (e);
        }
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        auto* model = owner.getAssetModel();
        if (! isEnabled() || model == nullptr || dragging || ! e.mouseWasDraggedSinceMouseDown()
            || e.mods.isPopupMenu())
            return;

        juce::SparseSet<int> rows = owner.getSelectedRows();
        // Without a table selection the drag stands for the pressed row. The range is half-open:
        // row 4 gives { 4, 5 }, which holds just 4.
        if (rows.isEmpty())
            rows.addRange ({ row, row + 1 });
        const auto description = model->getDragSourceDescription (rows);
        if (description.isVoid() || description.toString().isEmpty())
            return; // nothing selected: no drag
        // Set once a description exists, so one press starts one drag; after an empty description
        // the next move asks the model again.
        dragging = true;
        owner.startDragAndDrop (e, rows, description, true);
    }

    void mouseDoubleClick (const juce::MouseEvent& e) override
    {
        // Column id 0 means the position lies in no visible column, for example right of the last
        // one.
        const auto columnId = owner.getHeader().getColumnIdAtX (e.x);
        if (columnId != 0)
            if (auto* model = owner.getAssetModel())
                model->cellDoubleClicked (row, columnId, e);
    }

    juce::String getTooltip() override
    {
        const auto columnId = owner.getHeader().getColumnIdAtX (getMouseXYRelative().getX());
        if (columnId != 0)
            if (auto* model = owner.getAssetModel())
                return model->getCellTooltip (row, columnId);
        return {};
    }

private:
    void click (const juce::MouseEvent& e)
    {
        auto* model = owner.getAssetModel();
        const auto columnId = owner.getHeader().getColumnIdAtX (e.x);
        if (columnId != 0)
            model->cellClicked (row, columnId, e, false);
        else
            model->emptyCellClicked (row, 0, e);
    }

    AssetTableListBox& owner;
    // -1 until the first update() binds the component to a row.
    int row = -1;
    bool isSelected = false;
    bool dragging = false;
    bool clickOnMouseUp = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RowComponent)
};

//==============================================================================
AssetTableListBox::AssetTableListBox (const juce::String& name, AssetTableModel* tableModel)
  : juce::TableListBox (name, tableModel),
    assetModel (tableModel)
{
}

AssetTableListBox::~AssetTableListBox() = default;

// The list owns the returned component. One passed in must be reused or deleted here; a null one
// fails the cast, and deleting null does nothing.
juce::Component* AssetTableListBox::refreshComponentForRow (int rowNumber, bool isRowSelected,
                                                            juce::Component* existing)
{
    auto* rowComponent = dynamic_cast<RowComponent*> (existing);
    if (rowComponent == nullptr)
    {
        delete existing;
        rowComponent = new RowComponent (*this);
    }
    rowComponent->update (rowNumber, isRowSelected);
    return rowComponent;
}

// Works in two passes: the first collects the selected cells and the union of their areas, the
// second paints them into an image of that size. x and y receive its top-left corner, or 0 if
// there is nothing to draw.
juce::Image AssetTableListBox::createSnapshotOfSelectedCells (int& x, int& y)
{
    x = y = 0;
    if (assetModel == nullptr)
        return {};

    juce::Rectangle<int> bounds;
    juce::Array<std::pair<int, int>> cells; // row, column index
    const auto first = getRowContainingPosition (0, getHeaderComponent() != nullptr ? getHeader().getHeight() : 0);
    // Two extra rows cover those cut off at the top and bottom. With first 10 and 20 rows on
    // screen, rows 10 to 31 are searched, or fewer if the table ends sooner.
    const auto visibleRows = juce::jmax (1, getNumRowsOnScreen() + 2);
    for (int row = juce::jmax (0, first); row < juce::jmin (getNumRows(), juce::jmax (0, first) + visibleRows); ++row)
    {
        for (int i = 0; i < getHeader().getNumColumns (true); ++i)
        {
            juce::Rectangle<int> area;
            if (assetModel->getSelectedCell (row, getHeader().getColumnIdOfIndex (i, true), area) != nullptr)
            {
                cells.add ({ row, i });
                bounds = bounds.isEmpty() ? area : bounds.getUnion (area);
            }
        }
    }
    if (cells.isEmpty() || bounds.isEmpty())
        return {};

    // Cleared to transparent, so gaps between selected cells stay see-through.
    juce::Image image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
    juce::Graphics g (image);
    for (const auto& [row, index] : cells)
    {
        const auto columnId = getHeader().getColumnIdOfIndex (index, true);
        const auto cell = getCellPosition (columnId, row, true);
        juce::Graphics::ScopedSaveState state (g);
        // Needs the model's areas and getCellPosition in the same coordinates: with bounds at x
        // 100, a cell at x 160 is painted at x 60.
        g.setOrigin (cell.getPosition() - bounds.getPosition());
        g.reduceClipRegion (0, 0, cell.getWidth(), cell.getHeight());
        assetModel->paintCell (g, row, columnId, cell.getWidth(), cell.getHeight(), true);
    }
    image.multiplyAllAlphas (0.6f);
    x = bounds.getX();
    y = bounds.getY();
    return image;
}

juce::ScaledImage AssetTableListBox::createSnapshotOfRows (const juce::SparseSet<int>& rows, int& x, int& y)
{
    // Outside mode 0 the rows passed in don't describe the selection, so the cells are drawn
    // instead. If no selected cell is found, the table's ordinary row image is used.
    if (assetModel != nullptr && assetModel->getListModeInt() != 0)
    {
        auto image = createSnapshotOfSelectedCells (x, y);
        if (image.isValid())
            return juce::ScaledImage (image);
    }
    return juce::TableListBox::createSnapshotOfRows (rows, x, y);
}
