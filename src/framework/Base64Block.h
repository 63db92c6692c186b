#pragma once

// The framework's base64 text of a memory block ("size.characters"), read safely: the framework trusts the size in
// front of the dot and allocates whatever it says, so text from a settings file is checked first. Any thread.

#include <juce_core/juce_core.h>

namespace Base64Block
{
/** Decodes text written by juce::MemoryBlock::toBase64Encoding. False, with the block emptied, when the size is not
    a plain number that the characters after the dot can hold, or is above maxBytes. */
bool decode (const juce::String& text, juce::MemoryBlock& block, size_t maxBytes = 16 * 1024 * 1024);
} // namespace Base64Block
