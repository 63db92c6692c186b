#pragma once

// AssetTableListBox: the framework's table as the asset lists need it. Its rows tell the model which cell was clicked
// (with a flag for clicks made by keys), report presses outside every column as empty-cell clicks, offer keys to the
// model before the table's own navigation, and, in the grid mode of a list, build the drag image from the selected
// cells instead of whole rows. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

/** The table model of an asset list: the framework's model plus the calls the asset table makes. */
class AssetTableModel : public juce::TableListBoxModel
{
public:
    /** A cell was clicked by the mouse (fromKeys false) or reached by the cursor keys (true). */
    virtual void cellClicked (int row, int columnId, const juce::MouseEvent& e, bool fromKeys) = 0;
    void cellClicked (int row, int columnId, const juce::MouseEvent& e) override
    {
        cellClicked (row, columnId, e, false);
    }

    /** A press, or the release that completes a click on a selected row, that lands outside every column. */
    virtual void emptyCellClicked (int row, int columnId, const juce::MouseEvent& e) = 0;

    /** In grid mode: the component of a selected cell (area receives the cell's place), else null. */
    virtual juce::Component* getSelectedCell (int row, int columnId, juce::Rectangle<int>& area) = 0;

    /** 0 table, 1 grid of cells. */
    virtual int getListModeInt() = 0;
};

class AssetTableListBox : public juce::TableListBox
{
public:
    AssetTableListBox (const juce::String& name, AssetTableModel* tableModel);
    ~AssetTableListBox() override;

    AssetTableModel* getAssetModel() const noexcept { return assetModel; }

    juce::Component* refreshComponentForRow (int rowNumber, bool isRowSelected, juce::Component* existing) override;
    juce::ScaledImage createSnapshotOfRows (const juce::SparseSet<int>& rows, int& x, int& y) override;

    /** The grid-mode drag image: every visible cell the model names as selected, drawn at its place. Invalid when
        none is. x and y receive the image's place relative to the table. */
    juce::Image createSnapshotOfSelectedCells (int& x, int& y);

    class RowComponent;

private:
    AssetTableModel* assetModel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AssetTableListBox)
};
