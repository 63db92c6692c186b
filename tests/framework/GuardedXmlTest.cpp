#include "framework/GuardedXml.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
juce::String nested (int levels, const juce::String& inner = {})
{
    return juce::String::repeatedString ("<a>", levels) + inner + juce::String::repeatedString ("</a>", levels);
}

template <size_t numCases>
void checkRefused (const std::pair<juce::String, const char*> (&cases)[numCases])
{
    for (const auto& [text, reason] : cases)
    {
        std::unique_ptr<juce::XmlElement> root;
        const auto result = GuardedXml::parse (text, root);
        EXPECT_TRUE (result.failed()) << text.substring (0, 80);
        EXPECT_EQ (root, nullptr);
        EXPECT_TRUE (result.getErrorMessage().contains (reason)) << result.getErrorMessage();
        EXPECT_FALSE (result.getErrorMessage().isEmpty());
    }
}
} // namespace

TEST (GuardedXml, RefusesWhatTheFrameworkParserCannotSurvive)
{
    const std::pair<juce::String, const char*> cases[] = {
        { "<PROPERTIES><?x?>b</PROPERTIES>", "processing instruction" },
        { "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=\"a\"><?x?>b</VALUE></PROPERTIES>",
          "processing instruction" },
        { "<a/><?x?>", "processing instruction" },
        { "<a><?x", "ends" },
        { nested (1000000), "deeper" },
        { nested (GuardedXml::maxDepth + 1), "deeper" },
        { "<!DOCTYPE a [<!ENTITY e \"&e;&e;\">]><a>&e;</a>", "Document type" },
        { "<a><!-- never closed </a>", "comment" },
        { "<a><![CDATA[ never closed </a>", "CDATA" },
        { "<a b=\"never closed></a>", "tag" },
        { "<a></a></a>", "closing tag" },
        { "<a></a><b></b>", "more than one root" },
        { "<a><b></a>", "does not match" },
        { "<a><b>", "before its root element is closed" },
        { "<a><b/>", "before its root element is closed" },
        { "<?xml version=\"1.0\"?><PROPERTIES><VALUE name=", "empty or ends" },
        { "", "empty or ends" },
        { "no markup at all", "empty or ends" },
        { "<a>text</b>", "does not match" },
        { "< a/>", "no name" },
        { "<a>&bogus;</a>", "entity" },
    };
    checkRefused (cases);
}

TEST (GuardedXml, ReadsQuotesEntitiesAndMarkupAsTheFrameworkParserDoes)
{
    // Each hides markup from a reading that differs from the parser's: the parser nests what the check skipped, so
    // the depth limit or the rule on processing instructions never applied.
    const auto openings = juce::String::repeatedString ("<a>", 8000);
    const std::pair<juce::String, const char*> cases[] = {
        // a quote where the parser expects an attribute name: it reports the stray character, reads on outside it
        { "<L><A \"" + openings + "\"/></L>", "stray '\"'" },
        { "<L><A \"<?<?>\"/></L>", "stray '\"'" }, // the parser's endless loop
        { "<L><A b=\"1\" '" + openings + "'/></L>", "stray" },
        // a closing tag ends at its first '>', quotes or not
        { "<L><a></a \"" + openings + "\"></L>", "closing tag </a> holds a stray" },
        // a processing instruction or comment ends at the first terminator after its opening
        { "<?><x a=\"?>" + openings + "\"/>", "deeper" },
        // an escape the parser does not know: it skips the character after a bad one, a quote included
        { "<L><A a='&#x' b='" + openings + "'/></L>", "entity" },
        { "<L><A a=\"&x\" b=\";" + openings + "\"/></L>", "entity" },
        { "<L>&" + openings + ";</L>", "entity" },
        // an attribute value without quotes ends the tag for the parser, which then reads the rest as content
        { "<L><A b=c" + openings + "/></L>", "not quoted" },
        { "<L><A b></A></L>", "has no '='" },
        { "<L><1A/></L>", "not a valid name" },
        { "<L a=\"1\"/>tail<!-- -->", "outside the root" },
        { "lead<L/>", "outside the root" },
    };
    checkRefused (cases);
}

TEST (GuardedXml, AcceptsTheEscapesAndSpacingTheParserTakes)
{
    const std::pair<juce::String, const char*> cases[] = {
        { "<a b=\"&amp;&lt;&GT;&quot;&apos;&#10;&#x3C;&#X3c;\" c = 'x'd=\"y\">x &lt; y&#13;&#x1F600;</a>", "x < y" },
        { "<a\n\tb=\"1\"\n/>", "" },
        { "<a><b></b ></a>", "" },
        { "<a><!--><b>--></a>", "" }, // the comment ends at the "-->" after its opening
    };
    for (const auto& [text, content] : cases)
    {
        std::unique_ptr<juce::XmlElement> root;
        const auto result = GuardedXml::parse (text, root);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage() << "\n" << text;
        EXPECT_TRUE (root->getAllSubText().startsWith (content)) << root->getAllSubText();
    }
    std::unique_ptr<juce::XmlElement> root;
    ASSERT_TRUE (GuardedXml::parse (cases[0].first, root).wasOk());
    EXPECT_EQ (root->getStringAttribute ("b"), "&<>\"'\n<<");
    EXPECT_EQ (root->getStringAttribute ("d"), "y");
}

