#pragma once

// TreeViewCustomItem: the one concrete node of the source tree. A node stands for a NODE element of the skin's tree
// description (a workspace place, the unit's banks, the computer with its drives, a favourite) or for an entry found
// in a folder. A node with a real file owns a drop target, holds its folder's database once opened, and scans its
// folder on the panel's "Nyo TreeView" thread: the scan lists the folder and recognises its .syx entries there, and
// the message thread turns each finished scan into sub-nodes once, reading no file itself.
//
// A folder may hold thousands of entries, so a sub-node is cheap: it has no component (the tree makes the drop
// target of a row only while the row is in view), shares its folder's NODE element (its own copy is made only when
// someone asks for it), measures its text once, and the sub-nodes of a scan are made in slices of a few
// milliseconds, one turn of the message loop each, then replace the old ones in one step. Message thread.

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetFolderScanner.h"
#include "AssetManager/tree/SourceTreeViewItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class AssetUtilities;
class Nyo_TreePanelComponent;
class SourceTreeView;
class TreeViewCustomItemDnDTargetComponent;

class TreeViewCustomItem : public SourceTreeViewItem, public juce::ChangeListener
{
public:
    /** isDirectory: whether file is a folder, as its scan found it (for skin nodes the scan of their folder decides
        later). The XML element is deleted with the node when ownsXml. */
    TreeViewCustomItem (int type, juce::XmlElement* xml, SourceTreeView& tree, bool isDirectory, const juce::File& file,
                        juce::TimeSliceThread& thread, bool ownsXml, const juce::Image& icon, int assetType,
                        int sysexType, int product);
    ~TreeViewCustomItem() override;

    juce::Image getIcon() override;
    const juce::File* getFile() const override { return &nodeFile; }
    bool mightContainSubItems() override;
    juce::String getUniqueName() const override;
    void itemOpennessChanged (bool isNowOpen) override;
    int getItemWidth() const override;
    /** The row's width in the panel's look, measured once per look (also before the node has a parent). */
    int measureWidth() const;
    int getItemHeight() const override;
    juce::XmlElement* getItemXML() const override;
    bool hasItemXML() const override { return nodeElement != nullptr || sharedXml != nullptr; }
    juce::String getItemAttribute (const juce::String& name) const override;
    bool hasThisItemXML (const juce::XmlElement* element) const override;
    juce::Component* createItemComponent() override;
    int getItemType() const override { return nodeType; }
    int getItemSysexType() const override { return nodeAssetType; }
    void paintItem (juce::Graphics& g, int width, int height) override;
    void itemClicked (const juce::MouseEvent& e) override;
    void itemDoubleClicked (const juce::MouseEvent& e) override;
    void itemSelectionChanged (bool isNowSelected) override;
    juce::String getDragSourceDescription() override { return nodeFile.getFullPathName(); }

    /** Gives the node its folder's shared element as a file node's (the node answers its own name and path); before
        the node joins the tree. */
    void useSharedXml (std::shared_ptr<const juce::XmlElement> shared);

    /** Starts (or reuses) the scan of the node's folder; the sub-nodes follow from its finished result. */
    void refreshSubItems();
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    /** Finds the node's icon from what is known of it (its kind, its NODE element); reads no file. */
    void updateIcon (bool onlyUpdateIfCached);

    //==============================================================================
    bool isDirectory() const noexcept { return fileIsDirectory; }
    int getNodeSysexType() const noexcept { return nodeSysexType; }
    int getNodeProduct() const noexcept { return nodeProduct; }
    AssetFolderScanner* getScanner() const noexcept { return subList.get(); }
    /** A scan of the node's folder is running or has ended without the node having taken its entries yet (its
        notice is still on its way to the message thread), its sub-nodes are being made from one, or its drives are
        being listed. */
    bool isScanning() const noexcept
    {
        return (subList != nullptr && (subList->isStillLoading() || subList->getScanNumber() != takenScanNumber))
               || build != nullptr || drivesPending;
    }
    /** Sub-nodes are being made from a finished scan, a slice per turn of the message loop. */
    bool isBuildingSubNodes() const noexcept { return build != nullptr; }
    /** The drop target over the node's row while the row is in view, else null. */
    TreeViewCustomItemDnDTargetComponent* getDropTarget() const;
    AssetDB* getNodeDatabase() const noexcept { return nodeDatabase.get(); }
    /** The panel that holds the node's tree, or null. */
    Nyo_TreePanelComponent* findPanel() const;
    /** Runs once the node's folder scan has ended (at once when none runs). */
    void callWhenScanned (std::function<void()> task);

