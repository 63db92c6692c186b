/*
 * Runs the standalone window against a virtual unit on loopback ports, from finding the unit
 * through a complete bank download to quitting in the middle of a second one. The unit is loaded
 * with known preset images first, and the files the download leaves in the cache folder are
 * compared with them byte for byte. The window connects through the shared MIDI manager, so once
 * the window is gone the test checks that neither that manager nor the preset manager still holds
 * the protocol. Settings, the data home and the quit action are process-wide and are put back at
 * the end.
 */
#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/PresetFixtures.h"
#include "AssetManager/database/TestWorkspace.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStorage.h"
#include "core/StandaloneFilterWindow.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "midi/MidiManager.h"
#include "midi/Protocol2Frame.h"
#include "presets/PresetManager.h"
#include "support/MessageLoop.h"
#include "support/ScriptedDialogs.h"
#include "support/VirtualUnit.h"
#include "support/SettingsOncePerProcess.h"

#include <gtest/gtest.h>

namespace
{
std::vector<uint8_t> fileBytes (const juce::File& file)
{
    // A file that cannot be read leaves the block empty and gives an empty vector, so the
    // comparison with a preset image fails as it should.
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    const auto* data = static_cast<const uint8_t*> (block.getData());
    return { data, data + block.getSize() };
}
} // namespace

TEST (TransferHostWindow, FindsTheUnitDownloadsBankAByteExactAndQuitsCleanlyDuringATransfer)
{
    bindSettingsOncePerProcess();
    juce::PropertySet settings;
    TestWorkspace workspace;
    const auto savedDataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // Set before the databases are reloaded below, so that they load from the scratch workspace
    // and the download writes there. The old value is read first, for the end of the test.
    setenv ("XDG_DATA_HOME", workspace.root.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
    const auto savedModel = gQOR_FX_MODEL_NUM, savedMatches = gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES;
    gQOR_FX_MODEL_NUM = 3;
    gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES = 1;

    LoopbackMidiPortBackend ports;
    VirtualUnit unit (ports.addDevice ("QOR-FX TAVO MIDI 1"));
    // The unit reports major 3, minor 4 and model 3, which the version info has to show once
    // connected.
    unit.setVersion (3, 4, 3);
    std::vector<std::vector<uint8_t>> bankA;
    for (int slot = 0; slot < 128; ++slot)
    {
        // The fixed seed for each slot gives the same images on every run and varies them between
        // slots, so a preset stored under the wrong slot can be noticed.
        std::mt19937 random ((unsigned) slot + 11);
        const auto words = PresetFixtures::presetWords2 (random, 1, PresetFixtures::shortEffectList(), false);
        bankA.push_back (AssetUtilities::getInstance()->createSysex2FromPresetData (words, slot, false));
        unit.setPresetImage (slot, bankA.back());
    }

    auto* assets = AssetManager::getInstance();
    assets->reloadDefaultDBs (true);
    auto cache = assets->getQorFxBankDB (0);
    ASSERT_TRUE (
        MessageLoop::runUntil ([&cache] { return cache->getNumItems() == 128; }, MessageLoop::unitCachesLimitMs));

    ScriptedDialogsScope dialogs;
    bool quitAsked = false;
    // The quit request only sets a flag here, so the test process goes on and can check what the
    // window left behind.
    StandaloneFilterWindow::setQuitAction ([&quitAsked] { quitAsked = true; });
    auto* midi = MidiManager::getInstance();
    midi->pollingEnabled = false; // the unit answers its own model only: let it answer the window's first question
    {
        StandaloneFilterWindow window ("Qor-Edit", juce::Colours::black, &settings, &ports);

        // The connection manager reports the unit.
        auto* protocol = midi->getQorFxMidiProtocolForDevice (1);
        ASSERT_NE (protocol, nullptr);
        MessageLoop::runPosted();
        // Asks for the version by hand while polling is off; polling is switched on again before
        // the wait for the connection.
        protocol->getVersion (-1, -1);
        midi->pollingEnabled = true;
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return midi->isConnected(); }));
        iQorFxMidiProtocol::QFXVERSIONINFO info {};
        midi->getVersionInfo (info);
        EXPECT_EQ (info.modelNum, 3);
        EXPECT_EQ (info.versionMajor, 3);
        EXPECT_EQ (info.versionMinor, 4);

        // Bank A into the cache folder, byte-exact.
        auto* host = midi->getCurrentHost();
        ASSERT_NE (host, nullptr);
        EXPECT_EQ (host->getProtocolVersion(), 2);
        host->downloadBankFromHardware (0, nullptr);
        // The transfer counts as running as soon as the call returns, before the message loop has
        // handled a single reply.
        EXPECT_TRUE (StandaloneFilterWindow::isTransferRunning());
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! host->isDownloadingBank(); }, 30000));
        for (int slot = 0; slot < 128; ++slot)
        {
            // The path is taken from the cache's own entry, so this checks both where the file
            // lies and that the database points to it.
            const juce::File file (cache->getAssetInfo (slot, AssetTypes::ANY)->path);
            EXPECT_EQ (file.getParentDirectory().getFullPathName(),
                       workspace.root.getChildFile ("QorFx/BankA").getFullPathName())
                << slot;
            EXPECT_EQ (fileBytes (file), bankA[(size_t) slot]) << slot;
        }
        EXPECT_FALSE (StandaloneFilterWindow::isTransferRunning());

        // Quit while the next download waits for the unit.
        unit.setNextReplyFault (VirtualUnit::Fault::hold, 0, 1000);
        host->downloadBankFromHardware (0, nullptr);
        ASSERT_TRUE (MessageLoop::runUntil ([&] { return unit.getNumRequests() > 0; }));
        ASSERT_TRUE (StandaloneFilterWindow::isTransferRunning());
        // The answer is queued before the button is pressed, because the dialog is shown and
        // answered within that call.
        dialogs.dialogs.answer (1); // "Quit"
        window.closeButtonPressed();
        ASSERT_EQ (dialogs.dialogs.getShown().size(), 1u);
        EXPECT_EQ (dialogs.dialogs.getShown()[0].title, "Qor-Manager Transfers in Progress...");
        EXPECT_TRUE (quitAsked);
        // Quitting has to stop the job as well: no bank download, no flagged items and no running
        // transfer remain.
        EXPECT_FALSE (host->isDownloadingBank());
        EXPECT_EQ (host->getDownloadTotal(), 0);
        EXPECT_FALSE (StandaloneFilterWindow::isTransferRunning());
    }
    EXPECT_EQ (midi->getQorFxMidiProtocolForDevice (1), nullptr); // the window let the unit go
    // Nothing keeps the deleted protocol: the version question planned after the cabinet names is not asked.
    if (auto* presets = PresetManager::getInstanceWithoutCreating())
    {
        EXPECT_EQ (presets->getProtocol(), nullptr);
        EXPECT_EQ (presets->getTransferHost(), nullptr);
    }
    // The held reply is let out only now, with the window gone, and the loop runs so that a late
    // delivery is handled within the test.
    unit.releaseHeldReplies();
    MessageLoop::runPosted();

    // The quit action refers to a local variable of this test, so it must be removed before the
    // test returns.
    StandaloneFilterWindow::setQuitAction ({});
    assets->reloadDefaultDBs (true);
    gQOR_FX_MODEL_NUM = savedModel;
    gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES = savedMatches;
    // An unset variable was read as empty text, so an empty saved value means removing the
    // variable again.
    if (savedDataHome.isEmpty())
        unsetenv ("XDG_DATA_HOME");
    else
        setenv ("XDG_DATA_HOME", savedDataHome.toRawUTF8(), 1);
}
