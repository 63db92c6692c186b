/*
 * Finds the per-user folders, vets file names and converts the editor's paths. The config and logs
 * folders share one lookup, environment variable first and home folder second.
 */
#include "PlatformPaths.h"

namespace
{
juce::File folderFromEnvironment (const char* variable, const char* fallbackBelowHome)
{
    const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});
    // A relative value counts as unset, since juce::File needs an absolute path:
    // XDG_CONFIG_HOME=conf still gives ~/.config.
    if (value.isNotEmpty() && juce::File::isAbsolutePath (value))
        return juce::File (value);

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (fallbackBelowHome);
}
} // namespace

namespace PlatformPaths
{
juce::String toPlatformPath (const juce::String& path)
{
    return path.replaceCharacter ('\\', juce::File::getSeparatorChar());
}

juce::File getUserConfigFolder()
{
    return folderFromEnvironment ("XDG_CONFIG_HOME", ".config");
}

juce::File getUserLogsFolder()
{
    return folderFromEnvironment ("XDG_STATE_HOME", ".local/state");
}

juce::File getUserDocumentsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

bool isSafeChildName (const juce::String& name)
{
    // Only the whole names are refused here: "a..b" passes, ".." does not.
    if (name.isEmpty() || name == "." || name == "..")
        return false;

    for (auto c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;

    return true;
}
} // namespace PlatformPaths
