/*
 * Builds, fills, draws and tears down the nodes of the source tree, which stand either for a skin
 * NODE element or for an entry of a scanned folder. Opening or clicking a node leads to
 * refreshSubItems, which starts a folder scan; the scanner reports to changeListenerCallback,
 * which starts a build that makes sub-nodes in slices and swaps them in with finishBuild. Drives
 * take a side path through the scan thread and addDriveNodes. Scanned nodes share one XML element
 * per folder until someone needs their own. Scans and drive look-ups end on the message thread,
 * and work waiting for them is kept in afterScan.
 */
#include "TreeViewCustomItem.h"

#include "AssetManager/database/AssetFileOps.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/tree/Nyo_TreePanelComponent.h"
#include "AssetManager/tree/SourceTreeView.h"
#include "AssetManager/tree/TreeViewCustomItemDnDTargetComponent.h"
#include "core/SettingsKeys.h"
#include "framework/GuardedXml.h"
#include "framework/XmlAttributeReader.h"
#include "skins/SkinManager.h"
#include "windows/FileBrowserLookAndFeel.h"

#include <map>

namespace
{
// Tests the right button alone, not the platform's whole popup gesture, so a control-click counts
// as an ordinary click here.
bool isPopupClick (const juce::ModifierKeys& mods)
{
    return mods.isRightButtonDown();
}

juce::String attribute (const juce::XmlElement* xml, const char* name)
{
    return xml != nullptr ? XmlAttributeReader::getString (*xml, name) : juce::String();
}

/** The file a NODE's function names: a define's folder or an absolute path; none for the computer's own markers. */
juce::File fileOfFunction (const juce::String& function)
{
    // The define table is asked first, and only when it has no answer is the text itself taken as
    // a path.
    auto* helper = QMXMLParserHelper::getInstance();
    auto path = helper != nullptr ? helper->getPathFromXMLDefine (function) : juce::String();
    if (path.isEmpty())
        path = function.trim();
    // The test comes before the construction because juce::File resolves a relative string against
    // the current working directory. Text that is neither a define nor an absolute path therefore
    // gives the empty file.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
} // namespace

// With ownsTheXml set, the node deletes xml in its destructor; otherwise xml must outlive the
// node. hasRealFile is decided here from the file passed in and does not follow when
// refreshSubItems later assigns nodeFile.
TreeViewCustomItem::TreeViewCustomItem (int type, juce::XmlElement* xml, SourceTreeView& tree, bool isDirectory,
                                        const juce::File& file, juce::TimeSliceThread& thread, bool ownsTheXml,
                                        const juce::Image& icon, int assetType, int sysexKind, int product)
  : nodeElement (xml),
    ownsXml (ownsTheXml),
    nodeFile (file),
    nodeAssetType (assetType),
    ownerTree (tree),
    fileIsDirectory (isDirectory),
    scanThread (thread),
    nodeIcon (icon),
    nodeType (type),
    nodeSysexType (sysexKind),
    nodeProduct (product)
{
    itemXML = xml;
    itemType = type;
    // The inherited field receives the asset type. The SysEx kind is kept in nodeSysexType, which
    // is the one paintItem tests.
    sysexType = assetType;

    // The drop target over the node's row is made by the tree while the row is in view (createItemComponent).
    hasRealFile = nodeFile != juce::File();
}

// The order matters: first whatever can still call back into this node, then the sub-nodes, then
// the scanner and database, and last the element that sub-nodes may point into.
TreeViewCustomItem::~TreeViewCustomItem()
{
    // The row component goes (or, when a drop on it is under way, stops telling this node) before the node does.
    if (auto* content = ownerTree.getContentComponent())
        content->itemDeleted (this);
    // A build holds a reference to this node and a running timer, and owns sub-nodes the tree has
    // not taken yet.
    build.reset();
    // Done here and not left to the base destructor, which runs after this class's members are
    // gone. Sub-nodes made by buildXmlChildren borrow child elements of nodeElement, so they must
    // go before it is deleted.
    clearSubItems();
    if (subList != nullptr)
    {
        // The scanner may live on in the panel, so it must stop reporting to this node before it
        // is handed over.
        subList->removeChangeListener (this);
        // A scan under way may be reading a file on a slow disk: the panel deletes the scanner once it stopped.
        if (auto* panel = findPanel())
            panel->retireScanner (std::move (subList));
        // Covers a tree that sits in no panel: nobody takes the scanner over, and it is deleted
        // here.
        subList.reset();
    }
    if (nodeDatabase != nullptr)
        nodeDatabase->removeChangeListener (this);
    nodeDatabase = nullptr;
    // Only nodeElement needs this; madeXml and sharedXml are smart pointers and release
    // themselves.
    if (ownsXml)
        delete nodeElement;
}

// Looked up through the parent components on each call and not stored, so the result is null while
// the tree is not inside a panel. Callers have to check it.
Nyo_TreePanelComponent* TreeViewCustomItem::findPanel() const
{
    return ownerTree.findParentComponentOfClass<Nyo_TreePanelComponent>();
}

//==============================================================================
void TreeViewCustomItem::useSharedXml (std::shared_ptr<const juce::XmlElement> shared)
{
    // Meant for a node constructed without an element. If both were set, nodeElement would win in
    // readableXml and the shared one would be ignored.
    jassert (nodeElement == nullptr);
    sharedXml = std::move (shared);
}

// Picks the most specific element there is, without making one: the node's own, then its private
// copy, then the folder's shared one. The name and function in the shared element are the
// folder's, so code that wants those two goes through getItemAttribute.
const juce::XmlElement* TreeViewCustomItem::readableXml() const noexcept
{
    if (nodeElement != nullptr)
        return nodeElement;
    if (madeXml != nullptr)
        return madeXml.get();
    return sharedXml.get();
}

juce::XmlElement* TreeViewCustomItem::getItemXML() const
{
    // A node with neither an own nor a shared element gets null here, as nodeElement is then null.
    if (nodeElement != nullptr || sharedXml == nullptr)
        return nodeElement;
    // The copy is made once and kept, so the pointer handed out stays the same for as long as the
    // node lives.
    if (madeXml == nullptr)
    {
        // Made the first time someone asks for this node's own element (a selection, a menu): the shared element of
        // its folder with this entry's name and path.
        madeXml = std::make_unique<juce::XmlElement> (*sharedXml);
        madeXml->setAttribute ("name", nodeFile.getFileName());
        madeXml->setAttribute ("function", nodeFile.getFullPathName());
    }
    return madeXml.get();
}

// A null element matches nothing, even on a node without one. The shared element does not match
// either, because it stands for many nodes and cannot identify one.
bool TreeViewCustomItem::hasThisItemXML (const juce::XmlElement* element) const
{
    return element != nullptr && (element == nodeElement || element == madeXml.get());
}

juce::String TreeViewCustomItem::getItemAttribute (const juce::String& name) const
{
    // While only the shared element exists, these two come from nodeFile, with the same values
    // getItemXML would write into the copy. For rock.syx in a folder Presets, name gives rock.syx
    // and not Presets, both before and after the copy is made.
    if (nodeElement == nullptr && madeXml == nullptr && sharedXml != nullptr)
    {
        if (name.equalsIgnoreCase ("name"))
            return nodeFile.getFileName();
        if (name.equalsIgnoreCase ("function"))
            return nodeFile.getFullPathName();
    }
    const auto* xml = readableXml();
    return xml != nullptr ? XmlAttributeReader::getString (*xml, name) : juce::String();
}

// The text that is both drawn by paintItem and measured by measureWidth; the two have to agree or
// rows would be cut off or too wide.
juce::String TreeViewCustomItem::rowText() const
{
    const auto* xml = readableXml();
    return xml != nullptr && xml->hasTagName ("NODE") ? getItemAttribute ("name") : nodeFile.getFileName();
}

juce::Component* TreeViewCustomItem::createItemComponent()
{
    if (! hasRealFile)
        return nullptr;
    auto* target = new TreeViewCustomItemDnDTargetComponent (nodeFile.getFullPathName());
    // This is how a drop on the row reaches changeListenerCallback, which recognises the sender
    // through getDropTarget.
    target->addChangeListener (this);
    return target;
}

// Asks the content component each time instead of keeping a pointer, since the row component
// exists only while the row is in view. Null means that no drop target is there at the moment.
TreeViewCustomItemDnDTargetComponent* TreeViewCustomItem::getDropTarget() const
{
    auto* content = ownerTree.getContentComponent();
    return content != nullptr
               ? dynamic_cast<TreeViewCustomItemDnDTargetComponent*> (content->getComponentForItem (this))
               : nullptr;
}

// Answers without looking at the disk, so a scanned folder says yes even when it turns out to be
// empty. A skin node says yes when it has child elements or, as an xmlNode, a fileFilter that a
// scan could fill.
bool TreeViewCustomItem::mightContainSubItems()
{
    const auto* xml = readableXml();
    return (fileIsDirectory && nodeType == nodeTypes::fileNode) || getNumSubItems() > 0
           || (xml != nullptr && xml->getNumChildElements() > 0) || getItemAttribute ("name") == "COMPUTER"
           || (getItemAttribute ("type") == "xmlNode" && getItemAttribute ("fileFilter").isNotEmpty());
}

juce::String TreeViewCustomItem::getUniqueName() const
{
    if (hasItemXML())
        return getItemAttribute ("name");
    return nodeFile.getFullPathName();
}

// Without a panel the height falls back to 20, the same as the base class's default.
int TreeViewCustomItem::getItemHeight() const
{
    auto* panel = findPanel();
    return panel != nullptr ? panel->getRowHeight() : 20;
}

int TreeViewCustomItem::getItemWidth() const
{
    if (getParentItem() == nullptr)
        return 0;
    return measureWidth();
}

// The width is the text offset plus the text's width in the panel's font: an offset of 24 and a
// text of 80 give 104. It is kept until the panel's look number changes, so a change of the row's
// text alone does not renew it. The -1 given without a panel is not stored, and the next call
// tries again.
int TreeViewCustomItem::measureWidth() const
{
    auto* panel = findPanel();
    if (panel == nullptr)
        return -1;
    // Measured once per look: every layout asks each row, and a folder may hold thousands.
    if (measuredWidth < 0 || measuredWithLook != panel->getLookNumber())
    {
        measuredWidth = panel->textOffsetX + panel->nodeFont.getStringWidth (rowText());
        measuredWithLook = panel->getLookNumber();
    }
    return measuredWidth;
}

//==============================================================================
void TreeViewCustomItem::itemOpennessChanged (bool isNowOpen)
{
    // When a node closes over the selected item, the selection moves up to the closing node, so
    // that it does not stay on a hidden row. Only the first selected item is considered.
    if (! isNowOpen)
    {
        auto* first = ownerTree.getSelectedItem (0);
        if (first != nullptr && first != ownerTree.getRootItem())
        {
            // The walk starts at the selected item itself, so a closing node that is itself
            // selected is selected again and its source announced again.
            for (auto* p = first; p != nullptr; p = p->getParentItem())
                if (p == this)
                {
                    setSelected (true, true);
                    if (auto* panel = findPanel())
                        if (auto* owner = panel->findOwner())
                            owner->setSources (nodeFile.getFullPathName(), &ownerTree,
                                               ownerTree.getSelectedItemParentXML (0));
                    break;
                }
        }
        SourceTreeViewItem::itemOpennessChanged (false);
        return;
    }

    // databaseRequested keeps a node that is closed and opened again from asking a second time
    // while the first answer is still under way.
    if (nodeDatabase == nullptr && hasRealFile && ! databaseRequested)
        if (auto* manager = AssetManager::getInstance())
        {
            // The folder's database may have to be made, which looks at the disk: that is done on a worker, and the
            // node listens to the database once it is there.
            databaseRequested = true;
            // A rescan of the parent can delete this node before the answer arrives, so the
            // callback holds a weak reference and checks it first.
            juce::WeakReference<TreeViewCustomItem> self (this);
            manager->requestDatabaseForPath (nodeFile.getFullPathName(),
                                             [self] (AssetDB::Ptr database)
                                             {
                                                 auto* node = self.get();
                                                 if (node == nullptr)
                                                     return;
                                                 // Cleared before the result is examined, so that
                                                 // after a failed request the next opening asks
                                                 // again.
                                                 node->databaseRequested = false;
                                                 if (database == nullptr || node->nodeDatabase != nullptr)
                                                     return;
                                                 node->nodeDatabase = database;
                                                 database->addChangeListener (node);
                                             });
        }

    // The order of the cases matters. The drive marker is tested before the type, because a drives
    // node is filled from the system and not from its XML. File nodes and nodes without an element
    // are listed again at each opening, whereas an xmlNode that already has sub-nodes keeps them.
    if (! hasItemXML())
        refreshSubItems();
    else if (getItemAttribute ("function") == "COMPUTER_ROOT_DRIVES" && getNumSubItems() == 0)
        buildDriveNodes();
    else if (getItemAttribute ("type") != "xmlNode")
        refreshSubItems();
    else if (getNumSubItems() > 0)
    {
        // The sub-nodes are already there, so no scan will end and resume a walk towards a sought
        // path; it has to be resumed here.
        if (auto* panel = findPanel(); panel != nullptr && panel->isSeekingNow())
            panel->getCurrentlySeekingPathForNode (this);
    }
    else
        buildXmlChildren();

    SourceTreeViewItem::itemOpennessChanged (true);
}

// Relies on nodeElement being set. That holds because shared elements carry the type fileNode, so
// nodes that have only a shared one go to refreshSubItems instead. The sub-nodes borrow their
// child elements and do not own them.
void TreeViewCustomItem::buildXmlChildren()
{
    int added = 0;
    for (auto* child : nodeElement->getChildIterator())
    {
        if (XmlAttributeReader::getString (*child, "type") != "xmlNode")
            continue;
        const auto file = fileOfFunction (XmlAttributeReader::getString (*child, "function"));
        // The node starts as not a folder even if its function names one; its own scan finds that
        // out. The kind 1024 lies outside the range that paintItem marks with the overlay.
        auto* node = new TreeViewCustomItem (nodeTypes::xmlNode, child, ownerTree, false, file, scanThread, false, {},
                                             AssetTypes::FILE, 1024, -1);
        addSubItem (node);
        ++added;
        // Returns at once for a child without a fileFilter and for the drives marker; for a child
        // with a filter and a path it starts the scan.
        node->refreshSubItems();
        // A child with elements of its own is opened first whatever its default, and only then put
        // into the state that openByDefault asks for. A missing attribute means closed.
        if (child->getNumChildElements() > 0)
            node->setOpen (true);
        node->setOpen (XmlAttributeReader::getString (*child, "openByDefault").trim().equalsIgnoreCase ("true"));
    }
    // With no xmlNode child to show, the node is treated as a folder to list; refreshSubItems does
    // nothing if it has no fileFilter.
    if (added == 0)
        refreshSubItems();
}

// Takes names and values in turn and writes each value between single quotes. The ampersand is
// replaced first; done later, it would also change the ampersands of the entities just put in.
// Attribute names are written as they are, so callers must pass valid ones.
juce::String TreeViewCustomItem::makeNodeText (const juce::StringArray& namesAndValues)
{
    juce::String text ("<NODE");
    // A last name without a value is left out: seven strings give three attributes.
    for (int i = 0; i + 1 < namesAndValues.size(); i += 2)
    {
        // Attribute text: quotes and ampersands of names such as "Rock 'n' Roll & Blues" must not end the value.
        const auto value = namesAndValues[i + 1]
                               .replace ("&", "&amp;")
                               .replace ("'", "&apos;")
                               .replace ("\"", "&quot;")
                               .replace ("<", "&lt;")
                               .replace (">", "&gt;");
        text << " " << namesAndValues[i] << "='" << value << "'";
    }
    return text + "/>";
}

juce::String TreeViewCustomItem::copiedAttribute (const juce::String& name) const
{
    return getItemAttribute (name);
}

void TreeViewCustomItem::buildDriveNodes()
{
    // The drives come from the system's table of mounted file systems, a file: it is read on the tree's thread, and
    // the drive nodes follow on the message thread.
    auto* panel = findPanel();
    // drivesAsked is set before the work starts and stays set, so a node asks for the drives once,
    // even if it is opened again before they arrive.
    if (panel == nullptr || drivesAsked)
        return;
    drivesAsked = true;
    drivesPending = true;
    // The node may be gone when the drives arrive. The reference is only carried through the scan
    // thread and is resolved on the message thread, where nodes are deleted.
    juce::WeakReference<TreeViewCustomItem> self (this);
    panel->runOnScanThread (
        [self]
        {
            auto drives = std::make_shared<DriveList>();
            // Uses the helper only if it exists already, so that the scan thread does not become
            // the one that creates it. Without it the lists stay empty, and the message still goes
            // out and ends the pending state.
            if (auto* helper = QMXMLParserHelper::getInstanceWithoutCreating())
                helper->getRootPaths (drives->names, drives->paths, drives->kinds);
            juce::MessageManager::callAsync (
                [self, drives]
                {
                    if (auto* node = self.get())
                        node->addDriveNodes (*drives);
                });
        });
}

void TreeViewCustomItem::addDriveNodes (const DriveList& drives)
{
    // Cleared first, so that it no longer stands when the waiting tasks run at the end.
    drivesPending = false;
    auto* helper = QMXMLParserHelper::getInstance();
    if (helper == nullptr)
        return;
    const auto& names = drives.names;
    const auto& paths = drives.paths;
    const auto& kinds = drives.kinds;

    for (int i = 0; i < paths.size(); ++i)
    {
        // The paths decide how many drives there are; a shorter list of kinds is filled up with 0,
        // and a missing name comes out as an empty string.
        const auto kind = i < kinds.size() ? kinds[i] : 0;
        // Apart from name, type, path and icon, a drive takes its attributes from this node, so it
        // is listed with the same fileFilter and shown in the same viewports.
        const auto text = makeNodeText ({ "name",
                                          names[i],
                                          "type",
                                          "xmlNode",
                                          "openByDefault",
                                          copiedAttribute ("openByDefault"),
                                          "function",
                                          paths[i],
                                          "icon",
                                          helper->getIconFilenameForFileType (kind, -1, false, false),
                                          "viewport",
                                          copiedAttribute ("viewport"),
                                          "bankEditViewport",
                                          copiedAttribute ("bankEditViewport"),
                                          "fileFilter",
                                          copiedAttribute ("fileFilter"),
                                          "defaultViewportMode",
                                          copiedAttribute ("defaultViewportMode"),
                                          "nodeContextMenu",
                                          copiedAttribute ("nodeContextMenu"),
                                          "assetContextMenu",
                                          copiedAttribute ("assetContextMenu") });
        auto element = juce::parseXML (text);
        if (element == nullptr || ! juce::File::isAbsolutePath (paths[i]))
            continue;
        // The parsed element belongs to no parent element, so the new node takes ownership of it
        // and deletes it.
        addSubItem (new TreeViewCustomItem (nodeTypes::xmlNode, element.release(), ownerTree, true,
                                            juce::File (paths[i]), scanThread, true, {}, kind, 1024, -1));
    }
    // The drives are the sub-nodes that appeared: a walk towards a path on one of them goes on.
    if (auto* panel = findPanel(); panel != nullptr && panel->isSeekingNow())
        panel->getCurrentlySeekingPathForNode (this);
    runAfterScanTasks();
}

//==============================================================================
void TreeViewCustomItem::refreshSubItems()
{
    const auto type = getItemAttribute ("type");
    // These nodes get their sub-nodes from the skin's XML or from the list of drives, not from a
    // scan. Returning before the clearing below keeps those sub-nodes alive.
    if (hasItemXML() && type == "xmlNode"
        && (getItemAttribute ("fileFilter").isEmpty() || getItemAttribute ("function") == "COMPUTER_ROOT_DRIVES"))
        return;

    // The current sub-nodes go at once here, unlike in a rescan through subList->refresh, where
    // they stay until finishBuild replaces them.
    build.reset();
    clearSubItems();

    if (hasItemXML() && (type == "xmlNode" || type == "fileNode"))
        nodeFile = fileOfFunction (getItemAttribute ("function"));

    // A scanned entry knows whether it is a folder; a skin node learns it from its scan (the thread looks), so that
    // not even a look at a folder on a slow disk holds the message thread.
    if (nodeType == nodeTypes::xmlNode && nodeFile == juce::File())
        fileIsDirectory = false;
    // Two kinds of node get past this: a known folder, and a skin node with a path whose nature
    // only the scan can tell. A scanned plain file stops here.
    if (! fileIsDirectory && ! (nodeType == nodeTypes::xmlNode && nodeFile != juce::File()))
        return;

    if (subList == nullptr)
    {
        subList = std::make_unique<AssetFolderScanner> (scanThread);
        subList->setIgnoresHiddenFiles (true);
        const auto* utilities = AssetUtilities::getInstance();
        // The record is only a carrier: makeSubNode reads these four fields back, with
        // userAssetName holding the favourite's target path. The lambda captures no node, so a
        // scanner that outlives its node in the panel does not touch it.
        subList->setRecordMaker (
            [utilities] (const AssetFolderScanner::Entry& entry)
            {
                const auto facts = recogniseEntry (entry, utilities);
                auto record = std::make_unique<QMDBObject>();
                auto& info = *record->getAssetInfo();
                info.assetType = facts.assetType;
                info.sysexType = facts.sysexType;
                info.product = facts.product;
                info.userAssetName = facts.favouriteTarget;
                return record;
            });
        // The listener and the record maker are in place before setDirectory sets the scan going,
        // so no result can be missed.
        subList->addChangeListener (this);
        subList->setDirectory (nodeFile);
        return; // the sub-nodes follow when the scan ends
    }

    // A finished scan is used again without a new look at the disk, by acting as if it had just
    // reported. If it is still running, its own report does the same later.
    if (! subList->isStillLoading())
        changeListenerCallback (subList.get());
}

// Works from the entry alone and leaves the default facts for anything it does not recognise.
// Extensions are compared exactly, in lower case.
TreeViewCustomItem::EntryFacts TreeViewCustomItem::recogniseEntry (const AssetFolderScanner::Entry& entry,
                                                                   const AssetUtilities* utilities)
{
    EntryFacts facts;
    if (entry.isDirectory)
    {
        facts.assetType = AssetTypes::FOLDER;
        return facts;
    }
    const auto extension = entry.file.getFileExtension();
    if (extension == ".syx" && entry.bytes != nullptr && utilities != nullptr)
    {
        const AssetUtilities::Bytes bytes (entry.bytes->data(), entry.bytes->size());
        facts.assetType = utilities->getAssetType (bytes);
        facts.sysexType = utilities->getSysexType (bytes);
        facts.product = AssetUtilities::getAssetProductFromSysex (bytes);
        facts.recognised = true;
    }
    else if (extension == ".sqory")
    {
        facts.assetType = AssetTypes::FAVORITE;
        std::unique_ptr<juce::XmlElement> favourite;
        // A favourite that cannot be read leaves the target empty, and makeFavouriteNode then
        // makes no node for it. The size limit keeps a huge file from being loaded.
        if (GuardedXml::parse (entry.file, favourite, AssetFolderScanner::maxReadBytes).wasOk() && favourite != nullptr)
            facts.favouriteTarget = XmlAttributeReader::getString (*favourite, "name");
    }
    return facts;
}

// Decides whether an entry gets a node and of which kind. The first rule that applies settles it,
// so the order is part of the behaviour. The filter is searched for its words as plain substrings.
TreeViewCustomItem::NodeChoice TreeViewCustomItem::chooseNode (const juce::String& filter, const juce::String& fileName,
                                                               bool isDirectory, const EntryFacts& facts)
{
    NodeChoice choice;
    // The extension keeps its dot and starts at the last one: a.b.syx gives .syx, and a name
    // without a dot gives an empty string.
    const auto extension = fileName.contains (".") ? fileName.fromLastOccurrenceOf (".", true, false) : juce::String();

    // A filter that takes everything comes before the favourite rule, so under it a .sqory file
    // becomes a plain node that keeps the default kind.
    if (filter.contains ("*.*") || filter.contains ("ANY"))
    {
        choice.made = true;
        return choice;
    }
    // Favourites are listed whatever else the filter says.
    if (extension == ".sqory" && ! isDirectory)
    {
        choice.made = true;
        choice.favourite = true;
        choice.assetType = AssetTypes::FAVORITE;
        return choice;
    }
    if ((filter.contains ("DRIVE") || filter.contains ("FOLDER")) && isDirectory)
    {
        choice.made = true;
        choice.assetType = AssetTypes::FOLDER;
        return choice;
    }
    if (extension == ".syx" && ! isDirectory
        && (filter.contains ("PRESET") || filter.contains ("BANK") || filter.contains ("EFFECT")
            || filter.contains ("CAB")))
    {
        // This rule is final even when it refuses. With the filter BANK,*.syx a preset file gets
        // no node, because its kind is not asked for and the *.syx token below is never reached.
        const auto kind = facts.assetType;
        choice.made = (kind == AssetTypes::BANK && filter.contains ("BANK"))
                      || (kind == AssetTypes::PRESET && filter.contains ("PRESET"))
                      || (kind == AssetTypes::EFFECT && filter.contains ("EFFECT"))
                      || (kind == AssetTypes::CAB && filter.contains ("CAB"));
        choice.assetType = kind;
        choice.sysexType = facts.sysexType;
        choice.product = facts.product;
        return choice;
    }
    for (auto token : juce::StringArray::fromTokens (filter, ",", {}))
    {
        token = token.trim();
        if (token.isEmpty())
            continue;
        // Drops the first character, so *.wav becomes .wav.
        const auto wanted = token.substring (1);
        // A token of a lone * leaves an empty string, which matches a folder without a dot in its
        // name but not a file without an extension.
        if (extension == wanted && (extension.isNotEmpty() || isDirectory))
        {
            choice.made = true;
            return choice;
        }
    }
    return choice;
}

// Serves several senders. The scanner's report leads to a build, a null source only resumes the
// walk of an open node, and the drop target or the folder's database may lead to a new scan.
void TreeViewCustomItem::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != nullptr && source == subList.get())
    {
        if (subList->isStillLoading())
            return;
        // Only a skin node learns this from its scan; a scanned entry was told when it was made.
        if (nodeType == nodeTypes::xmlNode)
            fileIsDirectory = subList->wasFolderFound();
        takenScanNumber = subList->getScanNumber();
        // A closed node makes no sub-nodes yet: opening it comes back here through refreshSubItems
        // with the same scan. The walk still goes on, since the sought path may lead through this
        // node.
        if (isOpen())
            buildSubNodesFromScan();
        else
            continueWalk();
        // If a build is still in progress, finishBuild runs the tasks instead. If it was finished
        // within the call above, the task list is already empty and this does nothing for them.
        if (build == nullptr)
            runAfterScanTasks();
        return;
    }

    if (source == nullptr)
    {
        if (isOpen())
            continueWalk();
        return;
    }

    const auto fromTarget = source != nullptr && source == getDropTarget();
    const auto fromDatabase = nodeDatabase != nullptr && source == nodeDatabase.get();
    if (! fromTarget && ! fromDatabase)
        return;

    auto changed = false;
    // The count is brought up to date on every message that gets this far, so that changed
    // compares with the last message and not with the last rescan.
    if (nodeDatabase != nullptr)
    {
        const auto count = nodeDatabase->getNumItems();
        changed = count != lastItemCount;
        lastItemCount = count;
    }
    const auto popup = isPopupClick (juce::ModifierKeys::getCurrentModifiers());
    // A drop always counts. A database message counts if the number of items changed, or if this
    // node is selected and the right button is not down; otherwise it is ignored.
    const auto wanted = fromTarget || (isSelected() && ! popup) || changed;

    // With a scanner the disk is read again while the old sub-nodes stay in view. The other branch
    // clears and lists from the start, and a drop on the root node does nothing there.
    if (getParentItem() != nullptr && subList != nullptr)
    {
        if (wanted)
            subList->refresh();
    }
    else if (wanted && ! (fromTarget && getParentItem() == nullptr))
    {
        refreshSubItems();
    }
}

