/*
 * Checks a block of bytes that reads as zero until written, can be zeroed again without moving,
 * and passes from owner to owner by move. Writes at the front, middle and end make sure that
 * clearing reaches the whole block. A moved-from, default-built or zero-sized buffer has a null
 * data pointer.
 */
#include "framework/ZeroPageBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
bool allZero (const ZeroPageBuffer& buffer)
{
    return std::all_of (buffer.data(), buffer.data() + buffer.size(), [] (uint8_t b) { return b == 0; });
}
} // namespace

TEST (ZeroPageBuffer, ReadsZeroUntilWrittenAndAgainAfterAClearInPlace)
{
    // Sizes that end inside a page and one that is not a multiple of anything in particular: the last byte counts.
    for (const size_t size : { (size_t) 1, (size_t) 4096, (size_t) 830336, (size_t) 2491008 + 3 })
    {
        SCOPED_TRACE (size);
        ZeroPageBuffer buffer (size);
        ASSERT_NE (buffer.data(), nullptr);
        ASSERT_EQ (buffer.size(), size);
        EXPECT_TRUE (allZero (buffer));

        auto* const where = buffer.data();
        buffer.data()[0] = 0x11;
        buffer.data()[size / 2] = 0x22;
        buffer.data()[size - 1] = 0x33;
        // With size 1 the three writes hit the same byte and the last one, 0x33, stays; with 4096
        // they land at 0, 2048 and 4095.
        EXPECT_EQ (buffer.data()[size / 2], size == 1 ? 0x33 : 0x22);
        EXPECT_EQ (buffer.data()[size - 1], 0x33);

        buffer.clear();
        EXPECT_EQ (buffer.data(), where) << "pointers into the block stay valid";
        EXPECT_TRUE (allZero (buffer));

        buffer.data()[size - 1] = 0x44; // still writable after the clear
        EXPECT_EQ (buffer.data()[size - 1], 0x44);
    }
}

TEST (ZeroPageBuffer, AMoveHandsTheBlockOverAndAnEmptyBufferIsHarmless)
{
    ZeroPageBuffer first (10000);
    first.data()[9999] = 7;
    auto* const where = first.data();

    ZeroPageBuffer second (std::move (first));
    EXPECT_EQ (first.data(), nullptr);
    EXPECT_EQ (first.size(), 0u);
    EXPECT_EQ (second.data(), where);
    EXPECT_EQ (second.data()[9999], 7);

    ZeroPageBuffer third (5);
    // third already owns 5 bytes, which the assignment has to replace with the moved block.
    third = std::move (second);
    EXPECT_EQ (third.data(), where);
    EXPECT_EQ (third.size(), 10000u);

    ZeroPageBuffer empty;
    empty.clear();
    EXPECT_EQ (empty.data(), nullptr);
    EXPECT_EQ (ZeroPageBuffer (0).data(), nullptr);
}
