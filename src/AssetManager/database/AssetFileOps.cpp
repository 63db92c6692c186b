#include "AssetFileOps.h"

#include "framework/BoundedFileReader.h"
#include "framework/PlatformFiles.h"
#include "framework/PlatformPaths.h"
#include "framework/SafeFileWriter.h"

namespace
{
bool copyTree (const juce::File& source, const juce::File& target)
{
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

    return folder.getNonexistentChildFile (legalBaseName (baseName), safeExtension, true);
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
    if (item.isDirectory() && (folder == item || folder.isAChildOf (item)))
        return juce::Result::fail ("A folder cannot be copied into itself: " + item.getFullPathName());

    const auto target =
        folder.getNonexistentChildFile (item.getFileNameWithoutExtension(), item.getFileExtension(), true);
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

    if (auto trashed = PlatformFiles::moveToTrash (item); trashed.failed())
    {
        moved.deleteRecursively(); // the original stays; no second copy is left behind
        moved = juce::File();
        return trashed;
    }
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
} // namespace AssetFileOps
