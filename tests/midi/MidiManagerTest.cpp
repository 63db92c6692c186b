#include "midi/MidiManager.h"
#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/AssetUtilities.h"
#include "AssetManager/database/TestWorkspace.h"
#include "core/EngineConstants.h"
#include "core/IdleNews.h"
#include "core/SettingsKeys.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "framework/MidiDeviceManager.h"
#include "midi/QorFxMidiProtocol2Host.h"
#include "midi/QorFxMidiProtocolClients.h"
#include "midi/QorFxMidiProtocolHost.h"
#include "midi/iQorFxMidiProtocolClient.h"
#include "presets/PresetManager.h"
#include "support/MessageLoop.h"
#include "support/VirtualUnit.h"

#include <gtest/gtest.h>

namespace
{
const juce::String unitPort = "QOR-FX TAVO MIDI 1";

/** A client that re-fetches the protocol and checks it is one of the live ones. */
struct FetchingClient final : iQorFxMidiProtocolClient
{
    FetchingClient() { QorFxMidiProtocolClients::getInstance()->addQorFxMidiProtocolClient (this); }
    void changeMidiCallback() override
    {
        protocol = MidiManager::getInstance()->getQorFxMidiProtocolForDevice (gQOR_FX_QOR_FX_DEVICE_UID);
        ++calls;
    }
    iQorFxMidiProtocol* protocol = nullptr;
    int calls = 0;
};

struct ManagerFixture : public ::testing::Test
{
    ManagerFixture()
    {
        manager->pollingEnabled = false;
        gQOR_FX_QOR_FX_DEVICE_UID = 1;
        gQOR_FX_MODEL_NUM = 3;
        gQOR_FX_SYSEX_ID = gQOR_FX_DEFAULT_SYSEX_ID;
        gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT = 0;
        devices.setMidiInputEnabled (unitPort, true, 1);
        devices.setMidiOutputEnabled (unitPort, true, 1);
        manager->setHostFactory ({}); // the hosts of the model's generation
        manager->setDevices (&devices);
        manager->pollingEnabled = true;
    }
    ~ManagerFixture() override
    {
        manager->shutDown();
        manager->setDevices (nullptr);
        gQOR_FX_MODEL_NUM = savedModel;
        gQOR_FX_SYSEX_ID = savedSysexId;
        gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT = savedAutoConnect;
    }

    int savedModel = gQOR_FX_MODEL_NUM, savedSysexId = gQOR_FX_SYSEX_ID,
        savedAutoConnect = gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT;
    LoopbackMidiPortBackend backend;
    LoopbackMidiPortBackend::Device& device = backend.addDevice (unitPort);
    LoopbackMidiPortBackend::Device& silentDevice = backend.addDevice ("Silent Unit");
    VirtualUnit unit { device };
    MidiDeviceManager devices { backend };

    /** The unit answers the configured model only: let it answer before polling starts asking the others. */
    void connectWithoutPolling()
    {
        manager->pollingEnabled = false;
        auto* protocol = manager->getQorFxMidiProtocolForDevice (1);
        ASSERT_NE (protocol, nullptr);
        MessageLoop::runPosted(); // the protocol follows port changes on the message thread
        protocol->getVersion (-1, -1);
        ASSERT_TRUE (MessageLoop::runUntil (
            [&]
            {
                iQorFxMidiProtocol::QFXVERSIONINFO info { -1, -1, -1, -1 };
                protocol->getVersionInfo (info);
                return info.modelNum == 3;
            }));
        manager->pollingEnabled = true;
    }
    MidiManager* manager = MidiManager::getInstance();
};
} // namespace

TEST_F (ManagerFixture, FindsTheUnitAndReportsItsModelAndVersion)
{
    unit.setVersion (2, 7, 3);
    connectWithoutPolling();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return manager->isConnected(); }));
    iQorFxMidiProtocol::QFXVERSIONINFO info {};
    manager->getVersionInfo (info);
    EXPECT_EQ (info.modelNum, 3);
    EXPECT_EQ (info.versionMajor, 2);
    EXPECT_EQ (info.versionMinor, 7);
    EXPECT_EQ (manager->getQorFxMIDIThreadHostForDevice (-1, -1)->getProtocolVersion(), 2);
}

