#pragma once

// What the settings tabs share: the look of their labels, the editable number boxes (MIDI channel, controller
// numbers) and the lists of MIDI ports bound to one device. Message thread.

#include "framework/MidiDeviceManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace PreferenceControls
{
/** A tab's text label: plain 15-point font, not editable, black text on a clear background while edited. */
void styleLabel (juce::Label& label, juce::Justification justification = juce::Justification::centredLeft);

/** A drop-down of the tabs: text left and vertically centred, "(no choices)" when it holds nothing. */
void styleComboBox (juce::ComboBox& box, bool editable);

/** The number 1 .. maxValue that typed text names (blanks around it allowed), or 0 when it names none. */
int parseTypedNumber (const juce::String& text, int maxValue);

/** What an editable number box (items "1" .. "maxValue", ids equal to the numbers) holds after a change: the chosen
    or typed number, which it then shows selected; for text that names no number in range the box shows previous
    again (or nothing when previous is out of range) and the answer is 0, meaning "keep the setting as it is". */
int takeNumberBoxValue (juce::ComboBox& box, int previous, int maxValue);

/** The SysEx packet-size field ("MIDI Buffer Size:"): takes digits only while typed; every edit whose leading number
    is at least 1 writes it to the packet-size setting at once (the window's text-changed handler calls
    takePacketSize), and when the user leaves the field or presses Return it shows the setting again, so text the
    setting did not take (empty, "0") never stays on show. */
void preparePacketSizeField (juce::TextEditor& field);
/** The packet size a typed text asks for (its leading number), or 0 when it asks for none of at least 1 byte. */
int packetSizeFromText (const juce::String& text);
/** Writes the field's leading number to the packet-size setting when it is at least 1; returns whether it did. */
bool takePacketSize (const juce::TextEditor& field);

/** A list of the system's MIDI inputs or outputs, bound to one device id. */
namespace PortList
{
enum class Direction
{
    input,
    output
};

/** The system's port names now, in its order. */
juce::StringArray systemNames (MidiDeviceManager& devices, Direction direction);

bool isEnabled (MidiDeviceManager& devices, Direction direction, const juce::String& name);
bool isForDevice (MidiDeviceManager& devices, Direction direction, const juce::String& name, int deviceUid);
int deviceIdOf (MidiDeviceManager& devices, Direction direction, const juce::String& name);
void setEnabled (MidiDeviceManager& devices, Direction direction, const juce::String& name, bool enabled,
                 int deviceUid);

/** Rebuilds box without notification: "<< none >>" (id -1), a separator, then every system port (position p with id
    p + 1). The port open for deviceUid is selected ("<< none >>" when none); ports bound to another device are
    greyed out so that they cannot be chosen. */
void refresh (juce::ComboBox& box, MidiDeviceManager& devices, Direction direction, int deviceUid);

/** The choice shown in box becomes the device's port: "<< none >>" closes the device's port and every open port
    bound to no device; a port closes the device's other port, opens the chosen one for deviceUid and closes open
    ports bound to no device. Ports of other devices stay open. */
void choose (juce::ComboBox& box, MidiDeviceManager& devices, Direction direction, int deviceUid);

/** The text of the "<< none >>" item, through the translation mapping. */
juce::String noneText();
} // namespace PortList
} // namespace PreferenceControls
