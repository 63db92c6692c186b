/*
 * Checks how QMXMLParserHelper reads a QMSKIN document: views and tree views by name, the words
 * for asset kinds, tree nodes by path or define, and icons with their overlay. The fixture parses
 * one skin text, paints two small pictures and hands the helper callbacks that read both. Static
 * lookups get the skin element as an argument, while the icon functions go through those
 * callbacks. The helper is a singleton that outlives the fixture, so the callbacks must be taken
 * away again after each test. Tests that compare folders also make a TestWorkspace, which points
 * the global workspace setting at a scratch folder.
 */
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/QMXMLParserHelper.h"
#include "TestWorkspace.h"

#include <gtest/gtest.h>

namespace
{
QMXMLParserHelper& helper()
{
    return *QMXMLParserHelper::getInstance();
}

// The oddities here are test data: two views share the name Main and differ in their marker,
// PRESET has a lower-case tag and an empty iconEdited, and a decoy "effect" stands before
// "EFFECT". Tidying them would leave the tests passing without proving anything.
constexpr const char* skinText = R"(<QMSKIN skin="images.zip">
  <VIEWS>
    <VIEW name="Main" marker="first"><TREEPANEL treeview="Sources"/></VIEW>
    <VIEW name="Main" marker="second"/>
    <VIEW name="Bare"/>
  </VIEWS>
  <TREEVIEWS>
    <TREEVIEW name="Sources">
      <NODE name="Editor" function="QOREDIT_ROOT">
        <NODE name="Banks" function="QOREDIT_BANKS"/>
        <NODE name="Presets" function=" QOREDIT_PRESETS "/>
      </NODE>
      <NODE name="Plain" function="/not/a/define"/>
      <NODE name="Unit" function="QORFX_ROOT"><NODE name="Cabs" function="QORFX_CABS"/></NODE>
    </TREEVIEW>
  </TREEVIEWS>
  <FILETYPES>
    <type name="PRESET" icon="preset.png" iconEdited="" iconUnknown="presetUnknown.png"/>
    <TYPE name="effect" icon="lower.png"/>
    <TYPE name="EFFECT" icon="effect.png">
      <TYPE id="101" icon="amp.png" iconEdited="ampEdited.png"/>
      <TYPE id="200" icon="shunt.png"/>
    </TYPE>
    <TYPE name="BANK" icon="bank.png"/>
  </FILETYPES>
  <ICONOVERLAYS><NOOP image="noop.png"/></ICONOVERLAYS>
</QMSKIN>)";

struct SkinFixture : testing::Test
{
    std::unique_ptr<juce::XmlElement> skin = juce::parseXML (skinText);
    // Keyed by the 64-bit hash of the file name, the same key the image callback receives.
    std::map<juce::int64, juce::Image> images;

    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so the tests can use the skin
        // without checking it again.
        ASSERT_NE (skin, nullptr);
        auto add = [this] (const char* name, juce::Colour colour)
        {
            juce::Image image (juce::Image::ARGB, 4, 4, true);
            // A default colour is transparent, so a picture added with it keeps its cleared
            // pixels.
            if (colour != juce::Colour())
                image.clear (image.getBounds(), colour);
            images[juce::String (name).hashCode64()] = image;
        };
        add ("bank.png", juce::Colours::blue);
        add ("noop.png", juce::Colour());
        // One red pixel on a clear picture: (0, 0) then shows whether the overlay was drawn, and
        // (2, 2) whether the icon still shows through it.
        images[juce::String ("noop.png").hashCode64()].setPixelAt (0, 0, juce::Colours::red);
        helper().setSkinSource ({ [this] { return skin.get(); },
                                  [this] (juce::int64 hash)
                                  {
                                      // The returned Image shares its pixels with the one in the
                                      // map, so drawing on it directly would change the map's
                                      // picture too. An unknown name gives an invalid image.
                                      const auto found = images.find (hash);
                                      return found != images.end() ? found->second : juce::Image();
                                  } });
    }
    // Both callbacks hold this fixture's pointer; left in place they would dangle once the fixture
    // is destroyed.
    void TearDown() override { helper().setSkinSource ({}); }
};
} // namespace

