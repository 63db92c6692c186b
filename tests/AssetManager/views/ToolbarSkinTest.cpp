// The shipped asset-manager skin carries the view toolbars: the DEFAULT view names a toolbar group that exists, every
// toolbar of the group exists, every item names a widget of a type that makes an item, the search field and its clear
// button agree on the field's name, and every picture the widgets and the footer use is in the archive; its swatches
// are 16, 8 a row, 22 pixels high.

#include "AssetManager/views/ViewToolbarItemFactory.h"

#include <gtest/gtest.h>

namespace
{
// Reads the shipped document and its picture archive from the source tree anew for each test.
struct ToolbarSkin : testing::Test
{
    void SetUp() override
    {
        const auto folder = juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins");
        document = juce::parseXML (folder.getChildFile ("QM.sqory"));
        // A fatal failure in SetUp() makes googletest skip the test body, so the tests use the
        // document without checking it again.
        ASSERT_NE (document, nullptr);
        // The document names its own archive, in the same folder; renaming the archive means
        // changing the "skin" attribute too.
        archive = std::make_unique<juce::ZipFile> (folder.getChildFile (document->getStringAttribute ("skin")));
    }

    std::unique_ptr<juce::XmlElement> document;
    std::unique_ptr<juce::ZipFile> archive;
};
} // namespace

TEST_F (ToolbarSkin, TheDefaultViewsToolbarGroupIsComplete)
{
    auto* views = document->getChildByName ("VIEWS");
    auto* view = views != nullptr ? views->getChildByAttribute ("name", "DEFAULT") : nullptr;
    ASSERT_NE (view, nullptr);
    auto* settings = view->getChildByName ("TOOLBARS");
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getIntAttribute ("defaultDepth"), 24);

    // The names are followed in steps: the view's settings name a group, the group's entries name
    // toolbars, and the toolbars' items name widgets. A broken name at any step stops or fails the
    // test with that name printed.
    auto* group = ViewToolbarItemFactory::findToolbarDefinition (document.get(), settings->getStringAttribute ("toolbar"));
    ASSERT_NE (group, nullptr);
    EXPECT_GE (group->getNumChildElements(), 1);

    // Gathered over all toolbars of the group, so a widget may move from one bar to another
    // without failing the check below.
    juce::StringArray used;
    for (auto* entry : group->getChildWithTagNameIterator ("TOOLBAR"))
    {
        auto* toolbar = ViewToolbarItemFactory::findToolbarDefinition (document.get(), entry->getStringAttribute ("toolbar"));
        ASSERT_NE (toolbar, nullptr) << entry->getStringAttribute ("toolbar");
        for (auto* item : toolbar->getChildWithTagNameIterator ("WIDGET"))
        {
            const auto name = item->getStringAttribute ("widget");
            EXPECT_NE (ViewToolbarItemFactory::findItemDefinition (document.get(), name), nullptr) << name;
            used.add (name);
        }
    }

    // The loop above would pass on bars that lack a command altogether; this list holds the
    // widgets that must be reachable.
    for (auto* name : { "BACK_BUTTON", "FORWARD_BUTTON", "UP_BUTTON", "REFRESH_BUTTON", "LIST_MODE_BUTTON",
                        "TABLE_MODE_BUTTON", "TREE_PANEL_BUTTON", "FILE_MENU_BUTTON", "EDIT_MENU_BUTTON",
                        "VIEW_MENU_BUTTON", "SEARCH_FILTER_BUTTON", "FAVORITES_BUTTON", "CANCEL_TRANSFERS_BUTTON",
                        "SEARCH_FIELD_WIDGET", "CLEAR_SEARCH_BUTTON" })
        EXPECT_TRUE (used.contains (name)) << name << " is on no toolbar";

    auto* field = ViewToolbarItemFactory::findWidgetDefinition (document.get(), "SEARCH_FIELD_WIDGET");
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getStringAttribute ("type"), "TEXT_EDITOR_SINGLE_LINE");
    // The button finds the field by the name in its arguments, so renaming the field widget means
    // changing this text as well.
    auto* clear = ViewToolbarItemFactory::findWidgetDefinition (document.get(), "CLEAR_SEARCH_BUTTON");
    ASSERT_NE (clear, nullptr);
    EXPECT_EQ (clear->getStringAttribute ("function"), "CLEAR_SEARCH_WIDGET");
    EXPECT_EQ (clear->getStringAttribute ("arguments"), "SEARCH_FIELD_WIDGET");
}

TEST_F (ToolbarSkin, EveryPictureOfTheWidgetsAndTheFooterIsShipped)
{
    auto* widgets = document->getChildByName ("WIDGETS");
    ASSERT_NE (widgets, nullptr);
    // Attributes a widget leaves out are skipped, so the count shows that the loop really had
    // pictures to check.
    int pictures = 0;
    for (auto* widget : widgets->getChildWithTagNameIterator ("WIDGET"))
        for (auto* attribute : { "upImage", "overImage", "downImage", "disabledImage", "upImageOn", "overImageOn",
                                 "downImageOn" })
            if (const auto name = widget->getStringAttribute (attribute); name.isNotEmpty())
            {
                ++pictures;
                // getIndexOfFileName() gives -1 for a name the archive lacks; the whole entry name
                // has to match, case included.
                EXPECT_GE (archive->getIndexOfFileName (name), 0) << name;
            }
    EXPECT_GT (pictures, 40);

    // No widget attribute names the footer's pictures for the loop above, so they are listed by
    // hand.
    for (auto* name : { "color-picker.png", "footer_cancel.png" })
        EXPECT_GE (archive->getIndexOfFileName (name), 0) << name;
}

TEST_F (ToolbarSkin, SixteenSwatchesEightARowOf22Pixels)
{
    auto* swatches = document->getChildByName ("SWATCHES");
    ASSERT_NE (swatches, nullptr);
    // Counts child elements of any tag, so an element added here for another purpose breaks the
    // test. Sixteen at 8 a row fill two rows.
    EXPECT_EQ (swatches->getNumChildElements(), 16);
    EXPECT_EQ (swatches->getIntAttribute ("swatchesPerRow"), 8);
    EXPECT_EQ (swatches->getIntAttribute ("swatchHeight"), 22);
    // Two hex digits each for alpha, red, green and blue; a colour written with six digits and no
    // alpha fails here.
    for (auto* swatch : swatches->getChildIterator())
        EXPECT_EQ (swatch->getStringAttribute ("color").length(), 8) << "opaque ARGB";
}
