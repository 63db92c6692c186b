/*
 * Tests the path of settings between a property set and the global variables the program works
 * with. Constructing a SettingsManager resets the variables to defaults, loadSettings() fills them
 * from the set, and saveSettings() or the destructor writes them back. Because the variables are
 * shared by all managers, tests let a writer go out of scope before building a reader. The
 * exchange password takes another route: it goes to a credential store and is fetched on first
 * use. The recent lists live in the manager itself and are stored as numbered keys.
 */
#include "core/SettingsManager.h"
#include "core/SettingsFile.h"
#include "core/SettingsKeys.h"
#include "core/SettingsStorage.h"
#include "framework/CredentialStore.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
struct SettingsFixture : testing::Test
{
    // Both members outlive the managers made inside a test, which they must, since a manager still
    // saves into them from its destructor.
    juce::PropertySet settings;
    SessionCredentialStore credentials;
};

/** A value distinct for every key, so a key that fed the wrong variable shows. */
int distinctValueFor (std::size_t index)
{
    // Index 0 gives 1000, index 1 gives 1007 and index 102, the last integer key, gives 1714, so
    // no two keys share a value.
    return 1000 + static_cast<int> (index) * 7;
}
} // namespace

TEST_F (SettingsFixture, MissingKeysLoadTheirDefaults)
{
    SettingsManager manager (settings, credentials);
    // Construction has already set the defaults, so the variables are spoiled here to show that
    // loadSettings() sets them again for missing keys.
    gQOR_FX_MIDI_BUFFER_SIZE = 1;
    gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS = 1;
    manager.loadSettings();

    EXPECT_EQ (gQOR_FX_MIDI_BUFFER_SIZE, 256);
    EXPECT_EQ (gQOR_FX_GUI_UPDATE_RATE_MILLISECONDS, 50);
    EXPECT_EQ (gQOR_FX_SYSEX_ID, gQOR_FX_DEFAULT_SYSEX_ID);
    EXPECT_STREQ (gQOR_FX_DEFAULT_SKIN_FILE, "QE.sqory");
    EXPECT_STREQ (gQOR_FX_QORCHANGE_URL, gQOR_FX_DEFAULT_QORCHANGE_URL);
    EXPECT_TRUE (juce::String (gQOR_FX_QORCHANGE_URL).endsWith ("/cgi-bin/qorchange/"));
    EXPECT_EQ (gQOR_FX_DEFAULT_TEMPO_IN_MILLISECONDS, 500);
    EXPECT_EQ (gQOR_FX_TAVO_LOOPERMETRO_CC_NUM, 122);
}

TEST_F (SettingsFixture, EveryIntegerKeyRoundTripsThroughItsOwnVariable)
{
    std::size_t count = 0;
    const auto* keys = getIntSettingKeys (count);
    ASSERT_EQ (count, 103u); // the 100 keys of the table and the three smart start-up numbers

    {
        // The variables are filled after construction, which would otherwise reset them, and
        // before the destructor saves them.
        SettingsManager writer (settings, credentials);
        for (std::size_t i = 0; i < count; ++i)
            *keys[i].variable = distinctValueFor (i);
    } // saved on deletion

    // Values are stored as they are, even outside a key's range; the limits apply on loading.
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_EQ (settings.getIntValue (keys[i].key, -1), distinctValueFor (i)) << keys[i].key;

    // This construction wipes what the writer left in the globals, so the values seen after
    // loadSettings() can come from the settings alone.
    SettingsManager reader (settings, credentials);
    for (std::size_t i = 0; i < count; ++i)
        ASSERT_EQ (*keys[i].variable, keys[i].defaultValue) << keys[i].key; // construction gives the defaults
    reader.loadSettings();
    // For a key with a maximum of 100, the stored 1007 would load as 100.
    for (std::size_t i = 0; i < count; ++i)
        EXPECT_EQ (*keys[i].variable, juce::jlimit (keys[i].minimum, keys[i].maximum, distinctValueFor (i)))
            << keys[i].key;

    // The loops take key and variable from the same table entry, so a wrong pairing in the table
    // would pass them. These two lines name both sides independently.
    EXPECT_EQ (gQOR_FX_LOOPER2REV_CC_NUM, settings.getIntValue ("looper2rev"));
    EXPECT_EQ (gQOR_FX_AUTO_SAVE_TO_QFX_ON_PRESET_CHANGE, settings.getIntValue ("QorFxBankEditAutoSave"));
}

