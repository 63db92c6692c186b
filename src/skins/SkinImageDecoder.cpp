#include "SkinImageDecoder.h"

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include <jpeglib.h>
#include <png.h>

namespace
{
bool startsWith (const void* data, size_t numBytes, std::initializer_list<uint8_t> magic)
{
    if (numBytes < magic.size())
        return false;
    return std::equal (magic.begin(), magic.end(), static_cast<const uint8_t*> (data));
}

bool isPng (const void* data, size_t numBytes)
{
    return startsWith (data, numBytes, { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a });
}

bool isJpeg (const void* data, size_t numBytes)
{
    return startsWith (data, numBytes, { 0xff, 0xd8 });
}

// The byte order of the image's pixel formats, so the decoders can write straight into an image's rows.
constexpr bool argbIsBgra = juce::PixelARGB::indexB == 0 && juce::PixelARGB::indexG == 1 && juce::PixelARGB::indexR == 2
                            && juce::PixelARGB::indexA == 3;
constexpr bool argbIsRgba = juce::PixelARGB::indexR == 0 && juce::PixelARGB::indexG == 1 && juce::PixelARGB::indexB == 2
                            && juce::PixelARGB::indexA == 3;
constexpr bool argbIsArgb = juce::PixelARGB::indexA == 0 && juce::PixelARGB::indexR == 1 && juce::PixelARGB::indexG == 2
                            && juce::PixelARGB::indexB == 3;
constexpr bool rgbIsBgr = juce::PixelRGB::indexB == 0 && juce::PixelRGB::indexG == 1 && juce::PixelRGB::indexR == 2;
static_assert (argbIsBgra || argbIsRgba || argbIsArgb, "unexpected ARGB pixel layout");

constexpr png_uint_32 pngFormatFor (bool withAlpha)
{
    if (! withAlpha)
        return rgbIsBgr ? PNG_FORMAT_BGR : PNG_FORMAT_RGB;
    return argbIsBgra ? PNG_FORMAT_BGRA : (argbIsRgba ? PNG_FORMAT_RGBA : PNG_FORMAT_ARGB);
}

/** Premultiplies an ARGB image's pixels in place with the framework's own rounding, so every pixel equals what
    Image::BitmapData::setPixelColour makes of the unpremultiplied colour. */
void premultiplyRows (const juce::Image::BitmapData& pixels)
{
    for (int y = 0; y < pixels.height; ++y)
    {
        auto* pixel = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));
        for (int x = 0; x < pixels.width; ++x)
            pixel[x].premultiply();
    }
}

/** Finishes a PNG read into the image's rows, in the image's own byte order. Where the rows cannot take libpng's
    output directly, the pixels go through a packed buffer, one copy per row. */
bool finishPngInto (png_image& png, const juce::Image::BitmapData& pixels)
{
    const auto pixelBytes = (int) PNG_IMAGE_PIXEL_SIZE (png.format);
    const auto componentBytes = (int) PNG_IMAGE_PIXEL_COMPONENT_SIZE (png.format);
    if (pixels.pixelStride == pixelBytes && pixels.lineStride % componentBytes == 0)
        return png_image_finish_read (&png, nullptr, pixels.data, pixels.lineStride / componentBytes, nullptr) != 0;

    juce::HeapBlock<uint8_t> buffer (PNG_IMAGE_SIZE (png));
    if (png_image_finish_read (&png, nullptr, buffer.get(), 0, nullptr) == 0)
        return false;
    const auto rowBytes = (size_t) PNG_IMAGE_ROW_STRIDE (png) * (size_t) componentBytes;
    for (int y = 0; y < pixels.height; ++y)
        std::memcpy (pixels.getLinePointer (y), buffer.get() + (size_t) y * rowBytes, rowBytes);
    return true;
}

bool isSaneSize (juce::int64 width, juce::int64 height)
{
    // Divided, not multiplied: two 32-bit sizes multiply past the range of a 64-bit number.
    return width > 0 && height > 0 && width <= SkinImageDecoder::maxPixels / height;
}

juce::Image decodePng (const void* data, size_t numBytes)
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory (&png, data, numBytes) == 0)
        return {};

    if (! isSaneSize (png.width, png.height))
    {
        png_image_free (&png);
        return {};
    }

    const bool withAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = pngFormatFor (withAlpha);
    juce::Image image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, (int) png.width, (int) png.height, false);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    if (! finishPngInto (png, pixels))
    {
        png_image_free (&png);
        return {};
    }
    if (withAlpha)
        premultiplyRows (pixels);
    return image;
}

struct JpegError
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegErrorExit (j_common_ptr info)
{
    std::longjmp (reinterpret_cast<JpegError*> (info->err)->jump, 1);
}

void jpegSilence (j_common_ptr) {}