    //==============================================================================
    // Decisions on one scanned entry; no file is read here.

    /** What the scan thread learnt of an entry: its kind, SysEx kind and model (from its bytes) and, for a
        favourites file, the path its document names. */
    struct EntryFacts
    {
        int assetType = 32; // AssetTypes::FILE
        int sysexType = 1024;
        int product = -1;
        juce::String favouriteTarget;
        bool recognised = false; // a .syx whose bytes were read
    };

    /** Recognises an entry's bytes (scan thread). */
    static EntryFacts recogniseEntry (const AssetFolderScanner::Entry& entry, const AssetUtilities* utilities);

    /** Which node a filter makes of an entry: none (false), or its kind and whether it is a favourite. */
    struct NodeChoice
    {
        bool made = false;
        bool favourite = false;
        int assetType = 32, sysexType = 1024, product = -1;
    };
    static NodeChoice chooseNode (const juce::String& filter, const juce::String& fileName, bool isDirectory,
                                  const EntryFacts& facts);

    /** The NODE text of a drive or a favourite, each value escaped as an attribute. */
    static juce::String makeNodeText (const juce::StringArray& namesAndValues);

    /** A slice of a sub-node build looks at no more entries than this, and ends once this long has passed. */
    static constexpr int entriesPerSlice = 256;
    static constexpr double sliceMilliseconds = 4.0;

private:
    struct SubNodeBuild;
    struct DriveList
    {
        juce::StringArray names, paths;
        juce::Array<int> kinds;
    };

    void buildSubNodesFromScan();
    void continueBuild();
    TreeViewCustomItem* makeSubNode (const AssetFolderScanner::Entry& entry, SubNodeBuild& state);
    void finishBuild();
    std::shared_ptr<const juce::XmlElement> sharedXmlForSubNodes() const;
    void runAfterScanTasks();
    const juce::XmlElement* readableXml() const noexcept;
    juce::String rowText() const;
    void buildDriveNodes();
    void addDriveNodes (const DriveList& drives);
    void buildXmlChildren();
    TreeViewCustomItem* makeFavouriteNode (const juce::XmlElement& parentXml, const AssetFolderScanner::Entry& entry,
                                           const EntryFacts& facts);
    juce::String copiedAttribute (const juce::String& name) const;
    void continueWalk();

    juce::XmlElement* nodeElement;
    bool ownsXml;
    std::shared_ptr<const juce::XmlElement> sharedXml;
    mutable std::unique_ptr<juce::XmlElement> madeXml;
    juce::File nodeFile;
    bool hasRealFile = false;
    mutable int measuredWidth = -1, measuredWithLook = -1;
    AssetDB::Ptr nodeDatabase;
    bool databaseRequested = false;
    int lastItemCount = 0;
    int nodeAssetType;
    SourceTreeView& ownerTree;
    std::unique_ptr<AssetFolderScanner> subList;
    bool fileIsDirectory;
    juce::TimeSliceThread& scanThread;
    juce::Image nodeIcon;
    int nodeType;
    int nodeSysexType;
    int nodeProduct;
    std::vector<std::function<void()>> afterScan;
    std::unique_ptr<SubNodeBuild> build;
    bool drivesAsked = false, drivesPending = false;
    int takenScanNumber = -1; // the scan of subList whose entries the node took last

    JUCE_DECLARE_WEAK_REFERENCEABLE (TreeViewCustomItem)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TreeViewCustomItem)
};
