#include "skins/SkinImageDecoder.h"
#include "SkinFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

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

/** A GIF up to its first image's LZW code size: screen and image descriptor of the given sizes (the image's default
    to the screen's), no colour tables. */
juce::MemoryBlock gifHeader (uint8_t width, uint8_t height, const char* version = "GIF89a", uint8_t codeSize = 2,
                             uint16_t imageWidth = 0, uint16_t imageHeight = 0)
{
    imageWidth = imageWidth == 0 ? width : imageWidth;
    imageHeight = imageHeight == 0 ? height : imageHeight;
    std::vector<uint8_t> bytes (version, version + 6);
    bytes.insert (bytes.end(), { width, 0, height, 0, 0, 0, 0 });
    bytes.insert (bytes.end(), { ',', 0, 0, 0, 0, (uint8_t) imageWidth, (uint8_t) (imageWidth >> 8),
                                 (uint8_t) imageHeight, (uint8_t) (imageHeight >> 8), 0, codeSize });
    return juce::MemoryBlock (bytes.data(), bytes.size());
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
        { "gif cut before its code size", cut (gifHeader (2, 1), 22), false },
        { "gif image of 65535 x 65535 on a 1 x 1 screen", gifHeader (1, 1, "GIF89a", 2, 0xffff, 0xffff), false },
        { "gif image of 1 x 16384 on a 1 x 1 screen", gifHeader (1, 1, "GIF89a", 2, 1, 16384), true },
        { "gif code size 8", gifHeader (2, 1, "GIF89a", 8), true },
        { "gif code size 9", gifHeader (2, 1, "GIF89a", 9), false },
        { "gif code size 14", gifHeader (2, 1, "GIF89a", 14), false },
        { "gif code size 0", gifHeader (2, 1, "GIF89a", 0), false },
        { "png 2^32 - 1 square", pngHeader (0xffffffff, 0xffffffff), false },
    };
    for (const auto& [name, bytes, sane] : cases)
    {
        ASSERT_TRUE (SkinImageDecoder::looksLikeImage (bytes.getData(), bytes.getSize())) << name;
        EXPECT_EQ (SkinImageDecoder::hasSaneHeader (bytes.getData(), bytes.getSize()), sane) << name;
    }
}

namespace
{
// The decoder writes straight into the image's rows. The reference below is the conversion it replaced: libpng and
// libjpeg decode into a packed RGBA buffer, then every pixel goes through Image::BitmapData::setPixelColour.
juce::Image perPixel (const uint8_t* rgba, int width, int height, bool withAlpha)
{
    juce::Image image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, false);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        const auto* src = rgba + (size_t) y * (size_t) width * 4;
        for (int x = 0; x < width; ++x, src += 4)
            pixels.setPixelColour (x, y, juce::Colour (src[0], src[1], src[2], withAlpha ? src[3] : (uint8_t) 255));
    }
    return image;
}

juce::Image referencePng (const juce::MemoryBlock& bytes)
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory (&png, bytes.getData(), bytes.getSize()) == 0)
        return {};
    const bool withAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba (PNG_IMAGE_SIZE (png));
    if (png_image_finish_read (&png, nullptr, rgba.data(), 0, nullptr) == 0)
        return {};
    return perPixel (rgba.data(), (int) png.width, (int) png.height, withAlpha);
}

struct JpegJump
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

struct JpegReference
{
    jpeg_decompress_struct info {};
    JpegJump error {};
    std::vector<uint8_t> rgba, row;
};

