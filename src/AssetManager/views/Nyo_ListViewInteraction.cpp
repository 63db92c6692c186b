/*
 * Turns clicks, keys and drags on the asset list into changes of the database's selection flags
 * and into edits, auditions, copies, moves and swaps. The isSelected flag of the asset records is
 * the selection that counts: the index array, the row set and the table's highlight are rebuilt
 * from it, while a click in table mode first copies the table's highlight into the flags. A drag
 * runs through dragEntered, dragMoved and dragDropped; the drop relies on the dropTargetRow and
 * dropPosition that the last move left behind and re-decides just the operation. Desktop files
 * take the same path, with the shared DBHostComponent posing as the source once their folder's
 * database is known. Anything that may answer later holds the list through a SafePointer or is
 * owned by it.
 */
#include "AssetManager/database/AssetManager.h"
#include "AssetManager/tree/SourceTreeView.h"
#include "AssetManager/views/DBHostComponent.h"
#include "AssetManager/views/GridPreviewComponent.h"
#include "AssetManager/views/XMLFunctionMapper.h"
#include "AssetManager/views/iAssetListOwner.h"
#include "Nyo_ListViewComponent.h"
#include "controlunit/ControlLayoutManager.h"
#include "controlunit/PresetDisplayComponent.h"
#include "core/SettingsKeys.h"
#include "framework/DialogService.h"
#include "framework/PlatformFiles.h"
#include "framework/XmlAttributeReader.h"
#include "grid/BlockComponent.h"
#include "windows/MDICursorManager.h"

#include <typeinfo>

namespace
{
constexpr int selectedProperty = 49; // the asset record's isSelected flag

// JUCE's command flag is Cmd on macOS and Ctrl on the other platforms, so Ctrl-click toggles an
// asset on Windows and Linux.
bool commandHeld (const juce::ModifierKeys& mods)
{
    return mods.isCommandDown();
}

// The type is a plain int so that dragMoved can pass a DropOperation straight in: the values of
// that enum double as cursor types and must stay in step with them. Without a cursor manager
// nothing happens.
void setCursor (juce::Component* component, int type)
{
    if (auto* cursors = MDICursorManager::getInstance())
    {
        if (type == cursorTypes::NORM)
            cursors->setCursorNormal (component);
        else
            cursors->setCursorCustom (component, static_cast<cursorTypes::cursorTypes> (type));
    }
}
} // namespace

//==============================================================================
// Database host and selection
juce::Array<int>* Nyo_ListViewComponent::getCurrentlySelectedIndexes()
{
    // Row by row, not through the selected-rows set: a scattered selection has one range per row, and the set sorts
    // all its ranges again at every range added, which made asking for 2,500 of 5,000 rows take seconds.
    selectedIndexes.clearQuick();
    // The result points to a member that the next call refills, so a caller must be done with it
    // before asking again. Without a database the array is empty; the pointer itself is not null.
    if (database == nullptr)
        return &selectedIndexes;
    for (int row = 0; row < rows.size(); ++row)
    {
        // Only rows the list shows are asked, so a selected asset that the filter or search hides
        // is left out. The indexes come in row order, which follows the sorting, not in database
        // order.
        const auto index = getAssetIndexFromID (row);
        if (auto* info = database->getAssetInfo (index, AssetTypes::ANY); info != nullptr && info->isSelected)
            selectedIndexes.add (index);
    }
    return &selectedIndexes;
}

// This is the asset of the last cell clicked, which need not be selected any more. It is -1 after
// a deselection through selectAllFromList and when the rows have become fewer than the remembered
// row needs.
int Nyo_ListViewComponent::getLastSelectedIndex()
{
    return juce::isPositiveAndBelow (lastClickRow, rows.size()) ? getAssetIndexFromID (lastClickRow) : -1;
}

juce::SparseSet<int>& Nyo_ListViewComponent::getCurrentlySelectedRowsFromDatabase()
{
    selectedRowsSet.clear();
    if (database == nullptr)
        return selectedRowsSet;
    // First row of the run of selected rows now open, -1 while there is none. Adding whole runs
    // keeps the number of range insertions low: with rows 2, 3, 4 and 7 selected, the run from 2
    // closes at row 5 as [2, 5) and the run from 7 closes at row 8 as [7, 8).
    int runStart = -1;
    for (int row = 0; row < rows.size(); ++row)
    {
        auto* info = database->getAssetInfo (getAssetIndexFromID (row), AssetTypes::ANY);
        const auto selected = info != nullptr && info->isSelected;
        if (selected && runStart < 0)
            runStart = row;
        if (! selected && runStart >= 0)
        {
            selectedRowsSet.addRange ({ runStart, row });
            runStart = -1;
        }
    }
    // A run that reaches the last row met no unselected row to close it, so it is added here.
    if (runStart >= 0)
        selectedRowsSet.addRange ({ runStart, rows.size() });
    return selectedRowsSet;
}

// Maps a table cell to an index into rows. The result is not range-checked: it can lie past the
// end in a partly filled last grid column, or below 0, so callers test it before they use it.
int Nyo_ListViewComponent::listRowOfCell (int tableRow, int columnId)
{
    if (listMode == TABLE)
        return tableRow;
    if (listMode != GRID)
        return -1;
    // The index counts hidden columns too, as the grid repeats its whole set of columns for every
    // grid column. With 3 columns per cell and 20 rows per grid column, header index 7 gives grid
    // column 2, so table row 4 there shows list row 4 + 2 * 20 = 44. An id the header does not
    // hold gives -1, which takes one grid column's rows off the table row.
    auto k = table.getHeader().getIndexOfColumnId (columnId, false);
    if (k > 0 && columnsPerGridCell > 0)
        k /= columnsPerGridCell;
    return tableRow + k * rowsPerGridColumn;
}

// Writes the selection a click or key means into the asset flags and moves the anchor there. It
// returns the asset index of the cell, or -1 for a cell without an asset or a list without a
// database. In grid mode the modifier keys are worked out here, because one table row holds
// several assets; in table mode the table has already applied them to its own highlight.
int Nyo_ListViewComponent::updateDatabaseFromListSelection (int tableRow, int columnId, const juce::MouseEvent& e)
{
    const auto row = listRowOfCell (tableRow, columnId);
    const auto valid = juce::isPositiveAndBelow (row, rows.size());
    const auto index = valid ? getAssetIndexFromID (row) : -1;
    const auto uid = valid ? (*rows[row])[ColumnIDs::DB_UID].getIntValue() : -1;
    if (database == nullptr)
        return -1;

    const auto select = [this] (int assetIndex, bool on)
    { database->setAssetProperty (assetIndex, selectedProperty, on, false); };

    if (listMode == GRID)
    {
        // Command turns the asset under the pointer on or off and leaves the others as they are.
        if (commandHeld (e.mods))
        {
            if (index >= 0)
                if (auto* info = database->getAssetInfo (index, AssetTypes::ANY))
                    select (index, ! info->isSelected);
        }
        else if (e.mods.isShiftDown())
        {
            if (index >= 0)
            {
                // Without a usable anchor Shift selects just the clicked asset. Otherwise the
                // whole span is added to what is selected: an anchor at row 12 and a click on row
                // 5 select rows 5 to 12. Each row is checked on its own, since the anchor may stem
                // from a time when the list had more rows.
                if (anchorIndex < 0 || anchorIndex >= database->getNumItems())
                {
                    select (index, true);
                }
                else
                {
                    for (int r = juce::jmin (anchorRow, row); r <= juce::jmax (anchorRow, row); ++r)
                        if (juce::isPositiveAndBelow (r, rows.size()))
                            select (getAssetIndexFromID (r), true);
                }
            }
        }
        else
        {
            auto* info = index >= 0 ? database->getAssetInfo (index, AssetTypes::ANY) : nullptr;
            const auto popup = e.mods.isPopupMenu();
            // A right click on empty space or on an asset that is already selected keeps the
            // selection, so that the menu applies to all selected assets. In the other cases the
            // clicked asset replaces the selection, and a plain click on empty space clears it.
            if (! (popup && (! valid || (info != nullptr && info->isSelected))))
            {
                for (int r = 0; r < rows.size(); ++r)
                    select (getAssetIndexFromID (r), false);
                if (index >= 0)
                    select (index, true);
            }
        }
        repaint();
    }
    else
    {
        // The table's highlight must be right before this point, which is why keyPressed calls
        // selectRow before cellClicked. Each shown row gets its flag on or off; assets without a
        // row keep theirs.
        const auto selectedRows = table.getSelectedRows();
        for (int r = 0; r < rows.size(); ++r)
            select (getAssetIndexFromID (r), selectedRows.contains (r));
        repaint();
    }

    // The anchor moves with each call, Shift clicks included, so the next span starts at the cell
    // clicked last. A click on no asset leaves anchorIndex at -1, after which a Shift click
    // selects just its own asset.
    anchorRow = row;
    anchorUid = uid;
    anchorIndex = index;
    return index;
}

