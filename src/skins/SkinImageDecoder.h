#pragma once

// Decodes PNG and JPEG images from untrusted bytes (skin archives) through libpng's and libjpeg's own error
// handling, and GIF with a decoder of its own (the framework's trusts the bytes), so damaged data gives a null image
// instead of a crash. Any thread.

#include <juce_graphics/juce_graphics.h>

namespace SkinImageDecoder
{
/** True when the bytes start like an image the framework knows (PNG, JPEG or GIF), whatever the name. */
bool looksLikeImage (const void* data, size_t numBytes);

/** True when an image's header (see looksLikeImage) is complete and gives a size within maxPixels: the PNG signature
    and a well-formed IHDR chunk, the JPEG markers up to its frame header (grey or colour), the GIF blocks up to its
    first image's LZW code size (1 .. 8).
    Reads no pixel data, so a picture can be checked without decoding it; its body may still be damaged. */
bool hasSaneHeader (const void* data, size_t numBytes);

/** The decoded image, or a null image when the bytes are damaged or too large (more than maxPixels). */
juce::Image decode (const void* data, size_t numBytes);

static constexpr juce::int64 maxPixels = 16384LL * 16384LL;
} // namespace SkinImageDecoder
