#pragma once

// News for what rests while the editor is idle: a tick that shows something which can change without a message of
// its own (the strip's edit LED and amplifier names, the title bar's status line) stops once nothing changes, and
// listens here to look again. Both broadcasters send asynchronously and may be told from any thread.

#include <juce_events/juce_events.h>

namespace IdleNews
{
/** Told on every change of the edited preset's change state, also by the edits that announce nothing else. */
juce::ChangeBroadcaster& editState();

/** Told after each step of the connection manager that changed whether the unit is connected or what the status
    line says. */
juce::ChangeBroadcaster& connectionState();
} // namespace IdleNews
