/*
 * Moves files and folder trees to the trash and lists mounted drives from the system's mounts
 * table. A move first reserves a name and writes its record, then tries a rename; if that is not
 * possible, it copies the tree, checks the copy and only then deletes the original. Each failure
 * either undoes the copy and its record or, once part of the original is gone, keeps them. The
 * device check, the removal of entries and the mounts table can be replaced through process-wide
 * pointers that scoped objects install and put back.
 */
#include "PlatformFiles.h"

#include "BoundedFileReader.h"
#include "SafeFileWriter.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Null selects the real system. The pointers refer to data inside the scoped objects, so the
// atomics guard the pointer but not its lifetime: a scoped object has to outlive the calls that
// use it.
std::atomic<const PlatformFiles::FileSystemCalls*> installedCalls { nullptr };
std::atomic<const PlatformFiles::ScopedMountsTable*> installedMountsTable { nullptr };

bool onSameDevice (const juce::File& a, const juce::File& b)
{
    // A replacement set may leave one of its functions empty; that operation then uses the real
    // call.
    if (const auto* calls = installedCalls.load(); calls != nullptr && calls->areOnSameDevice)
        return calls->areOnSameDevice (a, b);
    return PlatformFiles::areOnSameDevice (a, b);
}

/** Removes one file, link (not what it names) or empty folder; an entry that is already gone counts as removed. */
bool removeEntry (const juce::File& entry)
{
    if (const auto* calls = installedCalls.load(); calls != nullptr && calls->removeEntry)
        return calls->removeEntry (entry);
    // remove() unlinks files and links but takes a folder only when it is empty, which is why
    // removeTree() clears the children first.
    return ::remove (entry.getFullPathName().toRawUTF8()) == 0 || errno == ENOENT;
}

/** Removes a file or a folder tree, children before their folder, links as links. Stops at the first entry that
    cannot be removed; removed counts the entries that went. */
bool removeTree (const juce::File& entry, int& removed)
{
    if (BoundedFileReader::examine (entry) == BoundedFileReader::EntryKind::folder)
    {
        // The list is complete before the first deletion, so the folder does not change under the
        // iterator. Hidden entries are included; one left behind would keep the folder from being
        // removed.
        juce::Array<juce::File> children;
        for (const auto& child : juce::RangedDirectoryIterator (entry, false, "*", juce::File::findFilesAndDirectories))
            children.add (child.getFile());
        for (const auto& child : children)
            if (! removeTree (child, removed))
                return false;
    }

    if (! removeEntry (entry))
        return false;
    // Counted after its children, so on failure the count tells moveToTrash() whether the original
    // is still whole: 0 means that nothing went.
    ++removed;
    return true;
}

/** The files (and links and other entries that are no folder) still in a tree, as paths below root, links not
    followed; at most limit of them, count gets the number of all. */
