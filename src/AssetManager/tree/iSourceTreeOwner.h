#pragma once

// iSourceTreeOwner: what a source-tree panel asks of the view that holds it: the view's own VIEW element (whose
// "defaultTreeNode" and "defaultViewPath" the panel reads and writes), showing a source, loading a favourite view,
// laying the view out when the tree was rebuilt, and the context menu of a node. The panel finds its owner as its
// first parent that implements this. Message thread.

#include <juce_core/juce_core.h>

class iDBHost;

class iSourceTreeOwner
{
public:
    virtual ~iSourceTreeOwner() = default;

    /** The view's own VIEW element, or null. */
    virtual juce::XmlElement* getViewXml() = 0;

    /** Shows the source at path for the tree node (null: found from the path). caller is the panel when the click
        came from the tree, so the view does not select the node in the tree again. */
    virtual void setSources (const juce::String& path, void* caller, juce::XmlElement* node) = 0;

    /** Loads the view described by a favourites file. */
    virtual void loadViewXMLFromFavorites (const juce::File& file, bool fromList) = 0;

    /** Moves the tree panel's edge to width (-1: back to the last width) and lays the view out again. */
    virtual void setTreePanelWidth (int width) = 0;

    /** Shows the context menu of a tree node (its NODE element, or null) for the tree as database host, runs the
        chosen command and returns its id, 0 when nothing was chosen. */
    virtual int showNodeMenu (juce::XmlElement* node, iDBHost* host) = 0;
};
