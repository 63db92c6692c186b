#include "windows/FileBrowserLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
/** A plain look-and-feel carrying the file-browser methods, as every look-and-feel of the editor does. */
struct TestLookAndFeel : juce::LookAndFeel_V2, FileBrowserLookAndFeel
{
    // Bases are built in declaration order, so the LookAndFeel_V2 part already exists when its
    // reference is passed on here. The using declarations below put the overloads of both bases
    // into one scope; without them an unqualified call would be ambiguous, as the same name is
    // found in two bases.
    TestLookAndFeel()
      : FileBrowserLookAndFeel (static_cast<juce::LookAndFeel&> (*this))
    {
    }
    using FileBrowserLookAndFeel::drawFileBrowserRow;
    using FileBrowserLookAndFeel::layoutFileBrowserComponent;
    using juce::LookAndFeel_V2::drawFileBrowserRow;
    using juce::LookAndFeel_V2::layoutFileBrowserComponent;
};

// The smallest list the layout can place: a Component for its bounds, and the display interface
// for the parameter type. The overrides do nothing because the layout test reads back bounds and
// no selection.
struct ListStandIn : juce::Component, juce::DirectoryContentsDisplayComponent
{
    ListStandIn()
      : juce::DirectoryContentsDisplayComponent (contents)
    {
    }
    int getNumSelectedFiles() const override { return 0; }
    juce::File getSelectedFile (int) const override { return {}; }
    void deselectAllFiles() override {}
    void scrollToTop() override {}
    void setSelectedFile (const juce::File&) override {}

    // Must stay declared before the contents list, which is built on this thread and has to be
    // destroyed before it. The thread is not started here, so no directory is scanned.
    juce::TimeSliceThread thread { "list stand-in" };
    juce::DirectoryContentsList contents { nullptr, thread };
};

struct PreviewStandIn : juce::FilePreviewComponent
{
    void selectedFileChanged (const juce::File&) override {}
};

// The controls one layout call receives. They are not children of the browser component, so their
// bounds come from that call alone.
struct Browser
{
    juce::Component browser;
    ListStandIn list;
    PreviewStandIn preview;
    juce::ComboBox pathBox;
    juce::TextEditor nameBox;
    juce::TextButton up, back, home, refresh, newFolder;
};

// Visits the whole image and returns how many pixels satisfy the test; an empty image gives 0.
int countPixels (const juce::Image& image, std::function<bool (juce::Colour)> test)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            n += test (image.getPixelAt (x, y)) ? 1 : 0;
    return n;
}
} // namespace

TEST (LookAndFeelFileBrowser, LaysOutFiveButtonsBesideThePathBoxWithAndWithoutPreview)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TestLookAndFeel lf;

    struct Row
    {
        bool withPreview;
        juce::Rectangle<int> path, back, up, refresh, home, newFolder, list, name, preview;
    };
    // Both cases use a browser of 616 by 400. Without a preview the five buttons stand 30 apart
    // from x = 464 and end at 584 + 24 = 608, 8 short of the right edge; the path box gets the
    // remaining 600 - 5 * 30 = 450. A preview of 200 plus a gap of 4 takes 204 from the row, so
    // the path box shrinks to 246 and the list to 396.
    const Row rows[] = {
        { false,
          { 8, 4, 450, 22 },
          { 464, 4, 24, 22 },
          { 494, 4, 24, 22 },
          { 524, 4, 24, 22 },
          { 554, 4, 24, 22 },
          { 584, 4, 24, 22 },
          { 8, 30, 600, 340 },
          { 58, 374, 550, 22 },
          {} },
        { true,
          { 8, 4, 246, 22 },
          { 260, 4, 24, 22 },
          { 290, 4, 24, 22 },
          { 320, 4, 24, 22 },
          { 350, 4, 24, 22 },
          { 380, 4, 24, 22 },
          { 8, 30, 396, 340 },
          { 58, 374, 346, 22 },
          { 408, 0, 200, 400 } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.withPreview ? "with preview" : "without preview");
        // New controls for each case, so bounds left by the first case cannot satisfy the second.
        Browser b;
        b.browser.setSize (616, 400);
        lf.layoutFileBrowserComponent (b.browser, &b.list, row.withPreview ? &b.preview : nullptr, &b.pathBox,
                                       &b.nameBox, &b.up, &b.back, &b.home, &b.refresh, &b.newFolder);
        EXPECT_EQ (b.pathBox.getBounds(), row.path);
        EXPECT_EQ (b.back.getBounds(), row.back);
        EXPECT_EQ (b.up.getBounds(), row.up);
        EXPECT_EQ (b.refresh.getBounds(), row.refresh);
        EXPECT_EQ (b.home.getBounds(), row.home);
        EXPECT_EQ (b.newFolder.getBounds(), row.newFolder);
        EXPECT_EQ (b.list.getBounds(), row.list);
        EXPECT_EQ (b.nameBox.getBounds(), row.name);
        if (row.withPreview)
        {
            EXPECT_EQ (b.preview.getBounds(), row.preview);
        }
    }
}