TEST_F (SkinFixture, ViewsAndTreeViewsAreFoundByNameFirstMatchWins)
{
    auto* view = QMXMLParserHelper::getViewXMLByNameFromQMSKIN (skin.get(), "Main");
    ASSERT_NE (view, nullptr);
    EXPECT_EQ (view->getStringAttribute ("marker"), "first");
    EXPECT_EQ (QMXMLParserHelper::getViewXMLByNameFromQMSKIN (skin.get(), "main"), nullptr);
    EXPECT_EQ (QMXMLParserHelper::getViewXMLByNameFromQMSKIN (nullptr, "Main"), nullptr);

    auto* tree = QMXMLParserHelper::getTreeViewFromView (skin.get(), view);
    ASSERT_NE (tree, nullptr);
    EXPECT_EQ (tree->getStringAttribute ("name"), "Sources");
    // Bare has no TREEPANEL, so there is no tree name to look up and the result is null.
    EXPECT_EQ (QMXMLParserHelper::getTreeViewFromView (
                   skin.get(), QMXMLParserHelper::getViewXMLByNameFromQMSKIN (skin.get(), "Bare")),
               nullptr);
}

TEST (QMXMLParserHelperDefines, KindDefinesAreTrimmedAndCaseSensitive)
{
    // Blanks around a word do not count, so " PRESET " gives 2. Empty text and "*.*" both give
    // 2048, but an unknown word gives 0.
    const std::pair<const char*, int> fileTypes[] = {
        { "BANK", 1 },   { " PRESET ", 2 }, { "", 2048 },     { "*.*", 2048 },
        { "Folder", 0 }, { "DRIVE", 256 },  { "SYSTEM", 16 }, { "nonsense", 0 },
    };
    for (const auto& [define, value] : fileTypes)
        EXPECT_EQ (QMXMLParserHelper::getFileTypeFromXMLDefine (define), value) << define;

    // Here unknown words and empty text share 1024, unlike the 0 for "nonsense" above: "preset2"
    // in the wrong case ends there instead of at 16.
    const std::pair<const char*, int> sysexTypes[] = {
        { " PRESET2", 16 }, { "preset2", 1024 }, { "BANK2", 1 }, { "SYSTEM2", 512 }, { "CAB2", 32 }, { "", 1024 },
    };
    for (const auto& [define, value] : sysexTypes)
        EXPECT_EQ (QMXMLParserHelper::getSysexTypeFromXMLDefine (define), value) << define;

    EXPECT_EQ (QMXMLParserHelper::getXMLDefineFromFileType (AssetTypes::FAVORITE), "FAVORITE");
    // 3 would be BANK (1) and PRESET (2) at once; a mixed value has no word of its own.
    EXPECT_EQ (QMXMLParserHelper::getXMLDefineFromFileType (3), juce::String());
}

