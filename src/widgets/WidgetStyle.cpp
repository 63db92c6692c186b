/*
 * Looks up a widget's entry in the skin's XML and converts its attributes to typed values on each
 * read, with nothing cached. findWidget picks the element and a WidgetStyle is then built on it,
 * holding only a reference, so the element must outlive the object. bind stands apart and copies
 * three ids to a widget.
 */
#include "WidgetStyle.h"

#include "iQorFxWidget.h"

#include <cmath>

const juce::XmlElement* WidgetStyle::findWidget (const juce::XmlElement& style, const juce::String& kind)
{
    for (auto* child : style.getChildWithTagNameIterator ("Widget"))
        if (child->getStringAttribute ("name") == kind)
            return child;
    return nullptr;
}

WidgetStyle::WidgetStyle (const juce::XmlElement& element)
  : widget (element)
{
}

juce::String WidgetStyle::text (const juce::String& attribute) const
{
    return attribute.isEmpty() ? juce::String() : widget.getStringAttribute (attribute);
}

int WidgetStyle::integer (const juce::String& attribute) const
{
    return widget.getIntAttribute (attribute, 0);
}

float WidgetStyle::real (const juce::String& attribute) const
{
    const auto value = static_cast<float> (widget.getDoubleAttribute (attribute, 0.0));
    // Checked after narrowing: 1e300 is finite as a double but not as a float.
    return std::isfinite (value) ? value : 0.0f;
}

juce::uint32 WidgetStyle::colour (const juce::String& attribute) const
{
    return static_cast<juce::uint32> (widget.getStringAttribute (attribute).getHexValue32());
}

juce::Rectangle<int> WidgetStyle::rectangle (const juce::String& attribute) const
{
    juce::StringArray parts;
    parts.addTokens (widget.getStringAttribute (attribute), ",; \t\r\n", {});
    // A comma followed by a blank yields an empty token, which would otherwise shift the later
    // numbers.
    parts.removeEmptyStrings();
    int values[4] = {};
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        values[i] = parts[i].getIntValue();
    return { values[0], values[1], values[2], values[3] };
}

juce::Point<int> WidgetStyle::position() const
{
    return { integer ("positionX"), integer ("positionY") };
}

void WidgetStyle::bind (iQorFxWidget& target, const ParameterIdentity& identity)
{
    target.setEffectID (identity.effectID);
    target.setParameterID (identity.parameterID);
    target.setModifierID (identity.modifierID);
}