// Runs the task immediately when nothing is under way, so callers must be ready for it to happen
// before this returns.
void TreeViewCustomItem::callWhenScanned (std::function<void()> task)
{
    if (isScanning())
        afterScan.push_back (std::move (task));
    else
        task();
}

void TreeViewCustomItem::runAfterScanTasks()
{
    // The list is taken out before the tasks run, so a task may itself call callWhenScanned
    // without disturbing the loop.
    auto tasks = std::move (afterScan);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    afterScan.clear();
    for (auto& task : tasks)
        task();
}

void TreeViewCustomItem::continueWalk()
{
    if (auto* panel = findPanel())
        panel->getCurrentlySeekingPathForNode (this);
}

//==============================================================================
// Sub-nodes from a finished scan. They are made a slice at a time, each slice one turn of the message loop, beside the
// node's current sub-nodes, which stay shown, selectable and droppable until the new ones replace them in one step.
// The next slice waits for a timer, not for a posted message: the loop handles every posted message, also those posted
// meanwhile, before it looks at the window system again, so posted slices would hold it as long as one big build.

struct TreeViewCustomItem::SubNodeBuild final : private juce::Timer
{
    explicit SubNodeBuild (TreeViewCustomItem& n)
      : node (n)
    {
    }

    // An abandoned build deletes the sub-nodes it still holds. finishBuild empties the list
    // beforehand, because by then they belong to the tree.
    ~SubNodeBuild() override
    {
        stopTimer();
        for (auto* made : nodes)
            delete made;
    }