// Flags the first asset and makes it the anchor of the next Shift click. It neither clears other
// flags nor repaints; selectAllFromList does that around it.
void Nyo_ListViewComponent::selectFirst()
{
    int row = -1;
    if (listMode == TABLE)
    {
        row = 0;
    }
    else if (listMode == GRID)
    {
        // USER_KEEPER is the lowest id of the first grid column, so this normally ends at row 0. A
        // header without it gives -1, which also counts as grid column 0.
        auto k = table.getHeader().getIndexOfColumnId (ColumnIDs::USER_KEEPER, false);
        k = k > 0 && columnsPerGridCell > 0 ? k / columnsPerGridCell : 0;
        row = k * rowsPerGridColumn;
    }
    const auto valid = juce::isPositiveAndBelow (row, rows.size());
    anchorRow = row;
    anchorUid = valid ? (*rows[row])[ColumnIDs::DB_UID].getIntValue() : -1;
    anchorIndex = valid ? getAssetIndexFromID (row) : -1;
    if (valid && database != nullptr)
        database->setAssetProperty (anchorIndex, selectedProperty, true, false);
}

void Nyo_ListViewComponent::selectAllFromList (bool select)
{
    if (auto* commands = XMLFunctionMapper::getInstance())
        commands->selectAll (this, false, nullptr);
    // The shown rows are flagged by uid, so a select-all leaves out assets that the filter or
    // search hides. selectFirst then puts the anchor at the top.
    if (select)
    {
        if (database != nullptr)
            for (auto* row : rows)
                database->setAssetPropertyByUID ((*row)[ColumnIDs::DB_UID].getIntValue(), selectedProperty, true,
                                                 false);
        selectFirst();
    }
    else
    {
        // With the last click forgotten, getLastSelectedIndex answers -1 and the arrow keys start
        // at the top: from table row -1, Down gives row 0, and Up gives -2, which keyPressed
        // limits to 0.
        lastClickRow = lastClickUid = lastClickIndex = lastClickTableRow = lastClickColumnId = -1;
    }
    // Called for its side effect: it refills selectedRowsSet, which showSelectionInTable reads.
    getCurrentlySelectedRowsFromDatabase();
    // In grid mode a table row holds one asset per grid column, so a highlighted row cannot
    // express the selection; the table's own highlight is cleared instead.
    if (listMode == TABLE)
        showSelectionInTable();
    else
        table.deselectAllRows();
    repaint();
}

void Nyo_ListViewComponent::showSelectionInTable()
{
    // The framework's range selection scrolls to the range's last row: after a select-all, a save or a delete
    // the list would jump to its end, and a drop would land somewhere the user never aimed at.
    auto* viewport = table.getViewport();
    // Position and highlight are taken before anything changes, because the calls below alter
    // both.
    const auto position = viewport->getViewPosition();
    const auto shownBefore = table.getSelectedRows();
    const auto firstBefore = shownBefore.isEmpty() ? -1 : shownBefore[0];

    table.deselectAllRows();
    // The ranges in the set exclude their end, while selectRangeOfRows wants the last row itself,
    // hence the - 1: the range [2, 5) selects rows 2 to 4.
    for (int i = 0; i < selectedRowsSet.getNumRanges(); ++i)
        table.selectRangeOfRows (selectedRowsSet.getRange (i).getStart(), selectedRowsSet.getRange (i).getEnd() - 1,
                                 true);
    viewport->setViewPosition (position);

    // An empty selection, or one that still begins at the same row, leaves the view where the user
    // had it.
    if (selectedRowsSet.isEmpty() || selectedRowsSet[0] == firstBefore)
        return;
    const auto rowHeight = juce::jmax (1, table.getRowHeight());
    // Rows that are only partly visible count as shown. With rows 20 high, a view at y 100 and 200
    // high, the first is 100 / 20 = 5 and the last 299 / 20 = 14, so the test runs over [5, 15).
    const auto firstShown = viewport->getViewPositionY() / rowHeight;
    const auto lastShown = (viewport->getViewPositionY() + viewport->getViewHeight() - 1) / rowHeight;
    if (! selectedRowsSet.overlapsRange ({ firstShown, lastShown + 1 }))
        table.scrollToEnsureRowIsOnscreen (selectedRowsSet[0]);
}

juce::Component* Nyo_ListViewComponent::getSelectedCell (int tableRow, int columnId, juce::Rectangle<int>& area)
{
    if (listMode == TABLE)
        return nullptr;
    // In grid mode the area is filled in even when null is returned because the cell's asset is
    // missing or not selected; in table mode it is left untouched.
    area = table.getCellPosition (columnId, tableRow, true);
    const auto row = listRowOfCell (tableRow, columnId);
    if (database == nullptr || ! juce::isPositiveAndBelow (row, rows.size()))
        return nullptr;
    auto* info = database->getAssetInfo (getAssetIndexFromID (row), AssetTypes::ANY);
    if (info == nullptr || ! info->isSelected)
        return nullptr;
    return table.getComponentAt (area.getPosition());
}

//==============================================================================
// Clicks
bool Nyo_ListViewComponent::rememberClickedCell (int tableRow, int columnId)
{
    const auto row = listRowOfCell (tableRow, columnId);
    const auto valid = juce::isPositiveAndBelow (row, rows.size());
    // The row is kept even when it names no asset, while index and uid then become -1. Table row
    // and column id are stored beside it because the arrow keys step from the table cell, not from
    // the list row.
    lastClickRow = row;
    lastClickIndex = valid ? getAssetIndexFromID (row) : -1;
    lastClickUid = valid ? (*rows[row])[ColumnIDs::DB_UID].getIntValue() : -1;
    lastClickTableRow = tableRow;
    lastClickColumnId = columnId;
    return valid;
}

