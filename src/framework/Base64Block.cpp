/*
 * Refuses a size that is malformed, over the limit or more than the characters can hold, before
 * anything is decoded.
 */
#include "Base64Block.h"

namespace Base64Block
{
bool decode (const juce::String& text, juce::MemoryBlock& block, size_t maxBytes)
{
    block.reset();

    const auto dot = text.indexOfChar ('.');
    if (dot <= 0 || dot > 9)
        return false;

    const auto sizeText = text.substring (0, dot);
    if (! sizeText.containsOnly ("0123456789"))
        return false;

    const auto size = static_cast<size_t> (sizeText.getLargeIntValue());
    const auto characters = static_cast<size_t> (text.length() - dot - 1);
    // Four characters of 6 bits give (24 + 7) / 8 = 3, so a stated size of 4 fails.
    if (size > maxBytes || size > (characters * 6 + 7) / 8)
        return false;

    return block.fromBase64Encoding (text);
}
} // namespace Base64Block
