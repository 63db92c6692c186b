#include "SkinImageDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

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

juce::Image fromRgba (const uint8_t* rgba, int width, int height, bool withAlpha)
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
    png.format = PNG_FORMAT_RGBA;
    juce::HeapBlock<uint8_t> buffer (PNG_IMAGE_SIZE (png));
    if (png_image_finish_read (&png, nullptr, buffer.get(), 0, nullptr) == 0)
    {
        png_image_free (&png);
        return {};
    }
    return fromRgba (buffer.get(), (int) png.width, (int) png.height, withAlpha);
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

/** Decodes into buffers owned by the caller, so nothing that the error jump could leave stale is used after it. */
bool decodeJpegInto (const void* data, size_t numBytes, std::vector<uint8_t>& rgba, std::vector<uint8_t>& row,
                     int& width, int& height)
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
    if (jpeg_read_header (&info, TRUE) != JPEG_HEADER_OK)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }

    info.out_color_space = JCS_RGB;
    jpeg_start_decompress (&info);
    width = (int) info.output_width;
    height = (int) info.output_height;
    if (width <= 0 || height <= 0 || (juce::int64) width * height > SkinImageDecoder::maxPixels
        || info.output_components != 3)
    {
        jpeg_destroy_decompress (&info);
        return false;
    }

    rgba.assign ((size_t) width * (size_t) height * 4, 255);
    row.assign ((size_t) width * 3, 0);
    while (info.output_scanline < info.output_height)
    {
        auto* rowPointer = row.data();
        const auto y = (size_t) info.output_scanline;
        if (jpeg_read_scanlines (&info, &rowPointer, 1) != 1)
            break;
        for (size_t x = 0; x < (size_t) width; ++x)
            std::copy_n (row.data() + x * 3, 3, rgba.data() + (y * (size_t) width + x) * 4);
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

bool isSaneSize (juce::int64 width, juce::int64 height)
{
    return width > 0 && height > 0 && width * height <= SkinImageDecoder::maxPixels;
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
    std::vector<uint8_t> rgba, row;
    int width = 0, height = 0;
    if (! decodeJpegInto (data, numBytes, rgba, row, width, height))
        return {};
    return fromRgba (rgba.data(), width, height, false);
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