// Remembers the cell, writes the selection, then either opens a menu or auditions. The order
// matters: menu and audition act on this list as their host and find the selected assets through
// the flags.
void Nyo_ListViewComponent::cellClicked (int tableRow, int columnId, const juce::MouseEvent& e, bool fromKeys)
{
    // 1 stands for a single click. A double click sets 2, and the click timer started below
    // auditions only while the state is under 2.
    clickState = 1;
    rememberClickedCell (tableRow, columnId);

    const auto index = updateDatabaseFromListSelection (tableRow, columnId, e);
    if (database == nullptr)
        return;

    if (e.mods.isPopupMenu())
    {
        // A right click beside the assets deselects everything and opens the viewport's menu
        // instead of an asset's.
        if (! juce::isPositiveAndBelow (index, database->getNumItems()))
        {
            selectAllFromList (false);
            showViewportMenu();
            return;
        }
        // An asset that stands for a tree node has that node's menu; any other asset the menu its viewport names
        // for files.
        auto* info = database->getAssetInfo (index, AssetTypes::ANY);
        auto* node = info != nullptr ? info->nodeXml : nullptr;
        std::unique_ptr<juce::XmlElement> fileNode;
        if (node == nullptr && currentViewport != nullptr)
        {
            // The viewport description is copied so that setting its type does not change the one
            // the list keeps using. The copy dies at the end of this block, so the pointer handed
            // to showMenu holds just for that call.
            fileNode = std::make_unique<juce::XmlElement> (*currentViewport);
            fileNode->setAttribute ("type", "fileNode");
            node = fileNode.get();
        }
        if (auto* commands = XMLFunctionMapper::getInstance())
            commands->showMenu (XMLFunctions::ASSET_CONTEXT_MENU, node, this, findOwner(), nullptr);
        return;
    }

    // Each setting counts for its own kind of input. keyPressed passes fromKeys as false for the
    // arrow keys while the Return setting is on, so they then follow the click setting and Return
    // does the auditioning.
    const auto wanted = (gQOR_FX_AUTO_AUDITION_PRESETS_ON_CLICK != 0 && ! fromKeys)
                        || (gQOR_FX_AUTO_AUDITION_PRESETS_ON_KEYS != 0 && fromKeys)
                        || (gQOR_FX_AUTO_AUDITION_PRESETS_ON_RETURN != 0 && fromKeys);
    // The second click of a double click must not start the timer again, so a click count above 1
    // ends here. Events made by makeSyntheticEvent have a count of 0 and pass.
    if (! wanted || lastClickUid < 0 || e.getNumberOfClicks() > 1)
        return;
    // Assets held in a unit's bank or cab cache are auditioned only when their own setting allows
    // it; editAssetByUID applies the same test.
    if ((database->editMode == AssetDB::UNIT_BANK_CACHE || database->editMode == AssetDB::UNIT_CAB_CACHE)
        && gQOR_FX_AUTO_AUDITION_IN_QOR_FX_MODE == 0)
        return;
    if (auto* info = database->getAssetInfo (lastClickIndex, AssetTypes::ANY);
        info == nullptr || (info->assetType == AssetTypes::CAB && gQOR_FX_AUTO_AUDITION_CABS == 0))
        return;

    // A key auditions at once, as no double click can follow it.
    if (fromKeys)
    {
        if (audition)
            audition (this, juce::ModifierKeys::getCurrentModifiers().isAltDown());
    }
    else
    {
        // The audition waits a little longer than a double click may take, so that
        // cellDoubleClicked can set the state to 2 first: with a double-click time of 400 ms it
        // comes after 450 ms. Another click restarts the timer, so a quick series of clicks leads
        // to one audition.
        startTimer (clickTimerId, juce::MouseEvent::getDoubleClickTimeout() + 50);
    }
}

void Nyo_ListViewComponent::cellDoubleClicked (int tableRow, int columnId, const juce::MouseEvent& e)
{
    // Set before anything else, so that a click timer still running skips its audition when it
    // fires.
    clickState = 2;
    const auto valid = rememberClickedCell (tableRow, columnId);
    updateDatabaseFromListSelection (tableRow, columnId, e);
    if (valid && lastClickUid >= 0)
        editAssetByUID (lastClickUid, true);
}

void Nyo_ListViewComponent::emptyCellClicked (int, int, const juce::MouseEvent& e)
{
    // An empty cell deselects with either button, whereas the background below the rows does so
    // only on a right click.
    selectAllFromList (false);
    if (e.mods.isPopupMenu())
        showViewportMenu();
}

void Nyo_ListViewComponent::backgroundClicked (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        return;
    selectAllFromList (false);
    showViewportMenu();
}

void Nyo_ListViewComponent::showViewportMenu()
{
    if (auto* commands = XMLFunctionMapper::getInstance())
        commands->showMenu (XMLFunctions::VIEWPORT_CONTEXT_MENU, currentViewport, this, findOwner(), nullptr);
}

// Opens, edits or auditions an asset, as the setting for the held key says. Command wins over
// Shift, and with neither the default setting applies. The values are 1 to edit at import, 2 to
// edit at the source and 3 to audition; any other value does nothing.
void Nyo_ListViewComponent::editAssetByUID (int uid, bool fromDoubleClick)
{
    if (database == nullptr)
        return;
    const auto mods = juce::ModifierKeys::getCurrentModifiers();
    const auto option = mods.isCommandDown() ? gQOR_FX_EDIT_OPTION_COMMAND
                        : mods.isShiftDown() ? gQOR_FX_EDIT_OPTION_SHIFT
                                             : gQOR_FX_EDIT_OPTION_DEFAULT;
    // A uid that is no longer in the database ends here without effect.
    auto* info = database->getAssetInfoByUID (uid);
    if (info == nullptr)
        return;
    const auto isFolder = info->assetType == AssetTypes::FOLDER;
    const auto isBank = info->assetType == AssetTypes::BANK;
    // Path and kind are copied out of the record now. openInView may run after editAtSource has
    // done its work, so it does not rely on this info pointer and looks the asset up again by uid.
    const auto path = info->path;

    // A favourite has nothing to edit or audition: opening it loads its view, whichever way assets are edited.
    if (info->assetType == AssetTypes::FAVORITE)
    {
        if (auto* owner = findOwner())
            owner->loadViewXMLFromFavorites (juce::File (path), true);
        return;
    }

    const auto openInView = [this, uid, path]
    {
        // The asset's own node describes the view to open; an asset without one, or one that has
        // gone meanwhile, uses the node of the view it is shown in.
        auto* asset = database->getAssetInfoByUID (uid);
        auto* element = asset != nullptr && asset->nodeXml != nullptr ? asset->nodeXml : viewNodeXml;
        headersNeedRebuild = true;
        juce::String modeText = listMode == GRID ? "LISTVIEW" : "TABLEVIEW";
        if (element != nullptr)
        {
            // Node type 0 keeps the mode its element already names; the others get the mode the
            // list is in now. The attribute is written into the node itself, which is the current
            // view's node when the asset has none.
            if (database->getNodeType (database->getAssetIndexFromUID (uid), AssetTypes::ANY) == 0)
                modeText = XmlAttributeReader::getString (*element, "defaultViewportMode");
            element->setAttribute ("defaultViewportMode", modeText);
        }
        if (auto* owner = findOwner())
            owner->setSources (path, getParentComponent(), element);
    };

    const auto alt = mods.isAltDown();
    switch (option)
    {
        // Folders and banks have no import edit here: they open in the view instead.
        case 1:
            if (isFolder || isBank)
                openInView();
            else if (editAtImport)
                editAtImport (this, alt);
            break;
        case 2:
            // A double-clicked folder is just opened. A bank, or a folder opened in another way,
            // is first edited at its source and then opened.
            if (! (isFolder && fromDoubleClick) && editAtSource)
                editAtSource (this, alt);
            if (isFolder || isBank)
                openInView();
            break;
        case 3:
            if (! ((database->editMode == AssetDB::UNIT_BANK_CACHE || database->editMode == AssetDB::UNIT_CAB_CACHE)
                   && gQOR_FX_AUTO_AUDITION_IN_QOR_FX_MODE == 0)
                && audition)
                audition (this, alt);
            break;
        default:
            break;
    }
}

//==============================================================================
// Keys
juce::Component* Nyo_ListViewComponent::findDragImage()
{
    // The framework's drag image is a window of its own (a drag that may leave the window) or a child of this list;
    // its class is the framework's own and cannot be named here.
    const auto isDragImage = [] (juce::Component* c)
    { return c != nullptr && juce::String (typeid (*c).name()).contains ("DragImageComponent"); };
    // Both places are searched: the desktop's own windows first, then the children of this list.
    juce::Array<juce::Component*> candidates;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        candidates.add (desktop.getComponent (i));
    for (auto* child : getChildren())
        candidates.add (child);

    // What typeid gives as a name differs between compilers and may carry a mangled form or a
    // namespace, so the class name is searched for within it rather than compared.
    for (auto* c : candidates)
        if (isDragImage (c))
            return c;
    return nullptr;
}

