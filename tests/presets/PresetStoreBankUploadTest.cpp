// Sending the edited bank to one of the unit's banks: the progress window, its Abort button and the transfer through
// the unit's own host, found the way the editor finds it (the MIDI manager on loopback ports with a virtual unit).

#include "presets/PresetManager.h"
#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/PresetFixtures.h"
#include "core/QorFxFilter.h"
#include "support/ManagedUnit.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// The members depend on their order of declaration. The unit and the MIDI manager are taken from
// the connection, so the connection has to come first, and the filter precedes the manager that is
// handed its address.
struct BankUpload : testing::Test
{
    ManagedUnit connection;
    VirtualUnit& unit = connection.unit;
    MidiManager* midi = connection.midi;
    ScriptedDialogsScope dialogs;
    // Read while the fixture is constructed, before SetUp overwrites the setting, so TearDown can
    // put the user's value back.
    int savedSmartStartup = gQOR_FX_SMART_STARTUP;
    QorFxFilter filter;
    std::unique_ptr<PresetManager> presets;
    // The expected sysex by slot: images[0] is what the unit should hold at 256 and images[127] at
    // 383.
    std::vector<std::vector<uint8_t>> images;

    void SetUp() override
    {
        gQOR_FX_SMART_STARTUP = 0;
        presets = std::make_unique<PresetManager>();
        presets->setFilter (&filter); // the editor's manager: it follows the unit's messages
        presets->setSourceMode (PresetManager::unitSource, false);
        auto* bank = presets->getCurrentlyLoadedDatabase();
        ASSERT_NE (bank, nullptr);
        // The bank fills while the message loop runs. Its slots can be overwritten once they
        // exist, hence the wait for 128 items.
        ASSERT_TRUE (
            MessageLoop::runUntil ([bank] { return bank->getNumItems() == 128; }, MessageLoop::unitCachesLimitMs));
        // A fixed seed gives the same presets on each run, so a failing slot can be reproduced.
        std::mt19937 random (11);
        for (int slot = 0; slot < 128; ++slot)
        {
            const auto words = PresetFixtures::presetWords2 (random, 1, PresetFixtures::shortEffectList(), false);
            // The number in the image is that of bank C's slot (2 * 128 = 256), so after an upload
            // there the unit's images can be compared byte for byte.
            images.push_back (AssetUtilities::getInstance()->createSysex2FromPresetData (words, 256 + slot, false));
            bank->getAsset (slot, AssetTypes::ANY)
                ->setSysexData (images.back().data(), (int) images.back().size(), true, false);
        }
        // Drops the traffic of the initial load, so a test can take a non-empty request list as
        // its own doing.
        unit.clearRequests();
    }

    void TearDown() override
    {
        // The manager goes first, while the filter and the connection it works with still exist.
        presets.reset();
        gQOR_FX_SMART_STARTUP = savedSmartStartup;
    }

    juce::String windowMessage() const
    {
        // Keeps what follows the first ". " of the description. The result is empty without a
        // window and also when the separator is absent.
        auto* window = presets->getProgressWindow();
        return window != nullptr ? window->getDescription().fromFirstOccurrenceOf (". ", false, false) : juce::String();
    }

    // Looks the button up by its caption at each call, so after a second upload it finds the
    // button of the window then in use.
    juce::Button* abortButton() const
    {
        auto* window = presets->getProgressWindow();
        if (window == nullptr)
            return nullptr;
        for (auto* child : window->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == "Abort")
                return button;
        return nullptr;
    }

    juce::ProgressBar* progressBar() const
    {
        auto* window = presets->getProgressWindow();
        if (window == nullptr)
            return nullptr;
        for (auto* child : window->getChildren())
            if (auto* bar = dynamic_cast<juce::ProgressBar*> (child))
                return bar;
        return nullptr;
    }

    QorFxMidiProtocol2Host* host() const
    {
        // The cast yields null for a host of another class, so a test has to check the result
        // before using it.
        return dynamic_cast<QorFxMidiProtocol2Host*> (midi->getQorFxMIDIThreadHostForDevice (-1, -1));
    }
};
} // namespace

