/*
 * Each test changes process-wide state inside an inner scope that holds a guard, then looks at
 * that state once the end of the scope has run the guard's destructor. The first test covers plain
 * values and text buffers; the others cover the shared MidiManager instance and the services kept
 * by AssetDB. A change counts as a check only if it is made after the guard is constructed and
 * read after the scope has closed.
 */
#include "support/GlobalSettingsGuard.h"

#include "AssetManager/database/AssetDB.h"
#include "core/EngineConstants.h"
#include "core/SettingsKeys.h"
#include "framework/LoopbackMidiPortBackend.h"
#include "midi/MidiManager.h"
#include "midi/QorFxMidiProtocol2Host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

TEST (GlobalSettingsGuard, PutsBackEverySettingAndEngineNumberItFound)
{
    std::size_t intCount = 0, textCount = 0;
    const auto* intKeys = getIntSettingKeys (intCount);
    const auto* textKeys = getTextSettingKeys (textCount);

    // The values found are the reference, not the defaults, so the test holds whatever the
    // settings are when it starts.
    std::vector<int> intsBefore;
    for (std::size_t i = 0; i < intCount; ++i)
        intsBefore.push_back (*intKeys[i].variable);
    std::vector<std::string> textsBefore;
    for (std::size_t i = 0; i < textCount; ++i)
        textsBefore.emplace_back (textKeys[i].buffer);
    const auto firmwareBefore = gQOR_FX_FIRMWARE_VERSION_MAJOR;
    const auto userCabsBefore = gQOR_FX_TAVO_NUM_CABS_USER;
    const auto hueBefore = gEDITOR_HUE;
    const std::string configNameBefore = gXMLConfigName;

    {
        GlobalSettingsGuard guard;
        // Adding to the value found makes it differ from the saved one; a fixed number could
        // happen to equal it and hide a missing restore.
        for (std::size_t i = 0; i < intCount; ++i)
            *intKeys[i].variable += 1234;
        for (std::size_t i = 0; i < textCount; ++i)
            copyTextToSettingBuffer (textKeys[i].buffer, textKeys[i].size, "changed by a test");
        gQOR_FX_FIRMWARE_VERSION_MAJOR += 3;
        gQOR_FX_TAVO_NUM_CABS_USER += 5;
        gEDITOR_HUE += 0.5f;
        copyTextToSettingBuffer (gXMLConfigName, sizeof (gXMLConfigName), "another configuration");
    }

    for (std::size_t i = 0; i < intCount; ++i)
        EXPECT_EQ (*intKeys[i].variable, intsBefore[i]) << intKeys[i].key;
    // This compares the text up to the terminating zero only; bytes behind it in the buffer are
    // not checked here.
    for (std::size_t i = 0; i < textCount; ++i)
        EXPECT_EQ (std::string (textKeys[i].buffer), textsBefore[i]) << textKeys[i].key;
    EXPECT_EQ (gQOR_FX_FIRMWARE_VERSION_MAJOR, firmwareBefore);
    EXPECT_EQ (gQOR_FX_TAVO_NUM_CABS_USER, userCabsBefore);
    // Exact equality suits a float here because a saved copy is expected back; undoing the change
    // by subtracting 0.5 could round differently.
    EXPECT_EQ (gEDITOR_HUE, hueBefore);
    EXPECT_EQ (std::string (gXMLConfigName), configNameBefore);
}

TEST (GlobalSettingsGuard, PutsBackTheConnectionManagersPolling)
{
    // Tests switch polling off to talk to a virtual unit undisturbed; the next test's editor must find its unit.
    auto* midi = MidiManager::getInstance();
    // Both directions are needed: a guard that simply switched polling on would pass with true but
    // fail with false, where the scope leaves true behind.
    for (const auto before : { true, false })
    {
        midi->pollingEnabled = before;
        {
            GlobalSettingsGuard guard;
            midi->pollingEnabled = ! before;
        }
        EXPECT_EQ (midi->pollingEnabled, before);
    }
    // The loop's last round leaves polling off, so it is switched on again here.
    midi->pollingEnabled = true;
}

TEST (GlobalSettingsGuard, GivesTheAssetLayerTheConnectionManagersWayToTheUnitBack)
{
    // A test that puts a stand-in host in the asset layer's services and ends with none must not leave the connection
    // manager's later tests without their way to the unit.
    auto* midi = MidiManager::getInstance();
    juce::ChangeBroadcaster standIn;
    // Two leftovers are tried: no services at all, and a set with only transferHost filled in. The
    // lambda refers to standIn, which is declared outside the loop and so outlives each use.
    for (const auto& left :
         { AssetDB::UnitServices {},
           AssetDB::UnitServices { [&]() -> juce::ChangeBroadcaster* { return &standIn; }, {}, {}, {} } })
    {
        {
            GlobalSettingsGuard guard;
            AssetDB::setUnitServices (left);
        }
        auto& services = AssetDB::getUnitServices();
        // An assertion that ends the test is needed here, because transferHost is called next and
        // must not be empty.
        ASSERT_TRUE (services.transferHost && services.stopAllMidiTransfers && services.getUserCabName
                     && services.updateUserCabNamesFromHardware);
        EXPECT_EQ (services.transferHost(), midi->getCurrentHost());
    }
}

TEST (GlobalSettingsGuard, GivesTheConnectionManagerItsOwnHostsBack)
{
    // A test that makes a second-generation host for every model must not leave that to the next test's editor, whose
    // first-generation unit would be spoken to in the other generation's protocol.
    auto* midi = MidiManager::getInstance();
    {
        GlobalSettingsGuard guard;
        // The factory ignores its int argument and makes a QorFxMidiProtocol2Host each time, so if
        // it survived the guard, model 1 would report protocol version 2 below.
        midi->setHostFactory (
            [] (int, MidiDeviceManager& devices, MidiLogger* log)
            { return std::unique_ptr<iQorFxMidiProtocolHost> (new QorFxMidiProtocol2Host (devices, log)); });
    }
    LoopbackMidiPortBackend backend;
    MidiDeviceManager devices { backend };
    midi->pollingEnabled = false;
    // Model 1 must give protocol version 1 and model 3 version 2; one model alone could not tell a
    // choice by model from a fixed one.
    for (const auto model : { 1, 3 })
    {
        gQOR_FX_MODEL_NUM = model;
        midi->setDevices (&devices);
        auto* host = midi->getQorFxMIDIThreadHostForDevice (-1, -1);
        ASSERT_NE (host, nullptr) << model;
        EXPECT_EQ (host->getProtocolVersion(), model == 3 ? 2 : 1) << model;
        // The manager outlives this test while devices is a local, so the manager is shut down and
        // its pointer cleared before devices goes, and before the next model is set up.
        midi->shutDown();
        midi->setDevices (nullptr);
    }
}
