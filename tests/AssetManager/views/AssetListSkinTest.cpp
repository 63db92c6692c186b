// The shipped asset-manager skin carries what the asset lists read, and every picture and typeface it names is in
// the skins' archives, so nothing falls back to the missing picture or font.

#include "AssetManager/database/QMXMLParserHelper.h"
#include "AssetManager/views/Nyo_ListViewComponent.h"

#include <gtest/gtest.h>

namespace
{
// Loads the skin's document straight from the source tree and opens two archives beside it, so
// both tests check the files themselves without going through the skin manager. The document's
// "skin" attribute names the archive that is searched for pictures, while typefaces are looked up
// in QE.zip. SetUp runs afresh before each test. The first test then looks names up in the
// archives, and the second compares the viewports of the document with the column and filter names
// the code understands.
struct AssetListSkin : testing::Test
{
    void SetUp() override
    {
        const auto folder = juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins");
        document = juce::parseXML (folder.getChildFile ("QM.sqory"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may use the
        // document without checking it again. It also has to come before the next line, which
        // dereferences it.
        ASSERT_NE (document, nullptr);
        qmArchive = std::make_unique<juce::ZipFile> (folder.getChildFile (document->getStringAttribute ("skin")));
        skinArchive = std::make_unique<juce::ZipFile> (folder.getChildFile ("QE.zip"));
    }

    // Returns false for a name that is absent, where the lookup gives -1. Index 0 is a real entry,
    // hence >= 0 and not > 0.
    bool inArchive (juce::ZipFile& zip, const juce::String& name) const { return zip.getIndexOfFileName (name) >= 0; }

    std::unique_ptr<juce::XmlElement> document;
    std::unique_ptr<juce::ZipFile> qmArchive, skinArchive;
};
} // namespace

TEST_F (AssetListSkin, TheListsLookItsPicturesAndTypefacesAreShipped)
{
    auto* viewports = document->getChildByName ("VIEWPORTS");
    ASSERT_NE (viewports, nullptr);
    // Only the presence of these attributes is checked here; an attribute with an empty value
    // would pass. The typeface names among them are resolved in the next loop.
    for (const auto* attribute : { "font",
                                   "fontSize",
                                   "fontUnknown",
                                   "fontEdited",
                                   "fontUnsaved",
                                   "fontLoaded",
                                   "fontURL",
                                   "fontColor",
                                   "fontColorLoaded",
                                   "fontColorUnknown",
                                   "fontColorURL",
                                   "fontColorUnsaved",
                                   "fontColorSelected",
                                   "fontColorSelectedLoaded",
                                   "fontColorEdited",
                                   "fontColorTarget",
                                   "cellColor",
                                   "cellColorEdited",
                                   "cellColorLoaded",
                                   "cellColorUnknown",
                                   "cellColorUnsaved",
                                   "cellColorSelected",
                                   "cellColorTarget",
                                   "cellHeight",
                                   "headerHeight",
                                   "cellAlign",
                                   "cellPaddingX",
                                   "cellPaddingY" })
        EXPECT_TRUE (viewports->hasAttribute (attribute)) << attribute;
    for (const auto* font : { "font", "fontUnknown", "fontEdited", "fontUnsaved", "fontLoaded", "fontURL" })
        EXPECT_TRUE (inArchive (*skinArchive, viewports->getStringAttribute (font))) << font;

    // These names are fixed here and not read from the document. They are the same five that the
    // test skin puts into the image cache.
    for (const auto* picture : { "keepers.png", "keepers_off.png", "rate.png", "rate-empty.png", "clip-play.png" })
        EXPECT_TRUE (inArchive (*qmArchive, picture)) << picture;

    auto* overlays = document->getChildByName ("ICONOVERLAYS");
    ASSERT_NE (overlays, nullptr);
    for (const auto* overlay : { "QOR2", "NOOP" })
    {
        auto* element = overlays->getChildByName (overlay);
        ASSERT_NE (element, nullptr) << overlay;
        EXPECT_TRUE (inArchive (*qmArchive, element->getStringAttribute ("image"))) << overlay;
    }

    auto* types = document->getChildByName ("FILETYPES");
    ASSERT_NE (types, nullptr);
    for (const auto* kind : { "BANK", "PRESET", "SYSTEM", "FILE", "FOLDER", "FAVORITE", "DRIVE" })
    {
        auto* type = QMXMLParserHelper::findNodeFromParentWithAttributeAndValue (types, "TYPE", "name", kind);
        ASSERT_NE (type, nullptr) << kind;
        // Banks and presets need a picture for each of three states, the other kinds just one.
        // That makes 2 x 3 + 5 x 1 = 11 lookups.
        const juce::StringArray icons = juce::String (kind) == "BANK" || juce::String (kind) == "PRESET"
                                            ? juce::StringArray { "icon", "iconEdited", "iconUnknown" }
                                            : juce::StringArray { "icon" };
        for (const auto& icon : icons)
            EXPECT_TRUE (inArchive (*qmArchive, type->getStringAttribute (icon))) << kind << " " << icon;
    }
}

TEST_F (AssetListSkin, TheDefaultViewportNamesEveryColumnAndTheSourceViewportsTheirFilters)
{
    auto* view = QMXMLParserHelper::getViewXMLByNameFromQMSKIN (document.get(), "DEFAULT");
    ASSERT_NE (view, nullptr);
    auto* viewports = view->getChildByName ("VIEWPORTS");
    ASSERT_NE (viewports, nullptr);
    EXPECT_GT (viewports->getIntAttribute ("headerHeight"), 0);

    auto* defaults =
        QMXMLParserHelper::findNodeFromParentWithAttributeAndValue (viewports, "VIEWPORT", "name", "DEFAULT");
    ASSERT_NE (defaults, nullptr);
    // Collects the column ids that DEFAULT declares. The loops below use it twice: to find columns
    // DEFAULT forgot, and to find columns another viewport arranges without DEFAULT having them.
    juce::Array<int> ids;
    for (auto* column : defaults->getChildWithTagNameIterator ("COLUMN"))
    {
        const auto id = Nyo_ListViewComponent::getColumnIDFromXMLDefine (column->getStringAttribute ("id"));
        EXPECT_GT (id, 0) << column->getStringAttribute ("id");
        ids.addIfNotAlreadyThere (id);
    }
    // The opposite direction of the loop above. Ids without a define are gaps in the numbering and
    // are passed over; an id that has one must appear in DEFAULT.
    for (int id = 1; id < ColumnIDs::NUM_ENTRIES; ++id)
    {
        const auto define = Nyo_ListViewComponent::getXMLDefineFromColumnID (id);
        EXPECT_TRUE (define.isEmpty() || ids.contains (id)) << define;
    }
    EXPECT_TRUE (defaults->getStringAttribute ("fileFilter").contains ("PRESET"));

    for (const auto* name : { "DEFAULT", "FOLDERS", "BANKS", "CACHES", "DRIVES", "DOWNLOADS" })
    {
        auto* viewport =
            QMXMLParserHelper::findNodeFromParentWithAttributeAndValue (viewports, "VIEWPORT", "name", name);
        ASSERT_NE (viewport, nullptr) << name;
        EXPECT_TRUE (viewport->getStringAttribute ("fileFilter").isNotEmpty()) << name;
        EXPECT_GT (Nyo_ListViewComponent::getColumnIDFromXMLDefine (viewport->getStringAttribute ("defaultSort")), 0)
            << name;
        EXPECT_TRUE (viewport->hasAttribute ("viewportContextMenu")) << name;
        // Filters are comma-separated and may have blanks around the commas, so each token is
        // trimmed before it is looked up. A result of 0 is treated as an unknown kind.
        for (const auto& item : juce::StringArray::fromTokens (viewport->getStringAttribute ("fileFilter"), ",", {}))
            EXPECT_NE (QMXMLParserHelper::getFileTypeFromXMLDefine (item.trim()), 0) << name << " " << item;
        // A viewport can only show, hide and order columns the header already has, so a column
        // missing from DEFAULT would never appear here.
        for (auto* column : viewport->getChildWithTagNameIterator ("COLUMN"))
            EXPECT_TRUE (
                ids.contains (Nyo_ListViewComponent::getColumnIDFromXMLDefine (column->getStringAttribute ("id"))))
                << name << " arranges only DEFAULT's columns";
    }
}
