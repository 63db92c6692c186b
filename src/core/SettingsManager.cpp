/*
 * Moves settings between a property set, the global variables and a credential store. Construction
 * only puts defaults in place; loadSettings brings in stored values, and saveSettings, which the
 * destructor also runs, writes back what the variables and recent lists hold by then. The key
 * tables drive the plain values, and a table of prefixes drives the recent lists. The password
 * takes its own path: it is looked up on first use and stored under the user name, not in the
 * settings file.
 */
#include "SettingsManager.h"

#include "SettingsKeys.h"
#include "SettingsStorage.h"
#include "framework/CredentialStore.h"

#include <cstring>
#include <utility>

QE_IMPLEMENT_SINGLETON (SettingsManager)

namespace
{
constexpr const char* passwordKey = "userPass";
// Returned for a missing key, which ends the reading of a recent list.
constexpr const char* listEndMarker = "not found";
} // namespace

// Pairs a key prefix with the member list it fills; an entry's key is the prefix plus its index,
// so the third bank file is "MRUBankFiles2". Clearing, loading, saving and key recognition all
// walk this table.
const SettingsManager::RecentList SettingsManager::recentLists[6] = {
    { "SourcePath", &SettingsManager::sourcePaths },           { "MRUBankFiles", &SettingsManager::mruBankFiles },
    { "MRUPresetFiles", &SettingsManager::mruPresetFiles },     { "MRUPresetFolders", &SettingsManager::mruPresetFolders },
    { "MRUEffectFolders", &SettingsManager::mruEffectFolders }, { "MRUCabFolders", &SettingsManager::mruCabFolders },
};

SettingsManager::SettingsManager()
  : settings (SettingsStorage::getInstance()->getUserSettings()),
    credentials (&CredentialStore::getPlatformStore())
{
    initialize();
}

// Keeps the addresses of both arguments; they must outlive this object, because its destructor
// saves through them.
SettingsManager::SettingsManager (juce::PropertySet& settingsToUse, CredentialStore& credentialsToUse)
  : settings (&settingsToUse),
    credentials (&credentialsToUse)
{
    initialize();
}

// Saving comes first, since it writes the lists cleared next. A destructor cannot return the
// result, so it is handed on for reporting.
SettingsManager::~SettingsManager()
{
    SettingsStorage::reportSaveFailure (saveSettings());
    for (const auto& recent : recentLists)
        (this->*recent.list).clear();
    clearSingletonInstance();
}

void SettingsManager::initialize()
{
    for (const auto& recent : recentLists)
        (this->*recent.list).clear();

    std::size_t count = 0;
    const auto* ints = getIntSettingKeys (count);
    for (std::size_t i = 0; i < count; ++i)
        *ints[i].variable = ints[i].defaultValue;

    const auto* texts = getTextSettingKeys (count);
    for (std::size_t i = 0; i < count; ++i)
        copyTextToSettingBuffer (texts[i].buffer, texts[i].size, texts[i].defaultValue);
    // Nothing is loaded yet, so a password read now returns the empty buffer without asking the
    // credential store.
    passwordFetched = true;

    resetUnsavedSettingValues();
}

void SettingsManager::loadSettings()
{
    if (settings == nullptr)
        return;

    // Entries past the fifth are never shown; left in the file they would be read and written back at every start.
    // They go first: every key read below is looked for among all that are left.
    SettingsStorage::removeProperties (*settings, [] (const juce::String& key, const juce::String&)
                                       { return isSurplusRecentEntry (key); });

    std::size_t count = 0;
    const auto* ints = getIntSettingKeys (count);
    for (std::size_t i = 0; i < count; ++i)
        *ints[i].variable = readIntSetting (*settings, ints[i]);

    const auto* texts = getTextSettingKeys (count);
    for (std::size_t i = 0; i < count; ++i)
    {
        if (juce::StringRef (texts[i].key) == juce::StringRef (passwordKey))
            continue;
        // The default applies only when the key is missing; a value stored as empty stays empty.
        const auto value = settings->getValue (texts[i].key, texts[i].defaultValue);
        copyTextToSettingBuffer (texts[i].buffer, texts[i].size, value.toRawUTF8());
    }

    // Asking the keyring may block on D-Bus or make it ask to be unlocked: the password is fetched by its first
    // reader, filed under the account named now.
    copyTextToSettingBuffer (gQOR_FX_QORCHANGE_USER_PASSWORD, sizeof (gQOR_FX_QORCHANGE_USER_PASSWORD), "");
    // Must follow the loop above, which fills in the user name. Keeping the name lets a later
    // lookup find the password even if the user name has been edited since.
    passwordAccount = juce::String (juce::CharPointer_UTF8 (gQOR_FX_QORCHANGE_USER_NAME));
    // Without a credential store the password counts as fetched, so getExchangePassword never
    // follows the null pointer.
    passwordFetched = credentials == nullptr;

    for (const auto& recent : recentLists)
    {
        auto& list = this->*recent.list;
        list.clear();
        for (int index = 0; index < maxRecentEntries; ++index)
        {
            // Reading stops at the first missing index: with 0, 1 and 3 stored, only two entries
            // are loaded.
            const auto value = settings->getValue (recent.prefix + juce::String (index), listEndMarker);
            if (value == listEndMarker)
                break;
            list.add (value);
        }
    }
}

