#pragma once

// Runs the JUCE message loop from a test until something happens, so timers and broadcasts are tested without
// sleeping blindly.

#include <functional>

namespace MessageLoop
{
/** The default bound of runUntil: a safety net for a loaded machine (a test program sharing the cores with a build
    and a whole suite run side by side), never a timing a test relies on. A test that waits for something to happen
    returns as soon as it did, so a generous bound costs nothing while the test passes. */
constexpr int generousLimitMs = 30000;

/** The bound for waits on the databases' thread: a fresh workspace's unit caches write hundreds of blank slots there
    before they list them, and every other folder waits its turn behind them (a whole suite at twice the cores, beside
    a ThreadSanitizer run, took longer than the default bound). Still only a safety net. */
constexpr int unitCachesLimitMs = 180000;

/** Dispatches messages until condition() holds or timeoutMs pass. True when the condition held. */
bool runUntil (const std::function<bool()>& condition, int timeoutMs = generousLimitMs);

/** Waits until condition() holds or timeoutMs pass without dispatching any message: for a test that must keep the
    message loop still while other threads work (a timer that must not fire yet). True when the condition held. */
bool waitWithoutMessages (const std::function<bool()>& condition, int timeoutMs = generousLimitMs);

/** Dispatches messages until every message posted before the call has run (a marker posted now has run), and what
    those posted in turn ahead of the marker. The drain of a test's set-up or tear-down: it waits for what is already
    on its way, never for a timer that has yet to fire. True when the marker ran within timeoutMs. */
bool runPosted (int timeoutMs = generousLimitMs);

/** Dispatches messages for about this long. */
void runFor (int milliseconds);
} // namespace MessageLoop