    void nextSlice() { startTimer (1); }

    TreeViewCustomItem& node;
    // Ties the build to one scan: nextEntry is an index into that scan's entries and means nothing
    // in another's.
    int scanNumber = 0;
    size_t nextEntry = 0;
    std::shared_ptr<const juce::XmlElement> sharedXml;
    juce::String filter;
    std::map<int, juce::Image> icons;       // one look-up in the skin per kind, not per entry
    std::vector<SourceTreeViewItem*> nodes; // owned here until the tree takes them

private:
    void timerCallback() override
    {
        // Stopped first because the timer would otherwise repeat, and because continueBuild may
        // delete this object. Nothing may use a member after that call.
        stopTimer();
        node.continueBuild();
    }
};

std::shared_ptr<const juce::XmlElement> TreeViewCustomItem::sharedXmlForSubNodes() const
{
    // Every sub-node's element is its folder's element (the nearest node's that has one) as a file node: one element
    // serves them all, and a node makes its own copy only when someone asks for it.
    for (const SourceTreeViewItem* p = this; p != nullptr; p = p->getParentItem())
    {
        if (! p->hasItemXML())
            continue;
        auto* node = dynamic_cast<const TreeViewCustomItem*> (p);
        // The element is already in its shared form, with the type fileNode, and goes on to the
        // next level without a copy. Once a node has its own copy, that one is used as the model
        // instead.
        if (node != nullptr && node->nodeElement == nullptr && node->madeXml == nullptr && node->sharedXml != nullptr)
            return node->sharedXml;
        const auto* xml = node != nullptr ? node->readableXml() : p->getItemXML();
        auto copy = std::make_shared<juce::XmlElement> (*xml);
        copy->setAttribute ("type", "fileNode");
        // Entries below a favourite must not carry the path of the favourite's own file.
        copy->setAttribute ("favoriteFilePath", "");
        return copy;
    }
    return nullptr;
}