// What rests while no unit answers (the strip's LEDs, the status line) wakes on these messages.
TEST_F (ManagerFixture, AnnouncesTheConnectionAndANewStatusLineButNotAnUnchangedPoll)
{
    struct Counter final : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
        int messages = 0;
    } counter;
    IdleNews::connectionState().addChangeListener (&counter);

    connectWithoutPolling();
    manager->poll();
    EXPECT_TRUE (manager->isConnected());
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return counter.messages > 0; })) << "connected";

    // The status line a poll copies is the protocol's, which shows the passing "Get Version Info..." for its count of
    // ticks after the unit answered the version request (the only one sent) and then the unit's own line, which stays
    // as long as nothing more is sent: the check starts once the protocol shows that line.
    auto* protocol = manager->getQorFxMidiProtocolForDevice (1);
    ASSERT_NE (protocol, nullptr);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return protocol->getStatusMessage().startsWith ("Status : Qor-Fx : "); }))
        << protocol->getStatusMessage();
    const auto asked = unit.getNumRequests();
    manager->poll(); // takes the unit's line
    MessageLoop::runPosted();
    ASSERT_TRUE (juce::String (gStatusText).startsWith ("Status : Qor-Fx : ")) << gStatusText;
    const auto settled = counter.messages;
    manager->poll();
    MessageLoop::runPosted();
    EXPECT_EQ (counter.messages, settled) << "a poll that changed nothing is not announced";
    EXPECT_EQ (unit.getNumRequests(), asked) << "a connected poll asks the unit nothing";

    manager->setDevices (nullptr); // the ports went
    manager->poll();
    EXPECT_FALSE (manager->isConnected());
    EXPECT_TRUE (MessageLoop::runUntil ([&] { return counter.messages > settled; })) << "the status line says so";
    IdleNews::connectionState().removeChangeListener (&counter);
}

TEST_F (ManagerFixture, WithoutAReplyEveryPollAsksForTheVersionOfTheNextModel)
{
    // The unit's device id becomes one whose port answers nothing: a new host with a fresh protocol.
    manager->pollingEnabled = false;
    devices.setMidiInputEnabled ("Silent Unit", true, 7);
    devices.setMidiOutputEnabled ("Silent Unit", true, 7);
    gQOR_FX_QOR_FX_DEVICE_UID = 7;
    auto* protocol = manager->getQorFxMidiProtocolForDevice (7);
    ASSERT_NE (protocol, nullptr);
    MessageLoop::runPosted();
    protocol->getVersion (-1, -1); // forgets any version until a reply comes
    manager->poll();               // takes the empty version as the one seen last
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! silentDevice.getPackets().empty(); }));
    MessageLoop::runPosted();
    silentDevice.clearPackets();

    for (int i = 0; i < 5; ++i)
    {
        manager->poll();
        MessageLoop::runPosted();
    }
    EXPECT_FALSE (manager->isConnected());
    EXPECT_TRUE (juce::String (gStatusText).startsWith ("Status : Not Connected"));

    ASSERT_TRUE (MessageLoop::runUntil ([&] { return silentDevice.getPackets().size() >= 5; }));
    std::vector<int> models;
    for (const auto& packet : silentDevice.getPackets())
        if (packet.bytes.size() > 4)
            models.push_back (packet.bytes[4]);
    ASSERT_EQ (models.size(), 5u);
    for (size_t i = 1; i < models.size(); ++i)
        EXPECT_EQ (models[i], (models[i - 1] + 1) % 4);
    gQOR_FX_QOR_FX_DEVICE_UID = 1;
    manager->pollingEnabled = true;
}

