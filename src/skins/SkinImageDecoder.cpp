#include "SkinImageDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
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

juce::Image decodePng (const void* data, size_t numBytes)
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory (&png, data, numBytes) == 0)
        return {};

    if ((juce::int64) png.width * (juce::int64) png.height > SkinImageDecoder::maxPixels || png.width == 0
        || png.height == 0)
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

bool isSaneSize (juce::int64 width, juce::int64 height)
{
    return width > 0 && height > 0 && width * height <= SkinImageDecoder::maxPixels;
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

    // GIF: signature and version, then the logical screen's width and height.
    if (numBytes < 10 || (std::memcmp (bytes, "GIF87a", 6) != 0 && std::memcmp (bytes, "GIF89a", 6) != 0))
        return false;
    return isSaneSize (juce::ByteOrder::littleEndianShort (bytes + 6), juce::ByteOrder::littleEndianShort (bytes + 8));
}

juce::Image decode (const void* data, size_t numBytes)
{
    if (isPng (data, numBytes))
        return decodePng (data, numBytes);
    if (isJpeg (data, numBytes))
        return decodeJpeg (data, numBytes);

    juce::MemoryInputStream in (data, numBytes, false);
    return juce::GIFImageFormat().decodeImage (in);
}
} // namespace SkinImageDecoder
