/*
 * Checks a look-and-feel that takes its fonts, colours, pictures and title bar styles from a
 * loaded skin and keeps built-in values for what the skin lacks. Many tests build a skin through
 * WindowSkinFixture, paint one element into a clear scratch image and compare pixels or ink
 * positions with known colours. The skin is read by initSkin, by a skin change, or by a drawing
 * call that finds it loaded. The status line lives in a buffer shared by the process, so tests
 * that set it do so through a guard that restores it.
 */
#include "windows/Nyo_LookAndFeel.h"
#include "WindowSkinFixture.h"
#include "core/EngineConstants.h"
#include "framework/DialogService.h"
#include "windows/iViewColourSource.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using Without = WindowSkinFixture::Without;

/** Keeps the status line of the process as it was. */
struct StatusText
{
    // When this body overwrites the shared buffer, the members are already initialised and the old
    // text is in saved. The copy is cut to the buffer's size, so a long text cannot run past it.
    explicit StatusText (const char* text) { juce::String (text).copyToUTF8 (gStatusText, sizeof (gStatusText)); }
    ~StatusText() { std::memcpy (gStatusText, saved, sizeof (saved)); }
    char saved[sizeof (gStatusText)] {};
    // A copy would write the saved text back a second time, possibly over a newer one.
    StatusText (const StatusText&) = delete;
    StatusText& operator= (const StatusText&) = delete;

private:
    // Copies in its constructor so that this happens during member initialisation. It has to stay
    // declared after saved: the other way round, the {} on saved would blank the text just copied.
    struct Save
    {
        explicit Save (char* to) { std::memcpy (to, gStatusText, sizeof (gStatusText)); }
    } save { saved };
};

// A component that offers a view colour, one that the windows in the scroll bar test do not use,
// so the result shows where a colour came from.
struct View : juce::Component, iViewColourSource
{
    juce::Colour getViewColour() const override { return juce::Colour (0xff123456); }
};

// The image starts fully transparent, so an alpha of 0 in the result means that nothing was drawn
// there.
template <typename Paint>
juce::Image paintInto (int w, int h, Paint&& paint)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    paint (g);
    return image;
}

// The title space runs from the left edge for w - 60 pixels, 340 of the default 400, which leaves
// the right end free for sampling the background.
juce::Image paintTitleBar (Nyo_LookAndFeel& lf, const juce::String& name, int w = 400, int h = 24, bool onLeft = true)
{
    juce::DocumentWindow window (name, juce::Colour (0xff808080), 0, false);
    return paintInto (
        w, h, [&] (juce::Graphics& g) { lf.drawDocumentWindowTitleBar (window, g, w, h, 0, w - 60, nullptr, onLeft); });
}

/** Every drawing operation once, into scratch images: what a skin lacks must not break any of them. */
void paintEverything (Nyo_LookAndFeel& lf)
{
    juce::Image icon (juce::Image::ARGB, 10, 10, true);
    // The first two names take the main style and the third the document style, so both paths run
    // with their parts missing.
    paintTitleBar (lf, "Qor-Edit");
    paintTitleBar (lf, "Qor-Manage", 400, 24, false);
    paintTitleBar (lf, "Presets");
    juce::DocumentWindow window ("with icon", juce::Colours::grey, 0, false);
    paintInto (300, 24,
               [&] (juce::Graphics& g) { lf.drawDocumentWindowTitleBar (window, g, 300, 24, 0, 240, &icon, true); });
    juce::TextButton button;
    paintInto (120, 24,
               [&] (juce::Graphics& g)
               {
                   lf.drawCustomTabButton (g, 120, 24, juce::Colours::grey, 0, "Tab", button,
                                           juce::TabbedButtonBar::TabsAtTop, false, false, true, icon);
                   lf.drawPopupMenuBackground (g, 120, 24);
                   lf.drawPopupMenuItem (g, { 0, 0, 120, 24 }, false, true, true, true, true, "Item", "Ctrl+S", nullptr,
                                         nullptr);
                   lf.drawTreeviewPlusMinusBox (g, { 0.0f, 0.0f, 18.0f, 18.0f }, {}, true, false);
                   lf.drawTreeviewPlusMinusBox (g, { 0.0f, 0.0f, 18.0f, 18.0f }, {}, false, false);
                   lf.drawResizableWindowBorder (g, 120, 24, juce::BorderSize<int> (4), window);
               });
    // The look returns a new button that belongs to the caller.
    std::unique_ptr<juce::Button> close (lf.createDocumentWindowButton (4));
    EXPECT_NE (close, nullptr);
}

// The right and bottom edges are exclusive, as in juce::Rectangle, so { x, 0, 1, 24 } covers
// exactly one column.
int countPixels (const juce::Image& image, juce::Rectangle<int> area, std::function<bool (juce::Colour)> test)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += test (image.getPixelAt (x, y)) ? 1 : 0;
    return n;
}

// Holding the initialiser as a member keeps the GUI library up for the whole test body, so the
// fonts, images and components made there are gone before it shuts down.
struct LookAndFeelSkin : testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
};
} // namespace

