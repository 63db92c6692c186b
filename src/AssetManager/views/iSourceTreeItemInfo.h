#pragma once

// iSourceTreeItemInfo: what the menu conditions ask of one item of a source tree (a juce::TreeViewItem that also
// implements this): whether it stands for a node of the skin's tree description, its file, the SysEx kind of that
// file, the "function" of its node and the node itself. Items that do not implement it match no kind. Message thread.

#include <juce_core/juce_core.h>

class iSourceTreeItemInfo
{
public:
    virtual ~iSourceTreeItemInfo() = default;

    /** 0 for an item that stands for a node of the skin's tree description, anything else otherwise. */
    virtual int getItemType() const = 0;
    /** The item's file or folder. */
    virtual juce::File getFile() const = 0;
    /** The SysExTypes kind of the item's file (1 a bank), 0 for none. */
    virtual int getItemSysexType() const = 0;
    /** The "function" attribute of the item's node, or empty. */
    virtual juce::String getItemFunction() const = 0;
    /** The item's NODE element, or null. */
    virtual juce::XmlElement* getItemXML() const = 0;
};
