#include "TreeViewCustomItemDnDTargetComponent.h"

#include "AssetManager/database/AssetManager.h"
#include "AssetManager/tree/Nyo_TreePanelComponent.h"
#include "AssetManager/tree/SourceTreeView.h"
#include "AssetManager/tree/TreeViewCustomItem.h"
#include "core/SettingsKeys.h"
#include "framework/DialogService.h"
#include "framework/DragAndDropContainer.h"
#include "framework/PlatformFiles.h"
#include "windows/MDICursorManager.h"

TreeViewCustomItemDnDTargetComponent::TreeViewCustomItemDnDTargetComponent (const juce::String& path)
  : targetPath (path)
{
    setName ("Tree Node Drop Target");
}

TreeViewCustomItemDnDTargetComponent::~TreeViewCustomItemDnDTargetComponent()
{
    unhookEscape();
    if (pending.source != nullptr)
        pending.source->removeChangeListener (this);
}

//==============================================================================
TreeViewCustomItemDnDTargetComponent::Operation
TreeViewCustomItemDnDTargetComponent::chooseOperation (bool sameDevice, const juce::ModifierKeys& mods)
{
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

int TreeViewCustomItemDnDTargetComponent::chooseDropMode (Operation operation, const juce::String& target,
                                                          const juce::String& source, const juce::String& dragged,
                                                          bool hasSourceHost, bool targetIsFolder,
                                                          bool targetIsTopLevel, bool draggedIsSkinNode)
{
    const auto t = Nyo_TreePanelComponent::withoutTrailingSeparator (target);
    const auto s = Nyo_TreePanelComponent::withoutTrailingSeparator (source);
    const auto d = Nyo_TreePanelComponent::withoutTrailingSeparator (dragged);
    if (t == s || ! hasSourceHost || ! targetIsFolder || targetIsTopLevel || operation == Operation::swap)
        return 1;
    if (d == t)
        return 1;

    const auto inside = [] (const juce::String& child, const juce::String& parent)
    {
        return juce::File::isAbsolutePath (child) && juce::File::isAbsolutePath (parent)
               && juce::File (child).isAChildOf (juce::File (parent));
    };
    auto mode = 1;
    if (operation == Operation::copy)
        mode = inside (t, d) ? 1 : 3;
    else
        mode = (inside (d, t) || inside (t, d)) ? 1 : 2;

    if (mode != 1 && draggedIsSkinNode)
        mode = 1;
    return mode;
}

iDBHost* TreeViewCustomItemDnDTargetComponent::findSourceHost (juce::Component* source)
{
    for (auto* c = source; c != nullptr; c = c->getParentComponent())
        if (auto* host = dynamic_cast<iDBHost*> (c))
            return host;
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
    isFolder = node != nullptr && node->isDirectory();
    isTopLevel = item->getParentItem() == tree->getRootItem();
    return true;
}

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
    if (findSourceHost (source) == nullptr)
        return;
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

    bool isFolder = false, isTopLevel = false;
    juce::String path;
    if (findNodeUnder (x, y, path, isFolder, isTopLevel))
        targetPath = path;
    const auto t = targetPath;
    const auto s = sourcePathOf (host);
    const auto operation = chooseOperation (
        PlatformFiles::areOnSameDeviceAsInstalled (juce::File (s.isNotEmpty() ? s : t), juce::File (t)), e.mods);

    juce::String dragged;
    bool skinNode = false;
    if (auto* tree = dynamic_cast<SourceTreeView*> (host))
    {
        dragged = s;
        auto* selected = tree->getSelectedItem (0);
        skinNode = selected != nullptr && selected->getItemType() == nodeTypes::xmlNode;
    }
    else if (auto* db = host->getDataBase())
    {
        const auto& selection = *host->getCurrentlySelectedIndexes();
        if (! selection.isEmpty())
            if (auto* info = db->getAssetInfo (selection.getFirst(), AssetTypes::ANY))
                dragged = info->path;
        for (const auto index : *host->getCurrentlySelectedIndexes())
            if (auto* info = db->getAssetInfo (index, AssetTypes::ANY))
                if (info->nodeXml != nullptr && info->nodeXml->getStringAttribute ("type") == "xmlNode")
                    skinNode = true;
    }

    dropMode = chooseDropMode (operation, t, s, dragged, true, isFolder, isTopLevel, skinNode);
    setCursor (dropMode == 1 ? (int) cursorTypes::NOOP : cursorFor (operation));
    isHighlighted = true;
    repaint();
}

void TreeViewCustomItemDnDTargetComponent::dragExited (const juce::String&, juce::Component*)
{
    setCursor (cursorTypes::NORM);
    isHighlighted = false;
    repaint();
}