bool Nyo_ListViewComponent::cancelDrag()
{
    // The framework's drag image ends its drag on Escape, but it takes no keys itself (a window of its own that
    // ignores key presses, or a child that never had the focus): the list hands the key on.
    auto* image = dragImage.getComponent();
    // The stored pointer is null when the image has gone or was not found at the start of the
    // drag; a fresh search covers the second case.
    if (image == nullptr)
        image = findDragImage();
    if (image != nullptr)
    {
        image->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); // deletes it and ends the drag
        return true;
    }
    return false;
}

// Builds the mouse event that cellClicked, dragMoved and dragDropped expect when there is none:
// for keys and for files dragged in from the desktop. It carries the modifier keys held now, so
// Shift with an arrow key extends a grid selection as a Shift click does.
juce::MouseEvent Nyo_ListViewComponent::makeSyntheticEvent (juce::Point<int> position, bool mainSource)
{
    auto& desktop = juce::Desktop::getInstance();
    auto source = mainSource                              ? desktop.getMainMouseSource()
                  : desktop.getMouseSource (0) != nullptr ? *desktop.getMouseSource (0)
                                                          : desktop.getMainMouseSource();
    const auto p = position.toFloat();
    return juce::MouseEvent (source, p, juce::ModifierKeys::getCurrentModifiers(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, this,
                             nullptr, juce::Time(), p, juce::Time(), 0, true);
}

bool Nyo_ListViewComponent::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    // Arrow keys and Return count only when they come from the table; from other parts of the view
    // they keep their own meaning.
    const auto fromTable = originatingComponent == &table;
    const auto command = key.getModifiers().isCommandDown();
    // With Ctrl held the system's text of a letter is a control character (Ctrl+C gives 3): the key code names the
    // letter then.
    const auto text = key.getTextCharacter();
    const auto letter =
        juce::CharacterFunctions::toUpperCase (text >= 0x20 ? text : static_cast<juce::juce_wchar> (key.getKeyCode()));

    // Escape ends this list's drag whatever modifier keys are held (Option and Shift may be down to hand the files
    // out), and wherever the key went: the table, the view, or the drag image that took the focus.
    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        if (isDragAndDropActive())
        {
            cancelDrag();
            setCursor (this, cursorTypes::NORM);
            return true;
        }
        // Escape without a running drag is left for others to handle.
        return false;
    }
    if (originatingComponent != nullptr && originatingComponent == dragImage.getComponent())
        return false; // the key goes on to the image and up to the view
    if (originatingComponent != nullptr && originatingComponent == keyView.getComponent())
    {
        // The view hands on every key its children leave: one from the table, the list has had already.
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused != nullptr && (focused == &table || table.isParentOf (focused)))
            return false;
    }
    if (key.isKeyCode (juce::KeyPress::deleteKey) || key.isKeyCode (juce::KeyPress::backspaceKey))
    {
        // The key is reported as not handled although the delete has run, so it travels on up to
        // the view and comes back through the view's listener. The focus test above is what keeps
        // it from deleting a second time when the table has the keys.
        if (auto* commands = XMLFunctionMapper::getInstance())
            commands->deleteSelected (this);
        return false;
    }
    if (fromTable
        && (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::downKey)
            || key.isKeyCode (juce::KeyPress::leftKey) || key.isKeyCode (juce::KeyPress::rightKey)))
    {
        const auto rowStep = key.isKeyCode (juce::KeyPress::upKey)     ? -1
                             : key.isKeyCode (juce::KeyPress::downKey) ? 1
                                                                       : 0;
        int columnStep = 0;
        // The same column in the neighbouring grid column has an id that differs by NUM_ENTRIES,
        // which is 55: Right leads from column 6 to column 61. In table mode Left and Right have
        // no step and click the same cell again.
        if (listMode == GRID)
            columnStep = key.isKeyCode (juce::KeyPress::leftKey)    ? -ColumnIDs::NUM_ENTRIES
                         : key.isKeyCode (juce::KeyPress::rightKey) ? ColumnIDs::NUM_ENTRIES
                                                                    : 0;
        // Limited to the table's rows, so Up on the first row and Down on the last stay where they
        // are; an empty list gives row 0, which cellClicked then finds to be no asset.
        const auto newRow = juce::jlimit (0, juce::jmax (0, getNumRows() - 1), lastClickTableRow + rowStep);
        const auto newColumn = lastClickColumnId + columnStep;
        // The table's highlight has to move first, since in table mode cellClicked copies it into
        // the asset flags. In grid mode the flags are set straight from the cell.
        if (listMode == TABLE)
            table.selectRow (newRow, false, true);
        // The last argument is false when Return is the key that auditions, so that moving through
        // the list does not audition as a key press would.
        cellClicked (newRow, newColumn, makeSyntheticEvent ({}, true), gQOR_FX_AUTO_AUDITION_PRESETS_ON_RETURN == 0);
        return true;
    }
    if (key.isKeyCode (juce::KeyPress::returnKey) && fromTable)
    {
        // Without the Return setting the key is passed on unhandled; with it, Return clicks the
        // last cell again as a key press and so auditions it at once.
        if (gQOR_FX_AUTO_AUDITION_PRESETS_ON_RETURN == 0)
            return false;
        cellClicked (lastClickTableRow, lastClickColumnId, makeSyntheticEvent ({}, true), true);
        return true;
    }
    if (command)
    {
        auto* commands = XMLFunctionMapper::getInstance();
        const auto normal = [this] { setCursor (this, cursorTypes::NORM); };
        switch (letter)
        {
            case 'A':
                normal();
                selectAllFromList (true);
                return true;
            case 'C':
            case 'V':
            case 'X':
                normal();
                // The combination counts as handled even when there is no command layer, so it
                // does not reach another component that would copy or paste something else.
                if (commands == nullptr)
                    return true;
                if (letter == 'C')
                    commands->copySelected (this);
                else if (letter == 'V')
                    commands->pasteDefault (this, AssetDB::BY_MODIFICATION_TIME);
                else
                    commands->cutSelected (this);
                return true;
            case 'Y':
            case 'Z':
                normal();
                if (database != nullptr)
                    letter == 'Y' ? database->redo() : database->undo();
                return true;
            // Other combinations with the command key are passed on.
            default:
                return false;
        }
    }
    // During a drag over the list a further key may change what the pointer should show.
    if (auto* cursors = MDICursorManager::getInstance(); cursors != nullptr && dragIsOver)
        cursors->updateCustomCursor (this);
    return false;
}

void Nyo_ListViewComponent::dragOperationStarted (const juce::DragAndDropTarget::SourceDetails& details)
{
    juce::DragAndDropContainer::dragOperationStarted (details);
    // An earlier image that still lives would go on sending its keys to the list.
    if (auto* old = dragImage.getComponent())
        old->removeKeyListener (this);
    dragImage = findDragImage();
    if (auto* image = dragImage.getComponent())
        image->addKeyListener (this); // its own keys go with the image
}

void Nyo_ListViewComponent::dragOperationEnded (const juce::DragAndDropTarget::SourceDetails& details)
{
    juce::DragAndDropContainer::dragOperationEnded (details);
    takeKeysBackAfterDrag();
}

void Nyo_ListViewComponent::takeKeysBackAfterDrag()
{
    // The framework's drag image grabs the keys while it shows; a drop hides it, which hands the keys up to the first
    // parent that takes them (the window) or to nobody, and neither passes them to the list: the drop could not be
    // taken back by Ctrl+Z.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    // The table takes the keys when nobody has them, when the drag image has them, or when a
    // component around the list has them. Focus anywhere else, the table itself included, is left
    // alone.
    if (focused != nullptr && focused != dragImage.getComponent() && ! focused->isParentOf (this))
        return; // the user or a dialog put the keys somewhere meanwhile
    // JUCE expects a component to be on screen when it grabs the focus.
    if (table.isShowing())
        table.grabKeyboardFocus();
}

