#pragma once

// Runs the JUCE message loop from a test until something happens, so timers and broadcasts are tested without
// sleeping blindly.

#include <functional>

namespace MessageLoop
{
/** Dispatches messages until condition() holds or timeoutMs pass. True when the condition held. */
bool runUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

/** Dispatches messages for about this long. */
void runFor (int milliseconds);
} // namespace MessageLoop
