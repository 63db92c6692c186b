#include "skins/SkinImageDecoder.h"
#include "SkinFixtures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace SkinFixtures;

namespace
{
/** A PNG signature and IHDR chunk written from the layout (CRC left zero: the header check does not read it). */
juce::MemoryBlock pngHeader (juce::uint32 width, juce::uint32 height, uint8_t depth = 8, uint8_t colourType = 6,
                             uint8_t interlace = 0)
{
    std::vector<uint8_t> bytes = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R' };
    for (const auto value : { width, height })
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back ((uint8_t) (value >> shift));
    bytes.insert (bytes.end(), { depth, colourType, 0, 0, interlace, 0, 0, 0, 0 });
    return juce::MemoryBlock (bytes.data(), bytes.size());
}

juce::MemoryBlock jpeg()
{
    juce::Image image (juce::Image::RGB, 8, 8, true);
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    juce::JPEGImageFormat().writeImageToStream (image, out);
    out.flush();
    return bytes;
}

juce::MemoryBlock gifHeader (uint8_t width, uint8_t height, const char* version = "GIF89a")
{
    juce::MemoryBlock bytes (version, 6);
    const uint8_t screen[] = { width, 0, height, 0, 0, 0, 0 };
    bytes.append (screen, sizeof (screen));
    return bytes;
}

juce::MemoryBlock cut (juce::MemoryBlock bytes, size_t size)
{
    bytes.setSize (size);
    return bytes;
}
} // namespace

TEST (SkinImageDecoder, HeaderCheckReadsSizeAndFormatWithoutDecoding)
{
    const std::tuple<const char*, juce::MemoryBlock, bool> cases[] = {
        { "png", png(), true },
        { "png header, no body", pngHeader (640, 480), true }, // the body is only read when decoded
        { "png 16384 x 16384", pngHeader (16384, 16384), true },
        { "png over the pixel limit", pngHeader (16385, 16384), false },
        { "png width 0", pngHeader (0, 10), false },
        { "png 2^32 - 1 wide", pngHeader (0xffffffff, 1), false },
        { "png bit depth 3", pngHeader (4, 4, 3), false },
        { "png colour type 5", pngHeader (4, 4, 8, 5), false },
        { "png interlace 2", pngHeader (4, 4, 8, 6, 2), false },
        { "png cut in IHDR", cut (png(), 28), false },
        { "png signature only", cut (png(), 8), false },
        { "jpeg", jpeg(), true },
        { "jpeg cut before its frame header", cut (jpeg(), 40), false },
        { "gif", gifHeader (2, 1), true },
        { "gif87a", gifHeader (2, 1, "GIF87a"), true },
        { "gif height 0", gifHeader (2, 0), false },
        { "gif unknown version", gifHeader (2, 1, "GIF90a"), false },
        { "gif cut", cut (gifHeader (2, 1), 8), false },
    };
    for (const auto& [name, bytes, sane] : cases)
    {
        ASSERT_TRUE (SkinImageDecoder::looksLikeImage (bytes.getData(), bytes.getSize())) << name;
        EXPECT_EQ (SkinImageDecoder::hasSaneHeader (bytes.getData(), bytes.getSize()), sane) << name;
    }
}