TEST_F (SettingsFixture, EveryTextKeyRoundTripsAndIsCutToItsBuffer)
{
    std::size_t count = 0;
    const auto* keys = getTextSettingKeys (count);

    {
        SettingsManager writer (settings, credentials);
        for (std::size_t i = 0; i < count; ++i)
            copyTextToSettingBuffer (keys[i].buffer, keys[i].size,
                                     ("text of " + juce::String (keys[i].key)).toRawUTF8());
        copyTextToSettingBuffer (gQOR_FX_QORCHANGE_USER_NAME, sizeof (gQOR_FX_QORCHANGE_USER_NAME), "player");
    }

    // Set once the writer is gone, because its save would put the buffers' text back under these
    // keys.
    settings.setValue ("defaultSkinFile", juce::String::repeatedString ("s", 300));
    settings.setValue ("defaultBankFile", juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 600));

    SettingsManager reader (settings, credentials);
    reader.loadSettings();

    EXPECT_STREQ (gQOR_FX_DEFAULT_PRESET_FOLDER, "text of defaultPresetFolder");
    EXPECT_STREQ (gQOR_FX_SMART_STARTUP_PATH, "text of QESmartStartupPath");
    // One of the 256 bytes is the terminator, so 255 of the 300 characters fit.
    EXPECT_EQ (std::strlen (gQOR_FX_DEFAULT_SKIN_FILE), 255u);
    // 600 two-byte characters cut at a character boundary inside the 1024-byte buffer.
    EXPECT_EQ (std::strlen (gQOR_FX_DEFAULT_BANK_FILE), 1022u);
    // Beside the terminator there are 1023 bytes: 511 characters take 1022, and a 512th would be
    // split. Half a character at the end would make the text invalid.
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (gQOR_FX_DEFAULT_BANK_FILE, 1024));
}

TEST_F (SettingsFixture, PasswordGoesToTheCredentialStoreAndNeverIntoTheFile)
{
    {
        SettingsManager writer (settings, credentials);
        copyTextToSettingBuffer (gQOR_FX_QORCHANGE_USER_NAME, 256, "player");
        copyTextToSettingBuffer (gQOR_FX_QORCHANGE_USER_PASSWORD, 256, "s3cret-pass");
        // The save has to remove a password already present in the settings as well as keep the
        // new one out.
        settings.setValue ("userPass", "left by an old version");
    }

    EXPECT_FALSE (settings.containsKey ("userPass"));
    // All values are searched together, so the password would be found under any key.
    EXPECT_FALSE (settings.getAllProperties().getAllValues().joinIntoString ("|").contains ("s3cret-pass"));
    EXPECT_EQ (credentials.lookUp ("player"), "s3cret-pass");

    SettingsManager reader (settings, credentials);
    EXPECT_STREQ (gQOR_FX_QORCHANGE_USER_PASSWORD, "");
    reader.loadSettings();
    EXPECT_STREQ (gQOR_FX_QORCHANGE_USER_NAME, "player");
    // This call fetches the password and also fills the global buffer, which the next line relies
    // on.
    EXPECT_EQ (reader.getExchangePassword(), "s3cret-pass");
    EXPECT_STREQ (gQOR_FX_QORCHANGE_USER_PASSWORD, "s3cret-pass");
}

namespace
{
/** A session store that counts what it is asked, standing in for a keyring that must not be asked at start. */
struct CountingCredentialStore final : CredentialStore
{
    bool store (const juce::String& account, const juce::String& secret) override
    {
        ++stores;
        return inner.store (account, secret);
    }

    juce::String lookUp (const juce::String& account) override
    {
        ++lookUps;
        return inner.lookUp (account);
    }

    // Tests seed and inspect the store through this member, which leaves the counters to show what
    // the manager asked for.
    SessionCredentialStore inner;
    int stores = 0, lookUps = 0;
};
} // namespace

