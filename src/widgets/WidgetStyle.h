#pragma once

// Reading a parameter widget's look from the skin's "WidgetStyles": the first "Widget" of a style whose "name" is the
// widget kind ("knob", "slider", ...) and its attributes by type. Absent attributes read as 0 or the empty text;
// colours are hexadecimal ARGB (only hexadecimal digits count); rectangles are four integers separated by commas,
// semicolons or white space. Message thread (the skin document is the skin manager's).

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

class iQorFxWidget;

class WidgetStyle
{
public:
    /** The first "Widget" child of style whose "name" is kind; null when there is none. */
    static const juce::XmlElement* findWidget (const juce::XmlElement& style, const juce::String& kind);

    explicit WidgetStyle (const juce::XmlElement& widget);

    juce::String text (const juce::String& attribute) const;
    int integer (const juce::String& attribute) const;
    float real (const juce::String& attribute) const;
    juce::uint32 colour (const juce::String& attribute) const;
    juce::Rectangle<int> rectangle (const juce::String& attribute) const;

    /** The widget's offset from its control's position ("positionX", "positionY"). */
    juce::Point<int> position() const;

    /** Of the two attribute names, the one the variant reads. */
    static juce::String pick (bool modifierVariant, const juce::String& plain, const juce::String& modifier)
    {
        return modifierVariant ? modifier : plain;
    }

    /** Which parameter a widget edits. */
    struct ParameterIdentity
    {
        int effectID = -1;
        int parameterID = -1;
        int modifierID = -1; // -1: the parameter takes no modifier
    };

    /** Binds the widget to the parameter (effect, parameter and modifier ids). */
    static void bind (iQorFxWidget& widget, const ParameterIdentity& identity);

private:
    const juce::XmlElement& widget;
};