TEST_F (LookAndFeelSkin, ReadsMenusTreesIconAndTitleBarStylesFromBothDocuments)
{
    WindowSkinFixture skin;
    ASSERT_TRUE (skin.loaded);
    // The look is given a pointer to the fixture's skin manager, so it is declared after the
    // fixture and destroyed before it.
    Nyo_LookAndFeel lf (&skin.skins);
    EXPECT_FALSE (lf.skinInitialised) << "construction reads nothing";
    lf.initSkin();
    ASSERT_TRUE (lf.skinInitialised);

    ASSERT_NE (lf.menuFont, nullptr);
    EXPECT_EQ (lf.menuFont->getTypefacePtr()->getName(), "Menu");
    EXPECT_EQ (lf.menuFontSize, 20.0f);
    // "#", "0x" and bare digits read alike.
    EXPECT_EQ (lf.menuBorderColour, juce::Colour (0xff112233));
    EXPECT_EQ (lf.itemBorderColour, juce::Colour (0xff445566));
    EXPECT_EQ (lf.itemHighlightedBorderColour, juce::Colour (0xff778899));

    // Several ids share one expected colour, as four of them do with 0xffaaaaaa. 0xffababab
    // differs from that by a single step per channel, so a mix-up between the two would show.
    const std::pair<int, juce::uint32> colours[] = {
        { juce::PopupMenu::backgroundColourId, 0xff202020 },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff404040 },
        { juce::PopupMenu::textColourId, 0xffe0e0e0 },
        { juce::PopupMenu::headerTextColourId, 0xffc0c0c0 },
        { juce::PopupMenu::highlightedTextColourId, 0xffffffff },
        { 0x1001b00, 0xffaaaaaa },
        { 0x1000202, 0xffaaaaaa },
        { 0x1000206, 0xffaaaaaa },
        { 0x1001300, 0xff8a8a8a },
        { 0x1001a00, 0xff8a8a8a },
        { 0x1001900, 0xff555555 },
        { 0x1000540, 0xffaaaaaa },
        { 0x1001800, 0xffababab },
        { 0x1000100, 0xff8a8a8a },
        { 0x1000101, 0xff5b5b5b },
        { 0x1000d00, 0xff8a8a8a },
    };
    for (const auto& [id, argb] : colours)
        EXPECT_EQ (lf.findColour (id), juce::Colour (argb)) << juce::String::toHexString (id);

    EXPECT_EQ (lf.treeOpenedImage.getPixelAt (6, 6), juce::Colour (WindowSkinFixture::openedColour));
    EXPECT_EQ (lf.treeClosedImage.getPixelAt (6, 6), juce::Colour (WindowSkinFixture::closedColour));

    // The icon turns grey, and so does the skin's own picture that it shares its pixels with.
    const auto grey = lf.titleBarIcon.getPixelAt (3, 3);
    EXPECT_EQ (grey.getRed(), grey.getGreen());
    EXPECT_EQ (grey.getGreen(), grey.getBlue());
    // Pictures are looked up by the 64-bit hash of their file name.
    EXPECT_EQ (skin.skins.findImageOrMissing (juce::String ("icon.png").hashCode64()).getPixelAt (3, 3), grey);

    // The main, document and tab styles and the status message have different font heights, 14,
    // 12, 13 and 11, so a value read into the wrong place is caught.
    const auto& main = lf.mainStyle;
    EXPECT_EQ (main.font.getTypefacePtr()->getName(), "Title");
    EXPECT_EQ (main.font.getHeight(), 14.0f);
    // The first colour is checked on the active gradient and the second on the inactive one, which
    // covers both ends of a gradient string.
    EXPECT_EQ (main.gradientActive.getColour (0), juce::Colour (WindowSkinFixture::mainGradientColour));
    EXPECT_EQ (main.gradientInactive.getColour (1), juce::Colour (WindowSkinFixture::mainInactiveColour));
    EXPECT_EQ (main.fontColourActive, juce::Colours::white);
    EXPECT_EQ (main.fontColourInactive, juce::Colour (0xffaaaaaa));
    EXPECT_EQ (main.justification, 33);
    EXPECT_EQ (main.textOffsetX, 3);
    EXPECT_EQ (main.textOffsetY, 1);
    EXPECT_EQ (lf.mainExtras.baseColour, juce::Colour (0xff101010));
    EXPECT_EQ (lf.mainExtras.iconOffsetX, 2);
    EXPECT_EQ (lf.mainExtras.iconOffsetY, -1);
    EXPECT_EQ (lf.mainExtras.messageFont.getHeight(), 11.0f);
    EXPECT_EQ (lf.mainExtras.messageColourActive, juce::Colour (0xffdddddd));
    EXPECT_EQ (lf.mainExtras.messageColourInactive, juce::Colour (0xff888888));
    EXPECT_DOUBLE_EQ (lf.mainExtras.messageContrast, 0.5);
    EXPECT_EQ (lf.mainExtras.messageOffsetX, 4);
    EXPECT_EQ (lf.mainExtras.messageOffsetY, 2);

    EXPECT_EQ (lf.documentStyle.gradientActive.getColour (0), juce::Colour (WindowSkinFixture::documentGradientColour));
    EXPECT_EQ (lf.documentStyle.font.getHeight(), 12.0f);
    EXPECT_DOUBLE_EQ (lf.documentStyle.contrast, 0.25);
    EXPECT_EQ (lf.documentStyle.justification, 36);
    EXPECT_EQ (lf.documentStyle.textOffsetX, 5);
    EXPECT_EQ (lf.tabStyle.gradientActive.getColour (0), juce::Colour (WindowSkinFixture::tabGradientColour));
    EXPECT_EQ (lf.tabStyle.font.getHeight(), 13.0f);
    EXPECT_EQ (lf.tabStyle.fontColourActive, juce::Colour (WindowSkinFixture::tabFontColour));
}