int SettingsManager::readIntSetting (const juce::PropertySet& settings, const IntSettingKey& key)
{
    // A missing key gives the default, and text that is not a number reads as 0; both are then
    // clamped.
    return juce::jlimit (key.minimum, key.maximum, settings.getIntValue (key.key, key.defaultValue));
}

// Looks the password up at most once per load, even when the stored one turns out empty, because
// the flag is set before the buffer is tested.
juce::String SettingsManager::getExchangePassword()
{
    // A password set since loading is newer than the stored one.
    if (! std::exchange (passwordFetched, true) && gQOR_FX_QORCHANGE_USER_PASSWORD[0] == 0)
        copyTextToSettingBuffer (gQOR_FX_QORCHANGE_USER_PASSWORD, sizeof (gQOR_FX_QORCHANGE_USER_PASSWORD),
                                 credentials->lookUp (passwordAccount).toRawUTF8());
    return juce::String (juce::CharPointer_UTF8 (gQOR_FX_QORCHANGE_USER_PASSWORD));
}

juce::String SettingsManager::recentIndexOf (const juce::String& key)
{
    for (const auto& recent : recentLists)
    {
        if (! key.startsWith (recent.prefix))
            continue;
        // Only digits may follow the prefix: "MRUCabFolders3" gives "3", while the bare prefix or
        // "MRUCabFoldersX" gives an empty string.
        const auto index = key.substring ((int) std::strlen (recent.prefix));
        if (index.isNotEmpty() && index.containsOnly ("0123456789"))
            return index;
    }
    return {};
}

bool SettingsManager::isRecentEntry (const juce::String& key)
{
    return recentIndexOf (key).isNotEmpty();
}

bool SettingsManager::isSurplusRecentEntry (const juce::String& key)
{
    const auto index = recentIndexOf (key);
    // Length is tested first because ten digits can exceed an int; nine always fit.
    return index.isNotEmpty() && (index.length() > 9 || index.getIntValue() >= maxRecentEntries);
}

juce::Result SettingsManager::saveSettings()
{
    if (settings == nullptr)
        return juce::Result::ok();

    std::size_t count = 0;
    const auto* ints = getIntSettingKeys (count);
    for (std::size_t i = 0; i < count; ++i)
        settings->setValue (ints[i].key, juce::String (*ints[i].variable));

    const auto* texts = getTextSettingKeys (count);
    for (std::size_t i = 0; i < count; ++i)
        if (juce::StringRef (texts[i].key) != juce::StringRef (passwordKey))
            settings->setValue (texts[i].key, juce::String (juce::CharPointer_UTF8 (texts[i].buffer)));

    // The password goes to the credential store; a copy left in the file by hand or by an old version goes away. A
    // password nobody read or set is still the stored one under the same account: the store is left alone.
    const bool passwordUntouched = ! passwordFetched && gQOR_FX_QORCHANGE_USER_PASSWORD[0] == 0
                                   && passwordAccount == juce::CharPointer_UTF8 (gQOR_FX_QORCHANGE_USER_NAME);
    // If the user name changed while the password was still unread, getExchangePassword fetches it
    // under the old account and it is stored under the new name.
    if (credentials != nullptr && ! passwordUntouched)
        credentials->store (gQOR_FX_QORCHANGE_USER_NAME, getExchangePassword());
    if (settings->containsKey (passwordKey))
        settings->removeValue (passwordKey);

    for (const auto& recent : recentLists)
    {
        const auto& list = this->*recent.list;
        for (int index = 0; index < list.size(); ++index)
            settings->setValue (recent.prefix + juce::String (index), list[index]);
    }

    // A plain property set matches neither cast: its values stay in memory and the result is
    // success.
    if (auto* file = dynamic_cast<SettingsFile*> (settings))
        return file->saveCheckedIfNeeded();
    if (auto* file = dynamic_cast<juce::PropertiesFile*> (settings))
        if (! file->saveIfNeeded())
            return juce::Result::fail ("Could not write " + file->getFile().getFullPathName());
    return juce::Result::ok();
}

// Keeps the oldest entry at index 0 and drops it when the list is full. A path already present,
// compared with case, keeps its place and is not moved to the end.
void SettingsManager::addRecent (juce::StringArray& list, const juce::String& path)
{
    if (list.contains (path, false))
        return;

    while (list.size() >= maxRecentEntries)
        list.remove (0);

    list.add (path);
}

void SettingsManager::addMRUBankFile (const juce::String& path)
{
    addRecent (mruBankFiles, path);
}

void SettingsManager::addMRUPresetFolder (const juce::String& path)
{
    addRecent (mruPresetFolders, path);
}

void SettingsManager::addMRUCabFolder (const juce::String& path)
{
    addRecent (mruCabFolders, path);
}

void SettingsManager::addMRUPresetFile (const juce::String& path)
{
    addRecent (mruPresetFiles, path);
}
