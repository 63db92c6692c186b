#include "AssetFileOps.h"

#include "framework/BoundedFileReader.h"
#include "framework/PlatformFiles.h"
#include "framework/PlatformPaths.h"
#include "framework/SafeFileWriter.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>

namespace
{
/** True when anything stands at file, a link that leads nowhere included. */
bool isTaken (const juce::File& file)
{
    return BoundedFileReader::examine (file) != BoundedFileReader::EntryKind::missing;
}

/** The framework's free-name rule (name, name(2), name(3), ... counting on from a bracketed number the name already
    ends in), except that a link counts as taken even when it leads nowhere: writing to its name would write where
    it leads. */
juce::File freeChild (const juce::File& folder, const juce::String& prefix, const juce::String& suffix)
{
    auto file = folder.getChildFile (prefix + suffix);
    if (! isTaken (file))
        return file;

    int number = 1;
    auto base = prefix;
    if (base.trim().endsWithChar (')'))
    {
        const auto open = base.lastIndexOfChar ('(');
        const auto close = base.lastIndexOfChar (')');
        if (open > 0 && close > open && base.substring (open + 1, close).containsOnly ("0123456789"))
        {
            number = base.substring (open + 1, close).getIntValue();
            base = base.substring (0, open);
        }
    }

    do
        file = folder.getChildFile (base + "(" + juce::String (++number) + ")" + suffix);
    while (isTaken (file));
    return file;
}

/** Where a path really leads, every link on the way resolved; an invalid File when it leads nowhere. */
juce::File resolvedPath (const juce::File& file)
{
    const std::unique_ptr<char, decltype (&std::free)> real (::realpath (file.getFullPathName().toRawUTF8(), nullptr),
                                                             &std::free);
    return real != nullptr ? juce::File (juce::String (juce::CharPointer_UTF8 (real.get()))) : juce::File();
}

bool copyTree (const juce::File& source, const juce::File& target)
{
    // Whatever stands at the target, a link above all, is never written through.
    if (isTaken (target))
        return false;

    // Only regular files are read: a named pipe would block the copy, a device would feed it for ever.
    const auto kind = BoundedFileReader::examine (source);
    if (kind != BoundedFileReader::EntryKind::folder)
    {
        if (kind != BoundedFileReader::EntryKind::regularFile)
            return false;
        juce::FileInputStream in (source);
        if (! in.openedOk())
            return false;
        return SafeFileWriter::writeWith (target, [&] (juce::OutputStream& out)
                                          { return out.writeFromInputStream (in, -1) == source.getSize(); })
            .wasOk();
    }

    if (! target.createDirectory())
        return false;

    for (const auto& entry : juce::RangedDirectoryIterator (source, false, "*", juce::File::findFilesAndDirectories))
    {
        // Links and special files are not followed out of the tree; the original, links included, goes to the trash
        // whole.
        const auto entryKind = BoundedFileReader::examine (entry.getFile());
        if (entryKind != BoundedFileReader::EntryKind::regularFile && entryKind != BoundedFileReader::EntryKind::folder)
            continue;
        if (! copyTree (entry.getFile(), target.getChildFile (entry.getFile().getFileName())))
            return false;
    }

    return true;
}
} // namespace

