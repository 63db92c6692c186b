/*
 * Decodes text made by JUCE's own toBase64Encoding, a byte count, a dot and then the characters,
 * and checks that the bytes survive. Texts whose count is missing, malformed or larger than the
 * characters can hold must be refused.
 */
#include "framework/Base64Block.h"

#include <gtest/gtest.h>

TEST (Base64Block, RoundTripsTheFrameworkForm)
{
    static constexpr char bytes[] = "\x01\x02\x03 some bytes\x00\xff"; // a zero and a high byte inside
    // sizeof counts past the embedded zero, where a string length would stop, and includes the
    // closing zero: 17 bytes in all.
    juce::MemoryBlock original (bytes, sizeof (bytes));
    juce::MemoryBlock decoded;
    ASSERT_TRUE (Base64Block::decode (original.toBase64Encoding(), decoded));
    EXPECT_EQ (decoded, original);
}

TEST (Base64Block, RefusesSizesTheTextCannotHold)
{
    const char* cases[] = {
        "",
        "no dot here",
        ".abc",
        "-1.abcd",
        "12x.abcd",
        "4294967295.abcd",                                          // a size far beyond the characters
        "2222222222222222222222222222266910693.2222222222222.222+", // overflowing digits
        "100.abcd",                                                 // 100 bytes from 4 characters
    };
    for (const auto* text : cases)
    {
        // The block starts with one byte, so a size of 0 proves that a refused text also clears
        // the old content.
        juce::MemoryBlock block ("x", 1);
        EXPECT_FALSE (Base64Block::decode (text, block)) << text;
        EXPECT_EQ (block.getSize(), 0u) << text;
    }
}
