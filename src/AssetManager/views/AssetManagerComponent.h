#pragma once

// AssetManagerComponent: one asset-manager view, a document of the Qor-Manage window's docking panel. From left to
// right it shows the source tree panel, a draggable divider, the viewport pane (toolbars over the asset list), a
// second divider and the info panel; the footer runs along the bottom. The view holds the current source (a path and
// the source-tree node that describes it), the distinct sources visited (its history), its colour, and its view
// description: a private copy of the asset-manager skin document whose "DEFAULT" view, tree and viewports it reads
// and updates. A view description lacking the "DEFAULT" view or its "TREEPANEL" is refused with a message and the view
// keeps what it showed. The description can be saved over the skin's user or default document, and the whole view
// kept as a favourite in the workspace's favourites folder. Message thread only.

#include "AssetManager/tree/iSourceTreeOwner.h"
#include "AssetManager/views/Nyo_ListViewComponent.h"
#include "AssetManager/views/iAssetListOwner.h"
#include "AssetManager/views/iAssetView.h"
#include "skins/iSkinableComponent.h"
#include "windows/iViewColourSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Nyo_InfoPanelComponent;
class Nyo_TreePanelComponent;
class Nyo_ViewportFooter;
class Nyo_ViewportComponent;
class PanelResizer;

