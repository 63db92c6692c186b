#pragma once

// iAssetListOwner: what an asset list asks of the view that holds it: the view's own copy of its VIEW description
// (whose VIEWPORTS arrange the list), the source-tree node the view shows, where the list's view state is written
// back, and how the view switches to another source. The list finds its owner as its first parent that implements
// this. Message thread.

#include <juce_core/juce_core.h>

class AssetDB;
class Nyo_ListViewComponent;
class SourceTreeView;

class iAssetListOwner
{
public:
    virtual ~iAssetListOwner() = default;

    /** The view's own VIEW element (not the skin document's), or null. */
    virtual juce::XmlElement* getViewXml() = 0;

    /** The source-tree node the view shows, or null. */
    virtual juce::XmlElement* getCurrentTreeNodeXML() = 0;

    /** Writes the list mode, and in table mode the header's sort and columns, into the user viewport that node
        names (listMode 0 table, 1 grid). */
    virtual void storeCurrentViewState (juce::XmlElement* node, int listMode, bool bankEdit) = 0;

    /** Shows the source at path (a folder, bank file, ...) for the tree node (null: found from the path). */
    virtual void setSources (const juce::String& path, void* caller, juce::XmlElement* node) = 0;

    /** Loads the view described by a favourites file. */
    virtual void loadViewXMLFromFavorites (const juce::File& file, bool fromList) = 0;

    /** Empties the view's search field of that widget name. */
    virtual void clearSearchWidget (const juce::String& widgetName) = 0;

    //==============================================================================
    // What the command layer, its menus and its conditions read of the view. The defaults describe a view that has
    // only what this interface asks above.

    /** The view's own copy of the asset-manager skin document (its MENUS and CONDITIONS); null: the current skin's. */
    virtual juce::XmlElement* getViewDocument() { return nullptr; }
    /** The asset list of the view's viewport, or null. */
    virtual Nyo_ListViewComponent* getAssetList() { return nullptr; }
    /** The database the view's viewport shows; null: the asset list's. */
    virtual AssetDB* getViewDatabase() { return nullptr; }
    /** The source tree of the view's tree panel, or null while the panel has none. */
    virtual SourceTreeView* getSourceTree() { return nullptr; }
    /** Builds the view's source tree again from its tree description (a new file shows in it). */
    virtual void showSourceTreeView() {}

    virtual bool isTreePanelCollapsed() { return true; }
    virtual void setTreePanelCollapsed (bool) {}
    virtual bool isInfoPanelCollapsed() { return true; }
    /** Steps back (-1) or forward (1) through the sources the view has shown. */
    virtual void goHistory (int) {}
    virtual void saveViewXMLToFavorites (bool) {}
};