TEST_F (SettingsFixture, LoadingLeavesTheCredentialStoreAloneAndTheFirstReaderFetchesThePassword)
{
    CountingCredentialStore keyring;
    keyring.inner.store ("player", "s3cret-pass");
    settings.setValue ("userName", "player");

    SettingsManager manager (settings, keyring);
    manager.loadSettings();
    EXPECT_EQ (keyring.lookUps, 0);
    EXPECT_EQ (keyring.stores, 0);

    // The account is the one loaded, even when the name changes before the first read.
    copyTextToSettingBuffer (gQOR_FX_QORCHANGE_USER_NAME, 256, "renamed");
    EXPECT_EQ (manager.getExchangePassword(), "s3cret-pass");
    EXPECT_STREQ (gQOR_FX_QORCHANGE_USER_PASSWORD, "s3cret-pass");
    EXPECT_EQ (manager.getExchangePassword(), "s3cret-pass");
    // Two reads cost one look-up, since the second is answered from what the first one fetched.
    EXPECT_EQ (keyring.lookUps, 1);
    // Puts the loaded name back before the manager saves on destruction, so that save does not see
    // a renamed account.
    copyTextToSettingBuffer (gQOR_FX_QORCHANGE_USER_NAME, 256, "player");
}

TEST_F (SettingsFixture, SavingAfterALazyLoadKeepsTheStoredPasswordAsAnEagerLoadWould)
{
    struct Case
    {
        const char* what;
        std::function<void (SettingsManager&)> change;
        // An empty expected text means that looking up the account gives no password.
        const char* expectedPlayer;
        const char* expectedOther;
        bool asksTheStore;
    };
    // An empty password buffer has two meanings. If nobody has read the password, the save must
    // leave the stored one alone; if it was read and then emptied, the save must clear it.
    // Renaming the user before any read makes the save fetch the password of "player" and store it
    // under "other" too, with the old entry kept.
    const Case cases[] = {
        { "nobody read it", [] (SettingsManager&) {}, "s3cret-pass", "", false },
        { "read and unchanged", [] (SettingsManager& m) { m.getExchangePassword(); }, "s3cret-pass", "", true },
        { "set without reading",
          [] (SettingsManager&) { copyTextToSettingBuffer (gQOR_FX_QORCHANGE_USER_PASSWORD, 256, "newer"); }, "newer",
          "", true },
        { "cleared after reading",
          [] (SettingsManager& m)
          {
              // The read makes the difference: without it, the empty buffer would mean "not
              // fetched yet" and the stored password would stay.
              m.getExchangePassword();
              copyTextToSettingBuffer (gQOR_FX_QORCHANGE_USER_PASSWORD, 256, "");
          },
          "", "", true },
        { "user renamed without reading",
          [] (SettingsManager&) { copyTextToSettingBuffer (gQOR_FX_QORCHANGE_USER_NAME, 256, "other"); }, "s3cret-pass",
          "s3cret-pass", true },
    };

    for (const auto& c : cases)
    {
        CountingCredentialStore keyring;
        // Each case starts with a new store and property set, so no password or name carries over
        // from the case before.
        keyring.inner.store ("player", "s3cret-pass");
        juce::PropertySet file;
        file.setValue ("userName", "player");

        SettingsManager manager (file, keyring);
        manager.loadSettings();
        c.change (manager);
        ASSERT_TRUE (manager.saveSettings().wasOk()) << c.what;

        EXPECT_EQ (keyring.inner.lookUp ("player"), c.expectedPlayer) << c.what;
        EXPECT_EQ (keyring.inner.lookUp ("other"), c.expectedOther) << c.what;
        // The look-ups just above go to the inner store and are not counted, so the sum covers the
        // manager's calls alone.
        EXPECT_EQ (keyring.stores + keyring.lookUps > 0, c.asksTheStore) << c.what;
        EXPECT_FALSE (file.containsKey ("userPass")) << c.what;
    }
}

TEST_F (SettingsFixture, PasswordIsNeverInTheWrittenSettingsFile)
{
    juce::TemporaryFile temp (".settings");
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    {
        // The order matters: the writer is destroyed first and saves into the property file, whose
        // own destructor then writes to disk.
        juce::PropertiesFile file (temp.getFile(), options);
        SettingsManager writer (file, credentials);
        copyTextToSettingBuffer (gQOR_FX_QORCHANGE_USER_NAME, 256, "player");
        copyTextToSettingBuffer (gQOR_FX_QORCHANGE_USER_PASSWORD, 256, "s3cret-pass");
    }
    const auto written = temp.getFile().loadFileAsString();
    // Finding the user name shows that the file was really written; without that, a missing
    // password would prove nothing.
    EXPECT_TRUE (written.contains ("player"));
    EXPECT_FALSE (written.contains ("s3cret-pass"));
}

