#pragma once

// Where the platform keeps what the editor stores per user, and how the editor's own backslash paths become
// platform paths. Any thread.

#include <juce_core/juce_core.h>

namespace PlatformPaths
{
/** Turns a path written with backslashes (the editor's own form) into one with the platform's separators. */
juce::String toPlatformPath (const juce::String& path);

/** The per-user configuration folder: $XDG_CONFIG_HOME, else ~/.config. */
juce::File getUserConfigFolder();

/** The per-user logs folder: $XDG_STATE_HOME, else ~/.local/state. */
juce::File getUserLogsFolder();

/** The per-user documents folder. */
juce::File getUserDocumentsFolder();

/** True when the file name has no separators, no "..", no control characters and is not empty, so it stays in
    the folder it is joined to. */
bool isSafeChildName (const juce::String& name);
} // namespace PlatformPaths
