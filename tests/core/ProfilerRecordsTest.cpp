/*
 * Checks the steps that lead from displayed texts to a profile document: deriving kind, unit,
 * precision and range from four sample texts, judging whether a text uses only allowed characters,
 * and grouping records into an XML tree. Each step is tested alone, so the records of the last
 * test are given their kind and range directly instead of through describeContinuous. That test
 * ends by turning the tree into text and parsing it again.
 */
#include "core/ProfilerRecords.h"

#include <gtest/gtest.h>

using namespace ProfilerRecords;

TEST (ProfilerRecords, ReadsKindUnitAndRangeFromTheShownTexts)
{
    struct Case
    {
        const char* name;
        juce::StringArray texts; // start, top, middle, bottom
        bool firstGeneration;
        // A middle text at the midpoint gives linearKind, such as 5 between 0 and 10; one
        // elsewhere, such as 2, gives logKind. From 31 to 2000 the first generation gets
        // sixteenBitKind, while the second compares 1000 with the midpoint 1015.5 and gets
        // logKind. With a top of 999 the first generation is linear again, as 515 is exactly the
        // midpoint.
        int kind;
        const char* unit;
        // On the second generation the two decimals of 10.00 count although the top has none. On
        // the first the top decides: 10.0 gives 1 beside a start of 1.000.
        int precision;
        double minimum, maximum;
    };
    const Case cases[] = {
        { "linear", { "3.0 dB", "10.0 dB", "5.0 dB", "0.0 dB" }, false, linearKind, "dB", 1, 0.0, 10.0 },
        { "middle away from the midpoint",
          { "3.0 dB", "10.0 dB", "2.0 dB", "0.0 dB" },
          false,
          logKind,
          "dB",
          1,
          0.0,
          10.0 },
        { "decimals of the widest text",
          { "1 Hz", "20 Hz", "10.00 Hz", "0 Hz" },
          false,
          linearKind,
          "Hz",
          2,
          0.0,
          20.0 },
        { "parenthesised texts", { "(1.0)", "(4.0)", "(2.0)", "(0.0)" }, false, linearKind, "", 1, 0.0, 4.0 },
        { "a unit of two words",
          { "0", "12 dB oct", "6 dB oct", "0 dB oct" },
          false,
          linearKind,
          "dB oct",
          0,
          0.0,
          12.0 },
        { "sixteen-bit time", { "500", "2000", "1000", "31" }, true, sixteenBitKind, "", 0, 31.0, 2000.0 },
        { "a bottom of 31 on the second generation",
          { "500", "2000", "1000", "31" },
          false,
          logKind,
          "",
          0,
          31.0,
          2000.0 },
        { "a top below 1000", { "500", "999", "515", "31" }, true, linearKind, "", 0, 31.0, 999.0 },
        { "first generation counts the top's decimals",
          { "1.000", "10.0", "5.00", "0.0" },
          true,
          linearKind,
          "",
          1,
          0.0,
          10.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto shape = describeContinuous (c.texts, c.firstGeneration);
        EXPECT_EQ (shape.kind, c.kind);
        EXPECT_EQ (shape.unit, c.unit);
        EXPECT_EQ (shape.precision, c.precision);
        EXPECT_DOUBLE_EQ (shape.minimum, c.minimum);
        EXPECT_DOUBLE_EQ (shape.maximum, c.maximum);
    }
}

TEST (ProfilerRecords, PrintableTextsAreThoseOfTheUnitsCharacterSet)
{
    // Each row gives the answer for the second generation, then for the first. Only the apostrophe
    // separates them here; an empty text passes both, having no character that could fail.
    const std::tuple<const char*, bool, bool> cases[] = {
        { "10.0 dB", true, true },    { "L50/R50", true, true }, { "~!@#$%^&*()_+-=`{}|[]\\;:<>?./", true, true },
        { "it's", true, false },      { "1,5", false, false },   { "\"A\"", false, false },
        { "\xc2\xb0", false, false }, { "", true, true },
    };
    for (const auto& [text, second, first] : cases)
    {
        EXPECT_EQ (isPrintable (juce::String::fromUTF8 (text), true), second) << text;
        EXPECT_EQ (isPrintable (juce::String::fromUTF8 (text), false), first) << text;
    }
}

TEST (ProfilerRecords, GroupsSecondGenerationRecordsByTypeAndVariant)
{
    const auto record = [] (int typeID, int variant, int paramID, int kind)
    {
        ProfiledParameter r;
        r.effectType = typeID == 5 ? "Amp" : "Comp";
        r.typeID = typeID;
        r.variant = variant;
        r.effectID = typeID == 5 ? 106 : 100;
        r.paramID = paramID;
        r.kind = kind;
        r.rawMinimum = 0;
        r.rawMaximum = 2;
        r.minimum = 0.5;
        r.maximum = 123456.789;
        if (kind == listKind)
        {
            r.valueNames = { "A", "B", "C" };
            r.numVals = 3;
        }
        return r;
    };
    // Type 5 has two variants with two records each and type 2 has a single record, which gives
    // two Effects, the first with two Variants.
    const std::vector<ProfiledParameter> records { record (5, 0, 0, listKind), record (5, 0, 1, linearKind),
                                                   record (5, 1, 1, linearKind), record (5, 1, 2, logKind),
                                                   record (2, 0, 0, linearKind) };
    // The callback supplies variantParamID by effect name: 0 for Amp and -1 for others.
    const auto profile =
        buildSecondGenProfile (records, 3, 10, 1, [] (const juce::String& name) { return name == "Amp" ? 0 : -1; });

    ASSERT_EQ (profile->getNumChildElements(), 2);
    const auto* amp = profile->getChildElement (0);
    EXPECT_EQ (amp->getStringAttribute ("effectType"), "Amp");
    EXPECT_EQ (amp->getIntAttribute ("variantParamID"), 0);
    ASSERT_EQ (amp->getNumChildElements(), 2);
    EXPECT_EQ (amp->getChildElement (1)->getIntAttribute ("effectVariantID"), 1);
    EXPECT_EQ (amp->getChildElement (1)->getNumChildElements(), 2);
    EXPECT_EQ (profile->getChildElement (1)->getIntAttribute ("variantParamID"), -1);

    const auto* list = amp->getChildElement (0)->getChildElement (0);
    EXPECT_EQ (list->getStringAttribute ("paramType"), "INT");
    // The maximum written for a list is 2, its last index, and not the 123456.789 in the record's
    // maximum.
    EXPECT_EQ (list->getStringAttribute ("maximum"), "2");
    EXPECT_EQ (list->getStringAttribute ("item2"), "C");
    EXPECT_FALSE (list->hasAttribute ("item3"));

    const auto* continuous = amp->getChildElement (0)->getChildElement (1);
    EXPECT_EQ (continuous->getStringAttribute ("minimum"), "0.5");
    // All nine digits must survive the conversion to text; rounding to fewer would fail here.
    EXPECT_EQ (continuous->getStringAttribute ("maximum"), "123456.789");
    EXPECT_FALSE (continuous->hasAttribute ("item0"));

    const auto text = toProfileText (*profile);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // Parsing the text again shows that it is well-formed and that the 10 passed to
    // buildSecondGenProfile arrives as majorVersion.
    EXPECT_EQ (juce::XmlDocument::parse (text)->getIntAttribute ("majorVersion"), 10);
}
