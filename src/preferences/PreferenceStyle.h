#pragma once

// The look every settings tab gives its captions and group boxes. Message thread.

#include <juce_gui_basics/juce_gui_basics.h>

namespace PreferenceStyle
{
/** A caption: plain 15-point text, left-aligned and vertically centred, not editable; its editor colours (seen only
    while a label is edited) black on transparent. */
inline void caption (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (juce::Font (15.0f, juce::Font::plain));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setEditable (false, false, false);
    label.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
}

/** A toggle's state as a setting's 1 or 0. */
inline int asSetting (const juce::Button& button)
{
    return button.getToggleState() ? 1 : 0;
}
} // namespace PreferenceStyle
