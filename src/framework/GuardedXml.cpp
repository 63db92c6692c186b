#include "GuardedXml.h"

#include "BoundedFileReader.h"

#include <cstring>

namespace
{
/** Walks the markup of a document by hand, keeping only the nesting depth. */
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
            if (*text != '<')
            {
                ++text;
                continue;
            }

            auto result = juce::Result::ok();
            if (startsWith ("<?"))
                result = processingInstruction();
            else if (startsWith ("<!--"))
                result = skipPast ("-->", "a comment");
            else if (startsWith ("<![CDATA["))
                result = depth > 0 ? skipPast ("]]>", "a CDATA section")
                                   : juce::Result::fail ("A CDATA section lies outside the root element");
            else if (startsWith ("<!"))
                result = juce::Result::fail ("Document type declarations are not accepted");
            else if (startsWith ("</"))
                result = closingTag();
            else
                result = openingTag();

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

    juce::Result skipPast (const char* terminator, const char* what)
    {
        const auto length = (int) std::strlen (terminator);
        const auto found = text.indexOf (juce::CharPointer_ASCII (terminator));
        if (found < 0)
            return juce::Result::fail (juce::String ("The document ends inside ") + what);
        text += found + length;
        return juce::Result::ok();
    }

    juce::Result processingInstruction()
    {
        if (depth > 0 || seenRoot)
            return juce::Result::fail ("A processing instruction follows the start of the root element");
        return skipPast ("?>", "a processing instruction");
    }

    /** Skips from '<' to the tag's closing '>', over quoted attribute values; true when it closed with "/>". The
        tag's name (after any '/') goes to name. */
    juce::Result skipTag (bool& selfClosing, juce::String& name)
    {
        juce::juce_wchar previous = 0;
        ++text;
        if (*text == '/')
            ++text;
        const auto nameStart = text;
        while (! text.isEmpty() && ! text.isWhitespace() && *text != '>' && *text != '/' && *text != '<')
            ++text;
        name = juce::String (nameStart, text);
        if (name.isEmpty())
            return juce::Result::fail ("A tag has no name");
        while (! text.isEmpty())
        {
            const auto c = *text;
            if (c == '"' || c == '\'')
            {
                ++text;
                const auto end = text.indexOf (c);
                if (end < 0)
                    break;
                text += end + 1;
                previous = c;
                continue;
            }
            if (c == '<')
                return juce::Result::fail ("A tag holds a '<'");
            ++text;
            if (c == '>')
            {
                selfClosing = previous == '/';
                return juce::Result::ok();
            }
            previous = c;
        }
        return juce::Result::fail ("The document ends inside a tag");
    }

    juce::Result openingTag()
    {
        if (seenRoot && depth == 0)
            return juce::Result::fail ("The document holds more than one root element");

        bool selfClosing = false;
        juce::String name;
        if (auto result = skipTag (selfClosing, name); result.failed())
            return result;

        if (depth == 0)
            seenRoot = true;
        if (selfClosing)
            return juce::Result::ok();
        if (++depth > GuardedXml::maxDepth)
            return juce::Result::fail ("Elements nest deeper than " + juce::String (GuardedXml::maxDepth) + " levels");
        openNames.add (name);
        return juce::Result::ok();
    }

    juce::Result closingTag()
    {
        bool selfClosing = false;
        juce::String name;
        if (auto result = skipTag (selfClosing, name); result.failed())
            return result;
        if (--depth < 0)
            return juce::Result::fail ("A closing tag has no opening tag");
        if (openNames.getReference (depth) != name)
            return juce::Result::fail ("The closing tag </" + name + "> does not match <" + openNames[depth] + ">");
        openNames.remove (depth);
        return juce::Result::ok();
    }

    juce::String::CharPointerType text;
    int depth = 0;
    juce::StringArray openNames; // of the elements open at each depth
    bool seenRoot = false;
};
} // namespace

namespace GuardedXml
{
juce::Result check (const juce::String& text)
{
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
