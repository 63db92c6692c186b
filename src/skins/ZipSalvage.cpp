/*
 * Walks the bytes from one local header to the next, trusting each header's own sizes to find the
 * one after it. An entry that is merely unusable is skipped and the walk goes on; a header whose
 * sizes cannot be relied on ends it, because the next position would then be a guess.
 */
#include "ZipSalvage.h"

namespace
{
constexpr juce::uint32 localHeaderMark = 0x04034b50;
constexpr size_t localHeaderSize = 30;
constexpr int storedMethod = 0, deflatedMethod = 8;
constexpr int encryptedFlag = 1, sizesFollowFlag = 8;

juce::uint32 read16 (const juce::uint8* p) noexcept
{
    return (juce::uint32) p[0] | ((juce::uint32) p[1] << 8);
}

juce::uint32 read32 (const juce::uint8* p) noexcept
{
    return read16 (p) | (read16 (p + 2) << 16);
}

/** Inflates exactly expected bytes; false when the data gives fewer (cut or broken) or more. */
bool inflate (const juce::uint8* data, size_t size, size_t expected, juce::MemoryBlock& out)
{
    juce::MemoryInputStream compressed (data, size, false);
    juce::GZIPDecompressorInputStream inflater (&compressed, false, juce::GZIPDecompressorInputStream::deflateFormat,
                                                (juce::int64) expected);
    out.setSize (expected, false);
    const auto got = inflater.read (out.getData(), (int) expected);
    if (got != (int) expected)
        return false;
    // Asking for one byte more than expected exposes data that inflates to more than its header
    // stated.
    char extra = 0;
    return inflater.read (&extra, 1) <= 0;
}
} // namespace

std::vector<ZipSalvage::Entry> ZipSalvage::readEntries (const void* data, size_t size, juce::int64 maxEntryBytes)
{
    std::vector<Entry> entries;
    const auto* bytes = static_cast<const juce::uint8*> (data);
    size_t pos = 0;

    // The subtraction cannot wrap: pos starts at 0 and moves only after the checks below have
    // shown that the entry's data ends within size.
    while (bytes != nullptr && size - pos >= localHeaderSize && read32 (bytes + pos) == localHeaderMark)
    {
        const auto* header = bytes + pos;
        const auto flags = (int) read16 (header + 6);
        const auto method = (int) read16 (header + 8);
        const size_t compressedSize = read32 (header + 18);
        const size_t uncompressedSize = read32 (header + 22);
        const size_t nameLength = read16 (header + 26);
        const size_t extraLength = read16 (header + 28);

        const auto dataStart = pos + localHeaderSize + nameLength + extraLength;
        // Sizes written after the data cannot be trusted from here; nor can anything that runs past the end.
        if ((flags & sizesFollowFlag) != 0 || dataStart > size || compressedSize > size - dataStart)
            break;

        Entry entry;
        entry.name =
            juce::String::fromUTF8 (reinterpret_cast<const char*> (header + localHeaderSize), (int) nameLength);
        const auto* content = bytes + dataStart;
        // The position moves on before the entry is judged, so each continue below lands on the
        // next header. With pos 0, a 5-byte name, no extra field and 100 compressed bytes,
        // dataStart is 35 and pos becomes 135.
        pos = dataStart + compressedSize;

        const bool usable = (flags & encryptedFlag) == 0 && ! entry.name.endsWithChar ('/')
                            && (juce::int64) uncompressedSize <= maxEntryBytes;
        if (! usable)
            continue;

        if (method == storedMethod && compressedSize == uncompressedSize)
            entry.bytes.append (content, compressedSize);
        else if (method != deflatedMethod || ! inflate (content, compressedSize, uncompressedSize, entry.bytes))
            continue;

        entries.push_back (std::move (entry));
    }
    return entries;
}