/** Everything a JPEG decode touches after its error jump is set: owned by the caller, outside the frame that holds
    the jump, so the jump skips no destructor and leaves nothing stale that is used afterwards. */
struct JpegDecoding
{
    jpeg_decompress_struct info {};
    JpegError error {};
    juce::Image image;
    std::optional<juce::Image::BitmapData> pixels;
};

constexpr J_COLOR_SPACE jpegRgbSpace = rgbIsBgr ? JCS_EXT_BGR : JCS_EXT_RGB;

/** Decodes straight into the image's rows, in the image's own byte order. */
bool decodeJpegInto (const void* data, size_t numBytes, JpegDecoding& decoding)
{
    auto& info = decoding.info;
    info.err = jpeg_std_error (&decoding.error.manager);
    decoding.error.manager.error_exit = jpegErrorExit;
    decoding.error.manager.output_message = jpegSilence;

    if (setjmp (decoding.error.jump) != 0)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }

    jpeg_create_decompress (&info);
    jpeg_mem_src (&info, static_cast<const unsigned char*> (data), (unsigned long) numBytes);
    if (jpeg_read_header (&info, TRUE) != JPEG_HEADER_OK)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }

    info.out_color_space = jpegRgbSpace;
    jpeg_start_decompress (&info);
    const auto width = (int) std::min (info.output_width, (JDIMENSION) 0x7fffffff);
    const auto height = (int) std::min (info.output_height, (JDIMENSION) 0x7fffffff);
    if (! isSaneSize (width, height) || info.output_components != 3)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }

    decoding.image = juce::Image (juce::Image::RGB, width, height, false);
    const auto& pixels = decoding.pixels.emplace (decoding.image, juce::Image::BitmapData::writeOnly);
    while (info.output_scanline < info.output_height)
    {
        auto* row = pixels.getLinePointer ((int) info.output_scanline);
        if (jpeg_read_scanlines (&info, &row, 1) != 1)
        {
            jpeg_destroy_decompress (&info);
            return false;
        }
    }
    jpeg_finish_decompress (&info);
    jpeg_destroy_decompress (&info);
    return true;
}

/** Reads the JPEG markers up to the first scan, without decoding any of it. */
bool readJpegHeader (const void* data, size_t numBytes, int& width, int& height, int& components)
{
    jpeg_decompress_struct info {};
    JpegError error {};
    info.err = jpeg_std_error (&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.output_message = jpegSilence;

    if (setjmp (error.jump) != 0)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }

    jpeg_create_decompress (&info);
    jpeg_mem_src (&info, static_cast<const unsigned char*> (data), (unsigned long) numBytes);
    const auto read = jpeg_read_header (&info, TRUE) == JPEG_HEADER_OK;
    width = (int) std::min (info.image_width, (JDIMENSION) 0x7fffffff);
    height = (int) std::min (info.image_height, (JDIMENSION) 0x7fffffff);
    components = info.num_components;
    jpeg_destroy_decompress (&info);
    return read;
}

// GIF is decoded here too: the framework's decoder trusts the LZW code size (a size above 12 writes past its tables)
// and allocates an image of whatever size the first image descriptor claims.

/** What a GIF says before the pixel data of its first image: the colours, the size and the layout of that image. */
struct GifImage
{
    std::array<juce::PixelARGB, 256> palette;
    int transparent = -1; // palette index shown as transparent; -1 for none
    int width = 0, height = 0;
    bool interlaced = false;
    int minimumCodeSize = 0;
    size_t data = 0; // offset of the first data sub-block
};

constexpr int gifMaxCodes = 4096;

/** Reads the blocks up to the first image's data the way the framework's decoder reads them (global colour table,
    then extensions, of which only a graphic control block matters, then the image descriptor with its own colour
    table); false for a GIF cut short, an image of no or too many pixels, or an LZW code size outside 1 .. 8. */
