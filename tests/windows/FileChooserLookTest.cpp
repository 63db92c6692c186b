// The file dialogs over a dark skinned editor: the shipped skin's look gives them a dark background, captions, fields
// and list rows that read on it, and a highlighted row that stands out, painted as the user sees them.

#include "../framework/ChooserTestFolder.h"
#include "ShippedSkins.h"
#include "framework/FileChooserDialogBox.h"
#include "windows/Nyo_LookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using Flags = juce::FileBrowserComponent::FileChooserFlags;

// Perceived brightness weights the channels by how bright they look, so a pure green ranks above a
// pure blue.
float brightness (juce::Colour c)
{
    return c.getPerceivedBrightness();
}

/** How far apart two colours are in perceived brightness: 0 alike, 1 black against white. */
float contrast (juce::Colour a, juce::Colour b)
{
    return std::abs (brightness (a) - brightness (b));
}

/** The shipped skin's look-and-feel as the editor's default, and a save dialog with both toggles over a scratch
    folder of two presets and a folder, its second preset highlighted. */
struct FileChooserLook : testing::Test
{
    // Member order matters, since destruction runs in reverse: the JUCE initialiser outlives all
    // the rest, and the skin manager outlives the look that was given a pointer to it.
    juce::ScopedJuceInitialiser_GUI gui;
    ShippedSkins shipped;
    std::unique_ptr<Nyo_LookAndFeel> look;
    ChooserTestFolder folder;
    juce::WildcardFileFilter filter { "*.syx", "", {} };
    juce::Component parent;
    std::unique_ptr<nyo::FileBrowserComponent> browser;
    std::unique_ptr<nyo::FileChooserDialogBox> box;
    // An index into the contents list, also used as the row number in the list box; -1 until SetUp
    // has found the file.
    int selectedRow = -1; // Beta.syx's

    void SetUp() override
    {
        // A fatal failure here ends SetUp and skips the test body, but TearDown still runs;
        // resetting the empty pointers there does nothing.
        ASSERT_TRUE (shipped.manager->loadSkin()) << shipped.manager->getLastError();
        look = std::make_unique<Nyo_LookAndFeel> (shipped.manager.get());
        look->initSkin();
        // Set before the browser and the box are built, so that they take their colours from this
        // look from the start.
        juce::LookAndFeel::setDefaultLookAndFeel (look.get());

        folder.file ("Alpha.syx");
        folder.file ("Beta.syx");
        folder.folder ("Banks");
        browser =
            std::make_unique<nyo::FileBrowserComponent> (Flags::saveMode | Flags::canSelectFiles, folder.root, &filter,
                                                         nullptr, folder.root.getFullPathName(), nullptr);
        box = std::make_unique<nyo::FileChooserDialogBox> (
            "Select File To Export Preset...", "", *browser, false,
            nyo::FileChooserDialogBox::backgroundFor (browser->getLookAndFeel()), true, true, &parent);
        box->setBounds (0, 0, 600, 500);
        // The directory is read in the background, so the count of three, two presets and one
        // folder, holds only after this wait.
        ASSERT_TRUE (ChooserTestFolder::waitForList (*browser));
        ASSERT_EQ (browser->getContentsList().getNumFiles(), 3);
        const auto beta = folder.root.getChildFile ("Beta.syx");
        // Looks the row up by file instead of assuming a sort order of folders and files.
        for (int i = 0; i < 3; ++i)
            if (browser->getContentsList().getFile (i) == beta)
                selectedRow = i;
        auto& list = *browser->getDisplayComponent();
        // The condition both requests the selection and checks it, so the request is repeated on
        // each poll until the list reports exactly this file.
        ASSERT_TRUE (MessageLoop::runUntil (
            [&list, &beta]
            {
                list.setSelectedFile (beta);
                return list.getNumSelectedFiles() == 1 && list.getSelectedFile() == beta;
            }));
    }

    void TearDown() override
    {
        // The box was built on a reference to the browser, so it goes first. Both must be gone
        // before the default look is withdrawn and, later, destroyed.
        box.reset();
        browser.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }
};
} // namespace

