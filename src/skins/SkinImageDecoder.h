#pragma once

// Decodes PNG and JPEG images from untrusted bytes (skin archives) through libpng's and libjpeg's own error
// handling, so damaged data gives a null image instead of a crash; other formats go to the framework's decoders.
// Any thread.

#include <juce_graphics/juce_graphics.h>

namespace SkinImageDecoder
{
/** True when the bytes start like an image the framework knows (PNG, JPEG or GIF), whatever the name. */
bool looksLikeImage (const void* data, size_t numBytes);

/** The decoded image, or a null image when the bytes are damaged or too large (more than maxPixels). */
juce::Image decode (const void* data, size_t numBytes);

static constexpr juce::int64 maxPixels = 16384LL * 16384LL;
} // namespace SkinImageDecoder