void TreeViewCustomItem::buildSubNodesFromScan()
{
    // Drops a build still under way for an earlier scan, together with its unused sub-nodes.
    build.reset();
    auto shared = sharedXmlForSubNodes();
    const auto filter = shared != nullptr ? XmlAttributeReader::getString (*shared, "fileFilter") : juce::String();
    // Without a filter nothing is listed, so the old sub-nodes go and no build is left. The caller
    // sees that and runs the waiting tasks itself.
    if (shared == nullptr || filter.isEmpty())
    {
        clearSubItems();
        return;
    }
    build = std::make_unique<SubNodeBuild> (*this);
    build->scanNumber = subList->getScanNumber();
    build->sharedXml = std::move (shared);
    build->filter = filter;
    // The first slice runs straight away, so a small folder is complete without waiting for the
    // timer.
    continueBuild();
}

void TreeViewCustomItem::continueBuild()
{
    if (build == nullptr)
        return;
    // Checked at each slice, since the scanner may have started again between two of them and the
    // entries may have changed.
    if (subList == nullptr || subList->isStillLoading() || subList->getScanNumber() != build->scanNumber)
    {
        build.reset(); // a newer scan runs; its end starts the build again
        return;
    }

    auto& entries = subList->getEntries();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    for (int examined = 0; build->nextEntry < entries.size();)
    {
        if (auto* node = makeSubNode (entries[build->nextEntry++], *build))
            build->nodes.push_back (node);
        // The limits are tested after an entry is handled, so each slice moves on by at least one
        // even when time is short. Entries that get no node count too.
        if (++examined >= entriesPerSlice || juce::Time::getMillisecondCounterHiRes() - start >= sliceMilliseconds)
            break;
    }
    if (build->nextEntry < entries.size())
        build->nextSlice();
    else
        finishBuild();
}

