#pragma once

// A list of recently opened files kept in one user setting as one full path per line, newest first (the text form of
// the framework's recent-files list). Message thread.

#include "core/SettingsStorage.h"

namespace RecentFilesSetting
{
/** The newest file under key, or none when the setting is empty or the settings are not open. */
inline juce::File getFirst (const juce::String& key)
{
    auto* storage = SettingsStorage::getInstanceWithoutCreating();
    if (storage == nullptr || storage->getUserSettings() == nullptr)
        return {};
    const auto lines = juce::StringArray::fromLines (storage->getUserSettings()->getValue (key));
    return lines.isEmpty() || lines[0].isEmpty() ? juce::File() : juce::File (lines[0]);
}

/** Puts file first under key (once), keeping at most 10 entries. */
inline void add (const juce::String& key, const juce::File& file)
{
    auto* storage = SettingsStorage::getInstanceWithoutCreating();
    if (storage == nullptr || storage->getUserSettings() == nullptr)
        return;
    auto lines = juce::StringArray::fromLines (storage->getUserSettings()->getValue (key));
    lines.removeEmptyStrings();
    lines.removeString (file.getFullPathName());
    lines.insert (0, file.getFullPathName());
    while (lines.size() > 10)
        lines.remove (lines.size() - 1);
    storage->getUserSettings()->setValue (key, lines.joinIntoString ("\n"));
}
} // namespace RecentFilesSetting
