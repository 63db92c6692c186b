/*
 * Turns the value texts shown for a probed parameter into a kind, a unit and a range, and lays
 * finished records out as a profile document. describeContinuous works from the texts alone, while
 * the two builders take kind, unit and range from the records as they stand. Both builders share
 * setValueAttributes, so the value part of a Parameter is the same in either layout, and
 * toProfileText serialises either tree. Nothing is kept between calls. The second-generation
 * builder compares neighbouring records only, so records of one type and variant must arrive
 * together.
 */
#include "core/ProfilerRecords.h"

#include <cmath>
#include <cstdio>

namespace ProfilerRecords
{
namespace
{
// Keeps nine significant digits and drops trailing zeros: 0.5 gives "0.5" and 20000 gives "20000",
// but 1e9 already comes out in exponent form.
juce::String asDouble (double value)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%.9g", value);
    return text;
}

/** Decimals of a shown text: the characters between its first "." and the blank after it (or its end). */
int decimalsOf (const juce::String& text)
{
    const int dot = text.indexOfChar ('.');
    if (dot < 0)
        return 0;
    const int blank = text.indexOfChar (dot + 1, ' ');
    // "12.50 dB" has its dot at 2 and its blank at 5, so 5 - 2 - 1 = 2 decimals; in "3.5" the
    // length stands in for the blank and gives 1.
    return (blank < 0 ? text.length() : blank) - dot - 1;
}

/** The attributes both layouts write after the parameter's identity, in their order. */
void setValueAttributes (juce::XmlElement& parameter, const ProfiledParameter& record)
{
    parameter.setAttribute ("default", record.rawDefault);
    if (record.kind == listKind)
    {
        parameter.setAttribute ("minimum", record.rawMinimum);
        parameter.setAttribute ("maximum", record.rawMaximum);
    }
    else
    {
        parameter.setAttribute ("minimum", asDouble (record.minimum));
        parameter.setAttribute ("maximum", asDouble (record.maximum));
    }
    parameter.setAttribute ("precision", record.precision);
    parameter.setAttribute ("unit", record.unit);
    parameter.setAttribute ("numVals", record.numVals);
    // StringArray answers an empty string past its end, so a record with fewer names than numVals
    // still gets an unbroken run of item attributes.
    if (record.kind == listKind)
        for (int n = 0; n < record.numVals; ++n)
            parameter.setAttribute ("item" + juce::String (n), record.valueNames[n]);
}
} // namespace

juce::String kindName (int kind)
{
    switch (kind)
    {
        case listKind:
            return "INT";
        case linearKind:
            return "LIN";
        case logKind:
            return "LOG";
        case sixteenBitKind:
            return "16B";
        default:
            return {};
    }
}

bool isPrintable (const juce::String& text, bool allowApostrophe)
{
    // Comma and double quote are not among the marks, so a text holding either is refused; an
    // empty text passes.
    static const juce::String marks ("~!@#$%^&*()_+-=`{}|[]\\;:<>?./");
    for (auto c : text)
    {
        const bool plain = c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (! plain && ! marks.containsChar (c) && ! (allowApostrophe && c == '\''))
            return false;
    }
    return true;
}

