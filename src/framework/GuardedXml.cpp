#include "GuardedXml.h"

#include "BoundedFileReader.h"

#include <cstring>

namespace
{
/** The characters the framework's parser takes into a tag or attribute name. */
bool isNameCharacter (juce::juce_wchar c)
{
    if (c < 160)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
               || c == ':' || c == '.';
    return juce::CharacterFunctions::isLetterOrDigit (c);
}

/** Walks the markup of a document the way the framework's parser reads it, keeping the nesting depth. Wherever that
    parser would report an error but read on (a stray character in a tag, an unknown entity), the walk stops: what the
    parser reads after such a point is no longer what a plain reading of the text says, so no limit checked here would
    hold for it. */
class MarkupScanner
{
public:
    explicit MarkupScanner (const juce::String& textToScan)
      : text (textToScan.getCharPointer())
    {
    }

    juce::Result run()
    {
        while (! text.isEmpty())
        {
            auto result = juce::Result::ok();
            if (*text == '<')
                result = markup();
            else if (*text == '&' && depth > 0)
                result = entity();
            else if (depth == 0 && ! text.isWhitespace())
                result = juce::Result::fail ("Text lies outside the root element");
            else
                ++text;

            if (result.failed())
                return result;
        }

        if (! seenRoot)
            return juce::Result::fail ("The document has no root element");
        if (depth != 0)
            return juce::Result::fail ("The document ends before its root element is closed");
        return juce::Result::ok();
    }

private:
    bool startsWith (const char* prefix) const
    {
        return text.compareUpTo (juce::CharPointer_ASCII (prefix), (int) std::strlen (prefix)) == 0;
    }

    /** Skips the opening, then past the first terminator after it (as the parser searches). */
    juce::Result skipPast (const char* opening, const char* terminator, const char* what)
    {
        text += (int) std::strlen (opening);
        const auto found = text.indexOf (juce::CharPointer_ASCII (terminator));
        if (found < 0)
            return juce::Result::fail (juce::String ("The document ends inside ") + what);
        text += found + (int) std::strlen (terminator);
        return juce::Result::ok();
    }

    juce::Result markup()
    {
        if (startsWith ("<?"))
        {
            if (depth > 0 || seenRoot)
                return juce::Result::fail ("A processing instruction follows the start of the root element");
            return skipPast ("<?", "?>", "a processing instruction");
        }
        if (startsWith ("<!--"))
            return skipPast ("<!--", "-->", "a comment");
        if (startsWith ("<![CDATA["))
            return depth > 0 ? skipPast ("<![CDATA[", "]]>", "a CDATA section")
                             : juce::Result::fail ("A CDATA section lies outside the root element");
        if (startsWith ("<!"))
            return juce::Result::fail ("Document type declarations and other '<!' markup are not accepted");
        if (startsWith ("</"))
            return closingTag();
        return openingTag();
    }

    void skipWhitespace()
    {
        while (text.isWhitespace())
            ++text;
    }

    /** A name as the parser reads it (the longest run of name characters), refused unless it is a valid XML name. */
    juce::Result name (juce::String& destination, const char* what)
    {
        const auto start = text;
        while (isNameCharacter (*text))
            ++text;
        destination = juce::String (start, text);
        if (destination.isEmpty())
            return juce::Result::fail (juce::String ("A ") + what + " has no name");
        if (! juce::XmlElement::isValidXmlName (destination))
            return juce::Result::fail ("\"" + destination + "\" is not a valid name for a " + what);
        return juce::Result::ok();
    }

    /** An entity the parser expands without complaint: one of the five named ones, or a character number. */
    juce::Result entity()
    {
        ++text;
        for (const auto* named : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const auto length = (int) std::strlen (named);
            if (text.compareIgnoreCaseUpTo (juce::CharPointer_ASCII (named), length) == 0)
            {
                text += length;
                return juce::Result::ok();
            }
        }

        if (*text == '#')
        {
            ++text;
            const auto hexadecimal = *text == 'x' || *text == 'X';
            if (hexadecimal)
                ++text;
            int digits = 0;
            while (hexadecimal ? juce::CharacterFunctions::getHexDigitValue (*text) >= 0 : text.isDigit())
            {
                ++text;
                ++digits;
            }
            if (*text == ';' && digits > 0 && digits <= (hexadecimal ? 8 : 12))
            {
                ++text;
                return juce::Result::ok();
            }
        }
        return juce::Result::fail ("An entity is neither a named one of XML's own nor a character number");
    }

