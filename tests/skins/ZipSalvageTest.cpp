// Entries read one by one from an archive whose directory is gone, on archives built byte by byte from the zip
// layout: local headers, stored and deflated data, and the ways a cut or hostile archive ends the walk.

#include "skins/ZipSalvage.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct RawEntry
{
    juce::String name;
    juce::MemoryBlock content;
    bool deflate = false;
    int flags = 0;
    int claimedCompressedExtra = 0; // added to the compressed size the header claims
};

void put16 (juce::MemoryOutputStream& out, int value)
{
    out.writeShort ((short) value);
}

juce::MemoryBlock rawDeflate (const juce::MemoryBlock& content)
{
    juce::MemoryBlock packed;
    {
        juce::MemoryOutputStream out (packed, false);
        juce::GZIPCompressorOutputStream deflater (out, 9, juce::GZIPCompressorOutputStream::windowBitsRaw);
        deflater.write (content.getData(), content.getSize());
    }
    return packed;
}

/** Local headers and data only, the way an archive cut before its directory looks. */
juce::MemoryBlock localEntries (const std::vector<RawEntry>& entries)
{
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    for (const auto& entry : entries)
    {
        const auto data = entry.deflate ? rawDeflate (entry.content) : entry.content;
        out.writeInt (0x04034b50);
        put16 (out, 20);                    // version needed
        put16 (out, entry.flags);           // flags
        put16 (out, entry.deflate ? 8 : 0); // method
        put16 (out, 0);                     // time
        put16 (out, 0);                     // date
        out.writeInt (0);                   // CRC, not checked
        out.writeInt ((int) data.getSize() + entry.claimedCompressedExtra);
        out.writeInt ((int) entry.content.getSize());
        put16 (out, (int) entry.name.getNumBytesAsUTF8());
        put16 (out, 4); // extra field
        out.write (entry.name.toRawUTF8(), entry.name.getNumBytesAsUTF8());
        out.writeInt (0x00000000);
        out.write (data.getData(), data.getSize());
    }
    out.flush();
    return bytes;
}

juce::MemoryBlock content (const juce::String& text, int repeats = 20)
{
    juce::MemoryBlock block;
    for (int i = 0; i < repeats; ++i)
        block.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return block;
}

juce::StringArray namesOf (const std::vector<ZipSalvage::Entry>& entries)
{
    juce::StringArray names;
    for (const auto& entry : entries)
        names.add (entry.name);
    return names;
}

constexpr juce::int64 limit = 1 << 20;
} // namespace

TEST (ZipSalvage, ReadsStoredAndDeflatedEntriesUpToTheFirstThatDoesNotHoldTogether)
{
    const auto first = content ("stored picture ");
    const auto second = content ("deflated picture ", 50);
    const auto whole = localEntries ({ { "a.png", first }, { "dir/b.png", second, true }, { "c.png", first, true } });

    const auto all = ZipSalvage::readEntries (whole.getData(), whole.getSize(), limit);
    ASSERT_EQ (namesOf (all), juce::StringArray ({ "a.png", "dir/b.png", "c.png" }));
    EXPECT_EQ (all[0].bytes, first);
    EXPECT_EQ (all[1].bytes, second);
    EXPECT_EQ (all[2].bytes, first);

    // Cut anywhere inside the last entry: the entries before it, whole, and nothing of the cut one.
    const auto lastStart = localEntries ({ { "a.png", first }, { "dir/b.png", second, true } }).getSize();
    for (auto cut : { lastStart + 3, lastStart + 40, whole.getSize() - 1 })
    {
        SCOPED_TRACE ((int) cut);
        const auto kept = ZipSalvage::readEntries (whole.getData(), cut, limit);
        EXPECT_EQ (namesOf (kept), juce::StringArray ({ "a.png", "dir/b.png" }));
    }
}

TEST (ZipSalvage, PassesOverWhatItCannotTrust)
{
    const auto body = content ("body ");
    struct Case
    {
        const char* what;
        std::vector<RawEntry> entries;
        juce::StringArray expected;
    };
    const Case cases[] = {
        { "an encrypted entry is passed over", { { "secret.png", body, false, 1 }, { "b.png", body } }, { "b.png" } },
        { "a folder is passed over", { { "folder/", {} }, { "b.png", body } }, { "b.png" } },
        { "sizes after the data end the walk",
          { { "a.png", body }, { "late.png", body, true, 8 }, { "c.png", body } },
          { "a.png" } },
        { "a size beyond the end ends the walk",
          { { "a.png", body }, { "long.png", body, false, 0, 1 << 30 } },
          { "a.png" } },
        { "stored sizes that differ give nothing after them",
          { { "odd.png", body, false, 0, 3 }, { "b.png", body } },
          {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto bytes = localEntries (c.entries);
        EXPECT_EQ (namesOf (ZipSalvage::readEntries (bytes.getData(), bytes.getSize(), limit)), c.expected);
    }

    // Entries larger than the limit are passed over; bytes that are no archive give nothing.
    const auto big = localEntries ({ { "big.png", content ("x", 5000), true }, { "b.png", body } });
    EXPECT_EQ (namesOf (ZipSalvage::readEntries (big.getData(), big.getSize(), 4096)), juce::StringArray ("b.png"));
    const juce::String garbage ("PK\x03 this is no archive");
    EXPECT_TRUE (ZipSalvage::readEntries (garbage.toRawUTF8(), garbage.getNumBytesAsUTF8(), limit).empty());
    EXPECT_TRUE (ZipSalvage::readEntries (nullptr, 0, limit).empty());
}
