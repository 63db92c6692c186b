#include "framework/RestingTick.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<RestingTick*>& allTicks()
{
    static std::vector<RestingTick*> all;
    return all;
}
} // namespace

RestingTick::RestingTick()
{
    allTicks().push_back (this);
}

RestingTick::~RestingTick()
{
    reset();
    auto& all = allTicks();
    all.erase (std::remove (all.begin(), all.end(), this), all.end());
}

void RestingTick::start (int period, std::function<bool()> workToUse, std::function<bool()> subjectToUse)
{
    JUCE_ASSERT_MESSAGE_THREAD
    work = std::move (workToUse);
    hasSubject = std::move (subjectToUse);
    periodMs = juce::jmax (1, period);
    subscription.start (periodMs, [this] { tick(); });
}

void RestingTick::reset()
{
    subscription.reset();
    periodMs = 0;
}

void RestingTick::wake()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (periodMs <= 0)
        return;
    ++wakeCount;
    if (! subscription.isActive())
        subscription.start (periodMs, [this] { tick(); });
}

void RestingTick::tick()
{
    // The work may end or restart this tick, replacing itself: it runs from a copy, and what it found is read before
    // the subscription is touched.
    const auto period = periodMs;
    const auto current = work;
    const auto foundSomething = current != nullptr && current();
    if (periodMs != period || ! subscription.isActive())
        return;
    if (! foundSomething && ! (hasSubject != nullptr && hasSubject()))
        subscription.reset();
}

void RestingTick::wakeAll()
{
    JUCE_ASSERT_MESSAGE_THREAD
    // A copy: waking one may make or end another.
    const auto ticks = allTicks();
    for (auto* tick : ticks)
        if (std::find (allTicks().begin(), allTicks().end(), tick) != allTicks().end())
            tick->wake();
}
