/*
 * Lies over one row of the source tree, decides what a drag dropped there would do, and carries it
 * out between two asset databases. While the drag moves, it works out an operation from the
 * modifier keys and the disks, then a drop mode that either forbids the drop or allows it, and
 * shows the result as a cursor. The drop uses the mode the last move settled, asks for the target
 * folder's database, and continues in a callback that may come later, so each later step checks
 * again that this component still exists. A drag that came from the tree needs the source folder's
 * database too, and waits as a pending drop while that folder is still being scanned. Ordinary
 * mouse events are passed on to the tree's content below, so the row still behaves like a tree
 * row.
 */
#include "TreeViewCustomItemDnDTargetComponent.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/tree/Nyo_TreePanelComponent.h"
#include "AssetManager/tree/SourceTreeView.h"
#include "AssetManager/tree/TreeViewCustomItem.h"
#include "AssetManager/views/Nyo_ListViewComponent.h"
#include "core/SettingsKeys.h"
#include "framework/DialogService.h"
#include "framework/DragAndDropContainer.h"
#include "framework/PlatformFiles.h"
#include "framework/XmlAttributeReader.h"
#include "windows/MDICursorManager.h"

TreeViewCustomItemDnDTargetComponent::TreeViewCustomItemDnDTargetComponent (const juce::String& path)
  : targetPath (path)
{
    setName ("Tree Node Drop Target");
}

TreeViewCustomItemDnDTargetComponent::~TreeViewCustomItemDnDTargetComponent()
{
    // Both registrations hold a plain pointer to this object, so they must end before it does;
    // otherwise a key press or a change notice would call into a deleted component.
    unhookEscape();
    if (pending.source != nullptr)
        pending.source->removeChangeListener (this);
}

//==============================================================================
TreeViewCustomItemDnDTargetComponent::Operation
TreeViewCustomItemDnDTargetComponent::chooseOperation (bool sameDevice, const juce::ModifierKeys& mods)
{
    // On one disk the plain drag moves, and across disks it copies, so Shift is only looked at in
    // the second case. The order of the tests settles combinations: on one disk Command with Alt
    // gives copy, across disks Shift with Alt gives move.
    if (sameDevice)
    {
        if (mods.isCommandDown())
            return Operation::copy;
        if (mods.isAltDown())
            return Operation::swap;
        return Operation::move;
    }
    if (mods.isShiftDown())
        return Operation::move;
    if (mods.isAltDown())
        return Operation::swap;
    return Operation::copy;
}

int TreeViewCustomItemDnDTargetComponent::cursorFor (Operation operation)
{
    switch (operation)
    {
        case Operation::copy:
            return cursorTypes::COPY;
        case Operation::swap:
            return cursorTypes::SWAP;
        case Operation::move:
            // Move leaves the switch and is returned below it, so the function also has a result
            // for a value outside the enumeration.
            break;
    }
    return cursorTypes::MOVE;
}

juce::String TreeViewCustomItemDnDTargetComponent::nameOf (Operation operation)
{
    switch (operation)
    {
        case Operation::copy:
            return "copy";
        case Operation::swap:
            return "swap";
        case Operation::move:
            break;
    }
    return "move";
}

