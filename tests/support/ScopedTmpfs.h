#pragma once

// Mounts a small tmpfs over a folder for the lifetime of the object: a device of its own (a second disk, or one that
// fill() makes full) for tests of moves across devices and onto a full disk. Needs the right to mount (the superuser,
// as on our machines and CI); isMounted() says whether it worked, and a test without it skips. The mount is detached
// at the end even while something still has a file open there.

#include <juce_core/juce_core.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class ScopedTmpfs
{
public:
    ScopedTmpfs (const juce::File& folderToUse, int kibibytes)
      : folder (folderToUse)
    {
        folder.createDirectory();
        const auto options = "size=" + std::to_string (kibibytes) + "k,mode=0755";
        mounted =
            ::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str())
            == 0;
    }

    ~ScopedTmpfs()
    {
        if (mounted)
            ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
    }

    bool isMounted() const noexcept { return mounted; }

    /** Fills the device with one hidden file until not one byte more fits. */
    void fill() const
    {
        const auto fd =
            ::open (filler().getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        char block[4096] = {};
        for (;;)
        {
            const auto written = ::write (fd, block, sizeof (block));
            if (written == (ssize_t) sizeof (block) || (written < 0 && errno == EINTR))
                continue;
            if (written > 0)
                continue; // a short write: the last bytes that fitted
            break;
        }
        ::close (fd);
    }

    /** Takes away what fill() wrote. */
    void makeRoom() const { filler().deleteFile(); }

    /** Removes everything on the device but the filler. */
    void clear() const
    {
        for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            if (child != filler())
                child.deleteRecursively();
    }

    const juce::File folder;

private:
    juce::File filler() const { return folder.getChildFile (".filler"); }

    bool mounted = false;

    ScopedTmpfs (const ScopedTmpfs&) = delete;
    ScopedTmpfs& operator= (const ScopedTmpfs&) = delete;
};