void listEntries (const juce::File& root, const juce::File& folder, int limit, juce::StringArray& names, int& count)
{
    const auto kind = BoundedFileReader::examine (folder);
    if (kind == BoundedFileReader::EntryKind::missing)
        return;
    if (kind != BoundedFileReader::EntryKind::folder)
    {
        // Counting goes on past the limit while names stops growing, so describeRemains() can work
        // out how many it left unnamed.
        if (++count <= limit)
            names.add (folder == root ? folder.getFileName() : folder.getRelativePathFrom (root));
        return;
    }
    for (const auto& child : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        listEntries (root, child.getFile(), limit, names, count);
}

juce::String describeRemains (const juce::File& item)
{
    juce::StringArray names;
    int count = 0;
    listEntries (item, item, 5, names, count);
    if (count == 0)
        return "only the empty folder " + item.getFullPathName();

    auto text = names.joinIntoString (", ");
    // With 8 files left and a limit of 5, this adds "and 3 more".
    if (count > names.size())
        text << " and " << (count - names.size()) << " more";
    return text + " in " + item.getParentDirectory().getFullPathName();
}
juce::String decodeMountField (const juce::String& field)
{
    // The mounts table writes blanks, tabs, newlines and backslashes in paths as three octal digits.
    juce::String result;
    const auto length = field.length();

    for (int i = 0; i < length; ++i)
    {
        const auto c = field[i];
        // The backslash needs three characters after it; a shorter or non-octal sequence is kept
        // as plain text.
        if (c == '\\' && i + 3 < length)
        {
            const auto digits = field.substring (i + 1, i + 4);
            if (digits.length() == 3 && digits.containsOnly ("01234567"))
            {
                // For "\040" this gives (0 << 6) | (4 << 3) | 0 = 32, a blank. The skip of 3 and
                // the loop's own step then pass all four characters.
                const auto value = ((digits[0] - '0') << 6) | ((digits[1] - '0') << 3) | (digits[2] - '0');
                result << juce::String::charToString ((juce::juce_wchar) value);
                i += 3;
                continue;
            }
        }
        result << juce::String::charToString (c);
    }
    return result;
}

bool isDriveMountPoint (const juce::String& path)
{
    if (path == "/")
        return true;

    // The length test rejects the bare prefix: "/mnt/" does not count, "/mnt/usb" does.
    for (auto* prefix : { "/media/", "/run/media/", "/mnt/" })
        if (path.startsWith (prefix) && path.length() > (int) strlen (prefix))
            return true;

    return false;
}

bool deviceIdOf (juce::File file, dev_t& device)
{
    // Climbs to the nearest ancestor that stat() can reach, so a path that does not exist yet gets
    // the device of the folder it would be created in. The root is its own parent, which ends the
    // climb.
    for (int depth = 0; depth < 4096; ++depth)
    {
        struct stat info
        {
        };
        if (::stat (file.getFullPathName().toRawUTF8(), &info) == 0)
        {
            device = info.st_dev;
            return true;
        }

        const auto parent = file.getParentDirectory();
        if (parent == file)
            return false;
        file = parent;
    }
    return false;
}

juce::String percentEncodePath (const juce::String& path)
{
    juce::String result;
    const auto* utf8 = path.toRawUTF8();

    // Works on UTF-8 bytes, so one character may give several escapes: "é" becomes "%C3%A9". The
    // bytes are read as unsigned because a negative value would turn into a hex number of eight
    // digits. Slashes stay, to keep the path's structure.
    for (auto* p = reinterpret_cast<const unsigned char*> (utf8); *p != 0; ++p)
    {
        const auto c = *p;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '-'
            || c == '_' || c == '.' || c == '~')
            result << (char) c;
        else
            result << "%" << juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
    }
    return result;
}

/** Copies a file or a folder tree and checks that every file arrived with its size. Links are copied as links (a
    link to a parent folder would otherwise be followed for ever); named pipes and devices are refused, since the
    original is deleted once the copy is complete. */
juce::Result copyChecked (const juce::File& source, const juce::File& target)
{
    const auto couldNotCopy = juce::Result::fail ("Could not copy " + source.getFullPathName());
    // Stops at the first failure and leaves what was copied so far; the caller removes the
    // incomplete target.
    switch (BoundedFileReader::examine (source))
    {
        case BoundedFileReader::EntryKind::link:
        {
            // The link's text is taken as it is written, so a relative link stays relative and a
            // dangling one can be copied too.
            const auto linkText = source.getNativeLinkedTarget();
            return linkText.isNotEmpty() && ::symlink (linkText.toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0
                       ? juce::Result::ok()
                       : couldNotCopy;
        }
        case BoundedFileReader::EntryKind::folder:
        {
            if (! target.createDirectory())
                return juce::Result::fail ("Could not create " + target.getFullPathName());

            for (const auto& entry :
                 juce::RangedDirectoryIterator (source, false, "*", juce::File::findFilesAndDirectories))
                if (auto copied = copyChecked (entry.getFile(), target.getChildFile (entry.getFile().getFileName()));
                    copied.failed())
                    return copied;
            return juce::Result::ok();
        }
        case BoundedFileReader::EntryKind::regularFile:
            // Compares sizes, not contents: this catches a copy that was cut short.
            return source.copyFileTo (target) && target.getSize() == source.getSize() ? juce::Result::ok()
                                                                                      : couldNotCopy;
        case BoundedFileReader::EntryKind::special:
            return juce::Result::fail (source.getFullPathName() + " is not a regular file and cannot be copied");
        case BoundedFileReader::EntryKind::missing:
            break;
    }
    return couldNotCopy;
}
} // namespace

