#pragma once

// AssetListPane: the simplest view that holds an asset list: the source tree on the left and the list beside it,
// showing one source (a folder or bank file) with the "DEFAULT" view of the asset-manager skin, reloaded whenever the
// shown database announces a change (a folder still being scanned shows what it holds and fills in as the scan
// lands). A click on a tree node shows its source in the list. The asset manager window shows one until the full
// views (toolbars, footer, menus) take its place. Message thread.

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/tree/Nyo_TreePanelComponent.h"
#include "AssetManager/tree/iSourceTreeOwner.h"
#include "AssetManager/views/Nyo_ListViewComponent.h"
#include "AssetManager/views/iAssetListOwner.h"
#include "skins/iSkinableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class AssetListPane : public juce::Component,
                      public iAssetListOwner,
                      public iSourceTreeOwner,
                      public iSkinableComponent,
                      private juce::ChangeListener
{
public:
    explicit AssetListPane (const juce::String& title);
    ~AssetListPane() override;

    /** Shows the source at path (a workspace define is expanded first); an empty path shows nothing. */
    void setSources (const juce::String& path, void* caller, juce::XmlElement* node) override;

    juce::XmlElement* getViewXml() override { return viewXml.get(); }
    juce::XmlElement* getCurrentTreeNodeXML() override { return nullptr; }
    Nyo_ListViewComponent* getAssetList() override { return &list; }
    void storeCurrentViewState (juce::XmlElement*, int, bool) override {}
    void loadViewXMLFromFavorites (const juce::File&, bool) override {}
    void clearSearchWidget (const juce::String&) override {}

    void setTreePanelWidth (int width) override;
    /** The node menus arrive with the command layer; until then a right click on a node chooses nothing. */
    int showNodeMenu (juce::XmlElement*, iDBHost*) override { return 0; }

    const juce::String& getSourcePath() const noexcept { return sourcePath; }
    Nyo_ListViewComponent& getList() noexcept { return list; }
    Nyo_TreePanelComponent& getTreePanel() noexcept { return treePanel; }

    void changeSkinCallback() override;
    void resized() override;
    void paint (juce::Graphics& g) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void copyViewFromSkin();
    Nyo_ListViewComponent::ListMode modeOfView() const;

    /** The TREEVIEW element the view's tree panel names, or null. */
    juce::XmlElement* findTreeViewXml() const;

    std::unique_ptr<juce::XmlElement> viewXml;
    Nyo_TreePanelComponent treePanel;
    int treeWidth = 200, lastTreeWidth = 200;
    Nyo_ListViewComponent list;
    AssetDB::Ptr shown;
    juce::String sourcePath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AssetListPane)
};
