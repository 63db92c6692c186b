/*
 * Checks the about box in two stages: the texts that the ABOUT record builds from version numbers,
 * skin XML and the globals of the loaded configuration, and then what AboutDialog paints from such
 * a record. Painted lines are compared as pixels with a reference that the test draws over the
 * same background. The last two tests step the thanks list by hand and measure the credit lines
 * against the space to its left.
 */
#include "controlunit/AboutDialog.h"

#include "core/ConfigManager.h"
#include "core/EngineConstants.h"
#include "skins/SkinManager.h"
#include "support/MessageLoop.h"
#include "support/SamePixels.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
/** The box's pixels in area, on transparent ground. */
juce::Image snapshot (AboutDialog& dialog, juce::Rectangle<int> area)
{
    return dialog.createComponentSnapshot (area, true, 1.0f);
}

/** The box's background with text drawn white over it, left and centred vertically, in area: what the box must
    show there. */
juce::Image expectedLine (const juce::String& text, juce::Rectangle<int> area)
{
    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (image);
    // The whole background is shifted by the area's position, so the part under the area lands at
    // the image's origin, just as in a snapshot of that area. For the firmware box at (10, 120)
    // the picture is drawn at (-10, -120).
    g.drawImageAt (
        SkinManager::getImageFromHashcodeAndTest (juce::String (AboutDialog::backgroundImageName).hashCode64()),
        -area.getX(), -area.getY());
    g.setColour (juce::Colours::white);
    g.drawText (text, image.getBounds(), juce::Justification::centredLeft, true);
    return image;
}

/** The lines' boxes overlap by four rows, where a neighbour's descenders may reach, depending on the typeface in use:
    only the middle rows are compared. */
constexpr int overlapRows = 4;

// Fixed texts keep the painted lines independent of the connected unit and the loaded
// configuration. developmentText is left unset, which is why the box is later expected to show
// that prefix with nothing after it.
ABOUT aboutWithFirmware (const juce::String& firmware)
{
    ABOUT about;
    about.softwareVersion = "1.1.317";
    about.firmwareText = firmware;
    about.configText = "Tavo : 1.2.3";
    about.skinText = "QE : 1";
    return about;
}
} // namespace

TEST (AboutDialog, FirmwareLineNamesTheModelAndWritesTheMinorVersionWithTwoDigits)
{
    // The minor version is padded to two digits, so 3 becomes 03 while 12 stays as it is. A major
    // version of -1 means offline whatever the other numbers are: the last case still has a minor
    // version of 5.
    const std::tuple<int, int, int, const char*> cases[] = {
        { 3, 10, 3, "Qor-Fx Tavo 10.03" }, { 3, 10, 12, "Qor-Fx Tavo 10.12" }, { 0, 9, 0, "Qor-Fx Orla 9.00" },
        { 1, 9, 10, "Qor-Fx Brio 9.10" },  { 3, -1, -1, "(Offline)" },         { -1, -1, 5, "(Offline)" },
    };
    for (const auto& [model, major, minor, expected] : cases)
        EXPECT_EQ (ABOUT::describeFirmware (model, major, minor), expected) << model << " " << major << "." << minor;
}

TEST (AboutDialog, SkinLineKeepsOnlyTheSeparatorForMissingAttributes)
{
    EXPECT_EQ (ABOUT::describeSkin (juce::parseXML ("<SKIN name=\"QE\" version=\"1\"/>").get()), "QE : 1");
    EXPECT_EQ (ABOUT::describeSkin (juce::parseXML ("<SKIN/>").get()), " : ");
    EXPECT_EQ (ABOUT::describeSkin (nullptr), " : ");
}