namespace PlatformFiles
{
juce::Array<Volume> parseMountedVolumes (const juce::String& mountsTable)
{
    juce::Array<Volume> volumes;
    juce::StringArray seen;

    for (const auto& line : juce::StringArray::fromLines (mountsTable))
    {
        // The line is split before the path is decoded; an encoded blank in a path would otherwise
        // split it into two fields. The second field is the mount point.
        const auto fields = juce::StringArray::fromTokens (line, " \t", {});
        if (fields.size() < 2)
            continue;

        const auto path = decodeMountField (fields[1]);
        if (! isDriveMountPoint (path) || seen.contains (path))
            continue;

        // "/media/usb/DISK" gets the name "DISK". A path ending in a slash has no last part and is
        // skipped below, like names that start with a dot.
        const auto name = path == "/" ? juce::String ("/") : path.fromLastOccurrenceOf ("/", false, false);
        if (name.isEmpty() || name.startsWithChar ('.'))
            continue;

        seen.add (path);
        volumes.add ({ name, path });
    }
    return volumes;
}

juce::Array<Volume> getMountedVolumes()
{
    if (const auto* table = installedMountsTable.load(); table != nullptr)
        return parseMountedVolumes (table->read());

    const juce::File table ("/proc/self/mounts");
    juce::FileInputStream in (table);
    if (! in.openedOk())
        return {};

    return parseMountedVolumes (in.readEntireStreamAsString());
}

bool areOnSameDevice (const juce::File& a, const juce::File& b)
{
    dev_t first {}, second {};
    // A path whose device cannot be found counts as being on another one, which sends
    // moveToTrash() to the copy instead of the rename.
    return deviceIdOf (a, first) && deviceIdOf (b, second) && first == second;
}

bool areOnSameDeviceAsInstalled (const juce::File& a, const juce::File& b)
{
    return onSameDevice (a, b);
}

juce::File getTrashFolder()
{
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // A relative value is ignored like an empty one; "/data" gives "/data/Trash".
    if (dataHome.isNotEmpty() && juce::File::isAbsolutePath (dataHome))
        return juce::File (dataHome).getChildFile ("Trash");

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash");
}

juce::Result moveToTrash (const juce::File& item, const juce::File& trashFolder, TrashOutcome& outcome)
{
    // Set before the first return, so that callers can read the outcome after each failure, even
    // when they passed it in uninitialised.
    outcome = TrashOutcome::notMoved;
    // exists() follows links, so a dangling link needs the second test to be accepted as an item.
    if (! item.exists() && ! item.isSymbolicLink())
        return juce::Result::fail ("There is nothing to move to the trash at " + item.getFullPathName());

    // A folder that holds the trash at any depth is refused too, since it would have to move into
    // its own subfolder.
    if (item == trashFolder || trashFolder.isAChildOf (item))
        return juce::Result::fail ("The trash cannot be moved into itself");

    const auto files = trashFolder.getChildFile ("files");
    const auto info = trashFolder.getChildFile ("info");
    if (! files.createDirectory() || ! info.createDirectory())
        return juce::Result::fail ("Could not create the trash folder " + trashFolder.getFullPathName());

    // The name in "files" and its record in "info" must match; pick a name free in both.
    const auto isTaken = [] (const juce::File& f) { return f.exists() || f.isSymbolicLink(); };
    // "report.txt" becomes "report(2).txt", then "report(3).txt". The name has to be free because
    // rename() would silently replace an existing file.
    auto name = item.getFileName();
    for (int n = 2; isTaken (files.getChildFile (name)) || isTaken (info.getChildFile (name + ".trashinfo")); ++n)
        name = item.getFileNameWithoutExtension() + "(" + juce::String (n) + ")" + item.getFileExtension();

    const auto record = info.getChildFile (name + ".trashinfo");
    const auto now = juce::Time::getCurrentTime();
    const auto text = juce::String ("[Trash Info]\n") + "Path=" + percentEncodePath (item.getFullPathName()) + "\n"
                      + "DeletionDate=" + now.formatted ("%Y-%m-%dT%H:%M:%S") + "\n";

    // The record comes before the move: if it cannot be written, the item has not been touched.
    // The later paths that leave the original whole delete the record again.
    if (auto written = SafeFileWriter::writeText (record, text); written.failed())
        return written;

    const auto target = files.getChildFile (name);
    // Any failure of the rename, not just a different device, falls through to the copy below.
    if (onSameDevice (item, files)
        && ::rename (item.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
    {
        outcome = TrashOutcome::trashed;
        return juce::Result::ok();
    }

    const auto couldNotTrash = "Could not move " + item.getFullPathName() + " to the trash";
    if (const auto copied = copyChecked (item, target); copied.failed())
    {
        // Only the copy is incomplete; the original was not touched.
        target.deleteRecursively();
        record.deleteFile();
        return juce::Result::fail (couldNotTrash + ": " + copied.getErrorMessage() + ". It is still where it was.");
    }

    int removed = 0;
    // Deletion starts only after copyChecked() has confirmed the whole tree, so from here on the
    // trash holds everything, however far the removal gets.
    if (removeTree (item, removed))
    {
        outcome = TrashOutcome::trashed;
        return juce::Result::ok();
    }

    if (removed == 0)
    {
        // Nothing of the original went: it is whole where it was, and the copy in the trash is not needed.
        target.deleteRecursively();
        record.deleteFile();
        return juce::Result::fail (couldNotTrash
                                   + ": it could not be removed from its place. It is still where it was.");
    }

    // Part of the original is gone: the whole copy in the trash is now the one to keep, with its record.
    outcome = TrashOutcome::partlyMoved;
    // Reached when, say, two of three files were deleted and the third could not be. The result is
    // a failure although the trash is complete, so callers need the outcome to tell this case from
    // an untouched original.
    return juce::Result::fail ("Only part of " + item.getFullPathName() + " could be removed from its place. All of it "
                               + "is in the trash as " + target.getFullPathName()
                               + "; still at its place: " + describeRemains (item) + ".");
}

juce::Result moveToTrash (const juce::File& item, const juce::File& trashFolder)
{
    TrashOutcome outcome;
    return moveToTrash (item, trashFolder, outcome);
}

juce::Result moveToTrash (const juce::File& item)
{
    return moveToTrash (item, getTrashFolder());
}

juce::Result moveToTrash (const juce::File& item, TrashOutcome& outcome)
{
    return moveToTrash (item, getTrashFolder(), outcome);
}

// Publishes the address of its own member, so the object must stay in place while installed. The
// set that was active before is remembered, which lets scopes nest.
ScopedFileSystemCalls::ScopedFileSystemCalls (FileSystemCalls replacement)
  : calls (std::move (replacement)),
    previous (installedCalls.exchange (&calls))
{
}

ScopedFileSystemCalls::~ScopedFileSystemCalls()
{
    // Puts back the earlier set, so nested scopes have to end in the reverse order of their
    // creation; otherwise a pointer to a destroyed object could be reinstalled.
    installedCalls.store (previous);
}
// Installs the object itself, and getMountedVolumes() then calls read on each request, so the
// reader can return a different table each time.
ScopedMountsTable::ScopedMountsTable (std::function<juce::String()> reader)
  : read (std::move (reader)),
    previous (installedMountsTable.exchange (this))
{
}

ScopedMountsTable::~ScopedMountsTable()
{
    installedMountsTable.store (previous);
}
} // namespace PlatformFiles
