#pragma once

// One timer for many objects that each look at something every so often with the same period: a hundred objects
// polling every 2 s on timers of their own wake the program 50 times a second, each on its own phase; on one shared
// tick they wake it once every 2 s, each still called once a period. The tick of a period is made with its first
// subscriber and goes with its last. Message thread only.

#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <memory>

class SharedTick
{
public:
    /** Subscribes a callback to the shared tick of periodMs for as long as the subscription lives. */
    class Subscription
    {
    public:
        Subscription() = default;
        ~Subscription() { reset(); }
        Subscription (const Subscription&) = delete;
        Subscription& operator= (const Subscription&) = delete;

        /** Calls callback on every tick of the shared timer of periodMs (made when it is the first), in place of
            what it called before. */
        void start (int periodMs, std::function<void()> callback);
        /** Ends the subscription (the tick stops once nothing else subscribes to it). */
        void reset();
        bool isActive() const noexcept { return periodMs > 0; }

    private:
        int periodMs = 0;
        std::function<void()> callback;
    };

    /** How many callbacks the tick of that period calls, 0 when it has no timer. */
    static int getNumSubscribers (int periodMs);
    /** Whether a timer runs for that period. */
    static bool isTicking (int periodMs);

private:
    class Tick;
    static std::map<int, std::unique_ptr<Tick>>& ticks();
};
