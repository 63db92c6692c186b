#pragma once

// How the command layer reads the asset-manager skin document: element and attribute names without regard to case,
// values exactly, the first element of a name wins. Message thread.

#include "framework/XmlAttributeReader.h"

#include <juce_core/juce_core.h>

namespace XMLFunctionMapperXml
{
inline juce::String attr (const juce::XmlElement& element, juce::StringRef name)
{
    return XmlAttributeReader::getString (element, name);
}

inline bool tagIs (const juce::XmlElement& element, juce::StringRef tag)
{
    return element.getTagName().equalsIgnoreCase (tag);
}

/** The first child element of that tag, or null (also for a null parent). */
inline juce::XmlElement* firstChild (juce::XmlElement* parent, juce::StringRef tag)
{
    if (parent != nullptr)
        for (auto* child : parent->getChildIterator())
            if (tagIs (*child, tag))
                return child;
    return nullptr;
}

/** A true value as the framework reads boolean attributes: its first non-blank character is 1, t, T, y or Y. */
inline bool isTrueValue (const juce::String& text)
{
    const auto c = text.trimStart()[0];
    return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

/** The first (or last) CONDITION under the document's CONDITIONS whose "name" is name; null when none. */
inline juce::XmlElement* findCondition (juce::XmlElement* document, const juce::String& name, bool last)
{
    juce::XmlElement* found = nullptr;
    if (auto* conditions = firstChild (document, "CONDITIONS"))
        for (auto* condition : conditions->getChildIterator())
            if (tagIs (*condition, "CONDITION") && attr (*condition, "name") == name)
            {
                found = condition;
                if (! last)
                    break;
            }
    return found;
}

/** Writes one line to the application's log naming a definition of the skin document that was left out and why
    ("Skin menu \"a\" left out: ..."); each line only once until forgetReportedRefusals (a skin is read afresh at every
    menu and every evaluation). Message thread. */
void reportRefusedDefinition (const juce::String& kind, const juce::String& name, const juce::String& why);
/** Lets every refusal be reported again. */
void forgetReportedRefusals();

/** The first MENU under the document's MENUS whose "name" is name; null when none. */
inline juce::XmlElement* findMenu (juce::XmlElement* document, const juce::String& name)
{
    if (auto* menus = firstChild (document, "MENUS"))
        for (auto* menu : menus->getChildIterator())
            if (tagIs (*menu, "MENU") && attr (*menu, "name") == name)
                return menu;
    return nullptr;
}
} // namespace XMLFunctionMapperXml
