#include "TreeViewCustomItem.h"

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

namespace
{
bool isPopupClick (const juce::ModifierKeys& mods)
{
    return mods.isRightButtonDown();
}

juce::String attribute (const juce::XmlElement* xml, const char* name)
{
    return xml != nullptr ? xml->getStringAttribute (name) : juce::String();
}

/** The file a NODE's function names: a define's folder or an absolute path; none for the computer's own markers. */
juce::File fileOfFunction (const juce::String& function)
{
    auto* helper = QMXMLParserHelper::getInstance();
    auto path = helper != nullptr ? helper->getPathFromXMLDefine (function) : juce::String();
    if (path.isEmpty())
        path = function.trim();
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
} // namespace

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
    sysexType = assetType;

    if (nodeFile != juce::File())
    {
        dropTarget = std::make_unique<TreeViewCustomItemDnDTargetComponent> (nodeFile.getFullPathName());
        if (auto* content = ownerTree.getContentComponent())
            content->addAndMakeVisible (dropTarget.get());
        dropTarget->addChangeListener (this);
    }
}

TreeViewCustomItem::~TreeViewCustomItem()
{
    if (dropTarget != nullptr)
    {
        dropTarget->removeChangeListener (this);
        if (auto* parent = dropTarget->getParentComponent())
            parent->removeChildComponent (dropTarget.get());
        dropTarget.reset();
    }
    clearSubItems();
    if (subList != nullptr)
    {
        subList->removeChangeListener (this);
        subList.reset();
    }
    if (nodeDatabase != nullptr)
        nodeDatabase->removeChangeListener (this);
    nodeDatabase = nullptr;
    if (ownsXml)
        delete nodeElement;
}

Nyo_TreePanelComponent* TreeViewCustomItem::findPanel() const
{
    return ownerTree.findParentComponentOfClass<Nyo_TreePanelComponent>();
}

//==============================================================================
bool TreeViewCustomItem::mightContainSubItems()
{
    return (fileIsDirectory && nodeType == nodeTypes::fileNode) || getNumSubItems() > 0
           || (nodeElement != nullptr && nodeElement->getNumChildElements() > 0)
           || attribute (nodeElement, "name") == "COMPUTER"
           || (attribute (nodeElement, "type") == "xmlNode" && attribute (nodeElement, "fileFilter").isNotEmpty());
}

juce::String TreeViewCustomItem::getUniqueName() const
{
    if (nodeElement != nullptr)
        return nodeElement->getStringAttribute ("name");
    return nodeFile.getFullPathName();
}

int TreeViewCustomItem::getItemHeight() const
{
    auto* panel = findPanel();
    return panel != nullptr ? panel->getRowHeight() : 20;
}

int TreeViewCustomItem::getItemWidth() const
{
    if (getParentItem() == nullptr)
        return 0;
    auto* panel = findPanel();
    if (panel == nullptr)
        return -1;
    const auto text = nodeElement != nullptr && nodeElement->hasTagName ("NODE")
                          ? nodeElement->getStringAttribute ("name")
                          : nodeFile.getFileName();
    return panel->textOffsetX + panel->nodeFont.getStringWidth (text);
}

