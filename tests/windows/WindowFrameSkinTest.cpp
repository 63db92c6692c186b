// The shipped skins carry every entry the window frame reads: the look-and-feel's menu, title-bar, tree and style
// entries and the drag cursors, each naming a real picture or typeface of the skin's archives.

#include "ShippedSkins.h"
#include "windows/Nyo_LookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Finds a title-bar style by its name attribute. The result is null when the skin has no TITLEBARS
// element or no style of that name; the expect helpers in the test assert on null, so callers pass
// it straight on.
const juce::XmlElement* titleBarStyle (const juce::XmlElement& qm, const juce::String& name)
{
    auto* styles = qm.getChildByName ("TITLEBARS");
    return styles != nullptr ? styles->getChildByAttribute ("name", name) : nullptr;
}
} // namespace

TEST (LookAndFeelShippedSkin, CarriesEveryEntryTheWindowFrameReadsAsRealPicturesAndTypefaces)
{
    // Declared before the look-and-feel made further down, which is given a pointer to this skin
    // manager: locals are destroyed in reverse order, so the look-and-feel goes first.
    ShippedSkins shipped;
    auto& skins = *shipped.manager;
    ASSERT_TRUE (skins.loadSkin()) << skins.getLastError();
    auto* skin = skins.getSkinXML();
    auto* qm = skins.getQMXML();
    ASSERT_NE (skin, nullptr);
    ASSERT_NE (qm, nullptr);

    // A typeface that is merely not null does not pass expectTypeface; it must also differ from
    // this one, the typeface found under the missing-font file name.
    auto* missingFont = skins.findTypeface (SkinManager::missingFontFileName);
    // Pictures are found by the 64-bit hash of the name as the attribute spells it, so a name that
    // differs in case or path from the one in the archive fails here. A fatal assertion in one of
    // these helpers ends the helper only, and the test goes on to its next line.
    auto expectPicture = [&skins] (const juce::XmlElement* element, const char* attribute)
    {
        ASSERT_NE (element, nullptr) << attribute;
        const auto name = element->getStringAttribute (attribute);
        EXPECT_TRUE (skins.findImage (name.hashCode64()).isValid())
            << element->getTagName() << " " << attribute << " = \"" << name << "\"";
    };
    auto expectTypeface = [&skins, missingFont] (const juce::XmlElement* element, const char* attribute)
    {
        ASSERT_NE (element, nullptr) << attribute;
        const auto name = element->getStringAttribute (attribute);
        auto* typeface = skins.findTypeface (name);
        EXPECT_TRUE (typeface != nullptr && typeface != missingFont)
            << element->getTagName() << " " << attribute << " = \"" << name << "\"";
    };
    auto expectAttributes = [] (const juce::XmlElement* element, const juce::StringArray& attributes)
    {
        ASSERT_NE (element, nullptr);
        for (const auto& attribute : attributes)
            EXPECT_TRUE (element->hasAttribute (attribute)) << element->getTagName() << " lacks " << attribute;
    };

    auto* menu = skin->getChildByName ("MenuSkin");
    expectAttributes (menu, { "font", "fontSize", "menuBorderColor", "itemBorderColor", "itemHighlightedBorderColor",
                              "menuBackgroundColor", "itemHighlightedColor", "fontColor", "fontHeaderColor",
                              "fontHighlightedColor" });
    expectTypeface (menu, "font");
    expectPicture (skin->getChildByName ("TitlebarSkin"), "iconImage");

    auto* trees = qm->getChildByName ("TREEVIEWS");
    expectPicture (trees, "openedImage");
    expectPicture (trees, "closedImage");

    const juce::StringArray common { "gradientActive",  "gradientInactive",  "font",           "fontSize",
                                     "fontColorActive", "fontColorInactive", "fontUseContrast" };
    const juce::StringArray text { "textAlign", "textOffsetX", "textOffsetY" };
    // The main style is named by the titlebar attribute of the QM skin's root. The document and
    // tab styles are named further down by the TITLEBAR element of the DEFAULT view, so renaming a
    // style in a skin means changing those references too.
    auto* main = titleBarStyle (*qm, qm->getStringAttribute ("titlebar"));
    expectAttributes (main, common);
    expectAttributes (main, text);
    expectAttributes (main, { "baseColor", "iconOffsetX", "iconOffsetY", "messageFont", "messageFontSize",
                              "messageFontColorActive", "messageFontColorInactive", "messageFontUseContrast",
                              "messageTextOffsetX", "messageTextOffsetY" });
    expectTypeface (main, "font");
    expectTypeface (main, "messageFont");

    auto* views = qm->getChildByName ("VIEWS");
    auto* defaultView = views != nullptr ? views->getChildByAttribute ("name", "DEFAULT") : nullptr;
    ASSERT_NE (defaultView, nullptr);
    auto* frame = defaultView->getChildByName ("TITLEBAR");
    expectAttributes (frame, { "titlebar", "tab", "tabDefaultWidth", "tabHeight", "titlebarHeight" });
    // The presence check above would accept a height of 0 or a text without digits, and both read
    // as the integer 0; a usable height must be above that.
    EXPECT_GT (frame->getIntAttribute ("tabHeight"), 0);
    EXPECT_GT (frame->getIntAttribute ("titlebarHeight"), 0);
    auto* document = titleBarStyle (*qm, frame->getStringAttribute ("titlebar"));
    expectAttributes (document, common);
    expectAttributes (document, text);
    expectTypeface (document, "font");
    auto* tab = titleBarStyle (*qm, frame->getStringAttribute ("tab"));
    // The tab style is held to the common entries only; the text alignment and offsets are asked
    // of the main and document styles.
    expectAttributes (tab, common);
    expectTypeface (tab, "font");

    auto* cursors = qm->getChildByName ("CURSORS");
    ASSERT_NE (cursors, nullptr);
    for (const auto* kind : { "COPY", "NORM", "SWAP", "MOVE", "NOOP" })
    {
        auto* cursor = cursors->getChildByName (kind);
        expectPicture (cursor, "image");
        expectAttributes (cursor, { "hotSpotX", "hotSpotY" });
    }

    // Read by the look-and-feel itself: every style comes from the skin, none stays built in.
    Nyo_LookAndFeel lf (&skins);
    lf.initSkin();
    ASSERT_TRUE (lf.skinInitialised);
    EXPECT_NE (lf.menuFont, nullptr);
    EXPECT_GT (lf.menuFontSize, 0.0f);
    for (const auto* style : { &lf.mainStyle, &lf.documentStyle, &lf.tabStyle })
    {
        // Each active gradient must hold two colour stops, a start and an end.
        EXPECT_EQ (style->gradientActive.getNumColours(), 2);
        EXPECT_GT (style->font.getHeight(), 0.0f);
    }
    EXPECT_TRUE (lf.titleBarIcon.isValid());
    EXPECT_TRUE (lf.treeOpenedImage.isValid());
    EXPECT_TRUE (lf.treeClosedImage.isValid());
    // The dialog scope is a member of ShippedSkins and so is in place before the skin manager is
    // made. An empty list therefore shows that neither the loading nor the look-and-feel put up a
    // message.
    EXPECT_TRUE (shipped.dialogs.dialogs.getShown().empty());
}