TEST_F (LookAndFeelSkin, GradientStringsGiveLinearGradientsWithMissingTokensReadAsZero)
{
    struct Case
    {
        const char* text;
        juce::uint32 first, second;
        juce::Point<float> from, to;
    };
    // The six tokens are colour, x and y of the start, then the same for the end. In the third row
    // the last two are missing, so the end point is read as (0, 0), the same as the start. A "#"
    // or "0x" before the digits and blanks around the tokens make no difference.
    const Case cases[] = {
        { "FF606060, 0, 0, FF303030, 0, 24", 0xff606060, 0xff303030, { 0, 0 }, { 0, 24 } },
        { "  #FF606060,3,4,0xFF303030,5,6  ", 0xff606060, 0xff303030, { 3, 4 }, { 5, 6 } },
        { "FF000000,0,0,FFFFFFFF", 0xff000000, 0xffffffff, { 0, 0 }, { 0, 0 } }, // white end at (0, 0)
        { "", 0, 0, { 0, 0 }, { 0, 0 } },
    };
    for (const auto& c : cases)
    {
        const auto gradient = Nyo_LookAndFeel::createGradientFromString (c.text);
        SCOPED_TRACE (c.text);
        EXPECT_FALSE (gradient.isRadial);
        // Stops here on a wrong count, because the checks after it read the colour at index 1.
        ASSERT_EQ (gradient.getNumColours(), 2);
        EXPECT_EQ (gradient.getColour (0), juce::Colour (c.first));
        EXPECT_EQ (gradient.getColour (1), juce::Colour (c.second));
        EXPECT_EQ (gradient.point1, c.from);
        EXPECT_EQ (gradient.point2, c.to);
    }
}

