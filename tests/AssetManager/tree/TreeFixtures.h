#pragma once

// Fixtures of the source-tree tests: a view that owns a tree panel and records what the panel asks of it, a skin
// document with a tree look of solid colours and a TREEVIEW of the workspace's places, and a scratch workspace with
// presets and folders to walk.

#include "AssetManager/database/AssetDBFixtures.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/tree/Nyo_TreePanelComponent.h"
#include "AssetManager/tree/iSourceTreeOwner.h"
#include "AssetManager/views/AssetListFixtures.h"
#include "framework/SafeFileWriter.h"
#include "skins/SkinManager.h"
#include "support/GlobalSettingsGuard.h"
#include "support/MessageLoop.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace TreeFixtures
{
namespace Look
{
constexpr juce::uint32 panel = 0xff202020, text = 0xffe0e0e0, icon = 0xff00c000, folderIcon = 0xffc0c000,
                       presetIcon = 0xff0000c0, overlay = 0xffff00ff, opened = 0xff00ffff, closed = 0xffff8000;
constexpr int rowHeight = 18, indent = 16;
} // namespace Look

/** The TREEVIEWS look and one TREEVIEW "T": Qor-Edit (Banks, Presets with PRESET and FOLDER filters, Effects), a
    favourites node and the computer with its drives. extraNodes go into the TREEVIEW after them. */
inline juce::String treeViews (const juce::String& presetFilter = "PRESET, FOLDER", const juce::String& extraNodes = {},
                               int rowHeight = Look::rowHeight)
{
    using AssetListFixtures::hex;
    return "<TREEVIEWS font=\"none.stf\" fontSize=\"12\" fontColor=\"" + hex (Look::text) + "\" rowHeight=\""
           + juce::String (rowHeight) + "\" indentRoot=\"0\" indentChildren=\"" + juce::String (Look::indent)
           + "\" textOffsetX=\"20\" textOffsetY=\"2\" iconOffsetX=\"1\" iconOffsetY=\"1\" panelColorOffset=\"0.2\""
             " lineColorOffset=\"0.5\" targetSelectedColorOffset=\"0.5\" targetActiveColorOffset=\"0.8\">"
             "<TREEVIEW name=\"T\" type=\"xmlNode\">"
             "<NODE name=\"Qor-Edit\" type=\"xmlNode\" function=\"QOREDIT_ROOT\" icon=\"t_icon.png\" "
             "fileFilter=\"\">"
             "<NODE name=\"Banks\" type=\"xmlNode\" function=\"QOREDIT_BANKS\" icon=\"t_icon.png\" fileFilter=\"BANK, "
             "FOLDER\"/>"
             "<NODE name=\"Presets\" type=\"xmlNode\" function=\"QOREDIT_PRESETS\" icon=\"t_icon.png\" fileFilter=\""
           + presetFilter
           + "\" viewport=\"FOLDERS\" nodeContextMenu=\"m\" assetContextMenu=\"a\"/>"
             "<NODE name=\"Effects\" type=\"xmlNode\" function=\"QOREDIT_EFFECTS\" fileFilter=\"*.*\"/>"
             "</NODE>"
             "<NODE name=\"Utilities\" type=\"xmlNode\" function=\"UTILITIES_ROOT\" fileFilter=\"\">"
             "<NODE name=\"Favorites\" type=\"xmlNode\" function=\"UTILITIES_FAVORITES\" fileFilter=\"*.sqory\"/>"
             "</NODE>"
             "<NODE name=\"COMPUTER\" type=\"xmlNode\" function=\"COMPUTER_ROOT\" fileFilter=\"\">"
             "<NODE name=\"Drives\" type=\"xmlNode\" function=\"COMPUTER_ROOT_DRIVES\" icon=\"t_drive.png\""
             " fileFilter=\"FOLDER\" viewport=\"DRIVES\" nodeContextMenu=\"dm\"/>"
             "</NODE>"
           + extraNodes
           + "</TREEVIEW></TREEVIEWS>"
             "<FILETYPES><TYPE name=\"FOLDER\" icon=\"t_folder.png\"/><TYPE name=\"PRESET\" icon=\"t_preset.png\"/>"
             "<TYPE name=\"FILE\" icon=\"t_file.png\"/><TYPE name=\"DRIVE\" icon=\"t_drive.png\"/>"
             "<TYPE name=\"FAVORITE\" icon=\"t_fav.png\"/></FILETYPES>"
             "<ICONOVERLAYS><NOOP image=\"t_overlay.png\"/></ICONOVERLAYS>";
}

/** A view holding a tree panel on its whole area; records what the panel asks of it. */
struct TestOwner : juce::Component, iSourceTreeOwner
{
    TestOwner()
    {
        view = juce::parseXML ("<VIEW name=\"DEFAULT\" defaultTreeNode=\"QOREDIT_PRESETS\""
                               " defaultViewPath=\"QOREDIT_PRESETS\"><TREEPANEL treeview=\"T\"/></VIEW>");
        addAndMakeVisible (panel);
        setSize (240, 400);
    }

    juce::XmlElement* getViewXml() override { return view.get(); }
    void setSources (const juce::String& path, void* caller, juce::XmlElement* node) override
    {
        shownPaths.add (path);
        callers.add (caller);
        nodes.add (node);
    }
    void loadViewXMLFromFavorites (const juce::File& file, bool) override { favourites.add (file.getFullPathName()); }
    void setTreePanelWidth (int width) override { widths.add (width); }
    int showNodeMenu (juce::XmlElement* node, iDBHost* host) override
    {
        menuNodes.add (node);
        menuHosts.add (host);
        return nextMenuAnswer;
    }
    void resized() override { panel.setBounds (getLocalBounds()); }

    /** The TREEVIEW "T" of the skin document now in use. */
    static juce::XmlElement* treeXml()
    {
        return QMXMLParserHelper::getTreeViewXMLByNameFromQMSKIN (SkinManager::getInstance()->getQMXML(), "T");
    }

    std::unique_ptr<juce::XmlElement> view;
    Nyo_TreePanelComponent panel;
    juce::StringArray shownPaths, favourites;
    juce::Array<void*> callers;
    juce::Array<juce::XmlElement*> nodes, menuNodes;
    juce::Array<iDBHost*> menuHosts;
    juce::Array<int> widths;
    int nextMenuAnswer = 0;
};

/** The list fixture's scratch workspace, scripted dialogs and guarded settings, with the tree's test skin. */
struct TreeFixture : AssetListFixtures::ListFixture
{
    explicit TreeFixture (const juce::String& presetFilter = "PRESET, FOLDER")
    {
        skin.skins->qmXML = juce::parseXML ("<QMSKIN name=\"test\">" + AssetListFixtures::rootViewports()
                                            + treeViews (presetFilter) + "</QMSKIN>");
        pictures = { AssetListFixtures::addPicture ("t_icon.png", Look::icon),
                     AssetListFixtures::addPicture ("t_folder.png", Look::folderIcon),
                     AssetListFixtures::addPicture ("t_preset.png", Look::presetIcon),
                     AssetListFixtures::addPicture ("t_file.png", 0xff808080),
                     AssetListFixtures::addPicture ("t_drive.png", 0xff404040),
                     AssetListFixtures::addPicture ("t_fav.png", 0xffff0000),
                     AssetListFixtures::addPicture ("t_overlay.png", Look::overlay, 4, 4) };
    }

    std::vector<juce::Image> pictures;

    /** The names of the node's sub-nodes in order. */
    static juce::StringArray subNames (SourceTreeViewItem* item)
    {
        juce::StringArray names;
        if (item != nullptr)
            for (int i = 0; i < item->getNumSubItems(); ++i)
                names.add (item->getSubItem (i)->getUniqueName());
        return names;
    }

    /** The first node (depth first) whose unique name is name. */
    static SourceTreeViewItem* find (SourceTreeViewItem* item, const juce::String& name)
    {
        if (item == nullptr)
            return nullptr;
        if (item->getUniqueName() == name)
            return item;
        for (int i = 0; i < item->getNumSubItems(); ++i)
            if (auto* found = find (item->getSubItem (i), name))
                return found;
        return nullptr;
    }

    /** Runs the message loop until no node of the tree is scanning (and the tree is laid out). */
    static bool waitForScans (Nyo_TreePanelComponent& panel)
    {
        const auto scanning = [] (auto& self, SourceTreeViewItem* item) -> bool
        {
            if (auto* node = dynamic_cast<TreeViewCustomItem*> (item); node != nullptr && node->isScanning())
                return true;
            if (item != nullptr)
                for (int i = 0; i < item->getNumSubItems(); ++i)
                    if (self (self, item->getSubItem (i)))
                        return true;
            return false;
        };
        return MessageLoop::runUntil (
            [&]
            {
                auto* tree = panel.getSourceTree();
                return tree != nullptr && ! scanning (scanning, tree->getRootItem()) && ! tree->isUpdatePending();
            });
    }
};
} // namespace TreeFixtures
