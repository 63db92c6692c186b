/*
 * Makes the folders of a workspace, copies trees into it, and can take back what a run has made.
 * The check functions look first and change nothing; makeWorkspace and copyTree then do the work
 * through two replaceable operations, and takeBack removes what the report lists as made. One
 * TreeWalk serves both the check and the copy of a tree. Checks, work and removal communicate
 * through the caller's Report, which they add to and do not reset at the start, so several steps
 * can share one.
 */
#include "WorkspaceBuilder.h"

#include "AssetManager/database/QMXMLParserHelper.h"
#include "framework/SafeFileWriter.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
enum class Kind
{
    missing,
    folder,
    file,
    link,
    other
};

/** What is at a path, the link itself when it is one. */
Kind kindOf (const juce::File& file)
{
    struct stat info
    {
    };
    // A link whose target is gone is still a link here, where juce::File::exists() would say that
    // nothing is there. Any failure of lstat counts as missing.
    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return Kind::missing;
    if (S_ISLNK (info.st_mode))
        return Kind::link;
    if (S_ISDIR (info.st_mode))
        return Kind::folder;
    if (S_ISREG (info.st_mode))
        return Kind::file;
    return Kind::other;
}

// Takes the errno value as an argument, so the caller has to read it before another system call
// can replace it.
juce::String reasonOf (int error)
{
    return juce::String (juce::CharPointer_UTF8 (std::strerror (error)));
}

juce::Result makeFolderOnDisk (const juce::File& folder)
{
    // isDirectory follows links, so a link that leads to a folder is accepted as one.
    if (folder.isDirectory())
        return juce::Result::ok();
    // exists() misses a link whose target is gone; kindOf finds it, and the name counts as taken.
    if (folder.exists() || kindOf (folder) != Kind::missing)
        return juce::Result::fail ("something else of that name is there");
    // createDirectory makes missing parent folders too. The folder is looked up again afterwards
    // instead of relying on the result alone.
    const auto made = folder.createDirectory();
    if (made.failed() || ! folder.isDirectory())
        return juce::Result::fail (made.failed() ? made.getErrorMessage() : juce::String ("not made"));
    return juce::Result::ok();
}

juce::Result copyNewFileOnDisk (const juce::File& source, const juce::File& target)
{
    // Opened without following a link, and without waiting on a pipe; only a regular file is read.
    const auto fd = ::open (source.getFullPathName().toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return juce::Result::fail ("cannot be read: " + reasonOf (errno));

    struct stat info
    {
    };
    // Asked of the open descriptor, not the path, so the file that is checked is the one that is
    // read even if the name changes hands meanwhile.
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (fd);
        return juce::Result::fail ("not a regular file");
    }
    ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) & ~O_NONBLOCK);

    // Set only when reading fails. The writer learns just that the callback returned false, so
    // this text is what tells a bad source from a bad target.
    juce::String readError;
    const auto result = SafeFileWriter::createWith (target,
                                                    [fd, &readError] (juce::OutputStream& out)
                                                    {
                                                        char buffer[65536];
                                                        for (;;)
                                                        {
                                                            const auto got = ::read (fd, buffer, sizeof (buffer));
                                                            // End of file. An empty source gets here on the
                                                            // first pass and counts as a success with nothing
                                                            // written.
                                                            if (got == 0)
                                                                return true;
                                                            if (got < 0)
                                                            {
                                                                // A signal interrupted the read before any data
                                                                // arrived, so the same read is tried again.
                                                                if (errno == EINTR)
                                                                    continue;
                                                                readError = reasonOf (errno);
                                                                return false;
                                                            }
                                                            // A read may return less than the buffer holds, so
                                                            // just the bytes that arrived are written.
                                                            if (! out.write (buffer, (size_t) got))
                                                                return false;
                                                        }
                                                    });
    ::close (fd);
    if (readError.isNotEmpty())
        return juce::Result::fail ("cannot be read: " + readError);
    return result;
}

/** The path with every link on the way resolved, as far as the path exists; the rest is appended as it is. */
juce::File resolved (const juce::File& file)
{
    // realpath needs a path that exists, so the missing tail is cut off name by name and put back
    // at the end. With /a/link pointing to /b and nothing at /a/link/x, rest becomes {x, y} for
    // /a/link/x/y and the result is /b/x/y. The climb ends at the root, which is its own parent.
    juce::StringArray rest;
    auto existing = file;
    while (! existing.exists() && existing.getParentDirectory() != existing)
    {
        rest.insert (0, existing.getFileName());
        existing = existing.getParentDirectory();
    }

    char buffer[PATH_MAX] = {};
    juce::File result = ::realpath (existing.getFullPathName().toRawUTF8(), buffer) != nullptr
                            ? juce::File (juce::String (juce::CharPointer_UTF8 (buffer)))
                            : existing;
    for (const auto& name : rest)
        result = result.getChildFile (name);
    return result;
}