bool readGifImage (const uint8_t* bytes, size_t numBytes, GifImage& image)
{
    if (numBytes < 13 || (std::memcmp (bytes, "GIF87a", 6) != 0 && std::memcmp (bytes, "GIF89a", 6) != 0)
        || juce::ByteOrder::littleEndianShort (bytes + 6) == 0 || juce::ByteOrder::littleEndianShort (bytes + 8) == 0)
        return false;

    image.palette.fill (juce::PixelARGB (0xff, 0, 0, 0));
    size_t pos = 13;
    const auto readColourTable = [&] (uint8_t flags)
    {
        if ((flags & 0x80) == 0)
            return true;
        const size_t colours = (size_t) 2 << (flags & 7);
        if (numBytes - pos < colours * 3)
            return false;
        for (size_t i = 0; i < colours; ++i, pos += 3)
            image.palette[i] = juce::PixelARGB (0xff, bytes[pos], bytes[pos + 1], bytes[pos + 2]);
        return true;
    };
    if (! readColourTable (bytes[10]))
        return false;

    for (;;)
    {
        if (pos >= numBytes)
            return false;
        const auto introducer = bytes[pos++];
        if (introducer == ';') // the trailer: no image at all
            return false;

        if (introducer == '!')
        {
            if (pos >= numBytes)
                return false;
            const auto label = bytes[pos++];
            for (bool first = true;; first = false)
            {
                if (pos >= numBytes)
                    return false;
                const size_t length = bytes[pos++];
                if (length == 0)
                    break;
                if (numBytes - pos < length)
                    return false;
                if (label == 0xf9 && first && length >= 4 && (bytes[pos] & 1) != 0)
                    image.transparent = bytes[pos + 3];
                pos += length;
            }
            continue;
        }

        if (introducer != ',') // the framework's decoder passes over stray bytes between blocks
            continue;

        if (numBytes - pos < 9)
            return false;
        image.width = juce::ByteOrder::littleEndianShort (bytes + pos + 4);
        image.height = juce::ByteOrder::littleEndianShort (bytes + pos + 6);
        const auto flags = bytes[pos + 8];
        pos += 9;
        image.interlaced = (flags & 0x40) != 0;
        if (! isSaneSize (image.width, image.height) || ! readColourTable (flags) || pos >= numBytes)
            return false;
        image.minimumCodeSize = bytes[pos++];
        image.data = pos;
        if (image.transparent >= 0)
            image.palette[(size_t) image.transparent] = juce::PixelARGB (0, 0, 0, 0);
        return image.minimumCodeSize >= 1 && image.minimumCodeSize <= 8;
    }
}

/** The LZW codes of an image's data sub-blocks, least significant bit first. */
class GifCodeReader
{
public:
    GifCodeReader (const uint8_t* dataToRead, size_t size, size_t start)
      : bytes (dataToRead),
        numBytes (size),
        pos (start)
    {
    }

    /** The next code of the given width, or -1 when the data ends first. */
    int next (int width)
    {
        while (numBits < width)
        {
            const auto byte = nextByte();
            if (byte < 0)
                return -1;
            bits |= (uint32_t) byte << numBits;
            numBits += 8;
        }
        const auto code = (int) (bits & ((1u << width) - 1));
        bits >>= width;
        numBits -= width;
        return code;
    }

private:
    int nextByte()
    {
        if (blockLeft == 0)
        {
            if (pos >= numBytes || bytes[pos] == 0)
                return -1;
            blockLeft = bytes[pos++];
        }
        if (pos >= numBytes)
            return -1;
        --blockLeft;
        return bytes[pos++];
    }

    const uint8_t* const bytes;
    const size_t numBytes;
    size_t pos;
    size_t blockLeft = 0;
    uint32_t bits = 0;
    int numBits = 0;
};

/** Where each decoded pixel goes: row by row, or in the four passes of an interlaced image. */
class GifPixelWriter
{
public:
    GifPixelWriter (const GifImage& imageToWrite, const juce::Image::BitmapData& pixelsToWrite)
      : image (imageToWrite),
        pixels (pixelsToWrite),
        hasAlpha (image.transparent >= 0)
    {
    }

    bool isFull() const noexcept { return y >= image.height; }

    void write (uint8_t index)
    {
        auto* pixel = pixels.getPixelPointer (x, y);
        if (hasAlpha)
            reinterpret_cast<juce::PixelARGB*> (pixel)->set (image.palette[index]);
        else
            reinterpret_cast<juce::PixelRGB*> (pixel)->set (image.palette[index]);

        if (++x < image.width)
            return;
        x = 0;
        if (! image.interlaced)
        {
            ++y;
            return;
        }
        static constexpr int starts[] = { 0, 4, 2, 1 }, steps[] = { 8, 8, 4, 2 };
        for (y += steps[pass]; y >= image.height && pass < 3;)
            y = starts[++pass];
    }

private:
    const GifImage& image;
    const juce::Image::BitmapData& pixels;
    const bool hasAlpha;
    int x = 0, y = 0, pass = 0;
};

/** Decodes the LZW data into the image's pixels; false when it holds a code the table does not have yet or ends
    before every pixel is set. */