bool referenceJpegInto (const juce::MemoryBlock& bytes, JpegReference& reference)
{
    reference.info.err = jpeg_std_error (&reference.error.manager);
    reference.error.manager.error_exit = [] (j_common_ptr info)
    { std::longjmp (reinterpret_cast<JpegJump*> (info->err)->jump, 1); };
    reference.error.manager.output_message = [] (j_common_ptr) {};
    if (setjmp (reference.error.jump) != 0)
        return false;

    auto& info = reference.info;
    jpeg_create_decompress (&info);
    jpeg_mem_src (&info, static_cast<const unsigned char*> (bytes.getData()), (unsigned long) bytes.getSize());
    jpeg_read_header (&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress (&info);
    reference.rgba.assign ((size_t) info.output_width * info.output_height * 4, 255);
    auto& row = reference.row;
    row.assign ((size_t) info.output_width * 3, 0);
    while (info.output_scanline < info.output_height)
    {
        auto* rowPointer = row.data();
        const auto y = (size_t) info.output_scanline;
        jpeg_read_scanlines (&info, &rowPointer, 1);
        for (size_t x = 0; x < info.output_width; ++x)
            std::copy_n (row.data() + x * 3, 3, reference.rgba.data() + (y * info.output_width + x) * 4);
    }
    jpeg_finish_decompress (&info);
    return true;
}

juce::Image referenceJpeg (const juce::MemoryBlock& bytes)
{
    JpegReference reference;
    const auto decoded = referenceJpegInto (bytes, reference);
    const auto width = (int) reference.info.output_width, height = (int) reference.info.output_height;
    jpeg_destroy_decompress (&reference.info);
    return decoded ? perPixel (reference.rgba.data(), width, height, false) : juce::Image();
}

juce::Image reference (const juce::MemoryBlock& bytes)
{
    return static_cast<const uint8_t*> (bytes.getData())[0] == 0x89 ? referencePng (bytes) : referenceJpeg (bytes);
}

/** Empty when both images hold the same format, size and pixel bytes (or both are null), else what differs. */
std::string pixelDifference (const juce::Image& actual, const juce::Image& expected)
{
    if (actual.isNull() || expected.isNull())
        return actual.isNull() == expected.isNull() ? "" : (actual.isNull() ? "null" : "not null");
    if (actual.getFormat() != expected.getFormat() || actual.getBounds() != expected.getBounds())
        return "format or size";
    const juce::Image::BitmapData a (actual, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b (expected, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (std::memcmp (a.getPixelPointer (x, y), b.getPixelPointer (x, y), (size_t) a.pixelStride) != 0)
                return "pixel " + std::to_string (x) + "," + std::to_string (y);
    return {};
}

/** A PNG written by libpng from pixels in the given simplified-API format (16-bit formats take 16-bit values). */
template <typename Sample>
juce::MemoryBlock libpngWrite (png_uint_32 format, int width, int height, const std::vector<Sample>& pixels,
                               const std::vector<uint8_t>& colourMap = {})
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    png.format = format;
    png.width = (png_uint_32) width;
    png.height = (png_uint_32) height;
    png.colormap_entries =
        (png_uint_32) (colourMap.size() / PNG_IMAGE_SAMPLE_CHANNELS (format & ~PNG_FORMAT_FLAG_COLORMAP));
    png_alloc_size_t size = 0;
    const void* map = colourMap.empty() ? nullptr : colourMap.data();
    EXPECT_NE (png_image_write_to_memory (&png, nullptr, &size, 0, pixels.data(), 0, map), 0) << png.message;
    juce::MemoryBlock bytes (size);
    EXPECT_NE (png_image_write_to_memory (&png, bytes.getData(), &size, 0, pixels.data(), 0, map), 0) << png.message;
    bytes.setSize (size);
    return bytes;
}

/** Samples 0 .. 255 (or 0 .. 65535) in a pattern that differs per channel, row and column. */
template <typename Sample>
std::vector<Sample> pattern (size_t count, uint32_t range = 256)
{
    std::vector<Sample> samples (count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = (Sample) ((i * 2654435761u + i / 3) % range);
    return samples;
}

/** RGBA pixels whose alpha runs through 0, 1, 128 and 255, with channels of 0, 255 and values between. */
std::vector<uint8_t> alphaRamp (int numPixels)
{
    static constexpr uint8_t alphas[] = { 0, 1, 128, 255, 127, 254 };
    auto pixels = pattern<uint8_t> ((size_t) numPixels * 4);
    for (size_t i = 0; i < (size_t) numPixels; ++i)
    {
        pixels[i * 4 + 3] = alphas[i % std::size (alphas)];
        if (i % 5 == 0)
            pixels[i * 4] = 255;
    }
    return pixels;
}

juce::MemoryBlock pngChunk (const char* type, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> chunk;
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back ((uint8_t) (data.size() >> shift));
    chunk.insert (chunk.end(), type, type + 4);
    chunk.insert (chunk.end(), data.begin(), data.end());
    const auto crc = (uint32_t) crc32 (0, chunk.data() + 4, (uInt) (chunk.size() - 4));
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back ((uint8_t) (crc >> shift));
    return juce::MemoryBlock (chunk.data(), chunk.size());
}

/** A PNG assembled from its layout: IHDR, the extra chunks, one IDAT of the filtered (filter 0) rows, IEND. With
    interlace, rows are given per pixel (bitsPerPixel a multiple of 8) and laid out in the seven Adam7 passes. */
juce::MemoryBlock assemblePng (uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType,
                               const std::vector<uint8_t>& packedRows, size_t rowBytes,
                               const std::vector<std::pair<const char*, std::vector<uint8_t>>>& chunks = {},
                               bool interlace = false, size_t pixelBytes = 0)
{
    std::vector<uint8_t> raw;
    if (! interlace)
    {
        for (size_t y = 0; y < height; ++y)
        {
            raw.push_back (0);
            raw.insert (raw.end(), packedRows.begin() + (long) (y * rowBytes),
                        packedRows.begin() + (long) ((y + 1) * rowBytes));
        }
    }
    else
    {
        static constexpr uint32_t passes[7][4] = { { 0, 0, 8, 8 }, { 4, 0, 8, 8 }, { 0, 4, 4, 8 }, { 2, 0, 4, 4 },
                                                   { 0, 2, 2, 4 }, { 1, 0, 2, 2 }, { 0, 1, 1, 2 } };
        for (const auto& [x0, y0, dx, dy] : passes)
        {
            if (x0 >= width || y0 >= height)
                continue;
            for (auto y = y0; y < height; y += dy)
            {
                raw.push_back (0);
                for (auto x = x0; x < width; x += dx)
                    raw.insert (raw.end(), packedRows.begin() + (long) (y * rowBytes + x * pixelBytes),
                                packedRows.begin() + (long) (y * rowBytes + (x + 1) * pixelBytes));
            }
        }
    }
    std::vector<uint8_t> compressed (compressBound ((uLong) raw.size()));
    auto compressedSize = (uLongf) compressed.size();
    EXPECT_EQ (compress2 (compressed.data(), &compressedSize, raw.data(), (uLong) raw.size(), 9), Z_OK);
    compressed.resize (compressedSize);

    std::vector<uint8_t> header;
    for (const auto value : { width, height })
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back ((uint8_t) (value >> shift));
    header.insert (header.end(), { depth, colourType, 0, 0, (uint8_t) (interlace ? 1 : 0) });

    const uint8_t signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    juce::MemoryBlock bytes (signature, sizeof (signature));
    bytes.append (pngChunk ("IHDR", header).getData(), 25);
    for (const auto& [type, data] : chunks)
    {
        const auto chunk = pngChunk (type, data);
        bytes.append (chunk.getData(), chunk.getSize());
    }
    const auto idat = pngChunk ("IDAT", compressed), iend = pngChunk ("IEND", {});
    bytes.append (idat.getData(), idat.getSize());
    bytes.append (iend.getData(), iend.getSize());
    return bytes;
}

/** A JPEG written by libjpeg from interleaved samples: 1 (grey), 3 (RGB) or 4 (CMYK) components. */
juce::MemoryBlock libjpegWrite (int width, int height, int components, int quality = 90)
{
    const auto samples = pattern<uint8_t> ((size_t) width * (size_t) height * (size_t) components);
    jpeg_compress_struct info {};
    jpeg_error_mgr error {};
    info.err = jpeg_std_error (&error);
    jpeg_create_compress (&info);
    unsigned char* output = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest (&info, &output, &size);
    info.image_width = (JDIMENSION) width;
    info.image_height = (JDIMENSION) height;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : (components == 3 ? JCS_RGB : JCS_CMYK);
    jpeg_set_defaults (&info);
    jpeg_set_quality (&info, quality, TRUE);
    jpeg_start_compress (&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        auto* row =
            const_cast<uint8_t*> (samples.data()) + (size_t) info.next_scanline * (size_t) width * (size_t) components;
        jpeg_write_scanlines (&info, &row, 1);
    }
    jpeg_finish_compress (&info);
    jpeg_destroy_compress (&info);
    juce::MemoryBlock bytes (output, size);
    std::free (output);
    return bytes;
}

juce::MemoryBlock flipByte (juce::MemoryBlock bytes, size_t at)
{
    static_cast<uint8_t*> (bytes.getData())[at] ^= 0x5a;
    return bytes;
}
} // namespace

TEST (SkinImageDecoder, DecodesEveryPixelFormatToWhatThePerPixelConversionMade)
{
    const auto ramp = alphaRamp (9 * 4);
    const std::vector<uint8_t> paletteWithAlpha = { 255, 0, 0, 0, 10, 200, 30, 1, 255, 255, 255, 128, 1, 2, 3, 255 };
    const std::vector<uint8_t> palette = { 255, 0, 0, 10, 200, 30, 255, 255, 255 };
    const auto paletteIndices = [] (size_t count, uint8_t entries)
    {
        auto indices = pattern<uint8_t> (count);
        for (auto& index : indices)
            index %= entries;
        return indices;
    };
    // 2-bit grey, 5 wide: two bytes a row, the last pixel in the top bits of the second byte.
    const std::vector<uint8_t> grey2 = { 0b00011011, 0b11000000, 0b10010011, 0b01000000 };
    // 4-bit palette of three entries, the second and third partly transparent through tRNS.
    const std::vector<uint8_t> palette4 = { 0x01, 0x20, 0x12, 0x10 };
    const auto rgba3x3 = alphaRamp (9);
    const auto bigPng = libpngWrite (PNG_FORMAT_RGB, 64, 64, pattern<uint8_t> (64 * 64 * 3));

    const std::tuple<const char*, juce::MemoryBlock, bool> cases[] = {
        { "grey, 13 wide", libpngWrite (PNG_FORMAT_GRAY, 13, 5, pattern<uint8_t> (13 * 5)), true },
        { "grey and alpha, 7 wide", libpngWrite (PNG_FORMAT_GA, 7, 3, pattern<uint8_t> (7 * 3 * 2)), true },
        { "rgb, 5 wide", libpngWrite (PNG_FORMAT_RGB, 5, 4, pattern<uint8_t> (5 * 4 * 3)), true },
        { "rgba, alpha 0, 1, 128, 255, 9 wide", libpngWrite (PNG_FORMAT_RGBA, 9, 4, ramp), true },
        { "palette with alpha", libpngWrite (PNG_FORMAT_RGBA_COLORMAP, 11, 3, paletteIndices (33, 4), paletteWithAlpha),
          true },
        { "opaque palette", libpngWrite (PNG_FORMAT_RGB_COLORMAP, 3, 2, paletteIndices (6, 3), palette), true },
        { "16-bit rgba", libpngWrite (PNG_FORMAT_LINEAR_RGB_ALPHA, 6, 3, pattern<uint16_t> (6 * 3 * 4, 65536)), true },
        { "16-bit grey", libpngWrite (PNG_FORMAT_LINEAR_Y, 3, 3, pattern<uint16_t> (9, 65536)), true },
        { "2-bit grey, assembled", assemblePng (5, 2, 2, 0, grey2, 2), true },
        { "4-bit palette with tRNS, assembled",
          assemblePng (3, 2, 4, 3, palette4, 2,
                       { { "PLTE", { 255, 0, 0, 0, 255, 0, 0, 0, 255 } }, { "tRNS", { 255, 128, 0 } } }),
          true },
        { "interlaced rgba, assembled", assemblePng (3, 3, 8, 6, rgba3x3, 12, {}, true, 4), true },
        { "jpeg rgb, 13 wide", libjpegWrite (13, 7, 3), true },
        { "jpeg grey, 9 wide", libjpegWrite (9, 5, 1), true },
        { "jpeg rgb, 1 x 1", libjpegWrite (1, 1, 3, 100), true },
        { "png cut in its data", cut (bigPng, bigPng.getSize() - 20), false },
        { "png with a damaged IDAT", flipByte (assemblePng (5, 2, 2, 0, grey2, 2), 8 + 25 + 10), false },
        { "png palette of 16 bits", assemblePng (1, 1, 16, 3, { 0, 0 }, 2), false },
        { "jpeg cmyk", libjpegWrite (8, 8, 4), false },
        { "jpeg cut before its scan", cut (libjpegWrite (8, 8, 3), 200), false },
    };
    for (const auto& [name, bytes, valid] : cases)
    {
        const auto decoded = SkinImageDecoder::decode (bytes.getData(), bytes.getSize());
        EXPECT_EQ (decoded.isValid(), valid) << name;
        EXPECT_EQ (pixelDifference (decoded, reference (bytes)), "") << name;
    }
}

TEST (SkinImageDecoder, PremultipliesAlphaWithTheFrameworksRounding)
{
    // One opaque-red-ish colour under every alpha: the rounding of (c * a + 0x7f) >> 8 shows at 1, 127, 128, 254.
    std::vector<uint8_t> pixels;
    for (int alpha = 0; alpha < 256; ++alpha)
        pixels.insert (pixels.end(), { 255, 201, 3, (uint8_t) alpha });
    const auto bytes = libpngWrite (PNG_FORMAT_RGBA, 256, 1, pixels);

    const auto image = SkinImageDecoder::decode (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (image.isARGB());
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int alpha = 0; alpha < 256; ++alpha)
    {
        const auto expected = juce::Colour ((uint8_t) 255, (uint8_t) 201, (uint8_t) 3, (uint8_t) alpha).getPixelARGB();
        const auto* actual = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (alpha, 0));
        EXPECT_EQ (actual->getNativeARGB(), expected.getNativeARGB()) << "alpha " << alpha;
    }
}

TEST (SkinImageDecoder, EveryShippedPictureDecodesToThePixelsItAlwaysHad)
{
    int compared = 0;
    for (const auto* archive : { "QE.zip", "QM.zip" })
    {
        juce::ZipFile zip (juce::File (QE_SOURCE_DIR).getChildFile ("resources/Skins").getChildFile (archive));
        ASSERT_GT (zip.getNumEntries(), 0) << archive;
        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
            juce::MemoryBlock bytes;
            ASSERT_TRUE (in != nullptr);
            in->readIntoMemoryBlock (bytes);
            if (bytes.getSize() < 2
                || (! juce::String (zip.getEntry (i)->filename).endsWithIgnoreCase (".png")
                    && ! juce::String (zip.getEntry (i)->filename).endsWithIgnoreCase (".jpg")))
                continue;
            const auto decoded = SkinImageDecoder::decode (bytes.getData(), bytes.getSize());
            EXPECT_TRUE (decoded.isValid()) << zip.getEntry (i)->filename;
            EXPECT_EQ (pixelDifference (decoded, reference (bytes)), "") << zip.getEntry (i)->filename;
            ++compared;
        }
    }
    EXPECT_GT (compared, 100);
}

