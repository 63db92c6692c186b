// The save, import, export and open commands of the command layer that need more than one call: saving an asset as a
// file of the user's choice, pointing a view at a folder, and showing an asset's folder in the system's file manager.
// Every file is written through SafeFileWriter; a failed write is shown and leaves the old file as it was.

#include "XMLFunctionMapper.h"

#include "AssetManager/tree/SourceTreeView.h"
#include "AssetManager/views/AssetManagerComponent.h"
#include "AssetManager/views/AssetManagerWindow.h"
#include "AssetManager/views/SelectedAsset.h"
#include "core/SettingsKeys.h"
#include "core/SettingsManager.h"
#include "framework/LinkLauncher.h"
#include "framework/SafeFileWriter.h"

namespace
{
juce::StringArray recentPresetFolders()
{
    if (auto* settings = SettingsManager::getInstanceWithoutCreating())
        return settings->mruPresetFolders;
    return {};
}

DialogService::FileRequest fileRequest (const juce::String& title, const juce::File& initial,
                                        const juce::String& pattern, int flags)
{
    DialogService::FileRequest request;
    request.title = TRANS (title);
    request.initialLocation = initial;
    request.patterns = pattern;
    request.browserFlags = flags;
    request.extraRoots = recentPresetFolders();
    request.workspaceFolder = juce::String::fromUTF8 (gQOR_FX_DEFAULT_WORKSPACE_FOLDER);
    return request;
}

/** The source tree a command reads: the view's, else the host itself when it is a tree. */
SourceTreeView* treeOf (iDBHost* host, iAssetListOwner* view)
{
    if (auto* tree = view != nullptr ? view->getSourceTree() : nullptr)
        return tree;
    return dynamic_cast<SourceTreeView*> (host);
}

juce::String pathOf (const SourceTreeViewItem& item)
{
    const auto* file = item.getFile();
    return file != nullptr ? file->getFullPathName() : juce::String();
}
} // namespace

void XMLFunctionMapper::saveSelectedAssetAs (iDBHost* host)
{
    const SelectedAsset selected (host);
    if (selected.asset == nullptr)
        return;
    const juce::File source (selected.info()->path);
    const auto chosen = DialogService::get().chooseFile (
        fileRequest ("Save File as...", source, "*.*",
                     juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                         | juce::FileBrowserComponent::warnAboutOverwriting));
    if (! chosen.wasChosen())
        return;

    auto result = juce::Result::ok();
    if (selected.assetType() == AssetTypes::FILE)
    {
        // Not recognised as an asset: the file itself is copied, byte for byte.
        juce::MemoryBlock content;
        result = source.loadFileAsData (content)
                     ? SafeFileWriter::write (chosen.file, content)
                     : juce::Result::fail ("It cannot be read: " + source.getFullPathName());
    }
    else
    {
        const auto& bytes = selected.asset->getSysexData();
        result = SafeFileWriter::write (chosen.file, bytes.data(), bytes.size());
    }
    if (result.failed())
        DialogService::get().showMessage (juce::MessageBoxIconType::WarningIcon, "Error whilst saving",
                                          "Couldn't write to the specified file!\n\n" + result.getErrorMessage());
    selected.database->refresh (true);
}

void XMLFunctionMapper::browseForContainer (iAssetListOwner* view)
{
    auto* list = SelectedAsset::listOf (view);
    if (view == nullptr)
    {
        logMessage ("XMLFunctionMapper::browseForContainer", "no view");
        return;
    }
    const auto recent = recentPresetFolders();
    juce::String start = recent.isEmpty() ? juce::String() : recent[recent.size() - 1];
    if (start.isEmpty() && list != nullptr && list->getDataBase() != nullptr)
        start = list->getDataBase()->dbPath;
    const auto chosen = DialogService::get().chooseFile (
        fileRequest ("Open Directory...", juce::File::isAbsolutePath (start) ? juce::File (start) : juce::File(),
                     "*.syx", juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories));
    if (chosen.wasChosen())
        view->setSources (chosen.file.getFullPathName(), view, list != nullptr ? list->viewNodeXml : nullptr);
}

