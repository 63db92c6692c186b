/*
 * Prints one timing line per mark to the standard error. The environment is read at the first call
 * and the answer kept, so changing the variable later has no effect.
 */
#include "framework/StartTimeline.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace
{
// Whole microseconds, or 0 when the clock cannot be read: 2 s and 1500 ns give 2000001.
long long microseconds (clockid_t clock) noexcept
{
    timespec now {};
    if (clock_gettime (clock, &now) != 0)
        return 0;
    return (long long) now.tv_sec * 1000000 + now.tv_nsec / 1000;
}
} // namespace

bool StartTimeline::isEnabled() noexcept
{
    static const bool enabled = []
    {
        const auto* value = std::getenv ("QE_START_TIMELINE");
        return value != nullptr && *value != 0 && std::strcmp (value, "0") != 0;
    }();
    return enabled;
}

void StartTimeline::mark (const char* what) noexcept
{
    if (! isEnabled())
        return;
    // One write per line, so that marks of several threads never interleave within a line.
    std::fprintf (stderr, "qe-start %lld %lld %lld %s\n", microseconds (CLOCK_REALTIME),
                  microseconds (CLOCK_THREAD_CPUTIME_ID), microseconds (CLOCK_PROCESS_CPUTIME_ID), what);
}