Nyo_ListViewComponent* Nyo_ListViewComponent::listOfDragSource (juce::Component* source)
{
    if (source == nullptr)
        return nullptr;
    if (auto* list = dynamic_cast<Nyo_ListViewComponent*> (source))
        return list;
    return source->findParentComponentOfClass<Nyo_ListViewComponent>();
}

void Nyo_ListViewComponent::modifierKeysChanged (const juce::ModifierKeys&)
{
    // JUCE then repeats the last drag event every 333 ms while the button is down, so a key
    // pressed with the mouse at rest still reaches dragMoved.
    beginDragAutoRepeat (333); // a running drag moves again and re-decides its operation and pointer
}

//==============================================================================
// Timers
void Nyo_ListViewComponent::timerCallback (int timerId)
{
    switch (timerId)
    {
        case clickTimerId:
            // JUCE timers repeat until they are stopped; this one is meant to fire once per click.
            stopTimer (clickTimerId);
            // A double click has already been dealt with, and a button still held may be the start
            // of a drag: neither auditions.
            if (clickState < 2 && ! juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown()
                && audition)
                audition (this, juce::ModifierKeys::getCurrentModifiers().isAltDown());
            clickState = 1;
            break;
        case verticalScrollTimerId:
            // Each tick moves the target one row on and scrolls it into view: from row 7 with step
            // 1 it goes to 8, then 9, until the row leaves the range 1 to getNumRows() - 1 or the
            // drag leaves the list. dragMoved sets row and step anew with each move.
            if (dragIsOver && autoScrollRow > 0 && autoScrollRow < getNumRows())
            {
                autoScrollRow += autoScrollStep;
                table.scrollToEnsureRowIsOnscreen (autoScrollRow);
            }
            else
            {
                stopTimer (verticalScrollTimerId);
            }
            break;
        case horizontalScrollTimerId:
        {
            auto& bar = table.getHorizontalScrollBar();
            // Scrolls while the pointer stays within 19 pixels of the left or right edge and the
            // bar has room left; otherwise the timer ends itself. dragMoved starts it again with
            // the same limits.
            if (! dragIsOver)
                stopTimer (horizontalScrollTimerId);
            else if (dragX <= 19 && bar.getCurrentRangeStart() > 0)
                bar.moveScrollbarInSteps (-1);
            else if (dragX > getWidth() - 20
                     && bar.getCurrentRangeStart() + bar.getCurrentRangeSize() < bar.getMaximumRangeLimit())
                bar.moveScrollbarInSteps (1);
            else
                stopTimer (horizontalScrollTimerId);
            break;
        }
        case dropRepaintTimerId:
            // Fires once: a single repaint after a drop.
            stopTimer (dropRepaintTimerId);
            repaint();
            break;
        default:
            break;
    }
}

//==============================================================================
// Drag and drop
juce::var Nyo_ListViewComponent::getDragSourceDescription (const juce::SparseSet<int>&)
{
    // The rows the table passes in are ignored and the flags are read instead, because table rows
    // cannot express a grid selection. Selected rows 2, 3 and 7 give "2 3 7". No selection gives
    // an empty text, for which JUCE's list box starts no drag.
    getCurrentlySelectedRowsFromDatabase();
    juce::StringArray numbers;
    for (int i = 0; i < selectedRowsSet.size(); ++i)
        numbers.add (juce::String (selectedRowsSet[i]));
    return numbers.joinIntoString (" ");
}

Nyo_ListViewComponent::DropOperation Nyo_ListViewComponent::chooseOperation (bool fromThisList, bool fromControlStrip,
                                                                             bool differentVolumes, bool banksAsVolumes,
                                                                             const juce::ModifierKeys& mods,
                                                                             int withinBankDefault)
{
    const auto command = mods.isCommandDown();
    const auto option = mods.isAltDown();
    const auto shift = mods.isShiftDown();
    // Within one list Command wins over Option and Option over Shift. Without a key the setting
    // decides: 1 moves, 2 copies, 3 swaps, and any other value gives opNone, for which dragDropped
    // changes nothing.
    if (fromThisList && ! fromControlStrip)
    {
        if (command)
            return opCopy;
        if (option)
            return opSwap;
        if (shift)
            return opMove;
        return withinBankDefault == 1   ? opMove
               : withinBankDefault == 2 ? opCopy
               : withinBankDefault == 3 ? opSwap
                                        : opNone;
    }
    // Here copying is the default, so that nothing leaves its source unless a key asks for it.
    // Command needs no test of its own: alone it copies anyway, and together with Option it swaps,
    // while on the same volume that pair copies.
    if (differentVolumes || fromControlStrip || banksAsVolumes)
    {
        if (shift)
            return opMove;
        if (option)
            return opSwap;
        return opCopy;
    }
    // On the same volume moving is the default, so Shift changes nothing.
    if (command)
        return opCopy;
    if (option)
        return opSwap;
    return opMove;
}

int Nyo_ListViewComponent::folderDropMark (DropOperation op, bool sameDatabase, const juce::File& source,
                                           const juce::File& target, bool targetIsFolder)
{
    // A folder has no places to exchange, so a swap is refused, as is dropping something onto
    // itself.
    if (op == opNone || op == opSwap || source == target)
        return 1;
    // A folder from another database must not be copied into its own inside: source /a with target
    // /a/b gives 1. Any other copy gets the insertion mark.
    if (op == opCopy)
        return (! sameDatabase && target.isAChildOf (source)) ? 1 : 3;
    // What is left is a move. Within one database it makes sense only into a sub-folder; onto a
    // plain file or the folder's own empty space it would change nothing.
    if (sameDatabase)
        return targetIsFolder ? 2 : 1;
    // Between databases neither path may lie inside the other: /a cannot go into /a/b, and /a/b/x
    // moved to /a is refused as well.
    return (target.isAChildOf (source) || source.isAChildOf (target)) ? 1 : 2;
}

