/*
 * Builds a folder tree from an XML document and walks it, a step at a time, to the folder that the
 * current view last showed. setSource makes a new tree when it is given another document and takes
 * the first step; where a node has to open first it returns with isSeeking still set, and
 * getCurrentlySeekingPathForNode goes on from the node it is handed. soughtFunction, soughtPath
 * and isSeeking carry the walk between these calls, while the view's attributes defaultTreeNode
 * and defaultViewPath keep the place reached. Folder scans run on one scan thread, whose jobs and
 * scanners are kept until they can be deleted without waiting for it.
 */
#include "Nyo_TreePanelComponent.h"

#include "AssetManager/tree/RetiredTreeScans.h"

#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "framework/XmlAttributeReader.h"
#include "skins/SkinManager.h"

#include <algorithm>
#include <atomic>

namespace
{
// The value of soughtFunction and soughtPath while there is no target; either one holding it ends
// a walk step early.
constexpr const char* none = "NONE";

// A null item gives an empty string, so callers compare the result without testing the item first.
juce::String functionOf (const SourceTreeViewItem* item)
{
    return item != nullptr ? item->getItemAttribute ("function") : juce::String();
}

// Empty for a null item and for one without a file; pathLiesWithin takes an empty path as neither
// holding nor lying in anything.
juce::String pathOf (const SourceTreeViewItem* item)
{
    auto* file = item != nullptr ? item->getFile() : nullptr;
    return file != nullptr ? file->getFullPathName() : juce::String();
}

// Asking for the look must not bring a skin manager into being, so this can return null, which
// initSkin accepts.
juce::XmlElement* qmDocument()
{
    auto* skins = SkinManager::getInstanceWithoutCreating();
    return skins != nullptr ? skins->getQMXML() : nullptr;
}
} // namespace

Nyo_TreePanelComponent::Nyo_TreePanelComponent()
{
    setName ("Tree View");
    workspaceList = std::make_unique<juce::DirectoryContentsList> (nullptr, scanThread);
    // Without the helper workspaceFolder stays an empty File, and the test below then queues no
    // scan.
    if (auto* helper = QMXMLParserHelper::getInstance())
        workspaceFolder = juce::File (helper->getWorkSpacePath());
    // Registered before the thread starts, so the first scan cannot finish unheard.
    workspaceList->addChangeListener (this);
    // Setting the list's folder looks at the folder and opens it: that is the scan thread's work too. The message
    // thread reads the list only once its change message came.
    if (workspaceFolder != juce::File())
        runOnScanThread ([list = workspaceList.get(), folder = workspaceFolder]
                         { list->setDirectory (folder, true, true); });
    scanThread.startThread (juce::Thread::Priority::normal); // the middle priority of the old scale of 10
}

/** One job for the scan thread; it is kept (and deleted) by the panel, after the thread stopped. */
class Nyo_TreePanelComponent::ScanJob final : public juce::TimeSliceClient
{
public:
    explicit ScanJob (std::function<void()> work)
      : job (std::move (work))
    {
    }

    bool hasRun() const noexcept { return done.load(); }

private:
    // Runs the job once: the negative result makes the thread drop this client, and the flag stops
    // a second run.
    int useTimeSlice() override
    {
        if (! done.load() && job)
            job();
        done = true; // only now may the panel take it off the thread without waiting for the job
        return -1;
    }

    std::function<void()> job;
    // Written by the scan thread and read through hasRun by the panel, hence atomic.
    std::atomic<bool> done { false };
};

// Queues work for the scan thread. With one finished and one waiting job in scanJobs, the next
// call drops the first, keeps the second and adds its own as the last.
void Nyo_TreePanelComponent::runOnScanThread (std::function<void()> job)
{
    // Jobs are rare (a computer node's first opening): the ones that ran go when the next one comes.
    scanJobs.erase (std::remove_if (scanJobs.begin(), scanJobs.end(),
                                    [this] (const std::unique_ptr<ScanJob>& old)
                                    {
                                        // Removing a client whose time slice is running blocks
                                        // until that slice ends, so an unfinished job stays for a
                                        // later call.
                                        if (! old->hasRun())
                                            return false;
                                        scanThread.removeTimeSliceClient (old.get()); // it has returned or is about to
                                        return true;
                                    }),
                    scanJobs.end());
    // The panel takes ownership before the thread learns of the job, because the thread holds only
    // a bare pointer.
    scanJobs.push_back (std::make_unique<ScanJob> (std::move (job)));
    scanThread.addTimeSliceClient (scanJobs.back().get());
}