bool decodeGifPixels (const uint8_t* bytes, size_t numBytes, const GifImage& image,
                      const juce::Image::BitmapData& pixels)
{
    struct Table
    {
        std::array<uint16_t, gifMaxCodes> prefix;
        std::array<uint8_t, gifMaxCodes> suffix, first;
        std::array<uint8_t, gifMaxCodes> string; // one entry's pixels, last first
    };
    const auto table = std::make_unique<Table>();
    GifCodeReader reader (bytes, numBytes, image.data);
    GifPixelWriter writer (image, pixels);

    const int clearCode = 1 << image.minimumCodeSize, endCode = clearCode + 1;
    int codeSize = image.minimumCodeSize + 1, nextCode = clearCode + 2, previous = -1;
    for (int code = 0; code < clearCode; ++code)
    {
        table->suffix[(size_t) code] = (uint8_t) code;
        table->first[(size_t) code] = (uint8_t) code;
    }

    while (! writer.isFull())
    {
        const auto code = reader.next (codeSize);
        if (code < 0 || code == endCode)
            return false;
        if (code == clearCode)
        {
            codeSize = image.minimumCodeSize + 1;
            nextCode = clearCode + 2;
            previous = -1;
            continue;
        }
        if (previous < 0)
        {
            if (code > clearCode)
                return false;
            writer.write ((uint8_t) code);
            previous = code;
            continue;
        }
        if (code > nextCode || (code == nextCode && nextCode >= gifMaxCodes))
            return false;

        // The entry's pixels, gathered last first; a code one past the table is the previous entry and its first
        // pixel again.
        size_t length = 0;
        if (code == nextCode)
            table->string[length++] = table->first[(size_t) previous];
        for (auto entry = code == nextCode ? previous : code;; entry = table->prefix[(size_t) entry])
        {
            table->string[length++] = table->suffix[(size_t) entry];
            if (entry < clearCode)
                break;
        }
        const auto firstPixel = table->string[length - 1];

        if (nextCode < gifMaxCodes)
        {
            table->prefix[(size_t) nextCode] = (uint16_t) previous;
            table->suffix[(size_t) nextCode] = firstPixel;
            table->first[(size_t) nextCode] = table->first[(size_t) previous];
            // At or past (not only at): with a code size of 1 the first new entry already lies past 2^2.
            if (++nextCode >= 1 << codeSize && codeSize < 12)
                ++codeSize;
        }
        previous = code;

        while (length > 0 && ! writer.isFull())
            writer.write (table->string[--length]);
    }
    return true;
}

juce::Image decodeGif (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const uint8_t*> (data);
    GifImage gif;
    if (! readGifImage (bytes, numBytes, gif))
        return {};

    const auto withAlpha = gif.transparent >= 0;
    juce::Image image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, gif.width, gif.height, true);
    image.getProperties()->set ("originalImageHadAlpha", withAlpha);
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
        if (! decodeGifPixels (bytes, numBytes, gif, pixels))
            return {};
    }
    return image;
}

bool hasSanePngHeader (const uint8_t* bytes, size_t numBytes)
{
    // Signature (8), then the IHDR chunk: length 13, type, width, height, bit depth, colour type, compression,
    // filter and interlace method, CRC.
    if (numBytes < 8 + 4 + 4 + 13 + 4 || juce::ByteOrder::bigEndianInt (bytes + 8) != 13
        || std::memcmp (bytes + 12, "IHDR", 4) != 0)
        return false;

    const auto width = (juce::int64) juce::ByteOrder::bigEndianInt (bytes + 16);
    const auto height = (juce::int64) juce::ByteOrder::bigEndianInt (bytes + 20);
    const auto depth = bytes[24], colourType = bytes[25];
    const auto depthKnown = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    const auto colourKnown =
        colourType == 0 || colourType == 2 || colourType == 3 || colourType == 4 || colourType == 6;
    return isSaneSize (width, height) && depthKnown && colourKnown && bytes[26] == 0 && bytes[27] == 0
           && bytes[28] <= 1;
}

juce::Image decodeJpeg (const void* data, size_t numBytes)
{
    JpegDecoding decoding;
    const auto decoded = decodeJpegInto (data, numBytes, decoding);
    decoding.pixels.reset();
    return decoded ? decoding.image : juce::Image();
}
} // namespace

namespace SkinImageDecoder
{
bool looksLikeImage (const void* data, size_t numBytes)
{
    if (isPng (data, numBytes) || isJpeg (data, numBytes))
        return true;

    juce::MemoryInputStream in (data, numBytes, false);
    return juce::GIFImageFormat().canUnderstand (in);
}

bool hasSaneHeader (const void* data, size_t numBytes)
{
    const auto* bytes = static_cast<const uint8_t*> (data);
    if (isPng (data, numBytes))
        return hasSanePngHeader (bytes, numBytes);

    if (isJpeg (data, numBytes))
    {
        int width = 0, height = 0, components = 0;
        return readJpegHeader (data, numBytes, width, height, components) && isSaneSize (width, height)
               && (components == 1 || components == 3);
    }

    GifImage gif;
    return readGifImage (bytes, numBytes, gif);
}

juce::Image decode (const void* data, size_t numBytes)
{
    if (isPng (data, numBytes))
        return decodePng (data, numBytes);
    if (isJpeg (data, numBytes))
        return decodeJpeg (data, numBytes);

    return decodeGif (data, numBytes);
}
} // namespace SkinImageDecoder