// Compares the paths as text and does not look at the disk. That is why overlaps asks twice, the
// second time with links resolved.
bool sameOrInside (const juce::File& inner, const juce::File& outer)
{
    return inner == outer || inner.isAChildOf (outer);
}

constexpr int maximumDepth = 256; // far deeper than a workspace goes; a guard against a tree that never ends

/** One walk of a source tree into a target: with apply set it makes the folders and copies the files; without, it
    makes nothing and only notes what would stop the copy and how many bytes (whole blocks) it would write. Both
    modes meet the same entries in the same order, so the dry run refuses exactly what the copy would. */
struct TreeWalk
{
    const WorkspaceBuilder::Operations* apply; // null: dry run
    juce::File stopAt;                         // the destination itself, should it lie inside the source
    WorkspaceBuilder::Report& report;
    bool skipHidden;
    juce::int64& bytesNeeded;

    static constexpr juce::int64 block = 4096;

    void walk (const juce::File& source, const juce::File& target, int depth) const
    {
        // The source itself is depth 0, so folders down to 256 levels below it are read and one at
        // level 257 is reported.
        if (depth > maximumDepth)
        {
            report.notMade.add (source.getFullPathName() + ": folders nested too deeply");
            return;
        }
        for (const auto& child :
             source.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
        {
            if (skipHidden && child.getFileName().startsWithChar ('.'))
                continue;
            const auto destination = target.getChildFile (child.getFileName());
            switch (kindOf (child))
            {
                case Kind::folder:
                    // When the target lies inside the source, stopAt keeps the walk from copying
                    // its own output: copying /w to /w/new, the child /w/new is passed over.
                    if (child != stopAt && enterFolder (destination))
                        walk (child, destination, depth + 1);
                    break;
                case Kind::file:
                    placeFile (child, destination);
                    break;
                // Links met on the walk are not entered, so it cannot be led out of the tree or
                // round in a circle. The dry run does not list them, since they stop nothing.
                case Kind::link:
                case Kind::other:
                    if (apply != nullptr)
                        report.skipped.add (child.getFullPathName());
                    break;
                case Kind::missing:
                    break; // gone since the listing
            }
        }
    }

    /** True when the walk goes on into destination. */
    bool enterFolder (const juce::File& destination) const
    {
        // A link is refused even when it leads to a folder, since files written below it could
        // land outside the destination tree.
        const auto there = kindOf (destination);
        if (there == Kind::link || there == Kind::file || there == Kind::other)
        {
            report.notMade.add (destination.getFullPathName() + ": something else of that name is there");
            return false;
        }
        // A folder that was there before is used but not added to made, so takeBack will not touch
        // it.
        if (there == Kind::folder)
            return true;
        // The dry run counts one block for the new folder and walks on below a destination that
        // does not exist, where the entries simply look up as missing.
        if (apply == nullptr)
        {
            bytesNeeded += block;
            return true;
        }
        if (const auto made = apply->makeFolder (destination); made.failed())
        {
            report.notMade.add (destination.getFullPathName() + ": " + made.getErrorMessage());
            return false;
        }
        ++report.foldersMade;
        report.made.add (destination);
        return true;
    }

    void placeFile (const juce::File& source, const juce::File& destination) const
    {
        if (kindOf (destination) != Kind::missing)
        {
            if (apply != nullptr)
                report.kept.add (destination.getFullPathName());
            return;
        }
        if (apply == nullptr)
        {
            if (::access (source.getFullPathName().toRawUTF8(), R_OK) != 0)
                report.notMade.add (destination.getFullPathName() + ": cannot be read: " + reasonOf (errno));
            // Rounds up to whole blocks: 5000 bytes give (5000 + 4095) / 4096 = 2 blocks, so 8192;
            // an empty file gives 0.
            bytesNeeded += (source.getSize() + block - 1) / block * block;
            return;
        }
        if (const auto copied = apply->copyNewFile (source, destination); copied.failed())
            report.notMade.add (destination.getFullPathName() + ": " + copied.getErrorMessage());
        else
        {
            ++report.filesCopied;
            report.made.add (destination);
        }
    }
};
} // namespace

WorkspaceBuilder::Operations WorkspaceBuilder::systemOperations()
{
    return { makeFolderOnDisk, copyNewFileOnDisk };
}

WorkspaceBuilder::WorkspaceBuilder (Operations ops)
  : operations (std::move (ops))
{
    // An operation left empty is filled in with the system's, so a caller can replace just one and
    // the methods can call both without a null check.
    const auto system = systemOperations();
    if (operations.makeFolder == nullptr)
        operations.makeFolder = system.makeFolder;
    if (operations.copyNewFile == nullptr)
        operations.copyNewFile = system.copyNewFile;
}

