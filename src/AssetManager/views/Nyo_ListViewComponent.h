#pragma once

// Nyo_ListViewComponent: the asset list of an asset-manager view. It shows the assets of one AssetDB as rows of text
// (one entry per ColumnIDs column) in a skinned table, either with a header (table mode) or as a grid of cells filled
// column by column (grid mode); keeps the rows that pass the viewport's file filter and the search, sorts them, paints
// every cell from the asset-manager skin, mirrors the database's selection, auditions, opens and drags assets, takes
// drops from other lists, the tree, the grid, the control strip and the desktop, and shows a preset's routing grid in
// a bubble. It is the database host (iDBHost) through which commands reach the selected assets. The view that holds it
// (iAssetListOwner) gives it its VIEWPORTS description and loads it whenever the shown database changes; the list
// itself never waits for a scan: it shows what the database holds. Message thread only.

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/views/AssetTableListBox.h"
#include "framework/DualDragAndDropTarget.h"
#include "skins/iSkinableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class AssetUtilities;
class GridPreviewComponent;
class iAssetListOwner;

namespace ColumnIDs
{
/** The columns of an asset list; a row holds one text per id (0 to 54). 9 and 40 to 51 are never shown. */
enum ColumnIDs
{
    USER_KEEPER = 1,
    DB_ICON = 2,
    DB_ID = 3,
    ASSET_LOCATION = 4,
    DB_UID = 5,
    ASSET_NAME = 6,
    DB_FILE_NAME = 7,
    ASSET_TYPE = 8,
    DB_FILE_TYPE = 10,
    DB_FILE_SIZE = 11,
    DB_DATE_CREATED = 12,
    DB_DATE_MODIFIED = 13,
    ASSET_PRODUCT = 14,
    ASSET_VERSION = 15,
    ASSET_EFFECT_TYPE = 16,
    ASSET_EFFECTS_USED = 17,
    ASSET_AMPS_USED = 18,
    ASSET_CABS_USED = 19,
    ASSET_GLOBAL_AMPS = 20,
    USER_DESCRIPTION = 21,
    DB_URL = 22,
    USER_CLIP_URL = 23,
    DB_RATING = 24,
    DB_DOWNLOADS = 25,
    USER_ASSET_NAME = 26,
    USER_HANDLE = 27,
    DB_DATE_UPLOADED = 28,
    DB_USER_UPLOADS = 29,
    USER_SETUP = 30,
    USER_GUITAR = 31,
    USER_CABS_USED = 32,
    USER_GAIN = 33,
    USER_MIX = 34,
    USER_GENRE = 35,
    USER_ARTIST = 36,
    USER_SONG = 37,
    USER_GUITARIST = 38,
    USER_URL = 39,
    DB_VOLUME_FREE = 52,
    DB_VOLUME_SIZE = 53,
    POLLED_ASSET_NAME = 54,
    NUM_ENTRIES = 55 // entries of a row; also the id offset between neighbouring grid columns
};
} // namespace ColumnIDs

