// The strip's menus and windows as the user reaches them: each menu shown through the scripted dialog seam, the
// chosen item carried out on the process-wide librarian, settings, windows and launcher.

#include "controlunit/AboutDialog.h"
#include "controlunit/ControlLayoutManager.h"
#include "controlunit/ControlStripMenus.h"
#include "controlunit/GUILogWindow.h"
#include "controlunit/MIDILogWindow.h"
#include "controlunit/PurchaseDialog.h"
#include "core/SettingsKeys.h"
#include "core/fixtures/ModelFixtures.h"
#include "presets/PresetManager.h"
#include "presets/SyncBanksDialog.h"
#include "skins/SkinManager.h"
#include "support/MessageLoop.h"
#include "support/NullProtocol.h"
#include "support/RecordingLinkLauncher.h"
#include "support/ScriptedDialogs.h"
#include "unitmodel2/Protocol2Effects.h"
#include "widgets/QorFxReadout.h"

#include <gtest/gtest.h>

namespace
{
const char* skinText = R"(<SKIN name="test" version="1">
  <ControlUnitSkin background="cs-strip.png">
    <Widget name="sourceButton" positionX="10" positionY="10" upImage="cs-button.png" overImage="cs-button.png"
            downImage="cs-button.png" fontColorUp="FFFFFFFF" fontSize="12"/>
    <Widget name="sourceField" positionX="100" positionY="10" background="cs-field.png" fontSize="12"
            fontColor="FFFFFFFF" textRect="0,0,300,20" width="300" height="20"/>
  </ControlUnitSkin>
  <ControlUnitSkinCollapsed background="cs-strip.png"/>
</SKIN>)";

// Everything the strip draws on is process-wide, so the fixture swaps in its own skin and preset
// source for each test and puts the skin back afterwards. A test queues its answers first and then
// calls the strip's show method, which uses them up in order.
struct ControlLayoutManagerMenus : testing::Test
{
    // Declared ahead of the reference below, because members are initialised in declaration order
    // and dialogs binds to an object inside scope.
    ScriptedDialogsScope scope;
    ScriptedDialogs& dialogs = scope.dialogs;
    SkinManager* skins = SkinManager::getInstance();
    // Owns the skin that was loaded before the test while skinText is installed. The pointer is
    // moved out and back, not copied, so skipping TearDown's move would lose that skin.
    std::unique_ptr<juce::XmlElement> savedSkin;
    PresetManager* presets = PresetManager::getInstance();
    NullProtocol unitProtocol; // answers for the editor: the settings menu offers its unit items
    // Declared last, so that it would also be destroyed first, while the protocol and the dialog
    // scope it uses still exist.
    std::unique_ptr<ControlLayoutManager> strip;

    void SetUp() override
    {
        // The cache key is the 64-bit hash of the file name, so these names must match the ones in
        // skinText letter for letter. The images are cleared ARGB bitmaps with no drawing in them.
        for (const auto& [name, width, height] :
             { std::tuple ("cs-strip.png", 1024, 128), std::tuple ("cs-button.png", 60, 20),
               std::tuple ("cs-field.png", 300, 20) })
            juce::ImageCache::addImageToCache (juce::Image (juce::Image::ARGB, width, height, true),
                                               juce::String (name).hashCode64());
        savedSkin = std::move (skins->skinXML);
        // The skin has to be in place before the strip is made, since the tests expect the source
        // button and field to exist as soon as SetUp returns.
        skins->skinXML = juce::parseXML (skinText);
        presets->setSourceMode (PresetManager::noSource, false);
        strip = std::make_unique<ControlLayoutManager> (nullptr, skins);
        strip->setBounds (0, 0, 1024, 128);
        // Assigned directly to the member, without any attaching, which is why TearDown has to
        // take it away by hand.
        strip->protocol = &unitProtocol;
    }

    void TearDown() override
    {
        // The fixture owns the protocol, so the strip must not still point at it while it is being
        // destroyed. The null check is for the test that destroys the strip itself.
        if (strip != nullptr)
            strip->protocol = nullptr;
        // Destroyed here and not with the other members, so that the strip is gone before the
        // source mode and the skin change under it.
        strip.reset();
        presets->setSourceMode (PresetManager::noSource, false);
        skins->skinXML = std::move (savedSkin);
        // JUCE drops only images that nothing else refers to, so this has to come after the strip
        // and its widgets are gone.
        juce::ImageCache::releaseUnusedImages();
        // The save menu test leaves a modifier key held down; without this the next test would
        // start with it pressed.
        juce::ModifierKeys::currentModifiers = {};
        // A leftover answer means that a menu or dialog the test counted on never appeared, so
        // each test also fails when too few are shown.
        EXPECT_FALSE (dialogs.hasUnusedAnswers());
    }

    // Gives the ids in menu order, disabled items included, so a comparison checks the order as
    // well as which items are there.
    std::vector<int> lastMenuIds() const
    {
        std::vector<int> ids;
        for (const auto& item : dialogs.lastMenu)
            ids.push_back (item.id);
        return ids;
    }