// Takes over a scanner that is no longer wanted and deletes it now or at a later sweep, depending
// on whether the thread is inside it.
void Nyo_TreePanelComponent::retireScanner (std::unique_ptr<AssetFolderScanner> scanner)
{
    if (scanner == nullptr)
        return;
    // Has to come before the sweep: a scanner may be deleted there only because it was already
    // given up.
    scanner->cancel();
    retiredScanners.push_back (std::move (scanner));
    deleteStoppedScanners();
}

void Nyo_TreePanelComponent::deleteStoppedScanners()
{
    // A given-up scanner that the thread is not inside leaves the thread at once (a scan that starts now sees that it
    // was given up and returns); one whose scan reads a file waits here for its next look at the sweep.
    const auto running = scanThread.isThreadRunning();
    // With the thread stopped nothing can be inside a scan, so the whole list is emptied.
    retiredScanners.erase (std::remove_if (retiredScanners.begin(), retiredScanners.end(),
                                           [running] (const std::unique_ptr<AssetFolderScanner>& scanner)
                                           { return ! running || ! scanner->isInsideScan(); }),
                           retiredScanners.end());
    // The 50 ms timer runs only while scanners are waiting. A running timer is not started again,
    // since that would put off its next tick each time another scanner is retired.
    if (retiredScanners.empty())
        scannerSweep.stopTimer();
    else if (! scannerSweep.isTimerRunning())
        scannerSweep.startTimer (50);
}

Nyo_TreePanelComponent::~Nyo_TreePanelComponent()
{
    treeXml = nullptr;
    scannerSweep.stopTimer();
    // The thread may be inside a scan held on a slow file: it is told to stop, and it goes with everything it may
    // still call into, to be deleted once it has stopped. The message thread never waits for it.
    scanThread.signalThreadShouldExit();
    // The list can outlive the panel in the remains, so it must no longer hold the panel as a
    // listener.
    workspaceList->removeChangeListener (this);
    // Comes before retiredScanners is emptied below, so that scanners given up here are carried
    // over as well.
    detachAndDeleteTree(); // the nodes give up their scans: the ones the thread is not inside go at once
    RetiredTreeScans::Remains remains;
    // A shared_ptr<void> made from a typed unique_ptr keeps the right deleter, which lets one list
    // own jobs, scanners and the directory list.
    for (auto& job : scanJobs)
        remains.owned.push_back (std::shared_ptr<void> (std::move (job)));
    for (auto& scanner : retiredScanners)
        remains.owned.push_back (std::shared_ptr<void> (std::move (scanner)));
    remains.owned.push_back (std::shared_ptr<void> (std::move (workspaceList)));
    remains.thread = std::move (scanThreadOwner);
    // Only null pointers are left in both containers after the moves above.
    scanJobs.clear();
    retiredScanners.clear();
    RetiredTreeScans::retire (std::move (remains));
}

// Takes the tree down in dependency order and does nothing when there is none. The view does not
// own its root item, so it lets go of it first; the items were made with a reference to the view,
// so they are deleted before it.
void Nyo_TreePanelComponent::detachAndDeleteTree()
{
    if (sourceTree != nullptr)
    {
        sourceTree->removeListener (this);
        if (rootTreeItem != nullptr)
            sourceTree->setRootItem (nullptr);
    }
    rootTreeItem.reset();
    sourceTree.reset();
}

//==============================================================================
juce::Colour Nyo_TreePanelComponent::brighterOrDarker (juce::Colour colour, double amount)
{
    // Moves the colour away from its own end of the scale: a perceived brightness of 0.8 gives a
    // darker result, 0.2 a brighter one, and exactly 0.5 counts as dark.
    return colour.getPerceivedBrightness() > 0.5f ? colour.darker ((float) amount) : colour.brighter ((float) amount);
}

// Drops one separator at most, so "/a/b/" becomes "/a/b", while a path of one character, such as
// the root "/", stays whole.
juce::String Nyo_TreePanelComponent::withoutTrailingSeparator (const juce::String& path)
{
    if (path.length() > 1 && path.endsWithChar (juce::File::getSeparatorChar()))
        return path.dropLastCharacters (1);
    return path;
}

