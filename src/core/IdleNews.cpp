/*
 * Each broadcaster is a function-local static, created thread-safely by its first caller.
 */
#include "core/IdleNews.h"

juce::ChangeBroadcaster& IdleNews::editState()
{
    static juce::ChangeBroadcaster news;
    return news;
}

juce::ChangeBroadcaster& IdleNews::connectionState()
{
    static juce::ChangeBroadcaster news;
    return news;
}
