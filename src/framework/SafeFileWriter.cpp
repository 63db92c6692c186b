#include "SafeFileWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::String describeErrno (int error)
{
    return juce::String (juce::CharPointer_UTF8 (std::strerror (error)));
}

/** Writes every byte or stops at the first error; interrupted calls are repeated, short writes continued. */
bool writeAll (int fd, const char* data, size_t numBytes, juce::String& error)
{
    while (numBytes > 0)
    {
        const auto written = ::write (fd, data, numBytes);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            error = describeErrno (errno);
            return false;
        }
        if (written == 0) // a write that makes no progress would loop for ever
        {
            error = describeErrno (ENOSPC);
            return false;
        }
        data += written;
        numBytes -= (size_t) written;
    }
    return true;
}

/** An output stream over a file descriptor that counts what reached the file and keeps the first error. */
class CheckedFileStream final : public juce::OutputStream
{
public:
    explicit CheckedFileStream (const juce::File& file)
    {
        fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
            error = describeErrno (errno);
    }

    ~CheckedFileStream() override
    {
        if (fd >= 0)
            ::close (fd);
    }

    bool isOk() const noexcept { return error.isEmpty(); }
    const juce::String& getError() const noexcept { return error; }
    int getDescriptor() const noexcept { return fd; }

    /** Writes what is buffered, flushes it to the disk (unless sync is false) and closes the file; false with a
        reason on any failure. */
    bool finish (bool sync)
    {
        flushBuffer();
        if (isOk() && sync && ::fsync (fd) != 0)
            error = describeErrno (errno);
        if (fd >= 0 && ::close (fd) != 0 && isOk())
            error = describeErrno (errno);
        fd = -1;
        return isOk();
    }

    juce::int64 getBytesWritten() const noexcept { return written; }

    void flush() override { flushBuffer(); }
    juce::int64 getPosition() override { return written + (juce::int64) buffer.size(); }
    bool setPosition (juce::int64) override { return false; }

    bool write (const void* data, size_t numBytes) override
    {
        if (! isOk())
            return false;

        if (buffer.size() + numBytes > bufferSize)
        {
            if (! flushBuffer())
                return false;
            if (numBytes > bufferSize)
                return writeThrough (static_cast<const char*> (data), numBytes);
        }
        const auto* bytes = static_cast<const char*> (data);
        buffer.insert (buffer.end(), bytes, bytes + numBytes);
        return true;
    }

private:
    bool flushBuffer()
    {
        if (buffer.empty() || ! isOk())
            return isOk();
        const bool ok = writeThrough (buffer.data(), buffer.size());
        buffer.clear();
        return ok;
    }

    bool writeThrough (const char* data, size_t numBytes)
    {
        if (fd < 0 || ! isOk())
            return false;
        if (! writeAll (fd, data, numBytes, error))
            return false;
        written += (juce::int64) numBytes;
        return true;
    }

    static constexpr size_t bufferSize = 65536;
    int fd = -1;
    std::vector<char> buffer;
    juce::int64 written = 0;
    juce::String error;
};

} // namespace