void XMLFunctionMapper::showAssetInOS (iDBHost* host, iAssetListOwner* view)
{
    const SelectedAsset selected (host);
    juce::String path;
    if (selected.asset != nullptr)
        path = selected.info()->path;
    else if (auto* tree = treeOf (host, view))
        if (auto* item = tree->getSelectedItem (0))
            path = pathOf (*item); // nothing selected in the list: the tree's selected node
    if (path.isEmpty())
    {
        logMessage ("XMLFunctionMapper::showAssetInOS", "nothing selected");
        return;
    }
    const juce::File file (juce::File::isAbsolutePath (path) ? path : juce::String());
    const auto folder = file.existsAsFile() ? file.getParentDirectory() : file;
    if (! folder.isDirectory())
        return;
    // The folder goes to the file manager as one argument of its own; no shell ever reads the name.
    if (! LinkLauncher::revealFolder (folder))
    {
        logMessage ("XMLFunctionMapper::showAssetInOS", "the folder could not be shown: " + folder.getFullPathName());
        DialogService::get().showMessage (DialogService::Icon::WarningIcon, SystemLinkLauncher::notShownTitle,
                                          SystemLinkLauncher::notShownMessage (folder));
    }
}

void XMLFunctionMapper::openNode (iDBHost* host, iAssetListOwner* view)
{
    if (view == nullptr)
    {
        logMessage ("XMLFunctionMapper::openNode", "no view");
        return;
    }
    const SelectedAsset selected (host);
    auto* list = SelectedAsset::listOf (view);
    auto* tree = treeOf (host, view);

    // The tree's selected node is selected again, alone, and opened; the answer is read again, as opening a node
    // may build its sub-nodes.
    const auto reselectTreeNode = [tree]() -> SourceTreeViewItem*
    {
        auto* item = tree != nullptr ? tree->getSelectedItem (0) : nullptr;
        if (item == nullptr)
            return nullptr;
        item->setSelected (true, true);
        item->setOpen (true);
        return tree->getSelectedItem (0);
    };

    if (selected.asset == nullptr)
    {
        // Nothing selected in the host: the tree's node opens in this view.
        auto* item = reselectTreeNode();
        if (item == nullptr)
        {
            logMessage ("XMLFunctionMapper::openNode", "nothing selected");
            return;
        }
        view->setSources (pathOf (*item), tree, tree->getSelectedItemParentXML (0));
        return;
    }

    const auto& info = *selected.info();
    auto* item = reselectTreeNode();
    if (selected.assetType() == AssetTypes::FAVORITE)
    {
        view->loadViewXMLFromFavorites (juce::File (info.path), true);
        return;
    }
    if (selected.assetType() != AssetTypes::FOLDER && selected.assetType() != AssetTypes::BANK)
    {
        // No place to open: the view shows the tree's node again.
        if (item != nullptr)
            view->setSources (pathOf (*item), view, tree->getSelectedItemParentXML (0));
        return;
    }

    // The item opens in this view in the list's present mode.
    auto* node = info.nodeXml != nullptr ? info.nodeXml : list != nullptr ? list->viewNodeXml : nullptr;
    if (node != nullptr && list != nullptr)
        node->setAttribute ("defaultViewportMode",
                            list->listMode == Nyo_ListViewComponent::GRID ? "LISTVIEW" : "TABLEVIEW");
    view->setSources (info.path, view, node);
}

AssetManagerComponent* XMLFunctionMapper::newViewHere (iDBHost* host, iAssetListOwner* view)
{
    auto* window = AssetManagerWindow::getInstanceWithoutCreating();
    const SelectedAsset selected (host);
    if (window == nullptr || selected.database == nullptr)
    {
        logMessage ("XMLFunctionMapper::newViewHere", window == nullptr ? "no asset manager window" : "no database");
        return nullptr;
    }
    // The node the new view starts from: the workspace node at or above the tree's selection (a database made for a
    // node of its own brings that one when nothing is selected).
    auto* tree = treeOf (host, view);
    auto* treeNode = tree != nullptr ? tree->getSelectedItemTreeNodeParentXML (0) : nullptr;
    if (selected.asset == nullptr)
    {
        auto* node = selected.database->rootNode != nullptr ? selected.database->rootNode : treeNode;
        return window->createViewForPath (selected.database->dbPath, node);
    }

    const auto& info = *selected.info();
    auto* made = window->createViewForPath (info.path, treeNode);
    if (made != nullptr && selected.assetType() == AssetTypes::FAVORITE)
        made->loadViewXMLFromFavorites (juce::File (info.path), true);
    return made;
}