// The answer is 1 for a drop that must do nothing, 2 for a move and 3 for a copy; dropInto stops
// at 1 and passes 3 on as its insert flag. A swap always gives 1 here.
int TreeViewCustomItemDnDTargetComponent::chooseDropMode (Operation operation, const juce::String& target,
                                                          const juce::String& source, const juce::String& dragged,
                                                          bool hasSourceHost, bool targetIsFolder,
                                                          bool targetIsTopLevel, bool draggedIsSkinNode)
{
    // With the trailing separator cut, "/a/b/" and "/a/b" compare equal as text, which the two
    // equality tests below depend on.
    const auto t = Nyo_TreePanelComponent::withoutTrailingSeparator (target);
    const auto s = Nyo_TreePanelComponent::withoutTrailingSeparator (source);
    const auto d = Nyo_TreePanelComponent::withoutTrailingSeparator (dragged);
    if (t == s || ! hasSourceHost || ! targetIsFolder || targetIsTopLevel || operation == Operation::swap)
        return 1;
    // A folder can't be dropped onto itself.
    if (d == t)
        return 1;

    // Both paths are tested first because juce::File expects an absolute path; an empty or
    // relative one simply counts as not inside. The child may lie at any depth below the parent.
    const auto inside = [] (const juce::String& child, const juce::String& parent)
    {
        return juce::File::isAbsolutePath (child) && juce::File::isAbsolutePath (parent)
               && juce::File (child).isAChildOf (juce::File (parent));
    };
    // A folder can't go into its own subtree: with "/a/b" dragged onto "/a/b/c", copy and move
    // both give 1. A move is also refused when the dragged path already lies below the target:
    // "/a/b/x.syx" onto "/a" gives 1 as a move but 3 as a copy.
    auto mode = 1;
    if (operation == Operation::copy)
        mode = inside (t, d) ? 1 : 3;
    else
        mode = (inside (d, t) || inside (t, d)) ? 1 : 2;

    // A node that comes from the skin's description is never copied or moved, whatever the paths
    // allowed.
    if (mode != 1 && draggedIsSkinNode)
        mode = 1;
    return mode;
}

iDBHost* TreeViewCustomItemDnDTargetComponent::findSourceHost (juce::Component* source)
{
    // Only the tree and the asset lists' tables drag assets of a database. Anything else that lies inside a host (the
    // control strip's preset display, for one) drags something that is not the host's selection.
    if (auto* host = dynamic_cast<iDBHost*> (source))
        return host;
    // The table itself is no host, so the list around it is returned, and a table outside such a
    // list gives null.
    if (dynamic_cast<juce::TableListBox*> (source) != nullptr)
        if (auto* list = source->findParentComponentOfClass<Nyo_ListViewComponent>())
            return list;
    return nullptr;
}

//==============================================================================
SourceTreeView* TreeViewCustomItemDnDTargetComponent::findTree() const
{
    return findParentComponentOfClass<SourceTreeView>();
}

Nyo_TreePanelComponent* TreeViewCustomItemDnDTargetComponent::findPanel() const
{
    return findParentComponentOfClass<Nyo_TreePanelComponent>();
}

// Finds the row by position in the tree's content rather than by this component's own place. Only
// the height counts for the search. On false the output arguments are left as they were, so
// callers must give them starting values.
bool TreeViewCustomItemDnDTargetComponent::findNodeUnder (int x, int y, juce::String& path, bool& isFolder,
                                                          bool& isTopLevel) const
{
    auto* tree = findTree();
    auto* content = tree != nullptr ? tree->getContentComponent() : nullptr;
    if (content == nullptr)
        return false;
    const auto where = content->getLocalPoint (this, juce::Point<int> (x, y));
    juce::Rectangle<int> position;
    auto* item = content->findItemAt (where.y, position);
    if (item == nullptr || item->getFile() == nullptr)
        return false;
    path = item->getFile()->getFullPathName();
    auto* node = dynamic_cast<TreeViewCustomItem*> (item);
    // A row of another item class counts as no folder, which makes chooseDropMode forbid the drop.
    isFolder = node != nullptr && node->isDirectory();
    isTopLevel = item->getParentItem() == tree->getRootItem();
    return true;
}

// The tree answers with the path of its first selected node, a list with the folder of its
// database. The result is empty when there is no host, selection, file or database.
juce::String TreeViewCustomItemDnDTargetComponent::sourcePathOf (iDBHost* host) const
{
    if (host == nullptr)
        return {};
    if (auto* tree = dynamic_cast<SourceTreeView*> (host))
    {
        auto* selected = tree->getSelectedItem (0);
        return selected != nullptr && selected->getFile() != nullptr ? selected->getFile()->getFullPathName()
                                                                     : juce::String();
    }
    auto* db = host->getDataBase();
    return db != nullptr ? juce::File (db->dbPath).getFullPathName() : juce::String();
}