class AssetManagerComponent : public juce::Component,
                              public juce::Button::Listener,
                              public juce::ChangeListener,
                              public iSkinableComponent,
                              public iAssetListOwner,
                              public iAssetView,
                              public iSourceTreeOwner,
                              public iViewColourSource
{
public:
    explicit AssetManagerComponent (const juce::String& name);
    ~AssetManagerComponent() override;

    //==============================================================================
    // Sources and history

    /** Makes path (a workspace define is expanded first) the view's source, with node as its source-tree node when
        known (null: found from the path). sender is whoever asks: this view, the tree panel, the source tree or
        another view; the tree panel is not told again about its own choice. A path outside the tree shows the path's
        database in table mode with nothing selected in the tree. */
    void setSources (const juce::String& path, void* sender, juce::XmlElement* node) override;

    /** The history holds only the source shown now: a view made for a source starts its history there, not at the
        skin's default source that it was built with. */
    void restartHistory();
    /** Steps through the history (-1 back, 1 forward); nothing past either end. */
    void goHistory (int delta) override;

    juce::XmlElement* getCurrentTreeNodeXML() override { return currentNode; }
    const juce::String& getSourcePath() const noexcept { return sourcePath; }
    const juce::StringArray& getHistoryPaths() const noexcept { return historyPaths; }
    int getHistoryIndex() const noexcept { return historyIndex; }

    /** Titles the view and the panel window or tab that holds it. */
    void setTitleBar (const juce::String& path, const juce::Image& icon);

    //==============================================================================
    // Look and layout

    void setColor (juce::Colour colour) override;
    juce::Colour getColor() const override { return colour; }
    juce::Colour getViewColour() const override { return colour; }

    /** -1 re-applies the remembered width; above 1 becomes the remembered width; 0 and 1 place the divider without
        remembering. */
    void setTreePanelWidth (int width) override;
    void setTreePanelCollapsed (bool collapsed) override;
    bool isTreePanelCollapsed() override { return treeCollapsed; }
    bool isInfoPanelCollapsed() override { return infoCollapsed; }
    int getRememberedTreeWidth() const noexcept { return treeWidth; }

    /** Stops every MIDI transfer to or from the unit. */
    static void stopAllTransfers();

    //==============================================================================
    // The view description

    /** Makes a copy of document the view description and applies its "DEFAULT" view; with setSource it also shows
        the view's default source. A document without that view or its "TREEPANEL" is refused with a message
        (false): the view keeps its description and what it shows. */
    bool loadViewFromXML (const juce::XmlElement* document, bool setSource);

    /** Applies a "VIEW" element (colour, panels, widths, default viewport, list mode) to the view. */
    void setViewPropertiesFromXML (juce::XmlElement* view);

    /** Stores the presentation (listMode 0 table, 1 list) of a tree node, and in table mode the table's sort and
        columns into the viewport that node names. User viewports ("USER_CUSTOM_...") are left alone. */
    void storeCurrentViewState (juce::XmlElement* node, int listMode, bool bankEdit) override;

    /** Writes the whole current view state into document (a copy of the view description). Returns false, changing
        nothing, when there is no source to describe: neither a workspace node at or above the tree's selection nor a
        source of the view's own. */
    bool updateViewSettings (juce::XmlElement* document, bool asUserCopy);

    /** Keeps the current view as a favourite in the workspace's favourites folder; says so when it cannot. */
    void saveViewXMLToFavorites (bool) override { addViewToFavorites(); }
    juce::Result addViewToFavorites();

    /** Loads a favourite file; with setSourceFromView the view goes to the favourite's default path, else to the path
        it was saved with. A file that is no view description is refused with a message. */
    void loadViewXMLFromFavorites (const juce::File& file, bool setSourceFromView) override;

    /** Writes the view description over the skin's user copy (true) or default document; says so when it fails. */
    juce::Result saveUserViewXML (bool user);

    /** Empties the history and deletes the view description. */
    void clearXML();

    juce::XmlElement* getViewXml() override { return viewXML; }
    Nyo_ListViewComponent* getAssetList() override { return &getListView(); }
    AssetDB* getViewDatabase() override;
    juce::XmlElement* getViewDocument() override { return viewDocument.get(); }
    /** The tree of the view's tree panel: the command layer's conditions and tree commands read its selection. */
    SourceTreeView* getSourceTree() override;
    /** Builds the tree panel's tree again once the event under way has ended (a command may come from the tree
        itself), then shows the view's source in it. */
    void showSourceTreeView() override;
    juce::XmlElement* getTreeRoot() const noexcept { return treeRoot; }
    const juce::String& getTreeName() const noexcept { return treeName; }
    void clearSearchWidget (const juce::String& widgetName) override;

    /** A tree node's context menu, run through the command layer with the tree as database host. */
    int showNodeMenu (juce::XmlElement* node, iDBHost* host) override;

    /** A toolbar button's command, run through the command layer on the list's database. */
    void runWidgetCommand (const juce::XmlElement& widget, juce::Button* button) override;
    /** A toolbar button's on/off state, from the command layer's conditions. */
    bool isWidgetToggled (const juce::XmlElement& widget) override;
    /** Back and Forward can run only while the history holds an entry on their side. */
    bool isWidgetEnabled (const juce::XmlElement& widget) override;

    /** The "VIEWPORTS" that holds a document's column layouts: the "DEFAULT" view's own, else the root's. */
    static juce::XmlElement* findViewports (juce::XmlElement* document);

    //==============================================================================
    // Parts

    Nyo_ViewportComponent& getViewport() const noexcept { return *viewport; }
    Nyo_ListViewComponent& getListView() const;
    PanelResizer& getTreeResizer() const noexcept { return *treeResizer; }
    PanelResizer& getInfoResizer() const noexcept { return *infoResizer; }
    Nyo_TreePanelComponent& getTreePanel() const noexcept { return *treePanel; }
    juce::Component& getInfoPanel() const noexcept;
    Nyo_ViewportFooter& getFooter() const noexcept { return *footer; }

    static constexpr int defaultTreeWidth = 150;
    static constexpr int defaultFooterHeight = 24;
    static constexpr int dividerMargin = 33;
    static constexpr int defaultWidth = 1040;
    static constexpr int defaultHeight = 768;

    void resized() override;
    void buttonClicked (juce::Button*) override {}
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void changeSkinCallback() override;

private:
    /** What the view needs to know of the source tree's selection. */
    struct TreeSelection
    {
        bool exists = false;
        juce::Image icon;
        juce::String filePath;
        juce::String uniqueName;
        juce::XmlElement* node = nullptr;
        bool isOpen = false;
        bool underComputer = false, underFavorites = false;
        /** The workspace node at or above the selection, or null. */
        juce::XmlElement* workspaceNode = nullptr;
    };
    TreeSelection getTreeSelection() const;
    void showSourceInTree (const juce::String& path);
    void clearTreeSelection();
    void setTreeColour (juce::Colour c);

    juce::String titleFor (const juce::String& path, const TreeSelection& selection) const;
    void refuseDocument (const juce::String& what, const juce::String& reason);
    /** Puts document in place of the view description and returns the old one, which the caller deletes once
        nothing (the tree) points into it any more. */
    std::unique_ptr<juce::XmlElement> replaceViewDocument (std::unique_ptr<juce::XmlElement> document);
    void ensureViewLoaded();
    juce::Component* findEnclosingPanelWindow() const;

    std::unique_ptr<Nyo_TreePanelComponent> treePanel;
    std::unique_ptr<Nyo_ViewportComponent> viewport;
    std::unique_ptr<Nyo_ViewportFooter> footer;
    std::unique_ptr<Nyo_InfoPanelComponent> infoPanel;
    std::unique_ptr<PanelResizer> treeResizer, infoResizer;

    bool infoCollapsed = true;
    bool treeCollapsed = false;
    bool resizersPlaced = false;
    int treeWidth = defaultTreeWidth;
    int savedTreeWidth = defaultTreeWidth;
    int footerHeight = defaultFooterHeight;
    juce::Colour colour { juce::Colours::grey };

    std::unique_ptr<juce::XmlElement> viewDocument;
    juce::XmlElement* viewXML = nullptr;
    juce::String treeName;
    juce::XmlElement* treeRoot = nullptr;
    juce::XmlElement* currentNode = nullptr;
    bool viewLoaded = false;
    juce::String sourcePath;
    juce::StringArray historyPaths;
    juce::Array<juce::XmlElement*> historyNodes;
    int historyIndex = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AssetManagerComponent)
};
