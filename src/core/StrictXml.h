#pragma once

// Parses an XML document file and refuses what the framework's lenient parser would accept from a damaged file: a parse
// error, or a text that stops before its last tag is closed. Any thread.

#include <juce_core/juce_core.h>

namespace StrictXml
{
/** The document's root element, or null for a missing, unreadable, truncated or malformed file. */
inline std::unique_ptr<juce::XmlElement> parse (const juce::File& file)
{
    const auto text = file.loadFileAsString();
    if (! text.trimEnd().endsWithChar ('>'))
        return nullptr;
    juce::XmlDocument document (text);
    auto root = document.getDocumentElement();
    if (document.getLastParseError().isNotEmpty())
        return nullptr;
    return root;
}
} // namespace StrictXml
