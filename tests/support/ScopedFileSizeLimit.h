#pragma once

// Limits the size of every file this process writes, as a nearly full disk would, for the lifetime of the object:
// a write beyond the limit fails with "File too large" instead of raising SIGXFSZ, which is ignored meanwhile. The
// previous limit and signal handling come back at the end of the scope. Set the limit only after the test's own
// fixture files exist.

#include <csignal>
#include <sys/resource.h>

class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (rlim_t maxBytes)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        active = ::getrlimit (RLIMIT_FSIZE, &previous) == 0;
        if (active)
        {
            auto limited = previous;
            limited.rlim_cur = maxBytes;
            active = ::setrlimit (RLIMIT_FSIZE, &limited) == 0;
        }
    }

    ~ScopedFileSizeLimit()
    {
        if (active)
            ::setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    /** False when the limit could not be set (the test should stop). */
    bool isActive() const noexcept { return active; }

    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

private:
    struct rlimit previous
    {
    };
    void (*previousHandler) (int) = SIG_DFL;
    bool active = false;
};