TEST_F (BankUpload, TheBankReachesTheChosenUnitBankAndTheWindowHidesAtTheEnd)
{
    presets->sendBankToHardware (5); // any number past B is bank C
    auto* window = presets->getProgressWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (windowMessage(), "Sending Bank to Hardware Bank C...");
    EXPECT_TRUE (window->isVisible() && window->isOnDesktop());
    ASSERT_NE (abortButton(), nullptr);

    // The bar reads a copy of the transfer's progress taken on the message thread: it moves while the bank goes out.
    auto* bar = progressBar();
    ASSERT_NE (bar, nullptr);
    double shownMost = 0.0;
    // The condition does two jobs at each poll: it samples the bar and checks whether the last
    // slot, 256 + 127 = 383, has arrived. Sampling after the transfer would be too late to see the
    // bar move.
    ASSERT_TRUE (MessageLoop::runUntil (
        [&]
        {
            // The accessibility value is the one the bar presents. A hidden window is skipped, so
            // a value left in it cannot count as visible progress.
            if (auto* handler = bar->getAccessibilityHandler(); handler != nullptr && window->isVisible())
                shownMost = std::max (shownMost, handler->getValueInterface()->getCurrentValue());
            return unit.getPresetImage (256 + 127) == images.back();
        },
        200000)); // a whole bank takes half a minute on a quiet machine and several times that beside a build
    EXPECT_GT (shownMost, 0.0);
    for (int slot = 0; slot < 128; ++slot)
        EXPECT_EQ (unit.getPresetImage (256 + slot), images[(size_t) slot]) << slot;
    EXPECT_TRUE (MessageLoop::runUntil ([window] { return ! window->isVisible(); }))
        << "the window hides once the whole bank is sent";
    EXPECT_EQ (presets->getProgressWindow(), window) << "hidden, not deleted";
}

TEST_F (BankUpload, AbortHidesTheWindowAndEndsTheTransferAndTheNextUploadGetsAFreshWindow)
{
    // With replies held the upload cannot run to its end before the click, so the window hides
    // because of Abort and not because the bank is done.
    unit.setNextReplyFault (VirtualUnit::Fault::hold, 0, 100000);
    presets->sendBankToHardware (1);
    EXPECT_EQ (windowMessage(), "Sending Bank to Hardware Bank B...");
    auto* running = host();
    ASSERT_NE (running, nullptr);
    // The total must be above zero first; otherwise the zero expected after Abort would prove
    // nothing.
    ASSERT_TRUE (MessageLoop::runUntil ([running] { return running->getDownloadTotal() > 0; }));

    ASSERT_NE (abortButton(), nullptr);
    // triggerClick posts the click instead of running it at once, so its effect has to be awaited.
    abortButton()->triggerClick();
    ASSERT_TRUE (MessageLoop::runUntil ([this] { return ! presets->getProgressWindow()->isVisible(); }));
    EXPECT_FALSE (presets->getProgressWindow()->isOnDesktop());
    EXPECT_EQ (running->getDownloadTotal(), 0) << "Abort stops the host's transfers";
    unit.releaseHeldReplies();

    presets->sendBankToHardware (0);
    EXPECT_EQ (windowMessage(), "Sending Bank to Hardware Bank A...");
    EXPECT_TRUE (presets->getProgressWindow()->isVisible());
    // This click is posted too. Running the posted messages delivers it before the fixture is torn
    // down.
    abortButton()->triggerClick();
    MessageLoop::runPosted();
}

TEST_F (BankUpload, WithoutAUnitNothingIsSentAndNoWindowShows)
{
    connection.disconnect();
    presets->sendBankToHardware (0);
    EXPECT_EQ (presets->getProgressWindow(), nullptr);
    // Gives a send that was merely posted the chance to run before the request list is checked.
    MessageLoop::runFor (20);
    EXPECT_TRUE (unit.getRequests().empty());
}