Shape describeContinuous (const juce::StringArray& textsIn, bool firstGeneration)
{
    juce::StringArray texts;
    for (int i = 0; i < 4; ++i)
        texts.add (textsIn[i]);

    // A leading bracket would make the number read as 0, and a closing one would count as a
    // decimal. Only the top text decides, but all four are stripped.
    if (texts[1].startsWithChar ('('))
        for (auto& text : texts)
            text = text.removeCharacters ("()");

    Shape shape;
    auto top = texts[1];
    // The unit is whatever follows the top text's first blank: "5.0 dB" leaves "5.0" as the number
    // and "dB" as the unit.
    if (const int blank = top.indexOfChar (' '); blank >= 0)
    {
        shape.unit = top.substring (blank + 1);
        top = top.substring (0, blank);
    }

    if (firstGeneration)
    {
        const int dot = top.indexOfChar ('.');
        shape.precision = dot < 0 ? 0 : top.length() - dot - 1;
    }
    else
    {
        for (const auto& text : texts)
            shape.precision = juce::jmax (shape.precision, decimalsOf (text));
    }

    const double max = top.getDoubleValue();
    const double min = texts[3].getDoubleValue();
    const double mid = texts[2].getDoubleValue();
    shape.minimum = min;
    shape.maximum = max;

    // This comes before the midpoint test, so the middle text has no say here; unit, precision and
    // range are already filled in.
    if (firstGeneration && min == 31.0 && max >= 1000.0)
    {
        shape.kind = sixteenBitKind;
        return shape;
    }

    // The tolerance is one step of the last shown decimal, because the middle text is rounded. For
    // 0.0 to 10.0 with 5.0 in the middle, the rise of 5 lies between 4.9 and 5.1: linear. For 20
    // to 20000 with 632 in the middle, the rise of 612 is far from 9990: logarithmic.
    const double e = 1.0 / std::pow (10.0, juce::jlimit (0, 30, shape.precision));
    const double half = (max - min) / 2.0;
    const double rise = mid - min;
    shape.kind = rise > half - e && rise < half + e ? linearKind : logKind;
    return shape;
}

std::unique_ptr<juce::XmlElement>
buildSecondGenProfile (const std::vector<ProfiledParameter>& records, int model, int major, int minor,
                       const std::function<int (const juce::String&)>& variantParamIdOf)
{
    auto profile = std::make_unique<juce::XmlElement> ("PROFILE");
    profile->setAttribute ("model", model);
    profile->setAttribute ("majorVersion", major);
    profile->setAttribute ("minorVersion", minor);

    juce::XmlElement* effect = nullptr;
    juce::XmlElement* variant = nullptr;
    const ProfiledParameter* previous = nullptr;

    for (const auto& record : records)
    {
        // Types and variants (1,0), (1,0), (1,1), (2,1) give an Effect with two Variants, then an
        // Effect with one. A type that returns later opens a second Effect.
        if (previous == nullptr || record.typeID != previous->typeID)
        {
            effect = profile->createNewChildElement ("Effect");
            effect->setAttribute ("effectType", record.effectType);
            effect->setAttribute ("typeID", record.typeID);
            effect->setAttribute ("effectID", record.effectID);
            // Asked once per Effect element, with its first record's type name; an empty function
            // writes -1.
            effect->setAttribute ("variantParamID",
                                  variantParamIdOf != nullptr ? variantParamIdOf (record.effectType) : -1);
            // Forces a new Variant even when the next effect starts with the same variant number;
            // otherwise its parameters would land under the previous Effect.
            variant = nullptr;
        }
        if (variant == nullptr || record.variant != previous->variant)
        {
            variant = effect->createNewChildElement ("Variant");
            variant->setAttribute ("effectVariantID", record.variant);
        }

        auto* parameter = variant->createNewChildElement ("Parameter");
        parameter->setAttribute ("paramID", record.paramID);
        parameter->setAttribute ("paramType", kindName (record.kind));
        setValueAttributes (*parameter, record);
        previous = &record;
    }
    return profile;
}

std::unique_ptr<juce::XmlElement> buildFirstGenProfile (const std::vector<ProfiledParameter>& records, int model,
                                                        int major, int minor)
{
    auto profile = std::make_unique<juce::XmlElement> ("PROFILE");
    profile->setAttribute ("model", model);
    profile->setAttribute ("majorVersion", major);
    profile->setAttribute ("minorVersion", minor);

    for (const auto& record : records)
    {
        auto* parameter = profile->createNewChildElement ("Parameter");
        // Attributes are written in the order they are set, so the order of these calls fixes the
        // order in the file.
        parameter->setAttribute ("effectType", record.effectType);
        parameter->setAttribute ("effectID", record.effectID);
        parameter->setAttribute ("paramType", kindName (record.kind));
        parameter->setAttribute ("paramID", record.paramID);
        setValueAttributes (*parameter, record);
    }
    return profile;
}

juce::String toProfileText (const juce::XmlElement& profile)
{
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    format.customEncoding = "UTF-8";
    return profile.toString (format);
}
} // namespace ProfilerRecords
