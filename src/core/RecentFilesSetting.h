#pragma once

// A list of recently opened files kept in one user setting as one full path per line, newest first (the text form of
// the framework's recent-files list). Message thread.

#include "core/SettingsStorage.h"

namespace RecentFilesSetting
{
static constexpr int maxEntries = 10;

/** The newest file under key, or none when the setting is empty or the settings are not open. */
inline juce::File getFirst (const juce::String& key)
{
    auto* storage = SettingsStorage::getInstanceWithoutCreating();
    if (storage == nullptr || storage->getUserSettings() == nullptr)
        return {};
    // Only the first line is wanted; a value of many lines is not split whole.
    const auto first = storage->getUserSettings()->getValue (key).upToFirstOccurrenceOf ("\n", false, false).trimEnd();
    return first.isEmpty() || ! juce::File::isAbsolutePath (first) ? juce::File() : juce::File (first);
}

/** Puts file first under key (once), keeping at most 10 entries. */
inline void add (const juce::String& key, const juce::File& file)
{
    auto* storage = SettingsStorage::getInstanceWithoutCreating();
    if (storage == nullptr || storage->getUserSettings() == nullptr)
        return;
    auto lines = juce::StringArray::fromLines (storage->getUserSettings()->getValue (key));
    lines.removeRange (maxEntries, lines.size()); // a stored list may be longer than this one ever writes
    lines.removeEmptyStrings();
    lines.removeString (file.getFullPathName());
    lines.insert (0, file.getFullPathName());
    while (lines.size() > maxEntries)
        lines.remove (lines.size() - 1);
    storage->getUserSettings()->setValue (key, lines.joinIntoString ("\n"));
}
} // namespace RecentFilesSetting