    // Searches everything shown since the test began, not just the latest dialog, and needs the
    // exact title.
    bool wasShown (const juce::String& title) const
    {
        for (const auto& shown : dialogs.getShown())
            if (shown.title == title)
                return true;
        return false;
    }
};
} // namespace

TEST_F (ControlLayoutManagerMenus, SourceButtonShowsTheLibrariansSourceAfterAnyOutcome)
{
    ASSERT_NE (strip->sourceButton, nullptr);
    ASSERT_NE (strip->sourceField, nullptr);
    // A wrong label is planted first, so that finding SOURCE afterwards proves that even a
    // dismissed menu refreshes the button.
    strip->sourceButton->setButtonText ("stale");

    dialogs.answer (0); // dismissed
    strip->showSourceMenu();
    EXPECT_EQ (strip->sourceButton->getButtonText(), "SOURCE");
    EXPECT_EQ (strip->sourceField->getText(), presets->getSourceDescription());

    // One call takes two answers: the menu uses the first, and the file chooser it leads to uses
    // the second.
    dialogs.answer (ControlStripMenus::sourceBankFile);
    dialogs.answerFiles ({}); // the bank chooser cancelled: the source stays as it was
    strip->showSourceMenu();
    EXPECT_EQ (presets->getSourceMode(), (int) PresetManager::noSource);
    EXPECT_EQ (strip->sourceButton->getButtonText(), "SOURCE");
    // The size is asserted before the index below is used, as reading a fourth item from a shorter
    // menu would be undefined.
    ASSERT_EQ (dialogs.lastMenu.size(), 4u);
    EXPECT_FALSE (dialogs.lastMenu[3].enabled) << "Qor-Change";
}

TEST_F (ControlLayoutManagerMenus, RecallItemReachesTheLibrarianWithTheStripsPreset)
{
    // The number is set on the strip alone, so a recall of 7 can only have come from the strip's
    // own preset number.
    strip->presetNumber = 7;
    dialogs.answer (ControlStripMenus::recallLastSaved);
    strip->showRecallMenu();
    EXPECT_EQ (presets->getRequestedRecall(), 7);
    ASSERT_FALSE (dialogs.lastMenu.empty());
    EXPECT_TRUE (dialogs.lastMenu[0].text.startsWith ("Last Saved Version - "));
    EXPECT_TRUE (dialogs.lastMenu[0].text.endsWith (" : (Select Source)"));
    // The list must match exactly, so an item with id 3 appearing in this state would fail the
    // test.
    EXPECT_EQ (lastMenuIds(), (std::vector<int> { 1, 2, 4, 5 }));
}

TEST_F (ControlLayoutManagerMenus, SaveMenuFlipsItsSettingsAndHidesNothingForAFolderEvenWithCtrl)
{
    // JUCE's commandModifier is Ctrl on Windows and Linux and Command on macOS, so the test holds
    // the right key on each platform.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
    gQOR_FX_AUTO_AUDITION_PRESETS = 0;
    dialogs.answer (ControlStripMenus::saveAutoAudition);
    strip->showSaveAsMenu();
    EXPECT_EQ (gQOR_FX_AUTO_AUDITION_PRESETS, 1);
    EXPECT_EQ (lastMenuIds(), (std::vector<int> { 1, 2, 4, 5, 6, 7 }));
    // lastMenu is the menu as it was shown, before the choice took effect. Auto audition was still
    // 0 then, which is why the last item is disabled although the setting now reads 1.
    EXPECT_FALSE (dialogs.lastMenu.back().enabled) << "numbered audition while audition is off";
}

// Orla and Brio get first-generation files and Tavo second-generation ones, so the menu offers
// changes both within a generation and across.
TEST_F (ControlLayoutManagerMenus, ModelChangeAcrossTheGenerationsAsksAndWithinOneDoesNot)
{
    ModelFixtures::Folder models;
    for (const auto* name : { "Orla", "Brio" })
    {
        models.writeConfig (name, ModelFixtures::makeFirstGenConfig()->toString());
        models.writeProfile (name, "default.profile", ModelFixtures::makeFirstGenProfile()->toString());
    }
    models.writeConfig ("Tavo", ModelFixtures::makeSecondGenConfig()->toString());
    models.writeProfile ("Tavo", "default.profile", ModelFixtures::makeSecondGenProfile()->toString());
    PROTOCOL2::initEffects();

    // From model 1, settingsModel3 crosses the generations: the menu takes the first answer and
    // the confirmation takes the 0, which must leave the number at 1.
    gQOR_FX_MODEL_NUM = 1;
    dialogs.answer (ControlStripMenus::settingsModel3);
    dialogs.answer (0); // Cancel
    strip->showSettingsMenu();
    EXPECT_TRUE (wasShown (ControlStripMenus::modelChangeTitle));
    EXPECT_EQ (gQOR_FX_MODEL_NUM, 1);

    gQOR_FX_MODEL_NUM = 0;
    // The count is taken first, so a growth of exactly one proves that no question followed the
    // menu.
    const auto shownBefore = dialogs.getShown().size();
    dialogs.answer (ControlStripMenus::settingsModel1);
    strip->showSettingsMenu();
    EXPECT_EQ (gQOR_FX_MODEL_NUM, 1);
    EXPECT_EQ (dialogs.getShown().size(), shownBefore + 1) << "only the menu";

    // The change attached the strip to the connection manager's protocol, which this test has not: the models are
    // offered only while a protocol answers for the editor.
    dialogs.answer (0);
    strip->showSettingsMenu();
    EXPECT_EQ (std::find_if (dialogs.lastMenu.begin(), dialogs.lastMenu.end(),
                             [] (const auto& item) { return item.text == "Configs"; }),
               dialogs.lastMenu.end());
    strip->protocol = &unitProtocol;
    dialogs.answer (0);
    strip->showSettingsMenu();
    EXPECT_NE (std::find_if (dialogs.lastMenu.begin(), dialogs.lastMenu.end(),
                             [] (const auto& item) { return item.text == "Configs"; }),
               dialogs.lastMenu.end());
}

