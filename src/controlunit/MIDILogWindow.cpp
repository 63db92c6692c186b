#include "MIDILogWindow.h"

#include "midi/MidiManager.h"

MIDILogWindow::MIDILogWindow()
  : LogWindow (title)
{
}

juce::String MIDILogWindow::takeLog()
{
    // Asked each time: the connection manager may make its log after this window.
    auto* midi = MidiManager::getInstanceWithoutCreating();
    auto* log = midi != nullptr ? midi->getMidiLogger() : nullptr;
    return log != nullptr ? log->getLog() : juce::String();
}