TEST (LookAndFeelFileBrowser, PicturesHaveTheirSizesAreDrawnAndAreSharedBetweenLookAndFeels)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TestLookAndFeel a, b;

    // Copying a juce::Image shares its pixel data, so storing the pictures in this table keeps the
    // identity that the last check compares.
    const std::tuple<const char*, juce::Image, juce::Image, int, int> pictures[] = {
        { "new folder", a.getNewFolderImage(), b.getNewFolderImage(), 24, 22 },
        { "refresh", a.getRefreshImage(), b.getRefreshImage(), 16, 16 },
        { "home", a.getGoHomeImage(), b.getGoHomeImage(), 16, 16 },
    };
    for (const auto& [name, first, second, w, h] : pictures)
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (first.getWidth(), w);
        EXPECT_EQ (first.getHeight(), h);
        EXPECT_EQ (first.getFormat(), juce::Image::ARGB);
        // One eighth of the area must be visible: 66 pixels of the 24 by 22 picture, 32 of a 16 by
        // 16 one.
        EXPECT_GT (countPixels (first, [] (juce::Colour c) { return c.getAlpha() > 0; }), w * h / 8) << "not blank";
        EXPECT_EQ (first.getPixelData(), second.getPixelData()) << "decoded once and shared";
    }
}

TEST (LookAndFeelFileBrowser, ButtonsCarryTheirNamesAndPictures)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TestLookAndFeel lf;

    // The create methods return raw pointers that the caller owns, hence the unique_ptr. The three
    // buttons share one name, so the picture is what tells them apart.
    const std::tuple<const char*, std::unique_ptr<juce::DrawableButton>, juce::Image> buttons[] = {
        { "new", std::unique_ptr<juce::DrawableButton> (lf.createFileBrowserNewFolderButton()),
          lf.getNewFolderImage() },
        { "new", std::unique_ptr<juce::DrawableButton> (lf.createFileBrowserHomeButton()), lf.getGoHomeImage() },
        { "new", std::unique_ptr<juce::DrawableButton> (lf.createFileBrowserRefreshButton()), lf.getRefreshImage() },
    };
    for (const auto& [name, button, picture] : buttons)
    {
        EXPECT_EQ (button->getName(), name);
        EXPECT_EQ (button->getStyle(), juce::DrawableButton::ImageOnButtonBackground);
        auto* shown = dynamic_cast<juce::DrawableImage*> (button->getNormalImage());
        ASSERT_NE (shown, nullptr);
        EXPECT_EQ (shown->getImage().getPixelData(), picture.getPixelData());
    }

    std::unique_ptr<juce::DrawableButton> back (lf.createFileBrowserGoBackButton());
    EXPECT_EQ (back->getName(), "back");
    auto* arrow = dynamic_cast<juce::DrawablePath*> (back->getNormalImage());
    ASSERT_NE (arrow, nullptr);
    const auto area = arrow->getPath().getBounds();
    // The arrow points left: its head (100 wide across the shaft) sits at x = 0, the shaft (40 thick) reaches x = 100.
    EXPECT_FLOAT_EQ (area.getX(), 0.0f);
    EXPECT_FLOAT_EQ (area.getRight(), 100.0f);
    EXPECT_TRUE (arrow->getPath().contains (10.0f, 50.0f));
    EXPECT_TRUE (arrow->getPath().contains (45.0f, 10.0f)) << "the head is wide near the tip";
    // A shaft 40 thick around y = 50 covers 30 to 70, so y = 25 lies outside it, although the head
    // spans that height further left.
    EXPECT_FALSE (arrow->getPath().contains (90.0f, 25.0f)) << "the shaft is narrow";
}