bool SafeFileWriter::isWriteProtected (const juce::File& file)
{
    struct stat info
    {
    };
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

namespace
{

/** A link is written through, so the link stays a link. */
juce::File resolvedTarget (const juce::File& target)
{
    return target.isSymbolicLink() ? target.getLinkedTarget() : target;
}

/** Writes the data through writer into a fresh temporary file, flushed to the disk when sync is true, and closed,
    with the permissions of modeOf when that file exists: empty when every byte arrived, otherwise why not. */
juce::String fillTemporary (const juce::File& temporary, const std::function<bool (juce::OutputStream&)>& writer,
                            const juce::File& modeOf, bool sync)
{
    CheckedFileStream out (temporary);
    if (! out.isOk())
        return out.getError();

    const bool writerOk = writer (out);
    if (! out.isOk())
        return out.getError();
    if (! writerOk)
        return "the data could not be written";

    struct stat info
    {
    };
    if (modeOf != juce::File() && ::stat (modeOf.getFullPathName().toRawUTF8(), &info) == 0)
        ::fchmod (out.getDescriptor(), info.st_mode & 07777);

    if (! out.finish (sync))
        return out.getError();
    if (temporary.getSize() != out.getBytesWritten())
        return "the file is shorter than the data written";
    return {};
}

/** Makes the folder's entries (a file renamed or linked into it) durable; a failure is not reported, since the file
    itself is complete. */
void syncFolder (const juce::File& folder)
{
    if (const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC); fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}
} // namespace

juce::Result SafeFileWriter::writeWith (const juce::File& requested,
                                        const std::function<bool (juce::OutputStream&)>& writer, Flush flush)
{
    const bool sync = flush == Flush::toDisk;
    const auto failure = [&requested] (const juce::String& why)
    { return juce::Result::fail ("Could not write " + requested.getFullPathName() + ": " + why); };

    if (requested == juce::File())
        return failure ("not a file");

    const auto target = resolvedTarget (requested);
    if (target.isDirectory())
        return failure ("not a file");

    if (target.existsAsFile() && isWriteProtected (target))
        return failure (writeProtectedText);

    if (! target.getParentDirectory().createDirectory())
        return failure ("the folder cannot be created");

    // The old file's permissions carry over to its replacement.
    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    if (const auto error = fillTemporary (temp.getFile(), writer, target, sync); error.isNotEmpty())
        return failure (error);

    if (! temp.overwriteTargetFileWithTemporary())
        return failure ("the file could not be replaced");

    // The rename itself is made durable too; a failure here leaves a complete file, so it is not reported.
    if (sync)
        syncFolder (target.getParentDirectory());
    return juce::Result::ok();
}

juce::Result SafeFileWriter::createWith (const juce::File& target,
                                         const std::function<bool (juce::OutputStream&)>& writer, Flush flush)
{
    const bool sync = flush == Flush::toDisk;
    const auto failure = [&target] (const juce::String& why)
    { return juce::Result::fail ("Could not write " + target.getFullPathName() + ": " + why); };

    if (target == juce::File())
        return failure ("not a file");

    // lstat: a link, even one that leads nowhere, takes the name as much as a file does.
    struct stat info
    {
    };
    const auto path = target.getFullPathName();
    if (::lstat (path.toRawUTF8(), &info) == 0)
        return failure (alreadyExistsText);
    if (! target.getParentDirectory().isDirectory())
        return failure ("the folder does not exist");

    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    if (const auto error = fillTemporary (temp.getFile(), writer, {}, sync); error.isNotEmpty())
        return failure (error);

    // Moved into place only while the name is free: whatever took it meanwhile stays.
    const auto tempPath = temp.getFile().getFullPathName();
    if (::renameat2 (AT_FDCWD, tempPath.toRawUTF8(), AT_FDCWD, path.toRawUTF8(), RENAME_NOREPLACE) != 0)
    {
        const auto error = errno;
        if (error == EEXIST)
            return failure (alreadyExistsText);
        if (error != EINVAL && error != ENOSYS)
            return failure (describeErrno (error));
        // A file system without that kind of rename: a hard link is made only under a free name as well.
        if (::link (tempPath.toRawUTF8(), path.toRawUTF8()) != 0)
            return failure (errno == EEXIST ? juce::String (alreadyExistsText) : describeErrno (errno));
    }

    if (sync)
        syncFolder (target.getParentDirectory());
    return juce::Result::ok();
}

juce::Result SafeFileWriter::write (const juce::File& target, const void* data, size_t numBytes, Flush flush)
{
    return writeWith (
        target, [data, numBytes] (juce::OutputStream& out) { return numBytes == 0 || out.write (data, numBytes); },
        flush);
}

juce::Result SafeFileWriter::writeText (const juce::File& target, const juce::String& text)
{
    return writeWith (target, [&text] (juce::OutputStream& out) { return out.writeText (text, false, false, nullptr); });
}

juce::Result SafeFileWriter::append (const juce::File& target, const void* data, size_t numBytes)
{
    const auto failure = [&target] (const juce::String& why)
    { return juce::Result::fail ("Could not write " + target.getFullPathName() + ": " + why); };

    if (target == juce::File() || target.isDirectory())
        return failure ("not a file");
    if (target.existsAsFile() && isWriteProtected (target))
        return failure (writeProtectedText);
    if (! target.getParentDirectory().createDirectory())
        return failure ("the folder cannot be created");

    // Opened without waiting, so that a named pipe with no reader (or a device) never holds the caller up; only a
    // regular file is appended to.
    const auto fd =
        ::open (target.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        return failure (errno == ENXIO ? juce::String (notRegularFileText) : describeErrno (errno));

    struct stat info
    {
    };
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (fd);
        return failure (notRegularFileText);
    }
    ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) & ~O_NONBLOCK);

    juce::String error;
    const bool ok = writeAll (fd, static_cast<const char*> (data), numBytes, error);
    if (::close (fd) != 0 && ok)
        return failure (describeErrno (errno));
    return ok ? juce::Result::ok() : failure (error);
}
