#include "BoundedFileReader.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::Result failure (const juce::File& file, const juce::String& reason)
{
    return juce::Result::fail (file.getFullPathName() + " " + reason);
}

struct ScopedDescriptor
{
    explicit ScopedDescriptor (int d) noexcept
      : descriptor (d)
    {
    }
    ~ScopedDescriptor()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }
    ScopedDescriptor (const ScopedDescriptor&) = delete;
    ScopedDescriptor& operator= (const ScopedDescriptor&) = delete;

    int descriptor;
};
} // namespace

namespace BoundedFileReader
{
bool isRegularFile (const juce::File& file)
{
    struct stat info
    {
    };
    return file != juce::File() && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}

EntryKind examine (const juce::File& file)
{
    struct stat info
    {
    };
    if (file == juce::File() || ::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return EntryKind::missing;
    if (S_ISLNK (info.st_mode))
        return EntryKind::link;
    if (S_ISDIR (info.st_mode))
        return EntryKind::folder;
    return S_ISREG (info.st_mode) ? EntryKind::regularFile : EntryKind::special;
}

namespace
{
/** Reads file whole into storage through one read sized by the file's length (a file that grows while it is read
    takes more rounds); with headOnly, its first maxBytes at most and a longer file is no failure. Storage offers
    resize (n) and data(); on failure it is emptied. */
template <typename Storage>
juce::Result readInto (const juce::File& file, size_t maxBytes, Storage& storage, bool headOnly = false)
{
    storage.resize (0);
    if (file == juce::File())
        return juce::Result::fail ("No file was named");

    // Non-blocking, so that opening a named pipe with no writer returns at once; the type is checked on what was
    // opened, not on the name, so a link swapped in between cannot slip a device through.
    const ScopedDescriptor fd (::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.descriptor < 0)
        return failure (file, "could not be opened: " + juce::String (std::strerror (errno)));

    struct stat info
    {
    };
    if (::fstat (fd.descriptor, &info) != 0)
        return failure (file, "could not be examined: " + juce::String (std::strerror (errno)));
    if (! S_ISREG (info.st_mode))
        return failure (file, "is not a regular file");
    const auto tooLarge = [&]
    {
        storage.resize (0);
        return failure (file, "is larger than " + juce::String ((juce::int64) maxBytes) + " bytes");
    };
    if (info.st_size < 0 || (! headOnly && static_cast<unsigned long long> (info.st_size) > maxBytes))
        return tooLarge();

    // The size may change while reading: room for one byte more than the file holds, to notice a file that grew.
    size_t room = headOnly ? static_cast<size_t> (juce::jmin (static_cast<unsigned long long> (info.st_size) + 1,
                                                              static_cast<unsigned long long> (maxBytes)))
                           : static_cast<size_t> (info.st_size) + 1;
    storage.resize (room);
    size_t total = 0;
    for (;;)
    {
        if (total == room)
        {
            if (headOnly && total >= maxBytes)
                break;
            if (total > maxBytes)
                return tooLarge();
            room = juce::jmin (headOnly ? maxBytes : maxBytes + 1, room * 2 + 4096);
            storage.resize (room);
        }

        auto* at = reinterpret_cast<char*> (storage.data()) + total;
        const auto got = ::read (fd.descriptor, at, room - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            const auto reason = juce::String (std::strerror (errno));
            storage.resize (0);
            return failure (file, "could not be read: " + reason);
        }
        if (got == 0)
            break;
        total += static_cast<size_t> (got);
    }

    if (! headOnly && total > maxBytes)
        return tooLarge();

    storage.resize (total);
    return juce::Result::ok();
}

/** A MemoryBlock seen as storage: growing keeps what was read. */
struct MemoryBlockStorage
{
    juce::MemoryBlock& block;
    void resize (size_t size) { block.setSize (size, false); }
    void* data() { return block.getData(); }
};
} // namespace

juce::Result read (const juce::File& file, size_t maxBytes, juce::MemoryBlock& destination)
{
    MemoryBlockStorage storage { destination };
    return readInto (file, maxBytes, storage);
}

juce::Result readHead (const juce::File& file, size_t maxBytes, juce::MemoryBlock& destination)
{
    MemoryBlockStorage storage { destination };
    return readInto (file, maxBytes, storage, true);
}

juce::Result read (const juce::File& file, size_t maxBytes, std::vector<uint8_t>& destination)
{
    return readInto (file, maxBytes, destination);
}

juce::Result readText (const juce::File& file, size_t maxBytes, juce::String& destination)
{
    destination.clear();
    juce::MemoryBlock block;
    const auto result = read (file, maxBytes, block);
    if (result.wasOk())
        destination = juce::String::createStringFromData (block.getData(), static_cast<int> (block.getSize()));
    return result;
}
} // namespace BoundedFileReader