TEST_F (ManagerFixture, AGenerationChangeSwapsTheHostAndClientsNeverHoldADeletedProtocol)
{
    FetchingClient client;
    PresetManager presets;
    auto* secondGeneration = manager->getQorFxMidiProtocolForDevice (1);
    ASSERT_NE (secondGeneration, nullptr);
    EXPECT_EQ (manager->getQorFxMIDIThreadHostForDevice (-1, -1), manager->getQorFxMIDIThreadHostForDevice (-1, -1));

    gQOR_FX_MODEL_NUM = 0; // what a first-generation version reply writes
    auto* host = manager->getQorFxMIDIThreadHostForDevice (-1, -1);
    ASSERT_NE (host, nullptr);
    EXPECT_EQ (host->getProtocolVersion(), 1);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return client.calls >= 1; }));
    EXPECT_EQ (client.protocol, host->getMidi());
    EXPECT_EQ (presets.getProtocol(), host->getMidi());
    EXPECT_EQ (presets.getTransferHost(), host);

    gQOR_FX_MODEL_NUM = 3;
    auto* back = manager->getQorFxMIDIThreadHostForDevice (-1, -1);
    ASSERT_EQ (back->getProtocolVersion(), 2);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return client.calls >= 2; }));
    EXPECT_EQ (client.protocol, back->getMidi());
    EXPECT_EQ (presets.getProtocol(), back->getMidi());
    EXPECT_EQ (presets.getTransferHost(), back);
    QorFxMidiProtocolClients::getInstance()->removeQorFxMidiProtocolClient (&client);
}

TEST_F (ManagerFixture, TheMidiLogWritesItsFileWhileTheLogIsOn)
{
    auto* logger = manager->getMidiLogger();
    ASSERT_NE (logger, nullptr);
    EXPECT_TRUE (logger->isFileLoggingEnabled()) << "the setting \"MIDILogEnabled\" alone decides what is logged";
}

TEST_F (ManagerFixture, TheAssetLayerReachesTheHostInUse)
{
    auto& services = AssetDB::getUnitServices();
    ASSERT_TRUE (services.transferHost && services.stopAllMidiTransfers && services.getUserCabName
                 && services.updateUserCabNamesFromHardware);

    auto* host = dynamic_cast<QorFxMidiProtocol2Host*> (manager->getQorFxMIDIThreadHostForDevice (-1, -1));
    ASSERT_NE (host, nullptr);
    EXPECT_EQ (services.transferHost(), host);

    // A cancel from the asset layer ends the job that runs.
    unit.setNextReplyFault (VirtualUnit::Fault::hold);
    unit.setPresetImage (0, AssetUtilities::getInstance()->createEmptyAsset (SysexTypes::PRESET2, 0, "A"));
    host->downloadPresetFromHardware (0, nullptr);
    EXPECT_TRUE (host->isDownloadingPreset());
    services.stopAllMidiTransfers();
    EXPECT_FALSE (host->isDownloadingPreset());
    EXPECT_EQ (host->getMidi()->getMessageType(), 0); // what is on the wire is cancelled too

    gQOR_FX_MODEL_NUM = 0;
    auto* firstGeneration = manager->getQorFxMIDIThreadHostForDevice (-1, -1);
    EXPECT_EQ (services.transferHost(), firstGeneration);
    EXPECT_EQ (services.getUserCabName (3), juce::String()); // the first generation reads no names
}

TEST_F (ManagerFixture, UsbAutoConnectBindsOnlyTheUnitsPortsAndIgnoresOtherNewDevices)
{
    auto& pedal = backend.addDevice ("Foot Pedal");
    juce::ignoreUnused (pedal);
    devices.setMidiInputEnabled (unitPort, false, 0);
    devices.setMidiOutputEnabled (unitPort, false, 0);
    devices.setMidiInputEnabled ("Foot Pedal", true, 2);
    gQOR_FX_AUTO_CONNECT_USB_IF_PRESENT = 1;
    const auto savedMatches = gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES;
    gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES = 1;

    manager->pollingEnabled = false;
    manager->checkForQorFxTavoUSB();
    EXPECT_TRUE (devices.isMidiInputForDevice (unitPort, 1));
    EXPECT_TRUE (devices.isMidiOutputForDevice (unitPort, 1));
    EXPECT_TRUE (devices.isMidiInputForDevice ("Foot Pedal", 2));
    connectWithoutPolling();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return manager->isConnected(); }));

    // Another device arrives: the unit is still there and stays connected.
    manager->watchPorts(); // takes the current counts
    backend.addDevice ("Keyboard");
    manager->watchPorts();
    EXPECT_TRUE (manager->isConnected());

    // The unit goes: lost; it comes back: bound again.
    backend.setDevicePresent (unitPort, false);
    manager->watchPorts();
    EXPECT_FALSE (manager->isConnected());
    backend.setDevicePresent (unitPort, true);
    manager->watchPorts();
    EXPECT_TRUE (devices.isMidiInputForDevice (unitPort, 1));
    gQOR_FX_AUTO_CONNECT_CONFIG_MATCHES = savedMatches;
}

