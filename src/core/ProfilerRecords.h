#pragma once

// What the two parameter profilers keep of each probed parameter, how they turn the texts the unit shows into a
// kind of value, a unit and a range, and the two profile layouts they write (second generation: Effect / Variant /
// Parameter; first generation: Parameter elements directly under "PROFILE"). Plain functions, any thread.

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

/** One probed parameter, in probe order. typeID and variant stay 0 for the first generation. */
struct ProfiledParameter
{
    juce::String effectType; // the pool's type name
    int typeID = 0;
    int variant = 0;
    int effectID = 0;
    int kind = 0; // 0 "INT", 1 "LIN", 2 "LOG", 3 "16B"
    int paramID = 0;
    juce::String unit;
    int rawDefault = 0;
    int rawMinimum = 0;
    int rawMiddle = 0;
    int rawMaximum = 0;
    int numVals = 0;
    double minimum = 0.0; // shown value at the bottom ("INT": unused, the raw values are written)
    double maximum = 0.0;
    int precision = 0; // decimals the unit shows
    juce::StringArray valueNames;
};

namespace ProfilerRecords
{
enum Kind : int
{
    listKind = 0,
    linearKind = 1,
    logKind = 2,
    sixteenBitKind = 3
};

/** "INT", "LIN", "LOG", "16B"; empty for any other code. */
juce::String kindName (int kind);

/** True when every character is a blank, an ASCII letter or digit, or one of the marks the unit uses in its value
    texts; the first generation knows no apostrophe. */
bool isPrintable (const juce::String& text, bool allowApostrophe);

/** Kind, unit and shown range of a continuous parameter. */
struct Shape
{
    int kind = linearKind;
    juce::String unit;
    int precision = 0;
    double minimum = 0.0;
    double maximum = 0.0;
};

/** Reads the shown texts at the start, the top, the middle and the bottom of the raw range (missing texts read as
    empty). The second generation counts decimals over all four texts, the first over the top text only and knows
    "16B" (a bottom of exactly 31 and a top of 1000 or more). */
Shape describeContinuous (const juce::StringArray& texts, bool firstGeneration);

/** The second-generation document: a new Effect whenever the type id changes, a new Variant whenever the variant
    changes within an Effect. variantParamIdOf answers an effect type name's type parameter id. */
std::unique_ptr<juce::XmlElement>
buildSecondGenProfile (const std::vector<ProfiledParameter>& records, int model, int major, int minor,
                       const std::function<int (const juce::String&)>& variantParamIdOf);

/** The first-generation document: one Parameter per record, in record order. */
std::unique_ptr<juce::XmlElement> buildFirstGenProfile (const std::vector<ProfiledParameter>& records, int model,
                                                        int major, int minor);

/** The document as the profile files hold it: an XML declaration naming UTF-8, attributes wrapped at 60 columns. */
juce::String toProfileText (const juce::XmlElement& profile);
} // namespace ProfilerRecords
