/*
 * Checks that, unlike the GUI log, the MIDI log keeps gathering while its window is hidden, and
 * that the window shows those lines once it opens.
 */
#include "controlunit/MIDILogWindow.h"

#include "core/SettingsKeys.h"
#include "midi/MidiManager.h"

#include <gtest/gtest.h>

TEST (MIDILogWindow, ShowsWhatTheMidiLogGatheredWhileItWasHidden)
{
    auto* log = MidiManager::getInstance()->getMidiLogger();
    ASSERT_NE (log, nullptr);
    // The result is dropped; the call only fetches what earlier tests logged.
    log->getLog();
    gQOR_FX_MIDI_LOG_ENABLED = 1;

    MIDILogWindow window;
    log->logMessage ("OUT : SYSEX : PARAM_SET : SET_PARAM\n");
    window.showAndFollow();
    window.copyLog();
    EXPECT_EQ (window.getName(), "MIDI I/O Log...");
    EXPECT_TRUE (window.getTextView().getText().contains ("OUT : SYSEX : PARAM_SET : SET_PARAM"));

    window.closeButtonPressed();
    EXPECT_TRUE (window.getTextView().getText().isEmpty());
    log->logMessage ("IN : SYSEX : PARAM_GET\n"); // the MIDI log keeps gathering while the window is hidden
    window.showAndFollow();
    window.copyLog();
    // Compares the whole text, so the line shown before the window closed must not come back.
    EXPECT_EQ (window.getTextView().getText(), "IN : SYSEX : PARAM_GET\n");
    window.closeButtonPressed();
}