// Returns null for an entry the filter rejects. The caller owns the node until the tree takes it.
TreeViewCustomItem* TreeViewCustomItem::makeSubNode (const AssetFolderScanner::Entry& entry, SubNodeBuild& state)
{
    EntryFacts facts;
    if (entry.decoded != nullptr)
    {
        const auto& info = *entry.decoded->getAssetInfo();
        facts.assetType = info.assetType;
        facts.sysexType = info.sysexType;
        facts.product = info.product;
        facts.favouriteTarget = info.userAssetName;
    }
    else if (entry.isDirectory)
    {
        // A folder without a record still gets its kind, which the folder rule and the icon depend
        // on.
        facts.assetType = AssetTypes::FOLDER;
    }

    const auto choice = chooseNode (state.filter, entry.fileName, entry.isDirectory, facts);
    if (! choice.made)
        return nullptr;
    if (choice.favourite)
        return makeFavouriteNode (*state.sharedXml, entry, facts);

    // Under a filter such as *.* a folder keeps the kind FILE; it is given the folder icon here
    // while the node itself stays FILE.
    const auto iconKind =
        entry.isDirectory && choice.assetType == AssetTypes::FILE ? (int) AssetTypes::FOLDER : choice.assetType;
    auto cached = state.icons.find (iconKind);
    if (cached == state.icons.end())
    {
        auto* helper = QMXMLParserHelper::getInstance();
        cached =
            state.icons
                .emplace (iconKind, helper != nullptr ? helper->getIconForFileType (iconKind, -1, false, false, false)
                                                      : juce::Image())
                .first;
    }

    // Made without an element of its own; it reads the shared one set on the next line, so
    // thousands of entries need no XML copies.
    auto* node =
        new TreeViewCustomItem (nodeTypes::fileNode, nullptr, ownerTree, entry.isDirectory, entry.file, scanThread,
                                false, cached->second, choice.assetType, choice.sysexType, choice.product);
    node->useSharedXml (state.sharedXml);
    node->measureWidth(); // in its slice rather than all at once when the tree takes the sub-nodes
    return node;
}