iDBHost* Nyo_ListViewComponent::findSourceHost (juce::Component* source, Nyo_ListViewComponent*& sourceList,
                                                bool& fromStrip) const
{
    sourceList = nullptr;
    fromStrip = false;
    if (source == nullptr)
        return nullptr;
    ControlLayoutManager* strip = nullptr;
    // Collects the nearest list and the nearest control strip around the source. The search starts
    // at the source's parent, so the source itself is not considered.
    for (auto* parent = source->getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
    {
        if (sourceList == nullptr)
            sourceList = dynamic_cast<Nyo_ListViewComponent*> (parent);
        if (strip == nullptr)
            strip = dynamic_cast<ControlLayoutManager*> (parent);
    }
    // A list around the source takes precedence: its drags follow the list's rules, even inside a
    // control strip.
    fromStrip = strip != nullptr && sourceList == nullptr;

    // The kind of the source decides which object stands for its database and selection. A table
    // counts only inside a list and a preset display only inside a strip; for anything else null
    // is returned, and dragMoved then shows that no drop is possible.
    if (auto* host = dynamic_cast<DBHostComponent*> (source))
        return host;
    if (auto* block = dynamic_cast<BlockComponent*> (source))
        return block;
    if (auto* tree = dynamic_cast<SourceTreeView*> (source))
        return tree; // its selected node reads as a selection in the database of the node's folder
    if (dynamic_cast<juce::TableListBox*> (source) != nullptr && sourceList != nullptr)
        return sourceList;
    if (dynamic_cast<PresetDisplayComponent*> (source) != nullptr && strip != nullptr)
        return strip;
    return nullptr;
}

bool Nyo_ListViewComponent::sameVolume (iDBHost* sourceHost) const
{
    auto* sourceDb = sourceHost != nullptr ? sourceHost->getDataBase() : nullptr;
    // A side without a database counts as another volume, for which chooseOperation copies by
    // default rather than moves.
    if (sourceDb == nullptr || database == nullptr)
        return false;
    // Volume labels are empty on Linux: the device ids decide whether a drop can be a rename.
    return PlatformFiles::areOnSameDeviceAsInstalled (juce::File (sourceDb->dbPath), juce::File (database->dbPath));
}

bool Nyo_ListViewComponent::banksAsVolumes (iDBHost* sourceHost) const
{
    if (gQOR_FX_DRAG_AND_DROP_TREAT_BANK_AS_VOLUME == 0)
        return false;
    const auto isBankLike = [] (AssetDB* db)
    {
        return db != nullptr
               && (db->editMode == AssetDB::BANK_FILE || db->editMode == AssetDB::UNIT_BANK_CACHE
                   || db->editMode == AssetDB::UNIT_CAB_CACHE);
    };
    // One bank on either side is enough. A drag between a bank and a folder then copies by
    // default, as between two volumes.
    return isBankLike (database.get()) || isBankLike (sourceHost != nullptr ? sourceHost->getDataBase() : nullptr);
}

bool Nyo_ListViewComponent::isInterestedInDrag (const juce::String&, juce::Component* source)
{
    if (source == nullptr)
        return false;
    if (dynamic_cast<DBHostComponent*> (source) != nullptr || dynamic_cast<juce::TableListBox*> (source) != nullptr
        || dynamic_cast<PresetDisplayComponent*> (source) != nullptr)
        return true;
    // Grid blocks and tree nodes can be dropped only where the list shows a folder; the other
    // sources are taken whatever the list shows.
    return database != nullptr && database->editMode == AssetDB::DIRECTORY
           && (dynamic_cast<BlockComponent*> (source) != nullptr || dynamic_cast<SourceTreeView*> (source) != nullptr);
}

void Nyo_ListViewComponent::dragEntered (const juce::String&, juce::Component*, int, int)
{
    if (database == nullptr)
        return;
    if (database->editMode != AssetDB::DIRECTORY && dropTargetRow >= rows.size())
        return;
    dragShift = dragOption = dragCommand = false;
    dragIsOver = true;
    repaint();
}

// Decides on each move what a drop here would do. It finds the list row under the pointer, scrolls
// near the edges, sets dropPosition (1 refused, 2 onto the row, 3 insert before it) and picks the
// matching pointer. dragDropped uses the row and mark left here, so it must not run without a move
// before it.
void Nyo_ListViewComponent::dragMoved (const juce::String&, juce::Component* source, int x, int y,
                                       const juce::MouseEvent& e)
{
    if (database == nullptr)
        return;
    Nyo_ListViewComponent* sourceList = nullptr;
    bool fromStrip = false;
    auto* sourceHost = findSourceHost (source, sourceList, fromStrip);

    // Counts the selected assets of the source list, shown rows only; a folder target replaces the
    // count by 1 further down.
    dropCount = 0;
    if (sourceList != nullptr && sourceList->getDataBase() != nullptr)
        for (auto* row : sourceList->rows)
            if (auto* info = sourceList->getDataBase()->getAssetInfoByUID ((*row)[ColumnIDs::DB_UID].getIntValue());
                info != nullptr && info->isSelected)
                ++dropCount;

    dragIsOver = true;
    dragShift = e.mods.isShiftDown();
    dragOption = e.mods.isAltDown();
    dragCommand = e.mods.isCommandDown();

    const auto fromThisList = sourceList == this;
    // Another list that shows the same database counts as the same database, though not as the
    // same list.
    const auto sameDatabase = fromThisList || (sourceList != nullptr && sourceList->getDataBase() == database.get())
                              || (sourceHost != nullptr && sourceHost->getDataBase() == database.get());
    const auto op = chooseOperation (fromThisList, fromStrip, ! sameVolume (sourceHost), banksAsVolumes (sourceHost),
                                     e.mods, gQOR_FX_DRAG_AND_DROP_WITHIN_BANK_DEFAULT);

    // Geometry.
    const auto rowHeight = juce::jmax (1, table.getRowHeight());
    // Row 0 moves up as the table scrolls, so the offset measured from it already includes the
    // scrolling. With rows 20 high, a table at the top under a header of 25 and scrolled by 100,
    // row 0 lies at -75; the pointer at y 50 gives offset 125 and row 6.
    const auto row0 = table.getRowPosition (0, true).getY();
    dragX = x;
    dragContentX = x + table.getViewport()->getViewPositionX();
    dragRowsY = y - table.getY() - table.getHeaderHeight();
    const auto offset = y - table.getY() - row0;
    // Integer division rounds toward 0, which would put the pixels just above the first row into
    // row 0. The second form rounds down: offset -1 gives row -1 and offset -21 gives row -2.
    const auto tableRow = offset >= 0 ? offset / rowHeight : -1 - (-offset - 1) / rowHeight;

    if (listMode == GRID)
    {
        auto& header = table.getHeader();
        int gridWidth = 0;
        // The width of one grid column is where the second one starts, or the right edge of the
        // last cell column when there is just one. With a width of 200, 20 rows per grid column,
        // content x 450 and table row 4, the target is 4 + 2 * 20 = 44.
        if (columnsPerGridCell > 0)
        {
            if (columnsPerGridCell < header.getNumColumns (true))
                gridWidth = header.getColumnPosition (columnsPerGridCell).getX();
            else
                gridWidth = header.getColumnPosition (columnsPerGridCell - 1).getRight();
        }
        // An empty or low grid has no column width: nothing lies under the pointer.
        dropTargetRow = gridWidth > 0
                            ? juce::jmin (tableRow, getNumRows() - 1) + (dragContentX / gridWidth) * rowsPerGridColumn
                            : -1;
    }
    else
    {
        dropTargetRow = tableRow;
        // A row number past the end is kept as the target: for a folder it means the folder
        // itself, for a bank it refuses the drop.
        table.scrollToEnsureRowIsOnscreen (juce::jmax (0, tableRow));
        // The timer keeps the table scrolling while the pointer rests near an edge, when no
        // further moves arrive.
        if (dragRowsY < rowHeight + 10 || dragRowsY > table.getHeight() - table.getHeaderHeight() - 20)
        {
            autoScrollStep = dragRowsY >= rowHeight ? 1 : -1;
            autoScrollRow = dropTargetRow;
            startTimer (verticalScrollTimerId, 100);
        }
        else
        {
            autoScrollStep = 0;
            stopTimer (verticalScrollTimerId);
        }
    }
    if (dragX > getWidth() - 20 || dragX <= 19)
        startTimer (horizontalScrollTimerId, 100);
    else
        stopTimer (horizontalScrollTimerId);

    if (sourceHost == nullptr)
    {
        dropPosition = 1;
    }
    else if (database->editMode != AssetDB::DIRECTORY)
    {
        // Pixels from the top of the row under the pointer. Offsets 0 to 5 mean inserting before
        // this row and the rest of its height means the row itself; with Option held it is the row
        // itself wherever the pointer stands.
        const auto inRow = offset - tableRow * rowHeight;
        if ((database->editMode == AssetDB::NO_SOURCE && dropTargetRow < 0) || dropTargetRow >= rows.size())
            dropPosition = 1;
        else if (e.mods.isAltDown())
            dropPosition = 2;
        else
            dropPosition = inRow > 5 ? 2 : 3;

        auto* sourceDb = sourceHost->getDataBase();
        if (sourceDb != nullptr)
        {
            if (dropTargetRow < database->getNumItems() && juce::isPositiveAndBelow (dropTargetRow, rows.size()))
            {
                auto* target = database->getAssetInfo (getAssetIndexFromID (dropTargetRow), AssetTypes::ANY);
                // One selected asset whose sysexType differs from the target's refuses the whole
                // drop.
                for (const auto index : *sourceHost->getCurrentlySelectedIndexes())
                    if (index >= 0)
                        if (auto* info = sourceDb->getAssetInfo (index, AssetTypes::ANY);
                            info != nullptr && target != nullptr && info->sysexType != target->sysexType)
                            dropPosition = 1;
            }
            else
            {
                dropPosition = 1;
            }
        }
    }
    else
    {
        // With no asset under the pointer the target is the folder that the list shows.
        QMDBObject::AssetInfo* target = nullptr;
        if (juce::isPositiveAndBelow (dropTargetRow, rows.size()))
            target = database->getAssetInfo (getAssetIndexFromID (dropTargetRow), AssetTypes::ANY);
        const juce::File targetFile (target != nullptr ? target->path : database->dbPath);

        juce::String sourcePath;
        auto* sourceDb = sourceHost->getDataBase();
        if (auto* tree = dynamic_cast<SourceTreeView*> (source))
        {
            if (tree->getNumSelectedItems() > 0)
                sourcePath = tree->getSelectedFile (0).getFullPathName();
        }
        else if (sourceDb != nullptr && target != nullptr)
            for (const auto index : *sourceHost->getCurrentlySelectedIndexes())
                if (auto* info = sourceDb->getAssetInfo (index, AssetTypes::ANY))
                    if (info->path == target->path || juce::File (info->path).isAChildOf (targetFile))
                    {
                        sourcePath = info->path;
                        break;
                    }
        // Without such an asset, the first selected one stands for the whole selection.
        if (sourcePath.isEmpty() && sourceDb != nullptr)
        {
            const auto& selection = *sourceHost->getCurrentlySelectedIndexes();
            if (! selection.isEmpty())
                if (auto* info = sourceDb->getAssetInfo (selection.getFirst(), AssetTypes::ANY))
                    sourcePath = info->path;
        }
        dropPosition = folderDropMark (op, sameDatabase, juce::File (sourcePath), targetFile,
                                       target != nullptr && target->isFolder);
        dropCount = 1;
    }

    if (sameDatabase && op != opNone && database != nullptr)
    {
        // This is the list's own array, which the loop below refills when the list is also the
        // source; its first entry is read before that.
        const auto& selection = *getCurrentlySelectedIndexes();
        if (! selection.isEmpty() && juce::isPositiveAndBelow (dropTargetRow, rows.size()))
        {
            auto* first = database->getAssetInfo (selection.getFirst(), AssetTypes::ANY);
            const auto targetUid = (*rows[dropTargetRow])[ColumnIDs::DB_UID].getIntValue();
            // Dropping onto the first selected asset itself is refused. So is moving or swapping
            // when the selection holds an asset that stands for a tree node of type "xmlNode";
            // copying it stays possible.
            if (first != nullptr && first->uid == targetUid)
                dropPosition = 1;
            else if ((dropPosition == 2 || dropPosition == 3) && (op == opMove || op == opSwap) && sourceHost != nullptr
                     && sourceHost->getDataBase() != nullptr)
                for (const auto index : *sourceHost->getCurrentlySelectedIndexes())
                    if (auto* info = sourceHost->getDataBase()->getAssetInfo (index, AssetTypes::ANY))
                        if (info->nodeXml != nullptr
                            && XmlAttributeReader::getString (*info->nodeXml, "type") == "xmlNode")
                            dropPosition = 1;
        }
    }

    // A refused drop shows the no-operation pointer, opNone the move pointer, and otherwise the
    // operation's own number names the pointer.
    setCursor (this, dropPosition == 1 ? (int) cursorTypes::NOOP : (op == opNone ? (int) cursorTypes::MOVE : (int) op));
    repaint();
}

void Nyo_ListViewComponent::dragExited (const juce::String&, juce::Component*)
{
    dragIsOver = false;
    setCursor (this, cursorTypes::NORM);
    repaint();
}

void Nyo_ListViewComponent::dragDropped (const juce::String&, juce::Component* source, int, int,
                                         const juce::MouseEvent& e)
{
    setCursor (this, cursorTypes::NORM);
    dragShift = dragOption = dragCommand = false;
    Nyo_ListViewComponent* sourceList = nullptr;
    bool fromStrip = false;
    auto* sourceHost = findSourceHost (source, sourceList, fromStrip);

    // A mark below 2 means that the last move refused the drop.
    if (database == nullptr || dropPosition < 2 || sourceHost == nullptr)
    {
        dragIsOver = false;
        repaint();
        return;
    }
    dragShift = e.mods.isShiftDown();
    dragOption = e.mods.isAltDown();
    dragCommand = e.mods.isCommandDown();
    // Cleared before the question below can appear, so that the scroll timers stop at their next
    // tick and do not run on behind the dialog.
    dragIsOver = false;

    int targetUid = -1;
    const auto validRow = juce::isPositiveAndBelow (dropTargetRow, rows.size());
    if (database->editMode != AssetDB::DIRECTORY)
    {
        // A bank needs a row to put the assets at, whereas a folder takes them in without one:
        // targetUid then stays -1.
        if (! validRow)
        {
            repaint();
            return;
        }
        targetUid = (*rows[dropTargetRow])[ColumnIDs::DB_UID].getIntValue();
    }
    else if (validRow)
    {
        targetUid = (*rows[dropTargetRow])[ColumnIDs::DB_UID].getIntValue();
    }

    // Decided anew from the keys held at the release, since they may have changed after the last
    // move.
    const auto op = chooseOperation (sourceList == this, fromStrip, ! sameVolume (sourceHost),
                                     banksAsVolumes (sourceHost), e.mods, gQOR_FX_DRAG_AND_DROP_WITHIN_BANK_DEFAULT);

    if (gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_VIEWS != 0 && database->editMode == AssetDB::DIRECTORY && op != opNone)
    {
        const juce::String word = op == opMove ? "move" : op == opCopy ? "copy" : "swap";
        bool dontShowAgain = false;
        const auto ok = DialogService::get().showWithToggle (
            juce::MessageBoxIconType::QuestionIcon, "Drag and Drop...",
            "Are you sure you want to " + word + " the selected file(s)?",
            "Don't show me this warning again in QM views.", dontShowAgain, "OK", "Cancel");
        // The choice to hide the question is kept even when this drop is cancelled.
        gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_VIEWS = dontShowAgain ? 0 : 1;
        if (! ok)
        {
            repaint();
            return;
        }
    }

    AssetDB::Ptr keep (database); // the operation's change message may reload this list
    // A folder takes dropped assets in (into the sub-folder under the pointer, else itself); a bank inserts them
    // before the row under the pointer only for the insertion mark.
    const auto insert = database->editMode == AssetDB::DIRECTORY || dropPosition == 3;
    switch (op)
    {
        case opCopy:
            keep->copyAssets (sourceHost, this, targetUid, insert, AssetDB::BY_MODIFICATION_TIME);
            break;
        case opMove:
            keep->moveAssets (sourceHost, this, targetUid, insert, AssetDB::BY_MODIFICATION_TIME);
            break;
        case opSwap:
            keep->swapAssets (sourceHost, this, targetUid, insert, AssetDB::BY_MODIFICATION_TIME);
            break;
        case opNone:
            break;
    }
    if (sourceList != nullptr)
        sourceList->takeKeysBackAfterDrag(); // a question asked about the drop left the keys to nobody
    // The repaint comes from the message loop, after this call and the changes it made are over.
    startTimer (dropRepaintTimerId, 1);
}

bool Nyo_ListViewComponent::filesForExternalDrag (const juce::ModifierKeys& mods, juce::StringArray& files,
                                                  bool& canMoveFiles) const
{
    if (! (mods.isAltDown() && (mods.isShiftDown() || mods.isCommandDown())))
        return false;
    // The assets of a bank file are no files of their own: handing out the bank's file would hand out the whole bank.
    if (database == nullptr || database->editMode == AssetDB::BANK_FILE || database->editMode == AssetDB::NO_SOURCE)
        return false;
    // Goes through the whole database, so selected assets that the filter or search hides are
    // handed out too, unlike in getCurrentlySelectedIndexes. A path that is not absolute becomes
    // an empty File and is skipped. The names are added to the array, which the caller passes in
    // empty.
    for (int i = 0; i < database->getNumItems(); ++i)
        if (auto* info = database->getAssetInfo (i, AssetTypes::ANY); info != nullptr && info->isSelected)
            if (const juce::File file (juce::File::isAbsolutePath (info->path) ? info->path : juce::String());
                file != juce::File() && file.exists())
                files.addIfNotAlreadyThere (file.getFullPathName());
    canMoveFiles = database->editMode == AssetDB::DIRECTORY;
    return ! files.isEmpty();
}

bool Nyo_ListViewComponent::shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails&,
                                                                  juce::StringArray&, bool&)
{
    juce::StringArray files;
    auto canMoveFiles = false;
    // The keys are read as they are held at this moment, not as they were at the last mouse event.
    if (! filesForExternalDrag (juce::ModifierKeys::getCurrentModifiersRealtime(), files, canMoveFiles))
        return false;

    // The framework's drag image asks this from inside its own move: it may only go once that call is over.
    juce::Component::SafePointer<Nyo_ListViewComponent> self (this);
    juce::MessageManager::callAsync (
        [self, files, canMoveFiles]
        {
            if (self == nullptr)
                return;
            if (auto* image = self->findDragImage())
                delete image; // ends the drag inside the editor without a drop; the exit reaches the last target
            setCursor (self.getComponent(), cursorTypes::NORM);
            // The window system's drag can take over only while a mouse button is still down; if
            // it was released meanwhile, nothing is handed out.
            if (self->handOutFiles != nullptr && juce::Desktop::getInstance().getNumDraggingMouseSources() > 0)
                self->handOutFiles (files, canMoveFiles, self.getComponent());
        });
    return false;
}