TEST_F (SettingsFixture, AFailedSaveAtExitIsShownAndKeepsTheOldFile)
{
    juce::TemporaryFile temp (".settings");
    ASSERT_TRUE (temp.getFile().replaceWithText (juce::String::repeatedString ("<!-- yesterday's settings -->", 200)));
    const auto old = temp.getFile().loadFileAsString();
    juce::PropertiesFile::Options options;
    options.millisecondsBeforeSaving = -1;
    SettingsFile file (temp.getFile(), options);

    ScriptedDialogsScope scope;
    // The answer is prepared in advance because the dialog appears from within the manager's
    // destructor.
    scope.dialogs.answer (0);
    {
        auto manager = std::make_unique<SettingsManager> (file, credentials);
        // The limit starts after construction and covers the save below, whose more than one
        // hundred keys do not fit into 1024 bytes.
        ScopedFileSizeLimit limited (1024);
        ASSERT_TRUE (limited.isActive());
        manager.reset(); // the save at exit
    }
    ASSERT_EQ (scope.dialogs.getShown().size(), 1u);
    EXPECT_EQ (scope.dialogs.getShown()[0].title, SettingsStorage::saveFailedTitle);
    EXPECT_TRUE (scope.dialogs.getShown()[0].message.contains ("File too large"))
        << scope.dialogs.getShown()[0].message;
    EXPECT_EQ (temp.getFile().loadFileAsString(), old);
    // After the failed save the change is still pending. Clearing the flag stops the file's
    // destructor from trying to write once more.
    file.setNeedsToBeSaved (false);
}

TEST_F (SettingsFixture, RecentListsKeepFiveAndIgnoreRepeats)
{
    SettingsManager manager (settings, credentials);
    for (int i = 1; i <= 6; ++i)
        manager.addMRUPresetFile ("/p/" + juce::String (i));
    // New entries go to the end, so the sixth pushes out the oldest, "/p/1", at the front.
    EXPECT_EQ (manager.mruPresetFiles.joinIntoString (","), "/p/2,/p/3,/p/4,/p/5,/p/6");

    manager.addMRUPresetFile ("/p/3");
    // A repeated entry is neither added nor moved to the end.
    EXPECT_EQ (manager.mruPresetFiles.joinIntoString (","), "/p/2,/p/3,/p/4,/p/5,/p/6");

    manager.addMRUPresetFile ("/P/3"); // compared with case
    // The different case makes this a new entry, so "/p/2" drops out.
    EXPECT_EQ (manager.mruPresetFiles.joinIntoString (","), "/p/3,/p/4,/p/5,/p/6,/P/3");

    manager.addMRUBankFile ("a.syx");
    manager.addMRUPresetFolder ("/presets");
    manager.addMRUCabFolder ("/cabs");
    EXPECT_EQ (manager.mruBankFiles[0], "a.syx");
    EXPECT_EQ (manager.mruPresetFolders[0], "/presets");
    EXPECT_EQ (manager.mruCabFolders[0], "/cabs");
}

TEST_F (SettingsFixture, RecentListsRoundTripAndStopAtTheFirstGap)
{
    settings.setValue ("MRUBankFiles0", "zero.syx");
    settings.setValue ("MRUBankFiles1", "one.syx");
    // Number 2 is missing, so loading stops after "one.syx" and this entry is not reached.
    settings.setValue ("MRUBankFiles3", "three.syx");
    settings.setValue ("SourcePath0", "/source");
    settings.setValue ("MRUEffectFolders0", "/effects");

    {
        SettingsManager manager (settings, credentials);
        manager.loadSettings();
        EXPECT_EQ (manager.mruBankFiles.joinIntoString (","), "zero.syx,one.syx");
        EXPECT_EQ (manager.sourcePaths.joinIntoString (","), "/source");
        EXPECT_EQ (manager.mruEffectFolders.joinIntoString (","), "/effects");
        // Added after loading; the save at the end of the block is what lets the second manager
        // find it.
        manager.addMRUCabFolder ("/cabs");
    }

    SettingsManager again (settings, credentials);
    again.loadSettings();
    EXPECT_EQ (again.mruCabFolders.joinIntoString (","), "/cabs");
    EXPECT_EQ (again.mruBankFiles.joinIntoString (","), "zero.syx,one.syx");
}

