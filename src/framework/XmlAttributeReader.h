#pragma once

// Reads XML attributes whose names are matched without regard to case, as the editor's own records are read
// ("inputLevel" finds "inputLeveL"). Any thread.

#include <juce_core/juce_core.h>

namespace XmlAttributeReader
{
/** The index of the first attribute named name (any case), or -1. */
int findAttribute (const juce::XmlElement& element, juce::StringRef name);

bool hasAttribute (const juce::XmlElement& element, juce::StringRef name);
juce::String getString (const juce::XmlElement& element, juce::StringRef name, const juce::String& fallback = {});
int getInt (const juce::XmlElement& element, juce::StringRef name, int fallback);
double getDouble (const juce::XmlElement& element, juce::StringRef name, double fallback);
} // namespace XmlAttributeReader