//==============================================================================
// Files from the desktop
juce::String Nyo_ListViewComponent::fileDragDescription (const juce::StringArray& files) const
{
    return "files " + files.joinIntoString (",");
}

/** A drop of desktop files onto a list while their folder is still being scanned: it goes on at the folder's first
    listing (its change message), or goes with the list or the next drop. */
class Nyo_ListViewComponent::PendingFileDrop final : public juce::ChangeListener
{
public:
    // The list is held by plain reference because it owns this object, which therefore goes before
    // the list does. The Ptr keeps the folder's database alive while the drop waits.
    PendingFileDrop (Nyo_ListViewComponent& owner, AssetDB::Ptr folderDb, const juce::StringArray& droppedFiles,
                     int dropX, int dropY)
      : list (owner),
        database (std::move (folderDb)),
        files (droppedFiles),
        x (dropX),
        y (dropY)
    {
        database->addChangeListener (this);
    }

    ~PendingFileDrop() override { database->removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override
    {
        // Change messages that come before the first listing is complete are ignored.
        if (! database->isLoaded)
            return;
        // Everything still needed is copied into locals, because the reset below deletes this
        // object; no member may be used after it.
        auto& owner = list;
        const auto folderDb = database;
        const auto dropped = files;
        const auto px = x, py = y;
        owner.pendingFileDrop.reset(); // this object goes here
        owner.dropFilesFrom (folderDb, dropped, px, py);
    }

private:
    Nyo_ListViewComponent& list;
    AssetDB::Ptr database;
    juce::StringArray files;
    int x, y;
};

void Nyo_ListViewComponent::prepareFileDrag (const juce::StringArray& files)
{
    auto* manager = AssetManager::getInstance();
    if (DBHostComponent::getInstance() == nullptr || manager == nullptr || files.isEmpty())
        return;
    // The files' folder is looked up without the message thread reading the disk: its open database at once, else
    // one a worker prepared, once it is there.
    manager->requestDatabaseForPath (juce::File (files[0]).getParentDirectory().getFullPathName(),
                                     [files] (AssetDB::Ptr folderDb)
                                     {
                                         // Fetched again because the answer may come later, when
                                         // the shared host may be gone. A folder without a
                                         // database empties the host.
                                         auto* shared = DBHostComponent::getInstance();
                                         if (shared == nullptr)
                                             return;
                                         shared->setDatabase (folderDb.get());
                                         if (folderDb == nullptr)
                                             return;
                                         // The dragged files become the selection of their
                                         // folder's database and its other assets are deselected.
                                         // Only the first file's folder is looked up, so files
                                         // from other folders match no path here. If that database
                                         // is open in a view, its selection changes as well.
                                         for (int i = 0; i < folderDb->getNumItems(); ++i)
                                             if (auto* info = folderDb->getAssetInfo (i, AssetTypes::ANY))
                                                 folderDb->setAssetProperty (i, selectedProperty,
                                                                             files.contains (info->path), false);
                                     });
}

bool Nyo_ListViewComponent::isInterestedInFileDrag (const juce::StringArray& files)
{
    // With no source isInterestedInDrag answers false, so an empty drag is turned down.
    if (files.isEmpty())
        return isInterestedInDrag ("files ", nullptr);
    prepareFileDrag (files);
    return isInterestedInDrag (fileDragDescription (files), DBHostComponent::getInstance());
}

void Nyo_ListViewComponent::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    if (files.isEmpty())
    {
        dragEntered ("files ", nullptr, x, y);
        return;
    }
    prepareFileDrag (files);
    dragEntered (fileDragDescription (files), DBHostComponent::getInstance(), x, y);
}