TEST_F (SkinFixture, TreeNodesAreFoundByFunctionAndByPath)
{
    // No folders are created, so the lookups below have to work from the text of the paths.
    TestWorkspace workspace (false);
    auto* tree = QMXMLParserHelper::getTreeViewXMLByNameFromQMSKIN (skin.get(), "Sources");

    // Banks has no child nodes, so a file below its folder still leads to it.
    auto* banks =
        helper().findNodeFromParentWithPathContaining (tree, helper().getWorkspaceFolderPath (3) + "My Bank.syx");
    ASSERT_NE (banks, nullptr);
    EXPECT_EQ (banks->getStringAttribute ("name"), "Banks");

    // A node with children matches only its exact folder.
    auto* editor = helper().findNodeFromParentWithPathContaining (tree, helper().getWorkspaceFolderPath (2));
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getStringAttribute ("name"), "Editor");
    EXPECT_EQ (helper().findNodeFromParentWithPathContaining (tree, helper().getWorkspaceFolderPath (2) + "Other/"),
               nullptr);
    // A function that is no define is a plain path and never matches as a define.
    EXPECT_EQ (helper().findNodeFromParentWithPathContaining (tree, "/not/a/define"), nullptr);

    // Takes either a path or a define and searches nested nodes: Cabs lies inside Unit. The two
    // kinds of miss differ: a path that is no place falls back to the tree passed in, while a
    // known define without a node gives null.
    auto* cabs = helper().getWorkspaceParentNodeFromPath (tree, {}, helper().getWorkspaceFolderPath (25));
    ASSERT_NE (cabs, nullptr);
    EXPECT_EQ (cabs->getStringAttribute ("name"), "Cabs");
    EXPECT_EQ (helper().getWorkspaceParentNodeFromPath (tree, {}, "QORFX_ROOT")->getStringAttribute ("name"), "Unit");
    EXPECT_EQ (helper().getWorkspaceParentNodeFromPath (tree, {}, "/somewhere/else"), tree);
    EXPECT_EQ (helper().getWorkspaceParentNodeFromPath (tree, {}, "QORCHANGE_CABS"), nullptr);

    // The tag is matched without regard to case: "node" finds a NODE element.
    EXPECT_EQ (QMXMLParserHelper::findNodeFromParentWithAttributeAndValue (tree, "node", "name", "Plain")
                   ->getStringAttribute ("function"),
               "/not/a/define");
}

TEST_F (SkinFixture, IconFileNamesFollowKindEffectAndMarks)
{
    // Each row holds a label, the kind, the effect id (-1 for none), the edited and unknown marks,
    // and the expected file. Unknown wins over edited, and an empty edited icon falls back to the
    // plain one. Effect 220 uses the entry with id 200, but 150 has no entry and gives empty text,
    // not the effect.png of EFFECT itself.
    const std::tuple<const char*, int, int, bool, bool, const char*> cases[] = {
        { "preset plain", AssetTypes::PRESET, -1, false, false, "preset.png" },
        { "preset edited, empty edited icon", AssetTypes::PRESET, -1, true, false, "preset.png" },
        { "preset edited and unknown", AssetTypes::PRESET, -1, true, true, "presetUnknown.png" },
        { "effect entry", AssetTypes::EFFECT, 101, false, false, "amp.png" },
        { "effect entry edited", AssetTypes::EFFECT, 101, true, false, "ampEdited.png" },
        { "shunt uses 200", AssetTypes::EFFECT, 220, false, false, "shunt.png" },
        { "effect without entry", AssetTypes::EFFECT, 150, false, false, "" },
        { "kind without TYPE", AssetTypes::CAB, -1, false, false, "" },
    };
    for (const auto& [name, type, effect, edited, unknown, expected] : cases)
        EXPECT_EQ (helper().getIconFilenameForFileType (type, effect, edited, unknown), juce::String (expected))
            << name;
}

TEST_F (SkinFixture, OverlayIsDrawnOnACopyOfTheIcon)
{
    // The last argument asks for the overlay. The plain icon is fetched first, so that a change
    // made to shared pixels by the second call would show in it.
    const auto plain = helper().getIconForFileType (AssetTypes::BANK, -1, false, false, false);
    const auto overlaid = helper().getIconForFileType (AssetTypes::BANK, -1, false, false, true);

    ASSERT_TRUE (overlaid.isValid());
    EXPECT_EQ (overlaid.getPixelAt (0, 0), juce::Colours::red);
    EXPECT_EQ (overlaid.getPixelAt (2, 2), juce::Colours::blue);
    // Still blue at the overlay's red pixel, in the earlier result and in the source picture: the
    // overlay went onto a separate copy.
    EXPECT_EQ (plain.getPixelAt (0, 0), juce::Colours::blue);
    EXPECT_EQ (images[juce::String ("bank.png").hashCode64()].getPixelAt (0, 0), juce::Colours::blue);
}
