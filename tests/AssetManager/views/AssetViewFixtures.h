/*
 * Builds the skin document as text from nested pieces and parses it just before a test creates its
 * view. viewText() gives one view, documentText() sets it beside the root viewports and the tree,
 * and ViewFixture hands the parsed result to the skin manager. Since the pieces stay plain strings
 * until then, a test can swap or insert parts first. The pieces refer to each other by name: the
 * view asks for tree "T", and the tree's nodes ask for the viewports "DEFAULT" and "PRESETS", so a
 * renaming has to be made on both sides.
 */
#pragma once

// Fixtures of the asset-manager view tests: an asset-manager skin document with a "DEFAULT" view on the workspace's
// presets, a small source tree and two column layouts, put in place of the skin manager's document for the test, over
// a scratch workspace.

#include "AssetListFixtures.h"
#include "AssetManager/views/AssetManagerComponent.h"
#include "AssetManager/views/Nyo_ViewportComponent.h"
#include "AssetManager/views/PanelResizer.h"

namespace AssetViewFixtures
{
/** The "DEFAULT" view; attributes and children can be replaced for hostile documents. */
inline juce::String viewText (const juce::String& viewAttributes = "defaultViewPath=\"QOREDIT_PRESETS\" "
                                                                   "defaultTreeNode=\"QOREDIT_PRESETS\" "
                                                                   "baseColor=\"ff204060\" defaultViewport=\"PRESETS\"",
                              const juce::String& treePanel = "<TREEPANEL treeview=\"T\" defaultWidth=\"150\"/>")
{
    // The attributes passed in follow the name, so they must not contain a second one. The toolbar
    // tests insert their element by replacing the text "<INFOPANEL", which has to remain in here
    // exactly once. Of the two conditional columns each names a different condition, so they can
    // be told apart.
    return "<VIEW name=\"DEFAULT\" " + viewAttributes + ">" + treePanel
           + "<INFOPANEL collapsed=\"true\"/><VIEWPORTS headerHeight=\"18\">"
             "<VIEWPORT name=\"DEFAULT\" fileFilter=\"ANY\" defaultSort=\"DB_ID\" sortForward=\"true\">"
             "<COLUMN id=\"DB_ICON\" text=\"\" defaultWidth=\"20\" visible=\"true\"/>"
             "<COLUMN id=\"DB_ID\" text=\"#\" defaultWidth=\"30\" visible=\"true\"/>"
             "<COLUMN id=\"ASSET_NAME\" text=\"Name\" defaultWidth=\"120\" visible=\"true\"/>"
             "<COLUMN id=\"DB_FILE_NAME\" text=\"File\" defaultWidth=\"AUTO\" visible=\"true\"/>"
             "<COLUMN id=\"ASSET_TYPE\" text=\"Kind\" defaultWidth=\"60\" visible=\"false\"/>"
             "<COLUMN id=\"DB_FILE_SIZE\" text=\"Size\" defaultWidth=\"60\" visible=\"CONDITION\" "
             "visibleCondition=\"DETAILVIEW\"/>"
             "<COLUMN id=\"DB_RATING\" text=\"Rating\" defaultWidth=\"60\" visible=\"CONDITION\" "
             "visibleCondition=\"OTHER\"/>"
             "</VIEWPORT>"
             "<VIEWPORT name=\"PRESETS\" fileFilter=\"ANY\" defaultSort=\"ASSET_NAME\" sortForward=\"true\">"
             "<COLUMN id=\"DB_ICON\" text=\"\" defaultWidth=\"20\" visible=\"true\"/>"
             "<COLUMN id=\"ASSET_NAME\" text=\"Name\" defaultWidth=\"120\" visible=\"true\"/>"
             "<COLUMN id=\"DB_FILE_NAME\" text=\"File\" defaultWidth=\"AUTO\" visible=\"true\"/>"
             "</VIEWPORT>"
             "</VIEWPORTS></VIEW>";
}

inline juce::String treeText()
{
    // "T" is the name the default tree panel asks for. The function names of the nodes match the
    // ones used as default path and default node in viewText().
    return "<TREEVIEWS><TREEVIEW name=\"T\">"
           "<NODE name=\"Qor-Edit\" type=\"xmlNode\" function=\"QOREDIT_ROOT\" viewport=\"DEFAULT\">"
           "<NODE name=\"Presets\" type=\"xmlNode\" function=\"QOREDIT_PRESETS\" viewport=\"PRESETS\"/>"
           "<NODE name=\"Banks\" type=\"xmlNode\" function=\"QOREDIT_BANKS\" viewport=\"DEFAULT\" "
           "bankEditViewport=\"DEFAULT\"/>"
           "</NODE>"
           "<NODE name=\"Favorites\" type=\"xmlNode\" function=\"UTILITIES_FAVORITES\" viewport=\"DEFAULT\"/>"
           "<NODE name=\"Computer\" type=\"xmlNode\" function=\"COMPUTER_ROOT_DRIVES\" viewport=\"DEFAULT\"/>"
           "</TREEVIEW></TREEVIEWS>";
}

inline juce::String documentText (const juce::String& view = viewText())
{
    // Returns several elements side by side with no root. The caller must wrap them in one, such
    // as QMSKIN, before parsing, and can add further sections next to them.
    return AssetListFixtures::rootViewports() + "<VIEWS>" + view + "</VIEWS>" + treeText();
}

/** A scratch workspace, the test skin, scripted dialogs and one fresh view. */
struct ViewFixture : AssetListFixtures::ListFixture
{
    std::unique_ptr<AssetManagerComponent> ownView;

    void SetUp() override
    {
        AssetListFixtures::ListFixture::SetUp();
        // Comes after the base set-up, which would otherwise have the last word on the skin.
        // juce::parseXML gives null for malformed text, so a slip in the pieces leaves no document
        // at all.
        skin.skins->qmXML = juce::parseXML ("<QMSKIN name=\"test\">" + documentText() + "</QMSKIN>");
    }

    void TearDown() override
    {
        // The view goes before the base fixture takes down what it was built on. Left to the
        // destructor, it would outlive that step, since gtest destroys the fixture after
        // TearDown().
        ownView.reset();
        AssetListFixtures::ListFixture::TearDown();
    }

    AssetManagerComponent& makeView()
    {
        // A second call builds the new view before it deletes the old one, and references from the
        // first call are then no longer valid.
        ownView = std::make_unique<AssetManagerComponent> ("View : 0");
        return *ownView;
    }

    // getFullPathName() gives a folder without a closing slash, so it is added here. The tests
    // compare these strings directly with the view's source path.
    juce::String presetsPath() const { return workspace.place (4).getFullPathName() + "/"; }
    juce::String folderPath (const juce::String& name) const
    {
        return workspace.place (4).getChildFile (name).getFullPathName() + "/";
    }
};
} // namespace AssetViewFixtures