namespace AssetFileOps
{
juce::File safeChild (const juce::File& folder, const juce::String& name)
{
    if (folder == juce::File() || ! PlatformPaths::isSafeChildName (name))
        return {};

    const auto child = folder.getChildFile (name);
    return child.getParentDirectory() == folder ? child : juce::File();
}

juce::String legalBaseName (const juce::String& name)
{
    auto legal = juce::File::createLegalFileName (name.trimEnd()).trim();
    legal = legal.removeCharacters ("\\");
    while (legal.startsWithChar ('.'))
        legal = legal.substring (1);

    return PlatformPaths::isSafeChildName (legal) ? legal : juce::String ("Untitled");
}

juce::File freeChildFile (const juce::File& folder, const juce::String& baseName, const juce::String& extension)
{
    auto safeExtension = extension;
    if (! PlatformPaths::isSafeChildName ("x" + safeExtension)
        || (safeExtension.isNotEmpty() && ! safeExtension.startsWithChar ('.')))
        safeExtension = {};

    return freeChild (folder, legalBaseName (baseName), safeExtension);
}

juce::Result writeNewFile (const juce::File& folder, const juce::String& baseName, const juce::String& extension,
                           const void* data, size_t numBytes, juce::File& target)
{
    if (! folder.isDirectory() && ! folder.createDirectory())
        return juce::Result::fail ("Could not create the folder " + folder.getFullPathName());

    target = freeChildFile (folder, baseName, extension);
    return SafeFileWriter::write (target, data, numBytes);
}

juce::Result copyInto (const juce::File& item, const juce::File& folder, juce::File& copied)
{
    copied = juce::File();
    if (! item.exists())
        return juce::Result::fail ("There is nothing at " + item.getFullPathName());
    if (! folder.isDirectory())
        return juce::Result::fail ("There is no folder " + folder.getFullPathName());
    if (item.isSymbolicLink())
        return juce::Result::fail ("Links are not copied: " + item.getFullPathName());

    // Compared where they really are: a link on the way to the folder must not lead the copy into the item itself.
    const auto realFolder = resolvedPath (folder);
    const auto realItem = resolvedPath (item.getParentDirectory()).getChildFile (item.getFileName());
    if (realFolder == juce::File())
        return juce::Result::fail ("There is no folder " + folder.getFullPathName());
    if (item.isDirectory() && (realFolder == realItem || realFolder.isAChildOf (realItem)))
        return juce::Result::fail ("A folder cannot be copied into itself: " + item.getFullPathName());

    const auto target = freeChild (folder, item.getFileNameWithoutExtension(), item.getFileExtension());
    if (! copyTree (item, target))
    {
        target.deleteRecursively();
        return juce::Result::fail ("Could not copy " + item.getFullPathName() + " to " + folder.getFullPathName());
    }

    copied = target;
    return juce::Result::ok();
}

juce::Result moveInto (const juce::File& item, const juce::File& folder, juce::File& moved)
{
    if (auto copiedOk = copyInto (item, folder, moved); copiedOk.failed())
        return copiedOk;

    auto outcome = PlatformFiles::TrashOutcome::notMoved;
    if (auto trashed = PlatformFiles::moveToTrash (item, outcome); trashed.failed())
    {
        if (outcome == PlatformFiles::TrashOutcome::partlyMoved)
            // Part of the original is gone: the copy made here is whole and stays, beside the one in the trash.
            return juce::Result::fail (item.getFileName() + " was copied whole to " + moved.getFullPathName()
                                       + ", but did not go to the trash whole. " + trashed.getErrorMessage());

        moved.deleteRecursively(); // the original is whole where it was; no second copy is left behind
        moved = juce::File();
        return trashed;
    }
    return juce::Result::ok();
}

juce::Result renameInto (const juce::File& item, const juce::File& folder, const juce::String& fileName,
                         juce::File& moved)
{
    moved = juce::File();
    if (! item.exists() || item.isSymbolicLink())
        return juce::Result::fail ("There is nothing to move at " + item.getFullPathName());
    if (! folder.isDirectory())
        return juce::Result::fail ("There is no folder " + folder.getFullPathName());
    if (! PlatformFiles::areOnSameDeviceAsInstalled (item, folder))
        return juce::Result::fail (item.getFullPathName() + " lies on another device than " + folder.getFullPathName());

    const auto realFolder = resolvedPath (folder);
    const auto realItem = resolvedPath (item.getParentDirectory()).getChildFile (item.getFileName());
    if (realFolder == juce::File() || (item.isDirectory() && (realFolder == realItem || realFolder.isAChildOf (realItem))))
        return juce::Result::fail ("A folder cannot be moved into itself: " + item.getFullPathName());

    const auto dot = fileName.lastIndexOfChar ('.');
    const auto target = dot > 0 ? freeChild (folder, fileName.substring (0, dot), fileName.substring (dot))
                                : freeChild (folder, fileName, {});
    // No replace: should something take the free name in the meantime, the rename fails instead of replacing it.
    if (::renameat2 (AT_FDCWD, item.getFullPathName().toRawUTF8(), AT_FDCWD, target.getFullPathName().toRawUTF8(),
                     RENAME_NOREPLACE)
        != 0)
        return juce::Result::fail ("Could not move " + item.getFullPathName() + " to " + target.getFullPathName());

    moved = target;
    return juce::Result::ok();
}

juce::Result relocateInto (const juce::File& item, const juce::File& folder, const juce::String& fileName,
                           juce::File& moved)
{
    if (renameInto (item, folder, fileName, moved).wasOk())
        return juce::Result::ok();

    // Across devices: a copy, the original to the trash, then the copy takes the wanted name where it is free.
    if (auto result = moveInto (item, folder, moved); result.failed())
        return result;
    if (moved.getFileName() != fileName && ! isTaken (folder.getChildFile (fileName)))
        if (juce::File renamed; renameInto (moved, folder, fileName, renamed).wasOk())
            moved = renamed;
    return juce::Result::ok();
}

juce::Result clearFolderInside (const juce::File& folder, const juce::File& root)
{
    if (root == juce::File() || ! folder.isAChildOf (root) || folder.isSymbolicLink())
        return juce::Result::fail ("Refusing to clear " + folder.getFullPathName() + ": it is not a workspace folder");

    if (folder.exists() && ! folder.deleteRecursively())
        return juce::Result::fail ("Could not clear " + folder.getFullPathName());

    return folder.createDirectory() ? juce::Result::ok()
                                    : juce::Result::fail ("Could not create " + folder.getFullPathName());
}
juce::String favouriteShownName (const juce::String& targetPath)
{
    if (! juce::File::isAbsolutePath (targetPath))
        return {};
    const juce::File target (targetPath);
    const auto parent = target.getParentDirectory();
    const auto name = target.getFileName();
    if (parent == target || parent.getFileName().isEmpty())
        return name.isNotEmpty() ? name : target.getFullPathName();
    return name + " (" + parent.getFileName() + ")";
}
} // namespace AssetFileOps
