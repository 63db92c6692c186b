// The shipped asset-manager skin's source tree: its look, its tree of the workspace's places and the computer, and
// that every picture and typeface it names is in the shipped archives.

#include "AssetManager/database/QMXMLParserHelper.h"

#include <gtest/gtest.h>

namespace
{
// The path comes from the source folder given at build time, so the tests read the skin files kept
// with the code, not an installed copy.
juce::File shipped (const char* name)
{
    return juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins").getChildFile (name);
}

// The entry must match in full, case included. An archive that cannot be read has no entries and
// gives false, and so does the empty text of a missing attribute, so a node without an icon fails
// here as well.
bool archiveHolds (const char* archive, const juce::String& entry)
{
    juce::ZipFile zip (shipped (archive));
    return zip.getEntry (entry) != nullptr;
}
} // namespace

TEST (SourceTreeSkin, TheShippedTreeHasEveryPlaceWithItsLookResolving)
{
    auto document = juce::parseXML (shipped ("QM.sqory"));
    ASSERT_NE (document, nullptr);

    auto* look = document->getChildByName ("TREEVIEWS");
    ASSERT_NE (look, nullptr);
    // The look is read from the TREEVIEWS element itself, not from a single TREEVIEW. Only the
    // presence of each attribute is checked here, not its value.
    for (const auto* name : { "font", "fontSize", "fontColor", "fontUseContrast", "rowHeight", "indentRoot",
                              "indentChildren", "textOffsetX", "textOffsetY", "iconOffsetX", "iconOffsetY",
                              "panelColorOffset", "lineColorOffset", "targetSelectedColorOffset",
                              "targetActiveColorOffset", "openedImage", "closedImage" })
        EXPECT_TRUE (look->hasAttribute (name)) << name;
    // The typeface is looked for in one archive and the pictures in the other; moving a file
    // between them breaks this test although the file still ships.
    EXPECT_TRUE (archiveHolds ("QE.zip", look->getStringAttribute ("font"))); // the typefaces ship with the skin
    EXPECT_TRUE (archiveHolds ("QM.zip", look->getStringAttribute ("openedImage")));
    EXPECT_TRUE (archiveHolds ("QM.zip", look->getStringAttribute ("closedImage")));

    auto* view = QMXMLParserHelper::getViewXMLByNameFromQMSKIN (document.get(), "DEFAULT");
    ASSERT_NE (view, nullptr);
    // The start node and the start folder are given separately in the skin and must name the same
    // place.
    EXPECT_EQ (view->getStringAttribute ("defaultTreeNode"), "QOREDIT_PRESETS");
    EXPECT_EQ (view->getStringAttribute ("defaultViewPath"), "QOREDIT_PRESETS");
    auto* tree = QMXMLParserHelper::getTreeViewFromView (document.get(), view);
    ASSERT_NE (tree, nullptr);
    EXPECT_EQ (tree->getStringAttribute ("type"), "xmlNode");

    // Gathered over the whole tree and compared afterwards, so neither the order nor the depth of
    // the nodes matters, and further nodes do no harm.
    juce::StringArray functions;
    // A std::function held by reference, because the lambda calls itself for the nodes inside each
    // node.
    std::function<void (juce::XmlElement&)> walk = [&] (juce::XmlElement& parent)
    {
        for (auto* node : parent.getChildWithTagNameIterator ("NODE"))
        {
            // A node without a function adds empty text here; it fails no check at this point, but
            // its define is then missing from the list below.
            functions.add (node->getStringAttribute ("function"));
            for (const auto* name : { "name", "icon", "fileFilter", "viewport", "bankEditViewport",
                                      "defaultViewportMode", "nodeContextMenu", "assetContextMenu" })
                EXPECT_TRUE (node->hasAttribute (name)) << node->getStringAttribute ("name") << " " << name;
            EXPECT_EQ (node->getStringAttribute ("type"), "xmlNode");
            EXPECT_TRUE (archiveHolds ("QM.zip", node->getStringAttribute ("icon"))) << node->getStringAttribute ("icon");
            // A node with skin children is not scanned, or its scan would replace them.
            if (node->getNumChildElements() > 0)
            {
                EXPECT_TRUE (node->getStringAttribute ("fileFilter").isEmpty()) << node->getStringAttribute ("name");
            }
            walk (*node);
        }
    };
    // Has to run before the defines are looked up, as it fills the list they are sought in.
    walk (*tree);

    // The places 2 to 7 and 9 to 25, and the computer's.
    for (const auto* define : { "QOREDIT_ROOT", "QOREDIT_BANKS", "QOREDIT_PRESETS", "QOREDIT_EFFECTS", "QOREDIT_CABS",
                                "UTILITIES_ROOT", "UTILITIES_BACKUPS", "UTILITIES_LIMBO", "UTILITIES_SNAPSHOTS",
                                "UTILITIES_FAVORITES", "QORCHANGE_ROOT", "QORCHANGE_PRESETS", "QORCHANGE_CABS",
                                "QORCHANGE_EFFECTS", "KEEPERS_ROOT", "KEEPERS_PRESETS", "KEEPERS_CABS", "KEEPERS_EFFECTS",
                                "QORFX_ROOT", "QORFX_BANKA", "QORFX_BANKB", "QORFX_BANKC", "QORFX_CABS",
                                "COMPUTER_WORKSPACE", "COMPUTER_DESKTOP", "COMPUTER_DOCUMENTS", "COMPUTER_ROOT_DRIVES" })
        EXPECT_TRUE (functions.contains (define)) << define;
    // Sought by its name attribute, because the list above compares functions and would not notice
    // if the node with this name were gone.
    EXPECT_NE (QMXMLParserHelper::findNodeFromParentWithAttributeAndValue (tree, "NODE", "name", "COMPUTER"), nullptr);
}
