/*
 * Looks attributes up by a linear search that ignores case, and converts the value found at that
 * index. An absent attribute gives the caller's fallback.
 */
#include "XmlAttributeReader.h"

namespace XmlAttributeReader
{
int findAttribute (const juce::XmlElement& element, juce::StringRef name)
{
    // The first match wins where names differ by case alone, which XML permits: of "Gain" and
    // "gain" the earlier is read.
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName (i).equalsIgnoreCase (name))
            return i;

    return -1;
}

bool hasAttribute (const juce::XmlElement& element, juce::StringRef name)
{
    return findAttribute (element, name) >= 0;
}

juce::String getString (const juce::XmlElement& element, juce::StringRef name, const juce::String& fallback)
{
    const auto index = findAttribute (element, name);
    return index >= 0 ? element.getAttributeValue (index) : fallback;
}

int getInt (const juce::XmlElement& element, juce::StringRef name, int fallback)
{
    const auto index = findAttribute (element, name);
    // The fallback covers absence, not bad text: a present value of "abc" reads as 0.
    return index >= 0 ? element.getAttributeValue (index).getIntValue() : fallback;
}

double getDouble (const juce::XmlElement& element, juce::StringRef name, double fallback)
{
    const auto index = findAttribute (element, name);
    return index >= 0 ? element.getAttributeValue (index).getDoubleValue() : fallback;
}
} // namespace XmlAttributeReader
