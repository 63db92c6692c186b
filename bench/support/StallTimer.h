#pragma once

// How long one step held the thread that ran it, in milliseconds: the benchmarks' measure of a message-thread stall.

#include <juce_core/juce_core.h>

namespace StallTimer
{
template <typename Step>
double timedMs (Step&& step)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    step();
    return juce::Time::getMillisecondCounterHiRes() - start;
}
} // namespace StallTimer
