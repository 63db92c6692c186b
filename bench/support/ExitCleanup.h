#pragma once

// The end of the process-wide managers in the benchmark program. A benchmark never deletes them itself: a manager
// that was deleted is never made again, so every benchmark after it would find none. They go when the program ends,
// after what benchmarks keep for the whole run and built on them (a page of the effect editor): whichever clean-up
// handler runs first deletes those, then the managers. The program's main does the same once the benchmarks ran.

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace ExitCleanup
{
namespace detail
{
/** Never destroyed, so that a handler may run after the program's statics are gone. */
inline std::vector<std::function<void()>>& stepsBeforeTheManagers()
{
    static auto* steps = new std::vector<std::function<void()>>();
    return *steps;
}
} // namespace detail

/** Deletes what must go before the managers, then the managers and the message manager. */
inline void deleteEverything()
{
    auto steps = std::move (detail::stepsBeforeTheManagers());
    detail::stepsBeforeTheManagers().clear();
    for (auto& step : steps)
        step();
    juce::DeletedAtShutdown::deleteAll();
    juce::MessageManager::deleteInstance();
}

/** Registers a handler that deletes the managers and the message manager when the program ends. Call it once the
    benchmark's process-wide objects are made, so that the handler runs before the leak checks of their classes. */
inline void deleteManagersAtExit()
{
    detail::stepsBeforeTheManagers();
    std::atexit (deleteEverything);
}

/** Runs step when the program ends, before any manager is deleted (and deletes the managers after it). */
inline void beforeTheManagersAtExit (std::function<void()> step)
{
    detail::stepsBeforeTheManagers().push_back (std::move (step));
    std::atexit (deleteEverything);
}
} // namespace ExitCleanup
