/*
 * Styles controls, turns typed numbers into settings and lets a combo box choose the MIDI port of
 * one device. The functions that return a number give 0 for input they do not accept, so a caller
 * must not store a 0. The PortList functions share one numbering: item id -1 is "none" and id p +
 * 1 is port p of the system list. There refresh fills a box from the device manager's state, and
 * choose applies the box's selection to the device manager.
 */
#include "PreferenceControls.h"

#include "core/SettingsKeys.h"

namespace PreferenceControls
{
void styleLabel (juce::Label& label, juce::Justification justification)
{
    label.setFont (juce::Font (15.0f, juce::Font::plain));
    label.setJustificationType (justification);
    label.setEditable (false, false, false);
    label.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
}

void styleComboBox (juce::ComboBox& box, bool editable)
{
    box.setEditableText (editable);
    box.setJustificationType (juce::Justification::centredLeft);
    box.setTextWhenNothingSelected ({});
    box.setTextWhenNoChoicesAvailable ("(no choices)");
}

// Accepts a whole number from 1 to maxValue with nothing but white space around it. With a
// maxValue of 16, " 07 " gives 7, while "17", "0", "-3" and "3a" give 0.
int parseTypedNumber (const juce::String& text, int maxValue)
{
    const auto trimmed = text.trim();
    // Nine digits always fit an int (999999999 is below 2147483647), so the conversion cannot
    // overflow.
    if (trimmed.isEmpty() || trimmed.length() > 9 || ! trimmed.containsOnly ("0123456789"))
        return 0;
    const auto value = trimmed.getIntValue();
    return value >= 1 && value <= maxValue ? value : 0;
}

void preparePacketSizeField (juce::TextEditor& field)
{
    field.setMultiLine (false);
    field.setReturnKeyStartsNewLine (false);
    field.setInputRestrictions (9, "0123456789"); // more than nine digits is no size a packet could have
    field.setText (juce::String (gQOR_FX_MIDI_BUFFER_SIZE), false);
    // Shows the stored size, not the typed one: a typed size has to be stored through
    // takePacketSize before focus is lost or Return is pressed, or it is replaced.
    const auto showSetting = [&field] { field.setText (juce::String (gQOR_FX_MIDI_BUFFER_SIZE), false); };
    field.onFocusLost = showSetting;
    field.onReturnKey = showSetting;
}

bool takePacketSize (const juce::TextEditor& field)
{
    const auto size = packetSizeFromText (field.getText());
    if (size < 1)
        return false; // the packets need at least one byte: the size stays as it was
    gQOR_FX_MIDI_BUFFER_SIZE = size;
    return true;
}

// Unlike parseTypedNumber this ignores what follows the digits: "512 bytes" gives 512, while
// "x512" and an empty text give 0.
int packetSizeFromText (const juce::String& text)
{
    // The leading number; more than nine digits is no size a packet could have.
    const auto digits = text.trimStart().initialSectionContainingOnly ("0123456789");
    return digits.isEmpty() || digits.length() > 9 ? 0 : digits.getIntValue();
}

// The item ids have to equal the numbers they stand for. With 5 stored and a maximum of 16, typing
// "7" selects item 7 and returns 7; typing "20" selects 5 again and returns 0, which tells the
// caller to keep its setting.
int takeNumberBoxValue (juce::ComboBox& box, int previous, int maxValue)
{
    // A chosen item, or text typed over the selection: getSelectedId() is 0 while the text differs from the text of
    // the selected item, and a setting of 0 would mean "no channel" or bank select.
    auto value = box.getSelectedId();
    if (value < 1 || value > maxValue)
        value = parseTypedNumber (box.getText(), maxValue);
    if (value == 0)
    {
        box.setSelectedId (previous >= 1 && previous <= maxValue ? previous : 0, juce::dontSendNotification);
        if (previous < 1 || previous > maxValue)
            box.setText ({}, juce::dontSendNotification);
        return 0;
    }
    box.setSelectedId (value, juce::dontSendNotification);
    return value;
}

namespace PortList
{
juce::String noneText()
{
    return juce::translate ("<< none >>");
}

juce::StringArray systemNames (MidiDeviceManager& devices, Direction direction)
{
    return direction == Direction::input ? devices.getBackend().getInputNames() : devices.getBackend().getOutputNames();
}

bool isEnabled (MidiDeviceManager& devices, Direction direction, const juce::String& name)
{
    return direction == Direction::input ? devices.isMidiInputEnabled (name) : devices.isMidiOutputEnabled (name);
}

bool isForDevice (MidiDeviceManager& devices, Direction direction, const juce::String& name, int deviceUid)
{
    return direction == Direction::input ? devices.isMidiInputForDevice (name, deviceUid)
                                         : devices.isMidiOutputForDevice (name, deviceUid);
}

int deviceIdOf (MidiDeviceManager& devices, Direction direction, const juce::String& name)
{
    return direction == Direction::input ? devices.getMidiInputDeviceIDFromName (name)
                                         : devices.getMidiOutputDeviceIDFromName (name);
}

void setEnabled (MidiDeviceManager& devices, Direction direction, const juce::String& name, bool enabled, int deviceUid)
{
    if (direction == Direction::input)
        devices.setMidiInputEnabled (name, enabled, deviceUid);
    else
        devices.setMidiOutputEnabled (name, enabled, deviceUid);
}

// For device 2 and ports A (no owner), B (owner 3) and C (owner 2, enabled), the ids are 1, 2 and
// 3: B is listed but greyed out, and C is selected. If several ports match, the last one wins.
void refresh (juce::ComboBox& box, MidiDeviceManager& devices, Direction direction, int deviceUid)
{
    box.clear (juce::dontSendNotification);
    box.addItem (noneText(), -1);
    box.addSeparator();

    const auto names = systemNames (devices, direction);
    int selected = -1;
    for (int p = 0; p < names.size(); ++p)
    {
        const auto& name = names[p];
        box.addItem (name, p + 1);
        if (isEnabled (devices, direction, name) && isForDevice (devices, direction, name, deviceUid))
            selected = p + 1;
        if (const auto owner = deviceIdOf (devices, direction, name); owner > 0 && owner != deviceUid)
            box.setItemEnabled (p + 1, false);
    }
    box.setSelectedId (selected, juce::dontSendNotification);
}

void choose (juce::ComboBox& box, MidiDeviceManager& devices, Direction direction, int deviceUid)
{
    const auto chosenId = box.getSelectedId();
    if (chosenId == 0)
        return; // nothing shown: no choice was made
    const auto chosenText = box.getText();

    for (int index = 0; index < box.getNumItems(); ++index)
    {
        const auto id = box.getItemId (index);
        if (id < 1)
            continue;
        const auto name = box.getItemText (index);
        const bool enabled = isEnabled (devices, direction, name);
        if (chosenId < 0)
        {
            // With "none" chosen, this device's enabled ports and those without an owner are
            // switched off; ports of other devices stay on.
            if (enabled
                && (isForDevice (devices, direction, name, deviceUid) || deviceIdOf (devices, direction, name) < 1))
                setEnabled (devices, direction, name, false, 0);
            continue;
        }
        // Frees the device's former port, binds the chosen one if it is not enabled yet, and
        // switches off enabled ports without an owner. Moving device 2 from A to C disables A with
        // uid 0 and enables C with uid 2; a port enabled for another device matches no branch and
        // stays as it is.
        if (enabled && isForDevice (devices, direction, name, deviceUid) && name != chosenText)
            setEnabled (devices, direction, name, false, 0);
        else if (! enabled && id == chosenId)
            setEnabled (devices, direction, name, true, deviceUid);
        else if (enabled && deviceIdOf (devices, direction, name) < 1)
            setEnabled (devices, direction, name, false, 0);
    }
}
} // namespace PortList
} // namespace PreferenceControls
