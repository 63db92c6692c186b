#pragma once

// The one entry through which XML from outside (settings, skins, configurations, profiles, listings, favourites, the
// state record) reaches the framework's parser. The framework's parser never returns on a processing instruction
// followed by text inside an element and recurses once per nesting level, so the text is checked first: processing
// instructions only before the root element, no document type declaration, no nesting deeper than maxDepth, no
// unterminated markup, and nothing but white space after the last '>'. Any thread.

#include <juce_core/juce_core.h>

namespace GuardedXml
{
/** Deeper than any document the editor writes or ships (the skins nest about a dozen levels). */
static constexpr int maxDepth = 64;

/** Files larger than this are refused before they are read. */
static constexpr size_t maxFileBytes = 32 * 1024 * 1024;

/** Checks text without parsing it: ok, or the reason the parser must not see it. */
juce::Result check (const juce::String& text);

/** The root element of text. On failure root is null and the result says why (a refused construct or the parser's
    own error). */
juce::Result parse (const juce::String& text, std::unique_ptr<juce::XmlElement>& root);

/** parse of a regular file of at most maxBytes (read through BoundedFileReader). */
juce::Result parse (const juce::File& file, std::unique_ptr<juce::XmlElement>& root, size_t maxBytes = maxFileBytes);

/** True when the framework's parser may be handed text as it is (as the property layer does with every stored
    value): it passes check, or it holds no "<?" or "<!" and fewer '<' than maxDepth. */
bool isHarmlessToParser (const juce::String& text);

/** The root element of text or file, or null; for callers that only need to know whether it is usable. */
std::unique_ptr<juce::XmlElement> parseOrNull (const juce::String& text);
std::unique_ptr<juce::XmlElement> parseOrNull (const juce::File& file);
} // namespace GuardedXml