void Nyo_ListViewComponent::fileDragMove (const juce::StringArray& files, int x, int y)
{
    // The desktop gives no mouse event, so one is made with the keys held now, on which dragMoved
    // bases the operation.
    dragMoved (fileDragDescription (files), DBHostComponent::getInstance(), x, y, makeSyntheticEvent ({ x, y }, false));
}

void Nyo_ListViewComponent::fileDragExit (const juce::StringArray& files)
{
    // The shared host lets go of the folder when the drag leaves; the next enter prepares it
    // again.
    if (auto* shared = DBHostComponent::getInstance())
        shared->setDatabase (nullptr);
    dragExited (fileDragDescription (files), DBHostComponent::getInstance());
}

void Nyo_ListViewComponent::filesDropped (const juce::StringArray& files, int x, int y)
{
    auto* manager = AssetManager::getInstance();
    pendingFileDrop.reset(); // a new drop replaces one still waiting
    if (manager == nullptr || files.isEmpty())
        return;
    // The database may arrive after the list has been closed, hence the guarded pointer.
    juce::Component::SafePointer<Nyo_ListViewComponent> self (this);
    manager->requestDatabaseForPath (juce::File (files[0]).getParentDirectory().getFullPathName(),
                                     [self, files, x, y] (AssetDB::Ptr folderDb)
                                     {
                                         if (self == nullptr || folderDb == nullptr)
                                             return;
                                         // A folder still being scanned holds no rows yet: the drop waits for its
                                         // first listing, however long the scan takes.
                                         if (! folderDb->isLoaded)
                                             self->pendingFileDrop =
                                                 std::make_unique<PendingFileDrop> (*self, folderDb, files, x, y);
                                         else
                                             self->dropFilesFrom (folderDb, files, x, y);
                                     });
}

void Nyo_ListViewComponent::dropFilesFrom (AssetDB::Ptr folderDb, const juce::StringArray& files, int x, int y)
{
    auto* shared = DBHostComponent::getInstance();
    if (shared == nullptr)
        return;
    shared->setDatabase (folderDb.get());
    // The files are selected again here: while the folder was still being scanned, the drag found
    // no items it could select.
    for (int i = 0; i < folderDb->getNumItems(); ++i)
        if (auto* info = folderDb->getAssetInfo (i, AssetTypes::ANY))
            folderDb->setAssetProperty (i, selectedProperty, files.contains (info->path), false);
    const auto event = makeSyntheticEvent ({ x, y }, false);
    // The move has to come first. It sets the target row and the drop mark for a source that now
    // has its database and selection, where marks left from the drag may have been worked out
    // without them; dragDropped then acts on both.
    dragMoved (fileDragDescription (files), shared, x, y, event);
    dragDropped (fileDragDescription (files), shared, x, y, event);
}