TEST (AboutDialog, RecordTakesTheEditorVersionAndTheLoadedConfiguration)
{
    // The configuration's name and numbers are globals that outlive this test, so they are saved
    // here and put back at the end. The checks in between are EXPECTs, which do not leave the
    // function, so the restoring lines are reached even when one fails.
    char savedName[sizeof (gXMLConfigName)];
    std::memcpy (savedName, gXMLConfigName, sizeof (gXMLConfigName));
    const auto savedVersion = gXMLConfigVersion, savedMinor = gXMLConfigMinor, savedRevision = gXMLConfigRevision;
    juce::String ("Tavo").copyToUTF8 (gXMLConfigName, sizeof (gXMLConfigName));
    gXMLConfigVersion = 2;
    gXMLConfigMinor = 7;
    gXMLConfigRevision = 41;

    const auto about = ABOUT::collect();
    EXPECT_EQ (about.softwareVersion, "1.1.317");
    EXPECT_EQ (about.configText, "Tavo : 2.7.41");
    EXPECT_TRUE (about.developmentText.isEmpty());

    std::memcpy (gXMLConfigName, savedName, sizeof (gXMLConfigName));
    gXMLConfigVersion = savedVersion;
    gXMLConfigMinor = savedMinor;
    gXMLConfigRevision = savedRevision;
}

TEST (AboutDialog, PaintsEachLineWithItsPrefixInItsBox)
{
    // This box covers rows 120 to 143 and the next one starts at 140, which gives the four shared
    // rows that the comparison leaves out.
    const juce::Rectangle<int> firmwareBox { 10, 120, 300, 24 };
    for (const auto* firmware : { "Qor-Fx Tavo 10.03", "(Offline)" })
    {
        SCOPED_TRACE (firmware);
        AboutDialog dialog (aboutWithFirmware (firmware));
        const auto shown = snapshot (dialog, firmwareBox);
        EXPECT_TRUE (
            samePixels (shown, expectedLine ("FIRMWARE : " + juce::String (firmware), firmwareBox), overlapRows));
        // The counter-check shows that the comparison can tell texts apart: 10.3 without the
        // padding zero must not pass for 10.03.
        EXPECT_FALSE (samePixels (shown, expectedLine ("FIRMWARE : Qor-Fx Tavo 10.3", firmwareBox), overlapRows));
    }

    AboutDialog dialog (aboutWithFirmware ("(Offline)"));
    const std::pair<const char*, juce::Rectangle<int>> others[] = {
        { "SOFTWARE : 1.1.317", { 10, 100, 300, 24 } },
        { "CONFIG : Tavo : 1.2.3", { 10, 140, 300, 24 } },
        { "SKIN : QE : 1", { 10, 160, 300, 24 } },
        { "DEVELOPMENT : ", { 10, 240, 110, 24 } },
    };
    for (const auto& [text, box] : others)
        EXPECT_TRUE (samePixels (snapshot (dialog, box), expectedLine (text, box), overlapRows)) << text;
}

TEST (AboutDialog, ThanksListScrollsUpAndStartsAgainBelowItsArea)
{
    AboutDialog dialog (aboutWithFirmware ("(Offline)"));
    EXPECT_EQ (dialog.getThanksLabel().getBounds(), juce::Rectangle<int> (0, 0, 200, 440));
    // The list starts at 0 and moves up one pixel a call, so 440 calls bring it to -440, where a
    // label 440 high has just left the area. The next call puts it at 140 instead of -441.
    for (int step = 0; step < 440; ++step)
        dialog.scrollThanks();
    EXPECT_EQ (dialog.getThanksScrollPosition(), -440);
    dialog.scrollThanks();
    EXPECT_EQ (dialog.getThanksScrollPosition(), 140);
    EXPECT_EQ (dialog.getThanksLabel().getY(), 140);

    // The box scrolls by itself while it is open.
    EXPECT_TRUE (MessageLoop::runUntil ([&dialog] { return dialog.getThanksScrollPosition() < 140; }));
}

TEST (AboutDialog, TheCreditsColumnEndsBeforeTheThanksList)
{
    AboutDialog dialog (aboutWithFirmware ("(Offline)"));
    const juce::Font font; // the box paints its lines in the default font
    int credits = 0;
    for (const auto& line : dialog.getPaintedLines())
    {
        // getPaintedLines also returns lines that are not credits, and those have no limit to keep
        // here.
        if (! AboutDialog::developmentCredits.contains (line.text))
            continue;
        ++credits;
        EXPECT_LE (line.area.getRight(), AboutDialog::thanksArea.getX()) << line.text;
        EXPECT_LE (font.getStringWidthFloat (line.text), (float) line.area.getWidth()) << line.text;
    }
    // Without this count the test would pass even if no credit line were painted, since the loop
    // would then check nothing.
    EXPECT_EQ (credits, AboutDialog::developmentCredits.size());
}