TEST_F (LookAndFeelSkin, ASkinLackingAnElementKeepsTheValuesItWouldGiveAndDrawsEverything)
{
    // Two references for what remains when the skin is silent: a look that was given no skin, for
    // the look's own fields, and the framework's look, for the menu font and the menu background.
    const Nyo_LookAndFeel builtIn;
    const juce::LookAndFeel_V2 framework;
    // Turns a pointer to one of the fixture's flags into a set with just that flag raised, so a
    // case lacks exactly one thing.
    auto withFlag = [] (bool Without::*flag)
    {
        Without w;
        w.*flag = true;
        return w;
    };
    // An active gradient without colours marks a style that was not filled from the skin. The
    // other fields are compared with those of the look that has none.
    auto isBuiltIn =
        [&builtIn] (const Nyo_LookAndFeel::TitleBarStyle& style, const Nyo_LookAndFeel::TitleBarStyle& built)
    {
        return style.gradientActive.getNumColours() == 0 && style.fontColourActive == built.fontColourActive
               && style.font.getHeight() == built.font.getHeight() && style.justification == built.justification;
    };

    struct Case
    {
        const char* name;
        Without without;
        // Runs after the skin was read and before anything is painted, so it sees what reading
        // alone left in the fields.
        std::function<void (Nyo_LookAndFeel&)> check;
    };
    const Case cases[] = {
        { "no MenuSkin", withFlag (&Without::menuSkin),
          [&] (Nyo_LookAndFeel& lf)
          {
              EXPECT_EQ (lf.menuFont, nullptr);
              auto menu = lf.getPopupMenuFont();
              // The cast is needed because framework is const and getPopupMenuFont is not.
              EXPECT_EQ (menu.getHeight(),
                         const_cast<juce::LookAndFeel_V2&> (framework).getPopupMenuFont().getHeight());
              EXPECT_EQ (lf.findColour (juce::PopupMenu::backgroundColourId),
                         framework.findColour (juce::PopupMenu::backgroundColourId));
              EXPECT_EQ (lf.menuBorderColour, builtIn.menuBorderColour);
          } },
        { "no TitlebarSkin", withFlag (&Without::titlebarSkin),
          [] (Nyo_LookAndFeel& lf) { EXPECT_FALSE (lf.titleBarIcon.isValid()); } },
        { "no TREEVIEWS", withFlag (&Without::treeViews),
          [] (Nyo_LookAndFeel& lf)
          {
              EXPECT_FALSE (lf.treeOpenedImage.isValid());
              EXPECT_FALSE (lf.treeClosedImage.isValid());
          } },
        { "no TITLEBARS", withFlag (&Without::titleBars),
          [&] (Nyo_LookAndFeel& lf)
          {
              EXPECT_TRUE (isBuiltIn (lf.mainStyle, builtIn.mainStyle));
              EXPECT_TRUE (isBuiltIn (lf.documentStyle, builtIn.documentStyle));
              EXPECT_TRUE (isBuiltIn (lf.tabStyle, builtIn.tabStyle));
              EXPECT_EQ (lf.mainExtras.baseColour, builtIn.mainExtras.baseColour);
          } },
        { "main style named but absent", withFlag (&Without::mainStyleName),
          [&] (Nyo_LookAndFeel& lf)
          {
              // A main style that is named but cannot be found leaves the document style as the
              // skin gives it: the styles fall back one by one, not together.
              EXPECT_TRUE (isBuiltIn (lf.mainStyle, builtIn.mainStyle));
              EXPECT_FALSE (isBuiltIn (lf.documentStyle, builtIn.documentStyle));
          } },
        { "no DEFAULT view", withFlag (&Without::defaultView),
          [&] (Nyo_LookAndFeel& lf)
          {
              // The document and tab styles depend on the DEFAULT view and the main style does
              // not, so here the main one survives.
              EXPECT_FALSE (isBuiltIn (lf.mainStyle, builtIn.mainStyle));
              EXPECT_TRUE (isBuiltIn (lf.documentStyle, builtIn.documentStyle));
              EXPECT_TRUE (isBuiltIn (lf.tabStyle, builtIn.tabStyle));
          } },
        { "DEFAULT view without TITLEBAR", withFlag (&Without::defaultViewTitleBar),
          [&] (Nyo_LookAndFeel& lf)
          {
              EXPECT_TRUE (isBuiltIn (lf.documentStyle, builtIn.documentStyle));
              EXPECT_TRUE (isBuiltIn (lf.tabStyle, builtIn.tabStyle));
          } },
        { "no missing-image picture", withFlag (&Without::missingPicture),
          [] (Nyo_LookAndFeel& lf) { EXPECT_TRUE (lf.treeOpenedImage.isValid()); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new skin and a new look for each case, so nothing read in one can cover up the gap in
        // the next.
        WindowSkinFixture skin (c.without);
        ASSERT_TRUE (skin.loaded);
        Nyo_LookAndFeel lf (&skin.skins);
        lf.initSkin();
        // Reading counts as done even with an element missing. Were the flag left false, later
        // drawing calls would go on trying to read the skin.
        EXPECT_TRUE (lf.skinInitialised);
        c.check (lf);
        paintEverything (lf);
    }
}

TEST_F (LookAndFeelSkin, NothingIsReadBeforeASkinLoadsAndTheNextDrawingCallTriesAgain)
{
    WindowSkinFixture skin;
    // A second manager on the same folder. It has loaded nothing yet, although the skin's files
    // are already in place.
    SkinManager notYet (skin.folder.root);
    Nyo_LookAndFeel lf (&notYet);
    juce::LookAndFeel_V2 framework;

    // With no skin loaded the flag stays false, and that is what lets a later call try again.
    lf.initSkin();
    EXPECT_FALSE (lf.skinInitialised);
    EXPECT_EQ (lf.getPopupMenuFont().getHeight(), framework.getPopupMenuFont().getHeight());
    // Painting has to work on the built-in values alone, and it must not set the flag either.
    paintEverything (lf);
    EXPECT_FALSE (lf.skinInitialised);

    ASSERT_TRUE (notYet.loadSkin ("Frame/skin.sqory"));
    EXPECT_EQ (lf.getPopupMenuFont().getHeight(), 20.0f) << "the menu font asks for the skin itself";
    EXPECT_TRUE (lf.skinInitialised);
}

TEST_F (LookAndFeelSkin, ASkinChangeReadsAgainAndInstallsItselfAsTheDefault)
{
    WindowSkinFixture skin;
    Nyo_LookAndFeel lf (&skin.skins);
    // lf is about to become the default for the whole process but lives no longer than this test,
    // so the earlier default is remembered and put back at the end.
    auto& before = juce::LookAndFeel::getDefaultLookAndFeel();
    lf.changeSkinCallback();
    EXPECT_TRUE (lf.skinInitialised);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &lf);
    // Passing nullptr makes the framework fall back to a default of its own, for the case that the
    // remembered one is lf itself.
    juce::LookAndFeel::setDefaultLookAndFeel (&before == &lf ? nullptr : &before);
}

//==============================================================================
TEST_F (LookAndFeelSkin, TitleBarsUseTheMainStyleOnlyForTheExactMainNames)
{
    WindowSkinFixture skin;
    Nyo_LookAndFeel lf (&skin.skins);
    StatusText status ("Connected");

    // The windows are not on the desktop, hence inactive: the inactive gradients show.
    const std::tuple<const char*, juce::uint32> cases[] = {
        { "Qor-Edit", WindowSkinFixture::mainInactiveColour },
        { "Qor-Manage", WindowSkinFixture::mainInactiveColour },
        { "Qor-Manage 2", WindowSkinFixture::documentGradientColour },
        { "qor-edit", WindowSkinFixture::documentGradientColour },
        { "Presets", WindowSkinFixture::documentGradientColour },
    };
    // Column 397 lies beyond the 340 pixels of title space, so the sample meets the gradient and
    // no text. The match is exact, including case: "Qor-Manage 2" and "qor-edit" both fall to the
    // document style. initSkin is not called, since the first title bar painted reads the skin.
    for (const auto& [name, colour] : cases)
        EXPECT_EQ (paintTitleBar (lf, name).getPixelAt (397, 1), juce::Colour (colour)) << name;
}

TEST_F (LookAndFeelSkin, ABusyStatusTurnsTheSharedIconOfEveryMainTitleBar)
{
    WindowSkinFixture skin;
    Nyo_LookAndFeel lf (&skin.skins);

    const std::tuple<const char*, bool> cases[] = {
        { "Sending bank 42%", true }, { "Checking MIDI I/O", false }, { "Status : GET VERSION INFO...", true },
        { "Unit is Busy", true },     { "Connected", false },
    };
    // A main title bar moves the rotation on by 0.1 when it is painted with a busy status, so the
    // two of them give 0.2 and the third window adds nothing.
    for (const auto& [text, busy] : cases)
    {
        StatusText status (text);
        // The rotation is static and keeps its value from case to case, so the test measures the
        // difference and not the value.
        const auto before = Nyo_LookAndFeel::rotation;
        paintTitleBar (lf, "Qor-Edit");
        paintTitleBar (lf, "Qor-Manage");
        paintTitleBar (lf, "Presets"); // no status line, no turn
        EXPECT_NEAR (Nyo_LookAndFeel::rotation - before, busy ? 0.2 : 0.0, 1e-9) << text;
    }

    // Upright when idle: the grey icon's corner at (2, -2).
    StatusText idle ("Connected");
    // The busy cases have moved the rotation on, so an upright icon shows that an idle bar ignores
    // it. Icon pixel (3, 3) lands at (2 + 3, 3 - 2) = (5, 1).
    const auto upright = paintTitleBar (lf, "Qor-Edit");
    const auto iconPixel = lf.titleBarIcon.getPixelAt (3, 3);
    EXPECT_EQ (upright.getPixelAt (2 + 3, 3 - 2), iconPixel);
}

TEST (LookAndFeelStatus, ATitleBarIsPaintedAgainForANewOrBusyStatusOnly)
{
    // Holds the line last shown and is passed to each call. The call compares it with the shared
    // status, stores the new text in it, and asks for painting when the two differ or when the
    // status is busy.
    juce::String shown;
    {
        StatusText status ("Status : Offline");
        EXPECT_TRUE (Nyo_LookAndFeel::statusNeedsPainting (shown)) << "not shown yet";
        EXPECT_EQ (shown, "Status : Offline");
        for (int tick = 0; tick < 5; ++tick)
            EXPECT_FALSE (Nyo_LookAndFeel::statusNeedsPainting (shown)) << "the same line, already shown";
    }
    {
        StatusText status ("Sending bank 42%");
        EXPECT_TRUE (Nyo_LookAndFeel::statusNeedsPainting (shown));
        EXPECT_TRUE (Nyo_LookAndFeel::statusNeedsPainting (shown)) << "busy: its icon turns on every tick";
    }
    // Going from busy to idle takes one more painting, to replace the busy text; after that the
    // line is at rest.
    StatusText status ("Connected");
    EXPECT_TRUE (Nyo_LookAndFeel::statusNeedsPainting (shown));
    EXPECT_FALSE (Nyo_LookAndFeel::statusNeedsPainting (shown));
}

TEST_F (LookAndFeelSkin, TabContentEndsBeforeTheCloseButtonsRoom)
{
    WindowSkinFixture skin;
    Nyo_LookAndFeel lf (&skin.skins);
    // Read up front, because the test also uses tabStyle.font for a measurement of its own.
    lf.initSkin();
    juce::TextButton button;
    const juce::Image noIcon;
    auto paintTab = [&] (int w, const juce::String& text, bool front, const juce::Image& icon)
    {
        return paintInto (w, 24,
                          [&] (juce::Graphics& g)
                          {
                              lf.drawCustomTabButton (g, w, 24, juce::Colours::grey, 0, text, button,
                                                      juce::TabbedButtonBar::TabsAtTop, false, false, front, icon);
                          });
    };
    // Compares the exact colour, so blended pixels at the edges of letters do not count as text.
    auto isText = [] (juce::Colour c) { return c == juce::Colour (WindowSkinFixture::tabFontColour); };
    // Gives the first and last column with text in them, or -1 for both when there are none.
    auto inkedColumns = [&] (const juce::Image& image)
    {
        std::pair<int, int> range { -1, -1 };
        for (int x = 0; x < image.getWidth(); ++x)
            if (countPixels (image, { x, 0, 1, 24 }, isText) > 0)
                range = { range.first < 0 ? x : range.first, x };
        return range;
    };

    // 40 wide: at most 8 pixels of content, ending 28 pixels before the right edge.
    const auto narrow = inkedColumns (paintTab (40, "AAAAAAAAAA", true, noIcon));
    // Content starts at 4 and must end before 40 - 28 = 12, hence the 8 pixels. Ten letters do not
    // fit, so this also shows that a text is cut and not drawn over the button's room.
    EXPECT_GE (narrow.first, 4);
    EXPECT_LT (narrow.second, 12);
    EXPECT_GE (narrow.first, 0) << "something is shown";

    // 300 wide: the text is centred.
    const juce::String text ("AAAAAAAAAAAAA");
    // The text's own width gives its expected place: half of what is left over from 300. The
    // tolerance of 2 covers rounding and the margin inside the first letter.
    const auto textW = lf.tabStyle.font.getStringWidth (text);
    const auto wide = inkedColumns (paintTab (300, text, true, noIcon));
    EXPECT_NEAR (wide.first, (300 - textW) / 2 + 1, 2);

    // A long text never reaches the close button's room, and keeps its end.
    const auto longText = inkedColumns (paintTab (120, juce::String::repeatedString ("A", 40), true, noIcon));
    EXPECT_LT (longText.second, 120 - 28);

    // An icon 96 wide at the font's height takes 100 pixels with its gap: in a 300 tab it starts at 100.
    juce::Image icon (juce::Image::ARGB, 96, 13, false);
    // Filled with the text colour so that the same column search finds the icon. It is 13 high
    // like the tab font, so it keeps its width of 96, and the expected start is (300 - 100) / 2 =
    // 100.
    icon.clear (icon.getBounds(), juce::Colour (WindowSkinFixture::tabFontColour));
    const auto withIcon = inkedColumns (paintTab (300, {}, true, icon));
    EXPECT_EQ (withIcon.first, 100);

    // A tab behind the front one uses the inactive colour.
    EXPECT_EQ (inkedColumns (paintTab (300, text, false, noIcon)).first, -1);
}

TEST_F (LookAndFeelSkin, MenuItemsDrawBackgroundHighlightBordersAndAReducedFont)
{
    WindowSkinFixture skin;
    Nyo_LookAndFeel lf (&skin.skins);
    // Handed to the item as pointers; a null pointer stands for an item without that colour.
    const juce::Colour text (0xff00ff00), background (0xff800000);

    auto paintItem = [&] (bool highlighted, const juce::Colour* textColour, const juce::Colour* backgroundColour)
    {
        return paintInto (200, 20,
                          [&] (juce::Graphics& g)
                          {
                              lf.drawPopupMenuItem (g, { 0, 0, 200, 20 }, false, true, highlighted, false, false,
                                                    "Item", {}, nullptr, textColour, backgroundColour);
                          });
    };

    // The layers lie inside one another: the fill covers the item from column 0, the border starts
    // at column 1, and the highlight is within it. Samples at 0, 1 and 5 therefore tell them
    // apart.
    const auto coloured = paintItem (false, &text, &background);
    EXPECT_EQ (coloured.getPixelAt (0, 10), background) << "the whole item is filled first";
    EXPECT_EQ (coloured.getPixelAt (1, 10), juce::Colour (0xff445566)) << "item border";
    const auto highlighted = paintItem (true, &text, &background);
    EXPECT_EQ (highlighted.getPixelAt (0, 10), background);
    EXPECT_EQ (highlighted.getPixelAt (1, 10), juce::Colour (0xff778899)) << "highlighted border";
    EXPECT_EQ (highlighted.getPixelAt (5, 5), juce::Colour (0xff404040)) << "highlight over the background";
    const auto backgroundOnly = paintItem (false, nullptr, &background);
    EXPECT_EQ (backgroundOnly.getPixelAt (0, 10).getAlpha(), 0) << "a background needs a text colour too";

    // The skin's 20 is too tall for a 20-pixel item: reduced for the item only.
    EXPECT_EQ (lf.getPopupMenuFont().getHeight(), 20.0f);
    EXPECT_EQ (lf.menuFontSize, 20.0f);

    // The first flag after the area marks a separator. Half of the 20-pixel item is 10, so the
    // rows sampled are 9 and 11, on either side of it.
    const auto separator = paintInto (
        200, 20,
        [&] (juce::Graphics& g) {
            lf.drawPopupMenuItem (g, { 0, 0, 200, 20 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
        });
    // A dark line at half height and a light one a pixel lower, nothing else.
    EXPECT_GT (separator.getPixelAt (100, 9).getAlpha(), 0);
    EXPECT_GT (separator.getPixelAt (100, 11).getBrightness(), 0.9f);
    EXPECT_EQ (separator.getPixelAt (100, 5).getAlpha(), 0);
    EXPECT_EQ (separator.getPixelAt (2, 10).getAlpha(), 0) << "the line starts at 5.5";

    const auto menu = paintInto (100, 50, [&] (juce::Graphics& g) { lf.drawPopupMenuBackground (g, 100, 50); });
    EXPECT_EQ (menu.getPixelAt (0, 25), juce::Colour (0xff112233));
    EXPECT_EQ (menu.getPixelAt (50, 25), juce::Colour (0xff202020));
}

TEST_F (LookAndFeelSkin, ScrollBarsAndHeadersTakeTheEnclosingViewColour)
{
    // No skin is needed here, since the colour is looked up along the chain of parents.
    Nyo_LookAndFeel lf;
    juce::DocumentWindow outer ("outer", juce::Colours::red, 0, false);
    View view;
    juce::DocumentWindow inner ("inner", juce::Colours::green, 0, false);
    juce::ScrollBar bar (true);

    // The tree grows around the bar step by step. Without a parent the bar gets the fallback
    // colour, inside a window it gets the window's background, and once a view encloses that
    // window the view's colour wins.
    EXPECT_EQ (Nyo_LookAndFeel::findEnclosingViewColour (bar, juce::Colours::grey), juce::Colours::grey);
    inner.setContentNonOwned (&bar, false);
    EXPECT_EQ (Nyo_LookAndFeel::findEnclosingViewColour (bar, juce::Colours::grey), juce::Colours::green);
    view.addChildComponent (inner);
    outer.setContentNonOwned (&view, false);
    EXPECT_EQ (Nyo_LookAndFeel::findEnclosingViewColour (bar, juce::Colours::grey), juce::Colour (0xff123456))
        << "a view anywhere up the chain wins over the nearer window";

    // 16 pixels thick: the slot is inset by one, so the edge shows the base colour alone.
    auto paintBar = [&] (int thickness)
    {
        // The thumb's start and size are both 0, so the samples show the track.
        return paintInto (thickness, 100,
                          [&] (juce::Graphics& g)
                          { lf.drawScrollbar (g, bar, 0, 0, thickness, 100, true, 0, 0, false, false); });
    };
    // The expected colour goes through the same blending as the bar's base, 90 percent of the view
    // colour on a clear pixel, so that rounding cannot upset an exact comparison.
    const auto base =
        paintInto (1, 1, [] (juce::Graphics& g) { g.fillAll (juce::Colour (0xff123456).withAlpha (0.9f)); })
            .getPixelAt (0, 0);
    // At a thickness of 16 the slot leaves column 0 to the base colour; at 15 it reaches the edge
    // and changes that pixel.
    EXPECT_EQ (paintBar (16).getPixelAt (0, 50), base);
    EXPECT_NE (paintBar (15).getPixelAt (0, 50), base) << "15 pixels: no slot indent";
    // Taken apart by hand, as these stack objects do not own one another.
    inner.clearContentComponent();
    view.removeChildComponent (&inner);
    outer.clearContentComponent();
}

TEST_F (LookAndFeelSkin, AFullProgressBarIsOneLozengeAndAnOutOfRangeOneStripes)
{
    WindowSkinFixture skin;
    Nyo_LookAndFeel lf (&skin.skins);
    lf.initSkin();
    double progress = 0.0;
    // The bar keeps a reference to progress, so that variable is declared first. The values drawn
    // below come from the drawing call's own argument.
    juce::ProgressBar bar (progress);
    bar.setLookAndFeel (&lf);

    // Counts what stays uncovered along row 10. A full bar may leave 2 pixels at its rounded ends,
    // half a bar leaves about 100 of the 200, and a value outside 0 to 1 gives stripes with
    // background between them.
    auto backgroundPixelsInMiddleRow = [&] (double value)
    {
        const auto image =
            paintInto (200, 20, [&] (juce::Graphics& g) { lf.drawProgressBar (g, bar, 200, 20, value, {}); });
        return countPixels (image, { 0, 10, 200, 1 }, [] (juce::Colour c) { return c == juce::Colour (0xff555555); });
    };
    EXPECT_LE (backgroundPixelsInMiddleRow (1.0), 2);
    EXPECT_GT (backgroundPixelsInMiddleRow (-1.0), 40);
    EXPECT_GT (backgroundPixelsInMiddleRow (0.5), 80);
    // The bar lets go of the look before either of them is destroyed.
    bar.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelSkin, TreeBoxesShowTheSkinsPictureCentred)
{
    WindowSkinFixture skin;
    Nyo_LookAndFeel lf (&skin.skins);
    lf.initSkin();
    for (const auto open : { true, false })
    {
        const auto image =
            paintInto (18, 18,
                       [&] (juce::Graphics& g) {
                           lf.drawTreeviewPlusMinusBox (g, { 0.0f, 0.0f, 18.0f, 18.0f }, {}, open, false);
                       });
        const juce::Colour expected (open ? WindowSkinFixture::openedColour : WindowSkinFixture::closedColour);
        // The picture covers pixels 2 to 14, which is 13 of the box's 18. Centring gives (18 - 13)
        // / 2 = 2.5, drawn from 2, so the samples at 1 and 15 lie just outside it.
        EXPECT_EQ (image.getPixelAt (2, 2), expected) << open;
        EXPECT_EQ (image.getPixelAt (14, 14), expected) << open;
        EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0) << open;
        EXPECT_EQ (image.getPixelAt (15, 15).getAlpha(), 0) << open;
    }
}

TEST_F (LookAndFeelSkin, ASortedColumnShowsItsArrowPointingItsWay)
{
    Nyo_LookAndFeel lf;
    juce::TableHeaderComponent header;
    // The column is given no name and the header itself is not painted, so the ink found belongs
    // to the arrow.
    auto paintColumn = [&] (int flags)
    {
        return paintInto (100, 20,
                          [&] (juce::Graphics& g)
                          { lf.drawTableHeaderColumn (g, header, {}, 1, 100, 20, false, false, flags); });
    };
    // The arrow spans x = 83.5 .. 93.5; forwards it is wide at the bottom, backwards at the top.
    auto inked = [] (const juce::Image& image, int y) { return image.getPixelAt (88, y).getAlpha() > 100; };

    // Column 88 runs close to the arrow's middle at 88.5, so the rows tell the direction: ink at
    // 12 and none at 6 for forwards, ink at 8 and none at 14 for backwards.
    const auto forwards = paintColumn (juce::TableHeaderComponent::sortedForwards);
    EXPECT_TRUE (inked (forwards, 12));
    EXPECT_FALSE (inked (forwards, 6));
    const auto backwards = paintColumn (juce::TableHeaderComponent::sortedBackwards);
    EXPECT_TRUE (inked (backwards, 8));
    EXPECT_FALSE (inked (backwards, 14));
    const auto unsorted = paintColumn (0);
    EXPECT_FALSE (inked (unsorted, 8));
    EXPECT_FALSE (inked (unsorted, 12));
}

TEST_F (LookAndFeelSkin, TheStatusLineFollowsALeftTitleAndStartsNearTheLeftEdgeUnderACentredOne)
{
    SkinFixtures::SkinFolder empty;
    SkinManager none (empty.root); // nothing loaded: the styles below are the test's own
    Nyo_LookAndFeel lf (&none);
    // On a black ground, red marks the title and blue the status, so the two can be located
    // separately. The inactive colours are the ones to set, because the window painted is not
    // active.
    lf.mainExtras.baseColour = juce::Colours::black;
    lf.mainStyle.fontColourInactive = juce::Colours::red;
    lf.mainStyle.textOffsetX = 3;
    lf.mainExtras.messageColourInactive = juce::Colours::blue;
    lf.mainExtras.messageOffsetX = 4;
    StatusText status ("Connected to the unit");

    // Gives the leftmost column that holds a matching pixel, or -1 when there is none.
    auto firstColumn = [] (const juce::Image& image, std::function<bool (juce::Colour)> test)
    {
        for (int x = 0; x < image.getWidth(); ++x)
            if (countPixels (image, { x, 0, 1, image.getHeight() }, test) > 0)
                return x;
        return -1;
    };
    // Thresholds instead of exact colours, so that letter edges blended with the black ground
    // still count.
    auto red = [] (juce::Colour c) { return c.getRed() > 60 && c.getBlue() < 30; };
    auto blue = [] (juce::Colour c) { return c.getBlue() > 60 && c.getRed() < 30; };

    const auto centred = paintTitleBar (lf, "Qor-Edit", 400, 24, false);
    const auto titleWidth = lf.mainStyle.font.getStringWidth ("Qor-Edit");
    // The title is centred over the whole 400 pixels, not over the 340 of title space, and then
    // moved by the textOffsetX of 3.
    EXPECT_NEAR (firstColumn (centred, red), (400 - titleWidth) / 2 + 3, 3) << "title centred";
    EXPECT_LE (firstColumn (centred, blue), 3 + 3) << "status at the left edge";

    // With the skin's status icon at the left edge, the status starts after it.
    lf.titleBarIcon = juce::Image (juce::Image::ARGB, 20, 20, true);
    const auto centredWithIcon = paintTitleBar (lf, "Qor-Edit", 400, 24, false);
    EXPECT_GE (firstColumn (centredWithIcon, blue), 20 + 3) << "the status does not run under the icon";
    lf.titleBarIcon = {};

    const auto left = paintTitleBar (lf, "Qor-Edit", 400, 24, true);
    EXPECT_LE (firstColumn (left, red), 3 + 3);
    // " - " and the status start after the title: 4 + 3 + the title's width, and the blank before the dash shows.
    const auto blank = juce::roundToInt (lf.mainExtras.messageFont.getStringWidthFloat (" "));
    // With a narrower blank, the next bound could hardly tell whether the blank before the dash
    // was kept.
    ASSERT_GE (blank, 2);
    EXPECT_GE (firstColumn (left, blue), 4 + 3 + titleWidth + blank);
    // The upper bound keeps the status close behind the title, with 12 pixels for the blank, the
    // dash and the margins of the letters.
    EXPECT_LE (firstColumn (left, blue), 4 + 3 + titleWidth + 12);
}

TEST_F (LookAndFeelSkin, ATitleWiderThanItsSpaceKeepsItsEnd)
{
    SkinFixtures::SkinFolder empty;
    SkinManager none (empty.root);
    Nyo_LookAndFeel lf (&none);
    lf.documentStyle.fontColourInactive = juce::Colours::black;

    // Black text on a white window makes ink easy to count. The title space is the 40 pixels from
    // the left edge, although the bar is 300 wide.
    auto paintNarrow = [&lf] (const juce::String& name)
    {
        juce::DocumentWindow window (name, juce::Colours::white, 0, false);
        return paintInto (300, 24,
                          [&] (juce::Graphics& g)
                          { lf.drawDocumentWindowTitleBar (window, g, 300, 24, 0, 40, nullptr, true); });
    };
    // " Presets" alone is wider than the 40 pixels of title space.
    const auto a = paintNarrow (juce::String::repeatedString ("A", 30) + " Presets");
    // The two names share their last 8 characters and differ in the 30 before them, so equal
    // pictures mean that no part of the beginnings was drawn.
    const auto b = paintNarrow (juce::String::repeatedString ("W", 30) + " Presets");
    // inked guards against a false pass, since two bars without any title would not differ either.
    int differing = 0, inked = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 300; ++x)
        {
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
            inked += a.getPixelAt (x, y).getBrightness() < 0.5f ? 1 : 0;
            if (x >= 40)
            {
                ASSERT_GT (a.getPixelAt (x, y).getBrightness(), 0.9f) << "nothing beyond the title space";
            }
        }
    EXPECT_GT (inked, 20) << "the end shows";
    EXPECT_EQ (differing, 0) << "the beginnings, which differ, are not shown";
}

// An alert drawn with the skin's look: its icon whole inside the box (the framework's cuts it by the box's corner),
// a long path broken into lines within a readable width, and a toggle's text written once.
TEST_F (LookAndFeelSkin, AlertsDrawTheirIconInsideAndWrapLongPaths)
{
    WindowSkinFixture skin;
    ASSERT_TRUE (skin.loaded);
    Nyo_LookAndFeel lf (&skin.skins);
    lf.initSkin();

    // The path has no blanks, and its repeated part alone is 6 x 18 = 108 characters, so wrapping
    // at blanks could not break it.
    const auto path = "/home/player/Documents/Corvane_Audio/Workspace/Utilities/Backups/"
                      + juce::String::repeatedString ("SYNC_AND_BACKUP_A_", 6) + "/Skins/QE.zip";
    const juce::String message = "There was an error while trying to load the file:\n\n" + path
                                 + "\n\nThe archive is damaged: the pictures that could be read from it are used.";
    for (const bool withToggle : { false, true })
    {
        SCOPED_TRACE (withToggle ? "with a toggle" : "plain");
        // The message is wrapped before the window receives it, because the window takes its size
        // from the text.
        juce::AlertWindow alert ("Failed to open file...", NativeDialogService::wrapLongWords (message),
                                 juce::MessageBoxIconType::WarningIcon);
        alert.setLookAndFeel (&lf);
        juce::ToggleButton toggle ("Don't show me this warning again.");
        // juce::AlertWindow writes a custom component's name above it, and a toggle button takes
        // its text as its name. Clearing the name leaves the text on the button alone.
        toggle.setName ({});
        toggle.setSize (300, 24);
        if (withToggle)
            alert.addCustomComponent (&toggle);
        alert.addButton ("OK", 1);
        EXPECT_LE (alert.getWidth(), 760) << "the path is broken into lines, not stretched across the screen";

        juce::Image image (juce::Image::ARGB, alert.getWidth(), alert.getHeight(), true);
        {
            toggle.setVisible (false); // the box's own drawing only
            // The block ends the drawing context before the pixels are read.
            juce::Graphics g (image);
            alert.paintEntireComponent (g, true);
        }
        // Every pixel of the icon's margin that is not the alert's colour belongs to the icon: none on the frame's
        // inner edge, where the framework's icon is cut.
        const auto background = alert.findColour (juce::AlertWindow::backgroundColourId);
        // Grows into the smallest rectangle around the pixels that differ from the background.
        juce::Rectangle<int> drawn;
        // The scan skips the outer 3 pixels, where the frame is, and stops at column 79 and row 89
        // so that it stays in the icon's corner.
        for (int y = 3; y < juce::jmin (alert.getHeight() - 3, 90); ++y)
            for (int x = 3; x < 80; ++x)
                if (image.getPixelAt (x, y) != background)
                    drawn = drawn.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                            : drawn.getUnion (juce::Rectangle<int> (x, y, 1, 1));
        ASSERT_FALSE (drawn.isEmpty()) << "an icon is drawn";
        EXPECT_GE (drawn.getX(), 10);
        EXPECT_GE (drawn.getY(), 10);
        // The scan could report a right edge of up to 80, so 78 or less also shows that the icon
        // ends inside the scanned area.
        EXPECT_LE (drawn.getRight(), 78);
        if (withToggle)
        {
            EXPECT_LE (drawn.getBottom(), toggle.getY()) << "the icon ends above the toggle";
        }
        alert.setLookAndFeel (nullptr);
    }
}