// True for equal paths too, and case-sensitive. The test for an empty base matters: its prefix
// would be a lone separator, which every absolute path on a Unix-like system begins with. A base
// of "/" already ends in a separator and gets no second one.
bool Nyo_TreePanelComponent::pathLiesWithin (const juce::String& path, const juce::String& base)
{
    const auto p = withoutTrailingSeparator (path);
    const auto b = withoutTrailingSeparator (base);
    if (b.isEmpty() || p.isEmpty())
        return false;
    if (p == b)
        return true;
    // Whole components: ".../Banks2/x.syx" does not lie within ".../Bank".
    const auto prefix = b.endsWithChar (juce::File::getSeparatorChar()) ? b : b + juce::File::getSeparatorString();
    return p.startsWith (prefix);
}

//==============================================================================
void Nyo_TreePanelComponent::initSkin()
{
    // If the document or its TREEVIEWS section is missing, the earlier look stays in force, yet
    // skinLoaded still ends up true; the load is then repeated by changeSkinCallback and not by
    // every paint.
    skinLoaded = false;
    auto* document = qmDocument();
    auto* look = document != nullptr ? document->getChildByName ("TREEVIEWS") : nullptr;
    if (look != nullptr)
    {
        auto* typeface = SkinManager::getTypefaceAssetByFileNameAndTest (XmlAttributeReader::getString (*look, "font"));
        // A typeface that is not found falls back to the default font, which still gets the skin's
        // height.
        nodeFont = typeface != nullptr ? juce::Font (juce::Typeface::Ptr (typeface)) : juce::Font();
        nodeFont.setHeight ((float) XmlAttributeReader::getInt (*look, "fontSize", 0));
        // Read as hexadecimal alpha, red, green and blue: "ff204060" is opaque with red 20, green
        // 40 and blue 60.
        fontColour = juce::Colour ((juce::uint32) XmlAttributeReader::getString (*look, "fontColor").getHexValue64());
        fontUseContrast = XmlAttributeReader::getDouble (*look, "fontUseContrast", 0.0) != 0.0;
        rowHeight = XmlAttributeReader::getInt (*look, "rowHeight", 0);
        indentRoot = XmlAttributeReader::getInt (*look, "indentRoot", 0);
        indentChildren = XmlAttributeReader::getInt (*look, "indentChildren", 0);
        textOffsetX = XmlAttributeReader::getInt (*look, "textOffsetX", 0);
        textOffsetY = XmlAttributeReader::getInt (*look, "textOffsetY", 0);
        iconOffsetX = XmlAttributeReader::getInt (*look, "iconOffsetX", 0);
        iconOffsetY = XmlAttributeReader::getInt (*look, "iconOffsetY", 0);
        panelColorOffset = XmlAttributeReader::getDouble (*look, "panelColorOffset", 0.0);
        lineColorOffset = XmlAttributeReader::getDouble (*look, "lineColorOffset", 0.0);
        targetSelectedColorOffset = XmlAttributeReader::getDouble (*look, "targetSelectedColorOffset", 0.0);
        targetActiveColorOffset = XmlAttributeReader::getDouble (*look, "targetActiveColorOffset", 0.0);
    }
    auto* overlays = document != nullptr ? document->getChildByName ("ICONOVERLAYS") : nullptr;
    auto* noop = overlays != nullptr ? overlays->getChildByName ("NOOP") : nullptr;
    // Images are found by the hash of their file name. Without an entry the overlay is emptied, so
    // the previous skin's image does not linger.
    otherModelOverlay = noop != nullptr
                            ? SkinManager::getImageFromHashcodeAndTest (XmlAttributeReader::getString (*noop, "image").hashCode64())
                            : juce::Image();
    ++lookNumber;
    skinLoaded = true;
    // indentRoot may have changed, and it sets the tree's left edge.
    resized();
}

void Nyo_TreePanelComponent::changeSkinCallback()
{
    // With the pointer forgotten, the next setSource that brings a document sees a change and
    // rebuilds the nodes, even if the new element lies at the old address.
    treeXml = nullptr;
    initSkin();
    repaint();
}