void TreeViewCustomItem::finishBuild()
{
    // Taken out of the member first, so that anything called from below finds no build in
    // progress. The build object lives until this method returns.
    const auto done = std::move (build);

    // A rescan (a drop, the folder's database loading or changing) rebuilds every sub-node: what was open or selected
    // below this node is found again by path, so neither the view's source nor the open folders get lost.
    juce::StringArray openPaths;
    for (int i = 0; i < getNumSubItems(); ++i)
        if (auto* sub = getSubItem (i); sub->isOpen() && sub->getFile() != nullptr)
            openPaths.add (sub->getFile()->getFullPathName());
    juce::String selectedPath;
    auto selectedIsChild = false;
    // The walk begins at the parent, so only a selection below this node is noted. This node
    // survives the exchange, and its own selection needs no repair.
    if (auto* first = ownerTree.getSelectedItem (0); first != nullptr && first != this)
        for (auto* p = first->getParentItem(); p != nullptr; p = p->getParentItem())
            if (p == this)
            {
                selectedPath = first->getFile() != nullptr ? first->getFile()->getFullPathName() : juce::String();
                selectedIsChild = first->getParentItem() == this;
                break;
            }

    clearSubItems();
    const auto made = std::move (done->nodes);
    // Ownership passes to the tree with the next line; without the emptying, the build's
    // destructor would delete the same nodes again.
    done->nodes.clear();
    addSubItems (made);

    auto* panel = findPanel();
    // A selection deeper than the direct sub-nodes has no node yet, since its folder has to be
    // listed first. The panel walks down to it as the scans come in.
    if (panel != nullptr && selectedPath.isNotEmpty() && ! selectedIsChild)
        panel->continueWalkTo (selectedPath);
    for (auto* item : made)
    {
        // The cast holds because the list is filled by makeSubNode alone, which makes nothing but
        // this class.
        auto* node = static_cast<TreeViewCustomItem*> (item);
        const auto path = node->getFile()->getFullPathName();
        if (selectedIsChild && path == selectedPath)
            node->setSelected (true, true);
        if (openPaths.contains (path))
            node->setOpen (true);
        // Only a node on the way to the sought path can continue the walk; asking the others would cost a walk over
        // the tree for each of thousands of entries.
        if (panel != nullptr && Nyo_TreePanelComponent::pathLiesWithin (panel->getSoughtPath(), path))
            panel->getCurrentlySeekingPathForNode (node);
    }
    // Last, so that the tasks find the new sub-nodes in place and the selection and open state
    // already restored.
    runAfterScanTasks();
}