TEST_F (FileChooserLook, TheDialogIsDarkWithReadableCaptionsFieldsAndRows)
{
    EXPECT_LT (brightness (box->getBackgroundColour()), 0.3f);

    auto& list = *browser->getDisplayComponent();
    const auto listBackground = list.findColour (juce::ListBox::backgroundColourId);
    EXPECT_LT (brightness (listBackground), 0.3f);
    // With a background below 0.3, a distance of 0.6 can only be met by lighter text: dark text on
    // a dark list fails.
    EXPECT_GE (contrast (list.findColour (juce::DirectoryContentsDisplayComponent::textColourId), listBackground),
               0.6f);

    auto& name = browser->getNameBox();
    const auto nameBackground = name.findColour (juce::TextEditor::backgroundColourId);
    EXPECT_LT (brightness (nameBackground), 0.3f);
    EXPECT_GE (contrast (name.findColour (juce::TextEditor::textColourId), nameBackground), 0.6f);

    auto& path = browser->getPathBox();
    // Just the distance between text and background is checked for the path box, not that its
    // background is dark.
    EXPECT_GE (
        contrast (path.findColour (juce::ComboBox::textColourId), path.findColour (juce::ComboBox::backgroundColourId)),
        0.6f);

    // The title and the toggle captions are drawn straight on the dialog, so its background is
    // what they must stand out from.
    const auto onBox = [this] (juce::Colour c) { return contrast (c, box->getBackgroundColour()); };
    EXPECT_GE (onBox (box->getLookAndFeel().findColour (juce::FileChooserDialogBox::titleTextColourId)), 0.6f);
    for (auto* toggle : { &box->getStripPresetNumbersToggle(), &box->getUnlinkGlobalBlocksToggle() })
        EXPECT_GE (onBox (toggle->findColour (juce::ToggleButton::textColourId)), 0.6f);
}

TEST_F (FileChooserLook, ThePaintedDialogIsMostlyDarkAndItsHighlightedRowStandsOut)
{
    // At scale 1 a picture pixel equals a box coordinate, which the row positions further down
    // rely on.
    const auto picture = box->createComponentSnapshot (box->getLocalBounds(), true, 1.0f);

    double sum = 0.0;
    int white = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const auto b = brightness (picture.getPixelAt (x, y));
            sum += b;
            white += b > 0.9f ? 1 : 0;
        }
    const auto pixels = picture.getWidth() * picture.getHeight();
    EXPECT_LT (sum / pixels, 0.35);
    // The picture has 600 * 500 = 300000 pixels, so fewer than 6000, or 2 percent, may be nearly
    // white.
    EXPECT_LT (white, pixels / 50); // text, ticks and icons only

    if (const auto out = juce::SystemStats::getEnvironmentVariable ("QE_KEEP_PICTURES", {}); out.isNotEmpty())
    {
        const auto file = juce::File (out).getChildFile ("file_chooser.png");
        // An output stream on an existing file appends to it, so an older picture has to be
        // removed first.
        file.deleteFile();
        juce::PNGImageFormat().writeImageToStream (picture, *file.createOutputStream());
    }

    // The highlighted row against the row above it, right of its text; and the row's own name drawn on it.
    auto& list = *browser->getDisplayComponent();
    // Row positions are relative to the list, so they are converted to the box, whose snapshot is
    // being read.
    const auto selected = box->getLocalArea (&list, list.getRowPosition (selectedRow, true));
    // Adding one modulo three gives a different row that is still in range: row 2 is compared with
    // row 0.
    const auto other = box->getLocalArea (&list, list.getRowPosition ((selectedRow + 1) % 3, true));
    const auto highlight = picture.getPixelAt (selected.getRight() - 3, selected.getCentreY());
    EXPECT_GE (contrast (highlight, picture.getPixelAt (other.getRight() - 3, other.getCentreY())), 0.3f);
    // Counts pixels that differ from the highlight in either direction, so light and dark text
    // both qualify. The scan starts 32 pixels in, past the icon, and covers 68 columns.
    int textPixels = 0;
    for (int y = selected.getY(); y < selected.getBottom(); ++y)
        for (int x = selected.getX() + 32; x < selected.getX() + 100; ++x)
            textPixels += contrast (picture.getPixelAt (x, y), highlight) > 0.3f ? 1 : 0;
    EXPECT_GT (textPixels, 20);
}