// Walks up to the nearest parent that is an owner. It searches afresh on each call, so it follows
// the panel when it is moved, and gives null while the panel sits in no owner.
iSourceTreeOwner* Nyo_TreePanelComponent::findOwner() const
{
    for (auto* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (auto* owner = dynamic_cast<iSourceTreeOwner*> (c))
            return owner;
    return nullptr;
}

//==============================================================================
void Nyo_TreePanelComponent::showSourceTreeView()
{
    detachAndDeleteTree();

    sourceTree = std::make_unique<SourceTreeView> (juce::String(), *workspaceList);
    addAndMakeVisible (sourceTree.get());
    sourceTree->setIndentSize (indentChildren);
    sourceTree->setLineColour (brighterOrDarker (panelColour, lineColorOffset));

    rootTreeItem =
        std::make_unique<TreeViewCustomItem> (nodeTypes::xmlNode, treeXml, *sourceTree, true, workspaceFolder,
                                              scanThread, false, juce::Image(), AssetTypes::FILE, 1024, -1);
    sourceTree->addListener (this);
    sourceTree->setRootItem (rootTreeItem.get());
    // The root row is hidden below, so its children can be seen only while it is open; it is
    // opened after the view has it as its root.
    rootTreeItem->setOpen (true);
    sourceTree->setMultiSelectEnabled (false);
    sourceTree->setRootItemVisible (false);

    setColor (panelColour);
    resized();
    sourceTree->resized();

    if (auto* owner = findOwner())
    {
        owner->setTreePanelWidth (1);
        owner->setTreePanelWidth (-1);
    }
}

void Nyo_TreePanelComponent::setColor (juce::Colour colour)
{
    // Kept even without a tree, because showSourceTreeView applies it to the one it builds.
    panelColour = colour;
    if (sourceTree != nullptr)
    {
        sourceTree->setColor (colour);
        sourceTree->setLineColour (brighterOrDarker (panelColour, lineColorOffset));
    }
    repaint();
}

// Reads the name last stored in the view rather than the tree's selection, so it also answers when
// there is no tree.
juce::String Nyo_TreePanelComponent::getCurrentlySelectedItemParentXMLNodeName() const
{
    auto* owner = findOwner();
    auto* view = owner != nullptr ? owner->getViewXml() : nullptr;
    return view != nullptr ? XmlAttributeReader::getString (*view, "defaultTreeNode") : juce::String();
}

// Stores where the tree stands, for setSource to return to. The function comes from the tree node
// that the selection belongs to, the path from the selected item itself. Both are written or
// neither: if the selection, its node or the view is missing, the earlier pair stays.
void Nyo_TreePanelComponent::setCurrentlySelectedItemParentXMLNodeName()
{
    if (sourceTree == nullptr)
        return;
    auto* selected = sourceTree->getSelectedItem (0);
    auto* nodeXml = sourceTree->getSelectedItemTreeNodeParentXML (0);
    auto* owner = findOwner();
    auto* view = owner != nullptr ? owner->getViewXml() : nullptr;
    if (selected == nullptr || nodeXml == nullptr || view == nullptr)
        return;
    view->setAttribute ("defaultTreeNode", XmlAttributeReader::getString (*nodeXml, "function"));
    view->setAttribute ("defaultViewPath", pathOf (selected));
}

// Depth-first search that starts with the item itself and returns the first match. It sees only
// sub-items that exist already, so folders not yet opened may hide nothing but an absent result.
SourceTreeViewItem* Nyo_TreePanelComponent::doesParentContainChildWithName (SourceTreeViewItem* item,
                                                                            const juce::String& function) const
{
    if (item == nullptr)
        return nullptr;
    if (item->hasItemXML() && functionOf (item) == function)
        return item;
    for (int i = 0; i < item->getNumSubItems(); ++i)
        if (auto* found = doesParentContainChildWithName (item->getSubItem (i), function))
            return found;
    return nullptr;
}

// Same search order as above, but for the item made from one particular XML element; a null
// element matches nothing.
SourceTreeViewItem* Nyo_TreePanelComponent::findXMLNodeFromParent (SourceTreeViewItem* item,
                                                                   const juce::XmlElement* element) const
{
    if (item == nullptr || element == nullptr)
        return nullptr;
    if (item->hasThisItemXML (element))
        return item;
    for (int i = 0; i < item->getNumSubItems(); ++i)
        if (auto* found = findXMLNodeFromParent (item->getSubItem (i), element))
            return found;
    return nullptr;
}

// The second true deselects the other items first; a null item leaves the selection alone.
void Nyo_TreePanelComponent::selectOnly (SourceTreeViewItem* item)
{
    if (item != nullptr)
        item->setSelected (true, true);
}

//==============================================================================
void Nyo_TreePanelComponent::setSource (const juce::String& path, juce::XmlElement* newTreeXml)
{
    // Building the tree needs the skin's indents and colours, and this can run before the first
    // paint.
    if (! skinLoaded)
        initSkin();

    auto* helper = QMXMLParserHelper::getInstance();
    auto* owner = findOwner();
    auto* view = owner != nullptr ? owner->getViewXml() : nullptr;
    auto r = view != nullptr ? XmlAttributeReader::getString (*view, "defaultTreeNode") : juce::String();
    auto p = view != nullptr ? XmlAttributeReader::getString (*view, "defaultViewPath") : juce::String();
    if (helper == nullptr || helper->getPathFromXMLDefine (r).isEmpty())
    {
        r = withoutTrailingSeparator (r);
        p = withoutTrailingSeparator (p);
    }

    const auto* oldTreeXml = treeXml;
    if (newTreeXml != oldTreeXml)
    {
        // No target is set while the new tree is built, so a node that asks during the build is
        // not sent after the old path. The real target follows once the tree stands.
        soughtFunction = none;
        soughtPath = none;
        isSeeking = false;
        treeXml = newTreeXml;
        showSourceTreeView();
        soughtFunction = r;
        soughtPath = p;
        isSeeking = true;
    }
    if (sourceTree == nullptr || rootTreeItem == nullptr)
        return;

    // A call with the same document skips the block above, so the view's present node is read here
    // for it.
    if (treeXml != nullptr && view != nullptr)
        soughtFunction = XmlAttributeReader::getString (*view, "defaultTreeNode");

    // From here on m is the function of the selected item and n that of its tree node parent; both
    // are empty without a selection. r and p are the stored node and path, t is the path to reach,
    // s the item the step starts from and a its path.
    juce::String m, n;
    if (auto* selected = sourceTree->getSelectedItem (0))
    {
        m = functionOf (selected);
        if (auto* parentNode = sourceTree->getSelectedItemTreeNodeParent())
        {
            n = functionOf (parentNode);
            if (auto* xmlNode = sourceTree->getSelectedItemParentXMLNodeXML (0);
                xmlNode != nullptr && XmlAttributeReader::getString (*xmlNode, "favoriteFilePath").isNotEmpty())
                soughtFunction = "UTILITIES_FAVORITES";
        }
    }

    auto t = path;
    // Below the computer's drives the selected item's own function takes the place of the stored
    // one, which makes m equal r and keeps the selection as the starting point.
    if (n == "COMPUTER_ROOT_DRIVES" && m != r)
        r = m;

    SourceTreeViewItem* s = nullptr;
    auto* selected = sourceTree->getSelectedItem (0);
    // With an unchanged tree and a fitting selection the walk starts there and heads for the path
    // argument. Otherwise the argument is dropped and the view's stored path is the target.
    if (newTreeXml == oldTreeXml && selected != nullptr && (m == r || m == "COMPUTER_ROOT_DRIVES"))
    {
        s = selected;
    }
    else
    {
        const auto stored = view != nullptr ? XmlAttributeReader::getString (*view, "defaultViewPath") : p;
        t = helper != nullptr ? helper->expandWorkspaceDirectory (stored) : stored;
        auto* element = helper != nullptr && treeXml != nullptr
                            ? helper->getWorkspaceParentNodeFromPath (treeXml, t, soughtFunction)
                            : nullptr;
        if (t.isEmpty())
            t = stored;
        // An element that is null or has no item yet leaves the root as the starting point, so s
        // is not null from here on.
        s = findXMLNodeFromParent (rootTreeItem.get(), element);
        if (s == nullptr)
            s = rootTreeItem.get();
        auto* top = sourceTree->findRootNodeOfItem (s);
        // If the selection was under another function, or the top node is closed, the step starts
        // from that top node, opened, so that the walk descends through its children.
        if (n != r || (top != nullptr && top != s && ! top->isOpen()))
        {
            if (top != nullptr && top != s)
                s = top;
            s->setOpen (true);
            selectOnly (s);
        }
        else
        {
            selectOnly (s);
        }
    }

    // Step into the walk.
    t = withoutTrailingSeparator (juce::File::isAbsolutePath (t) ? juce::File (t).getFullPathName() : t);
    const auto a = withoutTrailingSeparator (pathOf (s));
    // Set before anything is opened below, so a node that asks for its target while opening finds
    // the new one.
    soughtPath = t;
    isSeeking = true;

    if (m == "COMPUTER_ROOT_DRIVES" && ! p.contains ("COMPUTER_ROOT_DRIVES") && ! s->isOpen())
    {
        s->setOpen (true);
        return;
    }
    if (t == a)
    {
        isSeeking = false;
        selectOnly (s);
        setCurrentlySelectedItemParentXMLNodeName();
        return;
    }
    // Without children there is nothing to compare. The item is opened if the target lies inside
    // it, and isSeeking stays set in either case for getCurrentlySeekingPathForNode to go on.
    if (s->getNumSubItems() == 0)
    {
        if (pathLiesWithin (t, a))
        {
            selectOnly (s);
            s->setOpen (true);
        }
        return;
    }
    if (pathLiesWithin (t, a) && ! s->isOpen())
    {
        selectOnly (s);
        s->setOpen (true);
        return;
    }
    // Takes one level only. For t "/W/Banks/A" and s at "/W", the child "/W/Banks" holds the
    // target, so it is selected and opened and the call ends; "/W/Banks/A" is left to the next
    // step.
    for (int i = 0; i < s->getNumSubItems(); ++i)
    {
        auto* c = s->getSubItem (i);
        const auto cPath = withoutTrailingSeparator (pathOf (c));
        if (cPath == t)
        {
            isSeeking = false;
            selectOnly (c);
            setCurrentlySelectedItemParentXMLNodeName();
            return;
        }
        if (pathLiesWithin (t, cPath) || functionOf (c).contains ("COMPUTER_ROOT_DRIVES"))
        {
            selectOnly (c);
            c->setOpen (true);
            // setOpen reports only a change, so a child that was open already is told here.
            c->itemOpennessChanged (true);
            return;
        }
    }
    // No child leads to the target: the walk ends and the present selection becomes the stored
    // place.
    setCurrentlySelectedItemParentXMLNodeName();
    isSeeking = false;
}

// The next step of the walk, seen from one node. Returns the sought path while the walk goes on or
// has just arrived, and an empty string when this node has no part in it. The selection is stored
// first, even if no walk is under way.
juce::String Nyo_TreePanelComponent::getCurrentlySeekingPathForNode (TreeViewCustomItem* node)
{
    if (node == nullptr || sourceTree == nullptr)
        return {};
    setCurrentlySelectedItemParentXMLNodeName();
    if (soughtFunction == none || soughtPath == none)
        return {};

    const auto favouritePath = node->getItemAttribute ("favoriteFilePath");
    // Keeps the walk out of XML nodes that are neither above nor below the sought function. Plain
    // folder nodes and favourites skip this test.
    if (node->getItemType() == nodeTypes::xmlNode && node->hasItemXML() && favouritePath.isEmpty())
        if (sourceTree->findChildItemMatchingXML (node, "function", soughtFunction) == nullptr
            && sourceTree->findParentItemMatchingXML (node, "function", soughtFunction) == nullptr)
            return {};

    auto a = pathOf (node);
    // A favourite stands for the path in its attribute, not for its own file.
    if (favouritePath.isNotEmpty())
        a = favouritePath;

    // With no walk under way, a node whose path is the last sought one is selected again, but only
    // below the sought function, so the same folder under another node is left alone.
    if (! isSeeking)
    {
        const auto underFunction = sourceTree->findParentItemMatchingXML (node, "function", soughtFunction) != nullptr;
        if (withoutTrailingSeparator (a) == withoutTrailingSeparator (soughtPath) && ! node->isSelected()
            && underFunction)
        {
            selectOnly (node);
            setCurrentlySelectedItemParentXMLNodeName();
        }
        return {};
    }

    const auto t = withoutTrailingSeparator (soughtPath);
    a = withoutTrailingSeparator (a);
    const auto wasSeeking = isSeeking;

    if (t == a)
    {
        isSeeking = false;
        selectOnly (node);
        setCurrentlySelectedItemParentXMLNodeName();
        return soughtPath;
    }

    if (node->getNumSubItems() == 0)
    {
        if (pathLiesWithin (t, a))
        {
            selectOnly (node);
            node->setOpen (true);
        }
        isSeeking = wasSeeking;
        if (! wasSeeking)
            setCurrentlySelectedItemParentXMLNodeName();
        return soughtPath;
    }

    const auto isComputerDrives = functionOf (node) == "COMPUTER_ROOT_DRIVES";
    for (int i = 0; i < node->getNumSubItems(); ++i)
    {
        auto* c = node->getSubItem (i);
        const auto cPath = withoutTrailingSeparator (pathOf (c));
        if (cPath == t)
        {
            isSeeking = false;
            selectOnly (c);
            setCurrentlySelectedItemParentXMLNodeName();
            return soughtPath;
        }
        // One level per call again: the child is opened and the flag stays set for the step after
        // it.
        if (pathLiesWithin (t, cPath) && (! isComputerDrives || cPath.isNotEmpty()))
        {
            isSeeking = true;
            selectOnly (c);
            c->setOpen (true);
            return soughtPath;
        }
    }
    // Unlike the end of setSource, a level without a match keeps the walk alive, so a later call
    // can still find the folder.
    isSeeking = true;
    return soughtPath;
}

//==============================================================================
void Nyo_TreePanelComponent::paint (juce::Graphics& g)
{
    if (! skinLoaded)
        initSkin();
    if (sourceTree == nullptr)
        return;
    g.setColour (brighterOrDarker (panelColour, panelColorOffset));
    g.drawRect (sourceTree->getBounds(), 1);
}

void Nyo_TreePanelComponent::resized()
{
    // Clamped at zero: a panel 10 wide with an indent of 16 would otherwise give a width of -6.
    if (sourceTree != nullptr)
        sourceTree->setBounds (indentRoot, 0, juce::jmax (0, getWidth() - indentRoot), getHeight());
}

void Nyo_TreePanelComponent::selectionChanged()
{
    // Change messages are delivered later and merged, so several quick selections may reach the
    // listeners as one.
    sendChangeMessage();
}

void Nyo_TreePanelComponent::fileClicked (const juce::File& file, const juce::MouseEvent& e)
{
    // The second press of a double click is ignored here; the first has already done the work.
    if (sourceTree == nullptr || e.getNumberOfClicks() >= 2)
        return;
    auto* owner = findOwner();

    if (e.mods.isRightButtonDown())
    {
        const auto command =
            owner != nullptr ? owner->showNodeMenu (sourceTree->getSelectedItemParentXML (0), sourceTree.get()) : 0;
        // The tree may have been deleted while the menu was up, so it is tested again before use.
        if (sourceTree == nullptr)
            return;
        if (command != 0)
            if (auto* selected = sourceTree->getSelectedItem (0))
                if (auto* parent = selected->getParentItem())
                    parent->treeHasChanged();
        // The node selected before the right click, which the view still shows, even when nodes opened, closed or
        // were scanned since and its row moved.
        auto* k = sourceTree->getLastSelectedItem();
        constexpr int openNode = 75, addViewToFavorites = 63;
        // Any other result, including 0 for no command, puts the earlier selection back and makes
        // it the sought place. After these two commands the present selection stays and is stored
        // instead.
        if (k != nullptr && command != openNode && command != addViewToFavorites)
        {
            soughtPath = pathOf (k);
            soughtFunction = functionOf (k);
            selectOnly (k);
        }
        else
        {
            setCurrentlySelectedItemParentXMLNodeName();
        }
        return;
    }

    // Stored before the owner is called, so the view's attributes already name the clicked node
    // when the owner loads its content.
    setCurrentlySelectedItemParentXMLNodeName();
    auto* selectedXml = sourceTree->getSelectedItemParentXML (0);
    // A favourite loads a saved view instead of a folder. One whose path is not absolute loads
    // nothing, and setSources is skipped for it as well.
    if (auto* selected = sourceTree->getSelectedItem (0))
        if (const auto favourite = selected->getItemAttribute ("favoriteFilePath"); favourite.isNotEmpty())
        {
            if (owner != nullptr && juce::File::isAbsolutePath (favourite))
                owner->loadViewXMLFromFavorites (juce::File (favourite), false);
            return;
        }
    if (owner != nullptr)
        owner->setSources (file.getFullPathName(), this, selectedXml);
}

void Nyo_TreePanelComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // The list also reports while it is still scanning; only the finished state is passed on.
    if (source == workspaceList.get() && ! workspaceList->isStillLoading())
        sendChangeMessage();
}
