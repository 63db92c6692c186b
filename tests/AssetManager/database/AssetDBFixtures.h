#pragma once

// Fixtures of the asset-database tests: a scratch workspace with the registry bound to it, the first-generation
// unit model, presets that differ by name, bank files built from them, and a count of every preset kept anywhere
// (banks, Limbo, trash) so that tests can prove nothing was lost.

#include "AssetManager/database/AssetDB.h"
#include "AssetManager/database/AssetManager.h"
#include "AssetManager/database/BankImages.h"
#include "TestWorkspace.h"
#include "core/SettingsKeys.h"
#include "framework/SafeFileWriter.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace AssetDBFixtures
{
inline std::vector<uint8_t> preset1 (int number, const juce::String& name)
{
    return AssetUtilities::getInstance()->createEmptyAsset (SysexTypes::PRESET, number, name);
}

inline std::vector<uint8_t> bank1Image (const juce::StringArray& names, int bankNumber = 0)
{
    std::vector<uint8_t> bank ((size_t) BankImages::bankSize1);
    BankImages::startBank1 (bank, gQOR_FX_SYSEX_ID, gQOR_FX_MODEL_NUM, bankNumber);
    for (int slot = 0; slot < 128; ++slot)
        BankImages::putPresetInBank1 (bank, slot, preset1 (slot, names[slot].isEmpty() ? "(EMPTY)" : names[slot]));
    BankImages::finishBank1 (bank);
    return bank;
}

/** 128 names "prefix 0" .. "prefix 127". */
inline juce::StringArray bankNames (const juce::String& prefix)
{
    juce::StringArray names;
    for (int i = 0; i < 128; ++i)
        names.add (prefix + " " + juce::String (i));
    return names;
}

/** The name stored in an image, without padding. */
inline juce::String nameOf (const std::vector<uint8_t>& bytes)
{
    return AssetUtilities::getInstance()->getAssetNameFromSysex (bytes).trimEnd();
}

struct Workspace : testing::Test
{
    TestWorkspace workspace;
    int savedModel = gQOR_FX_MODEL_NUM;
    int savedUndo = gQOR_FX_GRID_LEVELS_OF_UNDO;
    juce::String savedDataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    juce::File trash = workspace.root.getChildFile ("data/Trash/files");

    void SetUp() override
    {
        gQOR_FX_MODEL_NUM = 1;
        gQOR_FX_GRID_LEVELS_OF_UNDO = 10;
        setenv ("XDG_DATA_HOME", workspace.root.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        AssetManager::getInstance()->reloadDefaultDBs (true);
        // The manager fills the unit's cache folders with blank slots on its thread: a test writes its own files
        // there only once that is done, or a blank may land on them.
        ASSERT_TRUE (MessageLoop::runUntil ([] { return AssetManager::getInstance()->areCacheDBsLoaded(); },
                                            MessageLoop::unitCachesLimitMs));
    }

    void TearDown() override
    {
        gQOR_FX_MODEL_NUM = savedModel;
        gQOR_FX_GRID_LEVELS_OF_UNDO = savedUndo;
        if (savedDataHome.isEmpty())
            unsetenv ("XDG_DATA_HOME");
        else
            setenv ("XDG_DATA_HOME", savedDataHome.toRawUTF8(), 1);
        // The registry's databases follow the workspace named again, repaired as the editor's start repairs it: left
        // in this scratch one, which goes with the test, a later test's editor would keep the unit's caches in a
        // deleted folder.
        workspace.putSettingBack();
        QMXMLParserHelper::getInstance()->repairWorkspaceFolders();
        AssetManager::getInstance()->reloadDefaultDBs (true);
    }

    juce::File limbo() const { return workspace.place (10); }

    juce::File writeBankFile (const juce::String& fileName, const juce::StringArray& names, int bankNumber = 0)
    {
        const auto file = workspace.place (3).getChildFile (fileName);
        const auto image = bank1Image (names, bankNumber);
        EXPECT_TRUE (SafeFileWriter::write (file, image.data(), image.size()).wasOk());
        return file;
    }

    /** A bank-file database of its own (not in the registry). */
    AssetDB::Ptr openBank (const juce::String& fileName, const juce::StringArray& names)
    {
        AssetDB::Ptr db = new AssetDB (writeBankFile (fileName, names).getFullPathName());
        EXPECT_EQ (db->editMode, AssetDB::BANK_FILE);
        EXPECT_EQ (db->getNumItems(), 128);
        return db;
    }

    /** A folder database, loaded. A folder of hundreds of files may take a while under a sanitizer or on a busy
        machine, and even a small one waits its turn on the databases' thread behind the workspace's caches and the
        rescans of folders a test stored into; a scan that never ends still fails. */
    AssetDB::Ptr openFolder (const juce::File& folder)
    {
        AssetDB::Ptr db = new AssetDB (folder.getFullPathName() + "/");
        EXPECT_TRUE (MessageLoop::runUntil ([&db] { return db->isLoaded; }, MessageLoop::unitCachesLimitMs));
        return db;
    }

    static void waitForReload (AssetDB& db)
    {
        db.isLoaded = false;
        if (auto* scanner = db.getScanner())
            scanner->refresh();
        EXPECT_TRUE (MessageLoop::runUntil ([&db] { return db.isLoaded; }));
    }

    /** How many times each preset is kept in the banks given, in Limbo and in the trash (blanks left out), by its
        name and its bytes (with the slot number cleared, which a move changes). */
    std::map<juce::String, int> keptPresets (const std::vector<AssetDB*>& banks) const
    {
        std::map<juce::String, int> kept;
        const auto count = [&kept] (const std::vector<uint8_t>& bytes)
        {
            const auto name = nameOf (bytes);
            if (name == "(EMPTY)" || name == "(unknown)" || name.isEmpty())
                return;
            auto normalised = bytes;
            AssetUtilities::getInstance()->setAssetNumberInSysex (0, normalised, false);
            ++kept[name + " #"
                   + juce::String::toHexString (
                       juce::MemoryBlock (normalised.data(), normalised.size()).toBase64Encoding().hashCode64())];
        };
        for (auto* bank : banks)
            for (int i = 0; i < bank->getNumItems(); ++i)
                count (bank->getAsset (i, AssetTypes::ANY)->getSysexData());
        for (const auto& folder : { limbo(), trash })
            for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.syx"))
            {
                juce::MemoryBlock block;
                entry.getFile().loadFileAsData (block);
                const auto* data = static_cast<const uint8_t*> (block.getData());
                count (std::vector<uint8_t> (data, data + block.getSize()));
            }
        return kept;
    }
};
} // namespace AssetDBFixtures