namespace
{
/** A GIF assembled from its layout: a screen of the image's size with a global colour table, a comment block and an
    optional graphic control block, then one image (optionally with a local colour table and interlaced) whose LZW
    codes, each given with its width in bits, are packed least significant bit first into sub-blocks of 255 bytes. */
struct GifLayout
{
    int width = 1, height = 1;
    std::vector<uint8_t> globalColours = { 0, 0, 0, 255, 255, 255 }; // r, g, b of each entry: 2, 4, .. 256 of them
    std::vector<uint8_t> localColours;
    int transparent = -1;
    bool interlaced = false;
    int minimumCodeSize = 2;
    std::vector<std::pair<int, int>> codes;

    juce::MemoryBlock bytes() const
    {
        const auto tableFlags = [] (const std::vector<uint8_t>& colours)
        {
            int bits = 0;
            while ((size_t) (6 << bits) < colours.size())
                ++bits;
            return colours.empty() ? 0 : 0x80 | bits;
        };
        const auto le = [] (std::vector<uint8_t>& out, int value) {
            out.insert (out.end(), { (uint8_t) value, (uint8_t) (value >> 8) });
        };

        std::vector<uint8_t> out = { 'G', 'I', 'F', '8', '9', 'a' };
        le (out, width);
        le (out, height);
        out.insert (out.end(), { (uint8_t) tableFlags (globalColours), 0, 0 });
        out.insert (out.end(), globalColours.begin(), globalColours.end());
        out.insert (out.end(), { '!', 0xfe, 3, 'h', 'i', '!', 0 }); // a comment
        if (transparent >= 0)
            out.insert (out.end(), { '!', 0xf9, 4, 1, 0, 0, (uint8_t) transparent, 0 });
        out.insert (out.end(), { ',', 0, 0, 0, 0 });
        le (out, width);
        le (out, height);
        out.push_back ((uint8_t) (tableFlags (localColours) | (interlaced ? 0x40 : 0)));
        out.insert (out.end(), localColours.begin(), localColours.end());
        out.push_back ((uint8_t) minimumCodeSize);

        std::vector<uint8_t> packed;
        uint32_t bits = 0;
        int numBits = 0;
        for (const auto& [code, codeWidth] : codes)
        {
            bits |= (uint32_t) code << numBits;
            for (numBits += codeWidth; numBits >= 8; numBits -= 8, bits >>= 8)
                packed.push_back ((uint8_t) bits);
        }
        if (numBits > 0)
            packed.push_back ((uint8_t) bits);
        for (size_t at = 0; at < packed.size(); at += 255)
        {
            const auto length = std::min<size_t> (255, packed.size() - at);
            out.push_back ((uint8_t) length);
            out.insert (out.end(), packed.begin() + (long) at, packed.begin() + (long) (at + length));
        }
        out.insert (out.end(), { 0, ';' });
        return juce::MemoryBlock (out.data(), out.size());
    }
};

/** The codes of pixels written as one literal code each, with the widths a decoder reads them at: its table grows by
    one entry per code after the first, and each code is one bit wider once the table reaches (or, with a code size
    of 1, passes) the next power of two (12 bits at most; a full table stops growing). */
std::vector<std::pair<int, int>> literalCodes (const std::vector<uint8_t>& pixels, int minimumCodeSize)
{
    const int clear = 1 << minimumCodeSize;
    int width = minimumCodeSize + 1, next = clear + 2;
    std::vector<std::pair<int, int>> codes = { { clear, width } };
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        codes.emplace_back (pixels[i], width);
        if (i > 0 && next < 4096 && ++next >= 1 << width && width < 12)
            ++width;
    }
    codes.emplace_back (clear + 1, width);
    return codes;
}