void TreeViewCustomItemDnDTargetComponent::setCursor (int kind)
{
    // Remembered even when there is no cursor manager to show it.
    lastCursor = kind;
    if (auto* cursors = MDICursorManager::getInstance())
    {
        if (kind == cursorTypes::NORM)
            cursors->setCursorNormal (this);
        else
            cursors->setCursorCustom (this, static_cast<cursorTypes::cursorTypes> (kind));
    }
}

//==============================================================================
bool TreeViewCustomItemDnDTargetComponent::isInterestedInDrag (const juce::String&, juce::Component* source)
{
    return findSourceHost (source) != nullptr;
}

void TreeViewCustomItemDnDTargetComponent::dragEntered (const juce::String&, juce::Component* source, int, int)
{
    deviceAnswer.reset(); // a new drag: the places may have moved to other disks since the last
    if (findSourceHost (source) == nullptr)
        return;
    // No operation is known yet at this point; the first dragMoved picks the real cursor.
    lastCursor = cursorTypes::KEEP;
    if (auto* cursors = MDICursorManager::getInstance())
        cursors->setCursorCustom (this);
    isHighlighted = true;
    repaint();
}

void TreeViewCustomItemDnDTargetComponent::dragMoved (const juce::String&, juce::Component* source, int x, int y,
                                                      const juce::MouseEvent& e)
{
    auto* host = findSourceHost (source);
    if (host == nullptr)
        return;

    // When no row with a file is found, targetPath keeps its earlier value but isFolder stays
    // false, so the mode becomes 1 and the cursor shows that nothing can be dropped.
    bool isFolder = false, isTopLevel = false;
    juce::String path;
    if (findNodeUnder (x, y, path, isFolder, isTopLevel))
        targetPath = path;
    const auto t = targetPath;
    const auto s = sourcePathOf (host);
    const auto operation = chooseOperation (isOnSameDevice (s, t), e.mods);

    juce::String dragged;
    bool skinNode = false;
    if (auto* tree = dynamic_cast<SourceTreeView*> (host))
    {
        // For a tree drag the source and the dragged path are the same node, so dropping it back
        // on its own row already fails the first test of chooseDropMode.
        dragged = s;
        auto* selected = tree->getSelectedItem (0);
        skinNode = selected != nullptr && selected->getItemType() == nodeTypes::xmlNode;
    }
    else if (auto* db = host->getDataBase())
    {
        // The first selected asset stands for the whole selection in the path tests, and an empty
        // selection leaves the dragged path empty.
        const auto& selection = *host->getCurrentlySelectedIndexes();
        if (! selection.isEmpty())
            if (auto* info = db->getAssetInfo (selection.getFirst(), AssetTypes::ANY))
                dragged = info->path;
        // Here every selected asset counts: a single skin node among them forbids the whole drop.
        for (const auto index : *host->getCurrentlySelectedIndexes())
            if (auto* info = db->getAssetInfo (index, AssetTypes::ANY))
                if (info->nodeXml != nullptr && XmlAttributeReader::getString (*info->nodeXml, "type") == "xmlNode")
                    skinNode = true;
    }

    // The source host was checked at the top, hence the fixed true.
    dropMode = chooseDropMode (operation, t, s, dragged, true, isFolder, isTopLevel, skinNode);
    setCursor (dropMode == 1 ? (int) cursorTypes::NOOP : cursorFor (operation));
    isHighlighted = true;
    repaint();
}

bool TreeViewCustomItemDnDTargetComponent::isOnSameDevice (const juce::String& source, const juce::String& target)
{
    // A look at both places on the disk: once per drag and pair of places, not at every move of the mouse.
    const auto from = source.isNotEmpty() ? source : target;
    // The stored answer holds only for the exact pair it was asked for. An empty source is
    // replaced by the target, which is then compared with itself.
    if (! deviceAnswer.has_value() || deviceSource != from || deviceTarget != target)
    {
        deviceSource = from;
        deviceTarget = target;
        deviceAnswer = PlatformFiles::areOnSameDeviceAsInstalled (juce::File (from), juce::File (target));
    }
    return *deviceAnswer;
}