TEST_F (ManagerFixture, TheUnitsCabinetCacheHearsTheNamesOfAReplacingHost)
{
    TestWorkspace workspace;
    const auto savedDataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    setenv ("XDG_DATA_HOME", workspace.root.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
    auto* assets = AssetManager::getInstance();
    assets->reloadDefaultDBs (true);
    auto cabs = assets->getQorFxCabDB();
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return cabs->getNumItems() == gQOR_FX_TAVO_NUM_CABS_USER; }));
    ASSERT_TRUE (MessageLoop::runUntil ( // the cache's own scans settle
        [&] { return ! cabs->isFillingCache() && ! cabs->getScanner()->isStillLoading(); }));
    MessageLoop::runPosted();

    // Away to the first generation and back: the host that the cache registered with at its load is gone.
    gQOR_FX_MODEL_NUM = 0;
    manager->getQorFxMIDIThreadHostForDevice (-1, -1);
    gQOR_FX_MODEL_NUM = 3;
    auto* host = manager->getQorFxMIDIThreadHostForDevice (-1, -1);
    ASSERT_TRUE (MessageLoop::runUntil ([&] { return ! manager->isReattachPending(); })); // 5 ms after the swap
    MessageLoop::runPosted();

    cabs->setAssetProperty (0, 26, "kept");
    host->sendSynchronousChangeMessage(); // what the host sends when a name job ends
    EXPECT_EQ (cabs->getAssetInfo (0, AssetTypes::ANY)->userAssetName, "(empty)");

    cabs = nullptr;
    assets->reloadDefaultDBs (true);
    if (savedDataHome.isEmpty())
        unsetenv ("XDG_DATA_HOME");
    else
        setenv ("XDG_DATA_HOME", savedDataHome.toRawUTF8(), 1);
}

TEST_F (ManagerFixture, TheInitialStateIsPolledUnlessCabinetNamesAndGlobalBlocksAreBothBeingRead)
{
    const auto savedFactory = gQOR_FX_TAVO_NUM_CABS_FACTORY, savedTotal = gQOR_FX_TAVO_NUM_CABS_TOTAL;
    gQOR_FX_TAVO_NUM_CABS_FACTORY = 70;
    gQOR_FX_TAVO_NUM_CABS_TOTAL = 120;
    connectWithoutPolling();
    manager->pollingEnabled = false;
    auto* host = dynamic_cast<QorFxMidiProtocol2Host*> (manager->getCurrentHost());
    ASSERT_NE (host, nullptr);
    EXPECT_TRUE (manager->initialStatePolled());

    unit.setNextReplyFault (VirtualUnit::Fault::hold, 0, 2);
    host->updateUserCabNamesFromHardware();
    ASSERT_TRUE (host->isUpdatingCabNamesFromHardware());
    EXPECT_TRUE (manager->initialStatePolled()); // one of the two alone does not count

    host->updateGlobalBlocksUsedFromHardware (-1);
    ASSERT_TRUE (host->isUpdatingGlobalBlockUsedFromHardware());
    EXPECT_FALSE (manager->initialStatePolled());

    unit.releaseHeldReplies();
    EXPECT_TRUE (MessageLoop::runUntil ([this] { return manager->initialStatePolled(); }));
    host->stopAllMidiTransfers();
    gQOR_FX_TAVO_NUM_CABS_FACTORY = savedFactory;
    gQOR_FX_TAVO_NUM_CABS_TOTAL = savedTotal;
}