TreeViewCustomItem* TreeViewCustomItem::makeFavouriteNode (const juce::XmlElement& parentXml,
                                                           const AssetFolderScanner::Entry& entry,
                                                           const EntryFacts& facts)
{
    // A favourite stands for a source by its full path; a relative or empty name would resolve against whatever
    // folder the program happens to run in.
    if (! juce::File::isAbsolutePath (facts.favouriteTarget))
        return nullptr;
    auto* helper = QMXMLParserHelper::getInstance();
    const juce::File target (facts.favouriteTarget);
    const auto get = [&] (const char* name) { return XmlAttributeReader::getString (parentXml, name); };
    // The type xmlNode together with the folder's fileFilter makes the favourite list its target
    // like a skin node. View modes and menus also come from the folder it lies in.
    const auto text =
        makeNodeText ({ "name",
                        AssetFileOps::favouriteShownName (facts.favouriteTarget),
                        "favoriteFilePath",
                        entry.file.getFullPathName(),
                        "type",
                        "xmlNode",
                        "openByDefault",
                        "false",
                        "function",
                        target.getFullPathName(),
                        "icon",
                        helper != nullptr ? helper->getIconFilenameForFileType (AssetTypes::FAVORITE, -1, false, false)
                                          : juce::String(),
                        "viewport",
                        get ("viewport"),
                        "bankEditViewport",
                        get ("bankEditViewport"),
                        "fileFilter",
                        get ("fileFilter"),
                        "defaultViewportMode",
                        get ("defaultViewportMode"),
                        "nodeContextMenu",
                        get ("nodeContextMenu"),
                        "assetContextMenu",
                        get ("assetContextMenu") });
    auto element = juce::parseXML (text);
    if (element == nullptr)
        return nullptr;
    const auto icon =
        helper != nullptr ? helper->getIconForFileType (AssetTypes::FAVORITE, -1, false, false, false) : juce::Image();
    // The target is not known to be a folder yet, so the flag is false until the node's scan
    // tells. The node owns the parsed element.
    return new TreeViewCustomItem (nodeTypes::xmlNode, element.release(), ownerTree, false, target, scanThread, true,
                                   icon, AssetTypes::FAVORITE, 1024, -1);
}

