#pragma once

// SourceTreeViewItem: the base of every node of the asset source tree: the tree structure (owner view, parent, owned
// sub-items), row geometry, openness and selection, the lines and open/close boxes, and the node properties that the
// view, the panel and the asset commands ask for (file, NODE element, node kind, SysEx kind, function, icon). The only
// concrete node is TreeViewCustomItem. Message thread.

#include "AssetManager/tree/nodeTypes.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class SourceTreeView;

class SourceTreeViewItem
{
public:
    SourceTreeViewItem();
    /** Deletes the sub-items, last first. An item the owner view or its content still points at is forgotten by
        them, so nothing dangles after a rescan. */
    virtual ~SourceTreeViewItem();

    //==============================================================================
    // Node properties
    virtual juce::Image getIcon() { return {}; }
    virtual const juce::File* getFile() const { return nullptr; }
    virtual bool mightContainSubItems() = 0;
    virtual juce::String getUniqueName() const { return {}; }
    virtual void itemOpennessChanged (bool isNowOpen);
    virtual int getItemWidth() const { return -1; }
    virtual int getItemHeight() const { return 20; }
    virtual juce::XmlElement* getItemXML() const { return itemXML; }
    /** Whether the item has a NODE element, without asking for it (a node may make its element only when asked). */
    virtual bool hasItemXML() const { return getItemXML() != nullptr; }
    /** An attribute of the item's NODE element (name in any case), empty without one; never makes the element. */
    virtual juce::String getItemAttribute (const juce::String& name) const;
    /** Whether the item's NODE element is that very element (an element not made yet is none). */
    virtual bool hasThisItemXML (const juce::XmlElement* element) const { return getItemXML() == element; }
    virtual int getItemType() const { return itemType; }
    virtual int getItemSysexType() const { return sysexType; }
    virtual juce::String getItemFunction() const;
    virtual bool canBeSelected() const { return true; }
    virtual juce::Component* createItemComponent() { return nullptr; }
    virtual void paintItem (juce::Graphics&, int /*width*/, int /*height*/) {}
    virtual void paintOpenCloseButton (juce::Graphics& g, int width, int height, bool isMouseOver);
    virtual void itemClicked (const juce::MouseEvent&);
    virtual void itemDoubleClicked (const juce::MouseEvent&);
    virtual void itemSelectionChanged (bool isNowSelected);
    virtual juce::String getTooltip() { return {}; }
    virtual juce::String getDragSourceDescription() { return {}; }

    //==============================================================================
    // Structure
    int getNumSubItems() const noexcept { return subItems.size(); }
    SourceTreeViewItem* getSubItem (int index) const noexcept { return subItems[index]; }
    /** insertPosition -1 or out of range: at the end. */
    void addSubItem (SourceTreeViewItem* newItem, int insertPosition = -1);
    /** Adds the items at the end, in order, as addSubItem would, telling the tree once. */
    void addSubItems (const std::vector<SourceTreeViewItem*>& newItems);
    void clearSubItems();
    SourceTreeViewItem* getParentItem() const noexcept { return parentItem; }
    SourceTreeView* getOwnerView() const noexcept { return ownerView; }
    void setOwnerView (SourceTreeView* newOwner) noexcept;
    SourceTreeViewItem* getTopLevelItem() noexcept;
    void treeHasChanged() const noexcept;
    bool isLastOfSiblings() const noexcept;
    /** Number of ancestors. */
    int getDepth() const noexcept;

    //==============================================================================
    // Openness and selection
    bool isOpen() const noexcept { return openness == Openness::open; }
    void setOpen (bool shouldBeOpen);
    bool isSelected() const noexcept { return selected; }
    void setSelected (bool shouldBeSelected, bool deselectOtherItemsFirst);
    void deselectAllRecursively();
    int countSelectedItemsRecursively() const noexcept;
    SourceTreeViewItem* getSelectedItemWithIndex (int index) noexcept;

    //==============================================================================
    // Rows and positions
    int getNumRows() const noexcept;
    SourceTreeViewItem* getItemOnRow (int index) noexcept;
    int getRowNumberInTree() const noexcept;
    SourceTreeViewItem* getNextVisibleItem (bool recurse) const noexcept;
    void updatePositions (int newY);
    int getIndentX() const noexcept;
    juce::Rectangle<int> getItemPosition (bool relativeToTreeViewTopLeft) const noexcept;
    SourceTreeViewItem* findItemRecursively (int targetY) noexcept;
    void paintRecursively (juce::Graphics& g, int width);

    int getY() const noexcept { return y; }
    int getLaidOutHeight() const noexcept { return itemHeight; }
    int getTotalHeight() const noexcept { return totalHeight; }
    int getTotalWidth() const noexcept { return totalWidth; }
    int getUID() const noexcept { return uid; }

protected:
    juce::XmlElement* itemXML = nullptr;
    int itemType = nodeTypes::xmlNode;
    int sysexType = 0;

private:
    friend class SourceTreeView;
    friend class SourceTreeViewContentComponent;

    enum class Openness
    {
        byDefault,
        closed,
        open
    };

    int getIndexInParent() const noexcept;
    /** Makes newItem a sub-item of this one (parent, owner view, fresh geometry) before it is listed. */
    void adopt (SourceTreeViewItem* newItem);

    SourceTreeView* ownerView = nullptr;
    SourceTreeViewItem* parentItem = nullptr;
    juce::OwnedArray<SourceTreeViewItem> subItems;
    int y = 0, itemHeight = 0, totalHeight = 0, itemWidth = 0, totalWidth = 0;
    int uid;
    bool selected = false;
    Openness openness = Openness::byDefault;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceTreeViewItem)
};
