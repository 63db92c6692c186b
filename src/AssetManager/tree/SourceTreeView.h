#pragma once

// SourceTreeView: the tree of asset sources in the left panel of every asset-manager view. Our own tree (no framework
// tree underneath) that is also a directory-contents display (nodes report clicks, double clicks and selection
// through its file-browser listeners) and a database host: its selected node reads as a one-row selection in the
// database of the node's folder. It keeps its own background and line colours, the row of the last selected item and
// the item whose open/close box was pressed last; it is no drop target (each node carries its own). Message thread.

#include "AssetManager/database/iDBHost.h"
#include "AssetManager/tree/SourceTreeViewContentComponent.h"
#include "AssetManager/tree/SourceTreeViewItem.h"
#include "AssetManager/tree/SourceTreeViewport.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SourceTreeView : public juce::Component,
                       public juce::SettableTooltipClient,
                       public juce::AsyncUpdater,
                       public juce::DirectoryContentsDisplayComponent,
                       public iDBHost
{
public:
    SourceTreeView (const juce::String& componentName, juce::DirectoryContentsList& listToShow);
    ~SourceTreeView() override;

    //==============================================================================
    // Set-up
    void setRootItem (SourceTreeViewItem* newRoot);
    SourceTreeViewItem* getRootItem() const noexcept { return rootItem; }
    void setRootItemVisible (bool shouldBeVisible);
    bool isRootItemVisible() const noexcept { return rootItemVisible; }
    void setIndentSize (int newIndentSize);
    int getIndentSize() const noexcept { return indentSize; }
    void setMultiSelectEnabled (bool canMultiSelect) noexcept { multiSelectEnabled = canMultiSelect; }
    bool isMultiSelectEnabled() const noexcept { return multiSelectEnabled; }
    void setColor (juce::Colour colour);
    void setLineColour (juce::Colour colour);
    juce::Colour getBackgroundColour() const noexcept { return backgroundColour; }
    juce::Colour getLineColour() const noexcept { return lineColour; }
    void itemsChanged() noexcept;

    //==============================================================================
    // Queries
    SourceTreeViewItem* getSelectedItem (int index) const noexcept;
    SourceTreeViewItem* getItemOnRow (int row) const;
    int getNumRowsInTree() const;
    int getNumSelectedItems() const noexcept;
    SourceTreeViewport* getViewport() const noexcept { return viewport.get(); }
    SourceTreeViewContentComponent* getContentComponent() const noexcept { return content; }
    juce::CriticalSection& getNodeAlterationLock() noexcept { return nodeAlterationLock; }
    SourceTreeViewItem* getClickedButtonItem() const noexcept { return clickedButtonItem; }
    void setClickedButtonItem (SourceTreeViewItem* item) noexcept { clickedButtonItem = item; }
    int getLastSelectedRow() const noexcept { return lastSelectedRow; }
    /** Sets the row alone: getLastSelectedItem() answers the item on it. */
    void setLastSelectedRow (int row) noexcept
    {
        lastSelectedRow = row;
        lastSelectedItem = nullptr;
    }
    /** Records item (not none) as the one that last became selected by anything but a popup-menu click. */
    void setLastSelectedItem (SourceTreeViewItem* item) noexcept;
    /** The item that last became selected by anything but a popup-menu click: the one recorded while it lives (rows
        shift as nodes open, close or are scanned), else the item on the last selected row. */
    SourceTreeViewItem* getLastSelectedItem() const;
    /** True while a popup-menu press selects its item: that selection is not recorded as the last one, whatever the
        modifier keys the system reports at that moment. */
    bool isPopupPressSelecting() const noexcept { return popupPressSelecting; }
    void setPopupPressSelecting (bool selecting) noexcept { popupPressSelecting = selecting; }
    /** Forgets an item that is being deleted wherever the view or its content still points at it. */
    void itemDeleted (const SourceTreeViewItem* item) noexcept;

    //==============================================================================
    // Lookups by the NODE elements of the nodes
    SourceTreeViewItem* findChildItemMatchingXML (SourceTreeViewItem* item, const juce::String& attributeName,
                                                  const juce::String& value) const;
    SourceTreeViewItem* findParentItemContainingXML (SourceTreeViewItem* item, const juce::String& attributeName,
                                                     const juce::String& text) const;
    SourceTreeViewItem* findParentItemMatchingXML (SourceTreeViewItem* item, const juce::String& attributeName,
                                                   const juce::String& value) const;
    SourceTreeViewItem* findRootNodeOfItem (SourceTreeViewItem* item) const;
    juce::XmlElement* getItemParentXML (SourceTreeViewItem* item) const;
    juce::XmlElement* getSelectedItemParentXML (int index) const;
    juce::XmlElement* getSelectedItemParentXMLNodeXML (int index) const;
    SourceTreeViewItem* getSelectedItemTreeNodeParent() const;
    juce::XmlElement* getSelectedItemTreeNodeParentXML (int index) const;

    //==============================================================================
    // Database host
    AssetDB* getDataBase() override;
    juce::Array<int>* getCurrentlySelectedIndexes() override;
    int getLastSelectedIndex() override;

    //==============================================================================
    // Directory display
    void deselectAllFiles() override {}
    int getNumSelectedFiles() const override;
    juce::File getSelectedFile (int index) const override;
    void scrollToTop() override;
    /** Selects the node of that file among the nodes that exist (nothing when none has it). */
    void setSelectedFile (const juce::File& file) override;

    //==============================================================================
    void moveSelectedRow (int delta);
    void scrollToKeepItemVisible (SourceTreeViewItem* item, bool alsoShowSubItems);
    void handleAsyncUpdate() override;

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void enablementChanged() override { repaint(); }
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void colourChanged() override;

    /** The framework tree view's background colour id, which decides whether the view is opaque. */
    static constexpr int backgroundColourId = 0x1000500;

private:
    std::unique_ptr<SourceTreeViewport> viewport;
    SourceTreeViewContentComponent* content = nullptr; // owned by the viewport
    juce::CriticalSection nodeAlterationLock;
    SourceTreeViewItem* rootItem = nullptr;
    SourceTreeViewItem* clickedButtonItem = nullptr;
    int lastSelectedRow = 0;
    SourceTreeViewItem* lastSelectedItem = nullptr;
    bool popupPressSelecting = false;
    int indentSize = 24;
    bool needsRecalculating = true;
    bool rootItemVisible = true;
    bool multiSelectEnabled = false;
    juce::Array<int> selectedIndexes;
    bool isResizing = false;
    juce::Colour backgroundColour { 0xff808080 };
    juce::Colour lineColour { 0x00000000 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceTreeView)
};