void TreeViewCustomItemDnDTargetComponent::dragExited (const juce::String&, juce::Component*)
{
    // Forgets the disk answer, so the next drag over this row looks again.
    deviceAnswer.reset();
    setCursor (cursorTypes::NORM);
    isHighlighted = false;
    repaint();
}

void TreeViewCustomItemDnDTargetComponent::dragDropped (const juce::String& description, juce::Component* source, int x,
                                                        int y, const juce::MouseEvent& e)
{
    // The look is reset before anything can return early, so the highlight never outlasts the
    // drag.
    setCursor (cursorTypes::NORM);
    isHighlighted = false;
    repaint();

    bool isFolder = false, isTopLevel = false;
    juce::String path;
    if (! findNodeUnder (x, y, path, isFolder, isTopLevel))
        return;
    targetPath = path;

    auto* host = findSourceHost (source);
    auto* manager = AssetManager::getInstance();
    if (host == nullptr || ! isFolder || manager == nullptr)
    {
        sendChangeMessage();
        return;
    }

    // Everything the later steps need is gathered by value, since the callback may run after this
    // function and its arguments are gone. The modifiers are read again now, whereas the mode is
    // the one from the last dragMoved.
    Drop drop;
    drop.source = source;
    drop.description = description;
    drop.operation = chooseOperation (isOnSameDevice (sourcePathOf (host), targetPath), e.mods);
    drop.mode = dropMode;
    // The folder's database may have to be made first, from what a worker reads: the drop goes on once it is there
    // (at once when it is open).
    juce::Component::SafePointer<TreeViewCustomItemDnDTargetComponent> self (this);
    // Must be set before the request: when the database is already open the callback runs inside
    // the call and clears the flag, and setting it afterwards would leave it on.
    dropUnderWay = true;
    manager->requestDatabaseForPath (targetPath,
                                     [self, drop] (AssetDB::Ptr target)
                                     {
                                         // The row's component may have been deleted while the
                                         // database was being made, for instance because the row
                                         // scrolled out of view.
                                         if (self == nullptr)
                                             return;
                                         self->dropUnderWay = false;
                                         self->dropInto (target, drop);
                                     });
}

