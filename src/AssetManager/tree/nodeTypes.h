#pragma once

// nodeTypes: the kind of a source-tree node and the text its NODE element carries in "type".

#include <juce_core/juce_core.h>

namespace nodeTypes
{
enum nodeTypes : int
{
    xmlNode = 0,      // the root, the skin's NODE elements, drives and favourites
    fileNode = 1,     // an entry found by scanning a folder
    favoritesNode = 2 // recognised in NODE elements; the tree builds no node of this kind
};

/** The "type" text of a kind; empty for a value that is no kind. */
inline juce::String toText (int type)
{
    switch (type)
    {
        case xmlNode:
            return "xmlNode";
        case fileNode:
            return "fileNode";
        case favoritesNode:
            return "favoritesNode";
        default:
            return {};
    }
}
} // namespace nodeTypes