class Nyo_ListViewComponent : public juce::Component,
                              public AssetTableModel,
                              public juce::TextEditor::Listener,
                              public juce::ChangeBroadcaster,
                              public nyo::DualDragAndDropTarget,
                              public juce::DragAndDropContainer,
                              public juce::MultiTimer,
                              public iSkinableComponent,
                              public juce::KeyListener,
                              public iDBHost,
                              public juce::FileDragAndDropTarget
{
public:
    enum ListMode
    {
        TABLE = 0, // a header, one row per asset ("TABLEVIEW")
        GRID = 1   // cells without a header, filled column by column ("LISTVIEW")
    };

    Nyo_ListViewComponent();
    ~Nyo_ListViewComponent() override;

    //==============================================================================
    // Columns (any thread for the pure lookups)
    static juce::String getXMLDefineFromColumnID (int columnId);
    /** Exact, case-sensitive; -1 for anything that is no define. */
    static int getColumnIDFromXMLDefine (const juce::String& define);
    /** The entries loading writes for one asset (assetIndex goes into DB_ID). */
    juce::StringArray buildRow (int assetIndex, const QMDBObject::AssetInfo& info) const;
    /** The date text of a row entry holding milliseconds since 1970. */
    static juce::String formatDate (juce::int64 milliseconds);
    /** Sort order of two rows by a column: negative, 0 or positive (ties by DB_ID, as a number). */
    static int compareRows (const juce::StringArray& a, const juce::StringArray& b, int columnId);

    int getNumColumns (bool onlyVisible);
    int getColumnIndexFromModeID (int columnId);
    juce::String getColumnNameFromHeader (int index, bool onlyVisible);
    juce::String getColumnIDDefineFromHeader (int index, bool onlyVisible);
    void setSortByField (const juce::String& define);
    void resetHeaders();
    void updateHeaders();
    void storeCurrentView();
    /** Sizes the visible columns the current viewport gives the width "AUTO" to the rows shown (table mode). */
    void sizeAutoColumns();

    //==============================================================================
    // Loading and modes
    void loadData (AssetDB::Ptr db, juce::XmlElement* node, bool forceReload);
    void setListModeAndLoadData (AssetDB* db, juce::XmlElement* node, ListMode mode);
    void setListModeAndReloadData (ListMode mode);
    void setListMode (ListMode mode);
    void setEffectsIconsHidden (bool hidden);
    void setSearchUsesWildcards (bool on);
    void setSearchIsCaseSensitive (bool on);
    void toggleShowHiddenFiles();
    void setSearchFields (const juce::String& fields);
    void setSearchVisibleFieldsOnly (bool on);
    /** A new search over the rows the last load built, without building them again: a text that contains the
        previous one (no wildcards) only narrows the rows shown, in their order. */
    void setSearchTerms (const juce::String& terms);
    void setEffectsUseFriendlyNames (bool on);
    int getAssetIndexFromID (int row) const;
    int getNumListRows() const noexcept { return rows.size(); }
    const juce::StringArray* getRow (int row) const { return rows[row]; }

    //==============================================================================
    // Filter and search
    juce::String getFileFilterFromViewXML();
    bool dataMatchesFileFilter (int assetIndex, const juce::StringArray& row);
    bool dataMatchesSearchFilter (int assetIndex, const juce::StringArray& row);

    //==============================================================================
    // Skin
    void initSkin();
    void changeSkinCallback() override;

    //==============================================================================
    // Database host
    AssetDB* getDataBase() override { return database.get(); }
    juce::Array<int>* getCurrentlySelectedIndexes() override;
    int getLastSelectedIndex() override;

    //==============================================================================
    // Selection, clicks and keys
    juce::SparseSet<int>& getCurrentlySelectedRowsFromDatabase();
    int updateDatabaseFromListSelection (int tableRow, int columnId, const juce::MouseEvent& e);
    void selectFirst();
    void selectAllFromList (bool select);
    /** The list row a table cell shows; -1 outside the modes. */
    int listRowOfCell (int tableRow, int columnId);
    void editAssetByUID (int uid, bool fromDoubleClick);
    using juce::Component::keyPressed;
    /** The list listens for keys on its table (before the table's own handling), on its owning view (the keys the
        view's other parts leave) and on the image of its running drag (Escape only); each key is handled once. */
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void modifierKeysChanged (const juce::ModifierKeys& mods) override;

    //==============================================================================
    // Table model
    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int, int, int, bool) override {}
    void paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell (int row, int columnId, bool selected, juce::Component* existing) override;
    using AssetTableModel::cellClicked;
    void cellClicked (int tableRow, int columnId, const juce::MouseEvent& e, bool fromKeys) override;
    void cellDoubleClicked (int tableRow, int columnId, const juce::MouseEvent& e) override;
    void emptyCellClicked (int tableRow, int columnId, const juce::MouseEvent& e) override;
    void backgroundClicked (const juce::MouseEvent& e) override;
    /** The command layer's viewport context menu for the list's VIEWPORT description. */
    void showViewportMenu();
    void sortOrderChanged (int columnId, bool forwards) override;
    int getColumnAutoSizeWidth (int columnId) override;
    juce::Component* getSelectedCell (int tableRow, int columnId, juce::Rectangle<int>& area) override;
    int getListModeInt() override { return listMode; }
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;

    //==============================================================================
    // Drag and drop
    /** What a drop does. */
    enum DropOperation
    {
        opNone = 0,
        opCopy = 2,
        opSwap = 3,
        opMove = 5
    };
    /** The operation the modifier keys choose (Command 8, Option 4, Shift 1) for a drag from this list or another. */
    static DropOperation chooseOperation (bool fromThisList, bool fromControlStrip, bool differentVolumes,
                                          bool banksAsVolumes, const juce::ModifierKeys& mods, int withinBankDefault);
    /** The drop mark over a folder database (1 none, 2 into, 3 insert). */
    static int folderDropMark (DropOperation op, bool sameDatabase, const juce::File& source, const juce::File& target,
                               bool targetIsFolder);

    bool isInterestedInDrag (const juce::String& description, juce::Component* source) override;
    void dragEntered (const juce::String& description, juce::Component* source, int x, int y) override;
    void dragMoved (const juce::String& description, juce::Component* source, int x, int y,
                    const juce::MouseEvent& e) override;
    void dragExited (const juce::String& description, juce::Component* source) override;
    void dragDropped (const juce::String& description, juce::Component* source, int x, int y,
                      const juce::MouseEvent& e) override;
    /** Asked by the framework once a drag of this list's rows is over none of the editor's windows. The files that
        filesForExternalDrag names go to handOutFiles once the framework's drag image is gone (the list hands them
        out itself, so that the framework never does it with the bare paths); the answer to the framework is false. */
    bool shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails& details,
                                               juce::StringArray& files, bool& canMoveFiles) override;
    /** What a drag out of the editor hands to the desktop with the keys held: only with Option and Shift, or Option
        and Command, and not from a bank file or a database without a source; then the files of the selected assets
        in database order (a file that is not there is left out) and whether they may be moved (only from a folder).
        False when nothing is handed out. */
    bool filesForExternalDrag (const juce::ModifierKeys& mods, juce::StringArray& files, bool& canMoveFiles) const;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    /** Whether a drop of desktop files waits for their folder's first listing (it goes with the list). */
    bool hasPendingFileDrop() const noexcept { return pendingFileDrop != nullptr; }

    //==============================================================================
    // Component
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void resized() override;
    /** Once the skin is read, a list that comes into a view listens for the view's keys and the window's mouse. */
    void parentHierarchyChanged() override;
    /** A drag of this list's rows: its drag image hands every key to the list first (Escape with any keys held ends
        it, which the image itself does only for a bare Escape). */
    void dragOperationStarted (const juce::DragAndDropTarget::SourceDetails& details) override;
    /** The drag image had the keys and leaves them to nobody when it goes: the table takes them back. */
    void dragOperationEnded (const juce::DragAndDropTarget::SourceDetails& details) override;
    /** Gives the table the keys when no component has them (or the drag image going away does), so that the next
        Ctrl+Z reaches the list: after a drag of its rows and after a drop they were dragged to. Message thread. */
    void takeKeysBackAfterDrag();
    /** The list whose table a drag started from, or null. */
    static Nyo_ListViewComponent* listOfDragSource (juce::Component* source);

    /** The view whose keys the list takes (keys its tree, search field or toolbars leave), or null. */
    juce::Component* getKeyView() const noexcept { return keyView.getComponent(); }
    /** The asset manager window whose mouse moves and exits the list follows (for its preview bubble), or null. */
    juce::Component* getMouseWindow() const noexcept { return mouseWindow.getComponent(); }
    void timerCallback (int timerId) override;

    //==============================================================================
    /** The grid preview's image of list row (240 x 64), built from the asset's own preset words. */
    juce::Image buildPreviewImage (int row);

    /** What a click, key or double click runs on this host: the command layer's audition and edits, set by the
        constructor. */
    std::function<void (iDBHost*, bool option)> audition, editAtImport, editAtSource;

    /** Hands the files of a drag that left the editor to the desktop (files, whether they may be moved, the list):
        the window system's file drag, set by the constructor. */
    std::function<bool (const juce::StringArray&, bool, juce::Component*)> handOutFiles;

    //==============================================================================
    // Members read by the views and the command layer
    bool searchUsesWildcards = false;
    bool searchIsCaseSensitive = false;
    bool searchVisibleFieldsOnly = true;
    bool effectsIconsShown = false;
    bool effectsUseFriendlyNames = false;
    bool gridPreviewEnabled = true;
    juce::String searchFields { "ALL" };
    AssetTableListBox table { "ViewportList", this };
    ListMode listMode = TABLE;
    int dropPosition = 3;
    int rowsPerGridColumn = 0, gridColumnCount = 0, columnsPerGridCell = 0;
    int anchorUid = -1, anchorRow = -1, anchorIndex = -1;
    int lastClickRow = -1, lastClickUid = -1, lastClickIndex = -1, lastClickTableRow = -1, lastClickColumnId = -1;
    int clickState = 0;
    bool dragIsOver = false;
    juce::XmlElement* viewNodeXml = nullptr;
    juce::XmlElement* currentViewport = nullptr;
    bool dragShift = false, dragOption = false, dragCommand = false;
    int dropCount = 0;
    int sortColumnId = ColumnIDs::DB_ID;
    bool sortForward = true;
    int dragContentX = -1, dragRowsY = -1;
    int dropTargetRow = -1;
    int dragX = 0, autoScrollRow = 0, autoScrollStep = 0;
    bool showHiddenFiles = false;
    juce::String fileFilter;
    juce::String searchTerms;
    bool headersNeedRebuild = false;
    bool skinInitialised = false;
    int previewRow = -1;

    GridPreviewComponent* getGridPreview() const noexcept { return gridPreview.get(); }

    static constexpr int clickTimerId = 0;
    static constexpr int verticalScrollTimerId = 1;
    static constexpr int horizontalScrollTimerId = 2;
    static constexpr int dropRepaintTimerId = 3;

