#pragma once

// A timeline of the start for measuring it: with the environment variable QE_START_TIMELINE set (to anything but
// "0"), each mark writes one line to the standard error, "qe-start <wall-clock µs since the epoch> <the calling
// thread's CPU µs> <the process's CPU µs> <what>", so that scripts/startup.sh can say where the time to the first
// window and to the main window goes. Without the variable a mark costs one test of a flag. Any thread.

namespace StartTimeline
{
/** True when the environment asks for the timeline (read once). */
bool isEnabled() noexcept;

/** Writes a line for this moment when the timeline is enabled. */
void mark (const char* what) noexcept;
} // namespace StartTimeline
