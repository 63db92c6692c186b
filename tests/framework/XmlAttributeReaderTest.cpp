/*
 * Checks that attribute lookups match whole names in any case, so "COUNT" finds "Count" but "Coun"
 * does not, and that a missing attribute gives the caller's default.
 */
#include "framework/XmlAttributeReader.h"

#include <gtest/gtest.h>

TEST (XmlAttributeReader, FindsNamesInAnyCaseAndFallsBack)
{
    juce::XmlElement xml ("E");
    xml.setAttribute ("inputLeveL", 0.25);
    xml.setAttribute ("Count", 7);

    EXPECT_DOUBLE_EQ (XmlAttributeReader::getDouble (xml, "inputlevel", 1.0), 0.25);
    EXPECT_EQ (XmlAttributeReader::getInt (xml, "COUNT", 0), 7);
    EXPECT_EQ (XmlAttributeReader::getInt (xml, "missing", -3), -3);
    EXPECT_EQ (XmlAttributeReader::getString (xml, "count"), "7");
    EXPECT_FALSE (XmlAttributeReader::hasAttribute (xml, "Coun"));
}