private:
    struct Look
    {
        juce::Font normal, unsynced, edited, unsaved, loaded, link;
        juce::Colour text, textUnsynced, textSelected, textSelectedLoaded, textEdited, textUnsaved, textLoaded,
            textLink, textTarget;
        juce::Colour cell, cellUnsynced, cellSelected, cellEdited, cellUnsaved, cellLoaded, cellTarget;
        juce::Colour borderLeft, borderTop, borderRight, borderBottom;
        int borderLeftThickness = 0, borderTopThickness = 0, borderRightThickness = 0, borderBottomThickness = 0;
        int cellAlign = 0, paddingX = 0, paddingY = 0;
        juce::Image qor2Overlay, noopOverlay;
    };

    iAssetListOwner* findOwner() const;
    juce::XmlElement* findViewports() const;
    juce::XmlElement* findViewportNamed (const juce::String& name) const;
    /** The viewport the source node names (its bank viewport for a bank), else "DEFAULT"; it becomes
        currentViewport. The node is read only while a database is shown when onlyWithDatabase is set. */
    juce::XmlElement* findViewportForSource (bool onlyWithDatabase);
    bool isBankEdit() const;
    bool columnVisibleCondition (juce::XmlElement& column);
    void reselectTableFromDatabase();
    /** Selects the table's rows as selectedRowsSet says, keeping the rows the list shows where they are: only when the
        selection's first row moved and none of its rows is on screen does the list scroll, to show that first row. */
    void showSelectionInTable();
    juce::String composeEffects (const QMDBObject::AssetInfo& info) const;
    juce::String composeAmps (const QMDBObject::AssetInfo& info) const;
    juce::String composeCabs (const QMDBObject::AssetInfo& info) const;
    void baseOfGridColumn (int& columnId, int& gridColumn);
    void drawText (juce::Graphics& g, const juce::String& text, int columnId, const QMDBObject::AssetInfo& info,
                   bool targetCell, bool link, int width, int height, juce::Point<int> imageOffset);
    juce::Rectangle<int> alignedPlace (const juce::Image& image, int width, int height) const;
    juce::MouseEvent makeSyntheticEvent (juce::Point<int> position, bool mainSource);
    /** Keeps the cell as the last one clicked, with its list row, asset index and uid; whether it shows a row. */
    bool rememberClickedCell (int tableRow, int columnId);
    iDBHost* findSourceHost (juce::Component* source, Nyo_ListViewComponent*& sourceList, bool& fromStrip) const;
    bool sameVolume (iDBHost* sourceHost) const;
    bool banksAsVolumes (iDBHost* sourceHost) const;
    void prepareFileDrag (const juce::StringArray& files);
    /** Drops desktop files from their folder's listed database. */
    void dropFilesFrom (AssetDB::Ptr folderDb, const juce::StringArray& files, int x, int y);
    class PendingFileDrop;
    juce::String fileDragDescription (const juce::StringArray& files) const;
    void updatePreviewBubble (const juce::MouseEvent& e);
    void fadePreviewOut();
    bool ownerWindowHasFocus() const;
    /** Registers the list as key listener of its owning view and as mouse listener of the asset manager window and
        its children, leaving those it listened to before. */
    void listenToViewAndWindow();
    juce::Component::SafePointer<juce::Component> keyView, mouseWindow;
    juce::Component::SafePointer<juce::Component> dragImage; // of the running drag of this list's rows
    /** Ends this list's running drag as the framework's drag image does on Escape: the image goes and nothing is
        dropped. False when no drag image of this list is found. */
    bool cancelDrag();
    /** The framework's drag image of a drag from this list, or null. */
    juce::Component* findDragImage();

    AssetDB::Ptr database;
    juce::OwnedArray<juce::StringArray> rows;
    juce::OwnedArray<juce::StringArray> unsearchedRows; // the last load's rows that the file filter lets through
    /** The columns a search looks at: the search fields, and of those only the visible ones when so set. */
    juce::Array<int> searchedColumns();
    /** While one lives, every row is searched in the columns read when it was made. */
    struct SearchPass
    {
        explicit SearchPass (Nyo_ListViewComponent& list);
        ~SearchPass();
        SearchPass (const SearchPass&) = delete;
        SearchPass& operator= (const SearchPass&) = delete;
        Nyo_ListViewComponent& list;
    };
    juce::Array<int> columnsOfThisPass;
    bool searchPassRunning = false;
    /** After the rows changed: the table's content, its selection, a repaint and the grid's layout. */
    void showChangedRows (int shownBefore);
    Look look;
    AssetUtilities* utilities = nullptr;
    juce::SparseSet<int> selectedRowsSet;
    juce::Array<int> selectedIndexes;
    std::unique_ptr<GridPreviewComponent> gridPreview;
    std::unique_ptr<juce::ChangeListener> pendingFileDrop; // a PendingFileDrop
    bool autoWidthsAwaitRows = false; // the last full reload found no rows to size the AUTO columns to
    int loadingFilterMask = -1; // the file filter's kinds while a load runs, -1 otherwise
    int fileFilterMask();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Nyo_ListViewComponent)
};