std::vector<uint8_t> colourRamp (int entries)
{
    std::vector<uint8_t> colours;
    for (int i = 0; i < entries; ++i)
        colours.insert (colours.end(), { (uint8_t) i, (uint8_t) (255 - i), (uint8_t) (i * 7) });
    return colours;
}

juce::Image frameworkGif (const juce::MemoryBlock& bytes)
{
    juce::MemoryInputStream in (bytes, false);
    return juce::GIFImageFormat().decodeImage (in);
}
} // namespace

TEST (SkinImageDecoder, SoundGifsDecodeToWhatTheFrameworksDecoderMakesOfThem)
{
    const auto indices = [] (size_t count, int entries)
    {
        auto values = pattern<uint8_t> (count);
        for (auto& value : values)
            value = (uint8_t) (value % entries);
        return values;
    };

    GifLayout repeats; // clear, 0, then two codes one past the table: "0 0" and "0 0 0"; the table reaches 8 entries
    repeats.width = 6;
    repeats.codes = { { 4, 3 }, { 0, 3 }, { 6, 3 }, { 7, 3 }, { 5, 4 } };

    GifLayout chains; // 1 2 1 2 1 2 1: clear, 1, 2, then "1 2" (6), "1 2 1" (8, one past the table)
    chains.width = 7;
    chains.globalColours = colourRamp (4);
    chains.codes = { { 4, 3 }, { 1, 3 }, { 2, 3 }, { 6, 3 }, { 8, 4 }, { 5, 4 } };

    GifLayout wide; // 256 colours, every code width from 9 to 12 bits and a full table
    wide.width = 64;
    wide.height = 80;
    wide.globalColours = colourRamp (256);
    wide.minimumCodeSize = 8;
    wide.codes = literalCodes (indices (64 * 80, 256), 8);

    GifLayout local; // a local table over the global one, a transparent index, interlaced rows
    local.width = 5;
    local.height = 11;
    local.globalColours = colourRamp (8);
    local.localColours = colourRamp (4);
    local.transparent = 2;
    local.interlaced = true;
    local.minimumCodeSize = 3;
    local.codes = literalCodes (indices (5 * 11, 8), 3);

    GifLayout twoColours; // the smallest code size
    twoColours.width = 3;
    twoColours.height = 2;
    twoColours.minimumCodeSize = 1;
    twoColours.codes = literalCodes ({ 0, 1, 1, 0, 1, 0 }, 1);

    for (const auto* layout : { &repeats, &chains, &wide, &local, &twoColours })
    {
        const auto bytes = layout->bytes();
        const auto decoded = SkinImageDecoder::decode (bytes.getData(), bytes.getSize());
        ASSERT_TRUE (decoded.isValid()) << layout->width;
        EXPECT_EQ (decoded.isARGB(), layout->transparent >= 0);
        EXPECT_EQ (pixelDifference (decoded, frameworkGif (bytes)), "") << layout->width;
    }

    const auto chainsImage = SkinImageDecoder::decode (chains.bytes().getData(), chains.bytes().getSize());
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ (chainsImage.getPixelAt (x, 0),
                   juce::Colour ((uint8_t) (1 + x % 2), (uint8_t) (254 - x % 2), (uint8_t) (7 + 7 * (x % 2))))
            << x;
}