    juce::Result openingTag()
    {
        if (seenRoot && depth == 0)
            return juce::Result::fail ("The document holds more than one root element");

        ++text;
        juce::String tagName;
        if (auto result = name (tagName, "tag"); result.failed())
            return result;

        for (;;)
        {
            skipWhitespace();
            if (startsWith ("/>"))
            {
                text += 2;
                seenRoot = true;
                return juce::Result::ok();
            }
            if (*text == '>')
            {
                ++text;
                seenRoot = true;
                if (++depth > GuardedXml::maxDepth)
                    return juce::Result::fail ("Elements nest deeper than " + juce::String (GuardedXml::maxDepth)
                                               + " levels");
                openNames.add (tagName);
                return juce::Result::ok();
            }
            if (text.isEmpty())
                return juce::Result::fail ("The document ends inside a tag");
            if (! isNameCharacter (*text))
                return juce::Result::fail ("The tag <" + tagName + "> holds a stray '"
                                           + juce::String::charToString (*text) + "'");
            if (auto result = attribute (tagName); result.failed())
                return result;
        }
    }

    /** name = "value" or name = 'value', with white space around the '=' as the parser allows. */
    juce::Result attribute (const juce::String& tagName)
    {
        juce::String attributeName;
        if (auto result = name (attributeName, "attribute"); result.failed())
            return result;
        skipWhitespace();
        if (*text != '=')
            return juce::Result::fail ("The attribute " + attributeName + " of <" + tagName + "> has no '='");
        ++text;
        skipWhitespace();
        const auto quote = *text;
        if (quote != '"' && quote != '\'')
            return juce::Result::fail ("The value of the attribute " + attributeName + " of <" + tagName
                                       + "> is not quoted");
        ++text;
        while (*text != quote)
        {
            if (text.isEmpty())
                return juce::Result::fail ("The document ends inside a tag");
            if (*text == '&')
            {
                if (auto result = entity(); result.failed())
                    return result;
            }
            else
                ++text;
        }
        ++text;
        return juce::Result::ok();
    }

    juce::Result closingTag()
    {
        ++text; // the '/' follows
        ++text;
        juce::String tagName;
        if (auto result = name (tagName, "closing tag"); result.failed())
            return result;
        skipWhitespace();
        if (*text != '>')
            return text.isEmpty() ? juce::Result::fail ("The document ends inside a tag")
                                  : juce::Result::fail ("The closing tag </" + tagName + "> holds a stray '"
                                                        + juce::String::charToString (*text) + "'");
        ++text;
        if (depth == 0)
            return juce::Result::fail ("A closing tag has no opening tag");
        --depth;
        if (openNames.getReference (depth) != tagName)
            return juce::Result::fail ("The closing tag </" + tagName + "> does not match <" + openNames[depth] + ">");
        openNames.remove (depth);
        return juce::Result::ok();
    }

    juce::String::CharPointerType text;
    int depth = 0;
    juce::StringArray openNames; // of the elements open at each depth
    bool seenRoot = false;
};
} // namespace

namespace
{
/** A String made from bytes without checking them (String::fromUTF8) may hold a lead byte whose continuation bytes
    run over its terminator: stepping through it reads past the end. Its bytes are checked without stepping. */
bool isValidText (const juce::String& text)
{
    const auto* bytes = text.toRawUTF8();
    return juce::CharPointer_UTF8::isValidString (bytes, (int) std::strlen (bytes));
}
} // namespace

namespace GuardedXml
{
juce::Result check (const juce::String& text)
{
    if (! isValidText (text))
        return juce::Result::fail ("The text is not valid UTF-8");
    // A document cut short still parses in the framework's lenient parser; refuse it here.
    if (! text.trimEnd().endsWithChar ('>'))
        return juce::Result::fail ("The document is empty or ends before its last tag is closed");
    return MarkupScanner (text).run();
}

juce::Result parse (const juce::String& text, std::unique_ptr<juce::XmlElement>& root)
{
    root.reset();
    if (auto result = check (text); result.failed())
        return result;

    juce::XmlDocument document (text);
    auto parsed = document.getDocumentElement();
    if (document.getLastParseError().isNotEmpty())
        return juce::Result::fail (document.getLastParseError());
    if (parsed == nullptr)
        return juce::Result::fail ("The document has no root element");

    root = std::move (parsed);
    return juce::Result::ok();
}

juce::Result parse (const juce::File& file, std::unique_ptr<juce::XmlElement>& root, size_t maxBytes)
{
    root.reset();
    juce::String text;
    if (auto result = BoundedFileReader::readText (file, maxBytes, text); result.failed())
        return result;

    if (auto result = parse (text, root); result.failed())
        return juce::Result::fail (file.getFullPathName() + ": " + result.getErrorMessage());
    return juce::Result::ok();
}

bool isHarmlessToParser (const juce::String& text)
{
    if (! isValidText (text))
        return false;
    int openings = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p == '<')
            ++openings;
    if (openings < maxDepth && ! text.contains ("<?") && ! text.contains ("<!"))
        return true;
    return check (text).wasOk();
}

std::unique_ptr<juce::XmlElement> parseOrNull (const juce::String& text)
{
    std::unique_ptr<juce::XmlElement> root;
    parse (text, root);
    return root;
}

std::unique_ptr<juce::XmlElement> parseOrNull (const juce::File& file)
{
    std::unique_ptr<juce::XmlElement> root;
    parse (file, root);
    return root;
}
} // namespace GuardedXml
