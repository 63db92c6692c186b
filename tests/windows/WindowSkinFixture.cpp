/*
 * Writes a small skin to a scratch folder and loads it. The constructor builds the texts of the
 * two skin documents, leaving out the elements the switches name, then the two archives with the
 * pictures and typefaces those documents refer to, and loads the result last. The colours come
 * from the constants in the header, so a test can compare what was read with what was written.
 */
#include "WindowSkinFixture.h"

using namespace SkinFixtures;

namespace
{
// Writes a gradient with the same colour at both ends, so whichever point a test samples gives
// that colour: 0xff204060 becomes "FF204060,0,0,FF204060,0,24".
juce::String gradient (juce::uint32 colour)
{
    // The padding keeps all eight digits when the alpha is below 0x10: 0x0a204060 would otherwise
    // lose its leading zero.
    const auto hex = juce::String::toHexString ((juce::int64) colour).paddedLeft ('0', 8).toUpperCase();
    return hex + ",0,0," + hex + ",0,24";
}
} // namespace

WindowSkinFixture::WindowSkinFixture()
  : WindowSkinFixture (Without {})
{
}

WindowSkinFixture::WindowSkinFixture (Without without)
{
    juce::String skin ("<SKIN name=\"Frame\" skin=\"frame.zip\" version=\"1.5\" skinEngineVersion=\"2\">");
    if (! without.menuSkin)
        skin << "<MenuSkin font=\"menu.stf\" fontSize=\"20\" menuBorderColor=\"#FF112233\" "
                "itemBorderColor=\"0xFF445566\" itemHighlightedBorderColor=\"FF778899\" "
                "menuBackgroundColor=\"FF202020\" itemHighlightedColor=\"FF404040\" fontColor=\"FFE0E0E0\" "
                "fontHeaderColor=\"FFC0C0C0\" fontHighlightedColor=\"FFFFFFFF\"/>";
    if (! without.titlebarSkin)
        skin << "<TitlebarSkin iconImage=\"icon.png\"/>";
    skin << "</SKIN>";

    juce::String qm ("<QMSKIN name=\"qm\" skin=\"qm.zip\" titlebar=\"");
    // No style below is called "nowhere", so this switch breaks only the reference to the main
    // style; the styles themselves stay in the skin.
    qm << (without.mainStyleName ? "nowhere" : "main") << "\">";
    if (! without.treeViews)
        qm << "<TREEVIEWS openedImage=\"tree/open.png\" closedImage=\"tree/closed.png\"/>";
    if (! without.titleBars)
        qm << "<TITLEBARS>"
           << "<TITLEBAR name=\"main\" baseColor=\"FF101010\" gradientActive=\"" << gradient (mainGradientColour)
           << "\" gradientInactive=\"" << gradient (mainInactiveColour)
           << "\" font=\"title.stf\" fontSize=\"14\" fontColorActive=\"FFFFFFFF\" fontColorInactive=\"FFAAAAAA\" "
              "fontUseContrast=\"0\" textAlign=\"33\" textOffsetX=\"3\" textOffsetY=\"1\" iconOffsetX=\"2\" "
              "iconOffsetY=\"-1\" messageFont=\"title.stf\" messageFontSize=\"11\" "
              "messageFontColorActive=\"FFDDDDDD\" messageFontColorInactive=\"FF888888\" "
              "messageFontUseContrast=\"0.5\" messageTextOffsetX=\"4\" messageTextOffsetY=\"2\"/>"
           << "<TITLEBAR name=\"document\" gradientActive=\"" << gradient (documentGradientColour)
           << "\" gradientInactive=\"" << gradient (documentGradientColour)
           << "\" font=\"title.stf\" fontSize=\"12\" fontColorActive=\"FF000000\" fontColorInactive=\"FF444444\" "
              "fontUseContrast=\"0.25\" textAlign=\"36\" textOffsetX=\"5\" textOffsetY=\"0\"/>"
           << "<TITLEBAR name=\"tab\" gradientActive=\"" << gradient (tabGradientColour) << "\" gradientInactive=\""
           << gradient (tabGradientColour) << "\" font=\"title.stf\" fontSize=\"13\" fontColorActive=\""
           << juce::String::toHexString ((juce::int64) tabFontColour)
           << "\" fontColorInactive=\"FF777777\" fontUseContrast=\"0\"/>"
           << "</TITLEBARS>";
    if (! without.cursors)
    {
        qm << "<CURSORS>";
        // The copy cursor has a switch of its own inside the cursors' one, so a test can lack this
        // single cursor while the others remain.
        if (! without.copyCursor)
            qm << "<COPY image=\"cursors/copy.png\" hotSpotX=\"1\" hotSpotY=\"2\"/>";
        // The entries differ on purpose in what they lack: NORM and MOVE have no hot spot, SWAP
        // has one outside its 16 x 16 picture, and NOOP names a picture that the archive below
        // does not hold.
        qm << "<NORM image=\"cursors/normal.png\"/><SWAP image=\"cursors/swap.png\" hotSpotX=\"99\" hotSpotY=\"-5\"/>"
              "<MOVE image=\"cursors/move.png\"/><NOOP image=\"cursors/not-in-the-archive.png\"/></CURSORS>";
    }
    qm << "<VIEWS>";
    if (! without.defaultView)
    {
        qm << "<VIEW name=\"DEFAULT\">";
        // Without the DEFAULT view this title bar is gone as well, whatever its own switch says.
        if (! without.defaultViewTitleBar)
            qm << "<TITLEBAR titlebar=\"document\" tab=\"tab\" tabDefaultWidth=\"120\" tabHeight=\"22\" "
                  "titlebarHeight=\"24\"/>";
        qm << "</VIEW>";
    }
    qm << "</VIEWS></QMSKIN>";

    // These names must match the ones in the skin text above. The missing-font typeface is written
    // in every case, while the missing-image picture can be left out.
    std::vector<Entry> skinEntries { { "icon.png", png (juce::Colour (iconColour), 8) },
                                     { "menu.stf", typeface ("Menu") },
                                     { "title.stf", typeface ("Title") },
                                     { "_missing_font.stf", typeface ("Missing") } };
    if (! without.missingPicture)
        skinEntries.push_back ({ "missing_image_release.png", png (juce::Colour (missingColour), 6) });
    folder.write ("Frame/skin.sqory", skin);
    folder.write ("Frame/frame.zip", zip (skinEntries));
    folder.write ("Frame/QM.sqory", qm);
    folder.write ("Frame/qm.zip", zip ({ { "tree/open.png", png (juce::Colour (openedColour), 13) },
                                         { "tree/closed.png", png (juce::Colour (closedColour), 13) },
                                         { "cursors/copy.png", png (juce::Colours::white, 16) },
                                         { "cursors/normal.png", png (juce::Colours::white, 16) },
                                         { "cursors/swap.png", png (juce::Colours::white, 16) },
                                         { "cursors/move.png", png (juce::Colours::white, 16) } }));
    // Loading comes after every file is written. The result is kept instead of asserted, so tests
    // that leave parts out can judge it themselves.
    loaded = skins.loadSkin ("Frame/skin.sqory");
}
