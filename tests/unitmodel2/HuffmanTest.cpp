/*
 * Checks the Huffman coder by known streams, by random round trips and by damaged input. A stream
 * holds the code tree first, then the codes, then zero bits up to a full byte, and it does not
 * store the length of the data. Huffman_Uncompress therefore needs the output size and reports
 * failure when the bits run out, while Huffman_UncompressAvailable decodes until they do and tells
 * how many bytes are sure.
 */
#include "unitmodel2/Huffman.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
// A stream can be longer than its input because the tree comes with it, so the buffer gets extra
// room and is cut to the returned length afterwards.
std::vector<uint8_t> compress (const std::vector<uint8_t>& input)
{
    std::vector<uint8_t> out (input.size() + huffmanMaxOverheadBytes, 0);
    const auto length = Huffman_Compress (input.data(), out.data(), static_cast<unsigned int> (input.size()));
    out.resize (static_cast<size_t> (length));
    return out;
}

// The result reaches the caller through ok alone. Without it a refused stream cannot be told from
// a good one, as the buffer comes back either way.
std::vector<uint8_t> uncompress (const std::vector<uint8_t>& stream, size_t outSize, bool* ok = nullptr)
{
    std::vector<uint8_t> out (outSize, 0);
    const auto result = Huffman_Uncompress (stream.data(), out.data(), static_cast<unsigned int> (stream.size()),
                                            static_cast<unsigned int> (outSize));
    if (ok != nullptr)
        *ok = result;
    return out;
}
} // namespace

TEST (Huffman, ProducesTheKnownStreams)
{
    // In the tree a 0 bit is an inner node and a 1 bit a leaf followed by its 8-bit value. The
    // first stream reads 0, leaf 61, 0, leaf 63, leaf 62, which is 29 bits; then come the codes 0,
    // 11 and 10, which makes 34 bits in 5 bytes. One 61 and four of them give the same two bytes,
    // so only the output size tells them apart.
    const std::tuple<const char*, std::vector<uint8_t>, std::vector<uint8_t>> cases[] = {
        { "three equal weights", { 0x61, 0x62, 0x63 }, { 0x58, 0x56, 0x3B, 0x13, 0x80 } },
        { "one value four times", { 0x61, 0x61, 0x61, 0x61 }, { 0xB0, 0x80 } },
        { "a single byte: leaf and one 0 bit", { 0x61 }, { 0xB0, 0x80 } },
        { "equal counts: the higher value gets code 0", { 0x10, 0x20 }, { 0x48, 0x22, 0x10 } },
        { "empty input", {}, {} },
    };

    for (const auto& [name, input, expected] : cases)
    {
        EXPECT_EQ (compress (input), expected) << name;
        bool ok = false;
        EXPECT_EQ (uncompress (expected, input.size(), &ok), input) << name;
        EXPECT_TRUE (ok) << name;
    }
}

TEST (Huffman, GivesEveryValueEightBitsWhenAll256OccurOnce)
{
    std::vector<uint8_t> input (256);
    for (int i = 0; i < 256; ++i)
        input[static_cast<size_t> (i)] = static_cast<uint8_t> (i);

    const auto stream = compress (input);
    // 255 inner nodes of 1 bit and 256 leaves of 9 bits make 2559 bits; with 2048 bits of codes
    // the stream takes 576 bytes, 320 more than the input.
    EXPECT_EQ (stream.size(), (2559u + 256u * 8u + 7u) / 8u); // tree of 511 nodes, then 256 codes of 8 bits
    EXPECT_EQ (uncompress (stream, input.size()), input);
}

TEST (Huffman, LeavesTheTrailingBitsClearWhateverTheBufferHeld)
{
    const std::vector<uint8_t> input { 0x61, 0x62, 0x63 };
    std::vector<uint8_t> out (input.size() + huffmanMaxOverheadBytes, 0xFF);
    ASSERT_EQ (Huffman_Compress (input.data(), out.data(), 3), 5);
    // The codes end two bits into this byte; the other six must be cleared although the buffer
    // held ones.
    EXPECT_EQ (out[4], 0x80);
    EXPECT_EQ (out[5], 0xFF); // past the stream nothing is written
}

TEST (Huffman, RoundTripsRandomPresetSizedInputs)
{
    // The fixed seed repeats the same inputs on every run. An alphabet of 1 yields a single
    // repeated value, the case where the tree is one leaf.
    std::mt19937 random (7);
    for (int round = 0; round < 40; ++round)
    {
        const auto size = static_cast<size_t> (random() % 8192 + 1);
        const int alphabet = static_cast<int> (random() % 256) + 1;
        std::vector<uint8_t> input (size);
        for (auto& b : input)
            b = static_cast<uint8_t> (random() % static_cast<unsigned> (alphabet));

        const auto stream = compress (input);
        ASSERT_LE (stream.size(), input.size() + huffmanMaxOverheadBytes);
        bool ok = false;
        EXPECT_EQ (uncompress (stream, input.size(), &ok), input) << "round " << round;
        EXPECT_TRUE (ok);
    }
}

TEST (Huffman, DecodingFewerBytesGivesTheFirstBytes)
{
    const std::vector<uint8_t> input { 1, 2, 3, 4, 5, 1, 1, 2 };
    const auto out = uncompress (compress (input), 5);
    EXPECT_EQ (out, std::vector<uint8_t> (input.begin(), input.begin() + 5));
}

