#pragma once

// What the asset benchmarks share: a folder of first-generation presets, a database opened over a folder once it has
// read every file, and a view that holds one asset list. Message thread.

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/views/Nyo_ListViewComponent.h"
#include "AssetManager/views/iAssetListOwner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace AssetBench
{
/** Writes count first-generation presets into folder (made when missing): files "00000.syx" on, preset i in slot
    i % 384 named nameOf (i), with extraBytes (i) zero bytes after its image when that is given (sizes that differ). */
void writePresets (const juce::File& folder, int count, const std::function<juce::String (int)>& nameOf,
                   const std::function<size_t (int)>& extraBytes = {});

/** "Preset " and a number of 0 .. count - 1 that is not i's: names in no order for a folder of count presets. */
juce::String scrambledName (int i, int count);

/** The folder opened as a database, once it has read every file. */
AssetDB::Ptr openDatabase (const juce::File& folder);

/** A view of 1036 x 680 holding one asset list of its own size: its VIEW element, and the asset-manager document
    the element comes from when there is one (null: the skin's). */
struct ListOwner : juce::Component, iAssetListOwner
{
    explicit ListOwner (std::unique_ptr<juce::XmlElement> viewXml, std::unique_ptr<juce::XmlElement> viewDocument = {});

    juce::XmlElement* getViewXml() override { return view.get(); }
    juce::XmlElement* getCurrentTreeNodeXML() override { return nullptr; }
    void storeCurrentViewState (juce::XmlElement*, int, bool) override {}
    void setSources (const juce::String&, void*, juce::XmlElement*) override {}
    void loadViewXMLFromFavorites (const juce::File&, bool) override {}
    void clearSearchWidget (const juce::String&) override {}
    juce::XmlElement* getViewDocument() override { return document.get(); }
    Nyo_ListViewComponent* getAssetList() override { return &list; }
    void resized() override { list.setBounds (getLocalBounds()); }

    std::unique_ptr<juce::XmlElement> document, view;
    Nyo_ListViewComponent list;
};
} // namespace AssetBench
