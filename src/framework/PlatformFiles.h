#pragma once

// The file-system services that the asset manager needs from the platform, in their Linux forms: the mounted file
// systems that stand for the computer's drives, whether two paths lie on one device (so that a move is a rename),
// and the XDG trash that deleted files go to. Any thread.
//
// The trash is our own rather than GIO's g_file_trash: GIO is not sure to be there (a fallback would be needed anyway),
// it fixes the user's data folder once per process, and where a volume has no trash folder of its own it fails instead
// of copying, so the copy-then-remove path below has to be right in any case. It is: no step of it loses a file.

#include <juce_core/juce_core.h>

#include <functional>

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

/** areOnSameDevice, or the one that ScopedFileSystemCalls put in place. */
bool areOnSameDeviceAsInstalled (const juce::File& a, const juce::File& b);

/** The user's XDG trash folder: $XDG_DATA_HOME/Trash, else ~/.local/share/Trash. */
juce::File getTrashFolder();

/** How a move to the trash ended. */
enum class TrashOutcome
{
    trashed,    // the item is in the trash and gone from its place
    notMoved,   // the item is whole at its place, nothing of it in the trash
    partlyMoved // a whole copy is in the trash; what could not be removed is still at its place too
};

/** Moves a file or folder into the trash at trashFolder (its "files" and "info" folders are created when missing),
    writing the ".trashinfo" record first, so the desktop can put it back. Across devices the item is copied, the
    copy checked, and only then the original removed, entry by entry. Every failure leaves at least one whole copy of
    every file and says where: the original when nothing of it was removed yet (the copy in the trash is dropped),
    else the copy in the trash, which then stays with its record. outcome receives which. */
juce::Result moveToTrash (const juce::File& item, const juce::File& trashFolder, TrashOutcome& outcome);

/** moveToTrash without the outcome. */
juce::Result moveToTrash (const juce::File& item, const juce::File& trashFolder);

/** moveToTrash into the user's own trash. */
juce::Result moveToTrash (const juce::File& item);
juce::Result moveToTrash (const juce::File& item, TrashOutcome& outcome);

/** The two file-system steps of the trash that depend on where a file lies and on rights: whether two places share a
    device (so that a move is a rename) and the removal of one file, link or empty folder (true when it is gone).
    Tests put others in place for the cases a user with every right never meets: another device, an entry that
    cannot be removed. */
struct FileSystemCalls
{
    std::function<bool (const juce::File&, const juce::File&)> areOnSameDevice;
    std::function<bool (const juce::File&)> removeEntry;
};

/** Puts a reader of the mounts table (its text) in place of the read of /proc/self/mounts for as long as it lives, so
    a test can choose the drives and see which thread reads the table. Any thread may read while it lives. */
class ScopedMountsTable
{
public:
    explicit ScopedMountsTable (std::function<juce::String()> reader);
    ~ScopedMountsTable();

private:
    std::function<juce::String()> read;
    const ScopedMountsTable* previous;
    friend juce::Array<Volume> getMountedVolumes();

    JUCE_DECLARE_NON_COPYABLE (ScopedMountsTable)
};

/** Puts calls in place of the system's for as long as it lives; a call left empty keeps the system's. Scopes nest.
    Install it before any thread trashes and keep it until they are done. */
class ScopedFileSystemCalls
{
public:
    explicit ScopedFileSystemCalls (FileSystemCalls calls);
    ~ScopedFileSystemCalls();

private:
    FileSystemCalls calls;
    const FileSystemCalls* previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedFileSystemCalls)
};
} // namespace PlatformFiles
