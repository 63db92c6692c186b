#pragma once

// The end of the process-wide managers in the benchmark program. A benchmark never deletes them itself: a manager
// that was deleted is never made again, so every benchmark after it would find none. They go when the program ends.

#include <juce_events/juce_events.h>

#include <cstdlib>

namespace ExitCleanup
{
/** Registers a handler that deletes the managers and the message manager when the program ends. Call it once the
    benchmark's process-wide objects are made, so that the handler runs before the leak checks of their classes. */
inline void deleteManagersAtExit()
{
    std::atexit (
        []
        {
            juce::DeletedAtShutdown::deleteAll();
            juce::MessageManager::deleteInstance();
        });
}
} // namespace ExitCleanup
