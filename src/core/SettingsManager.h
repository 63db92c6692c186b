#pragma once

// Loads the editor's user settings into their process-wide variables at start-up, saves them at shutdown and keeps
// the recent-file lists that the file choosers offer. The password of the preset exchange lives in the credential
// store, never in the settings file. Message thread.

#include "ManagerSingleton.h"
#include "iResourceManager.h"

#include <juce_data_structures/juce_data_structures.h>

class CredentialStore;
struct IntSettingKey;

class SettingsManager : public iResourceManager
{
    QE_DECLARE_SINGLETON (SettingsManager)

public:
    /** Binds the user settings of the settings storage and the platform's credential store. */
    SettingsManager();

    /** Binds the given settings and credential store (neither owned). */
    SettingsManager (juce::PropertySet& settings, CredentialStore& credentials);

    /** Saves every setting; a failed save is shown through the dialog seam. */
    ~SettingsManager() override;

    juce::String getName() const override { return "SettingsManager"; }

    /** Empties the lists and gives every variable its default. */
    void initialize();

    /** Reads every key; a missing key gives its default, an integer outside its range is clamped to it, and each
        recent list stops at maxRecentEntries (the keys past it are removed from the settings). The password is not
        asked from the credential store here: getExchangePassword() fetches it. */
    void loadSettings();

    /** The value loadSettings gives the integer setting key from settings: the stored one clamped to the key's
        range, or its default. Any thread. */
    static int readIntSetting (const juce::PropertySet& settings, const IntSettingKey& key);

    /** The preset-exchange password: the credential store's entry for the user name that loadSettings() read, fetched
        at the first call into gQOR_FX_QORCHANGE_USER_PASSWORD, unless a password was set there since. Every reader
        of the password goes through here. */
    juce::String getExchangePassword();

    /** Writes every key but the password (which goes to the credential store) and saves the file if it changed; the
        result tells whether the file was written. */
    juce::Result saveSettings();

    /** Record a path in a recent list: a path already listed changes nothing; a sixth one drops the oldest. */
    void addMRUBankFile (const juce::String& path);
    void addMRUPresetFolder (const juce::String& path);
    void addMRUCabFolder (const juce::String& path);
    void addMRUPresetFile (const juce::String& path);

    juce::StringArray sourcePaths;     // "SourcePath"
    juce::StringArray mruBankFiles;    // "MRUBankFiles"
    juce::StringArray mruPresetFolders; // "MRUPresetFolders"
    juce::StringArray mruCabFolders;   // "MRUCabFolders"
    juce::StringArray mruEffectFolders; // "MRUEffectFolders"
    juce::StringArray mruPresetFiles;  // "MRUPresetFiles"

    static constexpr int maxRecentEntries = 5;

    /** True for a key of a recent list ("MRUPresetFiles3"), whatever its index. */
    static bool isRecentEntry (const juce::String& key);

private:
    struct RecentList
    {
        const char* prefix;
        juce::StringArray SettingsManager::*list;
    };
    static const RecentList recentLists[6];

    static void addRecent (juce::StringArray& list, const juce::String& path);
    /** True for a recent-list key whose index lies past maxRecentEntries. */
    static bool isSurplusRecentEntry (const juce::String& key);
    /** The digits after a recent list's prefix of a recent-list key, else empty. */
    static juce::String recentIndexOf (const juce::String& key);

    juce::PropertySet* settings = nullptr;
    CredentialStore* credentials = nullptr;
    juce::String passwordAccount; // the user name the password loaded last is filed under
    bool passwordFetched = true;  // false from loading until the password is first read

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsManager)
};
