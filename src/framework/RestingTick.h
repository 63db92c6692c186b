#pragma once

// A tick on the shared timer of its period (SharedTick) that rests while it has nothing to do. Each tick runs the
// work, which says whether it found something new to show; after a tick that found nothing, while the tick has no
// subject (no unit to follow, say), the subscription ends and the editor is not woken for it any more. Whatever
// changes what the work shows wakes it again: wake() for one tick, wakeAll() for every resting tick of the program
// (an edit, a connection, a new status), or any change message of a broadcaster it listens to. A tick with a subject
// never rests. Message thread only.

#include "framework/SharedTick.h"

#include <functional>

class RestingTick : public juce::ChangeListener
{
public:
    RestingTick();
    ~RestingTick() override;
    RestingTick (const RestingTick&) = delete;
    RestingTick& operator= (const RestingTick&) = delete;

    /** Ticks every periodMs from now on, calling work, which returns whether it found something new; hasSubject
        (none: never) says whether the tick must go on regardless. Replaces what it ticked before. */
    void start (int periodMs, std::function<bool()> work, std::function<bool()> hasSubject = {});
    /** Ends the tick for good (wake() does not start it again). */
    void reset();
    /** Starts a resting tick again; does nothing while it ticks or after reset(). */
    void wake();

    /** Whether start() was called and reset() not since. */
    bool isStarted() const noexcept { return periodMs > 0; }
    /** Whether the tick is subscribed to its timer now (started and not resting). */
    bool isTicking() const noexcept { return subscription.isActive(); }
    int getPeriodMs() const noexcept { return periodMs; }
    /** How many wakes reached the started tick, resting or not. */
    int getWakeCount() const noexcept { return wakeCount; }

    /** A change message wakes the tick. */
    void changeListenerCallback (juce::ChangeBroadcaster*) override { wake(); }

    /** Wakes every resting tick. */
    static void wakeAll();

private:
    void tick();

    SharedTick::Subscription subscription;
    std::function<bool()> work, hasSubject;
    int periodMs = 0;
    int wakeCount = 0;
};
