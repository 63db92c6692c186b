/*
 * Keeps one running timer per period in a static map, each holding raw pointers to the callbacks
 * of its subscriptions. start() finds or makes the tick and adds its callback's address; reset()
 * takes the address out and erases the tick with its last subscriber, which stops the timer.
 */
#include "framework/SharedTick.h"

#include <algorithm>
#include <vector>

class SharedTick::Tick : private juce::Timer
{
public:
    explicit Tick (int period) { startTimer (period); }
    ~Tick() override { stopTimer(); }

    std::vector<std::function<void()>*> subscribers;

private:
    void timerCallback() override
    {
        // A callback may end its own or another's subscription (or this tick): each one still subscribed is called
        // once, from a copy of the list.
        const auto period = getTimerInterval();
        const auto called = subscribers;
        for (auto* callback : called)
        {
            // Looked up by the saved period before any member is touched: when a callback has
            // ended the last subscription, this tick is already deleted.
            const auto it = ticks().find (period);
            if (it == ticks().end() || it->second.get() != this)
                return;
            if (std::find (subscribers.begin(), subscribers.end(), callback) != subscribers.end())
                (*callback)();
        }
    }
};

std::map<int, std::unique_ptr<SharedTick::Tick>>& SharedTick::ticks()
{
    static std::map<int, std::unique_ptr<Tick>> all;
    return all;
}

void SharedTick::Subscription::start (int period, std::function<void()> callbackToUse)
{
    JUCE_ASSERT_MESSAGE_THREAD
    reset();
    periodMs = juce::jmax (1, period);
    callback = std::move (callbackToUse);
    auto& tick = ticks()[periodMs];
    if (tick == nullptr)
        tick = std::make_unique<Tick> (periodMs);
    // The address stays valid because a Subscription cannot be copied or moved and its destructor
    // calls reset().
    tick->subscribers.push_back (&callback);
}

void SharedTick::Subscription::reset()
{
    if (periodMs <= 0)
        return;
    if (const auto it = ticks().find (periodMs); it != ticks().end())
    {
        auto& list = it->second->subscribers;
        list.erase (std::remove (list.begin(), list.end(), &callback), list.end());
        if (list.empty())
            ticks().erase (it);
    }
    periodMs = 0;
}

int SharedTick::getNumSubscribers (int periodMs)
{
    const auto it = ticks().find (periodMs);
    return it != ticks().end() ? (int) it->second->subscribers.size() : 0;
}

bool SharedTick::isTicking (int periodMs)
{
    return ticks().count (periodMs) != 0;
}
