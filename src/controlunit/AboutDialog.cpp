/*
 * Gathers the about box's facts into an ABOUT record and shows them beside a scrolling thanks
 * list. collect reads the managers and configuration globals once, the constructor turns the
 * record into label texts, and getPaintedLines pairs texts with fixed boxes for paint, so an open
 * box does not follow later changes. The thanks list is a child label that the timer moves inside
 * a clipping parent, with its offset kept in scrollPosition.
 */
#include "AboutDialog.h"

#include "AssetManager/database/AssetUtilities.h"
#include "core/ConfigManager.h"
#include "core/EngineConstants.h"
#include "midi/MidiManager.h"
#include "skins/SkinManager.h"

// In the box's own pixels. The credits column and the team heading are placed from it, so changing
// it shifts or narrows them too.
const juce::Rectangle<int> AboutDialog::thanksArea { 124, 264, 200, 140 };

// Short enough for their column, left of the thanks list.
const juce::StringArray AboutDialog::developmentCredits { "Editor", "Librarian", "Unit models",
                                                          "Skins",  "Testing",   "Manual" };

const juce::StringArray AboutDialog::thanksNames { "Our alpha testers",    "Our beta testers",
                                                   "Every user who wrote", "The forum moderators",
                                                   "The JUCE community",   "The DejaVu font authors" };

//======================================================================================================================
ABOUT ABOUT::collect()
{
    ABOUT about;
    about.softwareVersion = getEditorVersionString();

    // A negative major version stands for no unit: without a MidiManager these starting values
    // reach describeFirmware unchanged and give "(Offline)". The manager is only looked up, so
    // collecting the texts does not create one.
    iQorFxMidiProtocol::QFXVERSIONINFO version { 0, -1, -1, -1 };
    if (auto* midi = MidiManager::getInstanceWithoutCreating())
        midi->getVersionInfo (version);
    about.firmwareText = describeFirmware (version.modelNum, version.versionMajor, version.versionMinor);

    about.configText = juce::String (gXMLConfigName) + " : " + juce::String (gXMLConfigVersion) + "."
                       + juce::String (gXMLConfigMinor) + "." + juce::String (gXMLConfigRevision);

    auto* skins = SkinManager::getInstanceWithoutCreating();
    about.skinText = describeSkin (skins != nullptr ? skins->getSkinXML() : nullptr);
    return about;
}

juce::String ABOUT::describeFirmware (int model, int major, int minor)
{
    if (major < 0)
        return "(Offline)";
    // The zero is put in front as text: major 1 with minor 7 ends in "1.07", with minor 12 in
    // "1.12".
    return "Qor-Fx " + AssetUtilities::getNameFromModelNum (model) + " " + juce::String (major) + "."
           + (minor > 9 ? juce::String (minor) : "0" + juce::String (minor));
}

juce::String ABOUT::describeSkin (const juce::XmlElement* skinDocument)
{
    // Without a skin the line keeps the shape that missing attributes would give.
    if (skinDocument == nullptr)
        return " : ";
    return skinDocument->getStringAttribute ("name") + " : " + skinDocument->getStringAttribute ("version");
}

//======================================================================================================================
AboutDialog::AboutDialog (const ABOUT& about)
  : background (SkinManager::getImageFromHashcodeAndTest (juce::String (backgroundImageName).hashCode64()))
{
    setName ("AboutDialog");
    software.setText ("SOFTWARE : " + about.softwareVersion, juce::dontSendNotification);
    audio.setText ("FIRMWARE : " + about.firmwareText, juce::dontSendNotification);
    config.setText ("CONFIG : " + about.configText, juce::dontSendNotification);
    skin.setText ("SKIN : " + about.skinText, juce::dontSendNotification);
    development.setText ("DEVELOPMENT : \n" + about.developmentText, juce::dontSendNotification);
    credits.setText ("SPECIAL THANKS:", juce::dontSendNotification);
    for (auto* label : { &software, &audio, &config, &skin, &development, &credits })
        addChildComponent (label); // their texts are painted by the box itself

    thanksClip.setName ("Thanks");
    // A child is drawn only within its parent, so this component cuts the 440 pixel label down to
    // the 140 pixels of thanksArea.
    addAndMakeVisible (thanksClip);
    thanksClip.toFront (false);
    thanks.setText (thanksNames.joinIntoString ("\n") + "\n", juce::dontSendNotification);
    thanks.setColour (juce::Label::textColourId, juce::Colours::white);
    thanks.setJustificationType (juce::Justification::topLeft);
    thanksClip.addAndMakeVisible (thanks);

    setSize (width, height);
    resized();
    startTimer (scrollIntervalMs); // the thanks list scrolls while the box is open
}

AboutDialog::~AboutDialog()
{
    stopTimer();
}

std::vector<AboutDialog::Line> AboutDialog::getPaintedLines() const
{
    std::vector<Line> lines {
        { software.getText(), { 10, 100, 300, 24 } }, { audio.getText(), { 10, 120, 300, 24 } },
        { config.getText(), { 10, 140, 300, 24 } },   { skin.getText(), { 10, 160, 300, 24 } },
        { "DEVELOPMENT : ", { 10, 240, 300, 24 } },
    };
    // Rows lie 15 pixels apart, from 260 to 335 for the six roles; their width, 124 - 14 = 110,
    // ends them at x 120, 4 pixels short of the thanks area.
    for (int i = 0; i < developmentCredits.size(); ++i)
        lines.push_back ({ developmentCredits[i], { 10, 260 + 15 * i, thanksArea.getX() - 14, 24 } });
    lines.push_back ({ "ALPHA/BETA TEAM : ", { thanksArea.getX() + 4, 240, thanksArea.getWidth(), 24 } });
    return lines;
}

void AboutDialog::paint (juce::Graphics& g)
{
    g.drawImageAt (background, 0, 0);
    g.setColour (juce::Colours::white);
    for (const auto& line : getPaintedLines())
        g.drawText (line.text, line.area, juce::Justification::centredLeft, true);
}

void AboutDialog::resized()
{
    thanksClip.setBounds (thanksArea);
    // Uses the current scroll offset, so a new layout does not restart the list.
    thanks.setBounds (0, scrollPosition, thanksArea.getWidth(), thanksHeight);
}

void AboutDialog::scrollThanks()
{
    // At -440 the label has just left the area; the next step reaches -441 and jumps to 140, just
    // below it. A round from 140 down to -440 is 581 steps, about 58 seconds at 100 ms each.
    if (--scrollPosition < -thanksHeight)
        scrollPosition = thanksArea.getHeight();
    thanks.setBounds (0, scrollPosition, thanksArea.getWidth(), thanksHeight);
}

void AboutDialog::timerCallback()
{
    scrollThanks();
}
