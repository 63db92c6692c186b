#pragma once

// Nyo_TreePanelComponent: the left panel of an asset-manager view. It owns the view's SourceTreeView, builds the
// tree's hidden root from a TREEVIEW element of the asset-manager skin document, runs the "Nyo TreeView" thread that
// scans the nodes' folders, turns clicks on nodes into requests to the owning view (iSourceTreeOwner) to show a
// source, and walks the tree open until the node of a requested path is selected. It carries the tree's look, read
// from the document's TREEVIEWS element, for the nodes and their drop targets. Drags that start in the tree run
// through it. Message thread.
//
// The view's side: construct the panel, call setSource (path, the view's TREEVIEW) to show the tree and select a
// source, setColor for the view's base colour; follow the panel's change messages (a node was selected). The panel
// calls the view back through iSourceTreeOwner: setSources on a click, showNodeMenu on a right click,
// loadViewXMLFromFavorites on a favourite node, setTreePanelWidth after a rebuild; and reads and writes the view
// XML's "defaultTreeNode" and "defaultViewPath".

#include "AssetManager/tree/SourceTreeView.h"
#include "AssetManager/tree/TreeViewCustomItem.h"
#include "AssetManager/tree/iSourceTreeOwner.h"
#include "framework/DragAndDropContainer.h"
#include "skins/iSkinableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Nyo_TreePanelComponent : public juce::Component,
                               public nyo::DragAndDropContainer,
                               public juce::FileBrowserListener,
                               public iSkinableComponent,
                               public juce::ChangeListener,
                               public juce::ChangeBroadcaster
{
public:
    Nyo_TreePanelComponent();
    ~Nyo_TreePanelComponent() override;

    /** Shows the TREEVIEW element (rebuilding the tree when it differs from the one shown, or after a skin change)
        and selects the node of path, walking the tree open as its scans arrive. */
    void setSource (const juce::String& path, juce::XmlElement* treeXml);
    /** Rebuilds the tree from the TREEVIEW element shown. */
    void showSourceTreeView();
    void setColor (juce::Colour colour);
    /** The owning view's "defaultTreeNode". */
    juce::String getCurrentlySelectedItemParentXMLNodeName() const;
    /** Stores the tree's selection in the owning view's "defaultTreeNode" and "defaultViewPath". */
    void setCurrentlySelectedItemParentXMLNodeName();
    SourceTreeViewItem* doesParentContainChildWithName (SourceTreeViewItem* item, const juce::String& function) const;
    SourceTreeViewItem* findXMLNodeFromParent (SourceTreeViewItem* item, const juce::XmlElement* element) const;
    /** Continues the walk at a node whose sub-nodes have just appeared; the sought path when it went on. */
    juce::String getCurrentlySeekingPathForNode (TreeViewCustomItem* node);
    void initSkin();

    SourceTreeView* getSourceTree() const noexcept { return sourceTree.get(); }
    TreeViewCustomItem* getRootTreeItem() const noexcept { return rootTreeItem.get(); }
    juce::TimeSliceThread& getScanThread() noexcept { return scanThread; }
    /** Runs job once on the "Nyo TreeView" thread (jobs that read files for the tree: the drive list). The job
        reports back to the message thread itself; it never runs once the panel is gone. */
    void runOnScanThread (std::function<void()> job);
    /** Takes the scanner of a node that goes: its scan is given up, and it is deleted once the thread is out of it,
        so that the message thread never waits for a file the scan is reading. */
    void retireScanner (std::unique_ptr<AssetFolderScanner> scanner);
    /** Scanners given up whose scan has not stopped yet. */
    int getNumRetiredScanners() const noexcept { return (int) retiredScanners.size(); }
    iSourceTreeOwner* findOwner() const;
    juce::XmlElement* getTreeXml() const noexcept { return treeXml; }

    bool isSeekingNow() const noexcept { return isSeeking; }
    const juce::String& getSoughtPath() const noexcept { return soughtPath; }
    const juce::String& getSoughtFunction() const noexcept { return soughtFunction; }
    /** Walks on towards path (a node that was selected before its folder was rebuilt). */
    void continueWalkTo (const juce::String& path)
    {
        if (soughtFunction == "NONE")
            return;
        soughtPath = path;
        isSeeking = true;
    }
    void setSought (const juce::String& path, const juce::String& function)
    {
        soughtPath = path;
        soughtFunction = function;
    }

    /** The favourite's file path and define of the last favourite load, empty unless set. */
    juce::String favoriteFilePath, favoriteDefine;

    //==============================================================================
    // The look, read from TREEVIEWS
    juce::Colour panelColour { 0x00000000 };
    juce::Font nodeFont;
    juce::Colour fontColour;
    bool fontUseContrast = false;
    int rowHeight = 0;
    int indentRoot = 0;
    int indentChildren = 0;
    int iconOffsetX = 0, iconOffsetY = 0;
    int textOffsetX = 0, textOffsetY = 0;
    juce::Image otherModelOverlay;
    double panelColorOffset = 0.0, lineColorOffset = 0.0, targetSelectedColorOffset = 0.0,
           targetActiveColorOffset = 0.0;

    /** Changes whenever the look is read again: what a node measured with the old look is stale. */
    int getLookNumber() const noexcept { return lookNumber; }

    /** Rows of height 0 in the skin are drawn 20 pixels high. */
    int getRowHeight() const noexcept { return rowHeight > 0 ? rowHeight : 20; }

    /** The colour made brighter when it is dark and darker when it is light, by amount. */
    static juce::Colour brighterOrDarker (juce::Colour colour, double amount);

    /** Whether path is base or lies inside it, comparing whole path components (one trailing separator ignored). */
    static bool pathLiesWithin (const juce::String& path, const juce::String& base);
    /** The path without one trailing separator (the root "/" stays). */
    static juce::String withoutTrailingSeparator (const juce::String& path);

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;
    void selectionChanged() override;
    void fileClicked (const juce::File& file, const juce::MouseEvent& e) override;
    void fileDoubleClicked (const juce::File&) override {}
    void browserRootChanged (const juce::File&) override {}
    void changeSkinCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

private:
    void selectOnly (SourceTreeViewItem* item);
    void detachAndDeleteTree();

    class ScanJob;
    struct ScannerSweep final : juce::Timer
    {
        explicit ScannerSweep (Nyo_TreePanelComponent& p)
          : panel (p)
        {
        }
        void timerCallback() override { panel.deleteStoppedScanners(); }
        Nyo_TreePanelComponent& panel;
    };
    void deleteStoppedScanners();

    juce::XmlElement* treeXml = nullptr;
    // Owned through a pointer: when the panel goes while the thread is inside a scan, the thread outlives the panel
    // (RetiredTreeScans).
    std::unique_ptr<juce::TimeSliceThread> scanThreadOwner = std::make_unique<juce::TimeSliceThread> ("Nyo TreeView");
    juce::TimeSliceThread& scanThread = *scanThreadOwner;
    std::vector<std::unique_ptr<ScanJob>> scanJobs;
    std::vector<std::unique_ptr<AssetFolderScanner>> retiredScanners;
    ScannerSweep scannerSweep { *this };
    std::unique_ptr<juce::DirectoryContentsList> workspaceList; // its folder is set on the scan thread
    juce::File workspaceFolder;
    std::unique_ptr<TreeViewCustomItem> rootTreeItem;
    std::unique_ptr<SourceTreeView> sourceTree;
    bool isSeeking = false;
    juce::String soughtPath { "NONE" };
    juce::String soughtFunction { "NONE" };
    bool skinLoaded = false;
    int lookNumber = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Nyo_TreePanelComponent)
};