TEST_F (ControlLayoutManagerMenus, LogWindowsAreMadeOnceAndGoWithTheStrip)
{
    auto* gui = strip->showGUIWindow();
    ASSERT_NE (gui, nullptr);
    EXPECT_TRUE (gui->isVisible());
    EXPECT_EQ (strip->showGUIWindow(), gui);

    gQOR_FX_MIDI_LOG_ENABLED = 1;
    dialogs.answer (ControlStripMenus::settingsMidiLog);
    strip->showSettingsMenu();
    // The item is looked up by id, not position, and the iterator is asserted before it is
    // dereferenced.
    const auto midiItem =
        std::find_if (dialogs.lastMenu.begin(), dialogs.lastMenu.end(),
                      [] (const auto& item) { return item.id == ControlStripMenus::settingsMidiLog; });
    ASSERT_NE (midiItem, dialogs.lastMenu.end());
    EXPECT_TRUE (midiItem->enabled);
    auto* midi = strip->showLogWindow();
    ASSERT_NE (midi, nullptr);
    EXPECT_TRUE (midi->isVisible());

    // Closing may only hide the window. Were it deleted, the strip would have to make another one
    // and the pointers would differ.
    midi->closeButtonPressed();
    EXPECT_EQ (strip->showLogWindow(), midi) << "a closed window is shown again, not made anew";
    EXPECT_TRUE (midi->isVisible());

    // A SafePointer turns null when its component is deleted, so the test can ask about both
    // windows afterwards without touching gui or midi, which dangle by then.
    juce::Component::SafePointer<juce::Component> guiLeft (gui), midiLeft (midi);
    strip.reset();
    EXPECT_EQ (guiLeft.getComponent(), nullptr);
    EXPECT_EQ (midiLeft.getComponent(), nullptr);
}

TEST_F (ControlLayoutManagerMenus, HelpItemsOpenTheirLinksAndTheAboutBox)
{
    // Has to exist before the first help item is chosen, so that the link is recorded in opened.
    RecordingLinkLauncher links;
    dialogs.answer (ControlStripMenus::helpOnline);
    strip->showHelpMenu();
    EXPECT_EQ (links.opened, std::vector<juce::String> { LinkLauncher::supportPage });

    dialogs.answer (ControlStripMenus::helpAbout);
    dialogs.answerModal (
        [] (juce::Component& content)
        {
            // The cast is checked with EXPECT and an if, because gtest's ASSERT macros need a
            // function returning void and this callback returns the modal result.
            auto* about = dynamic_cast<AboutDialog*> (&content);
            EXPECT_NE (about, nullptr);
            if (about != nullptr)
            {
                EXPECT_EQ (about->getPaintedLines()[0].text, "SOFTWARE : 1.1.317");
            }
            return 0;
        });
    strip->showHelpMenu();
    EXPECT_TRUE (wasShown (AboutDialog::title));

    // Beside the test program there is no manual: the user is told, nothing opens.
    dialogs.answer (ControlStripMenus::helpManual);
    dialogs.answer (0);
    strip->showHelpMenu();
    EXPECT_TRUE (dialogs.getShown().back().message.startsWith ("The manual could not be opened"));
    // The one link is still the support page from the first step, so neither the about box nor the
    // failed manual added another.
    EXPECT_EQ (links.opened.size(), 1u);
}

// A modal call returns only once its box is answered, so each answer is queued before the call
// that opens the box.
TEST_F (ControlLayoutManagerMenus, InformationBoxAndBankChoiceAreModalOverTheStrip)
{
    dialogs.answerModal ([] (juce::Component& content) { return dynamic_cast<PurchaseDialog*> (&content) ? 1 : -1; });
    strip->showPurchaseDialog();
    EXPECT_TRUE (wasShown (PurchaseDialog::title));

    // The sync's bank choice, cancelled: nothing runs.
    dialogs.answerModal ([] (juce::Component& content)
                         { return dynamic_cast<SyncBanksDialog&> (content).finish (false); });
    // The reference cast in the callback throws if another component is shown, so a wrong dialog
    // fails the test instead of being cancelled unnoticed.
    EXPECT_EQ (strip->showSyncDialog (-1), 0);
    EXPECT_TRUE (wasShown ("Sync Banks From Hardware..."));
}
