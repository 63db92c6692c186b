#pragma once

// Nyo_ViewportComponent: the centre pane of an asset-manager view: the view's toolbars along its top and below them
// the asset list showing the database of the view's current source. It chooses that database from the source's path
// and tree node, keeps it (and listens to it) while the source is shown, reloads the list when the database reports
// a change, and tells its toolbars when the source changed so they refresh their toggle states. A source outside the
// source tree (no node) shows the path's database in table mode. Message thread.

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/views/Nyo_ListViewComponent.h"
#include "skins/iSkinableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class AssetManager;
class AssetManagerComponent;
class Nyo_ViewportToolbarManager;

class Nyo_ViewportComponent : public juce::Component,
                              public juce::Button::Listener,
                              public juce::ChangeListener,
                              public iSkinableComponent,
                              public juce::ChangeBroadcaster
{
public:
    explicit Nyo_ViewportComponent (AssetManagerComponent* owner);
    ~Nyo_ViewportComponent() override;

    /** Shows the database of a source: a tree node of type "xmlNode" whose function contains "_ROOT" lists the node's
        children; anything else the file or folder at path. Without such a database the list keeps what it showed.
        A null node (a source outside the tree) opens in table mode. */
    void setSource (const juce::String& path, juce::XmlElement* node);

    /** (Re)builds the toolbars from the view description. */
    void initSkin();

    /** Stops listening to the shown database and lets go of it. */
    void clearDBs();

    /** Lets go of everything that points into the view description about to be replaced or deleted: the shown
        node, and the list's node and viewport. The database stays shown; a tree-node database is dropped by the
        asset registry. */
    void forgetViewDescription();

    Nyo_ListViewComponent& getListView() noexcept { return listView; }
    AssetDB* getDatabase() const noexcept { return database.get(); }
    juce::XmlElement* getNode() const noexcept { return node; }
    const juce::String& getPath() const noexcept { return path; }
    bool isSkinInitialised() const noexcept { return skinInitialised; }

    /** The toolbars above the list, or null until the skin is read. */
    Nyo_ViewportToolbarManager* getToolbarManager() const noexcept { return toolbarManager.get(); }

    /** The height of the toolbar rows above the list (0 while there are none). */
    int getToolbarStripHeight() const noexcept { return toolbarStripHeight; }

    static constexpr int toolbarWidth = 24;
    static constexpr int margin = 4;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void buttonClicked (juce::Button*) override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void changeSkinCallback() override;

private:
    AssetManagerComponent* owner = nullptr;
    std::unique_ptr<Nyo_ViewportToolbarManager> toolbarManager;
    Nyo_ListViewComponent listView;
    AssetManager* assetManager = nullptr;
    AssetDB::Ptr database;
    juce::XmlElement* node = nullptr;
    juce::String path;
    bool skinInitialised = false;
    int toolbarStripHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Nyo_ViewportComponent)
};