TEST_F (SettingsFixture, OnlyModelNumberStoredStartsFirstGenerationWithOtherDefaults)
{
    settings.setValue ("DefaultProfile", 1);
    SettingsManager manager (settings, credentials);
    manager.loadSettings();
    EXPECT_EQ (gQOR_FX_MODEL_NUM, 1);
    // Neither this delay nor the device number below is stored; both are what loading gives when
    // model number 1 is the sole key.
    EXPECT_EQ (gQOR_FX_MIDI_BUFFER_DELAY, 90);
    EXPECT_EQ (gQOR_FX_QOR_FX_DEVICE_UID, 1);
}

TEST_F (SettingsFixture, NonNumericIntegerReadsAsZero)
{
    // The key exists, so the default for a missing key does not apply, and text without leading
    // digits converts to 0.
    settings.setValue ("tempoCC", "abc");
    SettingsManager manager (settings, credentials);
    manager.loadSettings();
    EXPECT_EQ (gQOR_FX_TEMPO_CC_NUM, 0);
}

TEST_F (SettingsFixture, UndoLevelsAreClampedToASaneRangeWhenRead)
{
    // Covers both ends of the int range, both limits and the first value outside each: 101 becomes
    // 100 and 0 becomes 1.
    const std::pair<const char*, int> cases[] = {
        { "2147483647", 100 }, { "101", 100 }, { "50", 50 }, { "1", 1 }, { "0", 1 }, { "-2147483648", 1 },
    };
    for (const auto& [stored, expected] : cases)
    {
        // The manager of the previous pass saved its limited value on destruction, so the key is
        // set afresh each time.
        settings.setValue ("gridUndoLevels", stored);
        SettingsManager manager (settings, credentials);
        manager.loadSettings();
        EXPECT_EQ (gQOR_FX_GRID_LEVELS_OF_UNDO, expected) << stored;
    }
}

TEST_F (SettingsFixture, RecentListsStopAtFiveAndTheSurplusKeysLeaveTheSettings)
{
    // The numbers run without a gap, so it is the limit of five and not a missing key that ends
    // the loading.
    for (int i = 0; i < 5000; ++i)
    {
        settings.setValue ("MRUBankFiles" + juce::String (i), "/banks/" + juce::String (i) + ".syx");
        settings.setValue ("SourcePath" + juce::String (i), "/sources/" + juce::String (i));
    }
    // Shares the prefix of a list but has no number after it, so the clean-up must not take it for
    // an entry.
    settings.setValue ("MRUBankFilesX", "not an entry");
    settings.setValue ("windowX", 12);

    {
        SettingsManager manager (settings, credentials);
        manager.loadSettings();
        EXPECT_EQ (manager.mruBankFiles.size(), SettingsManager::maxRecentEntries);
        // Index 4 holds number 4, which shows that the first five entries are kept and not the
        // last five.
        EXPECT_EQ (manager.mruBankFiles[4], "/banks/4.syx");
        EXPECT_EQ (manager.sourcePaths.size(), SettingsManager::maxRecentEntries);
    }

    // Counted after the block, when the manager has also done its save on destruction.
    int listKeys = 0;
    for (const auto& key : settings.getAllProperties().getAllKeys())
        if (key.startsWith ("MRUBankFiles") || key.startsWith ("SourcePath"))
            ++listKeys;
    EXPECT_EQ (listKeys, 2 * SettingsManager::maxRecentEntries + 1); // the five of each list and "MRUBankFilesX"
    // Number 5 is the first surplus entry and 4999 the last, so the clean-up must reach the whole
    // tail.
    for (const auto* gone : { "MRUBankFiles5", "MRUBankFiles4999", "SourcePath5" })
        EXPECT_FALSE (settings.containsKey (gone)) << gone;
    for (const auto* kept : { "MRUBankFiles4", "SourcePath0", "MRUBankFilesX", "windowX" })
        EXPECT_TRUE (settings.containsKey (kept)) << kept;
}
