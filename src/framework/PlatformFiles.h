#pragma once

// The file-system services that the asset manager needs from the platform, in their Linux forms: the mounted file
// systems that stand for the computer's drives, whether two paths lie on one device (so that a move is a rename),
// and the XDG trash that deleted files go to. Any thread.

#include <juce_core/juce_core.h>

namespace PlatformFiles
{
/** One mounted file system shown as a drive: the mount point and the name shown for it. */
struct Volume
{
    juce::String name;
    juce::String path;
};

/** The mount points of a mounts table (the text of /proc/self/mounts) that count as drives: "/" and everything
    mounted below /media, /run/media and /mnt, in table order, each once. Mount points whose name begins with "."
    are left out. Octal escapes of the table ("\040" for a blank) are decoded. */
juce::Array<Volume> parseMountedVolumes (const juce::String& mountsTable);

/** The drives of this computer (parseMountedVolumes of /proc/self/mounts); empty when the table cannot be read. */
juce::Array<Volume> getMountedVolumes();

/** True when both paths (or their nearest existing parent folders) lie on the same device, compared by device id.
    False when either cannot be examined. */
bool areOnSameDevice (const juce::File& a, const juce::File& b);

/** The user's XDG trash folder: $XDG_DATA_HOME/Trash, else ~/.local/share/Trash. */
juce::File getTrashFolder();

/** Moves a file or folder into the trash at trashFolder (its "files" and "info" folders are created when missing),
    writing the ".trashinfo" record first, so the desktop can put it back. Across devices the item is copied, the
    copy checked, and only then the original deleted. A failure leaves the original where it was and says why. */
juce::Result moveToTrash (const juce::File& item, const juce::File& trashFolder);

/** moveToTrash into the user's own trash. */
juce::Result moveToTrash (const juce::File& item);
} // namespace PlatformFiles