bool WorkspaceBuilder::overlaps (const juce::File& a, const juce::File& b)
{
    if (sameOrInside (a, b) || sameOrInside (b, a))
        return true;
    const auto realA = resolved (a), realB = resolved (b);
    return sameOrInside (realA, realB) || sameOrInside (realB, realA);
}

void WorkspaceBuilder::makeWorkspace (const juce::File& root, Report& report) const
{
    for (int place = firstPlace; place <= lastPlace; ++place)
    {
        const auto folder = QMXMLParserHelper::getWorkspaceFolder (root, place);
        // The folders on the way that are missing are made too (and taken back with it).
        juce::Array<juce::File> missing;
        // Climbs from the place to the nearest thing that exists, before anything is made.
        // Inserting at 0 puts parents first, the order takeBack relies on when it goes backwards.
        // Later places find the shared parents there and do not list them again.
        for (auto f = folder; ! f.isDirectory() && kindOf (f) == Kind::missing && f.getParentDirectory() != f;
             f = f.getParentDirectory())
            missing.insert (0, f);
        if (const auto made = operations.makeFolder (folder); made.failed())
            report.notMade.add (folder.getFullPathName() + ": " + made.getErrorMessage());
        else if (! missing.isEmpty())
        {
            // Counts the place once however many levels were made: with the root and one folder
            // below it missing, foldersMade rises by 1 while made gains both.
            ++report.foldersMade;
            for (const auto& f : missing)
                if (f.isDirectory())
                    report.made.add (f);
        }
    }
}

void WorkspaceBuilder::checkWorkspace (const juce::File& root, Report& report)
{
    for (int place = firstPlace; place <= lastPlace; ++place)
    {
        const auto folder = QMXMLParserHelper::getWorkspaceFolder (root, place);
        auto existing = folder;
        // Finds the deepest thing that exists on the way to the place; what that is decides
        // whether the rest can be made.
        while (! existing.isDirectory() && kindOf (existing) == Kind::missing
               && existing.getParentDirectory() != existing)
            existing = existing.getParentDirectory();
        // Several places can share one blocked parent, so the same message goes in once. The write
        // test applies only where a folder would have to be made; a place that is already there
        // passes.
        if (! existing.isDirectory())
            report.notMade.addIfNotAlreadyThere (existing.getFullPathName() + ": something else of that name is there");
        else if (existing != folder && ::access (existing.getFullPathName().toRawUTF8(), W_OK | X_OK) != 0)
            report.notMade.addIfNotAlreadyThere (existing.getFullPathName() + ": " + reasonOf (errno));
    }
}

void WorkspaceBuilder::checkTree (const juce::File& source, const juce::File& target, Report& report, bool skipHidden,
                                  juce::int64& bytesNeeded)
{
    // Null operations select the dry run. A source that is not a folder adds nothing and is no
    // failure.
    if (source.isDirectory())
        TreeWalk { nullptr, target, report, skipHidden, bytesNeeded }.walk (source, target, 0);
}

void WorkspaceBuilder::checkRoom (const juce::File& root, juce::int64 bytesNeeded, Report& report)
{
    // A root that is not made yet is measured at its nearest existing parent. With nothing to
    // copy, bytesNeeded is 0 and the free space does not matter.
    auto existing = root;
    while (! existing.isDirectory() && existing.getParentDirectory() != existing)
        existing = existing.getParentDirectory();
    const auto free = existing.getBytesFreeOnVolume();
    if (bytesNeeded > 0 && free < bytesNeeded)
        report.notMade.add (root.getFullPathName() + ": the copy needs "
                            + juce::File::descriptionOfSizeInBytes (bytesNeeded) + " but only "
                            + juce::File::descriptionOfSizeInBytes (free) + " are free there");
}

void WorkspaceBuilder::takeBack (Report& report)
{
    // Backwards, so that a folder's contents go before the folder and rmdir can find it empty. An
    // entry that has meanwhile become a link or a special file is left alone.
    for (int i = report.made.size(); --i >= 0;)
    {
        const auto& item = report.made.getReference (i);
        if (kindOf (item) == Kind::folder)
            ::rmdir (item.getFullPathName().toRawUTF8()); // only when empty: whatever else is there stays
        else if (kindOf (item) == Kind::file)
            item.deleteFile();
    }
    // Cleared so that a second call does nothing. notMade stays, so the report still counts as
    // failed and the caller can show the reasons.
    report.made.clear();
    report.filesCopied = report.foldersMade = 0;
}

void WorkspaceBuilder::copyTree (const juce::File& source, const juce::File& target, Report& report,
                                 bool skipHidden) const
{
    // The walk needs a counter but adds to it only in the dry run; here it stays 0.
    juce::int64 bytesWritten = 0;
    if (source.isDirectory())
        TreeWalk { &operations, target, report, skipHidden, bytesWritten }.walk (source, target, 0);
}
