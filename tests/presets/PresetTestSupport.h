#pragma once

// Fixtures of the preset manager's tests: a scratch workspace (first-generation model unless a test says otherwise),
// scripted dialogs, a clock that moves only when told, a manager of the test's own and a unit double that records
// what the manager asks of it and answers as the test sets it up.

#include "AssetManager/database/AssetDBFixtures.h"
#include "framework/Clock.h"
#include "presets/PresetManager.h"
#include "support/NullProtocol.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

/** A unit protocol that records stores, recalls and program changes, and answers its messages as set. */
struct RecordingUnit final : NullProtocol
{
    struct Store
    {
        int preset;
        std::vector<uint8_t> image;
        bool stored;
    };

    void storePreset (int preset, const uint8_t* image, int size, bool stored) override
    {
        stores.push_back ({ preset, std::vector<uint8_t> (image, image + size), stored });
    }
    void storePresetToBuffer (const uint8_t* image, int size) override
    {
        buffers.push_back (std::vector<uint8_t> (image, image + size));
    }
    void recallPreset (int preset, bool stored) override { recalls.push_back (stored ? preset : -preset); }
    void changeProgram (int preset) override { programs.push_back (preset); }
    void getVersion (int, int) override { ++versionRequests; }
    void* getCallbackLockOwner() override { return locked ? this : nullptr; }
    bool isUploading() override { return uploading; }
    bool isUpdatingGrid() override { return updatingGrid; }
    int getMessageType() override { return messageType; }
    int getMessageError() override { return messageError; }
    int getDumpType() override { return dumpType; }
    void getStatusInfo (STATUSINFO& info) override { info = status; }
    void getVersionInfo (QFXVERSIONINFO& info) override { info = version; }

    /** Forgets what was recorded and answers as a fresh unit does. */
    void reset()
    {
        stores.clear();
        buffers.clear();
        recalls.clear();
        programs.clear();
        versionRequests = 0;
        locked = uploading = updatingGrid = false;
        messageType = messageError = dumpType = 0;
        status = {};
        version = { -1, -1, -1, -1 };
    }

    /** Sends a change message of the given type, as the protocol does at the end of an exchange. */
    void announce (int type, int error = 0)
    {
        messageType = type;
        messageError = error;
        sendSynchronousChangeMessage();
    }

    std::vector<Store> stores;
    std::vector<std::vector<uint8_t>> buffers;
    std::vector<int> recalls; // positive: a stored preset, negative: the edit buffer
    std::vector<int> programs;
    int versionRequests = 0;
    bool locked = false, uploading = false, updatingGrid = false;
    int messageType = 0, messageError = 0, dumpType = 0;
    STATUSINFO status {};
    QFXVERSIONINFO version { -1, -1, -1, -1 };
};

struct ChangeCounter final : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

/** A filter-less manager in a scratch workspace, talking to a RecordingUnit. */
struct PresetFixture : AssetDBFixtures::Workspace
{
    ScriptedDialogsScope scope;
    ScriptedDialogs& dialogs = scope.dialogs;
    ManualClock clock;
    RecordingUnit unit;
    std::unique_ptr<PresetManager> manager;

    void SetUp() override
    {
        AssetDBFixtures::Workspace::SetUp();
        Clock::install (&clock);
        gQOR_FX_SMART_STARTUP = 0;
        manager = std::make_unique<PresetManager>();
        manager->setProtocol (&unit);
        unit.addChangeListener (manager.get());
    }

    void TearDown() override
    {
        unit.removeChangeListener (manager.get());
        manager.reset();
        Clock::install (nullptr);
        AssetDBFixtures::Workspace::TearDown();
        EXPECT_FALSE (dialogs.hasUnusedAnswers());
    }

    /** Opens a bank file of 128 presets named "prefix n" as the source (without recalling anything). */
    juce::File openBankSource (const juce::String& fileName, const juce::String& prefix)
    {
        const auto file = writeBankFile (fileName, AssetDBFixtures::bankNames (prefix));
        manager->bankFilePath = file.getFullPathName();
        manager->setSourceMode (PresetManager::bankFileSource, false);
        return file;
    }

    /** Opens a folder of presets with the given names as the source, loaded. */
    juce::File openFolderSource (const juce::StringArray& names)
    {
        const auto folder = workspace.place (4).getChildFile ("Set");
        folder.createDirectory();
        for (const auto& name : names)
        {
            const auto image = AssetDBFixtures::preset1 (0, name);
            EXPECT_TRUE (SafeFileWriter::write (folder.getChildFile (name + ".syx"), image.data(), image.size()).wasOk());
        }
        manager->presetFolderPath = folder.getFullPathName() + "/";
        manager->setSourceMode (PresetManager::presetFolderSource, false);
        auto* db = manager->getCurrentlyLoadedDatabase();
        EXPECT_NE (db, nullptr);
        EXPECT_TRUE (MessageLoop::runUntil ([db] { return db != nullptr && db->isLoaded; }));
        return folder;
    }

    /** The unit's bank caches, loaded, with the unit as the source. */
    void openUnitSource()
    {
        auto* assets = AssetManager::getInstance();
        for (int bank = 0; bank < 3; ++bank)
        {
            auto db = assets->getQorFxBankDB (bank);
            ASSERT_TRUE (MessageLoop::runUntil ([&] { return db->getNumItems() == 128; }));
        }
        manager->setSourceMode (PresetManager::unitSource, false);
    }

    /** The image that a store of the edited preset now sends: the temporary image of the model in use. */
    std::vector<uint8_t> tempImage()
    {
        auto* proxy = ProtocolProxy::getInstance();
        auto* temp = proxy->getPatchTempBuffFromModel();
        return std::vector<uint8_t> (temp, temp + proxy->getPatchBufferSizeFromModel());
    }
};