TEST (LookAndFeelFileBrowser, ShortRowDrawsTheDefaultPictureAndOneTextColourWhetherSelectedOrNot)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TestLookAndFeel lf;
    lf.setColour (juce::DirectoryContentsDisplayComponent::textColourId, juce::Colour (0xff0000ff));

    // Paints one row on a cleared, transparent image, so a pixel with alpha was drawn by the row
    // method itself.
    auto paintRow = [&lf] (bool selected, const juce::Image* icon, bool folder)
    {
        juce::Image row (juce::Image::ARGB, 200, 20, true);
        juce::Graphics g (row);
        lf.drawFileBrowserRow (g, 200, 20, "Presets", icon, folder, selected);
        return row;
    };

    const auto unselected = paintRow (false, nullptr, true);
    const auto selected = paintRow (true, nullptr, true);
    // The margins accept solid text pixels and leave out the faint ones on antialiased edges.
    auto blue = [] (juce::Colour c) { return c.getAlpha() > 200 && c.getBlue() > 200 && c.getRed() < 60; };
    auto iconArea = [] (const juce::Image& image) { return image.getClippedImage ({ 0, 0, 30, 20 }); };

    EXPECT_GT (countPixels (unselected.getClippedImage ({ 32, 0, 168, 20 }), blue), 10) << "text in the list colour";
    EXPECT_GT (countPixels (iconArea (unselected), [] (juce::Colour c) { return c.getAlpha() > 0; }), 20)
        << "the default folder picture stands in for a missing icon";
    // Selection must not change a single pixel of what this method paints. The assertion ends the
    // test at the first difference instead of reporting up to 4000 of them.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ (unselected.getPixelAt (x, y), selected.getPixelAt (x, y)) << x << "," << y;

    // A null image is no icon either; a document gets another picture than a folder.
    const juce::Image none;
    const auto withNullImage = paintRow (false, &none, true);
    EXPECT_EQ (withNullImage.getPixelAt (15, 10), unselected.getPixelAt (15, 10));
    const auto document = paintRow (false, nullptr, false);
    // Compares the icon area alone, 30 by 20 pixels, since the text is the same in both rows.
    int differing = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            differing += document.getPixelAt (x, y) != unselected.getPixelAt (x, y) ? 1 : 0;
    EXPECT_GT (differing, 10);

    // Without a list colour the text is black.
    TestLookAndFeel plain;
    juce::Image row (juce::Image::ARGB, 200, 20, true);
    {
        juce::Graphics g (row);
        plain.drawFileBrowserRow (g, 200, 20, "Presets", nullptr, true, false);
    }
    // The alpha condition matters: an untouched transparent pixel also has brightness 0 and would
    // otherwise count as black text.
    EXPECT_GT (countPixels (row.getClippedImage ({ 32, 0, 168, 20 }),
                            [] (juce::Colour c) { return c.getAlpha() > 200 && c.getBrightness() < 0.2f; }),
               10);
}

TEST (LookAndFeelFileBrowser, AComponentWhoseLookAndFeelLacksTheMethodsGetsTheSharedPlainSet)
{
    juce::ScopedJuceInitialiser_GUI gui;
    TestLookAndFeel ours;
    juce::LookAndFeel_V4 other;
    juce::Component a, b;
    a.setLookAndFeel (&ours);
    b.setLookAndFeel (&other);

    EXPECT_EQ (&FileBrowserLookAndFeel::of (a), static_cast<FileBrowserLookAndFeel*> (&ours));
    EXPECT_EQ (FileBrowserLookAndFeel::find (other), nullptr);
    // The second call must return the same object, so the fallback is one shared instance and not
    // one made for each call.
    auto& plain = FileBrowserLookAndFeel::of (b);
    EXPECT_EQ (&plain, &FileBrowserLookAndFeel::of (b));
    EXPECT_EQ (plain.getGoHomeImage().getWidth(), 16);

    // A component does not own its look-and-feel, so both are detached before the look-and-feels
    // go away.
    a.setLookAndFeel (nullptr);
    b.setLookAndFeel (nullptr);
}
