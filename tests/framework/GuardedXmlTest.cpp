#include "framework/GuardedXml.h"

#include <gtest/gtest.h>

namespace
{
juce::String nested (int levels, const juce::String& inner = {})
{
    return juce::String::repeatedString ("<a>", levels) + inner + juce::String::repeatedString ("</a>", levels);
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
        { "<a>&bogus;</a>", "" }, // the framework's own error
    };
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