//==============================================================================
void TreeViewCustomItem::itemClicked (const juce::MouseEvent& e)
{
    if (auto* panel = findPanel())
    {
        auto* top = ownerTree.findRootNodeOfItem (this);
        // Notes the clicked path and the function of the root node above it as what the panel
        // looks for, before the listing below, so that the walk can pick it up as sub-nodes
        // appear.
        panel->setSought (nodeFile.getFullPathName(),
                          attribute (top != nullptr ? top->getItemXML() : nullptr, "function"));
    }
    // A right click leaves the sub-nodes alone; any other click lists the node again.
    if (! isPopupClick (e.mods))
        refreshSubItems();
    SourceTreeViewItem::itemClicked (e);
    ownerTree.sendMouseClickMessage (nodeFile, e);
}

void TreeViewCustomItem::itemDoubleClicked (const juce::MouseEvent& e)
{
    SourceTreeViewItem::itemDoubleClicked (e);
    ownerTree.sendDoubleClickMessage (nodeFile);
}

void TreeViewCustomItem::itemSelectionChanged (bool isNowSelected)
{
    SourceTreeViewItem::itemSelectionChanged (isNowSelected);
    ownerTree.sendSelectionChangeMessage();
}

//==============================================================================
void TreeViewCustomItem::updateIcon (bool)
{
    auto* helper = QMXMLParserHelper::getInstance();
    if (nodeIcon.isNull() && helper != nullptr)
    {
        // No file is read here: the kind came from the scan. This platform has no system file icons: a node takes
        // the skin's icon of its kind.
        auto kind = nodeAssetType;
        if (kind == AssetTypes::FILE && fileIsDirectory)
            kind = AssetTypes::FOLDER;
        // A skin node of the plain kind counts as a folder even before its scan has confirmed it.
        if (hasItemXML() && nodeAssetType == AssetTypes::FILE && nodeType == nodeTypes::xmlNode)
            kind = AssetTypes::FOLDER;
        // A node with an element but no file gets no icon of its kind here; it can only take the
        // one its element names.
        if (nodeFile != juce::File() || ! hasItemXML())
        {
            const auto image = helper->getIconForFileType (kind, -1, false, false, false);
            if (image.isValid())
                nodeIcon = image;
        }
    }
    // Runs at each call even when an icon is there, so the icon named in the element wins over the
    // one of the kind. If the skin has no such image, the earlier icon stays.
    if (nodeType == nodeTypes::xmlNode && hasItemXML())
    {
        const auto name = getItemAttribute ("icon");
        if (name.isNotEmpty())
        {
            const auto image = SkinManager::getImageFromHashcodeAndTest (name.hashCode64());
            if (image.isValid())
                nodeIcon = image;
        }
    }
}

juce::Image TreeViewCustomItem::getIcon()
{
    if (nodeIcon.isNull())
        updateIcon (false);
    return nodeIcon;
}

void TreeViewCustomItem::paintItem (juce::Graphics& g, int width, int height)
{
    auto* panel = findPanel();
    // Colours, font and offsets all come from the panel, so without one nothing can be drawn.
    if (panel == nullptr)
        return;

    if (isSelected())
    {
        g.setColour (Nyo_TreePanelComponent::brighterOrDarker (panel->panelColour, panel->targetSelectedColorOffset));
        g.fillRect (0, 0, width, height);
    }

    updateIcon (true);
    if (hasItemXML())
    {
        g.setColour (panel->fontUseContrast ? panel->panelColour.contrasting (1.0f) : panel->fontColour);
        g.setFont (panel->nodeFont);
        // The offsets are taken off the size as well, so the text ends at the row's edge: in a row
        // 200 wide with an offset of 24 it has 176.
        g.drawText (rowText(), panel->textOffsetX, panel->textOffsetY, width - panel->textOffsetX,
                    height - panel->textOffsetY, juce::Justification::topLeft, false);
        if (nodeIcon.isValid())
            g.drawImageAt (nodeIcon, panel->iconOffsetX, panel->iconOffsetY);
    }
    else
    {
        FileBrowserLookAndFeel::of (ownerTree).drawFileBrowserRow (g, width, height, nodeFile.getFileName(), &nodeIcon,
                                                                   fileIsDirectory, isSelected());
    }

    // Drawn last, over the node's icon, for kinds 1 to 1023 with a product other than this model's
    // number. Drives, favourites and skin nodes are made with kind 1024 and so never get the mark,
    // whatever their product.
    if (nodeSysexType >= 1 && nodeSysexType <= 1023 && nodeProduct != gQOR_FX_MODEL_NUM
        && panel->otherModelOverlay.isValid())
        g.drawImageAt (panel->otherModelOverlay, panel->iconOffsetX, panel->iconOffsetY);
}