//==============================================================================
void TreeViewCustomItem::itemOpennessChanged (bool isNowOpen)
{
    if (! isNowOpen)
    {
        auto* first = ownerTree.getSelectedItem (0);
        if (first != nullptr && first != ownerTree.getRootItem())
        {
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

    if (nodeDatabase == nullptr && dropTarget != nullptr)
        if (auto* manager = AssetManager::getInstance())
        {
            nodeDatabase = manager->getDatabaseForPath (nodeFile.getFullPathName());
            if (nodeDatabase != nullptr)
                nodeDatabase->addChangeListener (this);
        }

    if (nodeElement == nullptr)
        refreshSubItems();
    else if (nodeElement->getStringAttribute ("function") == "COMPUTER_ROOT_DRIVES" && getNumSubItems() == 0)
        buildDriveNodes();
    else if (nodeElement->getStringAttribute ("type") != "xmlNode")
        refreshSubItems();
    else if (getNumSubItems() > 0)
    {
        if (auto* panel = findPanel(); panel != nullptr && panel->isSeekingNow())
            panel->getCurrentlySeekingPathForNode (this);
    }
    else
        buildXmlChildren();

    SourceTreeViewItem::itemOpennessChanged (true);
}

void TreeViewCustomItem::buildXmlChildren()
{
    int added = 0;
    for (auto* child : nodeElement->getChildIterator())
    {
        if (child->getStringAttribute ("type") != "xmlNode")
            continue;
        const auto file = fileOfFunction (child->getStringAttribute ("function"));
        auto* node = new TreeViewCustomItem (nodeTypes::xmlNode, child, ownerTree, false, file, scanThread, false, {},
                                             AssetTypes::FILE, 1024, -1);
        addSubItem (node);
        ++added;
        node->refreshSubItems();
        if (child->getNumChildElements() > 0)
            node->setOpen (true);
        node->setOpen (child->getBoolAttribute ("openByDefault", false));
    }
    if (added == 0)
        refreshSubItems();
}

juce::String TreeViewCustomItem::makeNodeText (const juce::StringArray& namesAndValues)
{
    juce::String text ("<NODE");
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
    return nodeElement != nullptr ? nodeElement->getStringAttribute (name) : juce::String();
}

void TreeViewCustomItem::buildDriveNodes()
{
    auto* helper = QMXMLParserHelper::getInstance();
    if (helper == nullptr)
        return;
    juce::StringArray names, paths;
    juce::Array<int> kinds;
    helper->getRootPaths (names, paths, kinds);

    for (int i = 0; i < paths.size(); ++i)
    {
        const auto kind = i < kinds.size() ? kinds[i] : 0;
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
        addSubItem (new TreeViewCustomItem (nodeTypes::xmlNode, element.release(), ownerTree, true,
                                            juce::File (paths[i]), scanThread, true, {}, kind, 1024, -1));
    }
}

//==============================================================================
void TreeViewCustomItem::refreshSubItems()
{
    if (nodeElement != nullptr && nodeElement->getStringAttribute ("type") == "xmlNode"
        && (nodeElement->getStringAttribute ("fileFilter").isEmpty()
            || nodeElement->getStringAttribute ("function") == "COMPUTER_ROOT_DRIVES"))
        return;

    clearSubItems();

    if (nodeElement != nullptr && nodeElement->getStringAttribute ("type") == "xmlNode")
        nodeFile = fileOfFunction (nodeElement->getStringAttribute ("function"));
    else if (nodeElement != nullptr && nodeElement->getStringAttribute ("type") == "fileNode")
        nodeFile = fileOfFunction (nodeElement->getStringAttribute ("function"));

    // A skin node learns here whether its folder exists (one look at the folder, no read); a scanned entry knows.
    if (nodeType == nodeTypes::xmlNode)
        fileIsDirectory = nodeFile != juce::File() && nodeFile.isDirectory();
    if (! fileIsDirectory)
        return;

    if (subList == nullptr)
    {
        subList = std::make_unique<AssetFolderScanner> (scanThread);
        subList->setIgnoresHiddenFiles (true);
        const auto* utilities = AssetUtilities::getInstance();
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
        subList->addChangeListener (this);
        subList->setDirectory (nodeFile);
        return; // the sub-nodes follow when the scan ends
    }

    if (! subList->isStillLoading())
        changeListenerCallback (subList.get());
}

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
        if (GuardedXml::parse (entry.file, favourite, AssetFolderScanner::maxReadBytes).wasOk() && favourite != nullptr)
            facts.favouriteTarget = favourite->getStringAttribute ("name");
    }
    return facts;
}

TreeViewCustomItem::NodeChoice TreeViewCustomItem::chooseNode (const juce::String& filter, const juce::String& fileName,
                                                               bool isDirectory, const EntryFacts& facts)
{
    NodeChoice choice;
    const auto extension = fileName.contains (".") ? fileName.fromLastOccurrenceOf (".", true, false) : juce::String();

    if (filter.contains ("*.*") || filter.contains ("ANY"))
    {
        choice.made = true;
        return choice;
    }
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
        const auto wanted = token.substring (1);
        if (extension == wanted && (extension.isNotEmpty() || isDirectory))
        {
            choice.made = true;
            return choice;
        }
    }
    return choice;
}

void TreeViewCustomItem::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != nullptr && source == subList.get())
    {
        if (subList->isStillLoading())
            return;
        if (isOpen())
            buildSubNodesFromScan();
        else
            continueWalk();

        auto tasks = std::move (afterScan);
        afterScan.clear();
        for (auto& task : tasks)
            task();
        return;
    }

    if (source == nullptr)
    {
        if (isOpen())
            continueWalk();
        return;
    }

    const auto fromTarget = dropTarget != nullptr && source == dropTarget.get();
    const auto fromDatabase = nodeDatabase != nullptr && source == nodeDatabase.get();
    if (! fromTarget && ! fromDatabase)
        return;

    auto changed = false;
    if (nodeDatabase != nullptr)
    {
        const auto count = nodeDatabase->getNumItems();
        changed = count != lastItemCount;
        lastItemCount = count;
    }
    const auto popup = isPopupClick (juce::ModifierKeys::getCurrentModifiers());
    const auto wanted = fromTarget || (isSelected() && ! popup) || changed;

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

void TreeViewCustomItem::callWhenScanned (std::function<void()> task)
{
    if (subList != nullptr && subList->isStillLoading())
        afterScan.push_back (std::move (task));
    else
        task();
}

void TreeViewCustomItem::continueWalk()
{
    if (auto* panel = findPanel())
        panel->getCurrentlySeekingPathForNode (this);
}