void TreeViewCustomItemDnDTargetComponent::dragDropped (const juce::String& description, juce::Component* source, int x,
                                                        int y, const juce::MouseEvent& e)
{
    setCursor (cursorTypes::NORM);
    isHighlighted = false;
    repaint();

    bool isFolder = false, isTopLevel = false;
    juce::String path;
    if (! findNodeUnder (x, y, path, isFolder, isTopLevel))
        return;
    targetPath = path;

    juce::Component::SafePointer<TreeViewCustomItemDnDTargetComponent> self (this);
    auto* host = findSourceHost (source);
    [&]
    {
        if (host == nullptr || ! isFolder)
            return;
        auto* manager = AssetManager::getInstance();
        auto target = manager != nullptr ? manager->getDatabaseForPath (targetPath) : nullptr;
        if (target == nullptr || target->editMode != AssetDB::DIRECTORY)
            return;

        auto* tree = dynamic_cast<SourceTreeView*> (host);
        const auto s = sourcePathOf (host);
        const auto operation =
            chooseOperation (PlatformFiles::areOnSameDeviceAsInstalled (juce::File (s.isNotEmpty() ? s : targetPath),
                                                                        juce::File (targetPath)),
                             e.mods);
        if (dropMode == 1)
            return;

        if (gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_TREES != 0)
        {
            auto dontShowAgain = false;
            const auto ok = DialogService::get().showWithToggle (
                juce::MessageBoxIconType::QuestionIcon, "Drag and Drop...",
                "Are you sure you want to " + nameOf (operation) + " the selected file(s)?",
                "Don't show me this warning again in QM trees.", dontShowAgain, "OK", "Cancel");
            gQOR_FX_WARN_DRAG_AND_DROP_FILES_IN_TREES = dontShowAgain ? 0 : 1;
            if (! ok || self == nullptr)
                return;
        }
        // A swap into a folder has no meaning: it was asked about and changes nothing.
        if (operation == Operation::swap)
            return;

        const auto insert = dropMode == 3;
        if (tree != nullptr)
        {
            const auto dragged = description;
            if (! juce::File::isAbsolutePath (dragged))
                return;
            auto sourceDb = manager->getDatabaseForPath (juce::File (dragged).getParentDirectory().getFullPathName());
            if (sourceDb == nullptr)
                return;
            auto* scanner = sourceDb->getScanner();
            if (scanner != nullptr && scanner->isStillLoading())
            {
                // The source folder is still being scanned: the drop runs once its items are there.
                if (pending.source != nullptr)
                    pending.source->removeChangeListener (this);
                pending = { sourceDb, target, dragged, operation, insert };
                sourceDb->addChangeListener (this);
                return;
            }
            sourceDb->selectFile (dragged);
            runDrop (operation, sourceDb.get(), sourceDb.get(), insert);
            return;
        }
        runDrop (operation, target.get(), host, insert);
    }();

    if (self != nullptr)
        sendChangeMessage();
}

void TreeViewCustomItemDnDTargetComponent::runDrop (Operation operation, AssetDB*, iDBHost* sourceHost, bool insert)
{
    auto* manager = AssetManager::getInstance();
    auto target = manager != nullptr ? manager->getDatabaseForPath (targetPath) : nullptr;
    if (target == nullptr || sourceHost == nullptr)
        return;
    if (operation == Operation::copy)
        target->copyAssets (sourceHost, target.get(), -1, insert, AssetDB::BY_MODIFICATION_TIME);
    else if (operation == Operation::move)
        target->moveAssets (sourceHost, target.get(), -1, insert, AssetDB::BY_MODIFICATION_TIME);
}

void TreeViewCustomItemDnDTargetComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (pending.source == nullptr || source != pending.source.get())
        return;
    auto* scanner = pending.source->getScanner();
    if (scanner != nullptr && scanner->isStillLoading())
        return;
    auto drop = std::move (pending);
    pending = {};
    drop.source->removeChangeListener (this);
    drop.source->selectFile (drop.draggedPath);
    runDrop (drop.operation, drop.source.get(), drop.source.get(), drop.insert);
    sendChangeMessage();
}

//==============================================================================
bool TreeViewCustomItemDnDTargetComponent::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    auto handled = false;
    if (auto* container = nyo::DragAndDropContainer::findParentDragContainerFor (this))
        if (auto* image = container->getDragImageComponent())
        {
            delete image; // ends the drag
            setCursor (cursorTypes::NORM);
            handled = true;
        }
    unhookEscape();
    return handled;
}

void TreeViewCustomItemDnDTargetComponent::unhookEscape()
{
    if (escapeHooked && hookedPanel != nullptr)
        hookedPanel->removeKeyListener (this);
    escapeHooked = false;
    hookedPanel = nullptr;
}

void TreeViewCustomItemDnDTargetComponent::forward (const juce::MouseEvent& e,
                                                    void (juce::Component::*handler) (const juce::MouseEvent&))
{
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
    unhookEscape();
    forward (e, &juce::Component::mouseUp);
}

void TreeViewCustomItemDnDTargetComponent::paint (juce::Graphics& g)
{
    auto* panel = findPanel();
    if (panel == nullptr)
        return;
    if (isHighlighted)
        g.fillAll (Nyo_TreePanelComponent::brighterOrDarker (panel->panelColour, panel->targetActiveColorOffset)
                       .withAlpha (0.5f));
}
