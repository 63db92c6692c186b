#pragma once

// "MIDI I/O Log...": shows the lines of the connection manager's MIDI log, which gathers them whenever the MIDI log
// setting is on, whether the window shows or not. Message thread.

#include "controlunit/LogWindow.h"

class MIDILogWindow final : public LogWindow
{
public:
    /** Follows the MIDI log of the MidiManager singleton (nothing while it has none). */
    MIDILogWindow();

    static constexpr const char* title = "MIDI I/O Log...";

private:
    juce::String takeLog() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MIDILogWindow)
};