void TreeViewCustomItem::buildSubNodesFromScan()
{
    clearSubItems();

    juce::XmlElement* xml = nullptr;
    for (SourceTreeViewItem* p = this; p != nullptr && xml == nullptr; p = p->getParentItem())
        xml = p->getItemXML();
    const auto filter = xml != nullptr ? xml->getStringAttribute ("fileFilter") : juce::String();
    if (xml == nullptr || filter.isEmpty())
        return;

    auto* helper = QMXMLParserHelper::getInstance();
    std::vector<TreeViewCustomItem*> made;

    for (auto& entry : subList->getEntries())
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
            facts.assetType = AssetTypes::FOLDER;
        }

        const auto choice = chooseNode (filter, entry.fileName, entry.isDirectory, facts);
        if (! choice.made)
            continue;

        const auto icon =
            helper != nullptr ? helper->getIconForFileType (
                choice.favourite ? AssetTypes::FAVORITE
                                 : (entry.isDirectory && choice.assetType == AssetTypes::FILE ? AssetTypes::FOLDER
                                                                                              : choice.assetType),
                -1, false, false, false)
                              : juce::Image();

        TreeViewCustomItem* node = nullptr;
        if (choice.favourite)
        {
            node = makeFavouriteNode (*xml, entry, facts);
        }
        else
        {
            auto copy = std::make_unique<juce::XmlElement> (*xml);
            copy->setAttribute ("type", "fileNode");
            copy->setAttribute ("name", entry.fileName);
            copy->setAttribute ("function", entry.file.getFullPathName());
            copy->setAttribute ("favoriteFilePath", "");
            node =
                new TreeViewCustomItem (nodeTypes::fileNode, copy.release(), ownerTree, entry.isDirectory, entry.file,
                                        scanThread, true, icon, choice.assetType, choice.sysexType, choice.product);
        }
        if (node == nullptr)
            continue;
        addSubItem (node);
        made.push_back (node);
    }

    if (auto* panel = findPanel())
        for (auto* node : made)
            panel->getCurrentlySeekingPathForNode (node);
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
    const auto get = [&] (const char* name) { return parentXml.getStringAttribute (name); };
    const auto text =
        makeNodeText ({ "name",
                        target.getFileName(),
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
    return new TreeViewCustomItem (nodeTypes::xmlNode, element.release(), ownerTree, false, target, scanThread, true,
                                   icon, AssetTypes::FAVORITE, 1024, -1);
}

//==============================================================================
void TreeViewCustomItem::itemClicked (const juce::MouseEvent& e)
{
    if (auto* panel = findPanel())
    {
        auto* top = ownerTree.findRootNodeOfItem (this);
        panel->setSought (nodeFile.getFullPathName(),
                          attribute (top != nullptr ? top->getItemXML() : nullptr, "function"));
    }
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
        if (nodeElement != nullptr && nodeAssetType == AssetTypes::FILE && nodeType == nodeTypes::xmlNode)
            kind = AssetTypes::FOLDER;
        if (nodeFile != juce::File() || nodeElement == nullptr)
        {
            const auto image = helper->getIconForFileType (kind, -1, false, false, false);
            if (image.isValid())
                nodeIcon = image;
        }
    }
    if (nodeType == nodeTypes::xmlNode && nodeElement != nullptr)
    {
        const auto name = nodeElement->getStringAttribute ("icon");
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
    if (dropTarget != nullptr)
        dropTarget->setBounds (getItemPosition (false).withHeight (getLaidOutHeight()));

    auto* panel = findPanel();
    if (panel == nullptr)
        return;

    if (isSelected())
    {
        g.setColour (Nyo_TreePanelComponent::brighterOrDarker (panel->panelColour, panel->targetSelectedColorOffset));
        g.fillRect (0, 0, width, height);
    }

    updateIcon (true);
    if (nodeElement != nullptr)
    {
        g.setColour (panel->fontUseContrast ? panel->panelColour.contrasting (1.0f) : panel->fontColour);
        g.setFont (panel->nodeFont);
        const auto text =
            nodeElement->hasTagName ("NODE") ? nodeElement->getStringAttribute ("name") : nodeFile.getFileName();
        g.drawText (text, panel->textOffsetX, panel->textOffsetY, width - panel->textOffsetX,
                    height - panel->textOffsetY, juce::Justification::topLeft, false);
        if (nodeIcon.isValid())
            g.drawImageAt (nodeIcon, panel->iconOffsetX, panel->iconOffsetY);
    }
    else
    {
        FileBrowserLookAndFeel::of (ownerTree).drawFileBrowserRow (g, width, height, nodeFile.getFileName(), &nodeIcon,
                                                                   fileIsDirectory, isSelected());
    }

    if (nodeSysexType >= 1 && nodeSysexType <= 1023 && nodeProduct != gQOR_FX_MODEL_NUM
        && panel->otherModelOverlay.isValid())
        g.drawImageAt (panel->otherModelOverlay, panel->iconOffsetX, panel->iconOffsetY);
}
