#pragma once

// The time source of everything whose behaviour depends on time (pacing, retries, watchdogs, tap tempo), so that
// tests can step time instead of sleeping. Any thread.

#include <atomic>

class Clock
{
public:
    virtual ~Clock() = default;

    /** Milliseconds since an arbitrary start, monotonic. */
    virtual double getMillisecondsHiRes() const noexcept = 0;

    /** Waits about this long (the real clock sleeps; a test clock advances). */
    virtual void sleepMs (int milliseconds) noexcept = 0;

    /** The clock in use: the installed one, else the system's. */
    static Clock& get() noexcept;

    /** Installs a clock (tests); null puts the system's back. Not owned. */
    static void install (Clock* clock) noexcept;
};

/** The system's monotonic high-resolution clock. */
class SystemClock final : public Clock
{
public:
    double getMillisecondsHiRes() const noexcept override;
    void sleepMs (int milliseconds) noexcept override;
};

/** A clock that moves only when told to; sleeping advances it. */
class ManualClock final : public Clock
{
public:
    double getMillisecondsHiRes() const noexcept override;
    void sleepMs (int milliseconds) noexcept override;
    void advanceMs (double milliseconds) noexcept;

private:
    std::atomic<double> nowMs { 0.0 };
};