TEST (Huffman, RefusesDamagedStreamsWithoutReadingPastThem)
{
    // 37 and 200 share no factor, so all 200 values occur, three times each, which gives a large
    // tree. The cuts therefore fall inside the tree as well as inside the codes.
    std::vector<uint8_t> input (600);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<uint8_t> ((i * 37) % 200);
    const auto stream = compress (input);

    for (size_t cut = 1; cut < stream.size(); cut += 7)
    {
        // Exactly the cut bytes, on the heap, so a read past them is caught by the sanitizers.
        std::vector<uint8_t> truncated (stream.begin(), stream.begin() + static_cast<std::ptrdiff_t> (cut));
        bool ok = true;
        uncompress (truncated, input.size(), &ok);
        EXPECT_FALSE (ok) << "cut at " << cut;
    }

    bool ok = true;
    uncompress (std::vector<uint8_t> (400, 0x00), 10, &ok); // every bit an inner node: more than 511 nodes
    EXPECT_FALSE (ok);
    // An empty stream is refused here because ten bytes are wanted; with no bytes wanted it is
    // accepted, as in the known streams.
    uncompress ({}, 10, &ok);
    EXPECT_FALSE (ok);
}

TEST (Huffman, DecodesUntilTheBitsRunOutAndTellsWhichBytesMayBePadding)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> stream;
        unsigned int maxOut;
        std::vector<uint8_t> expected;
        // How many leading bytes cannot be padding. Padding is zero bits only, so a code with a 1
        // bit in it is real, and so is each byte before it.
        unsigned int firm;
    };
    const Case cases[] = {
        // a = 0, c = 10, b = 11: the six padding bits decode to six more a's, none of them sure.
        { "padding of a one-bit code",
          { 0x58, 0x56, 0x3B, 0x13, 0x80 },
          100,
          { 'a', 'b', 'c', 'a', 'a', 'a', 'a', 'a', 'a' },
          3 },
        { "limited by the output size", { 0x58, 0x56, 0x3B, 0x13, 0x80 }, 4, { 'a', 'b', 'c', 'a' }, 3 },
        // One leaf: each byte takes one 0 bit, so seven bits give seven bytes; any of them may be padding.
        { "one leaf", { 0xB0, 0x80 }, 100, std::vector<uint8_t> (7, 0x61), 0 },
        { "codes cut in the middle", { 0x58, 0x56, 0x3B, 0x13 }, 100, { 'a', 'b' }, 2 },
        { "only zero bits after the tree", { 0x58, 0x56, 0x3B, 0x10 }, 100, { 'a', 'a', 'a' }, 0 },
        { "empty stream", {}, 100, {}, 0 },
    };

    for (const auto& c : cases)
    {
        std::vector<uint8_t> out (c.maxOut, 0);
        // 99 matches none of the cases, so a call that leaves the count unwritten is noticed.
        unsigned int firm = 99;
        const auto written =
            Huffman_UncompressAvailable (c.stream.data(), out.data(), (unsigned) c.stream.size(), c.maxOut, &firm);
        ASSERT_EQ (written, (int) c.expected.size()) << c.name;
        EXPECT_EQ (std::vector<uint8_t> (out.begin(), out.begin() + written), c.expected) << c.name;
        EXPECT_EQ (firm, c.firm) << c.name;
    }
}

TEST (Huffman, DecodingUntilTheBitsRunOutGivesBackEveryInputAndRefusesABrokenTree)
{
    std::mt19937 random (9);
    for (int round = 0; round < 40; ++round)
    {
        std::vector<uint8_t> input (static_cast<size_t> (random() % 3000 + 1));
        const int alphabet = static_cast<int> (random() % 256) + 1;
        for (auto& b : input)
            b = static_cast<uint8_t> (random() % static_cast<unsigned> (alphabet));

        const auto stream = compress (input);
        // The extra 16 bytes leave room for stray bytes decoded from padding, which would
        // otherwise be cut off by the output size and go unchecked.
        std::vector<uint8_t> out (input.size() + 16, 0);
        unsigned int firm = 0;
        const auto written = Huffman_UncompressAvailable (stream.data(), out.data(), (unsigned) stream.size(),
                                                          (unsigned) out.size(), &firm);
        SCOPED_TRACE (round);
        ASSERT_GE (written, (int) input.size());
        EXPECT_LE (written, (int) input.size() + 7); // at most one stray byte per padding bit
        EXPECT_LE (firm, input.size());
        EXPECT_TRUE (std::equal (input.begin(), input.end(), out.begin()));
        // Every byte after the sure ones decodes from zero bits alone: one value, repeated.
        EXPECT_TRUE (
            std::all_of (out.begin() + firm, out.begin() + written, [&] (uint8_t b) { return b == out[firm]; }));
    }

    std::vector<uint8_t> inner (400, 0x00); // every bit an inner node: more than 511 nodes
    std::vector<uint8_t> out (10);
    EXPECT_EQ (Huffman_UncompressAvailable (inner.data(), out.data(), (unsigned) inner.size(), 10), -1);
    // 16 of the tree's 29 bits. Codes cut short still give the bytes before the cut, but without a
    // complete tree nothing can be decoded, hence -1.
    const std::vector<uint8_t> treeCut { 0x58, 0x56 };
    EXPECT_EQ (Huffman_UncompressAvailable (treeCut.data(), out.data(), 2, 10), -1);
}