TEST (GuardedXml, AcceptsWhatTheEditorWritesAndShips)
{
    juce::XmlElement written ("PROPERTIES");
    auto* value = written.createNewChildElement ("VALUE");
    value->setAttribute ("name", "audioSetup");
    value->setAttribute ("val", "a <?x?> \"quoted\" > text");
    value->createNewChildElement ("DEVICESETUP")->setAttribute ("deviceType", "ALSA");

    const std::pair<juce::String, const char*> cases[] = {
        { written.toString(), "PROPERTIES" },
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- made by hand -->\n<?style x?>\n<SKIN/>\n", "SKIN" },
        { "<a><![CDATA[<?x?> <b> ]]><!-- <?y?> <c> --></a>", "a" },
        { "<a b='>' c=\"/>\"><d/></a>", "a" },
        { nested (GuardedXml::maxDepth, "text"), "a" },
    };
    for (const auto& [text, tag] : cases)
    {
        std::unique_ptr<juce::XmlElement> root;
        const auto result = GuardedXml::parse (text, root);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage() << "\n" << text.substring (0, 80);
        EXPECT_TRUE (root->hasTagName (tag));
    }
}

TEST (GuardedXml, FilesAreReadBoundedAndNamedInTheError)
{
    juce::TemporaryFile temp (".xml");
    const auto file = temp.getFile();

    ASSERT_TRUE (file.replaceWithText ("<CONFIG name=\"x\"/>"));
    std::unique_ptr<juce::XmlElement> root;
    EXPECT_TRUE (GuardedXml::parse (file, root).wasOk());
    ASSERT_NE (root, nullptr);
    EXPECT_TRUE (root->hasTagName ("CONFIG"));

    EXPECT_TRUE (GuardedXml::parse (file, root, 5).failed()); // larger than the limit
    EXPECT_EQ (root, nullptr);

    ASSERT_TRUE (file.replaceWithText ("<CONFIG><?x?>b</CONFIG>"));
    const auto result = GuardedXml::parse (file, root);
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains (file.getFileName()));
}

TEST (GuardedXml, StoredValuesAreHarmlessUnlessTheyHoldWhatTheParserCannotSurvive)
{
    const std::pair<juce::String, bool> cases[] = {
        { "plain text", true },
        { "C:\\path\\with < and > signs", true },
        { "<DEVICESETUP deviceType=\"ALSA\"/>", true },
        { "<a><?x?>b</a>", false },
        { "x<a><?x?>b", false },
        { nested (GuardedXml::maxDepth + 1), false },
        { "<!DOCTYPE a><a/>", false },
    };
    for (const auto& [text, harmless] : cases)
        EXPECT_EQ (GuardedXml::isHarmlessToParser (text), harmless) << text.substring (0, 80);
}

TEST (GuardedXml, RefusesTextThatIsNotValidUtf8)
{
    // Made as a String from unchecked bytes would be: a lead byte at the very end promises bytes past the terminator.
    const char* const cases[] = { "<a>\xf0", "<a b=\"\xe2\x82\"/>", "<a>\xff</a>", "<a/>\xc3" };
    for (const auto* bytes : cases)
    {
        const auto text =
            juce::String (juce::CharPointer_UTF8 (bytes), juce::CharPointer_UTF8 (bytes + std::strlen (bytes)));
        std::unique_ptr<juce::XmlElement> root;
        const auto result = GuardedXml::parse (text, root);
        EXPECT_TRUE (result.failed()) << bytes;
        EXPECT_TRUE (result.getErrorMessage().contains ("UTF-8")) << result.getErrorMessage();
        EXPECT_FALSE (GuardedXml::isHarmlessToParser (text)) << bytes;
    }

    // The editor's own conversion of file bytes reads bytes that are not UTF-8 as Windows-1252: that text passes.
    const char latin[] = "<a b=\"caf\xe9\"/>";
    const auto converted = juce::String::createStringFromData (latin, (int) sizeof (latin) - 1);
    std::unique_ptr<juce::XmlElement> root;
    EXPECT_TRUE (GuardedXml::parse (converted, root).wasOk());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getStringAttribute ("b"), juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")));
    EXPECT_TRUE (GuardedXml::parse (juce::String (juce::CharPointer_UTF8 ("<a>\xe2\x82\xac</a>")), root).wasOk());
}