TEST (SkinImageDecoder, GifsTheFrameworksDecoderCannotSurviveAreRefused)
{
    // 28 bytes: an LZW code size of 14 made the framework's decoder clear tables of 2^14 entries inside its 2^12.
    const uint8_t codeSize14[] = { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0,  0, 0, 0, ',',
                                   0,   0,   0,   0,   1,   0,   1, 0, 0, 14, 1, 0, 0, ';' };
    // 29 bytes: a 1 x 1 screen holding an image of 65535 x 65535, which the framework's decoder allocated.
    const uint8_t hugeImage[] = { 'G', 'I', 'F', '8',  '9',  'a',  1,    0, 1, 0, 0,    0, 0, ',', 0,
                                  0,   0,   0,   0xff, 0xff, 0xff, 0xff, 0, 2, 2, 0x44, 1, 0, ';' };
    ASSERT_EQ (sizeof (codeSize14), 28u);
    ASSERT_EQ (sizeof (hugeImage), 29u);
    for (const auto& [bytes, size] : { std::pair<const uint8_t*, size_t> (codeSize14, sizeof (codeSize14)),
                                       std::pair<const uint8_t*, size_t> (hugeImage, sizeof (hugeImage)) })
    {
        EXPECT_FALSE (SkinImageDecoder::hasSaneHeader (bytes, size)) << size;
        EXPECT_TRUE (SkinImageDecoder::decode (bytes, size).isNull()) << size;
    }

    // Damaged data gives no picture: a code beyond the table, the end code or the end of the data before the last
    // pixel, a first code that is no colour.
    GifLayout damaged;
    damaged.width = 8; // more pixels than the codes below and the bits that pad their last byte make
    const std::vector<std::vector<std::pair<int, int>>> codeLists = {
        { { 4, 3 }, { 0, 3 }, { 7, 3 }, { 5, 3 } },
        { { 4, 3 }, { 0, 3 }, { 1, 3 }, { 5, 3 } },
        { { 4, 3 }, { 0, 3 }, { 1, 3 } },
        { { 4, 3 }, { 6, 3 }, { 0, 3 }, { 1, 3 }, { 1, 3 }, { 5, 3 } },
    };
    for (const auto& codes : codeLists)
    {
        damaged.codes = codes;
        const auto bytes = damaged.bytes();
        EXPECT_TRUE (SkinImageDecoder::decode (bytes.getData(), bytes.getSize()).isNull()) << codes.size();
    }
}