void TreeViewCustomItemDnDTargetComponent::dropInto (AssetDB::Ptr target, const Drop& drop)
{
    juce::Component::SafePointer<TreeViewCustomItemDnDTargetComponent> self (this);
    // Looked up anew because the drag's source may have gone while the target database was being
    // made; the host is then null and the drop ends below.
    auto* host = findSourceHost (drop.source.getComponent());
    auto* manager = AssetManager::getInstance();
    const juce::Component::SafePointer<juce::Component> dragSource (drop.source.getComponent());
    // The common way out for drops that end in this function. It holds safe pointers, so it can
    // still run after the dialog even if this component or the drag's source has been deleted.
    const auto stop = [self, dragSource]
    {
        // A list the rows came from has the keys again (a question about the drop took them), for Ctrl+Z.
        if (auto* list = Nyo_ListViewComponent::listOfDragSource (dragSource.getComponent()))
            list->takeKeysBackAfterDrag();
        if (self != nullptr)
            self->sendChangeMessage();
    };
    // The target must be open as a folder database, so a database in another edit mode takes no
    // drop.
    if (target == nullptr || target->editMode != AssetDB::DIRECTORY || host == nullptr || manager == nullptr
        || drop.mode == 1)
        return stop();

    // Zero means the user has switched the question off.
    if (gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_TREES != 0)
    {
        auto dontShowAgain = false;
        const auto ok = DialogService::get().showWithToggle (
            juce::MessageBoxIconType::QuestionIcon, "Drag and Drop...",
            "Are you sure you want to " + nameOf (drop.operation) + " the selected file(s)?",
            "Don't show me this warning again in QM trees.", dontShowAgain, "OK", "Cancel");
        // Stored before the answer is looked at, so the tick counts even when the user cancels.
        gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_TREES = dontShowAgain ? 0 : 1;
        if (! ok || self == nullptr)
            return stop();
        host = findSourceHost (drop.source.getComponent()); // the dialog ran the message loop
        if (host == nullptr)
            return stop();
    }
    // A swap into a folder has no meaning: it was asked about and changes nothing.
    if (drop.operation == Operation::swap)
        return stop();

    // True for a copy and false for a move, as chooseDropMode numbers them.
    const auto insert = drop.mode == 3;
    // A list hands over its own selection directly. A tree holds no such selection of assets, so
    // its drag takes the longer way below.
    if (dynamic_cast<SourceTreeView*> (host) == nullptr)
    {
        runDrop (drop.operation, target.get(), host, insert);
        return stop();
    }

    // A tree node's drag description is its full path, so the file's folder can be derived from
    // it: "/a/b/x.syx" needs the database of "/a/b".
    const auto dragged = drop.description;
    if (! juce::File::isAbsolutePath (dragged))
        return stop();
    manager->requestDatabaseForPath (juce::File (dragged).getParentDirectory().getFullPathName(),
                                     [self, target, dragged, operation = drop.operation, insert] (AssetDB::Ptr sourceDb)
                                     {
                                         if (self == nullptr)
                                             return;
                                         if (sourceDb == nullptr)
                                             return self->sendChangeMessage();
                                         // Without a finished scan the dragged file might not be
                                         // among the folder's items yet, and selecting it would
                                         // find nothing.
                                         auto* scanner = sourceDb->getScanner();
                                         if (scanner != nullptr && scanner->isStillLoading())
                                         {
                                             // The source folder is still being scanned: the drop runs once its items are there.
                                             if (self->pending.source != nullptr)
                                                 self->pending.source->removeChangeListener (self);
                                             // Only one drop can wait. A newer one replaces it,
                                             // and the listener on the older source was removed
                                             // just above so that its notices no longer arrive
                                             // here.
                                             self->pending = { sourceDb, target, dragged, operation, insert };
                                             sourceDb->addChangeListener (self);
                                             return self->sendChangeMessage();
                                         }
                                         self->runTreeDrop (operation, target.get(), *sourceDb, dragged, insert);
                                         self->sendChangeMessage();
                                     });
}

// The assets handled are those the source host has selected, so callers must have the selection
// right beforehand. A swap falls through both branches and does nothing.
void TreeViewCustomItemDnDTargetComponent::runDrop (Operation operation, AssetDB* target, iDBHost* sourceHost,
                                                    bool insert)
{
    if (target == nullptr || sourceHost == nullptr)
        return;
    if (operation == Operation::copy)
        target->copyAssets (sourceHost, target, -1, insert, AssetDB::BY_MODIFICATION_TIME);
    else if (operation == Operation::move)
        target->moveAssets (sourceHost, target, -1, insert, AssetDB::BY_MODIFICATION_TIME);
}

void TreeViewCustomItemDnDTargetComponent::runTreeDrop (Operation operation, AssetDB* target, AssetDB& sourceDb,
                                                        const juce::String& dragged, bool insert)
{
    // A node's drag carries that node only, not what the folder's list has selected; the list's selection comes back
    // afterwards (the items of the files that stayed).
    juce::StringArray selectedBefore;
    // Paths are kept instead of indexes, because a move takes items out and the numbers of those
    // after them shift.
    for (int i = 0; i < sourceDb.getNumItems(); ++i)
        if (auto* info = sourceDb.getAssetInfo (i, AssetTypes::ANY); info != nullptr && info->isSelected)
            selectedBefore.add (info->path);
    sourceDb.selectAll (false);
    sourceDb.selectFile (dragged);
    // The drop runs only if exactly the dragged file could be selected; if the folder no longer
    // lists it, nothing is copied or moved.
    if (sourceDb.getCurrentlySelectedIndexes()->size() == 1)
        runDrop (operation, target, &sourceDb, insert);
    // Clears the dragged file's own selection first, so that it ends up selected only if it was so
    // before.
    sourceDb.selectAll (false);
    for (const auto& path : selectedBefore)
        sourceDb.selectFile (path);
}

void TreeViewCustomItemDnDTargetComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Notices from a database other than the one waited for are ignored, as are all notices when
    // no drop waits.
    if (pending.source == nullptr || source != pending.source.get())
        return;
    // A change notice may come while the scan is still running; the drop keeps waiting for a later
    // one.
    auto* scanner = pending.source->getScanner();
    if (scanner != nullptr && scanner->isStillLoading())
        return;
    // The pending drop is taken out and the listener removed before the drop runs, because the
    // drop itself changes the source database. A notice from that change then finds nothing
    // waiting and can't run the drop twice.
    auto drop = std::move (pending);
    pending = {};
    drop.source->removeChangeListener (this);
    runTreeDrop (drop.operation, drop.target.get(), *drop.source, drop.draggedPath, drop.insert);
    sendChangeMessage();
}

//==============================================================================
bool TreeViewCustomItemDnDTargetComponent::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    // Escape counts as handled only if a drag image was really there, so otherwise the key goes on
    // to the panel's other listeners.
    auto handled = false;
    if (auto* container = nyo::DragAndDropContainer::findParentDragContainerFor (this))
        if (auto* image = container->getDragImageComponent())
        {
            delete image; // ends the drag
            setCursor (cursorTypes::NORM);
            handled = true;
        }
    // The hook has done its work after one Escape, even if no drag was running; the next mouseDrag
    // sets it again.
    unhookEscape();
    return handled;
}

void TreeViewCustomItemDnDTargetComponent::unhookEscape()
{
    // Can be called at any time and repeatedly: without a hook, or with the panel gone, it only
    // resets the two fields.
    if (escapeHooked && hookedPanel != nullptr)
        hookedPanel->removeKeyListener (this);
    escapeHooked = false;
    hookedPanel = nullptr;
}

void TreeViewCustomItemDnDTargetComponent::forward (const juce::MouseEvent& e,
                                                    void (juce::Component::*handler) (const juce::MouseEvent&))
{
    // The event is converted to the content's coordinates, since the content finds the row from
    // the position. Calling through the member pointer still reaches the content's own override.
    // Without a tree the event is dropped.
    auto* tree = findTree();
    if (auto* content = tree != nullptr ? tree->getContentComponent() : nullptr)
        (content->*handler) (e.getEventRelativeTo (content));
}

void TreeViewCustomItemDnDTargetComponent::mouseMove (const juce::MouseEvent& e)
{
    forward (e, &juce::Component::mouseMove);
}

void TreeViewCustomItemDnDTargetComponent::mouseDown (const juce::MouseEvent& e)
{
    forward (e, &juce::Component::mouseDown);
}

void TreeViewCustomItemDnDTargetComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    forward (e, &juce::Component::mouseDoubleClick);
}

void TreeViewCustomItemDnDTargetComponent::mouseDrag (const juce::MouseEvent& e)
{
    // The key listener is added on the first drag event and sits on the panel, which lets Escape
    // be caught there while the drag runs. The flag prevents adding it again at each further move.
    if (! escapeHooked)
        if (auto* panel = findPanel())
        {
            panel->addKeyListener (this);
            hookedPanel = panel;
            escapeHooked = true;
        }
    forward (e, &juce::Component::mouseDrag);
}

void TreeViewCustomItemDnDTargetComponent::mouseUp (const juce::MouseEvent& e)
{
    // Unhooked first, so the listener is gone before the tree's content reacts to the release.
    unhookEscape();
    forward (e, &juce::Component::mouseUp);
}

void TreeViewCustomItemDnDTargetComponent::paint (juce::Graphics& g)
{
    auto* panel = findPanel();
    // The highlight colour is derived from the panel's, so nothing is drawn outside a panel.
    if (panel == nullptr)
        return;
    // Half transparent, because this component lies over the row and its text must stay readable.
    if (isHighlighted)
        g.fillAll (Nyo_TreePanelComponent::brighterOrDarker (panel->panelColour, panel->targetActiveColorOffset)
                       .withAlpha (0.5f));
}
